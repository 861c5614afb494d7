// The import of security definitions: a file of 5,000 rules, 1,000 tasks and 5,000 links parsed
// and written (download excluded) against the least a correct import does: one QXmlStreamReader
// pass over the same file taking each row's texts, and prepared inserts of those rows in one
// transaction. SQLite on a temporary file, and PostgreSQL when DRAVOLT_TEST_PG_DSN names a
// server. Prints the ratio (target: within 2).
// The floor is the faster of two ways of writing the rows: prepared single-row inserts as the
// file is read, and the rows gathered and written in multi-row inserts of 100 ("en lotes", the
// fewest round trips). On PostgreSQL it used to be the single-row inserts alone, a round trip
// per row (0.8 to 1.05 against a program that did the same).
// The import and the floor's two ways run in turns (bench::alterno: the import, the floor's
// single-row way, its batches, the import again...), at least five rounds and three seconds of
// runs, and each side's fastest run is taken; each side used to be the mean of three runs, the
// program's first, so that a slow moment of the machine or the server fell on one side only
// (PostgreSQL once 0.74). The parse's figure is its fastest run.
// Until December 2026 the floor was the inserts alone, with the values made by the benchmark and
// the file never read (SQLite 61.6 ms against 23.2 ms, 2.66x; PostgreSQL 1.04x).
#include "entorno_bench.h"

#include "database/transaccion.h"
#include "security/definiciones_seguridad.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <cstdio>
#include <vector>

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

// The file read in one pass, each row's texts bound to three prepared inserts in one transaction.
void directo(DBConn& db, const QByteArray& x)
{
    Transaccion tx(db);
    db.ejecuto(QStringLiteral("delete from SEG_COMPONENTES where sistema=1"));
    db.ejecuto(QStringLiteral("delete from SEG_TAREAS where sistema=1"));
    db.ejecuto(QStringLiteral("delete from SEG_TAREA_COMP where sistema=1"));
    QSqlQuery r(db.base()), t(db.base()), v(db.base());
    r.prepare(QStringLiteral("insert into SEG_COMPONENTES (ID,SISTEMA,FORM,COMPONENTE,PROPIEDAD,VALOR_SI,VALOR_NO,TEXTO) values (?,?,?,?,?,?,?,?)"));
    t.prepare(QStringLiteral("insert into SEG_TAREAS (ID,SISTEMA,NOMBRE,PADRE,RESERVADO) values (?,?,?,?,0)"));
    v.prepare(QStringLiteral("insert into SEG_TAREA_COMP (tarea,componente,SISTEMA) values (?,?,?)"));
    QXmlStreamReader l(x);
    int filas = 0;
    while (!l.atEnd()) {
        if (l.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto nombre = l.name();
        QSqlQuery* q = nombre == QLatin1String("R") ? &r : nombre == QLatin1String("T") ? &t : nombre == QLatin1String("V") ? &v : nullptr;
        if (!q)
            continue;
        int i = 0;
        if (q != &v) {                                     // the number, then the system
            q->bindValue(i++, l.attributes().value(QLatin1String("NUM")).toInt());
            q->bindValue(i++, 1);
        }
        while (l.readNextStartElement()) {
            const QString texto = l.readElementText();
            const bool numero = q == &v || (q == &t && i == 3);
            q->bindValue(i++, numero ? QVariant(texto.toInt()) : QVariant(texto));
        }
        if (q == &v)
            q->bindValue(i, 1);
        q->exec();
        ++filas;
    }
    tx.commit();
    if (filas != 11000)
        throw ErrorBase(QStringLiteral("el piso leyo %1 filas").arg(filas));
}

// The file read in one pass into the rows of the three tables, then written in multi-row inserts
// of 100 rows in one transaction.
void directo_en_lotes(DBConn& db, const QByteArray& x)
{
    std::vector<QVariantList> reglas, tareas, vinculos;
    QXmlStreamReader l(x);
    while (!l.atEnd()) {
        if (l.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto nombre = l.name();
        std::vector<QVariantList>* filas = nombre == QLatin1String("R")   ? &reglas
                                           : nombre == QLatin1String("T") ? &tareas
                                           : nombre == QLatin1String("V") ? &vinculos
                                                                          : nullptr;
        if (!filas)
            continue;
        QVariantList f;
        if (filas != &vinculos)
            f << l.attributes().value(QLatin1String("NUM")).toInt() << 1;
        while (l.readNextStartElement()) {
            const QString texto = l.readElementText();
            const bool numero = filas == &vinculos || (filas == &tareas && f.size() == 3);
            f << (numero ? QVariant(texto.toInt()) : QVariant(texto));
        }
        if (filas == &vinculos)
            f << 1;
        else if (filas == &tareas)
            f << 0;
        filas->push_back(std::move(f));
    }
    if (reglas.size() + tareas.size() + vinculos.size() != 11000)
        throw ErrorBase(QStringLiteral("el piso en lotes leyo otras filas"));
    Transaccion tx(db);
    db.ejecuto(QStringLiteral("delete from SEG_COMPONENTES where sistema=1"));
    db.ejecuto(QStringLiteral("delete from SEG_TAREAS where sistema=1"));
    db.ejecuto(QStringLiteral("delete from SEG_TAREA_COMP where sistema=1"));
    bench::inserto_en_lotes(db, QStringLiteral("SEG_COMPONENTES"),
                            QStringLiteral("ID,SISTEMA,FORM,COMPONENTE,PROPIEDAD,VALOR_SI,VALOR_NO,TEXTO").split(QLatin1Char(',')), reglas);
    bench::inserto_en_lotes(db, QStringLiteral("SEG_TAREAS"), QStringLiteral("ID,SISTEMA,NOMBRE,PADRE,RESERVADO").split(QLatin1Char(',')),
                            tareas);
    bench::inserto_en_lotes(db, QStringLiteral("SEG_TAREA_COMP"), QStringLiteral("tarea,componente,SISTEMA").split(QLatin1Char(',')),
                            vinculos);
    tx.commit();
}

// The rows of the three tables, to check that the floor writes what the program writes.
QString contenido(DBConn& db)
{
    QString c;
    for (const char* s : {"select ID,SISTEMA,FORM,COMPONENTE,PROPIEDAD,VALOR_SI,VALOR_NO,TEXTO from SEG_COMPONENTES order by ID",
                          "select ID,SISTEMA,NOMBRE,PADRE,RESERVADO from SEG_TAREAS order by ID",
                          "select tarea,componente,SISTEMA from SEG_TAREA_COMP order by componente, tarea"}) {
        QSqlQuery q(db.base());
        q.exec(QString::fromLatin1(s));
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                c += q.value(i).toString() + QLatin1Char('|');
    }
    return c;
}

void mido(DBConn& db, const char* motor)
{
    tablas(db);
    const QByteArray x = archivo();
    // One import first, untimed: the rows every floor must write the same.
    const auto importo = [&x, &db](qint64* lectura) {
        QElapsedTimer parte;
        parte.start();
        DefinicionesSistema d;
        if (leo_definiciones(x, 1, d) != LecturaDefiniciones::Leida)
            throw ErrorBase(QStringLiteral("archivo invalido"));
        if (lectura)
            *lectura = std::min(*lectura, parte.nsecsElapsed());
        grabo_definiciones(db, 1, d);
    };
    importo(nullptr);
    const QString del_programa = contenido(db);
    // The import and the floor's two ways in turns, the fastest of each.
    qint64 lectura = std::numeric_limits<qint64>::max();
    const std::vector<double> t = bench::alterno({
        {{}, [&] { importo(&lectura); }},
        {{}, [&] { directo(db, x); }},
        {{}, [&] { directo_en_lotes(db, x); }},
    });
    const double importacion = t[0] * 1e9;
    const double uno_a_uno = t[1] * 1e9;
    const double en_lotes = t[2] * 1e9;
    // The floors' rows, written once more each, against the program's.
    directo(db, x);
    if (contenido(db) != del_programa)
        throw ErrorBase(QStringLiteral("el piso no escribe las filas del programa"));
    directo_en_lotes(db, x);
    if (contenido(db) != del_programa)
        throw ErrorBase(QStringLiteral("el piso en lotes no escribe las filas del programa"));
    const double crudo = std::min(uno_a_uno, en_lotes);
    std::printf("%s: importar %.1f ms (lectura del XML %.1f), lectura e inserts preparados %.1f ms, en lotes %.1f ms, razon %.2f"
                " (meta <= 2)\n",
                motor, importacion / 1e6, double(lectura) / 1e6, uno_a_uno / 1e6, en_lotes / 1e6, importacion / crudo);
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
