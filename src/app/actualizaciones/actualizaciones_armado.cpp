// Upgrade steps of the field-assembly rules (TR600017): the table, its first load from the
// previous version's rules, the look-up refresh from the reference database's default rules,
// and the rules of the printed fields that later versions added.

#include "base/bitacora.h"
#include "database/actualizaciones_sql.h"
#include "database/transaccion.h"
#include "app/actualizaciones/actualizaciones.h"
#include "app/actualizaciones/actualizaciones_reglas.h"
#include "app/tablas.h"

#include <algorithm>
#include <tuple>

namespace dravolt {

using namespace pasos;

namespace pasos {

// Widths here repeat those in the create table of creo_y_cargo_reglas and must change together
// with it. The comparison ignores case, so "NRO_CAMPO" and "nro_campo" both give 30. A name not
// listed gets 250, so a new, narrower text column needs its own line here.
int ancho_regla(const QString& columna)
{
    const QString c = columna.toLower();
    if (c == QLatin1String("nro_campo"))
        return 30;
    if (c == QLatin1String("campo") || c == QLatin1String("tabla_referencia") || c == QLatin1String("campo_referencia")
        || c == QLatin1String("base_referencia"))
        return 50;
    if (c == QLatin1String("valor"))
        return 200;
    if (c == QLatin1String("def"))
        return 1;
    return 250;   // tipo_formato, formato
}

// Names and values grow in two parallel lists that sentencia joins by position, so a setter must
// add exactly one entry to each. The number goes into the SQL unquoted.
FilaRegla& FilaRegla::n(const char* columna, int valor)
{
    m_columnas << QLatin1String(columna);
    m_valores << QString::number(valor);
    return *this;
}

// The value becomes an SQL literal through texto, which is given the query, the column's width and
// the table and column names. Use this one when the literal depends on the connection; plano takes
// no query.
FilaRegla& FilaRegla::s(const char* columna, const QString& valor)
{
    const QString c = QLatin1String(columna);
    m_columnas << c;
    m_valores << texto(m_q, valor, ancho_regla(c), QStringLiteral("TR600017"), c);
    return *this;
}

FilaRegla& FilaRegla::plano(const char* columna, const QString& valor)
{
    const QString c = QLatin1String(columna);
    m_columnas << c;
    m_valores << texto_plano(valor, ancho_regla(c), QStringLiteral("TR600017"), c);
    return *this;
}

// Names the columns in the insert with an empty text. That differs from leaving them out, which
// gives them the table's default: null, as this file creates the table.
FilaRegla& FilaRegla::vacios(std::initializer_list<const char*> columnas)
{
    for (const char* c : columnas)
        s(c, QString());
    return *this;
}

// Columns come out in the order of the calls: n("tipo", 2).n("orden", 1) gives "insert into
// TR600017(tipo, orden)" and "values(2, 1)". Naming a column twice would repeat it in the list,
// which SQL refuses, so a column set with s must stay out of vacios.
QStringList FilaRegla::sentencia() const
{
    return {QStringLiteral("insert into TR600017(") + m_columnas.join(QStringLiteral(", ")) + QLatin1Char(')'),
            QStringLiteral("values(") + m_valores.join(QStringLiteral(", ")) + QLatin1Char(')')};
}

void FilaRegla::inserto()
{
    ejecuto(m_q, sentencia());
}

// Hands back the result of ejecuto_tolerante, while inserto gives its caller nothing to test.
bool FilaRegla::inserto_tolerante()
{
    return ejecuto_tolerante(m_q, sentencia());
}

// Returns false when the old table is not found and also when reading it fails; the list is empty
// in both cases. A table without rows gives true and an empty list.
bool leo_reglas_legado(DBConn& db, std::vector<ReglaLegado>& reglas)
{
    reglas.clear();
    const QString tabla = tabla_legado(db, QStringLiteral("tr000017"));
    if (tabla.isEmpty())
        return false;
    const bool leida = intento(db, [&] {
        TVtxQuery q(db);
        q.LeoCompleto = true;
        q.SQL.Add(QStringLiteral("select * from ") + tabla);
        q.Open();
        for (; !q.Eof(); q.Next()) {
            ReglaLegado r;
            // Company and kind are texts in the old table. They are kept as read here, and
            // creo_y_cargo_reglas turns them into numbers.
            r.empresa = q.FieldByName(QStringLiteral("empresa")).AsString();
            r.pais = q.FieldByName(QStringLiteral("pais")).AsInteger();
            r.tipo = q.FieldByName(QStringLiteral("tipo")).AsString();
            r.nro_campo = q.FieldByName(QStringLiteral("nro_campo")).AsString();
            r.orden = q.FieldByName(QStringLiteral("orden")).AsInteger();
            r.campo = q.FieldByName(QStringLiteral("campo")).AsString();
            r.baja_linea = q.FieldByName(QStringLiteral("baja_linea")).AsInteger();
            r.valor = q.FieldByName(QStringLiteral("valor")).AsString();
            r.def = q.FieldByName(QStringLiteral("def")).AsString();
            reglas.push_back(r);
        }
    });
    // The read can fail after some rows were already stored, so the partial list is dropped rather
    // than loaded as if it were complete.
    if (!leida) {
        reglas.clear();
        qCInfo(lcInicio).noquote() << "No se pudieron leer las reglas de la versión anterior (" << tabla << ")";
        return false;
    }
    // The select has no order by, so the order is fixed here, and rows with equal keys keep the
    // order they were read in. nro_campo compares as text: "10" comes before "2".
    std::stable_sort(reglas.begin(), reglas.end(), [](const ReglaLegado& a, const ReglaLegado& b) {
        return std::tie(a.empresa, a.pais, a.tipo, a.nro_campo, a.orden)
               < std::tie(b.empresa, b.pais, b.tipo, b.nro_campo, b.orden);
    });
    return true;
}

}  // namespace pasos

namespace {

const QString kTabla = QStringLiteral("TR600017");

// Shorthand for a quoted literal of the query's own connection. In leo_filas the parameter of the
// same name hides it.
QString q(const TVtxQuery& c, const QString& v) { return c.StrQuoted(v); }

}  // namespace

namespace pasos {

// Replaces the whole content of TR600017 with the previous version's rules. Any rule already in
// the table is lost, so a caller that must keep them has to test for the table first, as
// actualizacion_24 does.
void creo_y_cargo_reglas(Tt& t)
{
    TVtxQuery& ex = cons_act_exec(t);
    creo_tabla(ex, kTabla,
               {QStringLiteral("create table TR600017 (empresa integer, pais integer, tipo integer, "
                               "NRO_CAMPO varchar(30), orden integer, campo varchar(50),baja_linea "
                               "integer, valor varchar(200),"),
                QStringLiteral("def varchar(1), tabla_referencia varchar(50), campo_referencia "
                               "varchar(50), base_referencia varchar(50), Tipo_formato "
                               "varchar(250),formato varchar(250))")});
    ejecuto_si_existen(ex, kTabla, {}, {QStringLiteral("delete from TR600017")});

    std::vector<ReglaLegado> reglas;
    // When the old rules cannot be read, the table stays empty and the step carries on without an
    // error.
    if (leo_reglas_legado(ex.Database(), reglas)) {
        const EmpresasPorNombre empresas(ex.Database());
        for (const ReglaLegado& r : reglas) {
            // A company name that yields no positive code drops the rule without a log line,
            // unlike an unknown kind, which is logged below.
            const int empresa = empresas.codigo(r.empresa);
            if (empresa <= 0)
                continue;
            const int tipo = tipo_regla_legado(r.tipo);
            if (tipo == 0) {
                // A kind that no document has: the rule could never be printed.
                qCInfo(lcInicio).noquote() << "Regla de la versión anterior de tipo desconocido omitida:" << r.tipo;
                continue;
            }
            // Ties each text to the width and name of its own column; the name passed here must
            // match the position of the value in the insert below.
            auto tx = [&](const QString& v, const char* c) {
                return texto(ex, v, ancho_regla(QLatin1String(c)), kTabla, QLatin1String(c));
            };
            // The look-up and format columns are not named, so they stay null until
            // copio_referencias_reglas fills those that have a matching default rule.
            ejecuto(ex, {QStringLiteral("insert into TR600017 (empresa,pais,tipo,nro_campo,orden,campo,baja_linea,"
                                        "valor,def) values ("),
                         QString::number(empresa) + QLatin1Char(','), QString::number(r.pais) + QLatin1Char(','),
                         QString::number(tipo) + QLatin1Char(','), tx(r.nro_campo, "nro_campo") + QLatin1Char(','),
                         QString::number(r.orden) + QLatin1Char(','), tx(r.campo, "campo") + QLatin1Char(','),
                         QString::number(r.baja_linea) + QLatin1Char(','), tx(r.valor, "valor") + QLatin1Char(','),
                         tx(r.def, "def") + QLatin1Char(')')});
        }
    }
    // Stands outside the test above because the column is needed whether or not there were old
    // rules to load.
    agrego_columna(ex, QStringLiteral("TR600110"), QStringLiteral("ciudad"), QStringLiteral("varchar(200)"));
}

// Reads the whole result into memory and closes the query before returning. The callers insert
// into or delete from TR600017 while walking the rows, and this way their own changes cannot feed
// the loop. The query may select just some of the columns; the others keep the defaults of
// FilaLeida.
std::vector<FilaLeida> leo_filas(TVtxQuery& q, const QStringList& lineas)
{
    abro(q, lineas);
    std::vector<FilaLeida> filas;
    // Finds a column's position in the result, or -1 when the query did not select it. Case is
    // ignored, since engines may fold column names differently.
    auto columna = [&](const char* nombre) {
        for (int i = 0; i < q.FieldCount(); ++i)
            if (q.Fields(i).FieldName().compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    // Positions are looked up once, before the loop. For "select empresa, pais, orden" ie, ip and
    // io are 0, 1 and 2 and the rest are -1, so tipo, nro_campo, campo, valor and def are left
    // untouched in each row.
    const int ie = columna("empresa"), ip = columna("pais"), it = columna("tipo"), in = columna("nro_campo"),
              io = columna("orden"), ic = columna("campo"), iv = columna("valor"), id = columna("def");
    for (; !q.Eof(); q.Next()) {
        FilaLeida f;
        if (ie >= 0) f.empresa = q.Fields(ie).AsInteger();
        if (ip >= 0) f.pais = q.Fields(ip).AsInteger();
        if (it >= 0) f.tipo = q.Fields(it).AsInteger();
        if (in >= 0) f.nro_campo = q.Fields(in).AsString();
        if (io >= 0) f.orden = q.Fields(io).AsInteger();
        if (ic >= 0) f.campo = q.Fields(ic).AsString();
        if (iv >= 0) f.valor = q.Fields(iv).AsString();
        if (id >= 0) f.def = q.Fields(id).AsString();
        filas.push_back(f);
    }
    q.Close();
    return filas;
}

}  // namespace pasos

// Works in two phases: the defaults are first read into memory from the reference connection, then
// written one by one to the main one. Without a reference query, or when the main table lacks one
// of the needed columns, it does nothing and reports nothing.
void copio_referencias_reglas(Tt& t)
{
    if (!gl_cons_dna)
        return;
    struct Referencia {
        int tipo;
        QString nro_campo, campo, tabla, columna, base, tipo_formato, formato;
    };
    static const QStringList kColumnas = {QStringLiteral("tipo"), QStringLiteral("nro_campo"), QStringLiteral("campo"),
                                          QStringLiteral("tabla_referencia"), QStringLiteral("campo_referencia"),
                                          QStringLiteral("base_referencia"), QStringLiteral("tipo_formato"),
                                          QStringLiteral("formato")};
    TVtxQuery& c = cons_act(t);
    if (!existe_columnas(c.Database(), kTabla, kColumnas))
        return;
    std::vector<Referencia> referencias;
    TVtxQuery& d = *gl_cons_dna;
    // The columns are checked before the select, and intento turns a failed read into false, so an
    // unreadable reference database ends in a log line and not in a failed step.
    const bool leida = existe_columnas(d.Database(), kTabla, kColumnas) && intento(d.Database(), [&] {
        // Fixed texts are left out because the update below finds rules by field, kind and campo,
        // which cannot tell them apart: waybill field 18 alone holds DESDE, HASTA and CRUCE
        // INTERNACIONAL, all under VALOR FIJO. One default would overwrite the formats of all of
        // them.
        abro(d, {QStringLiteral("select tipo, nro_campo, orden, campo, tabla_referencia, campo_referencia"),
                 QStringLiteral(", base_referencia, tipo_formato, formato"), QStringLiteral("from TR600017"),
                 QStringLiteral("where campo <> ") + d.StrQuoted(QStringLiteral("VALOR FIJO")),
                 QStringLiteral("order by tipo")});
        for (; !d.Eof(); d.Next()) {
            bool es_numero = false;
            // Read as text so that a value that is no number can be told from a real 0; " 2 "
            // still gives 2.
            const int tipo = d.FieldByName(QStringLiteral("tipo")).AsString().trimmed().toInt(&es_numero);
            if (!es_numero)
                continue;   // a kind that is no number names no document
            referencias.push_back({tipo, d.FieldByName(QStringLiteral("nro_campo")).AsString(),
                                   d.FieldByName(QStringLiteral("campo")).AsString(),
                                   d.FieldByName(QStringLiteral("tabla_referencia")).AsString(),
                                   d.FieldByName(QStringLiteral("campo_referencia")).AsString(),
                                   d.FieldByName(QStringLiteral("base_referencia")).AsString(),
                                   d.FieldByName(QStringLiteral("tipo_formato")).AsString(),
                                   d.FieldByName(QStringLiteral("formato")).AsString()});
        }
    });
    // Closes the shared reference query after a failed read as well, before the early return.
    d.Close();
    if (!leida) {
        qCInfo(lcInicio).noquote() << "Las reglas por defecto de la base de aduana no se pudieron leer";
        return;
    }
    // The update names no company or country, so a default reaches the matching rules of all of
    // them and replaces whatever those five columns held. If two defaults share field, kind and
    // campo, the later one read wins.
    for (const Referencia& r : referencias) {
        QStringList lineas;
        // Only the building of the statement is inside the try: a value that texto refuses costs
        // that one default rule, and the loop goes on with the next.
        try {
            lineas = {QStringLiteral("update TR600017"),
                      QStringLiteral("set tabla_referencia = ") + texto(c, r.tabla, 50, kTabla, QStringLiteral("tabla_referencia")),
                      QStringLiteral(", campo_referencia = ") + texto(c, r.columna, 50, kTabla, QStringLiteral("campo_referencia")),
                      QStringLiteral(", base_referencia = ") + texto(c, r.base, 50, kTabla, QStringLiteral("base_referencia")),
                      QStringLiteral(", tipo_formato = ") + texto(c, r.tipo_formato, 250, kTabla, QStringLiteral("tipo_formato")),
                      QStringLiteral(", formato = ") + texto(c, r.formato, 250, kTabla, QStringLiteral("formato")),
                      QStringLiteral("where nro_campo = ") + q(c, r.nro_campo),
                      QStringLiteral("and tipo = ") + QString::number(r.tipo),
                      QStringLiteral("and campo = ") + q(c, r.campo)};
        } catch (const ErrorBase& e) {
            qCInfo(lcInicio).noquote() << "Regla por defecto omitida:" << e.texto();
            continue;
        }
        // A failed update is tolerated too, so one bad rule does not undo the rest of the step.
        ejecuto_tolerante(c, lineas);
    }
}

void actualizacion_17(Tt& t)
{
    creo_y_cargo_reglas(t);
}

// The test comes first because creo_y_cargo_reglas empties the table: existing rules are kept and
// only refreshed. The refresh must come last, as it needs the table and its rows.
void actualizacion_24(Tt& t)
{
    if (!existe_tabla(cons_act(t).Database(), kTabla))
        creo_y_cargo_reglas(t);
    copio_referencias_reglas(t);
}

namespace pasos {

// filtro is glued unchanged to the end of the where clause, so it must be empty or start with a
// space and "and". The same holds for the filtro of the other functions below. Nothing here looks
// for rows added earlier, so a second run over the same groups would add them again.
void agrego_rutas_y_factura(Tt& t, const QString& filtro)
{
    TVtxQuery& c = cons_act(t);
    TVtxQuery& c1 = cons_act1(t);
    // One entry for each company, country, kind and field that has a rule with this campo, however
    // many such rules it has. The match is on campo, not on nro_campo, so the new rows go to
    // whichever field prints it.
    auto grupos = [&](const QString& campo) {
        return leo_filas(c, {QStringLiteral("select distinct empresa, pais, tipo, nro_campo"), QStringLiteral("from TR600017"),
                             QStringLiteral("where campo = ") + q(c, campo) + filtro,
                             QStringLiteral("ORDER BY EMPRESA, pais, tipo")});
    };
    // Fills the columns common to all rows of this function. The caller adds valor and the
    // remaining ones before inserting.
    auto fila = [&](const FilaLeida& g, int orden, const QString& campo, int baja) {
        FilaRegla f(c1);
        f.n("empresa", g.empresa).n("pais", g.pais).n("tipo", g.tipo).s("nro_campo", g.nro_campo).n("orden", orden)
            .s("campo", campo).n("baja_linea", baja);
        return f;
    };
    for (const FilaLeida& g : grupos(QStringLiteral("CRT_18"))) {
        // Adds ruta1, ruta2 and ruta3 with orden 1, 2 and 3, each with baja_linea 1.
        for (int i = 1; i <= 3; ++i) {
            FilaRegla f = fila(g, i, QStringLiteral("ruta") + QString::number(i), 1);
            f.vacios({"valor", "def", "tabla_referencia", "campo_referencia", "base_referencia", "tipo_formato", "formato"});
            f.inserto();
        }
    }
    for (const FilaLeida& g : grupos(QStringLiteral("CRT_17"))) {
        // The invoice gets orden 99 and its label 98, so it is the numbers, not the sequence of
        // the inserts, that put "Factura Comercial: " ahead of it. Both follow the field's other
        // rules as long as those stay below 98.
        FilaRegla f = fila(g, 99, QStringLiteral("FACT_COM"), 0);
        f.vacios({"valor", "def", "tabla_referencia", "campo_referencia", "base_referencia", "tipo_formato", "formato"});
        f.inserto();
        FilaRegla fijo = fila(g, 98, QStringLiteral("VALOR FIJO"), 0);
        // valor is missing from this list, unlike the one above, because it has just been set.
        fijo.s("valor", QStringLiteral("Factura Comercial: "))
            .vacios({"def", "tabla_referencia", "campo_referencia", "base_referencia", "tipo_formato", "formato"});
        fijo.inserto();
    }
}

// Every company and country with a rule for manifest field 15 gets one row for 15A and one for
// 15B. Field 15 itself is not changed.
void agrego_marcas_semi(Tt& t, const QString& filtro)
{
    TVtxQuery& c = cons_act(t);
    TVtxQuery& c1 = cons_act1(t);
    const auto grupos = leo_filas(c, {QStringLiteral("select distinct empresa, pais, tipo"), QStringLiteral("from TR600017"),
                                      QStringLiteral("where nro_campo = ") + q(c, QStringLiteral("15")),
                                      QStringLiteral("and tipo=1") + filtro, QStringLiteral("ORDER BY EMPRESA, pais, tipo")});
    for (const FilaLeida& g : grupos) {
        // The two rows print the same "X" under the same formato, TIPO_SEMI; they differ only in
        // the field number and in tipo_formato, FALSE for 15A and TRUE for 15B.
        for (const auto& [nro, formato] : {std::pair{"15A", "FALSE"}, std::pair{"15B", "TRUE"}}) {
            FilaRegla f(c1);
            f.n("empresa", g.empresa).n("pais", g.pais).n("tipo", g.tipo).s("nro_campo", QLatin1String(nro))
                .n("orden", 1).s("campo", QStringLiteral("VALOR FIJO")).n("baja_linea", 0)
                .s("valor", QStringLiteral("X"))
                .vacios({"def", "tabla_referencia", "campo_referencia", "base_referencia"})
                .s("tipo_formato", QLatin1String(formato)).s("formato", QStringLiteral("TIPO_SEMI"));
            f.inserto();
        }
    }
}

}  // namespace pasos

void actualizacion_26(Tt& t)
{
    agrego_rutas_y_factura(t, QString());
    TVtxQuery& c = cons_act(t);
    // Requiring the old datafield as well leaves alone a Memo15B that was pointed elsewhere, and
    // makes a repeat harmless: after the change no row matches any more.
    ejecuto(c, {QStringLiteral("update IMPTE002"), QStringLiteral("set datafield=") + q(c, QStringLiteral("CAMPO15-2")),
                QStringLiteral("where nombre=") + q(c, QStringLiteral("Memo15B")) + QStringLiteral(" and datafield=")
                    + q(c, QStringLiteral("CAMPO15-0")) + QStringLiteral(" and datasetname=")
                    + q(c, QStringLiteral("XMLCabezalMIC"))});
}

void actualizacion_27(Tt& t)
{
    agrego_marcas_semi(t, QString());
}

// There is no condition on campo, so every rule of manifest field 3 takes this format, fixed texts
// included, for all companies and countries.
void actualizacion_28(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    ejecuto(c, {QStringLiteral("update TR600017 set"), QStringLiteral("tipo_formato=") + q(c, QStringLiteral("TRUE")),
                QStringLiteral(", formato=") + q(c, QStringLiteral("transito")),
                QStringLiteral("where tipo=1 and nro_campo=") + q(c, QStringLiteral("3"))});
}

namespace pasos {

// Serves the manifest (tipo 1) and the waybill (tipo 2). The separator and the country always take
// orden 2 and 3, whatever orden the row read has. Columns not named, baja_linea among them, stay
// null.
void agrego_pais_destino_campo_8(Tt& t, int tipo, const QString& filtro)
{
    TVtxQuery& c = cons_act(t);
    TVtxQuery& c1 = cons_act1(t);
    const auto filas = leo_filas(c, {QStringLiteral("select empresa, pais, orden, baja_linea, valor, def"),
                                     QStringLiteral("from TR600017"),
                                     QStringLiteral("where nro_campo = ") + q(c, QStringLiteral("8"))
                                         + QStringLiteral(" and tipo = ") + QString::number(tipo) + filtro});
    for (const FilaLeida& r : filas) {
        FilaRegla guion(c1);
        guion.n("empresa", r.empresa).n("pais", r.pais).n("tipo", tipo).s("nro_campo", QStringLiteral("8"))
            .n("orden", 2).s("campo", QStringLiteral("VALOR FIJO")).s("valor", QStringLiteral(" - "));
        guion.inserto();
        FilaRegla pais(c1);
        pais.n("empresa", r.empresa).n("pais", r.pais).n("tipo", tipo).s("nro_campo", QStringLiteral("8"))
            .n("orden", 3).s("campo", QStringLiteral("PAIS_DESTINO"));
        pais.inserto();
    }
}

// The new row goes right after the one read: a rule with orden 1 leads to FACT_COM with orden 2.
// It carries no look-up of its own, so the caller refreshes the references afterwards.
void agrego_factura_campo_17(Tt& t, const QString& filtro)
{
    TVtxQuery& c = cons_act(t);
    TVtxQuery& c1 = cons_act1(t);
    const auto filas = leo_filas(c, {QStringLiteral("select empresa, pais, orden, baja_linea, valor, def"),
                                     QStringLiteral("from TR600017"),
                                     QStringLiteral("where nro_campo = ") + q(c, QStringLiteral("17"))
                                         + QStringLiteral(" and tipo = 2") + filtro});
    for (const FilaLeida& r : filas) {
        FilaRegla f(c1);
        f.n("empresa", r.empresa).n("pais", r.pais).n("tipo", 2).s("nro_campo", QStringLiteral("17"))
            .n("orden", r.orden + 1).s("campo", QStringLiteral("FACT_COM"));
        f.inserto();
    }
}

void sin_baja_linea_campo_8(Tt& t, const QString& filtro)
{
    TVtxQuery& c = cons_act(t);
    ejecuto(c, {QStringLiteral("update TR600017"), QStringLiteral("set BAJA_LINEA=0"),
                QStringLiteral("where nro_campo = ") + q(c, QStringLiteral("8")) + QStringLiteral(" and tipo = 2") + filtro});
}

}  // namespace pasos

void actualizacion_29(Tt& t)
{
    agrego_pais_destino_campo_8(t, 1, QString());
    // Has to follow the insert: the new PAIS_DESTINO rows have no look-up columns yet, and this
    // fills them where the reference database has a matching default. The " - " row is not
    // touched, being a fixed text.
    copio_referencias_reglas(t);
}

void actualizacion_31(Tt& t)
{
    agrego_factura_campo_17(t, QString());
    copio_referencias_reglas(t);
}

void actualizacion_33(Tt& t)
{
    agrego_pais_destino_campo_8(t, 2, QString());
    // Runs after the insert so that the new rows, added without baja_linea, get 0 as well as the
    // old ones.
    sin_baja_linea_campo_8(t, QString());
    copio_referencias_reglas(t);
}

namespace pasos {

// Writes field 18 for one company and country, without removing what is there; rehago_campo
// deletes the old rows first. The look-ups are in the table below because step 34 does not refresh
// the references afterwards.
void inserto_campo_18(TVtxQuery& c1, int empresa, int pais)
{
    // A null pointer means the column is left out of the insert. Only tabla is tested before the
    // three look-up columns are written, so tabla, columna and base must be given together or not
    // at all.
    struct Pieza { int orden; const char* campo; const char* valor; const char* tabla; const char* columna; const char* base; };
    static const Pieza piezas[] = {
        {1, "VALOR FIJO", "DESDE", nullptr, nullptr, nullptr},
        {2, "LUG_CARGA", nullptr, "TR600098", "NOMBRE", "MIC"},
        {4, "VALOR FIJO", "HASTA", nullptr, nullptr, nullptr},
        {5, "LUG_DESTINO", nullptr, "TR600098", "NOMBRE", "MIC"},
        {6, "PAIS_DESTINO", nullptr, "DUA00007", "NOMBRE", "DNA"},
        {7, "VALOR FIJO", "CRUCE INTERNACIONAL", nullptr, nullptr, nullptr},
        {8, "FRONTERA", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Pieza& p : piezas) {
        FilaRegla f(c1);
        f.n("empresa", empresa).n("pais", pais).n("tipo", 2).s("nro_campo", QStringLiteral("18")).n("orden", p.orden)
            .s("campo", QLatin1String(p.campo)).n("baja_linea", 0);
        if (p.valor)
            f.s("valor", QString::fromUtf8(p.valor));
        if (p.tabla)
            f.s("tabla_referencia", QLatin1String(p.tabla)).s("campo_referencia", QLatin1String(p.columna))
                .s("base_referencia", QLatin1String(p.base));
        f.inserto();
    }
}

// Writes field 22 for one company and country, with the same need for a prior delete as
// inserto_campo_18. ORIGEN and DESTINO each carry their own format, PAGORIGENLIM and
// PAGDESTINOLIM, and the place of payment closes the field.
void inserto_campo_22(TVtxQuery& c1, int empresa, int pais)
{
    // Returns the same row it was given, so the chain goes on filling that object and not a copy.
    auto base = [&](FilaRegla& f) -> FilaRegla& {
        return f.n("empresa", empresa).n("pais", pais).n("tipo", 2).s("nro_campo", QStringLiteral("22"));
    };
    FilaRegla a(c1);
    base(a).n("orden", 1).s("campo", QStringLiteral("VALOR FIJO")).n("baja_linea", 0)
        .s("valor", QStringLiteral("FLETE PAGADERO EN "));
    a.inserto();
    FilaRegla o(c1);
    base(o).n("baja_linea", 0).n("orden", 2).s("campo", QStringLiteral("ORIGEN")).s("valor", QStringLiteral("ORIGEN"))
        .s("tipo_formato", QStringLiteral("TRUE")).s("formato", QStringLiteral("PAGORIGENLIM"));
    o.inserto();
    FilaRegla d(c1);
    base(d).n("baja_linea", 0).n("orden", 3).s("campo", QStringLiteral("DESTINO")).s("valor", QStringLiteral("DESTINO"))
        .s("tipo_formato", QStringLiteral("TRUE")).s("formato", QStringLiteral("PAGDESTINOLIM"));
    d.inserto();
    FilaRegla l(c1);
    base(l).n("orden", 4).s("campo", QStringLiteral("LUG_PAGAR_FLETE"));
    l.inserto();
}

// Rebuilds a waybill field only for companies and countries that already have a rule for it; the
// others do not gain one. filtro chooses the groups, but the delete then takes all rows of the
// field in a chosen group, including any that do not meet filtro themselves.
void rehago_campo(Tt& t, const QString& nro, void (*inserto)(TVtxQuery&, int, int), const QString& filtro)
{
    TVtxQuery& c = cons_act(t);
    TVtxQuery& c1 = cons_act1(t);
    const auto grupos = leo_filas(c, {QStringLiteral("select distinct empresa, pais"), QStringLiteral("from TR600017"),
                                      QStringLiteral("where tipo = 2 and nro_campo = ") + q(c, nro) + filtro});
    for (const FilaLeida& g : grupos) {
        // The delete must come before the insert, which reuses the same field number; the other
        // way round it would remove the new rows too.
        ejecuto(c1, {QStringLiteral("delete from TR600017"), QStringLiteral("where tipo = 2 and nro_campo = ") + q(c1, nro),
                     QStringLiteral("and empresa = ") + QString::number(g.empresa) + QStringLiteral(" and pais = ")
                         + QString::number(g.pais)});
        inserto(c1, g.empresa, g.pais);
    }
}

// Positions come from the FRONTERA row found, not from fixed numbers. With the layout of
// inserto_campo_18 FRONTERA has orden 8, so " / " gets 9 and FRONTERA_DESTINO 10. A field 18
// without FRONTERA gets nothing.
void agrego_frontera_destino(Tt& t, const QString& filtro)
{
    TVtxQuery& c = cons_act(t);
    TVtxQuery& c1 = cons_act1(t);
    const auto filas = leo_filas(c, {QStringLiteral("select empresa, pais, orden"), QStringLiteral("from TR600017"),
                                     QStringLiteral("where tipo = 2 and nro_campo = ") + q(c, QStringLiteral("18"))
                                         + QStringLiteral(" and campo=") + q(c, QStringLiteral("FRONTERA")) + filtro});
    for (const FilaLeida& r : filas) {
        FilaRegla barra(c1);
        barra.n("empresa", r.empresa).n("pais", r.pais).n("tipo", 2).s("nro_campo", QStringLiteral("18"))
            .n("orden", r.orden + 1).s("campo", QStringLiteral("VALOR FIJO")).n("baja_linea", 0)
            .s("valor", QStringLiteral(" / "));
        barra.inserto();
        FilaRegla frontera(c1);
        frontera.n("empresa", r.empresa).n("pais", r.pais).n("tipo", 2).s("nro_campo", QStringLiteral("18"))
            .n("orden", r.orden + 2).s("campo", QStringLiteral("FRONTERA_DESTINO")).n("baja_linea", 0);
        frontera.inserto();
    }
}

}  // namespace pasos

void actualizacion_34(Tt& t)
{
    rehago_campo(t, QStringLiteral("18"), &inserto_campo_18, QString());
}

void actualizacion_35(Tt& t)
{
    rehago_campo(t, QStringLiteral("22"), &inserto_campo_22, QString());
}

// Depends on running after step 34, which deletes and rewrites the whole of field 18 and would
// take these two rows with it.
void actualizacion_39(Tt& t)
{
    agrego_frontera_destino(t, QString());
}

}  // namespace dravolt
