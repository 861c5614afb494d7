// The trip voucher of a manifest of 50 CRTs and 200 lines (the page and line templates of the
// reference database filled from the manifest, each CRT and its lines), against reading the same
// rows raw and filling the same templates by plain text replacement. The main database runs on
// SQLite (a temporary file) and, when DRAVOLT_TEST_PG_DSN is set, on PostgreSQL (a schema of its
// own); the reference database is SQLite. Prints times and the ratio (goal: within 3x).
// The program reads each package type's name once per voucher: it read it for every line, 200
// round trips to PostgreSQL that put it at 1.7 to 2.7 of the floor.
#include "entorno_bench.h"

#include "app/contextos.h"
#include "app/objetos.h"

#include "database/dbobj.h"
#include "database/transaccion.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "office/te_voucher.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_representante.h"
#include "parties/te_semis.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_aduanas.h"
#include "reference/te_bultos.h"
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

// The objects the voucher reads through, the tables the numbered upgrades add, 50 CRTs of 4
// lines and a manifest carrying all their lines.
int preparo(DBConn& db, DBConn& ref)
{
    gl_crt = std::make_unique<crt>(db);
    gl_afectaciones_crt = std::make_unique<afectaciones_crt>(db);
    gl_mic = std::make_unique<mic>(db);
    gl_mic->uso_crt(gl_crt.get());
    gl_empresa = std::make_unique<empresa>(db);
    gl_camiones = std::make_unique<camiones>(db);
    gl_semis = std::make_unique<semis>(db);
    gl_ciudades = std::make_unique<Ciudades>(db);
    gl_aduanas = std::make_unique<aduanas>(ref, db);
    gl_clientes = std::make_unique<clientes>(db, db);
    gl_chofer = std::make_unique<chofer>(db);
    gl_propietarios = std::make_unique<propietarios>(db);
    gl_representante = std::make_unique<representante>(db);
    gl_paises = std::make_unique<TPaises>(ref, QString());
    gl_lugar_operativo = std::make_unique<lugar_operativo>(ref);
    gl_monedas = std::make_unique<Tmonedas>(ref, false);
    gl_bultos = std::make_unique<bultos>(db, ref);
    gl_tipo_doc_personal = std::make_unique<Tipo_Doc_Personal>(ref);
    gl_voucher = std::make_unique<voucher>(ref);
    for (const char* s : {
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
             "alter table TR600004 add fechacarga varchar(8)", "alter table TR600004 add fechaemision varchar(8)",
             "alter table TR600004 add fecha_creado varchar(8)",
             "create table TR600126 (linea integer, orden integer, imagen integer, secuencial integer, "
             "estado integer, operacion varchar(1), codcrt integer, numerado integer)",
             "create table TR600127 (cod_crt integer, linea integer, orden integer, texto varchar(250))",
             "create table TR600118 (codigo integer, desde varchar(8), hasta varchar(8), pais integer, "
             "codigo_dna varchar(50), nombreAux varchar(250), nombre varchar(250))",
         })
        tolerante(db, QString::fromLatin1(s));
    {
        Transaccion tx(db);
        db.ejecuto(QStringLiteral("insert into TR600110 (codigo, nombre) values (1, 'TRANSPORTES SUR & CIA')"));
        db.ejecuto(QStringLiteral("insert into TR600005 (codigo, matricula) values (1, 'SAA1001')"));
        for (int c = 1; c <= kCrts; ++c) {
            db.ejecuto(QStringLiteral("insert into TR600004 (codigo, numero, empresa) values (%1, 'CRT-%1', 1)").arg(c));
            for (int l = 1; l <= kLineasPorCrt; ++l)
                db.ejecuto(QStringLiteral("insert into TR600003 (numero, linea, tipobulto, bultos, pesobruto, valor, "
                                          "descripcion, saldo) values (%1, %2, 'CJ', 10, 100, 1000, "
                                          "'CAJAS DE REPUESTOS <VARIOS> & PIEZAS %2', 1)")
                               .arg(c)
                               .arg(l));
        }
        tx.commit();
    }
    mic& m = *gl_mic;
    m.inicializo();
    m.numero = QStringLiteral("BENCH-1");
    m.numero_dna = QStringLiteral("24UY0001");
    m.empresa = 1;
    m.camion = 1;
    m.aduana_ingreso = 13;
    m.fecha_cruce = QDate(2024, 12, 25);
    for (int c = 1; c <= kCrts; ++c) {
        Mic_CRT& e = m.crts.agrego_crt(c);
        for (int l = 1; l <= kLineasPorCrt; ++l) {
            Mic_linea& x = e.lineas.agrego_linea(l);
            x.bultos = 5;
            x.pesobruto = 50;
            x.valor = 500;
            x.tipoBulto = QStringLiteral("CJ");
        }
    }
    if (!m.salvo(false))
        throw ErrorBase(QStringLiteral("no se guardó el manifiesto"));
    return m.id();
}

double programa(int codigo, int veces, qsizetype& largo)
{
    const ObjetosVoucher objetos = objetos_voucher();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < veces; ++i) {
        QStringList pagina;
        if (!gl_voucher->ArmarMail(objetos, codigo, pagina))
            throw ErrorBase(QStringLiteral("no se armó el voucher"));
        largo = pagina.value(0).size();
    }
    return t.nsecsElapsed() / 1e9 / veces;
}

QList<QSqlRecord> filas(DBConn& db, const QString& sql)
{
    QSqlQuery q(db.base());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw error_bd(q, sql);
    QList<QSqlRecord> r;
    while (q.next())
        r << q.record();
    return r;
}

QString escapo(const QString& v)
{
    QString r = v.trimmed();
    r.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    r.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    r.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    r.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return r;
}

QString tres(double v)
{
    return QString::number(v, 'f', 3);
}

// The same rows read raw (the templates, the manifest with its CRTs and lines, each CRT with its
// lines) and the same templates filled by text replacement.
double crudo(DBConn& db, DBConn& ref, int codigo, int veces, qsizetype& largo)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < veces; ++i) {
        QString plantilla, bloque;
        for (const QSqlRecord& r : filas(ref, QStringLiteral("select * from TR600114 order by codigo, orden")))
            (r.value(QStringLiteral("codigo")).toInt() == 1 ? plantilla : bloque) +=
                r.value(QStringLiteral("texto")).toString() + QStringLiteral("\r\n");
        const QList<QSqlRecord> cab = filas(db, QStringLiteral("select * from TR600007 where codigo=%1").arg(codigo));
        const QList<QSqlRecord> crts = filas(db, QStringLiteral("select * from TR600008 where codigo=%1 order by orden").arg(codigo));
        const QList<QSqlRecord> lineas = filas(db, QStringLiteral("select * from TR600009 where codigo=%1 order by cod_crt, orden").arg(codigo));
        const QList<QSqlRecord> empresa = filas(db, QStringLiteral("select nombre from TR600110 where codigo=1"));
        QString bloques;
        int k = 0;
        for (const QSqlRecord& mc : crts) {
            const int cod = mc.value(QStringLiteral("cod_crt")).toInt();
            const QList<QSqlRecord> c = filas(db, QStringLiteral("select * from TR600004 where codigo=%1").arg(cod));
            const QList<QSqlRecord> cl = filas(db, QStringLiteral("select * from TR600003 where numero=%1 order by linea").arg(cod));
            for (; k < lineas.size() && lineas[k].value(QStringLiteral("cod_crt")).toInt() == cod; ++k) {
                const QSqlRecord& ml = lineas[k];
                const int linea = ml.value(QStringLiteral("linea")).toInt();
                const QSqlRecord l = cl.value(linea - 1);
                QString b = bloque;
                b.replace(QStringLiteral("<#CRT>"), escapo(c.value(0).value(QStringLiteral("numero")).toString()));
                b.replace(QStringLiteral("<#DNA>"), mc.value(QStringLiteral("numero_dna")).toString());
                b.replace(QStringLiteral("<#LINEA>"), QString::number(linea));
                b.replace(QStringLiteral("<#REMITENTE>"), QString());
                b.replace(QStringLiteral("<#DESTINATARIO>"), QString());
                b.replace(QStringLiteral("<#BULTOS>"), tres(ml.value(QStringLiteral("bultos")).toDouble()) + QLatin1Char(' ')
                                                        + escapo(l.value(QStringLiteral("tipobulto")).toString()));
                b.replace(QStringLiteral("<#BRUTO>"), tres(ml.value(QStringLiteral("pesobruto")).toDouble()));
                b.replace(QStringLiteral("<#VALOR>"), tres(ml.value(QStringLiteral("valor")).toDouble()));
                b.replace(QStringLiteral("<#DESCRIPCION>"), escapo(l.value(QStringLiteral("descripcion")).toString()));
                bloques += b + QLatin1Char('\n');
            }
        }
        const QSqlRecord& h = cab.value(0);
        QString p = plantilla;
        p.replace(QStringLiteral("<#MIC>"), escapo(h.value(QStringLiteral("numero")).toString()));
        p.replace(QStringLiteral("<#DNA>"), escapo(h.value(QStringLiteral("numero_dna")).toString()));
        p.replace(QStringLiteral("<#TRANSPORTISTA>"), escapo(empresa.value(0).value(0).toString()));
        p.replace(QStringLiteral("<#FECHA>"), QStringLiteral("25/12/2024"));
        for (const char* v : {"<#PARTIDA>", "<#DESTINO>", "<#CAMION>", "<#SEMI>", "<#ADUANA_INGRESO>", "<#ADUANA_SALIDA>"})
            p.replace(QLatin1String(v), QString());
        p.replace(QStringLiteral("<#LINEAS>"), bloques);
        largo = p.size();
    }
    return t.nsecsElapsed() / 1e9 / veces;
}

void mido(const char* motor, DBConn& db, DBConn& ref, int veces)
{
    const int codigo = preparo(db, ref);
    qsizetype largo_programa = 0, largo_crudo = 0;
    programa(codigo, 1, largo_programa);    // warm-up
    crudo(db, ref, codigo, 1, largo_crudo);
    const double p = programa(codigo, veces, largo_programa);
    const double c = crudo(db, ref, codigo, veces, largo_crudo);
    std::printf("%-10s voucher %d CRT / %d lineas  programa %8.4f s  crudo %8.4f s  relacion %.2f  "
                "(paginas de %lld y %lld caracteres)\n",
                motor, kCrts, kCrts * kLineasPorCrt, p, c, p / c, static_cast<long long>(largo_programa),
                static_cast<long long>(largo_crudo));
    bench::resumen("voucher", motor, p, c);
    libero_objetos();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int veces = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
    QTemporaryDir dir;
    bench::fuentes_sqlite(dir, {{"BENCH", "bench"}, {"REF", "ref"}});
    return bench::corro([&] {
        DBConn s, ref;
        if (!bench::conecto(s, QStringLiteral("BENCH")) || !bench::conecto(ref, QStringLiteral("REF")))
            return 1;
        bench::ejecuto_archivos(ref, QStringLiteral(DRAVOLT_SOURCE_DIR "/db/dna"));
        mido("SQLite", s, ref, veces);
        bench::en_postgresql([&](DBConn& c) { mido("PostgreSQL", c, ref, veces); }, "bench_voucher");
        return 0;
    });
}
