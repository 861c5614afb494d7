/*
 * Provides the schema probes, tolerant statements and width checks used by the reference-data
 * objects. The width checks build on each other: verifico_largo_columna asks largo_columna for the
 * declared width and passes it to verifico_largo, which raises the error. A width of 0 means
 * unknown and switches the check off.
 */
#include "reference/utiles_referencia.h"

#include "database/dialecto.h"
#include "database/esquema.h"
#include "database/vtxquery.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace dravolt {

QString mayusculas_az(const QString& texto)
{
    QString r = texto;
    // Subtracting 'a' - 'A', which is 32, turns 'e' (101) into 'E' (69); 'é' and 'ñ' are outside
    // the range and stay.
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return r;
}

bool existe_columna(DBConn& db, const QString& tabla, const QString& columna)
{
    return esquema::se_lee_columna(db, tabla, columna);
}

bool ejecuto_tolerante(DBConn& db, const QString& sentencia, const QString& quien)
{
    try {
        // Left without a commit when the statement throws, so its effects are undone before the
        // failure is logged.
        Transaccion punto(db);
        db.ejecuto(sentencia);
        punto.commit();
        // A statement other than an insert may have changed tables or columns, so what is
        // remembered of the catalogue is dropped. An insert adds only rows and keeps it.
        if (!sentencia.trimmed().startsWith(QLatin1String("insert"), Qt::CaseInsensitive))
            esquema::olvido_catalogo(db);
        return true;
    } catch (const ErrorBase& e) {
        qCWarning(lcBD).noquote() << quien << ": no se pudo ejecutar" << sentencia << ":" << e.texto();
        return false;
    }
}

void verifico_largo(const QString& texto, int largo, const QString& que)
{
    if (texto.size() <= largo)
        return;
    QString sujeto = que;
    // The first letter is raised because the subject opens the sentence; the test avoids indexing
    // an empty text.
    if (!sujeto.isEmpty())
        sujeto[0] = sujeto[0].toUpper();
    throw ErrorBase(QStringLiteral("%1 no puede tener más de %2 caracteres (tiene %3).")
                        .arg(sujeto)
                        .arg(largo)
                        .arg(texto.size()));
}

int largo_columna(DBConn& db, const QString& tabla, const QString& columna)
{
    QSqlRecord r = db.base().record(tabla);
    // Some databases store unquoted table names in lower case, so a second try is made with that
    // spelling.
    if (r.isEmpty())
        r = db.base().record(tabla.toLower());
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(columna, Qt::CaseInsensitive) == 0) {
            if (r.field(i).length() > 0)
                return r.field(i).length();
            if (!dialecto(db).anchos_del_driver()) {
                // Qt's SQLite driver gives no width: it is read from the declared type.
                QSqlQuery q(db.base());
                if (q.exec(QStringLiteral("select type from pragma_table_info(%1) where lower(name) = lower(%2)")
                               .arg(literal_texto_sql(tabla, db.TipoMotor), literal_texto_sql(columna, db.TipoMotor)))
                    && q.next()) {
                    // Takes the first number after the opening parenthesis: "VARCHAR(50)" gives 50
                    // and "NUMERIC(10, 2)" gives 10. A type without one, such as "TEXT", falls
                    // through to 0.
                    static const QRegularExpression ancho(QStringLiteral("\\(\\s*(\\d+)"));
                    const auto m = ancho.match(q.value(0).toString());
                    if (m.hasMatch())
                        return m.captured(1).toInt();
                }
            }
            return 0;
        }
    return 0;
}

void verifico_largo_columna(DBConn& db, const QString& tabla, const QString& columna,
                            const QString& texto, const QString& que)
{
    const int largo = largo_columna(db, tabla, columna);
    if (largo > 0)
        verifico_largo(texto, largo, que);
}

}  // namespace dravolt
