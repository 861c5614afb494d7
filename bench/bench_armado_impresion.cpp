// Assembling the printed values of a manifest with 50 CRTs and of a CRT of 500 lines (print
// queries, rules, field builders, the stored rows in one transaction), against raw prepared
// inserts of the same stored rows in one transaction. The databases are made as a new
// installation's (objects and upgrades) with a small print reference set. Runs on SQLite
// (temporary files) and, when DRAVOLT_TEST_PG_DSN is set, on PostgreSQL (two schemas of its own).
// Prints times and ratios.
#include "entorno_bench.h"
#include "armado_bench.h"

#include "app/objetos.h"
#include "app/tablas.h"
#include "common/transaccion.h"
#include "common/vtxquery.h"
#include "printing/datos_impresion.h"
#include "printing/te_datos.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

using namespace dravolt;

namespace {

struct Tiempos {
    double programa = 0, crudo = 0;
};

Tiempos mido(DBConn& M, int tipo, int codigo)
{
    Tiempos t;
    auto& datos = tipo == 1 ? gl_datos_impresion_mic : gl_datos_impresion_crt;
    datos->armo_campos_impresion(tipo, codigo, true);     // the document objects are made once
    QElapsedTimer reloj;
    reloj.start();
    datos->armo_campos_impresion(tipo, codigo, true);
    t.programa = reloj.nsecsElapsed() / 1e9;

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
    reloj.restart();
    {
        Transaccion tx(M);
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
    }
    t.crudo = reloj.nsecsElapsed() / 1e9;
    std::printf("  %s: %zu filas guardadas\n", tipo == 1 ? "manifiesto de 50 CRT" : "CRT de 500 lineas", filas.size());
    return t;
}

void informo(const char* motor, DBConn& M)
{
    const Tiempos mic = mido(M, 1, 1);
    const Tiempos crt = mido(M, 2, 999);
    std::printf("%-10s manifiesto %7.3f s  crudo %7.3f s  relacion %.1f\n", motor, mic.programa, mic.crudo,
                mic.programa / mic.crudo);
    std::printf("%-10s crt        %7.3f s  crudo %7.3f s  relacion %.1f\n", motor, crt.programa, crt.crudo,
                crt.programa / crt.crudo);
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::corro_en_motores(argc, argv, QStringLiteral("bench_armado"), informo);
}
