// The customs declaration of a numbered manifest of 50 CRTs and 200 lines written the way the
// program does (through the manifest, CRT, party and reference objects), against the least a
// correct program does for the same message: what the message uses read once each (the
// manifest's rows, its CRTs' headers, lines and part figures for all of them at once, the
// customers the CRTs name, the company, fleet and reference rows named) and the message written;
// the floor's message must equal the program's from the waybills on, and have as many lines.
// Runs on SQLite (temporary files) and, when DRAVOLT_TEST_PG_DSN is set, on PostgreSQL (a schema
// of its own). Prints times and the ratio (goal: 3 or less).
// The floor used to read each CRT's three customers and each reference row again for every CRT
// (ten statements a CRT, 500 in all, against the program's customers and names read once), and
// wrote no message: it was slower than the program (0.54 to 0.95).
// The program ran five times and then the floor five times, and each side's mean was taken: a
// server slowed during one side moved the ratio from 1.4 to 2.3 between runs. The two now run in
// turn, nine rounds of one message each, and the fastest round of each side counts.
#include "entorno_bench.h"

#include "app/contextos.h"
#include "app/objetos.h"

#include "database/dbobj.h"
#include "database/transaccion.h"
#include "crt/te_crt.h"
#include "customs/mensaje_dna.h"
#include "mic/te_mic.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"
#include "reference/te_tipo_doc_personal.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <vector>

using namespace dravolt;

namespace {

// The size of the manifest: preparo builds it from these two, programa derives its minimum message
// length from them and mido prints them. 50 CRTs of 4 lines give the 200 lines of the report.
constexpr int kCrts = 50;
constexpr int kLineasPorCrt = 4;

// Runs one statement through intento instead of calling ejecuto bare. preparo sends its table,
// column and index changes this way, and the rows of the reference tables; the rows of the main
// tables go straight to ejecuto.
void tolerante(DBConn& db, const QString& s)
{
    intento(db, [&] { db.ejecuto(s); });
}

// The objects (main tables and reference tables on the connections given), the reference rows,
// three customers, the fleet and a numbered manifest carrying every CRT. Returns its key.
int preparo(DBConn& db, DBConn& ref)
{
    // The message is assembled from these global objects, so they have to exist before anything is
    // saved or written. mido releases them at its end with libero_objetos, and a run on another
    // engine builds its own set.
    gl_crt = std::make_unique<crt>(db);
    gl_afectaciones_crt = std::make_unique<afectaciones_crt>(db);
    gl_mic = std::make_unique<mic>(db);
    // gl_mic receives a plain pointer while gl_crt keeps the ownership, so gl_crt has to be made
    // first and must stay alive as long as gl_mic uses it.
    gl_mic->uso_crt(gl_crt.get());
    gl_empresa = std::make_unique<empresa>(db);
    gl_camiones = std::make_unique<camiones>(db);
    gl_semis = std::make_unique<semis>(db);
    gl_propietarios = std::make_unique<propietarios>(db);
    gl_chofer = std::make_unique<chofer>(db);
    gl_clientes = std::make_unique<clientes>(db, db);
    gl_ciudades = std::make_unique<Ciudades>(db);
    // Here the reference connection goes first and the main one second. Swapping them still
    // compiles, as both are DBConn, but the object would then be given each connection in the
    // other's place.
    gl_aduanas = std::make_unique<aduanas>(ref, db);
    gl_lugar_operativo = std::make_unique<lugar_operativo>(ref);
    gl_tipo_doc_personal = std::make_unique<Tipo_Doc_Personal>(ref);
    gl_mics_a_enviar = std::make_unique<Mics_a_Enviar>();
    // Tables, columns and an index that the statements of the program or of Piso name. Piso
    // prepares its selects on several of these tables, so this list has to run before a Piso is
    // built.
    for (const char* s : {
             "create table TR600015 (codigo integer, orden integer, numero varchar(17), operacion varchar(1), "
             "calificador varchar(3), tamano varchar(10), lleno integer, peso DOUBLE PRECISION, precinto1 varchar(15), "
             "precinto2 varchar(15), precinto3 varchar(15), precinto4 varchar(15), precinto5 varchar(15), "
             "precinto6 varchar(15), precinto7 varchar(15), precinto8 varchar(15), precinto9 varchar(15))",
             "create table TR600019 (codigo integer, conocimiento integer, linea integer, contenedor varchar(17), "
             "operacion varchar(1), bultos DOUBLE PRECISION, numerado integer)",
             "create table TR600127 (cod_crt integer, linea integer, orden integer, texto varchar(250))",
             "create table TR600126 (linea integer, orden integer, imagen integer, secuencial integer, estado integer, "
             "operacion varchar(1), codcrt integer, numerado integer)",
             "alter table TR600004 add fechacarga varchar(8)", "alter table TR600004 add fechaemision varchar(8)",
             "alter table TR600004 add fecha_creado varchar(8)",
             "alter table TR600007 add celular varchar(20)", "alter table TR600007 add tipo_doc_pre varchar(2)",
             "alter table TR600007 add tipo_transp_doc_pre varchar(3)", "alter table TR600007 add tipo_mic_doc_pre varchar(2)",
             "alter table TR600007 add nro_mic_doc_pre varchar(20)", "alter table TR600007 add depo_mic_doc_pre varchar(4)",
             "alter table TR600007 add fecha_mic_doc_pre varchar(8)", "alter table TR600007 add gex_doc_pre varchar(16)",
             "create index TR600003fx01 on TR600003 (numero, saldo)",
             "alter table TR600005 add nro_seguro varchar(50)", "alter table TR600005 add vencimiento_seguro varchar(8)",
             "alter table TR600010 add celular varchar(20)", "alter table TR600010 add oea integer",
             "alter table TR600010 add nro_permiso varchar(50)", "alter table TR600010 add nro_seguro varchar(50)",
             "alter table TR600010 add vencimiento_seguro varchar(8)"})
        tolerante(db, QString::fromLatin1(s));
    // Reference rows with known keys: document type 1 has code '3' and type 2 has code '2',
    // customs office 1 is '001' and operative place 1 is '00101'. On PostgreSQL ref is the same
    // connection as db, so both lists land in one schema.
    for (const char* s : {"create table TR600112 (codigo integer, pais integer, Cod_doc varchar(10), Nombre varchar(50))",
                          "create table DUA00002 (codigo integer, Codigo_DNA varchar(50), Nombre varchar(250), Pais integer)",
                          "create table TR600099 (codigo integer, aduana integer, nombre varchar(100), codigo_dna varchar(20))",
                          "insert into TR600112 values (1, 858, '3', 'CEDULA')", "insert into TR600112 values (2, 858, '2', 'RUT')",
                          "insert into DUA00002 values (1, '001', 'MONTEVIDEO', 858)",
                          "insert into TR600099 values (1, 1, 'PUERTO', '00101')"})
        tolerante(ref, QString::fromLatin1(s));

    // The master rows, the customers, the CRTs and their lines are written in one transaction,
    // committed before the manifest that refers to them is built.
    Transaccion tx(db);
    // Company 1 is the one the CRTs and the manifest name, and Piso::mensaje reads that key as a
    // constant. Changing it here means changing it there too.
    db.ejecuto(QStringLiteral("insert into TR600110 (codigo, nombre, pais, tipo_doc, nro_doc) values "
                              "(1, 'TRANSPORTES SUR', 858, 2, '210000000019')"));
    // The truck points to owner 1, inserted next. Its arrastre of 28000 comes out of the floor as
    // 28.0, since mensaje divides it by 1000.
    db.ejecuto(QStringLiteral("insert into TR600005 (codigo, matricula, propietario, arrastre, ano) values "
                              "(1, 'SAA1001', 1, 28000, 2015)"));
    db.ejecuto(QStringLiteral("insert into TR600006 (codigo, nombre, pais, tipo_doc, nro_doc) values (1, 'DUENO', 858, 2, '2111')"));
    db.ejecuto(QStringLiteral("insert into TR600028 (codigo, nombre, tipo_doc, nro_doc) values (1, 'CHOFER', 1, '1234')"));
    db.ejecuto(QStringLiteral("insert into TR600098 (codigo, nombre, codigo_iso, pais) values (1, 'MONTEVIDEO', 'UYMVD', 858)"));
    // The CRTs below name customers 1, 2 and 3, so they rely on these three saves handing out
    // those keys. Country 858 makes mensaje write their documents, and document type 2 makes it
    // leave the consignee's name empty.
    for (int c = 1; c <= 3; ++c) {
        gl_clientes->inicializo();
        gl_clientes->Nombre = QStringLiteral("CLIENTE %1").arg(c);
        gl_clientes->Direccion = QStringLiteral("CALLE %1").arg(c);
        gl_clientes->Pais = 858;
        gl_clientes->TipoDocumento = 2;
        gl_clientes->NumeroDocumento = QStringLiteral("21000000%1").arg(c);
        gl_clientes->salvo(false);
    }
    for (int c = 1; c <= kCrts; ++c) {
        // The single arg call fills both %1 markers: c = 7 gives key 7 and number 'CRT-7'. The key
        // is therefore known without asking the database, and the manifest below adds its CRTs by
        // it.
        db.ejecuto(QStringLiteral("insert into TR600004 (codigo, numero, empresa, consignatario, remitente, destinatario, "
                                  "destino) values (%1, 'CRT-%1', 1, 1, 2, 3, 1)")
                       .arg(c));
        // Each line holds 10 packages, twice what the manifest takes of it further down, so that
        // the CRTs count as carried in part.
        for (int l = 1; l <= kLineasPorCrt; ++l)
            db.ejecuto(QStringLiteral("insert into TR600003 (numero, linea, bultos, pesobruto, valor, saldo, descripcion, "
                                      "tipobulto, moneda) values (%1, %2, 10, 100, 1000, 1, 'MERCADERIA', 'CAJ', 2)")
                           .arg(c)
                           .arg(l));
    }
    tx.commit();

    mic& m = *gl_mic;
    m.inicializo();
    m.numero = QStringLiteral("BENCH-1");
    m.numero_dna = QStringLiteral("2024/1");
    m.tipo_reg = QStringLiteral("A");
    m.empresa = 1;
    m.camion = 1;
    m.chofer = 1;
    m.ciudad_partida = m.ciudad_destino = 1;
    m.aduana_entrada = m.aduana_destino = 1;
    m.lugar_op_entrada = 1;
    for (int c = 1; c <= kCrts; ++c) {
        // e is a reference into the manifest's own list, as x is into the CRT's lines, so the
        // assignments change what salvo writes. A copy would leave the entries without their
        // values.
        Mic_CRT& e = m.crts.agrego_crt(c);
        // The numbers 1 to 50 set the order in which the floor reads the CRTs and are written with
        // three digits, 001 to 050.
        e.numero_dna = c;
        for (int l = 1; l <= kLineasPorCrt; ++l) {
            Mic_linea& x = e.lineas.agrego_linea(l);
            // Half of the CRT's 10 packages. Over four lines the manifest carries 20 of 40, so the
            // floor writes S in Fraccionado.
            x.bultos = 5;
            x.pesobruto = 50;
            x.valor = 500;
            x.tipoBulto = QStringLiteral("CAJ");
        }
    }
    // The manifest's key is read after the save, so marking it as numbered has to come after this
    // call.
    m.salvo(false);
    m.seteo_numerado(m.id(), true);
    return m.id();
}

// Seconds per message of the program's own route. The message stays in l, because crudo compares
// the floor's lines with it afterwards. The objects are gathered before the clock starts, so the
// time covers the assembly alone.
double programa(int codigo, int veces, QStringList& l, const char* tramo_nombre)
{
    const ObjetosMensajeDna objetos = objetos_mensaje_dna();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < veces; ++i) {
        const bench::Tramo tramo(tramo_nombre);
        gl_mics_a_enviar->armo_mensaje_ws(objetos, 1, codigo, l);
    }
    // The minimum is 50 * 4 * 20 = 4,000 lines. A full message passes it: the floor writes 17
    // entries for a goods line and 33 more for a CRT, 5,050 for this manifest before the header. A
    // shorter message is reported on stderr and the run goes on.
    if (l.size() < kCrts * kLineasPorCrt * 20)
        std::fprintf(stderr, "el mensaje tiene %lld líneas\n", static_cast<long long>(l.size()));
    return t.nsecsElapsed() / 1e9 / veces;
}

// The floor: what the message uses, read once each with statements kept prepared on the
// connections, and the message written. The manifest's header, its CRTs with their headers, its
// lines, its line containers, containers, countries, OEA and image rows; the CRTs' lines and the
// figures that say whether a CRT goes in part, for all the manifest's CRTs at once; the company,
// truck, owner, driver, the customers the CRTs name, and the cities, customs offices, operative
// places and document types the message names, each once.
class Piso {
public:
    // Prepares the sixteen fixed statements once, so that mensaje just binds and runs them. The
    // tables and columns must already exist, as a statement that cannot be prepared throws here;
    // mido therefore calls the free preparo first.
    Piso(DBConn& db, DBConn& ref) : m_db(db), m_ref(ref)
    {
        preparo(m_empresa, db, "select * from TR600110 where codigo = ?");
        preparo(m_cabezal, db, "select * from TR600007 where codigo = ?");
        // The left join keeps a manifest row whose CRT does not exist, with a null number, which
        // mensaje turns into an error. An inner join would drop that row and give a shorter
        // message. The order by gives the order of writing.
        preparo(m_crts, db,
                "select a.cod_crt, a.numero_dna, a.operacion, c.numero, c.consignatario, c.remitente, c.destinatario, "
                "c.destino, c.peligrosa from TR600008 a left join TR600004 c on c.codigo = a.cod_crt "
                "where a.codigo = ? order by a.numero_dna");
        preparo(m_lineas, db,
                "select cod_crt, linea, operacion, pesobruto, bultos, valor, monto_flete, monto_seguro "
                "from TR600009 where codigo = ? order by cod_crt, orden");
        // The join with TR600008 brings the lines of all the manifest's CRTs in one execution, 200
        // rows here, where a select by CRT would need fifty.
        preparo(m_lineas_crt, db,
                "select l.numero, l.linea, l.tipobulto, l.descripcion, l.moneda from TR600003 l "
                "join TR600008 a on a.cod_crt = l.numero where a.codigo = ?");
        // Three figures for each CRT: how many manifest rows carry it, the packages carried on any
        // manifest and the packages of the CRT itself. The second and third do not filter by
        // manifest, because a CRT can be split among several.
        preparo(m_parcial, db,
                "select a.cod_crt, (select count(*) from TR600008 x where x.cod_crt = a.cod_crt), "
                "(select sum(bultos) from TR600009 y where y.cod_crt = a.cod_crt), "
                "(select sum(bultos) from TR600003 z where z.numero = a.cod_crt) from TR600008 a where a.codigo = ?");
        // The union removes repeated keys: 50 CRTs with three parties each name 150 customers, and
        // three rows come back. The manifest's key appears in three placeholders, so the caller
        // has to bind it three times.
        preparo(m_clientes, db,
                "select codigo, pais, tipo_doc, nro_doc, nombre, domicilio from TR600001 where codigo in "
                "(select c.consignatario from TR600004 c join TR600008 a on a.cod_crt = c.codigo where a.codigo = ? "
                "union select c.remitente from TR600004 c join TR600008 a on a.cod_crt = c.codigo where a.codigo = ? "
                "union select c.destinatario from TR600004 c join TR600008 a on a.cod_crt = c.codigo where a.codigo = ?)");
        preparo(m_asociados, db, "select * from TR600019 where codigo = ? order by conocimiento, linea, contenedor");
        preparo(m_contenedores, db, "select * from TR600015 where codigo = ? order by orden");
        preparo(m_paises, db, "select * from TR600016 where codigo = ? order by orden");
        preparo(m_oea, db, "select * from TR600128 where mic = ? order by crt, orden");
        preparo(m_imagenes, db, "select * from DUA00207 where cod = ? order by orden");
        preparo(m_camion, db, "select * from TR600005 where codigo = ?");
        preparo(m_duenio, db, "select * from TR600006 where codigo = ?");
        preparo(m_chofer, db, "select * from TR600028 where codigo = ?");
        // The one statement of this list on the reference connection, and without a placeholder:
        // the whole table is read and looked up in memory.
        preparo(m_documentos, ref, "select codigo, cod_doc from TR600112");
    }

    // Reads everything into memory first and then writes the lines in the order of the message.
    // Nothing but the prepared statements survives from one call to the next, so each call pays
    // for the full set of reads.
    QStringList mensaje(int codigo)
    {
        QStringList l;
        // These reads depend on one another: the header gives the truck and the driver, and the
        // truck gives the owner. A row that is missing yields an empty record, whose values turn
        // into key 0 or empty text in the steps after it.
        const QSqlRecord m = fila(m_cabezal, {codigo});
        const QSqlRecord emp = fila(m_empresa, {1});
        const QSqlRecord camion = fila(m_camion, {m.value(QStringLiteral("camion"))});
        const QSqlRecord duenio = fila(m_duenio, {camion.value(QStringLiteral("propietario"))});
        const QSqlRecord chofer = fila(m_chofer, {m.value(QStringLiteral("chofer"))});
        // Document types by key, so that the many lookups below cost no statement. With the rows
        // of preparo, type 1 gives "3" and type 2 gives "2".
        QHash<int, QString> documentos;
        abro(m_documentos, {});
        while (m_documentos.next())
            documentos.insert(m_documentos.value(0).toInt(), m_documentos.value(1).toString().trimmed());
        // A null type converts to 0, and a key that is not in the table gives an empty string, so
        // the element is written empty.
        const auto doc = [&](const QVariant& tipo) { return documentos.value(tipo.toInt()); };
        // Text of a column by name, trimmed. A null, or a column the record does not have, gives
        // an empty string.
        const auto t = [](const QSqlRecord& r, const char* c) { return r.value(QLatin1String(c)).toString().trimmed(); };

        // The manifest's CRTs and their rows.
        struct Linea {
            int linea = 0;
            QString operacion;
            double peso = 0, bultos = 0, valor = 0, flete = 0, seguro = 0;
        };
        struct LineaCrt {
            QString tipo, descripcion;
            int moneda = 0;
        };
        struct Crt {
            int codigo = 0, numero_dna = 0, consignatario = 0, remitente = 0, destinatario = 0, destino = 0;
            QString operacion, numero;
            bool peligrosa = false, parcial = false;
            // The two containers serve different uses: lineas keeps the order of the manifest's
            // lines for writing, while lineas_crt is looked up by line number to find the type,
            // description and currency of each.
            std::vector<Linea> lineas;
            QHash<int, LineaCrt> lineas_crt;
        };
        std::vector<Crt> crts;
        // Maps a CRT's key to its position in crts. A position stays valid while the vector grows;
        // a pointer to an element would not survive a reallocation.
        QHash<int, size_t> por_codigo;
        abro(m_crts, {codigo});
        while (m_crts.next()) {
            // Column 3 is the CRT's number, from the joined side. It is null when the join found
            // no CRT, and the message stops there.
            if (m_crts.isNull(3))
                throw ErrorBase(QStringLiteral("el manifiesto lleva un CRT que no existe"));
            Crt c;
            c.codigo = m_crts.value(0).toInt();
            c.numero_dna = m_crts.value(1).toInt();
            c.operacion = m_crts.value(2).toString().trimmed();
            c.numero = m_crts.value(3).toString();
            c.consignatario = m_crts.value(4).toInt();
            c.remitente = m_crts.value(5).toInt();
            c.destinatario = m_crts.value(6).toInt();
            c.destino = m_crts.value(7).toInt();
            c.peligrosa = m_crts.value(8).toInt() == 1;
            // Recorded before the push_back, when the size equals the position the CRT is about to
            // take: 0 for the first, 1 for the second. The key has to be read before c is moved
            // from.
            por_codigo.insert(c.codigo, crts.size());
            crts.push_back(std::move(c));
        }
        // One pass shares the rows out among the CRTs. They arrive ordered by CRT and orden, so
        // each vector ends up in the order of writing; a row whose CRT is not in the index is
        // skipped.
        abro(m_lineas, {codigo});
        while (m_lineas.next())
            if (auto i = por_codigo.constFind(m_lineas.value(0).toInt()); i != por_codigo.cend())
                crts[*i].lineas.push_back({m_lineas.value(1).toInt(), m_lineas.value(2).toString().trimmed(),
                                           m_lineas.value(3).toDouble(), m_lineas.value(4).toDouble(), m_lineas.value(5).toDouble(),
                                           m_lineas.value(6).toDouble(), m_lineas.value(7).toDouble()});
        // Rows come in no set order, which does not matter because they go into a hash by line
        // number. If a CRT repeated a line number, the last row read would stay.
        abro(m_lineas_crt, {codigo});
        while (m_lineas_crt.next())
            if (auto i = por_codigo.constFind(m_lineas_crt.value(0).toInt()); i != por_codigo.cend())
                crts[*i].lineas_crt.insert(m_lineas_crt.value(1).toInt(), {m_lineas_crt.value(2).toString(),
                                                                           m_lineas_crt.value(3).toString(), m_lineas_crt.value(4).toInt()});
        // A CRT goes in part when more than one manifest row carries it or when the packages
        // carried differ from its own. They are compared as whole thousandths, so noise in the
        // sums does not count: 20 against 40 gives 20000 against 40000, in part. A null sum counts
        // as 0.
        abro(m_parcial, {codigo});
        while (m_parcial.next())
            if (auto i = por_codigo.constFind(m_parcial.value(0).toInt()); i != por_codigo.cend())
                crts[*i].parcial = m_parcial.value(1).toInt() > 1
                                   || std::llround(m_parcial.value(2).toDouble() * 1000) != std::llround(m_parcial.value(3).toDouble() * 1000);
        struct Cliente {
            int pais = 0, tipo = 0;
            QString documento, nombre, direccion;
        };
        QHash<int, Cliente> clientes;
        // The same key three times, one for each branch of the union in the statement.
        abro(m_clientes, {codigo, codigo, codigo});
        while (m_clientes.next())
            clientes.insert(m_clientes.value(0).toInt(), {m_clientes.value(1).toInt(), m_clientes.value(2).toInt(),
                                                          m_clientes.value(3).toString(), m_clientes.value(4).toString(),
                                                          m_clientes.value(5).toString()});
        // The manifest's other parts, empty in this manifest, are read as a load reads them.
        long long otros = 0;
        // The query runs in the loop's initialiser and q->next() is its condition, so the rows are
        // fetched up to the end even though their content is not used. The count takes no part in
        // the message.
        for (QSqlQuery* q : {&m_asociados, &m_contenedores, &m_paises, &m_oea, &m_imagenes})
            for (abro(*q, {codigo}); q->next();)
                ++otros;

        // The cities, customs offices and operative places named, each read once.
        QList<int> ciudades = {m.value(QStringLiteral("ciudad_partida")).toInt(), m.value(QStringLiteral("ciudad_destino")).toInt(),
                               m.value(QStringLiteral("ciudad_salida")).toInt(), m.value(QStringLiteral("ciudad_entrada")).toInt()};
        // Adds a destination not yet in the list. The four entries from the header are there from
        // the start, so the list is never empty and the in (...) built from it always has a value.
        for (const Crt& c : crts)
            if (!ciudades.contains(c.destino))
                ciudades << c.destino;
        // Joins keys for an in (...) clause: 1, 1, 0, 0 becomes "1,1,0,0". As the values are
        // integers, they need no quoting, and a repeated key does not repeat a row.
        const auto lista = [](const QList<int>& codigos) {
            QStringList r;
            for (int c : codigos)
                r << QString::number(c);
            return r.join(QLatin1Char(','));
        };
        QHash<int, std::pair<QString, QString>> ciudad;
        {
            // Not among the statements prepared in the constructor, because the number of keys in
            // its text changes with the manifest.
            QSqlQuery q(m_db.base());
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("select codigo, nombre, codigo_iso from TR600098 where codigo in (") + lista(ciudades) + QLatin1Char(')')))
                throw error_bd(q, q.lastQuery());
            while (q.next())
                ciudad.insert(q.value(0).toInt(), {q.value(1).toString().trimmed(), q.value(2).toString().trimmed()});
        }
        QHash<int, QString> aduana, lugar;
        // The same read for two tables of the reference connection. Each tuple carries a pointer
        // to the hash it fills, so the insert reaches aduana or lugar and not a copy of it.
        for (auto [tabla, codigos, destino] :
             {std::tuple{"DUA00002", QList<int>{m.value(QStringLiteral("aduana_entrada")).toInt(), m.value(QStringLiteral("aduana_destino")).toInt()}, &aduana},
              std::tuple{"TR600099", QList<int>{m.value(QStringLiteral("lugar_op_entrada")).toInt(), m.value(QStringLiteral("lugar_op_destino")).toInt()}, &lugar}}) {
            QSqlQuery q(m_ref.base());
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("select codigo, codigo_dna from ") + QLatin1String(tabla) + QStringLiteral(" where codigo in (")
                        + lista(codigos) + QLatin1Char(')')))
                throw error_bd(q, q.lastQuery());
            while (q.next())
                destino->insert(q.value(0).toInt(), q.value(1).toString().trimmed());
        }
        // The second half of the pair is the city's ISO code; an unknown city gives an empty one.
        // first, the name, is used directly where the message asks for it.
        const auto iso = [&](const char* c) { return ciudad.value(m.value(QLatin1String(c)).toInt()).second; };
        // Eight characters are split as year, month and day: "20240315" becomes "2024-03-15". Any
        // other length, an empty date included, gives the fixed date 1899-12-30.
        const auto fecha = [&](const char* c) {
            const QString v = t(m, c);
            return v.size() == 8 ? v.left(4) + QLatin1Char('-') + v.mid(4, 2) + QLatin1Char('-') + v.mid(6) : QStringLiteral("1899-12-30");
        };
        // Writes a whole element as one entry of the list. An element without a value still takes
        // an entry, which matters because crudo compares the messages entry by entry and by their
        // number.
        const auto e = [&l](const char* nombre, const QString& valor = QString()) {
            l << QLatin1Char('<') + QLatin1String(nombre) + QLatin1Char('>') + valor + QLatin1String("</") + QLatin1String(nombre)
                     + QLatin1Char('>');
        };
        // Cuts first and escapes afterwards, so n counts characters of the stored text and the cut
        // cannot split an entity: "A&B" cut to 2 gives "A&amp;". The trim comes last and removes a
        // space the cut left at the end.
        const auto texto = [](const QString& v, int n) { return v.left(n).toHtmlEscaped().trimmed(); };
        // Fixed decimals padded with spaces on the left: 28 with width 8 and one decimal is four
        // spaces and "28.0". A longer number is kept whole, as rightJustified does not cut unless
        // told to.
        const auto decimal = [](double v, int ancho, int decimales) {
            return QString::number(v, 'f', decimales).rightJustified(ancho, QLatin1Char(' '));
        };
        // Zeros on the left up to three digits: 7 gives "007" and 858 stays as it is.
        const auto tres = [](int v) { return QString::number(v).rightJustified(3, QLatin1Char('0')); };
        const auto si_no = [](bool v) { return v ? QStringLiteral("S") : QStringLiteral("N"); };

        // The order and number of the entries are part of the check. The header's values are not
        // compared with the program's, but one entry more or less in it changes the total and
        // makes crudo throw.
        l << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" ?>") << QStringLiteral("<DAE xmlns=\"https://aduanas.example/LUCIA/DAE\">");
        e("TipoDocumento", doc(emp.value(QStringLiteral("tipo_doc_rep"))));
        e("IdDocumento", t(emp, "nro_doc_rep"));
        // The current time, which can differ between the program's message and this one. It lies
        // before <Conocimientos>, outside the part that crudo compares line by line.
        e("FechaHoraDocumentoElectronico", QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
        e("CodigoIntercambio", QStringLiteral("WS_MANIFIESTO"));
        l << QStringLiteral("<Objeto>") << QStringLiteral("<Manifiestos>") << QStringLiteral("<Manifiesto>");
        e("TransporteTipo", QString::number(m.value(QStringLiteral("tipo_transp")).toInt()));
        e("ManifiestoTipo", QString::number(m.value(QStringLiteral("tipo")).toInt()));
        e("ManifiestoNumero", t(m, "numero_dna"));
        e("Recinto", t(m, "deposito"));
        e("FechaArribo", QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        e("RegistroTipo", t(m, "tipo_reg"));
        e("AgenteTransportistaTipoDocumento", doc(emp.value(QStringLiteral("tipo_doc"))));
        e("AgenteTransportistaDocumento", t(emp, "nro_doc"));
        // Written empty here, yet they cannot be left out: each counts towards the total number of
        // lines.
        for (const char* n : {"LugarPartidaCodigo", "LugarDestinoCodigo", "UltimoPuerto", "MedioTransporteMatricula",
                              "MedioTransporteNacionalidad", "Observacion", "MedioTransporteNombre", "OperacionTipo"})
            e(n);
        e("ManifiestoOriginalNumero", texto(t(m, "numero"), 100));
        e("AgenteTransportistaNombre", texto(t(emp, "nombre"), 30));
        e("AgenteTransportistaPais", tres(emp.value(QStringLiteral("pais")).toInt()));
        e("AgenteTransportistaDireccion", texto(t(emp, "direccion"), 30));
        e("LugarPartida", texto(ciudad.value(m.value(QStringLiteral("ciudad_partida")).toInt()).first, 30));
        e("LugarDestino", texto(ciudad.value(m.value(QStringLiteral("ciudad_destino")).toInt()).first, 30));
        e("AduanaIngresoCodigo");
        e("AduanaSalidaCodigo");
        e("FechaPasajeFrontera", fecha("fecha_cruce"));
        e("TractoraMatricula", t(camion, "matricula"));
        e("RemolqueMatricula");
        e("SemiRemolqueMatricula");
        e("TransportistaEfectivo", texto(t(duenio, "nombre"), 25));
        e("AgenteTransportistaRepresentanteTipoDoc");
        e("AgenteTransportistaRepresentanteDoc");
        e("PaisOrigenCodigo", tres(m.value(QStringLiteral("pais_origen")).toInt()));
        e("PaisDestinoCodigo", tres(m.value(QStringLiteral("pais_destino")).toInt()));
        e("TransportistaEfectivoRepresentanteTipoDoc");
        e("TransportistaEfectivoRepresentanteDoc");
        e("TransportistaEfectivoTipoDocumento", doc(duenio.value(QStringLiteral("tipo_doc"))));
        e("TransportistaEfectivoDocumento", t(duenio, "nro_doc"));
        e("RemolqueDuenoTipoDocumento");
        e("RemolqueDuenoDocumento");
        // S for a manifest without CRTs; this one carries fifty, so N.
        e("Lastre", si_no(crts.empty()));
        e("ConductorNombre", texto(t(chofer, "nombre"), 30));
        e("ConductorTipoDocumento", doc(chofer.value(QStringLiteral("tipo_doc"))).left(5));
        e("ConductorDocumento", t(chofer, "nro_doc"));
        e("FechaLlegadaPrevista", fecha("fecha_llegada"));
        e("PlazoOrigenDestino", QString::number(m.value(QStringLiteral("dias")).toInt()));
        e("RutaDescripcion", texto(t(m, "ruta1"), 100));
        e("CiudadPartidaCodigo", iso("ciudad_partida"));
        e("CiudadSalidaCodigo", iso("ciudad_salida"));
        e("CiudadEntradaCodigo", iso("ciudad_entrada"));
        e("AduanaEntradaCodigo", aduana.value(m.value(QStringLiteral("aduana_entrada")).toInt()));
        e("LugarOperativoEntradaCodigo", lugar.value(m.value(QStringLiteral("lugar_op_entrada")).toInt()));
        e("CiudadDestinoCodigo", iso("ciudad_destino"));
        e("AduanaDestinoCodigo", aduana.value(m.value(QStringLiteral("aduana_destino")).toInt()));
        e("LugarOperativoDestinoCodigo", lugar.value(m.value(QStringLiteral("lugar_op_destino")).toInt()));
        for (const char* n : {"PaisTrasbordoCodigo", "CiudadTrasbordoCodigo", "AduanaTrasbordoCodigo", "LugarOperativoTrasbordoCodigo"})
            e(n);
        e("TransitoAduanero", si_no(m.value(QStringLiteral("transito")).toInt() == 1));
        e("AgenteTransportistaRepresentanteDocExtranjero");
        e("TransportistaEfectivoRepresentanteDocExtranjero");
        e("MedioTransporteCapacidadArrastre", decimal(camion.value(QStringLiteral("arrastre")).toDouble() / 1000, 8, 1));
        e("MedioTransporteAnoFabricacion", QString::number(camion.value(QStringLiteral("ano")).toInt()));
        e("MicCelularSMS");
        // One is added to the stored count, so a manifest with 0 or null passengers writes 1.
        e("CantidadPasajeros", QString::number(1 + m.value(QStringLiteral("cantidadPasajeros")).toInt()));

        l << QStringLiteral("<Conocimientos>");
        // Depends on the number of CRTs in the manifest and not on the CRT being written, so it is
        // worked out once before the loop: 50 CRTs give S in each of them.
        const QString consolidado = si_no(crts.size() > 1);
        for (const Crt& c : crts) {
            l << QStringLiteral("<Conocimiento>");
            e("ConocimientoNumeroSecuencial", tres(c.numero_dna));
            e("ConocimientoOriginalNumero", c.numero);
            e("PuertoEmbarque");
            // A is written just for a CRT with neither operation nor number. These CRTs are
            // numbered from 1 to 50, so their stored operation goes out as it is, empty or not.
            e("RegistroTipo", c.operacion.isEmpty() && c.numero_dna == 0 ? QStringLiteral("A") : c.operacion);
            for (const char* n : {"OperacionTipo", "ConocimientoTipo", "ConocimientoMasterNumero", "PuertoDescarga"})
                e(n);
            // A customer that was not read gives a default Cliente, with country 0 and empty
            // texts. It then counts as not local and its elements are written empty.
            const Cliente cons = clientes.value(c.consignatario);
            const bool local = cons.pais == 858;
            e("ConsignatarioTipoDocumento", local ? doc(cons.tipo) : QString());
            e("ConsignatarioDocumento", local ? cons.documento : QString());
            // The name is left out for a local consignee whose document type has key 2, which is
            // the case of customer 1 in this data. The test is on the key of the type, not on the
            // code that doc returns.
            e("ConsignatarioNombre", local && cons.tipo == 2 ? QString() : texto(cons.nombre, 60));
            e("EndosoLugar");
            e("MercaderiaDestino");
            // Sender and addressee follow the same rule, so one body writes both with the element
            // names taken from the tuple. Unlike the consignee, they have their name written
            // whatever their document type.
            for (auto [codigo_parte, tipo, documento, nombre, direccion] :
                 {std::tuple{c.remitente, "RemitenteTipoDocumento", "RemitenteDocumento", "RemitenteNombre", "RemitenteDireccion"},
                  std::tuple{c.destinatario, "DestinatarioTipoDocumento", "DestinatarioDocumento", "DestinatarioNombre",
                             "DestinatarioDireccion"}}) {
                const Cliente p = clientes.value(codigo_parte);
                const bool propio = p.pais == 858;
                e(tipo, propio ? doc(p.tipo) : QString());
                e(documento, propio ? p.documento : QString());
                e(nombre, texto(p.nombre, 30));
                e(direccion, texto(p.direccion, 30));
            }
            e("MercaderiaDestinoFinal", texto(ciudad.value(c.destino).first, 30));
            e("MercaderiaPeligrosa", si_no(c.peligrosa));
            double flete = 0, seguro = 0;
            // The CRT's freight and insurance are the sums over the manifest's lines, so they have
            // to be added up before the lines themselves are written.
            for (const Linea& x : c.lineas) {
                flete += x.flete;
                seguro += x.seguro;
            }
            e("FleteMonto", decimal(flete, 15, 2));
            e("SeguroMonto", decimal(seguro, 15, 2));
            e("Consolidado", consolidado);
            e("Fraccionado", si_no(c.parcial));
            l << QStringLiteral("<Lineas>");
            for (const Linea& x : c.lineas) {
                // The type, description and currency come from the CRT's own line with the same
                // number. The check has to come before lc is used, since the end iterator points
                // to nothing; a manifest line without its CRT line stops the run.
                const auto lc = c.lineas_crt.constFind(x.linea);
                if (lc == c.lineas_crt.cend())
                    throw ErrorBase(QStringLiteral("el CRT no tiene la linea"));
                l << QStringLiteral("<Linea>");
                e("LineaNumero", tres(x.linea));
                e("RegistroTipo", x.operacion);
                // With width 17 and three decimals, the 50 of this data comes out as "50.000"
                // after eleven spaces. The program's line must have the same padding, as the
                // comparison is of exact text.
                e("PesoBruto", decimal(x.peso, 17, 3));
                e("BultoTipo", lc->tipo);
                e("BultoCantidad", decimal(x.bultos, 17, 3));
                e("Marcas");
                e("MercaderiaDescripcion", texto(lc->descripcion, 250));
                for (const char* n : {"DepositoFinalCodigo", "MercaderiaPeligrosaCodigo", "OperacionTipo", "ActaTexto"})
                    e(n);
                e("ValorDeclaradoImporte", decimal(x.valor, 16, 2));
                e("ValorDeclaradoMoneda", tres(lc->moneda));
                // This manifest has no containers, so the element opens and closes with nothing
                // inside, as two entries. The images and the sections after the CRTs are written
                // the same way.
                l << QStringLiteral("<ContenedoresLinea>") << QStringLiteral("</ContenedoresLinea>") << QStringLiteral("</Linea>");
            }
            l << QStringLiteral("</Lineas>") << QStringLiteral("<Imagenes>") << QStringLiteral("</Imagenes>")
              << QStringLiteral("</Conocimiento>");
        }
        l << QStringLiteral("</Conocimientos>") << QStringLiteral("<Contenedores>") << QStringLiteral("</Contenedores>")
          << QStringLiteral("<Precintos>") << QStringLiteral("</Precintos>") << QStringLiteral("<PaisesDePaso>")
          << QStringLiteral("</PaisesDePaso>") << QStringLiteral("</Manifiesto>") << QStringLiteral("</Manifiestos>")
          << QStringLiteral("</Objeto>") << QStringLiteral("</DAE>");
        (void)otros;
        return l;
    }

private:
    // Replaces the member, which was default constructed, with a query on the connection given.
    // Forward only is set before the statement runs, so the rows read need not be kept for going
    // back.
    static void preparo(QSqlQuery& q, DBConn& db, const char* sentencia)
    {
        q = QSqlQuery(db.base());
        q.setForwardOnly(true);
        if (!q.prepare(QString::fromLatin1(sentencia)))
            throw error_bd(q, QString::fromLatin1(sentencia));
    }
    // Binds by position from 0 and runs the prepared statement again, leaving it before its first
    // row: the caller has to call next. The number of values must match the placeholders.
    static void abro(QSqlQuery& q, const QVariantList& valores)
    {
        for (int i = 0; i < valores.size(); ++i)
            q.bindValue(i, valores[i]);
        if (!q.exec())
            throw error_bd(q, q.lastQuery());
    }
    // The first row, or an empty record when there is none. The record is taken before reading on,
    // since afterwards the query no longer stands on that row; the loop then goes to the end so
    // that the statement is not left half read.
    static QSqlRecord fila(QSqlQuery& q, const QVariantList& valores)
    {
        abro(q, valores);
        QSqlRecord r = q.next() ? q.record() : QSqlRecord();
        while (q.next()) {
        }
        return r;
    }

    // References, not owned: both connections have to outlive the Piso. They are kept for the
    // selects whose text mensaje builds on each call.
    DBConn& m_db;
    DBConn& m_ref;
    QSqlQuery m_empresa, m_cabezal, m_crts, m_lineas, m_lineas_crt, m_parcial, m_clientes, m_asociados, m_contenedores,
        m_paises, m_oea, m_imagenes, m_camion, m_duenio, m_chofer, m_documentos;
};

// The message's lines from the CRTs on, where the floor must write what the program writes.
QStringList desde_conocimientos(const QStringList& l)
{
    // Relies on the tag being an entry of its own in both messages, because indexOf looks for the
    // exact text and not for a part of a line.
    return l.mid(l.indexOf(QStringLiteral("<Conocimientos>")));
}

// Times the floor and then checks that it did the same work. A floor that wrote something else
// would make the ratio meaningless, so a difference throws instead of giving a time.
double crudo(Piso& piso, int codigo, int veces, const QStringList& del_programa, const char* tramo_nombre)
{
    QStringList l;
    QElapsedTimer t;
    t.start();
    for (int v = 0; v < veces; ++v) {
        const bench::Tramo tramo(tramo_nombre);
        l = piso.mensaje(codigo);
    }
    // Taken before the comparison, so that the check is not charged to the floor.
    const double s = t.nsecsElapsed() / 1e9 / veces;
    const QStringList a = desde_conocimientos(l), b = desde_conocimientos(del_programa);
    // Compares up to the shorter length and stops at the first difference, quoting both lines.
    // Entries beyond that length are left to the size check that follows, which also covers the
    // header.
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            throw ErrorBase(QStringLiteral("el piso escribe \"%1\" donde el programa \"%2\"").arg(a[i], b[i]));
    if (l.size() != del_programa.size())
        throw ErrorBase(QStringLiteral("el piso escribe %1 líneas y el programa %2").arg(l.size()).arg(del_programa.size()));
    return s;
}

// The order matters: preparo makes the tables and rows, Piso prepares its statements on them, and
// the program's warm-up fills mensaje before the floor is compared with it for the first time.
void mido(const char* motor, DBConn& db, DBConn& ref, int veces)
{
    const int codigo = preparo(db, ref);
    QStringList mensaje;
    Piso piso(db, ref);
    // Each engine's runs counted under names of their own (scripts/instrucciones).
    const QByteArray en_programa = QByteArray("programa: ") + motor, en_piso = QByteArray("piso: ") + motor;
    // The warm-up passes a null name for its stretch and its time is discarded, so the first run
    // of the statements does not count for either side.
    programa(codigo, 1, mensaje, nullptr);    // warm-up
    crudo(piso, codigo, 1, mensaje, nullptr);
    // The two in turn, the fastest round of each: a round of one right after a round of the
    // other meets the same server and the same machine.
    double p = 1e300, c = 1e300;
    // Each round writes one message on each side, and crudo checks the floor against the message
    // just written. The two minima may come from different rounds: 30, 28 and 35 ms against 20, 22
    // and 19 give 28 / 19, printed as 1.5.
    for (int ronda = 0; ronda < veces; ++ronda) {
        p = std::min(p, programa(codigo, 1, mensaje, en_programa.constData()));
        c = std::min(c, crudo(piso, codigo, 1, mensaje, en_piso.constData()));
    }
    std::printf("%-10s mensaje de un manifiesto de %d CRTs y %d líneas: programa %8.1f ms  crudo %8.1f ms  relación %.1f\n",
                motor, kCrts, kCrts * kLineasPorCrt, p * 1e3, c * 1e3, p / c);
    bench::resumen("mensaje DNA de manifiesto", motor, p, c);
    // The global objects were built on db and ref, so they are released while those connections
    // still exist; the caller ends them after this function returns.
    libero_objetos();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::corro([] {
        // Declared before the connections, so it is destroyed after them and the SQLite files are
        // not removed while the block below has them open.
        QTemporaryDir dir;
        // The configuration, machine and data folders are set before the sources are created and
        // opened, so the run works inside the temporary directory.
        qputenv("DRAVOLT_CONFIG_DIR", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("DRAVOLT_MACHINE_DIR", (dir.path() + QStringLiteral("/maquina")).toLocal8Bit());
        qputenv("DRAVOLT_DATA_DIR", (dir.path() + QStringLiteral("/datos")).toLocal8Bit());
        bench::fuentes_sqlite(dir, {{"BENCH", "bench"}, {"BENCHREF", "ref"}});
        {
            DBConn db, ref;
            // If the first connection fails the second is not tried, and the run ends with 1
            // before anything is measured.
            if (!bench::conecto(db, QStringLiteral("BENCH")) || !bench::conecto(ref, QStringLiteral("BENCHREF"))) {
                std::fprintf(stderr, "no se pudo abrir SQLite\n");
                return 1;
            }
            // Nine rounds here and nine on PostgreSQL, so both engines take their fastest time
            // from the same number of tries.
            mido("SQLite", db, ref, 9);
        }
        // One connection serves as main and reference database, so on this engine the reference
        // tables stand beside the others and the floor's two connections are the same one.
        bench::en_postgresql([](DBConn& c) { mido("PostgreSQL", c, c, 9); }, "bench_mensaje_dna");
        return 0;
    });
}
