#include "customs/valores_dae.h"

#include "base/fechas.h"
#include "base/funciones.h"
#include "xml/funciones_xml.h"
#include "xml/espacio_dae.h"
#include "reference/te_tipo_doc_personal.h"

namespace dravolt {

namespace {

bool cabe_en_xml(char32_t c)
{
    if (c == 0x9 || c == 0xA || c == 0xD)
        return true;
    if (c < 0x20)
        return false;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return c != 0xFFFE && c != 0xFFFF;
}

}  // namespace

QString escapo_texto_dae(const QString& texto)
{
    QString r;
    r.reserve(texto.size() + 8);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            r += c;
            r += texto.at(++i);
            continue;
        }
        switch (c.unicode()) {
        case u'&': r += QLatin1String("&amp;"); break;
        case u'<': r += QLatin1String("&lt;"); break;
        case u'>': r += QLatin1String("&gt;"); break;
        default:
            if (cabe_en_xml(c.unicode()))
                r += c;
        }
    }
    return r;
}

QString dae_tal_cual(const QString& texto)
{
    return escapo_texto_dae(texto);
}

QString dae_entero(long long valor)
{
    return QString::number(valor);
}

QString dae_digitos(long long valor, int ancho)
{
    return cambio_blancos_por_ceros_xml(QString::number(valor).rightJustified(ancho, QLatin1Char(' ')));
}

QString dae_3_digitos(long long valor)
{
    return dae_digitos(valor, 3);
}

QString dae_alineado(const QString& texto, int ancho)
{
    return texto.rightJustified(ancho, QLatin1Char(' '));
}

QString dae_decimal(double valor, int ancho, int decimales)
{
    QString mascara = QStringLiteral("0");
    if (decimales > 0)
        mascara += QLatin1Char('.') + QString(decimales, QLatin1Char('0'));
    return dae_alineado(formateo_numero(mascara, valor), ancho);
}

QString dae_texto(const QString& texto, int n)
{
    return recorto(escapo_texto_dae(corto_caracteres(texto, n)));
}

QString dae_codigo_documento(Tipo_Doc_Personal* tipos, int tipo_doc)
{
    if (!tipos)
        return QString();
    return escapo_texto_dae(tipos->doy_cod_doc_por_codigo(tipo_doc));
}

QString dae_si_no(bool valor)
{
    return valor ? QStringLiteral("S") : QStringLiteral("N");
}

QString dae_fecha(const QDate& fecha)
{
    return (fecha.isValid() ? fecha : fecha_cero()).toString(QStringLiteral("yyyy-MM-dd"));
}

QString dae_fecha_hora(const QDateTime& momento)
{
    return momento.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

QString dae_elemento(const QString& nombre, const QString& valor)
{
    return QLatin1Char('<') + nombre + QLatin1Char('>') + valor + QLatin1String("</") + nombre + QLatin1Char('>');
}

QString dae_inicio()
{
    QString ns = escapo_texto_dae(espacio_nombres_dae());
    ns.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return QStringLiteral("<DAE xmlns=\"") + ns + QStringLiteral("\">");
}

QString dae_texto_mensaje(const QStringList& lineas)
{
    return lineas.join(QStringLiteral("\r\n"));
}

}  // namespace dravolt
