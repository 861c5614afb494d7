// The customs declaration of a numbered manifest of 50 CRTs and 200 lines written the way the
// program does (through the manifest, CRT, party and reference objects), against the raw
// selects of the same rows: the header, the CRTs and their lines, the customers and the
// reference look-ups. Runs on SQLite (temporary files) and, when DRAVOLT_TEST_PG_DSN is set, on
// PostgreSQL (a schema of its own). Prints times and the ratio (goal: 3 or less).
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
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>

using namespace dravolt;

namespace {

constexpr int kCrts = 50;
constexpr int kLineasPorCrt = 4;

void tolerante(DBConn& db, const QString& s)
{
    intento(db, [&] { db.ejecuto(s); });
}

// The objects (main tables and reference tables on the connections given), the reference rows,
// three customers, the fleet and a numbered manifest carrying every CRT. Returns its key.
int preparo(DBConn& db, DBConn& ref)
{
    gl_crt = std::make_unique<crt>(db);
    gl_afectaciones_crt = std::make_unique<afectaciones_crt>(db);
    gl_mic = std::make_unique<mic>(db);
    gl_mic->uso_crt(gl_crt.get());
    gl_empresa = std::make_unique<empresa>(db);
    gl_camiones = std::make_unique<camiones>(db);
    gl_semis = std::make_unique<semis>(db);
    gl_propietarios = std::make_unique<propietarios>(db);
    gl_chofer = std::make_unique<chofer>(db);
    gl_clientes = std::make_unique<clientes>(db, db);
    gl_ciudades = std::make_unique<Ciudades>(db);
    gl_aduanas = std::make_unique<aduanas>(ref, db);
    gl_lugar_operativo = std::make_unique<lugar_operativo>(ref);
    gl_tipo_doc_personal = std::make_unique<Tipo_Doc_Personal>(ref);
    gl_mics_a_enviar = std::make_unique<Mics_a_Enviar>();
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
    for (const char* s : {"create table TR600112 (codigo integer, pais integer, Cod_doc varchar(10), Nombre varchar(50))",
                          "create table DUA00002 (codigo integer, Codigo_DNA varchar(50), Nombre varchar(250), Pais integer)",
                          "create table TR600099 (codigo integer, aduana integer, nombre varchar(100), codigo_dna varchar(20))",
                          "insert into TR600112 values (1, 858, '3', 'CEDULA')", "insert into TR600112 values (2, 858, '2', 'RUT')",
                          "insert into DUA00002 values (1, '001', 'MONTEVIDEO', 858)",
                          "insert into TR600099 values (1, 1, 'PUERTO', '00101')"})
        tolerante(ref, QString::fromLatin1(s));

    Transaccion tx(db);
    db.ejecuto(QStringLiteral("insert into TR600110 (codigo, nombre, pais, tipo_doc, nro_doc) values "
                              "(1, 'TRANSPORTES SUR', 858, 2, '210000000019')"));
    db.ejecuto(QStringLiteral("insert into TR600005 (codigo, matricula, propietario, arrastre, ano) values "
                              "(1, 'SAA1001', 1, 28000, 2015)"));
    db.ejecuto(QStringLiteral("insert into TR600006 (codigo, nombre, pais, tipo_doc, nro_doc) values (1, 'DUENO', 858, 2, '2111')"));
    db.ejecuto(QStringLiteral("insert into TR600028 (codigo, nombre, tipo_doc, nro_doc) values (1, 'CHOFER', 1, '1234')"));
    db.ejecuto(QStringLiteral("insert into TR600098 (codigo, nombre, codigo_iso, pais) values (1, 'MONTEVIDEO', 'UYMVD', 858)"));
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
        db.ejecuto(QStringLiteral("insert into TR600004 (codigo, numero, empresa, consignatario, remitente, destinatario, "
                                  "destino) values (%1, 'CRT-%1', 1, 1, 2, 3, 1)")
                       .arg(c));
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
        Mic_CRT& e = m.crts.agrego_crt(c);
        e.numero_dna = c;
        for (int l = 1; l <= kLineasPorCrt; ++l) {
            Mic_linea& x = e.lineas.agrego_linea(l);
            x.bultos = 5;
            x.pesobruto = 50;
            x.valor = 500;
            x.tipoBulto = QStringLiteral("CAJ");
        }
    }
    m.salvo(false);
    m.seteo_numerado(m.id(), true);
    return m.id();
}

double programa(int codigo, int veces)
{
    QStringList l;
    const ObjetosMensajeDna objetos = objetos_mensaje_dna();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < veces; ++i)
        gl_mics_a_enviar->armo_mensaje_ws(objetos, 1, codigo, l);
    if (l.size() < kCrts * kLineasPorCrt * 20)
        std::fprintf(stderr, "el mensaje tiene %lld líneas\n", static_cast<long long>(l.size()));
    return t.nsecsElapsed() / 1e9 / veces;
}

long long leo(QSqlQuery& q)
{
    if (!q.exec())
        throw error_bd(q, q.lastQuery());
    long long n = 0;
    while (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            n += q.value(i).toString().size();
    return n;
}

// The same rows with prepared selects: header, company, truck, owner, driver, the CRT rows of
// the manifest, each CRT with its lines and three customers, the allocations, and one look-up
// of each reference table per CRT.
double crudo(DBConn& db, DBConn& ref, int codigo, int veces)
{
    QElapsedTimer t;
    t.start();
    long long n = 0;
    for (int v = 0; v < veces; ++v) {
        for (const char* s : {"select * from TR600007 where codigo = ?", "select * from TR600008 where codigo = ?",
                              "select * from TR600009 where codigo = ?"}) {
            QSqlQuery q(db.base());
            q.setForwardOnly(true);
            q.prepare(QString::fromLatin1(s));
            q.addBindValue(codigo);
            n += leo(q);
        }
        for (const char* s : {"select * from TR600110 where codigo = 1", "select * from TR600005 where codigo = 1",
                              "select * from TR600006 where codigo = 1", "select * from TR600028 where codigo = 1"}) {
            QSqlQuery q(db.base());
            q.setForwardOnly(true);
            q.prepare(QString::fromLatin1(s));
            n += leo(q);
        }
        QSqlQuery cab(db.base()), lin(db.base()), cli(db.base()), ciu(db.base());
        QSqlQuery doc(ref.base()), adu(ref.base());
        for (QSqlQuery* q : {&cab, &lin, &cli, &ciu, &doc, &adu})
            q->setForwardOnly(true);
        cab.prepare(QStringLiteral("select * from TR600004 where codigo = ?"));
        lin.prepare(QStringLiteral("select * from TR600003 where numero = ? order by linea"));
        cli.prepare(QStringLiteral("select * from TR600001 where codigo = ?"));
        ciu.prepare(QStringLiteral("select * from TR600098 where codigo = ?"));
        doc.prepare(QStringLiteral("select * from TR600112 where codigo = ?"));
        adu.prepare(QStringLiteral("select * from DUA00002 where codigo = ?"));
        for (int c = 1; c <= kCrts; ++c) {
            cab.bindValue(0, c);
            n += leo(cab);
            lin.bindValue(0, c);
            n += leo(lin);
            for (int k = 1; k <= 3; ++k) {
                cli.bindValue(0, k);
                n += leo(cli);
                doc.bindValue(0, 2);
                n += leo(doc);
            }
            ciu.bindValue(0, 1);
            n += leo(ciu);
            adu.bindValue(0, 1);
            n += leo(adu);
        }
    }
    (void)n;
    return t.nsecsElapsed() / 1e9 / veces;
}

void mido(const char* motor, DBConn& db, DBConn& ref, int veces)
{
    const int codigo = preparo(db, ref);
    programa(codigo, 1);    // warm-up
    crudo(db, ref, codigo, 1);
    const double p = programa(codigo, veces);
    const double c = crudo(db, ref, codigo, veces);
    std::printf("%-10s mensaje de un manifiesto de %d CRTs y %d líneas: programa %8.1f ms  crudo %8.1f ms  relación %.1f\n",
                motor, kCrts, kCrts * kLineasPorCrt, p * 1e3, c * 1e3, p / c);
    bench::resumen("mensaje DNA de manifiesto", motor, p, c);
    libero_objetos();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::corro([] {
        QTemporaryDir dir;
        qputenv("DRAVOLT_CONFIG_DIR", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("DRAVOLT_MACHINE_DIR", (dir.path() + QStringLiteral("/maquina")).toLocal8Bit());
        qputenv("DRAVOLT_DATA_DIR", (dir.path() + QStringLiteral("/datos")).toLocal8Bit());
        bench::fuentes_sqlite(dir, {{"BENCH", "bench"}, {"BENCHREF", "ref"}});
        {
            DBConn db, ref;
            if (!bench::conecto(db, QStringLiteral("BENCH")) || !bench::conecto(ref, QStringLiteral("BENCHREF"))) {
                std::fprintf(stderr, "no se pudo abrir SQLite\n");
                return 1;
            }
            mido("SQLite", db, ref, 5);
        }
        bench::en_postgresql([](DBConn& c) { mido("PostgreSQL", c, c, 5); }, "bench_mensaje_dna");
        return 0;
    });
}
