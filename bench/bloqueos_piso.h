#pragma once
// The locks the program's saves take between workstations on PostgreSQL, written plainly for the
// write floors: a correct save takes them too, so a floor without them did less than the least
// correct work. Named locks are transaction advisory locks under the program's own keys, each in
// the connection's data set (the key allocation's "claves.<table>", a company's numbering
// "crt.numero.<company>" and "mic.numero.<company>", a document's print values, named by
// nombre_bloqueo_valores_impresion); the CRTs whose
// balances a save touches are held by their rows, in key order, with SELECT ... FOR UPDATE.
// On SQLite a writing transaction holds the whole database from its BEGIN IMMEDIATE, which the
// floors already open: nothing more is taken there.
//
// Each floor sends the locks in the message that holds its first other statement, as the
// program could: a statement that must see what the lock's previous holder committed (a number
// check, a maximum) runs after the lock in the same message, as its own statement, so that it
// takes its snapshot once the lock is granted (one statement holding both would read from a
// snapshot taken before it waited).

#include "database/dialecto.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace dravolt::bench {

// One statement that takes the named locks in the order given, or nothing without a name.
inline QString sentencia_bloqueos(const QStringList& nombres)
{
    QStringList llamadas;
    for (const QString& n : nombres)
        llamadas << QStringLiteral("pg_advisory_xact_lock(") + expresion_clave_bloqueo(n) + QLatin1Char(')');
    return llamadas.isEmpty() ? QString() : QStringLiteral("select ") + llamadas.join(QStringLiteral(", "));
}

// The rows of `claves` in `tabla` held until the transaction ends, in key order.
inline QString sentencia_filas(const QString& tabla, const QString& columna, QList<int> claves)
{
    std::sort(claves.begin(), claves.end());
    claves.erase(std::unique(claves.begin(), claves.end()), claves.end());
    QStringList l;
    for (const int c : claves)
        l << QString::number(c);
    return QStringLiteral("select ") + columna + QStringLiteral(" from ") + tabla + QStringLiteral(" where ") + columna
           + QStringLiteral(" in (") + l.join(QLatin1Char(',')) + QStringLiteral(") order by ") + columna
           + QStringLiteral(" for update");
}

// The statements joined into one message.
inline QString un_mensaje(const QStringList& sentencias)
{
    QStringList l;
    for (const QString& s : sentencias)
        if (!s.isEmpty())
            l << s;
    return l.join(QStringLiteral("; "));
}

// `sentencia` sent after the statements `previas` in one message on a server; alone on SQLite.
inline QString tras(bool servidor, const QStringList& previas, const QString& sentencia)
{
    return servidor ? un_mensaje(QStringList(previas) << sentencia) : sentencia;
}

// Runs a message of several statements (prepared or not, its values bound by the caller) and
// reads every result; the rows of the last one that gives rows, each as its values.
inline QList<QVariantList> filas_del_ultimo(QSqlQuery& q)
{
    QList<QVariantList> ultimas;
    do {
        if (q.isSelect()) {
            ultimas.clear();
            while (q.next()) {
                QVariantList fila;
                for (int i = 0, n = q.record().count(); i < n; ++i)
                    fila << q.value(i);
                ultimas << fila;
            }
        }
    } while (q.nextResult());
    return ultimas;
}

}  // namespace dravolt::bench
