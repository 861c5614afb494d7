#include "app/teclas_menu.h"

#include <QSet>

namespace dravolt {

namespace {

bool elegible(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

}  // namespace

QChar mnemonico_de(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;   // "&&" is a literal ampersand
            continue;
        }
        return caption[i + 1].toLower();
    }
    return QChar();
}

QStringList con_mnemonicos(const QStringList& captions)
{
    QSet<QChar> tomadas;
    for (const QString& c : captions)
        if (const QChar m = mnemonico_de(c); !m.isNull())
            tomadas.insert(m);
    QStringList r;
    for (const QString& c : captions) {
        if (!mnemonico_de(c).isNull()) {
            r << c;
            continue;
        }
        QString marcado = c;
        for (qsizetype i = 0; i < c.size(); ++i) {
            if (c[i] == QLatin1Char('&')) {   // a literal "&&": skip both
                ++i;
                continue;
            }
            const QChar letra = c[i].toLower();
            if (elegible(letra) && !tomadas.contains(letra)) {
                tomadas.insert(letra);
                marcado.insert(i, QLatin1Char('&'));
                break;
            }
        }
        r << marcado;
    }
    return r;
}

}  // namespace dravolt
