/*
 * Reads words and their positions out of a PDF by running pdftotext and matching its -bbox output
 * with a regular expression. Both readers go through corro, so a tool that cannot run gives an
 * empty list rather than an error; hay_programa lets a test check for it first.
 */
#include "support/espera_prueba.h"
#include "support/pdf_prueba.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace dravolt::pruebas {

bool hay_programa(const QString& p)
{
    return !QStandardPaths::findExecutable(p).isEmpty();
}

QString corro(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    // False also when the program never started, so that case and the time limit both give an
    // empty string. The exit code is not looked at.
    if (!p.waitForFinished(kLimiteEspera))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QList<std::pair<QString, QRectF>> palabras_pdf(const QString& pdf)
{
    QList<std::pair<QString, QRectF>> r;
    const QString html = corro(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression w(QStringLiteral(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re"));
    for (auto it = w.globalMatch(html); it.hasNext();) {
        // The corners become a rectangle: xMin 10, yMin 20, xMax 50, yMax 32 gives one at (10,
        // 20), 40 wide and 12 high. The text keeps its entities here, so an ampersand reads as
        // &amp;.
        const auto m = it.next();
        r.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                        QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return r;
}

QList<QList<std::pair<QString, QRectF>>> palabras_por_hoja(const QString& pdf)
{
    QList<QList<std::pair<QString, QRectF>>> r;
    const QString html = corro(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression w(QStringLiteral(
        R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re"));
    for (auto it = w.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // The pattern matches either a page tag or a word, in document order, so a page tag opens
        // the list that the following words go into. A page without words keeps its empty list,
        // and the index still equals the page number less one.
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            r.append(QList<std::pair<QString, QRectF>>());
            continue;
        }
        if (r.isEmpty())
            continue;
        QString palabra = m.captured(5);
        // &amp; must be read back last: the text &lt; is written as &amp;lt;, and replacing the
        // ampersand first would turn it into a bare <.
        palabra.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        r.last().append({palabra, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return r;
}

}  // namespace dravolt::pruebas
