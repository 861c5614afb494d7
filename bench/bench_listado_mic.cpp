// The manifest listing ("Listado de Manifiestos") on 10,000 manifests of the last month, each
// carrying one CRT: the listing's query filling its list view (names of companies, countries,
// cities, plates, drivers, customs offices and places, and the count of CRTs) against the raw
// select of the same columns read into memory. Runs offscreen on SQLite (temporary files) and,
// when DRAVOLT_TEST_PG_DSN is set, on PostgreSQL (a schema of its own) with the reference
// database on SQLite. Prints times and the ratio.
#include "entorno_bench.h"
#include "maestros_bench.h"
#include "manifiesto_bench.h"

#include "app/contextos.h"
#include "app/objetos.h"
#include "widgets/listviewex.h"
#include "database/transaccion.h"
#include "mic/forms/frmlistadomics.h"
#include "mic/te_mic.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "parties/te_semis.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace dravolt;

namespace {

constexpr int kManifiestos = 10000;

void inserto(DBConn& db, const QString& sql, const std::function<void(QSqlQuery&, int)>& valores, int filas)
{
    QSqlQuery q(db.base());
    q.prepare(sql);
    for (int i = 1; i <= filas; ++i) {
        valores(q, i);
        if (!q.exec())
            throw ErrorBase(q.lastError().text());
    }
}

void preparo(DBConn& db, DBConn& dna)
{
    gl_mic = std::make_unique<mic>(db);
    gl_empresa = std::make_unique<empresa>(db);
    gl_camiones = std::make_unique<camiones>(db);
    gl_semis = std::make_unique<semis>(db);
    gl_chofer = std::make_unique<chofer>(db);
    gl_ciudades = std::make_unique<Ciudades>(db);
    gl_paises = std::make_unique<TPaises>(dna, QString());
    gl_aduanas = std::make_unique<aduanas>(dna, db);
    gl_lugar_operativo = std::make_unique<lugar_operativo>(dna);
    bench::creo_maestros(db, dna);
    bench::completo_esquema(db);
    Transaccion tx(db);
    const QString hoy = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    inserto(db,
            QStringLiteral("insert into TR600007 (codigo, numero, numero_dna, empresa, estado, fecha_cruce, camion, semi, chofer, "
                           "pais_origen, pais_destino, ciudad_partida, ciudad_destino, aduana_ingreso, aduana_partida) "
                           "values (?, ?, ?, 1, ?, ?, ?, ?, ?, 858, 32, 0, 0, 0, 0)"),
            [&](QSqlQuery& q, int i) {
                q.addBindValue(i);
                q.addBindValue(QStringLiteral("UY-%1").arg(i));
                q.addBindValue(QStringLiteral("2026UY%1").arg(i));
                q.addBindValue(i % 6);
                q.addBindValue(hoy);
                q.addBindValue(i % 50);
                q.addBindValue(i % 40);
                q.addBindValue(i % 30);
            },
            kManifiestos);
    inserto(db, QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, operacion) values (?, 0, ?, '')"),
            [](QSqlQuery& q, int i) {
                q.addBindValue(i);
                q.addBindValue(i);
            },
            kManifiestos);
    tx.commit();
}

// A block of 64 KiB taken and given back: glibc serves it from the heap and first gathers the
// small blocks freed since the last time into its free lists.
void junto_liberados()
{
    void* volatile bloque = std::malloc(64 * 1024);
    std::free(bloque);
}

double programa()
{
    TfrmListadoMics f;
    f.mskDesde->setText(QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    QElapsedTimer t;
    t.start();
    f.Button1Click();
    const double s = t.nsecsElapsed() / 1e9;
    // A listing that shows less did not do the work measured: the run stops.
    if (f.LVMics->topLevelItemCount() != kManifiestos)
        throw ErrorBase(QStringLiteral("el listado mostró %1").arg(f.LVMics->topLevelItemCount()));
    return s;
}

// The same query into rows kept in memory: what the list view adds on top of the query.
double en_memoria()
{
    ListaEnMemoria l;
    const QString hoy = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const Maestros tablas = maestros();
    QElapsedTimer t;
    t.start();
    gl_mic->cargo_mics_listado_completo(tablas, 0, 6, QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyyMMdd")),
                                        hoy, l, QString());
    return t.nsecsElapsed() / 1e9;
}

double crudo(DBConn& db)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db.base());
    q.setForwardOnly(true);
    q.exec(QStringLiteral("select m.numero, m.numero_dna, (select count(c.cod_crt) from TR600008 c where c.codigo = m.codigo), "
                          "m.empresa, m.pais_origen, m.ciudad_partida, m.pais_destino, m.ciudad_destino, m.camion, m.semi, "
                          "m.chofer, m.aduana_ingreso, m.aduana_partida, m.ciudad_salida, m.ciudad_entrada, m.aduana_entrada, "
                          "m.lugar_op_entrada, m.aduana_destino, m.lugar_op_destino, m.fecha_cruce, m.codigo from TR600007 m "
                          "where m.fecha_cruce >= '20000101' and m.fecha_cruce <= '29991231'"));
    std::vector<QStringList> filas;
    filas.reserve(kManifiestos);
    while (q.next()) {
        QStringList f;
        f.reserve(21);
        for (int c = 0; c < 21; ++c)
            f << q.value(c).toString();
        filas.push_back(std::move(f));
    }
    if (filas.size() != static_cast<size_t>(kManifiestos))
        std::fprintf(stderr, "la consulta leyó %zu\n", filas.size());
    return t.nsecsElapsed() / 1e9;
}

void mido(const char* motor, DBConn& db, DBConn& dna)
{
    preparo(db, dna);
    // The fastest of three runs of each, so that a cold cache does not count against either.
    double p = 1e9, c = 1e9, m = 1e9;
    // Each starts with the small blocks the previous one freed already gathered, so that none
    // pays for another's freeing (glibc gathers them on the next request of a large block: after
    // the listing's window was destroyed, that was one of the raw read's first).
    for (int i = 0; i < 3; ++i) {
        junto_liberados();
        p = std::min(p, programa());
        junto_liberados();
        c = std::min(c, crudo(db));
        junto_liberados();
        m = std::min(m, en_memoria());
    }
    std::printf("%-10s listado de %d manifiestos: programa %8.1f ms (consulta sola %8.1f ms)  crudo %8.1f ms  relación %.1f "
                "(meta <= 2)\n",
                motor, kManifiestos, p * 1e3, m * 1e3, c * 1e3, p / c);
    bench::resumen("listado de 10000 manifiestos", motor, p, c);
    libero_objetos();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::corro_con_referencia("bench_listado_mic", mido);
}
