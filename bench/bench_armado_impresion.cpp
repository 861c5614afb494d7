// Assembling the printed values of a manifest with 50 CRTs and of a CRT of 500 lines (print
// queries, rules, field builders, the stored rows in one transaction), against the floor: the
// document's print queries run once each and their rows read (the manifest's cover and CRT
// queries, the CRT's query), then the document's old stored rows deleted and raw prepared
// inserts of the same stored rows, in one transaction. Earlier the floor was the inserts alone,
// without the queries that fetch the document's data (which alone cost more than it). The
// databases are made as a new installation's (objects and upgrades) with a small print reference
// set. Runs on SQLite
// (temporary files) and, when DRAVOLT_TEST_PG_DSN is set, on PostgreSQL (two schemas of its own).
// Prints the fastest of three of each and the ratios.
#include "entorno_bench.h"
#include "armado_bench.h"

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

using namespace dravolt;

namespace {

constexpr int kVueltas = 3;   // the fastest of three of each

struct Tiempos {
    double programa = 0, crudo = 0;
};

Tiempos mido(DBConn& M, int tipo, int codigo)
{
    Tiempos t;
    auto& datos = tipo == 1 ? gl_datos_impresion_mic : gl_datos_impresion_crt;
    const ContextoImpresion ctx = contexto_impresion();
    datos->armo_campos_impresion(ctx, tipo, codigo, true);     // the document objects are made once
    QElapsedTimer reloj;
    t.programa = t.crudo = 1e9;
    for (int v = 0; v < kVueltas; ++v) {
        reloj.restart();
        datos->armo_campos_impresion(ctx, tipo, codigo, true);
        t.programa = std::min(t.programa, reloj.nsecsElapsed() / 1e9);
    }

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
    for (int v = 0; v < kVueltas; ++v) {
        reloj.restart();
        Transaccion tx(M);
        // The document's data: each print query once, every value read.
        for (int consulta : tipo == 1 ? QList<int>{1, 3} : QList<int>{2}) {
            QSqlQuery c(M.base());
            c.setForwardOnly(true);
            const QString sql = reemplazo_codigo(doy_consulta_impresion(consulta), codigo);
            if (!c.exec(sql))
                throw error_bd(c, sql);
            const int columnas = c.record().count();
            while (c.next())
                for (int i = 0; i < columnas; ++i)
                    (void)c.value(i);
        }
        M.ejecuto(QStringLiteral("delete from CRUDO_%1 where codigo = %2").arg(tipo).arg(codigo));
        QSqlQuery ins(M.base());
        ins.prepare(QStringLiteral("insert into CRUDO_%1 (codigo, tipo, orden, campo, texto, orden_texto) "
                                   "values (?, ?, ?, ?, ?, ?)")
                        .arg(tipo));
        for (const QVariantList& f : filas) {
            for (int i = 0; i < 6; ++i)
                ins.bindValue(i, f[i]);
            if (!ins.exec())
                throw error_bd(ins, ins.lastQuery());
        }
        tx.commit();
        t.crudo = std::min(t.crudo, reloj.nsecsElapsed() / 1e9);
    }
    std::printf("  %s: %zu filas guardadas\n", tipo == 1 ? "manifiesto de 50 CRT" : "CRT de 500 lineas", filas.size());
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
