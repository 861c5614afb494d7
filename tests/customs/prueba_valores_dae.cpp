// The value forms of the customs declarations: padded codes, aligned amounts, escaped and cut
// texts, dates, and the element and envelope lines.

#include "base/ajustes.h"
#include "base/funciones.h"
#include "xml/espacio_dae.h"
#include "customs/valores_dae.h"
#include "platform/registro.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace dravolt {
namespace {

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

TEST(ValoresDae, Digitos)
{
    struct Caso {
        long long valor;
        int ancho;
        const char* esperado;
    };
    const Caso casos[] = {
        {858, 3, "858"}, {32, 3, "032"}, {5, 3, "005"}, {0, 3, "000"},
        {1234, 3, "1234"},      // a wider number keeps every digit
        {-5, 3, "0-5"},         // the blank before the sign becomes a zero as well
        {1234, 6, "001234"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(dae_digitos(c.valor, c.ancho), u8(c.esperado)) << c.valor << " " << c.ancho;
    EXPECT_EQ(dae_3_digitos(76), QStringLiteral("076"));
    EXPECT_EQ(dae_entero(-12), QStringLiteral("-12"));
    EXPECT_EQ(dae_entero(0), QStringLiteral("0"));
}

TEST(ValoresDae, Decimal)
{
    struct Caso {
        double valor;
        int ancho;
        int decimales;
        const char* esperado;
    };
    const Caso casos[] = {
        {1234.5, 15, 2, "        1234.50"},
        {28, 8, 1, "    28.0"},
        {1000, 8, 1, "  1000.0"},
        {0.125, 15, 2, "           0.13"},      // exact halves go away from zero
        {2.675, 15, 2, "           2.68"},      // on the written digits, not the binary value
        {-2.5, 8, 0, "      -3"},
        {-1234.5, 15, 2, "       -1234.50"},
        {0, 17, 3, "            0.000"},
        {-0.0004, 17, 3, "            0.000"},  // never "-0.000"
        {123456789012.5, 8, 1, "123456789012.5"},   // wider than the field: every character
    };
    for (const auto& c : casos) {
        const QString r = dae_decimal(c.valor, c.ancho, c.decimales);
        EXPECT_EQ(r, u8(c.esperado)) << c.valor;
        EXPECT_GE(r.size(), c.ancho) << c.valor;
    }
}

// The amounts are written as the number mask "0.00..." writes them, for every size, sign and
// rounding: halves, carries through nines, tiny and huge values, the general form past 1E18.
TEST(ValoresDae, DecimalComoLaMascara)
{
    std::vector<double> valores = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.0005, -0.0005, 0.00049999, 0.125, 2.675, 500.125,
                                   -500.125, 999.9995, -999.9995, 9.9999999999999, 99999.99999, 0.1 + 0.2, 1e-5, 1e-300,
                                   -1e-300, 123456789.123456, 1e15, 1e17, 9.99999999999999e17, 1e18, -1e18, 5e20,
                                   std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min()};
    std::mt19937_64 azar(20261215);
    for (int i = 0; i < 3000; ++i) {
        const double escala = std::pow(10.0, static_cast<int>(azar() % 25) - 8);
        const double v = static_cast<double>(static_cast<long long>(azar() % 2000001) - 1000000) / 1000.0 * escala;
        valores.push_back(v);
        valores.push_back(std::round(v * 1000) / 1000 + (azar() % 2 ? 0.0005 : -0.0005));
    }
    for (const double v : valores)
        for (int decimales = 0; decimales <= 4; ++decimales) {
            QString mascara = QStringLiteral("0");
            if (decimales > 0)
                mascara += QLatin1Char('.') + QString(decimales, QLatin1Char('0'));
            for (const int ancho : {0, 8, 17})
                ASSERT_EQ(dae_decimal(v, ancho, decimales), dae_alineado(formateo_numero(mascara, v), ancho))
                    << v << " " << decimales << " " << ancho;
        }
}

TEST(ValoresDae, ElementoEnUnaLinea)
{
    EXPECT_EQ(dae_elemento(QLatin1String("Peso"), QStringLiteral("1.5")), QStringLiteral("<Peso>1.5</Peso>"));
    EXPECT_EQ(dae_elemento(QStringLiteral("Año"), QString()), QString::fromUtf8("<Año></Año>"));
}

TEST(ValoresDae, TextoCortadoYEscapado)
{
    const QString emoji = u8("\xF0\x9F\x9A\x9B");    // one character outside the BMP (two UTF-16 units)
    struct Caso {
        QString texto;
        int n;
        QString esperado;
    };
    const Caso casos[] = {
        {u8("A&B <C> \"D\" 'E'"), 0, u8("A&amp;B &lt;C&gt; \"D\" 'E'")},
        {u8("  ÁÉÍ ñ  "), 0, u8("ÁÉÍ ñ")},                          // trimmed, accents kept
        {u8("ABCDE"), 5, u8("ABCDE")},                               // exactly n
        {u8("ABCDEF"), 5, u8("ABCDE")},                              // n + 1
        {u8("ABCD&"), 5, u8("ABCD&amp;")},                           // the cut comes before the escape
        {u8("ABCDE&"), 5, u8("ABCDE")},                              // never half an escape
        {u8("AB") + emoji, 3, u8("AB")},                             // never half a surrogate pair
        {u8("AB") + emoji, 4, u8("AB") + emoji},
        {u8("A\tB\x01" "C\x1F" "D\x7F"), 0, u8("A\tBCD\x7F")},      // control characters dropped, tab kept
        {u8("\x01 X \x02"), 0, u8("X")},
        {u8("ABC   "), 4, u8("ABC")},                                // trimmed after the cut
    };
    for (const auto& c : casos)
        EXPECT_EQ(dae_texto(c.texto, c.n), c.esperado) << c.texto.toStdString() << " " << c.n;
}

TEST(ValoresDae, TalCualEscapaSinRecortar)
{
    EXPECT_EQ(dae_tal_cual(u8(" A&<B> ")), u8(" A&amp;&lt;B&gt; "));
    EXPECT_EQ(dae_tal_cual(u8("X\x0BY\xEF\xBF\xBE")), u8("XY"));     // vertical tab and U+FFFE dropped
    const QString solo_alto = QString(QChar(0xD83D)) + u8("Z");        // a lone high surrogate
    EXPECT_EQ(escapo_texto_dae(solo_alto), u8("Z"));
}

TEST(ValoresDae, FechasSiNoYElementos)
{
    EXPECT_EQ(dae_fecha(QDate(2024, 3, 5)), u8("2024-03-05"));
    EXPECT_EQ(dae_fecha(QDate()), u8("1899-12-30"));
    EXPECT_EQ(dae_fecha(QDate(1899, 12, 30)), u8("1899-12-30"));
    EXPECT_EQ(dae_fecha_hora(QDateTime(QDate(2024, 3, 5), QTime(17, 4, 9))), u8("2024-03-05T17:04:09"));
    EXPECT_EQ(dae_si_no(true), u8("S"));
    EXPECT_EQ(dae_si_no(false), u8("N"));
    EXPECT_EQ(dae_elemento(u8("Observacion"), QString()), u8("<Observacion></Observacion>"));
    EXPECT_EQ(dae_elemento(u8("Recinto"), u8("0001")), u8("<Recinto>0001</Recinto>"));
    EXPECT_EQ(dae_texto_mensaje({u8("<a>"), u8("</a>")}), u8("<a>\r\n</a>"));
}

TEST(ValoresDae, InicioConElEspacioDeNombresConfigurado)
{
    Registro maquina(Colmena::Maquina);
    const QString valor = QLatin1String(VALOR_NAMESPACE_DAE);
    EXPECT_EQ(dae_inicio(), u8("<DAE xmlns=\"") + QLatin1String(NAMESPACE_DAE_POR_DEFECTO) + u8("\">"));

    ASSERT_TRUE(maquina.grabo_texto(clave_programa(), valor, u8("https://x.example/a?b=1&c=\"2\"/LUCIA/DAE")));
    const QString inicio = dae_inicio();
    maquina.borro_valor(clave_programa(), valor);
    EXPECT_EQ(inicio, u8("<DAE xmlns=\"https://x.example/a?b=1&amp;c=&quot;2&quot;/LUCIA/DAE\">"));
    QDomDocument d;
    ASSERT_TRUE(d.setContent(inicio + u8("</DAE>"), true));
    EXPECT_EQ(d.documentElement().namespaceURI(), u8("https://x.example/a?b=1&c=\"2\"/LUCIA/DAE"));
}

}  // namespace
}  // namespace dravolt
