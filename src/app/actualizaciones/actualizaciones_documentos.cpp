// Upgrade steps of the document tables: the later columns of waybills, manifests, vehicle
// owners and template assignments, the removal of duplicate waybills and the image numbers of
// the manifests' waybills.

#include "base/bitacora.h"
#include "database/actualizaciones_sql.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "app/actualizaciones/actualizaciones.h"
#include "app/tablas.h"

namespace dravolt {

using namespace pasos;

namespace {

// Each column added on its own; a column that exists already stays as it is.
void altero(TVtxQuery& q, const char* tabla, std::initializer_list<std::pair<const char*, const char*>> columnas)
{
    for (const auto& [columna, tipo] : columnas)
        agrego_columna(q, QLatin1String(tabla), QLatin1String(columna), QLatin1String(tipo));
}

}  // namespace

void actualizacion_16(Tt& t)
{
    altero(cons_act(t), "TR600004",
           {{"origen_mercaderia", "integer"}, {"aduana_destino", "integer"}, {"pagdestinonac", "integer"},
            {"pagdestinolim", "integer"}, {"pagdestinocru", "integer"}});
}

void actualizacion_18(Tt& t)
{
    // Tested before the first query, so without gl_crt the step throws even when the table holds
    // no duplicates.
    if (!gl_crt)
        throw ErrorBase(QStringLiteral("No se pueden quitar los conocimientos duplicados: falta el objeto de CRT"));
    TVtxQuery& c = cons_act(t);
    TVtxQuery& c1 = cons_act1(t);
    // Two waybills count as duplicates when both number and company match; the same number used by
    // two companies is left alone.
    abro(c, {QStringLiteral("select numero,empresa from TR600004"), QStringLiteral("group by numero, empresa"),
             QStringLiteral("having count(*)>1")});
    struct Par { QString numero; int empresa; };
    std::vector<Par> pares;
    for (; !c.Eof(); c.Next())
        pares.push_back({c.Fields(0).AsString(), c.Fields(1).AsInteger()});
    // The pairs are now in memory and the cursor is closed, so this result set over TR600004 is
    // not open while waybills are being deleted.
    c.Close();
    for (const Par& p : pares) {
        abro(c1, {QStringLiteral("select codigo from TR600004"), QStringLiteral("where numero=") + c1.StrQuoted(p.numero),
                  QStringLiteral("and empresa=") + QString::number(p.empresa), QStringLiteral("order by codigo")});
        std::vector<int> codigos;
        for (; !c1.Eof(); c1.Next())
            codigos.push_back(c1.Fields(0).AsInteger());
        c1.Close();
        // The waybill with the lowest code stays. A copy that a manifest carries stays too: its
        // manifest would otherwise name a waybill that no longer exists.
        for (size_t i = 1; i < codigos.size(); ++i) {
            // The loop starts at 1, so the lowest code is kept without being tested. With codes 4,
            // 9 and 12, and 9 on a manifest, 4 and 9 stay and only 12 goes; a number can therefore
            // still be repeated when the step ends.
            const QString k = QString::number(codigos[i]);
            // Both tables refer to waybills through cod_crt, so the two counts are added: a single
            // row in either one is enough to keep the copy.
            const int en_manifiestos =
                primer_entero(c1, {QStringLiteral("select count(*) from TR600008 where cod_crt = ") + k})
                + primer_entero(c1, {QStringLiteral("select count(*) from TR600009 where cod_crt = ") + k});
            if (en_manifiestos > 0) {
                qCInfo(lcInicio).noquote() << "Conocimiento duplicado" << p.numero << "código" << codigos[i]
                                           << "conservado: un manifiesto lo lleva";
                continue;
            }
            gl_crt->elimino(codigos[i]);
            qCInfo(lcInicio).noquote() << "Conocimiento duplicado" << p.numero << "código" << codigos[i] << "eliminado";
        }
    }
}

void actualizacion_19(Tt& t)
{
    altero(cons_act_exec(t), "TR600007", {{"mic_aut", "integer"}, {"lastre_aut", "integer"}});
}

void actualizacion_20(Tt& t)
{
    altero(cons_act(t), "TR600006", {{"rol", "varchar(50)"}});
}

void actualizacion_21(Tt& t)
{
    altero(cons_act_exec(t), "TR600004", {{"imagen_numerada", "integer"}});
}

void actualizacion_22(Tt& t)
{
    TVtxQuery& ex = cons_act_exec(t);
    altero(ex, "TR600008",
           {{"imagen", "integer"}, {"sec_imagen", "integer"}, {"imagen_num", "integer"}, {"sec_imagen_num", "integer"}});
    TVtxQuery& c = cons_act(t);
    // The condition names imagen_numerada, the column that step 21 adds, so that step has to run
    // before this one.
    abro(c, {QStringLiteral("select * from TR600004"), QStringLiteral("where (imagen>0) or (imagen_numerada>0)")});
    struct Imagenes { int codigo, imagen, numerada; };
    std::vector<Imagenes> crts;
    for (; !c.Eof(); c.Next())
        crts.push_back({c.FieldByName(QStringLiteral("codigo")).AsInteger(), c.FieldByName(QStringLiteral("imagen")).AsInteger(),
                        c.FieldByName(QStringLiteral("imagen_numerada")).AsInteger()});
    c.Close();
    // With no images to number the step ends here with its columns already added, and gl_mic is
    // not required.
    if (crts.empty())
        return;
    if (!gl_mic)
        throw ErrorBase(QStringLiteral("No se pueden numerar las imágenes de los manifiestos: falta el objeto de MIC"));
    for (const Imagenes& i : crts) {
        // The query lets through only rows with at least one number above 0, so equal numbers are
        // both positive. A waybill with 7 and 7 takes one call for both. With imagen 7 and
        // numerada 9, the numbered image is set to 9 with a last argument of 1, then the plain one
        // to 7 with a last argument of 2. With 7 and 0 no call is made.
        if (i.imagen == i.numerada) {
            gl_mic->seteo_imagen_todas(0, i.codigo, i.imagen, 1);
        } else if (i.numerada > 0) {
            gl_mic->seteo_imagen_numerada(0, i.codigo, i.numerada, 1);
            gl_mic->seteo_imagen(0, i.codigo, i.imagen, 2);
        }
    }
}

void actualizacion_23(Tt& t)
{
    altero(cons_act_exec(t), "IMPTE006", {{"solodatos", "integer"}});
}

void actualizacion_36(Tt& t)
{
    altero(cons_act_exec(t), "TR600004", {{"fechacarga", "varchar(8)"}, {"fechaemision", "varchar(8)"}});
}

void actualizacion_37(Tt& t)
{
    altero(cons_act_exec(t), "TR600004", {{"aduana_origen", "integer"}});
}

void actualizacion_38(Tt& t)
{
    altero(cons_act_exec(t), "TR600004", {{"lugar_flete", "varchar(100)"}});
}

void actualizacion_40(Tt& t)
{
    TVtxQuery& ex = cons_act_exec(t);
    // The column type comes from the query object instead of a fixed literal, so this loop takes
    // the place of altero. Step 46 later writes waybill rules whose campo holds these same six
    // names.
    for (const char* columna : {"VAL_NAC_OR", "VAL_NAC_DEST", "VAL_CRU_OR", "VAL_CRU_DEST", "VAL_INT_OR", "VAL_INT_DEST"})
        agrego_columna(ex, QStringLiteral("TR600004"), QLatin1String(columna), ex.DoubleDef());
    copio_referencias_reglas(t);
}

void actualizacion_41(Tt& t)
{
    altero(cons_act_exec(t), "TR600007", {{"fecha_emision", "varchar(8)"}});
}

}  // namespace dravolt
