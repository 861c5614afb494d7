// Importing manifest files the way the program does, on databases made as a new installation's
// (the shipped reference data and print rules, the start-up objects, every upgrade): each file
// one transaction that creates its CRTs, saves the manifest with its balances and stores the
// printed values of the manifest (cover and continuation sheets) and of every CRT it created.
//
// Against "piso", the least a correct import must do for the same result, written plainly with
// prepared statements and one transaction (one durable commit) per file:
//   reads: whether the manifest exists, the customers and the city by name, which of the file's
//   CRTs exist (one statement), the next keys, the print rules of the company, and each print
//   query once (the CRT's for every CRT created, the manifest's and the manifest-CRT one);
//   writes: the old printed values of those documents deleted, and one INSERT per row of the
//   manifest, its CRTs, CRT lines, manifest CRTs and lines, and of the printed values (the same
//   rows, with the same texts, the program stored).
// Until this floor, "crudo" inserted the manifest, CRT and line rows only (no reads, no printed
// values) and the program ran without its print step.
//
// Then one file of many CRTs (150 unless given) is imported on each engine: its time, and on
// PostgreSQL the ratio to SQLite's. Usage: bench_importacion_mic [crts of the large file]
// [files] [crts per file]. Runs on SQLite (temporary files) and, when DRAVOLT_TEST_PG_DSN is set,
// on PostgreSQL (schemas of its own).
#include "entorno_bench.h"

#include "app/contextos.h"
#include "app/objetos.h"
#include "database/transaccion.h"
#include "mic/importacion_mic.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "printing/consultas_impresion.h"
#include "reference/te_ciudades.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>

using namespace dravolt;

namespace {

int g_archivos = 20;
int g_crts = 10;
int g_grande = 150;
constexpr int kLineas = 5;
double g_grande_sqlite = 0;

// A connection to the test server working in a new schema of that name; none without a server.
std::unique_ptr<DBConn> conexion_pg(const QString& esquema)
{
    auto c = std::make_unique<DBConn>();
    TDBParameters p;
    p.Alias = qEnvironmentVariable("DRAVOLT_TEST_PG_DSN");
    p.Username = qEnvironmentVariable("DRAVOLT_TEST_PG_USER", QStringLiteral("dravolt"));
    if (p.Alias.isEmpty() || !c->Connect(p))
        return nullptr;
    c->ejecuto(QStringLiteral("DROP SCHEMA IF EXISTS ") + esquema + QStringLiteral(" CASCADE"));
    c->ejecuto(QStringLiteral("CREATE SCHEMA ") + esquema);
    c->ejecuto(QStringLiteral("SET search_path TO ") + esquema);
    return c;
}

void preparo(DBConn& M, DBConn& D)
{
    bench::instalacion_nueva(M, D);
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
    // The truck, its owner and the driver the manifest's print queries join.
    for (const char* s : {"insert into TR600006 (codigo, nombre, direccion, pais, rol) values (1, 'DUENO', 'DIR', 858, 'R1')",
                          "insert into TR600005 (codigo, matricula, propietario, marca, ano) values (1, 'SAA1234', 1, 'VOLVO', 2020)",
                          "insert into TR600028 (codigo, nombre, nro_doc) values (1, 'JUAN PEREZ', '1234567-8')"})
        M.ejecuto(QString::fromLatin1(s));
}

QByteArray numero_crt(const QByteArray& prefijo, int f, int c)
{
    return prefijo + QByteArray::number(f) + "-C" + QByteArray::number(c);
}

QByteArray archivo(const QByteArray& prefijo, int f, int crts)
{
    QByteArray s = "<MANIFIESTO><NUMERO>" + prefijo + "-" + QByteArray::number(f)
                 + "</NUMERO><EMPRESA>EXT-1</EMPRESA><TIPO>INGRESO</TIPO><FCHCRUCE>15/03/2024</FCHCRUCE>"
                   "<FCHEMISION>14/03/2024</FCHEMISION><PAISORIGEN>URUGUAY</PAISORIGEN><PAISDESTINO>ARGENTINA</PAISDESTINO>"
                   "<MAT_TRACTOR>SAA1234</MAT_TRACTOR><CHOFER>JUAN PEREZ</CHOFER><RUTA>BR-158 / BR-290</RUTA><CRTS>";
    QByteArray asociaciones;
    for (int c = 1; c <= crts; ++c) {
        const QByteArray numero = numero_crt(prefijo, f, c);
        s += "<CRT><NUMCRT>" + numero + "</NUMCRT><EMPRESA>EXT-1</EMPRESA><PAISEMBARQUE>URUGUAY</PAISEMBARQUE>"
             "<REMITENTE>EXPORTADORA SA</REMITENTE>"
             "<DESTINATARIO>IMPORTADORA SRL</DESTINATARIO><CONSIGNATARIO>IMPORTADORA SRL</CONSIGNATARIO>"
             "<PAISDESTINO>ARGENTINA</PAISDESTINO><CIUDADDESTINO>BUENOS AIRES</CIUDADDESTINO><FLETE>100</FLETE>"
             "<SEGURO>10</SEGURO><PRORRATEOFLETE>1</PRORRATEOFLETE><PRORRATEOSEGURO>1</PRORRATEOSEGURO><LINEAS>";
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

QSqlQuery preparada(DBConn& db, const QString& sentencia)
{
    QSqlQuery q(db.base());
    q.setForwardOnly(true);
    if (!q.prepare(sentencia))
        throw db.error(q, sentencia);
    return q;
}

void ejecuto(DBConn& db, QSqlQuery& q, const QVariantList& valores = {})
{
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    if (!q.exec())
        throw db.error(q, q.lastQuery());
}

// Every row of a query read, as a program reads what it prints.
int leo_todo(DBConn& db, QSqlQuery& q, const QVariantList& valores = {})
{
    ejecuto(db, q, valores);
    int n = 0;
    const int columnas = q.record().count();
    while (q.next()) {
        for (int i = 0; i < columnas; ++i)
            q.value(i);
        ++n;
    }
    return n;
}

// Imports the files of a folder (written first, untimed); the seconds, or an error when one
// was not imported.
double importo(const QString& carpeta, const QByteArray& prefijo, int archivos, int crts)
{
    QDir dir(carpeta);
    for (int f = 1; f <= archivos; ++f) {
        QFile a(dir.filePath(QStringLiteral("m%1.xml").arg(f, 3, 10, QLatin1Char('0'))));
        a.open(QIODevice::WriteOnly);
        a.write(archivo(prefijo, f, crts));
    }
    ImportacionMic imp(contexto_importacion_mic());
    imp.listo_archivos(carpeta);
    QElapsedTimer t;
    t.start();
    const int hechos = imp.importo_todos(carpeta);
    const double s = t.nsecsElapsed() / 1e9;
    if (hechos != archivos)
        throw ErrorBase(QStringLiteral("Se importaron %1 archivos: %2")
                            .arg(hechos)
                            .arg(imp.archivos.get_archivo(0)->errores.join(QLatin1Char(' '))));
    return s;
}

// The printed rows the program stored for one file: the manifest's (kinds 1 and 3) and those of
// each of its CRTs (kind 2), by the CRT's position in the file.
struct FilaImpresa {
    int crt;       // 0 for the manifest, else the CRT's position from 1
    int tipo;
    int orden;
    QString campo;
    QString texto;
    int orden_texto;
};

std::vector<FilaImpresa> filas_impresas(DBConn& db, int f)
{
    std::vector<FilaImpresa> r;
    QSqlQuery m = preparada(db, QStringLiteral("select codigo from TR600007 where numero = ?"));
    ejecuto(db, m, {QStringLiteral("B-%1").arg(f)});
    if (!m.next())
        throw ErrorBase(QStringLiteral("Falta el manifiesto importado"));
    const int clave = m.value(0).toInt();
    QSqlQuery q = preparada(db, QStringLiteral("select tipo, orden, campo, texto, orden_texto from TR600023 where codigo = ? "
                                               "and tipo in (1, 3)"));
    ejecuto(db, q, {clave});
    while (q.next())
        r.push_back({0, q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toInt()});
    QSqlQuery c = preparada(db, QStringLiteral("select codigo from TR600004 where numero = ?"));
    QSqlQuery p = preparada(db, QStringLiteral("select tipo, orden, campo, texto, orden_texto from TR600023 where codigo = ? "
                                               "and tipo = 2"));
    for (int k = 1; k <= g_crts; ++k) {
        ejecuto(db, c, {QString::fromLatin1(numero_crt("B", f, k))});
        if (!c.next())
            throw ErrorBase(QStringLiteral("Falta un CRT importado"));
        ejecuto(db, p, {c.value(0)});
        while (p.next())
            r.push_back({k, p.value(0).toInt(), p.value(1).toInt(), p.value(2).toString(), p.value(3).toString(),
                         p.value(4).toInt()});
    }
    return r;
}

double piso(DBConn& db, const std::vector<std::vector<FilaImpresa>>& impresas)
{
    QString crt_impreso = doy_consulta_impresion(2);
    QElapsedTimer t;
    t.start();
    int clave_crt = 1000000;
    for (int f = 1; f <= g_archivos; ++f) {
        Transaccion tx(db);
        const QString numero = QStringLiteral("R-%1").arg(f);
        QSqlQuery existe = preparada(db, QStringLiteral("select codigo from TR600007 where numero = ? and empresa = ?"));
        leo_todo(db, existe, {numero, 1});
        QSqlQuery nombres = preparada(db, QStringLiteral("select codigo, nombre from TR600001 where nombre in (?, ?)"));
        leo_todo(db, nombres, {QStringLiteral("EXPORTADORA SA"), QStringLiteral("IMPORTADORA SRL")});
        QSqlQuery ciudad = preparada(db, QStringLiteral("select codigo from TR600098 where pais = ? and nombre = ?"));
        leo_todo(db, ciudad, {32, QStringLiteral("BUENOS AIRES")});
        QStringList marcas(g_crts, QStringLiteral("?"));
        QSqlQuery crts = preparada(db, QStringLiteral("select codigo, numero from TR600004 where empresa = ? and numero in (")
                                           + marcas.join(QLatin1Char(',')) + QLatin1Char(')'));
        QVariantList numeros{1};
        for (int k = 1; k <= g_crts; ++k)
            numeros << QStringLiteral("R%1-C%2").arg(f).arg(k);
        leo_todo(db, crts, numeros);
        QSqlQuery claves = preparada(db, QStringLiteral("select max(codigo) from TR600004"));
        leo_todo(db, claves);
        QSqlQuery clave_m = preparada(db, QStringLiteral("select max(codigo) from TR600007"));
        leo_todo(db, clave_m);
        const int clave_mic = 1000000 + f;

        QSqlQuery m = preparada(db, QStringLiteral("insert into TR600007 (codigo, numero, empresa, tipo, estado, tipo_reg, "
                                                   "fecha_cruce, camion, chofer, pais_destino) values (?, ?, 1, 0, 0, 'A', "
                                                   "'20240315', 1, 1, 32)"));
        QSqlQuery c = preparada(db, QStringLiteral("insert into TR600004 (codigo, numero, empresa, remitente, destinatario, "
                                                   "consignatario, paisdestino, monto_flete, monto_seguro) values (?, ?, 1, 1, "
                                                   "2, 2, 32, 100, 10)"));
        QSqlQuery l = preparada(db, QStringLiteral("insert into TR600003 (numero, linea, tipobulto, bultos, pesobruto, valor, "
                                                   "moneda, volumen, descripcion, saldo) values (?, ?, 'BX', 10, 100, 1000, "
                                                   "840, 1, ?, 0)"));
        QSqlQuery mc = preparada(db, QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, operacion) values (?, ?, ?, "
                                                    "'A')"));
        QSqlQuery ml = preparada(db, QStringLiteral("insert into TR600009 (codigo, cod_crt, linea, orden, bultos, pesobruto, "
                                                    "valor, monto_flete, monto_seguro, operacion, tipobulto) values (?, ?, ?, "
                                                    "?, 10, 100, 1000, 20, 2, 'A', 'BX')"));
        ejecuto(db, m, {clave_mic, numero});
        QList<int> claves_crt{clave_mic};
        for (int k = 1; k <= g_crts; ++k) {
            ++clave_crt;
            claves_crt << clave_crt;
            ejecuto(db, c, {clave_crt, QStringLiteral("R%1-C%2").arg(f).arg(k)});
            ejecuto(db, mc, {clave_mic, k, clave_crt});
            for (int n = 1; n <= kLineas; ++n) {
                ejecuto(db, l, {clave_crt, n, QStringLiteral("MERCADERIA %1").arg(n)});
                ejecuto(db, ml, {clave_mic, clave_crt, n, (k - 1) * kLineas + n});
            }
        }

        // The printed values: the rules once, each document's query once, the old rows gone.
        QSqlQuery reglas = preparada(db, QStringLiteral("select * from TR600017 where empresa in (?, 0, -1) and pais in "
                                                        "(?, 0) order by tipo, nro_campo, orden"));
        leo_todo(db, reglas, {1, 32});
        QSqlQuery borro = preparada(db, QStringLiteral("delete from TR600023 where codigo = ? and tipo in (1, 3, 4)"));
        ejecuto(db, borro, {clave_mic});
        QSqlQuery borro_crt = preparada(db, QStringLiteral("delete from TR600023 where codigo = ? and tipo = 2"));
        QSqlQuery consulta_crt = preparada(db, crt_impreso.replace(QStringLiteral("[CODIGO]"), QStringLiteral("?")));
        for (int k = 1; k <= g_crts; ++k) {
            ejecuto(db, borro_crt, {claves_crt[k]});
            leo_todo(db, consulta_crt, {claves_crt[k], claves_crt[k]});
        }
        QSqlQuery consulta_mic = preparada(db, reemplazo_codigo(doy_consulta_impresion(1), clave_mic));
        leo_todo(db, consulta_mic);
        QSqlQuery consulta_mic_crt = preparada(db, reemplazo_codigo(doy_consulta_impresion(3), clave_mic));
        leo_todo(db, consulta_mic_crt);
        QSqlQuery p = preparada(db, QStringLiteral("insert into TR600023 (codigo, tipo, orden, campo, texto, orden_texto) "
                                                   "values (?, ?, ?, ?, ?, ?)"));
        for (const FilaImpresa& i : impresas[static_cast<size_t>(f - 1)])
            ejecuto(db, p, {claves_crt[i.crt], i.tipo, i.orden, i.campo, i.texto, i.orden_texto});
        tx.commit();
    }
    return t.nsecsElapsed() / 1e9;
}

void mido(const char* motor, DBConn& M, DBConn& D)
{
    preparo(M, D);
    QTemporaryDir carpeta, grande;
    const double p = importo(carpeta.path(), "B", g_archivos, g_crts);
    std::vector<std::vector<FilaImpresa>> impresas;
    size_t filas = 0;
    for (int f = 1; f <= g_archivos; ++f) {
        impresas.push_back(filas_impresas(M, f));
        filas += impresas.back().size();
    }
    const double c = piso(M, impresas);
    if (QLatin1String(motor) == QLatin1String("SQLite"))
        std::printf("Piso nuevo: lecturas de lo que el archivo nombra, de las reglas y de las consultas de impresión, y "
                    "los valores impresos, una confirmación por archivo (antes \"crudo\": sólo las inserciones, y el "
                    "programa sin su paso de impresión)\n");
    std::printf("%-10s %d archivos de %d CRTs con %d líneas asociadas; %zu filas de valores impresos\n", motor, g_archivos,
                g_crts, kLineas, filas);
    std::printf("           importar: programa %8.1f ms  piso %8.1f ms  relación %.2f (meta <= 2)\n", p * 1e3, c * 1e3,
                p / c);
    bench::resumen(QStringLiteral("importar %1 archivos de %2 CRT").arg(g_archivos).arg(g_crts).toUtf8().constData(),
                   motor, p, c);
    if (g_grande > 0) {
        const double g = importo(grande.path(), "G", 1, g_grande);
        if (QLatin1String(motor) == QLatin1String("SQLite"))
            g_grande_sqlite = g;
        std::printf("           un archivo de %d CRTs: %8.1f ms", g_grande, g * 1e3);
        if (g_grande_sqlite > 0 && QLatin1String(motor) != QLatin1String("SQLite"))
            std::printf("  relación con SQLite %.2f (meta <= 2)", g / g_grande_sqlite);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        g_grande = std::atoi(argv[1]);
    if (argc > 2)
        g_archivos = std::max(1, std::atoi(argv[2]));
    if (argc > 3)
        g_crts = std::max(1, std::atoi(argv[3]));
    const auto en = [&](const char* motor) {
        mido(motor, *gl_db_mic, *gl_db_dna);
        libero_objetos();
    };
    return bench::corro_con_bases_globales([&](const QTemporaryDir&) {
        en("SQLite");
        auto PM = conexion_pg(QStringLiteral("bench_importacion_mic"));
        auto PD = conexion_pg(QStringLiteral("bench_importacion_dna"));
        if (PM && PD) {
            gl_db_mic = std::move(PM);
            gl_db_dna = std::move(PD);
            en("PostgreSQL");
            if (auto fin = conexion_pg(QStringLiteral("bench_importacion_mic")))
                fin->ejecuto(QStringLiteral("DROP SCHEMA IF EXISTS bench_importacion_mic CASCADE; "
                                            "DROP SCHEMA IF EXISTS bench_importacion_dna CASCADE"));
        }
        return 0;
    });
}
