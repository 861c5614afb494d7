// Upgrade steps of the master data and the configuration: the user's own customs offices, the
// later columns of the configuration row, own companies, trucks, routes and companies, the
// waybill customers' codes realigned with the invoicing customers', and one machine-wide
// setting copied into the user's settings.

#include "base/ajustes.h"
#include "base/bitacora.h"
#include "database/actualizaciones_sql.h"
#include "database/dialecto.h"
#include "database/transaccion.h"
#include "app/actualizaciones/actualizaciones.h"
#include "app/tablas.h"

namespace dravolt {

using namespace pasos;

namespace {

QString k(const char* s) { return QString::fromLatin1(s); }

void agrego(TVtxQuery& q, const char* tabla, std::initializer_list<std::pair<const char*, const char*>> columnas)
{
    for (const auto& [columna, tipo] : columnas)
        agrego_columna(q, k(tabla), k(columna), k(tipo));
}

}  // namespace

void actualizacion_45(Tt& t)
{
    creo_tabla(cons_act(t), k("TR600118"),
               {QStringLiteral("create table TR600118 (codigo integer, nombre varchar(20), desde varchar(8), "
                               "hasta varchar(8), pais integer, codigo_dna varchar(50))")});
}

void actualizacion_57(Tt& t)
{
    agrego(cons_act(t), "config01", {{"userDna", "varchar(25)"}, {"pwdDna", "varchar(25)"}});
}

void actualizacion_58(Tt& t)
{
    agrego(cons_act(t), "TR600010",
           {{"nro_permiso", "varchar(50)"}, {"nro_seguro", "varchar(50)"}, {"vencimiento_seguro", "varchar(8)"}});
}

void actualizacion_60(Tt& t)
{
    agrego(cons_act(t), "TR600005", {{"nro_seguro", "varchar(50)"}, {"vencimiento_seguro", "varchar(8)"}});
}

void actualizacion_61(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    agrego(c, "config01", {{"verifico_clienteDuplicado", "integer"}});
    ejecuto(c, {QStringLiteral("update config01 set verifico_clienteDuplicado = 1"), QStringLiteral(" where 1 = 1")});
}

void actualizacion_67(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    agrego(c, "TR600117", {{"aduana", "integer"}});
    ejecuto_si_existen(c, k("TR600117"), {k("aduana")}, {QStringLiteral("update TR600117 set aduana = 0 where 1=1")});
}

void actualizacion_69(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    TVtxQuery& c1 = cons_act1(t);
    DBConn& db = c.Database();
    // In order, stopping at the first statement that cannot run; what ran before it stays.
    if (dialecto(db).conocido() && !existe_nombre(db, k("TR600001PX")))
        return;
    if (!ejecuto_tolerante(c, {QStringLiteral("DROP INDEX TR600001PX")}))
        return;
    if (!agrego_columna(c, k("TR600001"), k("codOld"), k("integer"), k("add column")))
        return;
    if (!ejecuto_si_existen(c, k("TR600001"), {k("codigo"), k("codOld")},
                            {QStringLiteral("update TR600001 set codOld = codigo where 1=1")}))
        return;
    if (!ejecuto_tolerante(c, {QStringLiteral("update TR600001 set codigo = 0 where 1=1")}))
        return;
    // Walked in code order, so of two invoicing customers of one name the higher code is the one
    // the waybill customers keep, on every engine.
    abro(c, {QStringLiteral("select codigo, nombre from iclientes order by codigo")});
    struct Cliente { int codigo; QString nombre; };
    std::vector<Cliente> clientes;
    for (; !c.Eof(); c.Next())
        clientes.push_back({c.Fields(0).AsInteger(), c.Fields(1).AsString()});
    c.Close();
    for (const Cliente& cl : clientes)
        ejecuto_tolerante(c1, {QStringLiteral("update TR600001 set codigo = ") + QString::number(cl.codigo),
                               QStringLiteral("where nombre = ") + c1.StrQuoted(cl.nombre)});
}

void actualizacion_70(Tt&)
{
    grabo_registro_entero(QStringLiteral("TIPO_ENVIO"), leo_registro_entero_maquina(QStringLiteral("TIPO_ENVIO")));
}

void actualizacion_75(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    agrego(c, "TR600118", {{"nombreAux", "varchar(250)"}});
    // All or nothing: the names are never left only in the spare column.
    DBConn& db = c.Database();
    const bool ok = existe_columnas(db, k("TR600118"), {k("nombre"), k("nombreAux")}) && intento(db, [&] {
        for (const char* s : {"update TR600118 set nombreAux = nombre where 1=1", "alter table TR600118 drop column nombre",
                              "alter table TR600118 add nombre varchar(250)",
                              "update TR600118 set nombre = nombreAux where 1=1"})
            db.ejecuto(QString::fromLatin1(s));
    });
    if (!ok)
        qCInfo(lcInicio).noquote() << "El nombre de las aduanas propias no se pudo ampliar";
}

void actualizacion_78(Tt& t)
{
    ejecuto_si_existen(cons_act(t), k("TR600001"), {k("codigo"), k("codOld")},
                       {QStringLiteral("update TR600001 set codigo = codOld where codOld > 0 and codigo = 0")});
}

void actualizacion_80(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    if (agrego_columna(c, k("TR600110"), k("facturacion"), k("integer")))
        ejecuto_si_existen(c, k("TR600110"), {k("facturacion")}, {QStringLiteral("update TR600110 set facturacion = 1 where 1=1")});
}

}  // namespace dravolt
