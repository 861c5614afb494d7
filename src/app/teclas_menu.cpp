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

QString sin_mnemonico(const QString& caption)
{
    QString r;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) {
            if (caption[i + 1] == QLatin1Char('&'))
                r += caption[i++];      // "&&" stays as it is
            else
                continue;               // the mark goes, the letter stays
        }
        r += caption[i];
    }
    return r;
}

QStringList con_mnemonicos(const QStringList& captions_dados)
{
    // A caption's own mark is kept unless an earlier entry's own mark took the same letter: then
    // it goes, and the entry gets a free letter like the others.
    QSet<QChar> tomadas;
    QStringList captions;
    for (const QString& c : captions_dados) {
        const QChar m = mnemonico_de(c);
        if (m.isNull()) {
            captions << c;
        } else if (tomadas.contains(m)) {
            captions << sin_mnemonico(c);
        } else {
            tomadas.insert(m);
            captions << c;
        }
    }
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
