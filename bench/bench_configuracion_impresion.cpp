// Two measures of the printing configuration windows, on databases made as a new installation's:
//  - saving a 40-line field definition as the rules window does (the text cut into parts, the
//    default references of its tags, SalvoXEmpDocPais), against raw prepared inserts of the same
//    rule rows in one transaction (target at most 3);
//  - the manifest-CRT print query of a manifest of 50 CRTs run by the read-only runner of the
//    print-query page into a table model, as the window runs it again and again (its connection
//    of its own, role and catalogue kept for the window's life; the first run, which opens and
//    sets them up, is printed apart), against the floor: on a second connection kept open, the
//    same query in a read-only transaction (under the print-query role on PostgreSQL), its rows
//    read, the transaction rolled back (target at most 2). Earlier the floor was the plain select
//    on the main connection, with no second connection, transaction or role, and the program
//    opened and set up a new connection for every run.
//    On PostgreSQL the floor sets the role and declares a cursor planned for all its rows
//    (cursor_tuple_fraction 1) in one message, then fetches every row at once. It used to run the
//    plain select: under a loaded machine the server took 50 to 110 ms to plan and run it, against
//    15 to 30 ms for the same query in such a cursor (log_planner_stats), which put the program's
//    run, once it planned the query a single time, at 0.2 to 0.4 of it. The program used to plan
//    the query twice per run: a cursor of the bare query for its column names (planned for a first
//    tenth of the rows, the slowest plan of all), then the measured one.
// Runs on SQLite (temporary files) and, when DRAVOLT_TEST_PG_DSN is set, on PostgreSQL (schemas
// of its own). Prints the times (best of 9) and the ratios.
#include "armado_bench.h"
#include "entorno_bench.h"

#include "printing/armado_campos.h"
#include "printing/consulta_lectura.h"
#include "printing/consultas_impresion.h"
#include "printing/definicion_armado.h"
#include "database/roles_sql.h"
#include "database/transaccion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace dravolt;

namespace {

constexpr int kVueltas = 9;

QStringList definicion()
{
    const QStringList tags = {QStringLiteral("NUMERO"), QStringLiteral("FECHA"), QStringLiteral("REM_NOMBRE"),
                              QStringLiteral("BRUTO"), QStringLiteral("MONEDA")};
    QStringList l;
    for (int i = 0; i < 40; ++i)
        l << QStringLiteral("Linea %1: [%2] y [%3] fin").arg(i).arg(tags[i % tags.size()], tags[(i + 2) % tags.size()]);
    return l;
}

struct Tiempos {
    double programa = 1e9, crudo = 1e9;
};

Tiempos mido_definicion(DBConn& M)
{
    const QStringList lineas = definicion();
    Tiempos t;
    QElapsedTimer reloj;
    for (int v = 0; v < kVueltas; ++v) {
        reloj.restart();
        bench::Tramo tramo("programa: definicion");
        TValores_campo partes = partes_definicion(lineas, {}, referencias_por_defecto(*gl_armado_campos, QStringLiteral("4"), 1));
        gl_armado_campos->inicializar();
        armado::TCampo& campo = gl_armado_campos->add();
        campo.nro_campo = QStringLiteral("4");
        for (auto& p : partes)
            campo.valores.add() = *p;
        gl_armado_campos->SalvoXEmpDocPais(1, 32, 1, QStringLiteral("4"));
        t.programa = std::min(t.programa, reloj.nsecsElapsed() / 1e9);
        tramo.termino();

        reloj.restart();
        {
            const bench::Tramo piso("piso: definicion");
            Transaccion tx(M);
            M.ejecuto(QStringLiteral("delete from TR600017 where empresa = 2"));
            QSqlQuery q(M.base());
            q.prepare(QStringLiteral("insert into TR600017 (empresa, pais, tipo, NRO_CAMPO, orden, campo, baja_linea, valor, "
                                     "def, tabla_referencia, campo_referencia, base_referencia, Tipo_formato, formato) "
                                     "values (2, 32, 1, '4', ?, ?, ?, ?, '', ?, ?, ?, ?, ?)"));
            int j = 0;
            for (const auto& p : campo.valores) {
                for (const QVariant& valor : {QVariant(j++), QVariant(p->campo), QVariant(p->baja_linea ? 1 : 0),
                                              QVariant(p->valor_fijo), QVariant(p->tabla_referencia),
                                              QVariant(p->campo_referencia), QVariant(p->base_referencia),
                                              QVariant(p->tipo_formato), QVariant(p->formato)})
                    q.addBindValue(valor);
                if (!q.exec())
                    throw error_bd(q, q.lastQuery());
            }
            tx.commit();
        }
        t.crudo = std::min(t.crudo, reloj.nsecsElapsed() / 1e9);
    }
    return t;
}

struct TiemposConsulta : Tiempos {
    double primera = 0;
};

TiemposConsulta mido_consulta(DBConn& M)
{
    const QString sql = reemplazo_codigo(doy_consulta_impresion(3), 1);
    TiemposConsulta t;
    QElapsedTimer reloj;
    int filas_modelo = 0, filas_crudo = 0;
    const bool postgres = M.TipoMotor == QLatin1String("POSTGRESQL");
    // The floor's second connection, kept open as the window keeps its own.
    DBConn g;
    {
        TDBParameters p;
        p.Alias = M.Alias;
        p.Username = M.Usuario;
        p.Password = M.Password;
        p.Path = M.archivo();
        if (!g.Connect(p, QStringLiteral("_piso")))
            throw ErrorBase(QStringLiteral("sin segunda conexion"));
    }
    QString rol;
    if (postgres) {
        QSqlQuery q(M.base());
        if (q.exec(QStringLiteral("SHOW search_path")) && q.next())
            g.ejecuto(QStringLiteral("SET search_path TO ") + q.value(0).toString());
        if (q.exec(QStringLiteral("select session_user")) && q.next())
            rol = nombre_rol_restringido(q.value(0).toString(), RolRestringido::Consulta);
    }
    SesionConsulta sesion;     // the window's, for its life
    for (int v = 0; v < kVueltas; ++v) {
        reloj.restart();
        bench::Tramo tramo(v == 0 ? "primera consulta" : "programa: consulta");
        ModeloFilas modelo;
        ejecuto_consulta_lectura(sesion, M, sql, modelo);
        for (int r = 0; r < modelo.rowCount(); ++r)
            for (int c = 0; c < modelo.columnCount(); ++c)
                (void)modelo.index(r, c).data().toString();
        filas_modelo = modelo.rowCount();
        const double s = reloj.nsecsElapsed() / 1e9;
        if (v == 0)
            t.primera = s;     // opens and sets up the session: the floor's connection was opened beforehand
        else
            t.programa = std::min(t.programa, s);
        tramo.termino();

        reloj.restart();
        {
            const bench::Tramo piso("piso: consulta");
            Transaccion tx(g, Transaccion::Modo::Lectura);
            QSqlQuery q(g.base());
            q.setForwardOnly(true);
            if (postgres) {
                g.ejecuto(QStringLiteral("SET TRANSACTION READ ONLY"));
                // The role and a cursor planned for all its rows in one message, the rows in one fetch.
                g.ejecuto(QStringLiteral("SET LOCAL ROLE \"%1\";\nSET LOCAL cursor_tuple_fraction = 1;\n"
                                         "DECLARE dravolt_piso NO SCROLL CURSOR FOR ")
                              .arg(QString(rol).replace(QLatin1Char('"'), QStringLiteral("\"\"")))
                          + sql);
                if (!q.exec(QStringLiteral("FETCH ALL FROM dravolt_piso")))
                    throw error_bd(q, sql);
            } else if (!q.exec(sql)) {
                throw error_bd(q, sql);
            }
            filas_crudo = 0;
            const int columnas = q.record().count();
            while (q.next()) {
                ++filas_crudo;
                for (int c = 0; c < columnas; ++c)
                    (void)q.value(c).toString();
            }
            tx.rollback();
        }
        t.crudo = std::min(t.crudo, reloj.nsecsElapsed() / 1e9);
    }
    if (filas_modelo != filas_crudo || filas_modelo == 0)
        throw ErrorBase(QStringLiteral("filas distintas"));
    return t;
}

void informo(const char* motor, DBConn& M)
{
    const Tiempos d = mido_definicion(M);
    const TiemposConsulta c = mido_consulta(M);
    std::printf("%-10s definicion de 40 lineas %7.4f s  crudo %7.4f s  relacion %.2f\n", motor, d.programa, d.crudo,
                d.programa / d.crudo);
    std::printf("%-10s consulta de 50 CRT      %7.4f s  piso %7.4f s  relacion %.2f (la primera, que abre la conexion "
                "propia: %7.4f s)\n",
                motor, c.programa, c.crudo, c.programa / c.crudo, c.primera);
    bench::resumen("definicion de 40 lineas", motor, d.programa, d.crudo);
    bench::resumen("prueba de consulta de impresion", motor, c.programa, c.crudo);
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::corro_en_motores(argc, argv, QStringLiteral("bench_confimpr"), informo);
}
