// The import of security definitions: a file of 5,000 rules, 1,000 tasks and 5,000 links parsed
// and written (download excluded) against prepared inserts of the same rows in one transaction.
// SQLite on a temporary file, and PostgreSQL when DRAVOLT_TEST_PG_DSN names a server. Prints the
// ratio (target: within 3).
#include "entorno_bench.h"

#include "common/transaccion.h"
#include "security/definiciones_seguridad.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

using namespace dravolt;

namespace {

QByteArray archivo()
{
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SEGURIDAD><SISTEMA NUM=\"1\"><COMPONENTES>";
    for (int c = 1; c <= 5000; ++c)
        x += QStringLiteral("<R NUM=\"%1\"><FORM>Form%2</FORM><COMPONENTE>boton%1</COMPONENTE><PROPIEDAD>ENABLED</PROPIEDAD>"
                            "<VALORSI>1</VALORSI><VALORNO>0</VALORNO><TEXTO>Leyenda %1</TEXTO></R>")
                 .arg(c)
                 .arg(c % 40)
                 .toUtf8();
    x += "</COMPONENTES><TAREAS>";
    for (int t = 1; t <= 1000; ++t)
        x += QStringLiteral("<T NUM=\"%1\"><NOMBRE>Tarea %1</NOMBRE><PADRE>%2</PADRE></T>").arg(t).arg(t > 50 ? t % 50 + 1 : 0).toUtf8();
    x += "</TAREAS><TAREAS_COMPONENTES>";
    for (int c = 1; c <= 5000; ++c)
        x += QStringLiteral("<V><TAREA>%1</TAREA><COMPONENTE>%2</COMPONENTE></V>").arg(c % 1000 + 1).arg(c).toUtf8();
    x += "</TAREAS_COMPONENTES></SISTEMA></SEGURIDAD>";
    return x;
}

void tablas(DBConn& db)
{
    for (const char* s : {"create table SEG_TAREAS (id integer, sistema integer, nombre varchar(200), padre integer, reservado integer)",
                          "create table SEG_COMPONENTES (id integer, sistema integer, form varchar(50), componente varchar(50), "
                          "propiedad varchar(50), valor_si varchar(50), valor_no varchar(50), texto varchar(100))",
                          "create table SEG_TAREA_COMP (tarea integer, componente integer, sistema integer)"})
        db.ejecuto(QString::fromLatin1(s));
}

// The same rows through three prepared inserts in one transaction.
void directo(DBConn& db)
{
    Transaccion tx(db);
    db.ejecuto(QStringLiteral("delete from SEG_COMPONENTES where sistema=1"));
    db.ejecuto(QStringLiteral("delete from SEG_TAREAS where sistema=1"));
    db.ejecuto(QStringLiteral("delete from SEG_TAREA_COMP where sistema=1"));
    QSqlQuery r(db.base()), t(db.base()), v(db.base());
    r.prepare(QStringLiteral("insert into SEG_COMPONENTES (ID,SISTEMA,FORM,COMPONENTE,PROPIEDAD,VALOR_SI,VALOR_NO,TEXTO) values (?,?,?,?,?,?,?,?)"));
    t.prepare(QStringLiteral("insert into SEG_TAREAS (ID,SISTEMA,NOMBRE,PADRE,RESERVADO) values (?,?,?,?,0)"));
    v.prepare(QStringLiteral("insert into SEG_TAREA_COMP (tarea,componente,SISTEMA) values (?,?,?)"));
    for (int c = 1; c <= 5000; ++c) {
        const QVariantList valores = {c, 1, QStringLiteral("Form%1").arg(c % 40), QStringLiteral("boton%1").arg(c), QStringLiteral("ENABLED"),
                                      QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("Leyenda %1").arg(c)};
        for (int i = 0; i < valores.size(); ++i)
            r.bindValue(i, valores[i]);
        r.exec();
    }
    for (int n = 1; n <= 1000; ++n) {
        t.bindValue(0, n);
        t.bindValue(1, 1);
        t.bindValue(2, QStringLiteral("Tarea %1").arg(n));
        t.bindValue(3, n > 50 ? n % 50 + 1 : 0);
        t.exec();
    }
    for (int c = 1; c <= 5000; ++c) {
        v.bindValue(0, c % 1000 + 1);
        v.bindValue(1, c);
        v.bindValue(2, 1);
        v.exec();
    }
    tx.commit();
}

void mido(DBConn& db, const char* motor)
{
    tablas(db);
    const QByteArray x = archivo();
    const int vueltas = 3;
    QElapsedTimer reloj;
    reloj.start();
    qint64 lectura = 0;
    for (int i = 0; i < vueltas; ++i) {
        QElapsedTimer parte;
        parte.start();
        DefinicionesSistema d;
        if (leo_definiciones(x, 1, d) != LecturaDefiniciones::Leida)
            throw ErrorBase(QStringLiteral("archivo invalido"));
        lectura += parte.nsecsElapsed();
        grabo_definiciones(db, 1, d);
    }
    const double importacion = double(reloj.nsecsElapsed()) / vueltas;
    reloj.restart();
    for (int i = 0; i < vueltas; ++i)
        directo(db);
    const double crudo = double(reloj.nsecsElapsed()) / vueltas;
    std::printf("%s: importar %.1f ms (lectura del XML %.1f), inserts preparados %.1f ms, razon %.2f (meta <= 3)\n", motor,
                importacion / 1e6, double(lectura) / vueltas / 1e6, crudo / 1e6, importacion / crudo);
    bench::resumen("definiciones de seguridad: importar", motor, importacion / 1e9, crudo / 1e9);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::corro([] {
        QTemporaryDir dir;
        bench::fuente_sqlite(dir);
        DBConn db;
        if (!bench::conecto(db, QStringLiteral("BENCH"))) {
            std::fprintf(stderr, "sin base\n");
            return 1;
        }
        mido(db, "SQLite");
        bench::en_postgresql([](DBConn& c) { mido(c, "PostgreSQL"); }, "bench_definiciones");
        return 0;
    });
}
