#include "printing/consulta_lectura.h"

#include "common/transaccion.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace dravolt {

namespace {

bool es_sqlite(const DBConn& db)
{
    return db.TipoMotor == QLatin1String("SQLITE");
}

}  // namespace

QString consulta_de_lectura(const QString& texto)
{
    QString s = texto.trimmed();
    if (s.endsWith(QLatin1Char(';'))) {
        s.chop(1);
        s = s.trimmed();
    }
    static const QRegularExpression inicio(QStringLiteral("^(select|with)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (s.isEmpty() || s.contains(QLatin1Char(';')) || !inicio.match(s).hasMatch())
        throw ErrorBase(QStringLiteral("Consulta invalida"));
    return s;
}

void ejecuto_en_lectura(DBConn& db, const std::function<void()>& trabajo)
{
    if (db.nivel_transaccion() > 0)
        throw ErrorBase(QStringLiteral("Consulta invalida"));
    const bool sqlite = es_sqlite(db);
    if (sqlite)
        db.ejecuto(QStringLiteral("PRAGMA query_only = ON"));
    try {
        Transaccion tx(db, Transaccion::Modo::Lectura);
        if (!sqlite)
            db.ejecuto(QStringLiteral("SET TRANSACTION READ ONLY"));
        trabajo();
        tx.rollback();
    } catch (...) {
        if (sqlite)
            db.ejecuto(QStringLiteral("PRAGMA query_only = OFF"));
        throw;
    }
    if (sqlite)
        db.ejecuto(QStringLiteral("PRAGMA query_only = OFF"));
}

void ejecuto_consulta_lectura(DBConn& db, const QString& texto, QSqlQueryModel& modelo)
{
    const QString sentencia = consulta_de_lectura(texto);
    ejecuto_en_lectura(db, [&] {
        QSqlQuery q(db.base());
        if (!q.exec(sentencia))
            throw db.error(q, sentencia);
        modelo.setQuery(std::move(q));
        while (modelo.canFetchMore())
            modelo.fetchMore();
        if (modelo.lastError().isValid())
            throw ErrorBase(modelo.lastError().text());
    });
}

}  // namespace dravolt
