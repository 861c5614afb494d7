#include "printing/definicion_fr3.h"

#include "common/funciones_xml.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace dravolt {

bool ElementoFr3::tiene(const QString& nombre) const
{
    for (const auto& a : atributos)
        if (a.first == nombre)
            return true;
    return false;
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

ElementoFr3 elemento(const QXmlStreamReader& x)
{
    ElementoFr3 e;
    e.clase = x.name().toString();
    const QXmlStreamAttributes atr = x.attributes();
    e.atributos.reserve(atr.size());
    for (const QXmlStreamAttribute& a : atr)
        e.atributos.append({a.qualifiedName().toString(), a.value().toString()});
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
                leida.pagina = elemento(x);
                hay_pagina = true;
                en_pagina = true;
            } else if (profundidad == 3 && en_pagina) {
                leida.objetos.append(elemento(x));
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
    return QString::number(valor, 'g', 15);
}

}  // namespace dravolt
