#include "printing/definicion_fr3.h"

#include "xml/funciones_xml.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace dravolt {

bool ElementoFr3::tiene(const QString& nombre) const
{
    for (const auto& a : atributos)
        if (a.first == nombre)
            return true;
    return false;
}

const QString* ElementoFr3::busco(QLatin1StringView nombre) const
{
    for (const auto& a : atributos)
        if (a.first == nombre)
            return &a.second;
    return nullptr;
}

QString ElementoFr3::valor(const QString& nombre, const QString& por_defecto) const
{
    for (const auto& a : atributos)
        if (a.first == nombre)
            return a.second;
    return por_defecto;
}

void ElementoFr3::pongo(const QString& nombre, const QString& nuevo)
{
    for (auto& a : atributos)
        if (a.first == nombre) {
            a.second = nuevo;
            return;
        }
    atributos.append({nombre, nuevo});
}

QStringList inicio_definicion_fr3()
{
    QStringList r;
    r << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    r << QStringLiteral(
        "<TfrxReport Version=\"4.3\" DotMatrixReport=\"False\" IniFile=\"\\Software\\Fast Reports\" "
        "PreviewOptions.Buttons=\"4095\" PreviewOptions.Zoom=\"1\" PrintOptions.Printer=\"Default\" "
        "PrintOptions.PrintOnSheet=\"0\" ReportOptions.CreateDate=\"40631.421830625\" "
        "ReportOptions.Description.Text=\"\" ReportOptions.LastChange=\"40631.7298933912\" "
        "ScriptLanguage=\"PascalScript\" ScriptText.Text=\"begin&#13;&#10;&#13;&#10;end.\" "
        "PropData=\"044C656674025403546F7002080844617461736574730100095661726961626C65730100055374796C650100\">");
    r << QStringLiteral("  <TfrxDataPage Name=\"Data\" Height=\"1000\" Left=\"0\" Top=\"0\" Width=\"1000\"/>");
    return r;
}

QString mensaje_definicion_no_valida()
{
    return QStringLiteral("ERROR: pueden existir caracteres no validos en el documento. Verifique");
}

namespace {

// The names of elements and attributes repeat from object to object, mostly in the same order:
// each is kept once and shared by every element that carries it.
class Nombres {
public:
    QString nombre(QStringView n)
    {
        const qsizetype total = m_nombres.size();
        for (qsizetype k = 0; k < total; ++k) {
            const qsizetype i = (m_siguiente + k) % total;   // after the last one found, first
            if (m_nombres[i] == n) {
                m_siguiente = i + 1;
                return m_nombres[i];
            }
        }
        QString nuevo = n.toString();
        if (total < 128) {                                   // a file of many odd names is read as it is
            m_nombres.append(nuevo);
            m_siguiente = total + 1;
        }
        return nuevo;
    }

private:
    QList<QString> m_nombres;
    qsizetype m_siguiente = 0;
};

ElementoFr3 elemento(const QXmlStreamReader& x, Nombres& nombres)
{
    ElementoFr3 e;
    e.clase = nombres.nombre(x.name());
    const QXmlStreamAttributes atr = x.attributes();
    e.atributos.reserve(atr.size());
    for (const QXmlStreamAttribute& a : atr)
        e.atributos.append({nombres.nombre(a.qualifiedName()), a.value().toString()});
    return e;
}

}  // namespace

bool leo_definicion_fr3(const QByteArray& texto, DefinicionFr3& definicion, QString* error)
{
    auto falla = [&](const QString& motivo) {
        if (error)
            *error = motivo;
        return false;
    };
    QByteArray datos = texto;
    if (datos.startsWith("\xEF\xBB\xBF"))
        datos.remove(0, 3);

    LectorXmlSeguro l(datos);
    QXmlStreamReader& x = l.lector();
    x.setNamespaceProcessing(false);
    DefinicionFr3 leida;
    Nombres nombres;
    bool hay_pagina = false;
    int profundidad = 0;
    bool en_pagina = false;
    while (!x.atEnd()) {
        switch (l.siguiente()) {
        case QXmlStreamReader::DTD:
            return falla(QStringLiteral("la definición declara un tipo de documento"));
        case QXmlStreamReader::EntityReference:
            return falla(QStringLiteral("la definición usa una entidad"));
        case QXmlStreamReader::StartElement:
            ++profundidad;
            if (profundidad == 2 && !hay_pagina && x.name() == QLatin1String("TfrxReportPage")) {
                leida.pagina = elemento(x, nombres);
                hay_pagina = true;
                en_pagina = true;
            } else if (profundidad == 3 && en_pagina) {
                leida.objetos.append(elemento(x, nombres));
            }
            break;
        case QXmlStreamReader::EndElement:
            if (profundidad == 2)
                en_pagina = false;
            --profundidad;
            break;
        default:
            break;
        }
    }
    if (x.hasError())
        return falla(QStringLiteral("línea %1: %2").arg(x.lineNumber()).arg(x.errorString()));
    if (!hay_pagina)
        return falla(QStringLiteral("la definición no tiene página (TfrxReportPage)"));
    definicion = std::move(leida);
    return true;
}

QString escapo_atributo_fr3(const QString& valor)
{
    const bool limpio = std::all_of(valor.cbegin(), valor.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x20 && u != '&' && u != '<' && u != '>' && u != '"' && u != 0xFFFE && u != 0xFFFF;
    });
    if (limpio)
        return valor;
    QString r;
    r.reserve(valor.size() + valor.size() / 8);
    for (const QChar c : valor) {
        switch (c.unicode()) {
        case '&': r += QLatin1String("&amp;"); break;
        case '<': r += QLatin1String("&lt;"); break;
        case '>': r += QLatin1String("&gt;"); break;
        case '"': r += QLatin1String("&#34;"); break;
        case '\r': r += QLatin1String("&#13;"); break;
        case '\n': r += QLatin1String("&#10;"); break;
        case '\t': r += QLatin1String("&#9;"); break;
        default:
            if (c.unicode() >= 0x20 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF)
                r += c;
        }
    }
    return r;
}

QString numero_fr3(double valor)
{
    // Qt's 'g' with 15 digits, which goes through a slow exact conversion. When the shortest
    // text that reads back as the same number has at most 15 digits, rounding to 15 digits gives
    // those digits, and no tie can arise (Qt rounds ties away from zero, std::to_chars to even),
    // so the standard library's "%.15g" writes the same text. Zero is "0" (also -0), as Qt writes it.
    if (valor == 0)
        return QStringLiteral("0");
    if (std::isfinite(valor)) {
        char b[40];
        const auto corta = std::to_chars(b, b + sizeof b, valor, std::chars_format::scientific);
        int cifras = 0;
        for (const char* p = b; p < corta.ptr && *p != 'e'; ++p)
            cifras += *p >= '0' && *p <= '9';
        if (cifras <= 15) {
            const auto r = std::to_chars(b, b + sizeof b, valor, std::chars_format::general, 15);
            return QString::fromLatin1(b, r.ptr - b);
        }
    }
    return QString::number(valor, 'g', 15);
}

namespace {

bool es_blanco_ascii(char16_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

bool leo_numero_fr3(QStringView texto, double& valor)
{
    // A definition carries hundreds of numbers, nearly all short ASCII decimals: those are read
    // straight from the characters. std::from_chars takes a subset of what Qt's C conversion
    // takes and rounds as it does (both give the nearest double); whatever it does not read
    // whole (a leading "+", "inf", other white space, an underflow, a long or odd text) goes
    // through Qt's conversion, which decides.
    qsizetype i = 0, fin = texto.size();
    while (i < fin && es_blanco_ascii(texto[i].unicode()))
        ++i;
    while (fin > i && es_blanco_ascii(texto[fin - 1].unicode()))
        --fin;
    char b[48];
    if (fin > i && fin - i <= qsizetype(sizeof b)) {
        qsizetype n = 0;
        for (qsizetype k = i; k < fin; ++k) {
            const char16_t c = texto[k].unicode();
            if (c >= 0x80)
                break;
            b[n++] = char(c);
        }
        if (n == fin - i) {
            double v = 0;
            const auto r = std::from_chars(b, b + n, v, std::chars_format::general);
            if (r.ec == std::errc() && r.ptr == b + n) {
                if (!std::isfinite(v))
                    return false;
                valor = v;
                return true;
            }
        }
    }
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    valor = v;
    return true;
}

}  // namespace dravolt
