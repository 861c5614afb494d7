#include "widgets/numeros_formulario.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using namespace dravolt;

namespace {

const QLocale kUruguay(QLocale::Spanish, QLocale::Uruguay);
const QLocale kC = QLocale::c();
const QLocale kEstadosUnidos(QLocale::English, QLocale::UnitedStates);
const QLocale kFrancia(QLocale::French, QLocale::France);

constexpr double kNada = std::numeric_limits<double>::quiet_NaN();

struct Caso {
    const char* texto;
    double esperado;  // NaN: refused
};

void reviso(const QLocale& locale, std::initializer_list<Caso> casos, const LimitesNumero& limites = {})
{
    for (const Caso& c : casos) {
        const auto v = leo_numero_formulario(QString::fromUtf8(c.texto), limites, locale);
        if (std::isnan(c.esperado)) {
            EXPECT_FALSE(v.has_value()) << locale.name().toStdString() << " \"" << c.texto << "\" gave " << v.value_or(0);
        } else {
            ASSERT_TRUE(v.has_value()) << locale.name().toStdString() << " \"" << c.texto << "\" refused";
            EXPECT_DOUBLE_EQ(*v, c.esperado) << locale.name().toStdString() << " \"" << c.texto << "\"";
        }
    }
}

}  // namespace

TEST(NumerosFormulario, LecturaEnUruguay)
{
    reviso(kUruguay, {
        {"25.000", 25000},        // a point before three digits groups thousands
        {"1.200,50", 1200.5},
        {"25,5", 25.5},
        {"25.5", 25.5},           // a single point not before three digits is the decimal point
        {"25.50", 25.5},
        {"0.500", 0.5},           // "0" cannot lead a thousands group
        {"1234.567", 1234.567},   // neither can four digits
        {"1.234.567", 1234567},
        {"1.234.567,891", 1234567.891},
        {"  40.000,000 ", 40000}, // what the form showed, blanks around it
        {"", 0},
        {"   ", 0},
        {",5", 0.5},
        {"7,", 7},
        {"+3", 3},
        {"1.2.3", kNada},
        {"1.23.456", kNada},
        {"1.234,5,6", kNada},
        {"1,234.5", kNada},       // a comma is the decimal mark here: the point after it is wrong
        {"12kg", kNada},
        {"1e300", kNada},
        {"1e3", kNada},
        {",", kNada},
        {".", kNada},
        {"- ", kNada},
        {"25 000", kNada},
    });
}

TEST(NumerosFormulario, LecturaEnCyEnIngles)
{
    for (const QLocale& l : {kC, kEstadosUnidos}) {
        reviso(l, {
            {"25,000", 25000},
            {"1,200.50", 1200.5},
            {"25.5", 25.5},
            {"12,5", 12.5},       // a single comma not before three digits is the decimal point
            {"1,234,567", 1234567},
            {"1.200,50", kNada},
            {"12.5.1", kNada},
            {"inf", kNada},
            {"nan", kNada},
        });
    }
}

TEST(NumerosFormulario, LecturaConEspacioDeMiles)
{
    const QString texto = QStringLiteral("1") + kFrancia.groupSeparator() + QStringLiteral("234,5");
    const auto v = leo_numero_formulario(texto, {}, kFrancia);
    ASSERT_TRUE(v.has_value());
    EXPECT_DOUBLE_EQ(*v, 1234.5);
}

TEST(NumerosFormulario, NegativosYTopes)
{
    // Quantities refuse negatives and what a double column cannot keep exact.
    reviso(kUruguay, {
        {"-1", kNada},
        {"-0,001", kNada},
        {"-0", 0},
        {"999.999.999.999,999", 999999999999.999},
        {"1.000.000.000.000", kNada},
        {"99999999999999999999", kNada},
    });
    // A field that takes negatives says so.
    reviso(kUruguay, {
        {"-1.200,5", -1200.5},
        {"\xE2\x88\x92" "3", -3},  // the minus sign some keyboards type
        {"-1.000.000.000.000", kNada},
    }, con_negativos());
    reviso(kUruguay, {{"10", 10}, {"10,5", kNada}, {"1", kNada}}, LimitesNumero{2, 10});
}

TEST(NumerosFormulario, Enteros)
{
    struct CasoEntero { const char* texto; std::optional<qint64> esperado; };
    const CasoEntero casos[] = {
        {"2025", 2025},
        {"2.025", 2025},
        {"25.000", 25000},
        {"2025,0", 2025},
        {"2025,5", std::nullopt},
        {"-5", std::nullopt},
        {"3000000000", std::nullopt},   // beyond a 32-bit column
        {"", 0},
        {"abc", std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(leo_entero_formulario(QString::fromUtf8(c.texto), 0, 2147483647, kUruguay), c.esperado) << c.texto;
}

TEST(NumerosFormulario, MuestraSegunLaRegion)
{
    EXPECT_EQ(muestro_numero_formulario(25000, 3, kUruguay), QStringLiteral("25.000,000"));
    EXPECT_EQ(muestro_numero_formulario(1200.5, 2, kUruguay), QStringLiteral("1.200,50"));
    EXPECT_EQ(muestro_numero_formulario(40000, 3, kC), QStringLiteral("40000.000"));
    EXPECT_EQ(muestro_numero_formulario(1200.5, 2, kEstadosUnidos), QStringLiteral("1,200.50"));
    EXPECT_EQ(muestro_numero_formulario(-0.0001, 3, kUruguay), QStringLiteral("0,000"));
    EXPECT_EQ(muestro_numero_formulario(std::numeric_limits<double>::infinity(), 1, kC), QStringLiteral("0.0"));
}

// Package counts in lists: a whole count without decimals, a fraction as it is.
TEST(NumerosFormulario, CantidadesSinDecimalesDeMas)
{
    struct Caso {
        double valor;
        QLocale notacion;
        const char* esperado;
    };
    const Caso casos[] = {
        {12, kUruguay, "12"},           {1200, kUruguay, "1.200"},    {2.5, kUruguay, "2,5"},
        {0.125, kUruguay, "0,125"},     {0, kUruguay, "0"},           {40000, kC, "40000"},
        {1200.75, kEstadosUnidos, "1,200.75"}, {10.0004, kC, "10"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(muestro_cantidad_formulario(c.valor, 3, c.notacion), QString::fromUtf8(c.esperado)) << c.valor;
}

// A list's numbers written with the notation taken once are the texts the two functions give,
// in locales that group thousands in threes, from five digits, in twos after the first three,
// with blanks, not at all, with other digits, and in this run's own: round and random values,
// values exactly halfway between two roundings, negatives, values that round to zero, huge ones.
TEST(NumerosFormulario, NotacionDeUnaListaComoLasFunciones)
{
    std::vector<double> valores = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, -0.125, 0.0625, 1.0625, 0.015, 0.0004, -0.0004,
                                   0.0005, -0.0005, 999.9995, 9999.5, 12345.678, 1234567.891, -98765432.125, 123456789012.5,
                                   999999999999999.0, 1e15, 1e20, -1e300, 4e-320, std::numeric_limits<double>::infinity(), kNada};
    // Whole amounts and amounts with no more decimals than shown (their digits taken whole),
    // beside some with one decimal more.
    for (const double v : {5.0, 50.0, 500.0, 1000.0, 25000.0, 123456.0, 7.125, -7.125, 12.75, 1048576.25, 999999.5, 0.001, 1.001,
                           123456789012.25, 999999999999.75, 4503599627.370496, 0.0009765625, 3.0517578125e-05,
                           // halfway at six decimals, with more digits than 64 bits hold once rounded
                           10000000000000.0078125, -20000000000000.9921875})
        valores.push_back(v);
    std::mt19937_64 azar(20261215);
    for (int i = 0; i < 400; ++i) {
        const double escala = std::pow(10.0, static_cast<int>(azar() % 14) - 3);
        const double v = std::uniform_real_distribution<double>(-1.0, 1.0)(azar) * escala;
        valores.push_back(v);
        valores.push_back(std::round(v * 1000) / 1000);       // as stored: three decimals
        valores.push_back(std::round(v * 8) / 8 + 0.0625);    // often halfway at three decimals
    }
    QLocale sin_grupos = kUruguay;
    sin_grupos.setNumberOptions(QLocale::OmitGroupSeparator);
    const QLocale locales[] = {kUruguay, kC, kEstadosUnidos, kFrancia, QLocale(QLocale::Spanish, QLocale::Spain),
                               QLocale(QLocale::Hindi, QLocale::India), QLocale(QLocale::German, QLocale::Switzerland),
                               QLocale(QLocale::Arabic, QLocale::Egypt), sin_grupos, QLocale::system(), QLocale()};
    for (const QLocale& l : locales) {
        const NotacionNumeros notacion(l);
        const NotacionNumeros otra(l);   // the same locale again
        for (const double v : valores)
            for (const int d : {0, 1, 2, 3, 6}) {
                ASSERT_EQ(notacion.numero(v, d), muestro_numero_formulario(v, d, l)) << l.name().toStdString() << " " << v << " " << d;
                ASSERT_EQ(notacion.cantidad(v, d), muestro_cantidad_formulario(v, d, l)) << l.name().toStdString() << " " << v << " " << d;
                ASSERT_EQ(otra.numero(v, d), notacion.numero(v, d)) << l.name().toStdString() << " " << v << " " << d;
            }
    }
    // The common notations are written by the list's own writer, not handed back to the locale
    // for a text it would write otherwise.
    for (const QLocale& l : {kUruguay, kC, kEstadosUnidos, sin_grupos})
        EXPECT_TRUE(NotacionNumeros(l).propia()) << l.name().toStdString();
    // One after the other, locales that differ only in their options.
    EXPECT_EQ(NotacionNumeros(kUruguay).numero(1234.5, 2), QStringLiteral("1.234,50"));
    EXPECT_EQ(NotacionNumeros(sin_grupos).numero(1234.5, 2), QStringLiteral("1234,50"));
    EXPECT_EQ(NotacionNumeros(kUruguay).numero(1234.5, 2), QStringLiteral("1.234,50"));
}

// What a form shows, read back, is what it held: in the fixed locales and in the one this run
// has (the suite runs under C and under es_UY.UTF-8).
TEST(NumerosFormulario, IdaYVuelta)
{
    const double valores[] = {0, 0.5, 12.5, 999, 1000, 25000, 1200.5, 1234567.891, 999999999999.999};
    for (const QLocale& l : {kUruguay, kC, kEstadosUnidos, kFrancia, QLocale::system(), QLocale()}) {
        for (const double v : valores) {
            const QString texto = muestro_numero_formulario(v, 3, l);
            const auto leido = leo_numero_formulario(texto, {}, l);
            ASSERT_TRUE(leido.has_value()) << l.name().toStdString() << " " << texto.toStdString();
            EXPECT_NEAR(*leido, v, 1e-6) << l.name().toStdString() << " " << texto.toStdString();
            const QString entero = muestro_numero_formulario(std::floor(v), 0, l);
            EXPECT_EQ(leo_numero_formulario(entero, {}, l), std::floor(v)) << l.name().toStdString() << " " << entero.toStdString();
        }
    }
}

// One notation for the whole program: the user's regional settings, and Uruguayan notation where
// the machine gives none (a bare machine's C, C.UTF-8 or POSIX).
TEST(NotacionPrograma, LaRegionalOLaUruguaya)
{
    struct Caso {
        QLocale sistema;
        QLocale esperado;
    };
    const Caso casos[] = {
        {QLocale::c(), kUruguay},
        {QLocale(QStringLiteral("C.UTF-8")), kUruguay},
        {QLocale(QStringLiteral("POSIX")), kUruguay},
        {kUruguay, kUruguay},
        {kEstadosUnidos, kEstadosUnidos},
        {kFrancia, kFrancia},
        {QLocale(QLocale::Spanish, QLocale::Argentina), QLocale(QLocale::Spanish, QLocale::Argentina)},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(notacion_programa(c.sistema), c.esperado) << c.sistema.name().toStdString();
    // The program's start-up made it the notation of every form (this run's too).
    EXPECT_EQ(QLocale(), notacion_programa(QLocale::system()));
    EXPECT_EQ(leo_numero_formulario(QStringLiteral("30.000")), notacion_programa().decimalPoint() == QLatin1String(",")
                                                                   ? std::optional<double>(30000)
                                                                   : std::optional<double>(30));
}
