#include "security/consultas_seguridad.h"

#include <QSqlQuery>

namespace dravolt {

namespace {

// The statement prepared and run on `q`, a query of `db`. The connection is opened again first
// when the server had dropped it, as for every other statement of the program, and a failure
// that says it dropped it is noted so.
void preparo(DBConn& db, QSqlQuery& q, const QString& sentencia, const QVariantList& valores)
{
    q.setForwardOnly(true);
    if (!q.prepare(sentencia))
        throw db.error(q, sentencia);
    for (const QVariant& v : valores)
        q.addBindValue(v.typeId() == QMetaType::QString && v.toString().isNull() ? QVariant(QStringLiteral("")) : v);
    GuardiaSentencia guardia(db);
    if (!q.exec())
        throw db.error(q, sentencia);
}

QString columna(const QSqlRecord& r, const char* nombre)
{
    const int i = r.indexOf(QLatin1String(nombre));
    if (i < 0 || r.isNull(i))
        return QString();
    const QString v = r.value(i).toString();
    return v.isNull() ? QStringLiteral("") : v;
}

}  // namespace

std::vector<QSqlRecord> leo_ligado(DBConn& db, const QString& sentencia, const QVariantList& valores)
{
    db.verifico_conexion();
    QSqlQuery q(db.base());
    preparo(db, q, sentencia, valores);
    std::vector<QSqlRecord> filas;
    while (q.next())
        filas.push_back(q.record());
    return filas;
}

int ejecuto_ligado(DBConn& db, const QString& sentencia, const QVariantList& valores)
{
    db.verifico_conexion();
    QSqlQuery q(db.base());
    preparo(db, q, sentencia, valores);
    return q.numRowsAffected();
}

ClavesGuardadas claves_de_fila(const QSqlRecord& fila)
{
    return ClavesGuardadas{columna(fila, "passhash"), columna(fila, "passwrd"), columna(fila, "passwd")};
}

bool legado_ilegible(const ClavesGuardadas& g, const QString& clave_legado)
{
    const QString v = g.passwd.trimmed();
    if (g.passwd.isNull() || g.passwd == g.passwrd || v.size() < 8 || v.size() % 4 != 0)
        return false;
    const auto bytes = QByteArray::fromBase64Encoding(v.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return bytes && descifrados_legado(v, clave_legado).isEmpty();
}

void guardo_hash(DBConn& db, int id, const QString& clave)
{
    ejecuto_ligado(db, QStringLiteral("update SEG_USUARIOS set passhash=?, passwrd=NULL, passwd=NULL where id=?"),
                   {hash_clave(clave), id});
}

}  // namespace dravolt
