#include "office/pagebuffer.h"

#include "platform/carpetas.h"
#include "base/mensajes.h"
#include "network/httpsclientxii.h"
#include "network/servidor_central.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringConverter>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace dravolt {

namespace {

ServicioPaginas& servicio()
{
    static ServicioPaginas s{[](const QString&) { return false; }, [](const QString&) { return ERROR_SIN_IMPRESORA; }};
    return s;
}

QStringList lineas_de(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList l = t.split(QLatin1Char('\n'));
    // A final line break ends the last line; it does not start another one.
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

QByteArray bytes_pagina(const QString& pagina)
{
    return QByteArray("\xEF\xBB\xBF") + pagina.toUtf8();
}

}  // namespace

const ServicioPaginas& servicio_paginas()
{
    return servicio();
}

ServicioPaginas instalo_servicio_paginas(const ServicioPaginas& s)
{
    ServicioPaginas anterior = servicio();
    if (s.muestro)
        servicio().muestro = s.muestro;
    if (s.imprimo)
        servicio().imprimo = s.imprimo;
    return anterior;
}

QString carpeta_temporal_ejecucion()
{
    static std::unique_ptr<QTemporaryDir> carpeta;
    if (!carpeta || !carpeta->isValid())
        carpeta = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("dravolt-XXXXXX")));
    return carpeta->isValid() ? carpeta->path() : QString();
}

QString carpeta_paginas_guardadas()
{
    return QDir(carpeta_datos()).filePath(QStringLiteral("paginas"));
}

QString escapo_html(const QString& texto)
{
    // The runs between the characters that change are copied whole; a text with none of them is
    // given back as it is.
    const auto especial = [](char16_t c) { return c == u'&' || c == u'<' || c == u'>' || c == u'"'; };
    const char16_t* d = reinterpret_cast<const char16_t*>(texto.constData());
    const qsizetype n = texto.size();
    qsizetype i = 0;
    while (i < n && !especial(d[i]))
        ++i;
    if (i == n)
        return texto;
    QString r;
    r.reserve(n + n / 8 + 8);
    qsizetype desde = 0;
    for (; i < n; ++i) {
        if (!especial(d[i]))
            continue;
        r.append(QStringView(d + desde, i - desde));
        switch (d[i]) {
        case u'&': r += QLatin1String("&amp;"); break;
        case u'<': r += QLatin1String("&lt;"); break;
        case u'>': r += QLatin1String("&gt;"); break;
        default: r += QLatin1String("&quot;"); break;
        }
        desde = i + 1;
    }
    r.append(QStringView(d + desde, n - desde));
    return r;
}

QString texto_de_pagina(const QString& html)
{
    using R = QRegularExpression;
    constexpr auto ci = R::CaseInsensitiveOption | R::DotMatchesEverythingOption;
    QString t = html;
    t.remove(R(QStringLiteral("<head\\b.*?</head\\s*>"), ci));
    t.remove(R(QStringLiteral("<(style|script|title)\\b.*?</\\1\\s*>"), ci));
    t.remove(R(QStringLiteral("<!--.*?-->"), ci));
    t.remove(R(QStringLiteral("<![^>]*>"), ci));
    t.replace(R(QStringLiteral("\\s+")), QStringLiteral(" "));
    t.replace(R(QStringLiteral("</t[dh]\\s*>"), ci), QStringLiteral(" | "));
    t.replace(R(QStringLiteral("<br\\s*/?>|</tr\\s*>|</li\\s*>"), ci), QStringLiteral("\n"));
    t.replace(R(QStringLiteral("</?(p|div|h[1-6]|table|ul|ol|body|html)\\b[^>]*>"), ci), QStringLiteral("\n\n"));
    t.remove(R(QStringLiteral("<[^>]*>")));
    // Entities last, so that a "&lt;" of the text never becomes a tag.
    static const R entidad(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[a-zA-Z]+);"));
    QString r;
    qsizetype desde = 0;
    for (auto it = entidad.globalMatch(t); it.hasNext();) {
        const auto m = it.next();
        r += QStringView(t).mid(desde, m.capturedStart() - desde);
        const QString e = m.captured(1);
        QString c;
        bool ok = false;
        if (e.startsWith(QLatin1Char('#'))) {
            const bool hex = e.startsWith(QLatin1String("#x"), Qt::CaseInsensitive);
            const char32_t u = e.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            if (ok && u > 0 && u < 0x110000 && (u < 0xD800 || u > 0xDFFF))
                c = QString::fromUcs4(&u, 1);
        } else {
            static const QHash<QString, QString> nombres = {
                {QStringLiteral("amp"), QStringLiteral("&")},  {QStringLiteral("lt"), QStringLiteral("<")},
                {QStringLiteral("gt"), QStringLiteral(">")},   {QStringLiteral("quot"), QStringLiteral("\"")},
                {QStringLiteral("apos"), QStringLiteral("'")}, {QStringLiteral("nbsp"), QStringLiteral(" ")},
            };
            c = nombres.value(e.toLower(), m.captured(0));
        }
        r += c.isEmpty() ? m.captured(0) : c;
        desde = m.capturedEnd();
    }
    r += QStringView(t).mid(desde);

    QStringList lineas;
    bool blanco = false;
    static const R barras_finales(QStringLiteral("(\\s*\\|)+\\s*$"));
    static const R blancos(QStringLiteral(" {2,}"));
    for (QString l : r.split(QLatin1Char('\n'))) {
        l.remove(barras_finales);
        l.replace(blancos, QStringLiteral(" "));
        l = l.trimmed();
        if (l.isEmpty()) {
            blanco = !lineas.isEmpty();
            continue;
        }
        if (blanco)
            lineas << QString();
        blanco = false;
        lineas << l;
    }
    return lineas.join(QLatin1Char('\n'));
}

QString texto_error_pagina(int codigo)
{
    QString motivo;
    switch (codigo) {
    case ERROR_SIN_IMPRESORA:
        motivo = QStringLiteral("no hay una impresora predeterminada configurada en este equipo");
        break;
    case ERROR_IMPRESORA_RECHAZO:
        motivo = QStringLiteral("la impresora predeterminada rechazó el trabajo (está detenida o no acepta trabajos)");
        break;
    case ERROR_PAGINA_NO_ESCRITA:
        motivo = QStringLiteral("no se pudo escribir la página en la carpeta temporal");
        break;
    default:
        break;
    }
    const QString texto = QStringLiteral("Se produjo el error ") + QString::number(codigo);
    return motivo.isEmpty() ? texto : texto + QStringLiteral(": ") + motivo;
}

void TPageBuffer::SourceFromString(const QString& Str)
{
    FBufSource = lineas_de(Str);
    FVarDelimStart = QStringLiteral("<#");
    FVarDelimEnd = QStringLiteral(">");
}

void TPageBuffer::SourceFromStream(QIODevice& Stream)
{
    QTextStream ts(&Stream);
    ts.setEncoding(QStringConverter::Utf8);
    ts.setAutoDetectUnicode(true);
    SourceFromString(ts.readAll());
}

bool TPageBuffer::SourceFromFile(const QString& FileName)
{
    FBufSource.clear();
    FVarDelimStart = QStringLiteral("<#");
    FVarDelimEnd = QStringLiteral(">");
    QFile f(FileName);
    if (f.open(QIODevice::ReadOnly)) {
        SourceFromStream(f);
        return true;
    }
    const QString nombre = QFileInfo(FileName).fileName();
    if (nombre.isEmpty())
        return false;
    const QString url = url_servidor_central(QStringLiteral("/html/Dravolt/")
                                             + QString::fromLatin1(QUrl::toPercentEncoding(nombre)));
    if (!url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return false;
    QByteArray cuerpo;
    try {
        THttpsClientXII cliente;
        cliente.Get(url, cuerpo);
        if (cliente.httpRes != 200 || cuerpo.isEmpty())
            return false;
    } catch (const std::exception&) {
        return false;
    }
    QSaveFile salida(FileName);
    if (!salida.open(QIODevice::WriteOnly) || salida.write(cuerpo) != cuerpo.size() || !salida.commit())
        return false;
    QFile leido(FileName);
    if (!leido.open(QIODevice::ReadOnly))
        return false;
    SourceFromStream(leido);
    return true;
}

void TPageBuffer::AddEndSource(const QString& Source)
{
    FBufSource.append(Source);
}

void TPageBuffer::SetVarVal(const QString& VarKey, const QString& VarVal)
{
    const QString valor = VarVal.isEmpty() ? QStringLiteral(" ") : VarVal;
    for (auto& par : FBufPairs) {
        if (par.first.compare(VarKey, Qt::CaseInsensitive) == 0) {
            par.second = valor;
            return;
        }
    }
    FBufPairs.emplace_back(VarKey, valor);
}

QString TPageBuffer::GetVarVal(const QString& VarKey) const
{
    for (const auto& par : FBufPairs)
        if (par.first.compare(VarKey, Qt::CaseInsensitive) == 0)
            return par.second;
    return QString();
}

namespace {

bool letra_ascii(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Whether `ventana` matches `patron` (ASCII, as long) as a case-insensitive search matches it: an
// ASCII character as its letter in either case or as itself; a window holding any other
// character is compared by Qt's own case folding (the Kelvin sign matches "k", the long s "s").
bool igual_sin_mayusculas(QStringView ventana, QStringView patron)
{
    for (qsizetype k = 0; k < patron.size(); ++k) {
        const char16_t t = ventana[k].unicode();
        const char16_t p = patron[k].unicode();
        if (t >= 128)
            return ventana.compare(patron, Qt::CaseInsensitive) == 0;
        if (t != p && !(letra_ascii(p) && (t | 0x20) == (p | 0x20)))
            return false;
    }
    return true;
}

// texto.replace(patron, valor, Qt::CaseInsensitive), the same matches found faster when the
// pattern is ASCII and starts with characters that are no letters (the "<#" of "<#NAME>"): no
// other character matches one of those in any case, so a match can start only where they stand
// as they are, and the rest of each place is compared as the case-insensitive search compares it.
void reemplazo(QString& texto, const QString& patron, const QString& valor)
{
    const qsizetype n = patron.size();
    const bool ascii = std::all_of(patron.cbegin(), patron.cend(), [](QChar c) { return c.unicode() < 128; });
    qsizetype cabeza = 0;
    while (ascii && cabeza < n && !letra_ascii(patron[cabeza].unicode()))
        ++cabeza;
    if (cabeza == 0) {
        texto.replace(patron, valor, Qt::CaseInsensitive);
        return;
    }
    const QStringView inicio = QStringView(patron).left(cabeza);
    const QStringView resto = QStringView(patron).mid(cabeza);
    const QStringView t(texto);
    const auto siguiente = [&](qsizetype desde) {
        for (qsizetype i = t.indexOf(inicio, desde); i >= 0 && i + n <= t.size(); i = t.indexOf(inicio, i + 1))
            if (igual_sin_mayusculas(t.mid(i + cabeza, n - cabeza), resto))
                return i;
        return qsizetype(-1);
    };
    qsizetype i = siguiente(0);
    if (i < 0)
        return;
    QString r;
    r.reserve(texto.size() + valor.size());
    qsizetype desde = 0;
    for (; i >= 0; i = siguiente(desde)) {
        r.append(t.mid(desde, i - desde));
        r.append(valor);
        desde = i + n;
    }
    r.append(t.mid(desde));
    texto = std::move(r);
}

// Where the opening delimiter stands in a page being filled, kept from one name to the next, so
// that each name is looked for only there rather than in the whole page. The delimiter is ASCII
// with no letter (the "<#" of "<#NAME>"): a case-insensitive search finds it only as it is.
class LugaresDelimitador {
public:
    static bool sirve(const QString& inicio)
    {
        return !inicio.isEmpty() && std::all_of(inicio.cbegin(), inicio.cend(), [](QChar c) {
            return c.unicode() < 128 && !letra_ascii(c.unicode());
        });
    }

    LugaresDelimitador(const QString& texto, const QString& inicio) : m_inicio(inicio)
    {
        anoto(texto, 0, texto.size());
    }

    // reemplazo(texto, patron, valor) for a pattern that starts with the delimiter, looked for at
    // the places known; then, unless it is the `ultimo` name looked for, the places of the new
    // text: those of the parts kept, moved, and those found again where a value went in and at
    // its edges.
    void reemplazo(QString& texto, const QString& patron, const QString& valor, bool ultimo)
    {
        const qsizetype n = patron.size(), k = m_inicio.size();
        const QStringView resto = QStringView(patron).mid(k);
        const bool ascii = std::all_of(resto.cbegin(), resto.cend(), [](QChar c) { return c.unicode() < 128; });
        const QStringView t(texto);
        const auto coincide = [&](qsizetype i) {
            const QStringView ventana = t.mid(i + k, n - k);
            return ascii ? igual_sin_mayusculas(ventana, resto) : ventana.compare(resto, Qt::CaseInsensitive) == 0;
        };
        QString r;
        std::vector<Pieza> piezas;      // the parts kept, each followed by a value
        qsizetype desde = 0;
        for (const qsizetype i : m_lugares) {
            if (i < desde || i + n > t.size() || !coincide(i))
                continue;
            if (piezas.empty())
                r.reserve(texto.size() + valor.size());
            piezas.push_back({desde, i, r.size()});
            r.append(t.mid(desde, i - desde));
            r.append(valor);
            desde = i + n;
        }
        if (piezas.empty())
            return;
        piezas.push_back({desde, t.size(), r.size()});
        r.append(t.mid(desde));
        if (ultimo) {
            texto = std::move(r);
            return;
        }

        std::vector<qsizetype> anteriores;
        anteriores.swap(m_lugares);
        size_t j = 0;
        qsizetype visto = 0;    // where the places looked for again end
        for (size_t p = 0; p < piezas.size(); ++p) {
            const Pieza& z = piezas[p];
            for (; j < anteriores.size() && anteriores[j] < z.hasta; ++j)
                if (anteriores[j] >= z.desde && anteriores[j] + k <= z.hasta)
                    m_lugares.push_back(anteriores[j] - z.desde + z.a);
            if (p + 1 == piezas.size())
                break;
            const qsizetype inicio_valor = z.a + (z.hasta - z.desde);
            const qsizetype fin_valor = inicio_valor + valor.size();
            anoto(r, std::max(inicio_valor - k + 1, visto), fin_valor);
            visto = fin_valor;
        }
        texto = std::move(r);
    }

private:
    struct Pieza {
        qsizetype desde, hasta;     // in the text before
        qsizetype a;                // where it starts in the text after
    };

    // The delimiters of `texto` that start in [desde, hasta).
    void anoto(const QString& texto, qsizetype desde, qsizetype hasta)
    {
        const QStringView t = QStringView(texto).first(std::min(texto.size(), hasta + m_inicio.size() - 1));
        for (qsizetype i = t.indexOf(m_inicio, std::max<qsizetype>(desde, 0)); i >= 0 && i < hasta; i = t.indexOf(m_inicio, i + 1))
            m_lugares.push_back(i);
    }

    QString m_inicio;
    std::vector<qsizetype> m_lugares;   // in order
};

}  // namespace

QString TPageBuffer::Content() const
{
    QString texto;
    for (const QString& l : FBufSource)
        texto += l + QLatin1String("\r\n");
    std::optional<LugaresDelimitador> lugares;
    if (LugaresDelimitador::sirve(FVarDelimStart))
        lugares.emplace(texto, FVarDelimStart);
    for (size_t i = 0; i < FBufPairs.size(); ++i) {
        const auto& [nombre, valor_crudo] = FBufPairs[i];
        QString valor = valor_crudo.trimmed();
        if (valor.isEmpty() && !FValNull.isEmpty())
            valor = FValNull;
        if (nombre.compare(QLatin1String("LINEAS"), Qt::CaseInsensitive) != 0)
            valor = escapo_html(valor);
        const QString patron = FVarDelimStart + nombre + FVarDelimEnd;
        if (lugares)
            lugares->reemplazo(texto, patron, valor, i + 1 == FBufPairs.size());
        else
            reemplazo(texto, patron, valor);
    }
    return texto;
}

QString TPageBuffer::Content2JS() const
{
    QStringList salida;
    for (QString l : lineas_de(Content())) {
        l.replace(QLatin1Char('\''), QLatin1String("''"));
        salida << QLatin1Char('\'') + l + QLatin1String("'+");
    }
    return salida.join(QLatin1Char('\n'));
}

QString TPageBuffer::SaveContent(const QString& Ext)
{
    const QString carpeta = carpeta_temporal_ejecucion();
    if (carpeta.isEmpty())
        return QString();
    // Only the extension's own characters: it never leads outside the folder.
    QString ext = Ext;
    ext.remove(QLatin1Char('/'));
    ext.remove(QLatin1Char('\\'));
    QTemporaryFile f(QDir(carpeta).filePath(QStringLiteral("GESXXXXXX") + ext));
    f.setAutoRemove(false);
    if (!f.open())
        return QString();
    const QByteArray b = bytes_pagina(Content());
    if (f.write(b) != b.size()) {
        f.remove();
        return QString();
    }
    f.close();
    return f.fileName();
}

bool TPageBuffer::SaveContentInFile(const QString& FileName)
{
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray b = bytes_pagina(Content());
    return f.write(b) == b.size() && f.commit();
}

void TPageBuffer::ViewContent(const QString& Ext)
{
    // The page shown last: its program has read it by the time another is shown.
    static QString mostrada;
    const QString archivo = SaveContent(Ext);
    if (archivo.isEmpty()) {
        muestro_mensaje_error(texto_error_pagina(ERROR_PAGINA_NO_ESCRITA));
        return;
    }
    if (servicio().muestro(archivo)) {
        if (!mostrada.isEmpty() && mostrada != archivo)
            QFile::remove(mostrada);
        mostrada = archivo;
        return;
    }
    // Nothing showed it: the page is kept outside the run's folder, and the clerk is told where.
    const QString carpeta = carpeta_paginas_guardadas();
    const QString guardada = creo_carpeta_privada(carpeta) ? QDir(carpeta).filePath(QFileInfo(archivo).fileName())
                                                            : QString();
    if (!guardada.isEmpty() && QFile::rename(archivo, guardada)) {
        muestro_mensaje_error(QStringLiteral("No hay un programa para mostrar la página en este equipo. "
                                             "La página quedó guardada en ")
                              + QDir::toNativeSeparators(guardada));
        return;
    }
    QFile::remove(archivo);
    muestro_mensaje_error(QStringLiteral("No hay un programa para mostrar la página en este equipo, "
                                         "y no se pudo guardar en ")
                          + QDir::toNativeSeparators(carpeta));
}

void TPageBuffer::PrintContent(const QString& Ext)
{
    const QString archivo = SaveContent(Ext);
    const int r = archivo.isEmpty() ? ERROR_PAGINA_NO_ESCRITA : servicio().imprimo(archivo);
    // Printed or refused, the page was read: its file is not needed any more.
    if (!archivo.isEmpty())
        QFile::remove(archivo);
    if (r != 0)
        muestro_mensaje_error(texto_error_pagina(r));
}

}  // namespace dravolt
