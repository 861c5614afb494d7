// Upgrade steps of the print rules: the previous version's default rule set carried over and
// brought to the current fields (step 42), and the later corrections of every company's rules.

#include "base/bitacora.h"
#include "database/actualizaciones_sql.h"
#include "app/actualizaciones/actualizaciones.h"
#include "app/actualizaciones/actualizaciones_reglas.h"
#include "app/tablas.h"

namespace dravolt {

using namespace pasos;

namespace {

// Starts with "and", so it has to be appended to a where clause that already has a condition. It
// narrows a statement to the rows of company -1.
const QString kPredeterminadas = QStringLiteral(" and empresa = -1");

QString q(const TVtxQuery& c, const QString& v) { return c.StrQuoted(v); }

}  // namespace

// The import has to come first: the corrections after it are narrowed to company -1 and must find
// the imported rows already in place. The references are copied last, once the rules have their
// final form.
void actualizacion_42(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    TVtxQuery& c1 = cons_act1(t);

    // The previous version's default rules become the default set (company -1).
    std::vector<ReglaLegado> reglas;
    // When this returns false only the import is skipped; the corrections below still run on the
    // default rows that TR600017 already holds.
    if (leo_reglas_legado(c.Database(), reglas)) {
        for (const ReglaLegado& r : reglas) {
            if (!es_predeterminado(r.empresa))
                continue;
            // A result of 0 marks an old type with no equivalent here. That rule is logged and
            // left out, and the loop goes on with the next one.
            const int tipo = tipo_regla_legado(r.tipo);
            if (tipo == 0) {
                qCInfo(lcInicio).noquote() << "Regla por defecto de la versión anterior de tipo desconocido omitida:" << r.tipo;
                continue;
            }
            FilaRegla f(c1);
            f.n("empresa", -1).n("pais", r.pais).n("tipo", tipo).s("nro_campo", r.nro_campo).n("orden", r.orden)
                .s("campo", r.campo).n("baja_linea", r.baja_linea).s("valor", r.valor).s("def", r.def);
            f.inserto();
        }
    }

    // The transit mark of manifest field 3B after every default piece of field 3.
    const auto campo3 = leo_filas(c, {QStringLiteral("select empresa, pais, orden, baja_linea, valor, def"),
                                      QStringLiteral("from TR600017"),
                                      QStringLiteral("where nro_campo = ") + q(c, QStringLiteral("3"))
                                          + QStringLiteral(" and tipo = 1") + kPredeterminadas});
    for (const FilaLeida& r : campo3) {
        FilaRegla f(c1);
        // Company, country, valor and def come from the field 3 row, while the order is fixed at
        // 1. The format condition is FALSE here and TRUE on the field 3 rows updated further down,
        // both with the format transito. That update compares nro_campo with exactly 3, so it does
        // not touch these 3B rows.
        f.n("empresa", r.empresa).n("pais", r.pais).n("tipo", 1).s("nro_campo", QStringLiteral("3B")).n("orden", 1)
            .s("campo", QStringLiteral("VALOR FIJO")).s("valor", r.valor).s("def", r.def)
            .s("tipo_formato", QStringLiteral("FALSE")).s("formato", QStringLiteral("transito"));
        f.inserto();
    }

    // Route lines and the commercial invoice.
    agrego_rutas_y_factura(t, kPredeterminadas);
    // Semi-trailer marks.
    agrego_marcas_semi(t, kPredeterminadas);
    // Transit condition of manifest field 3.
    ejecuto(c, {QStringLiteral("update TR600017 set"), QStringLiteral("tipo_formato=") + q(c, QStringLiteral("TRUE")),
                QStringLiteral(", formato=") + q(c, QStringLiteral("transito")),
                QStringLiteral("where tipo=1 and nro_campo=") + q(c, QStringLiteral("3")) + kPredeterminadas});
    // Destination country in manifest field 8.
    agrego_pais_destino_campo_8(t, 1, kPredeterminadas);
    // Commercial invoice in waybill field 17.
    agrego_factura_campo_17(t, kPredeterminadas);
    // Destination country in waybill field 8, on one line.
    agrego_pais_destino_campo_8(t, 2, kPredeterminadas);
    sin_baja_linea_campo_8(t, kPredeterminadas);
    // Waybill fields 18 and 22 rebuilt.
    rehago_campo(t, QStringLiteral("18"), &inserto_campo_18, kPredeterminadas);
    // Both rebuilds come before the destination border is added to field 18, since rebuilding that
    // field afterwards could drop the added piece.
    rehago_campo(t, QStringLiteral("22"), &inserto_campo_22, kPredeterminadas);
    // Destination border in waybill field 18.
    agrego_frontera_destino(t, kPredeterminadas);
    copio_referencias_reglas(t);
}

void actualizacion_43(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    // This replacement has no company condition, so it reaches every company's field 24 rules; the
    // rest of the step concerns only company -1.
    ejecuto_si_existen(c, QStringLiteral("TR600017"), {QStringLiteral("campo"), QStringLiteral("nro_campo")},
                       {QStringLiteral("update TR600017 set campo = ") + q(c, QStringLiteral("ADU_DESTINO")),
                        QStringLiteral("where nro_campo = ") + q(c, QStringLiteral("24")) + QStringLiteral(" and campo = ")
                            + q(c, QStringLiteral("LUG_DESTINO"))});
    // A default row for field 10 ends the step whatever its country or type. This also keeps a
    // second run from adding the rule again.
    const bool hay_campo_10 =
        primer_entero(c, {QStringLiteral("select count(*) from TR600017"),
                          QStringLiteral("where empresa = -1 and nro_campo = ") + q(c, QStringLiteral("10"))}) > 0;
    if (hay_campo_10)
        return;
    // The owner's role joins a default manifest rule set only where one exists: a set made of
    // this one rule would hide every other default field, which then come from the reference
    // database.
    const bool hay_conjunto =
        primer_entero(c, {QStringLiteral("select count(*) from TR600017"),
                          QStringLiteral("where empresa = -1 and pais = 0 and tipo = 1")}) > 0;
    if (!hay_conjunto) {
        qCInfo(lcInicio).noquote() << "Sin reglas por defecto de MIC: el campo 10 queda a las reglas de la base de aduana";
        return;
    }
    FilaRegla f(c);
    // Company -1, country 0 and type 1 are the same values the count above looked for, so the new
    // rule joins the set that was found.
    f.n("empresa", -1).n("pais", 0).n("tipo", 1).s("nro_campo", QStringLiteral("10")).n("orden", 1)
        .s("campo", QStringLiteral("PROP_ROL")).n("baja_linea", 1);
    f.inserto_tolerante();
}

void actualizacion_44(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    TVtxQuery& c1 = cons_act1(t);
    // The groups are collected before any deletion, because the rows that identify them are the
    // ones about to be removed. A company and country without a manifest field 40 gets no new
    // rules.
    const auto grupos = leo_filas(c, {QStringLiteral("select distinct empresa, pais"), QStringLiteral("from TR600017"),
                                      QStringLiteral("where tipo = 1 and nro_campo = ") + q(c, QStringLiteral("40"))});
    for (const FilaLeida& g : grupos) {
        const bool borrado = ejecuto_tolerante(
            c1, {QStringLiteral("delete from TR600017"), QStringLiteral("where nro_campo = ") + q(c1, QStringLiteral("40")),
                 QStringLiteral("and empresa = ") + QString::number(g.empresa) + QStringLiteral(" and pais = ")
                     + QString::number(g.pais)});
        // If the old rows could not be deleted the group is skipped, so the new route rows are not
        // added on top of them.
        if (!borrado)
            continue;
        // Each group ends with three rows: ruta1 in order 1, ruta2 in order 2 and ruta3 in order
        // 3, each with baja_linea at 1.
        for (int i = 1; i <= 3; ++i) {
            FilaRegla f(c1);
            f.n("empresa", g.empresa).n("pais", g.pais).n("tipo", 1).s("nro_campo", QStringLiteral("40")).n("orden", i)
                .s("campo", QStringLiteral("ruta") + QString::number(i)).n("baja_linea", 1);
            f.inserto_tolerante();
        }
    }
    copio_referencias_reglas(t);
}

void actualizacion_46(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    TVtxQuery& c1 = cons_act1(t);
    struct Pieza { const char* nro; int orden; const char* campo; int baja; const char* valor; };
    // Each entry is one piece of a part of waybill field 15, and pieces that share a nro are told
    // apart by their order, counted from 0. Part 15A has LUG_CARGA, a fixed "-" and FRONTERA in
    // orders 0, 1 and 2; 15J does the same with FRONTERA and LUG_DESTINO. Only the last piece of a
    // part has baja at 1, and valor is filled only for VALOR FIJO, so a new piece should keep to
    // both rules.
    static const Pieza piezas[] = {
        {"15A", 0, "LUG_CARGA", 0, ""},           {"15A", 1, "VALOR FIJO", 0, "-"},
        {"15A", 2, "FRONTERA", 1, ""},            {"15B", 0, "VAL_NAC_OR", 1, ""},
        {"15P", 0, "FLETE_MONEDA_SIGNO", 1, ""},  {"15Q", 0, "VAL_TOT_DEST", 1, ""},
        {"15R", 0, "FLETE_MONEDA_SIGNO", 1, ""},  {"15C", 0, "FLETE_MONEDA_SIGNO", 1, ""},
        {"15D", 0, "VAL_NAC_DEST", 1, ""},        {"15E", 0, "FLETE_MONEDA_SIGNO", 1, ""},
        {"15F", 0, "VAL_CRU_OR", 1, ""},          {"15G", 0, "FLETE_MONEDA_SIGNO", 1, ""},
        {"15H", 0, "VAL_CRU_DEST", 1, ""},        {"15I", 0, "FLETE_MONEDA_SIGNO", 1, ""},
        {"15J", 0, "FRONTERA", 0, ""},            {"15J", 1, "VALOR FIJO", 0, "-"},
        {"15J", 2, "LUG_DESTINO", 1, ""},         {"15K", 0, "VAL_INT_OR", 1, ""},
        {"15L", 0, "FLETE_MONEDA_SIGNO", 1, ""},  {"15M", 0, "VAL_INT_DEST", 1, ""},
        {"15N", 0, "FLETE_MONEDA_SIGNO", 1, ""},  {"15O", 0, "VAL_TOT_OR", 1, ""},
    };
    // Only groups with a type 2 rule for exactly field 15 are taken; a row for 15A alone does not
    // qualify. The field 15 rows themselves are left as they are.
    const auto grupos = leo_filas(c, {QStringLiteral("select distinct empresa, pais"), QStringLiteral("from TR600017"),
                                      QStringLiteral("where tipo = 2 and nro_campo = ") + q(c, QStringLiteral("15"))});
    for (const FilaLeida& g : grupos) {
        for (const Pieza& p : piezas) {
            // Every group receives the whole table of 22 pieces, so two groups mean 44 insertions.
            FilaRegla f(c1);
            f.n("empresa", g.empresa).n("pais", g.pais).n("tipo", 2).plano("nro_campo", QLatin1String(p.nro))
                .n("orden", p.orden).plano("campo", QLatin1String(p.campo)).n("baja_linea", p.baja)
                .plano("valor", QLatin1String(p.valor));
            f.inserto_tolerante();
        }
    }
    copio_referencias_reglas(t);
}

}  // namespace dravolt
