// Assembling the printed values of a manifest with 50 CRTs and of a CRT of 500 lines (print
// queries, rules, field builders, the stored rows in one transaction), against the floor: the
// document's print queries run once each and their rows read (the manifest's cover and CRT
// queries, the CRT's query), then the document's old stored rows deleted and raw prepared
// inserts of the same stored rows, in one transaction. Earlier the floor was the inserts alone,
// without the queries that fetch the document's data (which alone cost more than it). The
// databases are made as a new installation's (objects and upgrades) with a small print reference
// set. Runs on SQLite
// (temporary files) and, when DRAVOLT_TEST_PG_DSN is set, on PostgreSQL (two schemas of its own).
// Prints the fastest of five of each and the ratios.
// The floor's print queries are prepared once on the connection with the document's key bound,
// as the program keeps them (it parsed each query's text at every run, which costs more than
// running it), and its rows are written either one prepared insert each or in multi-row inserts
// of 100 (the faster counts, as for the other saves). The program and the floor run in turn, as
// many times each: the server plans a kept statement anew for its first runs only, and the
// program's ran three times before the floor's first (its planning alone moved the manifest's
// ratio on PostgreSQL between 0.3 and 5).
// On PostgreSQL the floor takes the document's print values lock (nombre_bloqueo_valores_impresion) in
// the message of its delete, as the program's save of the sheets takes it; it took none.
#include "entorno_bench.h"
#include "armado_bench.h"
#include "bloqueos_piso.h"

#include "app/objetos.h"
#include "app/tablas.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "printing/consultas_impresion.h"
#include "app/contextos.h"
#include "printing/datos_impresion.h"
#include "printing/te_datos.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

using namespace dravolt;

namespace {

constexpr int kVueltas = 5;   // the fastest of five of each

struct Tiempos {
    double programa = 0, crudo = 0;
    double fila_a_fila = 1e9, en_lotes = 1e9;   // the floor's two ways of writing; crudo is the faster
};

Tiempos mido(DBConn& M, int tipo, int codigo)
{
    Tiempos t;
    auto& datos = tipo == 1 ? gl_datos_impresion_mic : gl_datos_impresion_crt;
    const ContextoImpresion ctx = contexto_impresion();
    datos->armo_campos_impresion(ctx, tipo, codigo, true);     // the document objects are made once
    QElapsedTimer reloj;
    t.programa = t.crudo = 1e9;

    // The same rows, raw.
    TVtxQuery q(M);
    q.LeoCompleto = true;
    q.SQL.Add(QStringLiteral("select codigo, tipo, orden, campo, texto, orden_texto from TR600023 where codigo = %1")
                  .arg(codigo));
    q.Open();
    std::vector<QVariantList> filas;
    for (; !q.Eof(); q.Next()) {
        QVariantList f;
        for (int i = 0; i < 6; ++i)
            f << q.Fields(i).Value();
        filas.push_back(f);
    }
    q.Close();
    M.ejecuto(QStringLiteral("create table CRUDO_%1 (codigo integer, tipo integer, orden integer, campo varchar(50), "
                             "texto varchar(240), orden_texto integer)")
                  .arg(tipo));
    // Multi-row inserts of up to 100 rows, their values bound; the last one holds what is left.
    const auto insercion = [&](qsizetype n) {
        QString sql = QStringLiteral("insert into CRUDO_%1 (codigo, tipo, orden, campo, texto, orden_texto) values ").arg(tipo);
        for (qsizetype i = 0; i < n; ++i)
            sql += i ? QStringLiteral(", (?, ?, ?, ?, ?, ?)") : QStringLiteral("(?, ?, ?, ?, ?, ?)");
        return sql;
    };
    // The print queries prepared once on the connection with the document's key as a marker, as
    // the program keeps them: parsing one costs more than running it.
    std::vector<std::pair<QSqlQuery, int>> consultas;
    for (int consulta : tipo == 1 ? QList<int>{1, 3} : QList<int>{2}) {
        QString sql = doy_consulta_impresion(consulta);
        const int marcas = static_cast<int>(sql.count(QLatin1String("[CODIGO]")));
        sql.replace(QLatin1String("[CODIGO]"), QLatin1String("?"));
        auto& [c, n] = consultas.emplace_back(QSqlQuery(M.base()), marcas);
        c.setForwardOnly(true);
        if (!c.prepare(sql))
            throw error_bd(c, sql);
    }
    // The program and the floor in turn, so that a busy spell of the machine falls on both, and
    // as many runs of each (one untimed, then two a round), so that the server plans their print
    // queries as often: it plans a kept statement anew for its first runs only.
    for (int v = -1; v < kVueltas; ++v) {
        for (int vez = 0; vez < 2; ++vez) {
            reloj.restart();
            {
                const bench::Tramo tramo(tipo == 1 ? "programa: manifiesto" : "programa: crt");
                datos->armo_campos_impresion(ctx, tipo, codigo, true);
            }
            if (v >= 0)
                t.programa = std::min(t.programa, reloj.nsecsElapsed() / 1e9);
        }
        for (const bool en_lotes : {false, true}) {
            reloj.restart();
            {
                const bench::Tramo tramo(tipo == 1 ? (en_lotes ? "piso: manifiesto" : "piso fila a fila: manifiesto")
                                                   : (en_lotes ? "piso: crt" : "piso fila a fila: crt"));
                Transaccion tx(M);
                // The document's data: each print query once, the key bound, every value read.
                for (auto& [c, marcas] : consultas) {
                    for (int i = 0; i < marcas; ++i)
                        c.bindValue(i, codigo);
                    if (!c.exec())
                        throw error_bd(c, c.lastQuery());
                    const int columnas = c.record().count();
                    while (c.next())
                        for (int i = 0; i < columnas; ++i)
                            (void)c.value(i);
                }
                // On a server the document's print values lock, in the message of the delete, as the
                // program's save of the sheets takes it.
                M.ejecuto(bench::tras(M.TipoMotor != QLatin1String("SQLITE"),
                                      {bench::sentencia_bloqueos({nombre_bloqueo_valores_impresion(tipo, codigo)})},
                                      QStringLiteral("delete from CRUDO_%1 where codigo = %2").arg(tipo).arg(codigo)));
                const qsizetype lote = en_lotes ? 100 : 1;
                QSqlQuery ins(M.base());
                ins.prepare(insercion(lote));
                for (qsizetype desde = 0; desde < static_cast<qsizetype>(filas.size()); desde += lote) {
                    const qsizetype n = std::min<qsizetype>(lote, static_cast<qsizetype>(filas.size()) - desde);
                    if (n < lote)
                        ins.prepare(insercion(n));
                    for (qsizetype k = 0; k < n; ++k)
                        for (int i = 0; i < 6; ++i)
                            ins.bindValue(static_cast<int>(k * 6 + i), filas[static_cast<size_t>(desde + k)][i]);
                    if (!ins.exec())
                        throw error_bd(ins, ins.lastQuery());
                }
                tx.commit();
            }
            double& piso = en_lotes ? t.en_lotes : t.fila_a_fila;
            if (v >= 0)
                piso = std::min(piso, reloj.nsecsElapsed() / 1e9);
        }
    }
    t.crudo = std::min(t.en_lotes, t.fila_a_fila);
    {
        QSqlQuery c(M.base());
        if (!c.exec(QStringLiteral("select count(*) from CRUDO_%1 where codigo = %2").arg(tipo).arg(codigo)) || !c.next()
            || c.value(0).toLongLong() != static_cast<long long>(filas.size()))
            throw ErrorBase(QStringLiteral("el piso no guardó todas las filas"));
    }
    std::printf("  %s: %zu filas guardadas; piso fila a fila %.3f s, en lotes de 100 %.3f s\n",
                tipo == 1 ? "manifiesto de 50 CRT" : "CRT de 500 lineas", filas.size(), t.fila_a_fila, t.en_lotes);
    return t;
}

void informo(const char* motor, DBConn& M)
{
    const Tiempos mic = mido(M, 1, 1);
    const Tiempos crt = mido(M, 2, 999);
    std::printf("%-10s manifiesto %7.3f s  piso %7.3f s  relacion %.1f (piso: consultas de impresion y filas)\n", motor,
                mic.programa, mic.crudo, mic.programa / mic.crudo);
    std::printf("%-10s crt        %7.3f s  piso %7.3f s  relacion %.1f (piso: consulta de impresion y filas)\n", motor,
                crt.programa, crt.crudo, crt.programa / crt.crudo);
    bench::resumen("armado manifiesto de 50 CRT", motor, mic.programa, mic.crudo);
    bench::resumen("armado CRT de 500 lineas", motor, crt.programa, crt.crudo);
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::corro_en_motores(argc, argv, QStringLiteral("bench_armado"), informo);
}
