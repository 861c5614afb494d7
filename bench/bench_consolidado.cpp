// A consolidation of many declarations with three seals each: its DAE message against joining
// the same lines directly, and its save and load against raw prepared INSERTs of the same rows in
// one transaction and raw SELECTs reading them back. Runs on SQLite (a temporary file) and, when
// DRAVOLT_TEST_PG_DSN is set, on PostgreSQL (in a schema of its own). Prints times and ratios.
#include "entorno_bench.h"

#include "common/dbobj.h"
#include "common/transaccion.h"
#include "crt/te_consolidado.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>

using namespace dravolt;

namespace {

void preparo(DBConn& db)
{
    for (const char* s : {
             "create table CRUDO_CAB (codigo integer, nombre varchar(50), tractora varchar(50), inicio varchar(8))",
             "create table CRUDO_DUA (codigo integer, orden integer, dua integer, ano integer, aduana integer, "
             "operacion varchar(3))",
             "create table CRUDO_PRE (codigo integer, orden integer, item integer, tipo varchar(5), numero varchar(50))",
             "create table CRUDO_DEP (codigo integer, orden integer, deposito varchar(10))",
         })
        db.ejecuto(QString::fromLatin1(s));
}

void lleno(Consolidado& c, int duas)
{
    c.inicializar();
    c.Nombre = QStringLiteral("BENCH");
    c.MatriculaTractora = QStringLiteral("ABC 1234");
    for (int i = 0; i < duas; ++i) {
        TDuaConsolidado& d = c.Duas.add();
        d.aduana = 5;
        d.dua = 100000 + i;
        d.ano = 2026;
        for (int j = 0; j < 3; ++j) {
            TPrecinto& p = d.Precintos.add();
            p.tipo = QStringLiteral("PC");
            p.numero = QStringLiteral("S-%1-%2").arg(i).arg(j);
        }
    }
    c.Depositos = {QStringLiteral("D1"), QStringLiteral("D2")};
}

// The lines of the message joined directly, without escaping or choosing.
QString mensaje_directo(const Consolidado& c)
{
    QStringList l{QStringLiteral("<DAE xmlns=\"x\">"), QStringLiteral("<Objeto>")};
    int k = 0;
    for (const auto& d : c.Duas) {
        l << QStringLiteral("<DUA>") << QStringLiteral("<DUAOrden>") + QString::number(++k) + QStringLiteral("</DUAOrden>")
          << QStringLiteral("<DUAAduana>") + QString::number(d->aduana) + QStringLiteral("</DUAAduana>")
          << QStringLiteral("<DUAAno>") + QString::number(d->ano) + QStringLiteral("</DUAAno>")
          << QStringLiteral("<DUANumero>") + QString::number(d->dua) + QStringLiteral("</DUANumero>")
          << QStringLiteral("<Precintos>");
        for (const auto& p : d->Precintos)
            l << QStringLiteral("<Precinto>") << QStringLiteral("<PrecintoNumero>") + p->numero + QStringLiteral("</PrecintoNumero>")
              << QStringLiteral("<PrecintoTipo>") + p->tipo + QStringLiteral("</PrecintoTipo>") << QStringLiteral("</Precinto>");
        l << QStringLiteral("</Precintos>") << QStringLiteral("</DUA>");
    }
    l << QStringLiteral("</Objeto>") << QStringLiteral("</DAE>");
    return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

struct Tiempos {
    double mensaje = 0, directo = 0, guardo = 0, inserto = 0, cargo = 0, leo = 0;
};

Tiempos mido(DBConn& db, int duas)
{
    Tiempos t;
    QElapsedTimer reloj;
    Consolidado c(db);
    lleno(c, duas);

    reloj.start();
    qsizetype largo = 0;
    for (int i = 0; i < 10; ++i)
        largo += c.DAE(QStringLiteral("RUT"), QStringLiteral("211234560018")).size();
    t.mensaje = reloj.nsecsElapsed() / 1e9;
    reloj.restart();
    for (int i = 0; i < 10; ++i)
        largo += mensaje_directo(c).size();
    t.directo = reloj.nsecsElapsed() / 1e9;
    if (largo == 0)
        throw ErrorBase(QStringLiteral("mensaje vacío"));

    reloj.restart();
    c.salvo();
    t.guardo = reloj.nsecsElapsed() / 1e9;
    Consolidado leido(db);
    reloj.restart();
    if (!leido.Cargo(c.codigo) || leido.Duas.Count() != duas)
        throw ErrorBase(QStringLiteral("no se cargó el consolidado"));
    t.cargo = reloj.nsecsElapsed() / 1e9;

    reloj.restart();
    {
        Transaccion tx(db);
        QSqlQuery q(db.base());
        q.prepare(QStringLiteral("insert into CRUDO_CAB (codigo, nombre, tractora, inicio) values (?, ?, ?, ?)"));
        q.addBindValue(1);
        q.addBindValue(c.Nombre);
        q.addBindValue(c.MatriculaTractora);
        q.addBindValue(QStringLiteral("20260309"));
        if (!q.exec())
            throw error_bd(q, q.lastQuery());
        QSqlQuery d(db.base());
        d.prepare(QStringLiteral("insert into CRUDO_DUA (codigo, orden, dua, ano, aduana, operacion) values (?, ?, ?, ?, ?, ?)"));
        QSqlQuery p(db.base());
        p.prepare(QStringLiteral("insert into CRUDO_PRE (codigo, orden, item, tipo, numero) values (?, ?, ?, ?, ?)"));
        for (int i = 0; i < c.Duas.Count(); ++i) {
            const TDuaConsolidado& u = *c.Duas.get_item(i);
            d.bindValue(0, 1);
            d.bindValue(1, i);
            d.bindValue(2, u.dua);
            d.bindValue(3, u.ano);
            d.bindValue(4, u.aduana);
            d.bindValue(5, QStringLiteral(""));
            if (!d.exec())
                throw error_bd(d, d.lastQuery());
            for (int j = 0; j < u.Precintos.Count(); ++j) {
                p.bindValue(0, 1);
                p.bindValue(1, i);
                p.bindValue(2, j);
                p.bindValue(3, u.Precintos.get_item(j)->tipo);
                p.bindValue(4, u.Precintos.get_item(j)->numero);
                if (!p.exec())
                    throw error_bd(p, p.lastQuery());
            }
        }
        QSqlQuery e(db.base());
        e.prepare(QStringLiteral("insert into CRUDO_DEP (codigo, orden, deposito) values (?, ?, ?)"));
        for (int i = 0; i < c.Depositos.size(); ++i) {
            e.bindValue(0, 1);
            e.bindValue(1, i);
            e.bindValue(2, c.Depositos.at(i));
            if (!e.exec())
                throw error_bd(e, e.lastQuery());
        }
        tx.commit();
    }
    t.inserto = reloj.nsecsElapsed() / 1e9;

    reloj.restart();
    int filas = 0;
    for (const char* s : {"select * from CRUDO_CAB where codigo = 1", "select * from CRUDO_DUA where codigo = 1 order by orden",
                          "select * from CRUDO_PRE where codigo = 1 order by orden, item",
                          "select * from CRUDO_DEP where codigo = 1 order by orden"}) {
        QSqlQuery q(db.base());
        q.setForwardOnly(true);
        if (!q.exec(QString::fromLatin1(s)))
            throw error_bd(q, q.lastQuery());
        while (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                (void)q.value(i);
            ++filas;
        }
    }
    if (filas < 1 + duas * 4)
        throw ErrorBase(QStringLiteral("lectura cruda incompleta"));
    t.leo = reloj.nsecsElapsed() / 1e9;
    return t;
}

void informo(const char* motor, const Tiempos& t, int duas)
{
    std::printf("%-10s %5d duas  mensaje %7.3f s  directo %7.3f s  relacion %.1f\n", motor, duas, t.mensaje, t.directo,
                t.mensaje / t.directo);
    bench::resumen("consolidado: mensaje", motor, t.mensaje, t.directo);
    std::printf("%-10s %5d duas  guardar %7.3f s  crudo   %7.3f s  relacion %.1f\n", motor, duas, t.guardo, t.inserto,
                t.guardo / t.inserto);
    bench::resumen("consolidado: guardar", motor, t.guardo, t.inserto);
    std::printf("%-10s %5d duas  cargar  %7.3f s  crudo   %7.3f s  relacion %.1f\n", motor, duas, t.cargo, t.leo,
                t.cargo / t.leo);
    bench::resumen("consolidado: cargar", motor, t.cargo, t.leo);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int duas = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    QTemporaryDir dir;
    bench::fuente_sqlite(dir);
    return bench::corro([&] {
        DBConn s;
        if (!bench::conecto(s, QStringLiteral("BENCH")))
            return 1;
        preparo(s);
        informo("SQLite", mido(s, duas), duas);
        bench::en_postgresql(
            [&](DBConn& c) {
                preparo(c);
                informo("PostgreSQL", mido(c, duas), duas);
            },
            "bench_consolidado", true);
        return 0;
    });
}
