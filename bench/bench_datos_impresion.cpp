// Saving and loading the stored print values of a manifest with a cover and 25 continuation
// sheets of 60 fields each, with long goods texts (Tdatos: the sheets saved in one transaction,
// as the sheet editor saves a document, the rows chunked and encoded; the load decodes them),
// against the floor: the document's old rows deleted and raw prepared inserts of the same rows,
// in one transaction (one commit, as the program's), and one select reading them back, each
// field's chunks joined and its text decoded (the floor's load read the rows and built no field,
// lighter than a correct load).
// Earlier the program's side made one transaction, and so one commit, per sheet (26 against the
// floor's one): the figure measured commits; it is now the save the sheet editor makes. The load
// is the one printing and the PDF export make (the document's sheets in one select, then taken
// one by one); earlier it read each sheet with a select of its own. Runs on
// SQLite (a temporary file) and, when DRAVOLT_TEST_PG_DSN is set, on PostgreSQL (in a schema of
// its own). Prints the fastest of three of each and the ratios.
// The save's floor is the faster of two ways of writing the rows in that one transaction: one
// prepared insert per row ("crudo") and multi-row inserts of 100 ("en lotes", the fewest round
// trips). It used to be "crudo" alone, which on PostgreSQL is a round trip per row and five times
// the program's own save (0.16 to 0.18).
// On PostgreSQL both ways now take the document's print values lock (nombre_bloqueo_valores_impresion,
// an advisory lock) in the message of the delete, as the program's save takes it; they took none.
// The program's side saves the sheets as the sheet editor now does (GuardoHojasJuntas: each
// sheet's save held and all written together, the lock and the old rows' delete in one message,
// the rows in multi-row statements); it used to call each sheet's salvo under a savepoint of its
// own, with a lock, a delete and inserts per sheet.
#include "bloqueos_piso.h"
#include "entorno_bench.h"

#include "database/transaccion.h"
#include "printing/te_datos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace dravolt;

namespace {

constexpr int kHojas = 26;      // the cover and 25 continuation sheets
constexpr int kCampos = 60;

QString texto(int hoja, int campo)
{
    if (campo % 6 != 0)
        return QStringLiteral("VALOR %1-%2").arg(hoja).arg(campo);
    QString t;
    while (t.size() < 700)
        t += QStringLiteral("CAJAS DE CARTON CON REPUESTOS \"VARIOS\" SEGUN FACTURA\r\n");
    return t;
}

void lleno(Tdatos& d, int hoja)
{
    d.inicializar();
    d.codigo = 1;
    d.tipo = hoja == 0 ? 1 : 3;
    d.orden = hoja;
    for (int c = 0; c < kCampos; ++c)
        d.add_campo(QStringLiteral("CAMPO%1-0").arg(c)).datos = QStringList{texto(hoja, c)};
}

struct Tiempos {
    double guardo = 0, cargo = 0, inserto = 0, lotes = 0, leo = 0;
};

// One save and load of the document by the program and by the floor.
Tiempos una_vuelta(DBConn& db, Tdatos& d)
{
    Tiempos t;
    QElapsedTimer reloj;
    reloj.start();
    {
        const bench::Tramo tramo("programa: guardar");
        Transaccion tx(db);
        GuardoHojasJuntas juntas(d);
        for (int h = 0; h < kHojas; ++h) {
            lleno(d, h);
            juntas.agrego(d);
        }
        juntas.escribo();
        tx.commit();
    }
    t.guardo = reloj.nsecsElapsed() / 1e9;
    reloj.restart();
    int campos = 0;
    {
        const bench::Tramo tramo("programa: cargar");
        // As printing and the PDF export walk a manifest's sheets: read together, then one by one.
        HojasDocumento hojas(d, 1, 1);
        for (int h = 0; h < kHojas; ++h) {
            hojas.cargo(h == 0 ? 1 : 3, h);
            campos += d.Count();
        }
    }
    t.cargo = reloj.nsecsElapsed() / 1e9;
    if (campos != kHojas * kCampos)
        throw ErrorBase(QStringLiteral("carga incompleta"));

    // The same rows, raw. On a server the document's print values lock first, in the message
    // of the delete, as the program's save takes it before writing a document's sheets.
    const bool servidor = db.TipoMotor != QLatin1String("SQLITE");
    const QString bloqueo = bench::sentencia_bloqueos({nombre_bloqueo_valores_impresion(1, 1)});
    reloj.restart();
    {
        const bench::Tramo tramo("piso: guardar (crudo)");
        Transaccion tx(db);
        db.ejecuto(bench::tras(servidor, {bloqueo}, QStringLiteral("delete from CRUDO_DATOS where codigo = 1")));
        QSqlQuery q(db.base());
        q.prepare(QStringLiteral("insert into CRUDO_DATOS (codigo, tipo, orden, campo, texto, orden_texto) "
                                 "values (?, ?, ?, ?, ?, ?)"));
        for (int h = 0; h < kHojas; ++h)
            for (int c = 0; c < kCampos; ++c) {
                const QStringList trozos = Tdatos::trozos(texto(h, c) + QStringLiteral("\r\n"));
                for (int j = 0; j < trozos.size(); ++j) {
                    q.bindValue(0, 1);
                    q.bindValue(1, h == 0 ? 1 : 3);
                    q.bindValue(2, h);
                    q.bindValue(3, QStringLiteral("CAMPO%1-0").arg(c));
                    q.bindValue(4, trozos[j]);
                    q.bindValue(5, j);
                    if (!q.exec())
                        throw error_bd(q, q.lastQuery());
                }
            }
        tx.commit();
    }
    t.inserto = reloj.nsecsElapsed() / 1e9;
    // The same rows in multi-row inserts.
    reloj.restart();
    {
        const bench::Tramo tramo("piso: guardar (en lotes)");
        std::vector<QVariantList> filas;
        for (int h = 0; h < kHojas; ++h)
            for (int c = 0; c < kCampos; ++c) {
                const QStringList trozos = Tdatos::trozos(texto(h, c) + QStringLiteral("\r\n"));
                for (int j = 0; j < trozos.size(); ++j)
                    filas.push_back({1, h == 0 ? 1 : 3, h, QStringLiteral("CAMPO%1-0").arg(c), trozos[j], j});
            }
        Transaccion tx(db);
        db.ejecuto(bench::tras(servidor, {bloqueo}, QStringLiteral("delete from CRUDO_DATOS where codigo = 1")));
        bench::inserto_en_lotes(db, QStringLiteral("CRUDO_DATOS"),
                                QStringLiteral("codigo,tipo,orden,campo,texto,orden_texto").split(QLatin1Char(',')), filas);
        tx.commit();
    }
    t.lotes = reloj.nsecsElapsed() / 1e9;
    reloj.restart();
    int leidos = 0;
    {
        const bench::Tramo tramo("piso: cargar");
        QSqlQuery q(db.base());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("select tipo, orden, campo, texto from CRUDO_DATOS where codigo = 1 order by tipo, "
                                   "orden, campo, orden_texto")))
            throw error_bd(q, q.lastQuery());
        // Each field's chunks joined in order and the joined text decoded, as a sheet shows it.
        int tipo = -1, orden = -1;
        QString campo, texto;
        const auto cierro = [&] {
            if (!campo.isEmpty()) {
                texto = Tdatos::texto_en_hoja(std::move(texto));
                ++leidos;
            }
            texto.clear();
        };
        while (q.next()) {
            const int t_fila = q.value(0).toInt(), o_fila = q.value(1).toInt();
            QString c_fila = q.value(2).toString();
            if (t_fila != tipo || o_fila != orden || c_fila != campo) {
                cierro();
                tipo = t_fila;
                orden = o_fila;
                campo = std::move(c_fila);
            }
            texto += q.value(3).toString();
        }
        cierro();
    }
    t.leo = reloj.nsecsElapsed() / 1e9;
    if (leidos != kHojas * kCampos)
        throw ErrorBase(QStringLiteral("el piso leyó %1 campos").arg(leidos));
    return t;
}

// The fastest of three of each, so that a cold cache or a busy moment does not count against
// either side.
Tiempos mido(DBConn& db)
{
    Tdatos d(db, db);
    db.ejecuto(QStringLiteral("create table CRUDO_DATOS (codigo integer, tipo integer, orden integer, campo varchar(50), "
                              "texto varchar(240), orden_texto integer)"));
    // Indexed as the program's table is: the load finds the document's rows through it, and
    // every write keeps it.
    db.ejecuto(QStringLiteral("create index CRUDO_DATOS_PX on CRUDO_DATOS (codigo, tipo, orden)"));
    Tiempos t = una_vuelta(db, d);
    for (int v = 1; v < 3; ++v) {
        const Tiempos u = una_vuelta(db, d);
        t.guardo = std::min(t.guardo, u.guardo);
        t.cargo = std::min(t.cargo, u.cargo);
        t.inserto = std::min(t.inserto, u.inserto);
        t.lotes = std::min(t.lotes, u.lotes);
        t.leo = std::min(t.leo, u.leo);
    }
    return t;
}

void informo(const char* motor, const Tiempos& t)
{
    std::printf("%-10s guardar %7.3f s  piso %7.3f s  relacion %.1f (piso: una transaccion, como el programa; antes una "
                "por hoja)\n", motor, t.guardo, t.inserto, t.guardo / t.inserto);
    std::printf("%-10s cargar  %7.3f s  piso %7.3f s  relacion %.1f\n", motor, t.cargo, t.leo, t.cargo / t.leo);
    std::printf("%-10s guardar: en lotes %7.3f s  relacion %.1f\n", motor, t.lotes, t.guardo / t.lotes);
    bench::resumen("guardar 26 hojas", motor, t.guardo, std::min(t.inserto, t.lotes));
    bench::resumen("cargar 26 hojas", motor, t.cargo, t.leo);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    bench::fuente_sqlite(dir);
    return bench::corro([&] {
        DBConn s;
        if (!bench::conecto(s, QStringLiteral("BENCH")))
            return 1;
        informo("SQLite", mido(s));
        bench::en_postgresql([&](DBConn& c) { informo("PostgreSQL", mido(c)); }, "bench_datos_impresion");
        return 0;
    });
}
