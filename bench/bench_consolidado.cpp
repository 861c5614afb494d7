// A consolidation of many declarations with three seals each: its DAE message against the least
// a correct message does (the same lines appended to one text, each text value checked for what
// XML must escape or cannot carry and appended as it is when clean, numbers written with their
// digits), the same text to the character but for its time stamp; and its save and load against raw prepared INSERTs of the same rows in
// one transaction and raw SELECTs reading them back. Runs on SQLite (a temporary file) and, when
// DRAVOLT_TEST_PG_DSN is set, on PostgreSQL (in a schema of its own). Prints times and ratios.
// The message's floor used to join a list of short texts (one allocation per line, then the
// join), measured once after the program: slower than the program's one growing text (0.08 to
// 0.8, and apart on the two engines for the same work). Both are now the best of seven rounds
// taken in turn.
// The save is a new consolidation's, the best of five taken in turn with the floor's; its floor is
// the faster of two ways of writing the same rows in one transaction: one prepared insert per row
// ("crudo") and multi-row inserts of 100 (the fewest round trips). It used to be one save against
// "crudo" alone, a round trip per row, which on PostgreSQL is ten times the batched rows.
// Both ways of the floor now take the new consolidation's key as the program does (they wrote
// key 1 with no allocation): the next key under the key allocation's lock, on PostgreSQL the lock
// ("claves.<table>", an advisory lock) and one INSERT ... SELECT MAX + 1 ... RETURNING in one
// message, on SQLite the maximum read and the row written under the transaction's write lock.
// The load's floor reads the rows the program's load reads, from the program's tables: the
// header's columns and the declarations', seals' and deposits' the load keeps, each value read
// by position as its type, each query asked for its columns once; the best of five taken in turn
// with the program's load. It used to be one read of every column, asking the query for its
// columns for every value, measured once: slower than the program (0.43 to 0.89).
#include "bloqueos_piso.h"
#include "entorno_bench.h"

#include "database/dbobj.h"
#include "database/transaccion.h"
#include "xml/espacio_dae.h"
#include "crt/te_consolidado.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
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

// A text value as the message carries it: appended as it is when nothing in it needs escaping or
// dropping (the case here); otherwise escaped.
void valor(QString& m, const QString& v)
{
    const bool limpio = std::all_of(v.cbegin(), v.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x20 && u < 0xD800 && u != '&' && u != '<' && u != '>' && u != '"' && u != '\'';
    });
    if (limpio && (v.isEmpty() || (v.front() != QLatin1Char(' ') && v.back() != QLatin1Char(' '))))
        m += v;
    else
        m += v.trimmed().toHtmlEscaped();
}

void elemento(QString& m, QLatin1StringView nombre, const QString& v, bool texto = true)
{
    m += QLatin1Char('<');
    m += nombre;
    m += QLatin1Char('>');
    if (texto)
        valor(m, v);
    else
        m += v;
    m += QLatin1String("</");
    m += nombre;
    m += QLatin1String(">\r\n");
}

// The message written straight into one text.
QString mensaje_directo(const Consolidado& c, const QString& tipo_doc, const QString& nro_doc)
{
    using L = QLatin1StringView;
    QString m;
    m.reserve(4096);
    m += L("<DAE xmlns=\"");
    valor(m, espacio_nombres_dae());
    m += L("\">\r\n");
    elemento(m, L("TipoDocumento"), tipo_doc);
    elemento(m, L("IdDocumento"), nro_doc);
    elemento(m, L("FechaHoraDocumentoElectronico"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")), false);
    m += L("<CodigoIntercambio>WS_CONSOLIDA_DUA</CodigoIntercambio>\r\n<Objeto>\r\n");
    elemento(m, L("MatriculaTractora"), c.MatriculaTractora);
    elemento(m, L("MatriculaRemolque"), c.MatriculaRemolque);
    elemento(m, L("MatriculaSemiRemolque"), c.MatriculaSemiRemolque);
    elemento(m, L("InicioViaje"), c.InicioViaje.toString(QStringLiteral("yyyy-MM-dd")), false);
    elemento(m, L("Accion"), c.Accion);
    elemento(m, L("Operacion"), c.Operacion);
    elemento(m, L("NumeroViaje"), c.NumeroViaje);
    m += L("<DUAs>\r\n");
    int k = 0;
    for (const auto& d : c.Duas) {
        m += L("<DUA>\r\n");
        elemento(m, L("DUAOrden"), QString::number(++k), false);
        elemento(m, L("DUAAduana"), QStringLiteral("%1").arg(d->aduana, 3, 10, QLatin1Char('0')), false);
        elemento(m, L("DUAAno"), QString::number(d->ano), false);
        elemento(m, L("DUANumero"), QStringLiteral("%1").arg(d->dua, 6, 10, QLatin1Char('0')), false);
        m += L("<Precintos>\r\n");
        for (const auto& p : d->Precintos) {
            m += L("<Precinto>\r\n");
            elemento(m, L("PrecintoNumero"), p->numero);
            elemento(m, L("PrecintoTipo"), p->tipo);
            m += L("</Precinto>\r\n");
        }
        m += L("</Precintos>\r\n</DUA>\r\n");
    }
    m += L("</DUAs>\r\n<Recorridos>\r\n");
    for (int i = 0; i < c.Depositos.size(); ++i) {
        m += L("<Deposito NUM=\"");
        m += QString::number(i + 1);
        m += L("\">");
        valor(m, c.Depositos.at(i));
        m += L("</Deposito>\r\n");
    }
    m += L("</Recorridos>\r\n</Objeto>\r\n</DAE>\r\n");
    return m;
}

// The message without its time stamp, to compare the two.
QString sin_fecha(QString m)
{
    static const QRegularExpression fecha(QStringLiteral("<FechaHoraDocumentoElectronico>[^<]*<"));
    return m.replace(fecha, QString());
}

// The new consolidation's header with its key: the next one under the key allocation's lock. On
// a server the lock and one statement that takes the key, writes the row and gives the key back,
// in one message (as the program's save sends them); on SQLite, under the transaction's write
// lock, the maximum read and the row written by two statements. Inside the caller's transaction.
int cabezal_nuevo(DBConn& db, const Consolidado& c)
{
    QSqlQuery q(db.base());
    q.setForwardOnly(true);
    int codigo = 0;
    if (db.TipoMotor == QLatin1String("SQLITE")) {
        if (!q.exec(QStringLiteral("select coalesce(max(codigo), 0) + 1 from CRUDO_CAB")) || !q.next())
            throw error_bd(q, q.lastQuery());
        codigo = q.value(0).toInt();
        q.finish();
        q.prepare(QStringLiteral("insert into CRUDO_CAB (codigo, nombre, tractora, inicio) values (?, ?, ?, ?)"));
        q.addBindValue(codigo);
    } else {
        q.prepare(bench::un_mensaje({bench::sentencia_bloqueos({nombre_bloqueo_claves(QStringLiteral("CRUDO_CAB"))}),
                                     QStringLiteral("insert into CRUDO_CAB (codigo, nombre, tractora, inicio) select "
                                                    "coalesce(max(codigo), 0) + 1, ?, ?, ? from CRUDO_CAB returning codigo")}));
    }
    q.addBindValue(c.Nombre);
    q.addBindValue(c.MatriculaTractora);
    q.addBindValue(QStringLiteral("20260309"));
    if (!q.exec())
        throw error_bd(q, q.lastQuery());
    if (codigo == 0) {
        const QList<QVariantList> clave = bench::filas_del_ultimo(q);
        codigo = clave.isEmpty() ? 0 : clave[0].value(0).toInt();
    }
    if (codigo != 1)
        throw ErrorBase(QStringLiteral("el piso tomó la clave %1").arg(codigo));
    return codigo;
}

// The rows of the consolidation, one prepared insert per row in one transaction.
void inserto_crudo(DBConn& db, const Consolidado& c)
{
    Transaccion tx(db);
    cabezal_nuevo(db, c);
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

// The same rows in multi-row inserts of 100, in one transaction.
void inserto_lotes(DBConn& db, const Consolidado& c)
{
    std::vector<QVariantList> duas, precintos, depositos;
    for (int i = 0; i < c.Duas.Count(); ++i) {
        const TDuaConsolidado& u = *c.Duas.get_item(i);
        duas.push_back({1, i, u.dua, u.ano, u.aduana, QStringLiteral("")});
        for (int j = 0; j < u.Precintos.Count(); ++j)
            precintos.push_back({1, i, j, u.Precintos.get_item(j)->tipo, u.Precintos.get_item(j)->numero});
    }
    for (int i = 0; i < c.Depositos.size(); ++i)
        depositos.push_back({1, i, c.Depositos.at(i)});
    const auto columnas = [](const char* lista) { return QString::fromLatin1(lista).split(QLatin1Char(',')); };
    Transaccion tx(db);
    cabezal_nuevo(db, c);
    bench::inserto_en_lotes(db, QStringLiteral("CRUDO_DUA"), columnas("codigo,orden,dua,ano,aduana,operacion"), duas);
    bench::inserto_en_lotes(db, QStringLiteral("CRUDO_PRE"), columnas("codigo,orden,item,tipo,numero"), precintos);
    bench::inserto_en_lotes(db, QStringLiteral("CRUDO_DEP"), columnas("codigo,orden,deposito"), depositos);
    tx.commit();
}

// The floor of a load: the rows the program's load reads, the columns it keeps, each value read
// by position as its type, each query asked for its columns once.
void leo_piso(DBConn& db, int codigo, int duas)
{
    const QString k = QString::number(codigo);
    int filas = 0;
    const auto abro = [&db](QSqlQuery& q, const QString& s) {
        q.setForwardOnly(true);
        if (!q.exec(s))
            throw error_bd(q, s);
    };
    {
        QSqlQuery q(db.base());
        abro(q, QStringLiteral("select nombre, MatriculaTractora, MatriculaRemolque, MatriculaSemiRemolque, Accion, "
                               "Operacion, NumeroViaje, numerado, InicioViaje from TR600121 where codigo=") + k);
        while (q.next()) {
            for (int i = 0; i < 7; ++i)
                (void)q.value(i).toString();
            (void)q.value(7).toInt();
            (void)QDate::fromString(q.value(8).toString(), QStringLiteral("yyyyMMdd"));
            ++filas;
        }
    }
    {
        QSqlQuery q(db.base());
        abro(q, QStringLiteral("select orden, aduana, dua, ano, operacion from TR600122 where codigo=") + k
                    + QStringLiteral(" order by orden"));
        while (q.next()) {
            for (int i = 0; i < 4; ++i)
                (void)q.value(i).toInt();
            (void)q.value(4).toString();
            ++filas;
        }
    }
    {
        QSqlQuery q(db.base());
        abro(q, QStringLiteral("select orden, tipo, numero from TR600124 where codigo=") + k + QStringLiteral(" order by orden, item"));
        while (q.next()) {
            (void)q.value(0).toInt();
            (void)q.value(1).toString();
            (void)q.value(2).toString();
            ++filas;
        }
    }
    {
        QSqlQuery q(db.base());
        abro(q, QStringLiteral("select deposito from TR600123 where codigo=") + k + QStringLiteral(" order by orden"));
        while (q.next()) {
            (void)q.value(0).toString();
            ++filas;
        }
    }
    if (filas < 1 + duas * 4)
        throw ErrorBase(QStringLiteral("lectura del piso incompleta"));
}

struct Tiempos {
    double mensaje = 0, directo = 0, guardo = 0, inserto = 0, lotes = 0, cargo = 0, leo = 0;
};

Tiempos mido(DBConn& db, int duas)
{
    Tiempos t;
    QElapsedTimer reloj;
    Consolidado c(db);
    lleno(c, duas);

    const QString tipo = QStringLiteral("RUT"), documento = QStringLiteral("211234560018");
    if (sin_fecha(c.DAE(tipo, documento)) != sin_fecha(mensaje_directo(c, tipo, documento)))
        throw ErrorBase(QStringLiteral("el piso no escribe el mensaje del programa"));
    t.mensaje = t.directo = 1e300;
    qsizetype largo = 0;
    for (int ronda = 0; ronda < 7; ++ronda) {
        reloj.start();
        for (int i = 0; i < 10; ++i)
            largo += c.DAE(tipo, documento).size();
        t.mensaje = std::min(t.mensaje, reloj.nsecsElapsed() / 1e9);
        reloj.restart();
        for (int i = 0; i < 10; ++i)
            largo += mensaje_directo(c, tipo, documento).size();
        t.directo = std::min(t.directo, reloj.nsecsElapsed() / 1e9);
    }
    if (largo == 0)
        throw ErrorBase(QStringLiteral("mensaje vacío"));

    // The saves: a new consolidation each time, by the program and by the floor's two ways.
    const auto vacio = [&db] {
        for (const char* tabla : {"CRUDO_CAB", "CRUDO_DUA", "CRUDO_PRE", "CRUDO_DEP"})
            db.ejecuto(QStringLiteral("delete from ") + QLatin1String(tabla));
    };
    const QString nombre = c.Nombre;
    t.guardo = t.inserto = t.lotes = 1e300;
    for (int ronda = 0; ronda < 5; ++ronda) {
        c.codigo = 0;
        c.Nombre = nombre + QString::number(ronda);
        reloj.restart();
        c.salvo();
        t.guardo = std::min(t.guardo, reloj.nsecsElapsed() / 1e9);

        vacio();
        reloj.restart();
        inserto_crudo(db, c);
        t.inserto = std::min(t.inserto, reloj.nsecsElapsed() / 1e9);

        vacio();
        reloj.restart();
        inserto_lotes(db, c);
        t.lotes = std::min(t.lotes, reloj.nsecsElapsed() / 1e9);
    }

    Consolidado leido(db);
    t.cargo = t.leo = 1e300;
    for (int ronda = 0; ronda < 5; ++ronda) {
        reloj.restart();
        if (!leido.Cargo(c.codigo) || leido.Duas.Count() != duas)
            throw ErrorBase(QStringLiteral("no se cargó el consolidado"));
        t.cargo = std::min(t.cargo, reloj.nsecsElapsed() / 1e9);
        reloj.restart();
        leo_piso(db, c.codigo, duas);
        t.leo = std::min(t.leo, reloj.nsecsElapsed() / 1e9);
    }
    return t;
}

void informo(const char* motor, const Tiempos& t, int duas)
{
    std::printf("%-10s %5d duas  mensaje %7.3f s  directo %7.3f s  relacion %.1f\n", motor, duas, t.mensaje, t.directo,
                t.mensaje / t.directo);
    bench::resumen("consolidado: mensaje", motor, t.mensaje, t.directo);
    std::printf("%-10s %5d duas  guardar %7.3f s  crudo   %7.3f s  relacion %.1f  en lotes %7.3f s  relacion %.1f\n", motor,
                duas, t.guardo, t.inserto, t.guardo / t.inserto, t.lotes, t.guardo / t.lotes);
    bench::resumen("consolidado: guardar", motor, t.guardo, std::min(t.inserto, t.lotes));
    std::printf("%-10s %5d duas  cargar  %7.3f s  piso    %7.3f s  relacion %.1f\n", motor, duas, t.cargo, t.leo,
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
