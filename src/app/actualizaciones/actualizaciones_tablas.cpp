// Upgrade steps of the manifest and waybill tables: containers, line-container assignments, line
// images and long descriptions, the later columns, the images of the manifests' waybills moved
// into their own table, and the indexes of the document queries.

#include "base/bitacora.h"
#include "database/actualizaciones_sql.h"
#include "database/transaccion.h"
#include "app/actualizaciones/actualizaciones.h"
#include "app/tablas.h"

#include <QCoreApplication>
#include <QSet>

namespace dravolt {

using namespace pasos;

namespace {

// Reads the text as Latin-1, so it is meant for plain ASCII table names, column names and types;
// accented UTF-8 text would come out garbled.
const QString k(const char* s) { return QString::fromLatin1(s); }

// The type is a QString because some come from DoubleDef at run time. Whether a column was really
// new is not passed on, so steps that fill a new column once call agrego_columna themselves.
void agrego(TVtxQuery& q, const char* tabla, std::initializer_list<std::pair<const char*, QString>> columnas)
{
    for (const auto& [columna, tipo] : columnas)
        agrego_columna(q, k(tabla), k(columna), tipo);
}

const QString kInteger = QStringLiteral("integer");

}  // namespace

void actualizacion_47(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    QString precintos;
    // Builds precinto1 to precinto9. Each piece starts with its comma because the list is appended
    // after the type of peso, the last fixed column.
    for (int i = 1; i <= 9; ++i)
        precintos += QStringLiteral(", precinto%1 varchar(15)").arg(i);
    creo_tabla(c, k("TR600015"),
               {QStringLiteral("create table TR600015 (codigo integer, orden integer, numero varchar(17), "
                               "operacion varchar(1), calificador varchar(3), tamano varchar(10), lleno integer, peso ")
                + c.DoubleDef() + precintos + QLatin1Char(')')});
}

// The table starts without a key; its unique index on codigo, conocimiento, linea and contenedor
// comes in step 71.
void actualizacion_48(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    creo_tabla(c, k("TR600019"),
               {QStringLiteral("create table TR600019 (codigo integer, conocimiento integer, linea integer, "
                               "contenedor varchar(17), operacion varchar(1), bultos ")
                + c.DoubleDef() + QStringLiteral(", numerado integer)")});
}

void actualizacion_49(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    agrego(c, "TR600007",
           {{"celular", k("varchar(20)")}, {"tipo_doc_pre", k("varchar(2)")}, {"tipo_transp_doc_pre", k("varchar(3)")},
            {"tipo_mic_doc_pre", k("varchar(2)")}, {"nro_mic_doc_pre", k("varchar(20)")}, {"depo_mic_doc_pre", k("varchar(4)")},
            {"fecha_mic_doc_pre", k("varchar(8)")}, {"gex_doc_pre", k("varchar(16)")}});
    agrego(c, "TR600010", {{"celular", k("varchar(20)")}, {"oea", kInteger}});
}

// This is the first form of the table: codcrt follows in step 54 and numerado in step 59, so the
// three steps have to run in this order.
void actualizacion_53(Tt& t)
{
    creo_tabla(cons_act(t), k("TR600126"),
               {QStringLiteral("create table TR600126 (linea integer, orden integer, imagen integer, "
                               "secuencial integer, estado integer, operacion varchar(1))")});
}

void actualizacion_54(Tt& t)
{
    agrego(cons_act(t), "TR600126", {{"codcrt", kInteger}});
}

void actualizacion_55(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    agrego(c, "TR600003", {{"volumen", c.DoubleDef()}});
}

// A long text is held as several rows of up to 250 characters, put in sequence by orden. The
// unique index keeps two pieces of one line from taking the same place.
void actualizacion_56(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    creo_tabla(c, k("TR600127"),
               {QStringLiteral("create table TR600127 (cod_crt integer, linea integer, orden integer, texto varchar(250))")});
    creo_indice(c, QStringLiteral("create unique index TR600127_PX on TR600127 (cod_crt, linea, orden)"), k("TR600127_PX"),
                k("TR600127"), {k("cod_crt"), k("linea"), k("orden")}, true);
}

void actualizacion_59(Tt& t)
{
    agrego(cons_act(t), "TR600126", {{"numerado", kInteger}});
}

// Fills imagen only where it is 0 and the other number is not: 0 and 57 become 57 and 57, while 12
// and 57 stay. Step 64 reads both columns, so a row changed here reaches it with two non-zero
// numbers.
void actualizacion_62(Tt& t)
{
    ejecuto_si_existen(cons_act(t), k("TR600008"), {k("imagen"), k("imagen_num")},
                       {QStringLiteral("update TR600008 set imagen = imagen_num where imagen = 0 and imagen_num <> 0")});
}

void actualizacion_63(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    // The emission date is copied only when the column was added in this run; running the step
    // again does not overwrite creation dates stored since.
    if (agrego_columna(c, k("TR600004"), k("fecha_creado"), k("varchar(8)")))
        ejecuto_si_existen(c, k("TR600004"), {k("fecha_creado"), k("fechaemision")},
                           {QStringLiteral("update TR600004 set fecha_creado = fechaemision where 1=1")});
}

// Copies the image numbers kept on the waybill rows of the manifests (TR600008) into TR600128, one
// row per image. The source is read whole and closed first, then the rows are inserted through the
// second query while the splash text shows the progress.
void actualizacion_64(Tt& t)
{
    auto muestro = [&](const QString& texto) {
        if (t.texto_splash)
            t.texto_splash(texto);
        // The loop keeps the thread busy, so pending events are handled here to let the window
        // repaint. This happens on each call, also when no splash callback is set.
        QCoreApplication::processEvents();
    };
    muestro(QStringLiteral("Actualizacion 64..."));
    TVtxQuery& c = cons_act(t);
    TVtxQuery& c1 = cons_act1(t);
    struct Fila { int codigo, cod_crt, orden, imagen, imagen_num, sec_imagen_num; };
    std::vector<Fila> filas;
    DBConn& db = c.Database();
    // Both tables must have every column used below; otherwise the step ends without reading or
    // writing.
    const bool tablas = existe_columnas(db, k("TR600008"), {k("codigo"), k("cod_crt"), k("orden"), k("imagen"), k("imagen_num"),
                                                             k("sec_imagen_num")})
                        && existe_columnas(db, k("TR600128"), {k("mic"), k("crt"), k("orden"), k("imagen"), k("secuencial"),
                                                                k("operacion")});
    const bool leida = tablas && intento(db, [&] {
        // Leaves out each manifest and waybill pair that has a row in TR600128 already, whatever
        // its orden, so a second run does not copy finished pairs again.
        abro(c, {QStringLiteral("select mc.codigo, mc.cod_crt, mc.orden, mc.imagen, mc.imagen_num, mc.sec_imagen_num"),
                 QStringLiteral("from TR600008 mc"),
                 QStringLiteral("where mc.cod_crt not in (select crt from TR600128 where mic = mc.codigo and crt = mc.cod_crt)")});
        for (; !c.Eof(); c.Next())
            filas.push_back({c.Fields(0).AsInteger(), c.Fields(1).AsInteger(), c.Fields(2).AsInteger(),
                             c.Fields(3).AsInteger(), c.Fields(4).AsInteger(), c.Fields(5).AsInteger()});
    });
    // Closed here so that the query is released after a failed read as well as after a good one.
    c.Close();
    if (!leida)
        return;
    // Used as a divisor in the loop, which does not run when there are no rows, so it cannot be
    // zero there.
    const int total = static_cast<int>(filas.size());
    int hechas = 0;
    // A manifest naming one waybill on two rows of the same order gets one image row: the
    // table's unique index would refuse the second.
    QSet<QString> hechos;
    for (const Fila& f : filas) {
        // A sequence number of 0 is stored as 1; other values pass unchanged.
        const int secuencia = f.sec_imagen_num == 0 ? 1 : f.sec_imagen_num;
        // The slashes keep different rows apart: without them 1, 23, 4 and 12, 3, 4 would give the
        // same key.
        const QString clave = QStringLiteral("%1/%2/%3").arg(f.codigo).arg(f.cod_crt).arg(f.orden);
        // A row with both image numbers at 0 has nothing to copy, but it still counts towards the
        // progress below.
        if ((f.imagen != 0 || f.imagen_num != 0) && !hechos.contains(clave)) {
            hechos.insert(clave);
            int imagen = f.imagen;
            QString operacion;
            // Three cases: 57 and 0 give image 57 with "A"; 0 and 88 give image 88 with "B"; 57
            // and 88 give image 57 with an empty operation.
            if (f.imagen != 0 && f.imagen_num == 0) {
                operacion = QStringLiteral("A");
            } else if (f.imagen == 0) {
                imagen = f.imagen_num;
                operacion = QStringLiteral("B");
            }
            // A row the database refuses does not stop the others from being copied.
            ejecuto_tolerante(c1, {QStringLiteral("insert into TR600128 (mic, crt, orden, imagen, secuencial, operacion)"),
                                   QStringLiteral("values (%1, %2, %3, %4, %5, ")
                                           .arg(f.codigo).arg(f.cod_crt).arg(f.orden).arg(imagen).arg(secuencia)
                                       + c1.StrQuoted(operacion) + QLatin1Char(')')});
        }
        // Multiplying before the integer division matters: 3 rows of 8 show 37 %, while 3 / 8
        // first would show 0 until the last row.
        ++hechas;
        muestro(QStringLiteral("Actualizacion 64...") + QString::number(hechas * 100 / total) + QStringLiteral(" %"));
    }
}

void actualizacion_65(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    agrego(c, "TR600004", {{"monedaFlete", kInteger}, {"monedaSeguro", kInteger}});
    // Both columns are named as a condition, so the update is not tried if either could not be
    // added.
    ejecuto_si_existen(c, k("TR600004"), {k("monedaFlete"), k("monedaSeguro")},
                       {QStringLiteral("update TR600004 set monedaFlete = 840, monedaSeguro = 840 where 1=1")});
}

void actualizacion_71(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    // The unique index on the invoicing customers' inactive flag, country and name is left out:
    // with it a second customer of the same name and country could not be saved.
    struct Indice { const char* sentencia; const char* nombre; const char* tabla; QStringList columnas; bool unico; };
    const Indice indices[] = {
        {"create index TR600004fx on TR600004 (codigo)", "TR600004fx", "TR600004", {k("codigo")}, false},
        {"create index TR600003fx01 on TR600003 (numero,saldo)", "TR600003fx01", "TR600003", {k("numero"), k("saldo")}, false},
        {"create index TR600001fx02 on TR600001 (codigo)", "TR600001fx02", "TR600001", {k("codigo")}, false},
        {"create index TR600007fx02 on TR600007 (fecha_cruce,estado,numero,numero_dna,empresa,camion)", "TR600007fx02",
         "TR600007", {k("fecha_cruce"), k("estado"), k("numero"), k("numero_dna"), k("empresa"), k("camion")}, false},
        {"create unique index TR600019px on TR600019 (codigo,conocimiento,linea,contenedor)", "TR600019px", "TR600019",
         {k("codigo"), k("conocimiento"), k("linea"), k("contenedor")}, true},
        {"create unique index TR600013px on TR600013 (codigo,orden)", "TR600013px", "TR600013", {k("codigo"), k("orden")}, true},
        {"create unique index TR600015px on TR600015 (codigo,orden)", "TR600015px", "TR600015", {k("codigo"), k("orden")}, true},
    };
    // The unique entries need data without repeated keys: for TR600015, two rows with the same
    // codigo and orden would keep the database from building the index.
    for (const Indice& i : indices)
        creo_indice(c, k(i.sentencia), k(i.nombre), k(i.tabla), i.columnas, i.unico);
}

void actualizacion_72(Tt& t)
{
    creo_indice(cons_act(t), k("CREATE INDEX TR600001FX02 ON TR600001 (codigo)"), k("TR600001FX02"), k("TR600001"),
                {k("codigo")}, false);
}

void actualizacion_73(Tt& t)
{
    agrego(cons_act(t), "TR600007", {{"segundoChofer", kInteger}, {"cantidadPasajeros", kInteger}});
}

void actualizacion_74(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    // The column has to exist before the update below, which starts it with the valor of the same
    // row.
    agrego(c, "TR600003", {{"valorDeclarado", c.DoubleDef()}});
    ejecuto_si_existen(c, k("TR600003"), {k("valor"), k("valorDeclarado")},
                       {QStringLiteral("update TR600003 set valorDeclarado = valor where 1=1")});
}

void actualizacion_76(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    // Rows present when the column is added get 1. A later run finds the column and leaves the
    // stored values as they are.
    if (agrego_columna(c, k("TR600007"), k("lastre"), kInteger))
        ejecuto_si_existen(c, k("TR600007"), {k("lastre")}, {QStringLiteral("update TR600007 set lastre = 1 where 1=1")});
    agrego(c, "TR600007", {{"oficializacion", k("varchar(14)")}, {"oficializaweb", kInteger}});
}

// Widens texto where it exists; a table without that column is left as it is.
void actualizacion_79(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    if (existe_columna(c.Database(), k("TR600012"), k("texto")))
        amplio_columna(k("TR600012"), k("texto"), 240, c);
}

}  // namespace dravolt
