// Importing 20 manifest files, each with 10 new CRTs of 5 lines and the 50 associations of those
// lines, the way the program does (one transaction per file: the CRTs created, the header, the
// stored CRT lines changed, the whole save with balances), against raw prepared inserts of the
// same rows in one transaction per file. Runs on SQLite (a temporary file) and, when
// DRAVOLT_TEST_PG_DSN is set, on PostgreSQL (a schema of its own). Prints times and the ratio.
#include "entorno_bench.h"

#include "app/objetos.h"

#include "common/transaccion.h"
#include "crt/te_crt.h"
#include "mic/importacion_mic.h"
#include "mic/te_mic.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_tipo_transp.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "reference/te_prorrateos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>

using namespace dravolt;

namespace {

constexpr int kArchivos = 20;
constexpr int kCrts = 10;
constexpr int kLineas = 5;

void tolerante(DBConn& db, const QString& s)
{
    intento(db, [&] { db.ejecuto(s); });
}

// The import looks up the names a file gives (customers, country, city, package type,
// apportionment kind) and refuses a CRT the editor would refuse: the reference database `D` holds
// the shipped reference data, the main database the company, two customers and the city.
void preparo(DBConn& db, DBConn& D)
{
    gl_paises = std::make_unique<TPaises>(D, QString());
    gl_prorrateos = std::make_unique<prorrateos>(D);
    gl_bultos = std::make_unique<bultos>(db, D);
    gl_ciudades = std::make_unique<Ciudades>(db);
    gl_clientes = std::make_unique<clientes>(db, db);
    gl_crt = std::make_unique<crt>(db);
    gl_afectaciones_crt = std::make_unique<afectaciones_crt>(db);
    gl_mic = std::make_unique<mic>(db);
    gl_empresa = std::make_unique<empresa>(db);
    gl_monedas = std::make_unique<Tmonedas>(D, false);
    tolerante(db, QStringLiteral("create table DUA00003 (codigo integer, nombre varchar(60), drav integer, costo integer)"));
    tolerante(db, QStringLiteral("insert into DUA00003 (codigo, nombre, drav, costo) values (3, 'VIA CARRETERA', 1, 1)"));
    gl_tipo_transp = std::make_unique<tipo_transp>(db);
    const char* sentencias[] = {
        "create table TR600015 (codigo integer, orden integer, numero varchar(17), operacion varchar(1), "
        "calificador varchar(3), tamano varchar(10), lleno integer, peso DOUBLE PRECISION, precinto1 varchar(15), "
        "precinto2 varchar(15), precinto3 varchar(15), precinto4 varchar(15), precinto5 varchar(15), "
        "precinto6 varchar(15), precinto7 varchar(15), precinto8 varchar(15), precinto9 varchar(15))",
        "create table TR600019 (codigo integer, conocimiento integer, linea integer, contenedor varchar(17), "
        "operacion varchar(1), bultos DOUBLE PRECISION, numerado integer)",
        "alter table TR600007 add celular varchar(20)", "alter table TR600007 add tipo_doc_pre varchar(2)",
        "alter table TR600007 add tipo_transp_doc_pre varchar(3)", "alter table TR600007 add tipo_mic_doc_pre varchar(2)",
        "alter table TR600007 add nro_mic_doc_pre varchar(20)", "alter table TR600007 add depo_mic_doc_pre varchar(4)",
        "alter table TR600007 add fecha_mic_doc_pre varchar(8)", "alter table TR600007 add gex_doc_pre varchar(16)",
        "create table TR600126 (linea integer, orden integer, imagen integer, secuencial integer, estado integer, "
        "operacion varchar(1), codcrt integer, numerado integer)",
        "create table TR600127 (cod_crt integer, linea integer, orden integer, texto varchar(250))",
        "alter table TR600004 add fechacarga varchar(8)", "alter table TR600004 add fechaemision varchar(8)",
        "alter table TR600004 add fecha_creado varchar(8)",
        "alter table TR600010 add celular varchar(20)", "alter table TR600010 add oea integer",
        "alter table TR600010 add nro_permiso varchar(50)", "alter table TR600010 add nro_seguro varchar(50)",
        "alter table TR600010 add vencimiento_seguro varchar(8)",
    };
    for (const char* s : sentencias)
        tolerante(db, QString::fromLatin1(s));
    empresa& e = *gl_empresa;
    e.inicializo();
    e.nombre = QStringLiteral("TRANSPORTES SUR");
    e.nro_doc_ex = QStringLiteral("EXT-1");
    e.salvo();
    Ciudades& ciudad = *gl_ciudades;
    ciudad.inicializo();
    ciudad.Nombre = QStringLiteral("BUENOS AIRES");
    ciudad.Pais = 32;
    ciudad.SalvoCiudad();
    for (const char* nombre : {"EXPORTADORA SA", "IMPORTADORA SRL"}) {
        clientes& c = *gl_clientes;
        c.inicializo();
        c.Nombre = QString::fromLatin1(nombre);
        c.Pais = 858;
        if (!c.salvo(false))
            throw ErrorBase(QStringLiteral("No se guardó el cliente"));
    }
}

QByteArray archivo(int f)
{
    QByteArray s = "<MANIFIESTO><NUMERO>B-" + QByteArray::number(f)
                 + "</NUMERO><EMPRESA>EXT-1</EMPRESA><TIPO>INGRESO</TIPO><FCHCRUCE>15/03/2024</FCHCRUCE><CRTS>";
    QByteArray asociaciones;
    for (int c = 1; c <= kCrts; ++c) {
        const QByteArray numero = "F" + QByteArray::number(f) + "-C" + QByteArray::number(c);
        s += "<CRT><NUMCRT>" + numero + "</NUMCRT><EMPRESA>EXT-1</EMPRESA><REMITENTE>EXPORTADORA SA</REMITENTE>"
             "<DESTINATARIO>IMPORTADORA SRL</DESTINATARIO><PAISDESTINO>ARGENTINA</PAISDESTINO>"
             "<CIUDADDESTINO>BUENOS AIRES</CIUDADDESTINO><FLETE>100</FLETE><SEGURO>10</SEGURO>"
             "<PRORRATEOFLETE>1</PRORRATEOFLETE><PRORRATEOSEGURO>1</PRORRATEOSEGURO><LINEAS>";
        for (int l = 1; l <= kLineas; ++l) {
            s += "<L><DESCRIPCION>MERCADERIA " + QByteArray::number(l)
               + "</DESCRIPCION><TIPOBULTO>BX</TIPOBULTO><BULTOS>10</BULTOS><BRUTO>100</BRUTO><VALOR>1000</VALOR>"
                 "<VOLUMEN>1</VOLUMEN><MONEDA>DOLARES AMERICANOS</MONEDA></L>";
            asociaciones += "<A><EMPRESA>EXT-1</EMPRESA><CRT>" + numero + "</CRT><LINEA>" + QByteArray::number(l)
                          + "</LINEA><BULTOS>10</BULTOS><VALOR>1000</VALOR><BRUTO>100</BRUTO><FLETE>20</FLETE>"
                            "<SEGURO>2</SEGURO><MONEDA>DOLARES AMERICANOS</MONEDA><TIPOBULTO>BX</TIPOBULTO></A>";
        }
        s += "</LINEAS></CRT>";
    }
    return s + "</CRTS><ASOCIACIONES>" + asociaciones + "</ASOCIACIONES></MANIFIESTO>";
}

void ejecuto_preparada(QSqlQuery& q)
{
    if (!q.exec())
        throw ErrorBase(QStringLiteral("Falló: ") + q.lastQuery());
}

double programa(DBConn& db, const QString& carpeta)
{
    QDir dir(carpeta);
    for (int f = 1; f <= kArchivos; ++f) {
        QFile a(dir.filePath(QStringLiteral("m%1.xml").arg(f, 2, 10, QLatin1Char('0'))));
        a.open(QIODevice::WriteOnly);
        a.write(archivo(f));
    }
    ImportacionMic imp;
    imp.listo_archivos(carpeta);
    QElapsedTimer t;
    t.start();
    const int hechos = imp.importo_todos(carpeta);
    const double s = t.nsecsElapsed() / 1e9;
    if (hechos != kArchivos)
        throw ErrorBase(QStringLiteral("Se importaron %1 archivos: %2").arg(hechos).arg(imp.archivos.get_archivo(0)->errores.join(QLatin1Char(' '))));
    return s;
}

double crudo(DBConn& db)
{
    QElapsedTimer t;
    t.start();
    int clave_crt = 100000;
    for (int f = 1; f <= kArchivos; ++f) {
        Transaccion tx(db);
        QSqlQuery m(db.base()), c(db.base()), l(db.base()), mc(db.base()), ml(db.base());
        m.prepare(QStringLiteral("insert into TR600007 (codigo, numero, empresa, tipo, estado, tipo_reg, fecha_cruce) "
                                 "values (?, ?, 1, 0, 0, 'A', '20240315')"));
        c.prepare(QStringLiteral("insert into TR600004 (codigo, numero, empresa, monto_flete, monto_seguro) values (?, ?, 1, 100, 10)"));
        l.prepare(QStringLiteral("insert into TR600003 (numero, linea, tipobulto, bultos, pesobruto, valor, moneda, volumen, "
                                 "descripcion, saldo) values (?, ?, 'BX', 10, 100, 1000, 840, 1, ?, 0)"));
        mc.prepare(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, operacion) values (?, ?, ?, 'A')"));
        ml.prepare(QStringLiteral("insert into TR600009 (codigo, cod_crt, linea, orden, bultos, pesobruto, valor, operacion) "
                                  "values (?, ?, ?, ?, 10, 100, 1000, 'A')"));
        const int clave_mic = 100000 + f;
        m.addBindValue(clave_mic);
        m.addBindValue(QStringLiteral("R-%1").arg(f));
        ejecuto_preparada(m);
        for (int k = 0; k < kCrts; ++k) {
            ++clave_crt;
            c.addBindValue(clave_crt);
            c.addBindValue(QStringLiteral("R%1-C%2").arg(f).arg(k));
            ejecuto_preparada(c);
            mc.addBindValue(clave_mic);
            mc.addBindValue(k);
            mc.addBindValue(clave_crt);
            ejecuto_preparada(mc);
            for (int n = 1; n <= kLineas; ++n) {
                l.addBindValue(clave_crt);
                l.addBindValue(n);
                l.addBindValue(QStringLiteral("MERCADERIA %1").arg(n));
                ejecuto_preparada(l);
                ml.addBindValue(clave_mic);
                ml.addBindValue(clave_crt);
                ml.addBindValue(n);
                ml.addBindValue(n - 1);
                ejecuto_preparada(ml);
            }
        }
        tx.commit();
    }
    return t.nsecsElapsed() / 1e9;
}

void mido(const char* motor, DBConn& db, DBConn& D)
{
    preparo(db, D);
    QTemporaryDir carpeta;
    const double p = programa(db, carpeta.path());
    const double c = crudo(db);
    std::printf("%-10s %d archivos de %d CRTs con %d líneas asociadas\n", motor, kArchivos, kCrts, kLineas);
    std::printf("           importar: programa %8.1f ms  crudo %8.1f ms  relación %.1f (meta <= 4)\n", p * 1e3, c * 1e3, p / c);
    libero_objetos();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::corro_con_referencia("bench_importacion_mic", [](const char* motor, DBConn& M, DBConn& D) { mido(motor, M, D); });
}
