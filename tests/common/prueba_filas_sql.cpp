#include "database/consultas.h"
#include "database/filas_enlazadas.h"
#include "database/filas_sql.h"
#include "database/filas_sqlite.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "support/bases_prueba.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

class PruebaFilasSql : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db().ejecuto(QStringLiteral("create table T (codigo integer, nombre varchar(40), importe DOUBLE PRECISION, "
                                    "fecha varchar(8))"));
        db().ejecuto(QStringLiteral("insert into T values (1, 'O''Higgins ñ €', 12.5, '20240229')"));
        db().ejecuto(QStringLiteral("insert into T values (2, NULL, NULL, NULL)"));
        db().ejecuto(QStringLiteral("insert into T values (3, '', -0.1, '')"));
        db().ejecuto(QStringLiteral("insert into T values (NULL, ' 42 ', 1e15, '18991230')"));
    }
};

}  // namespace

// Every column of every row reads the same walking the rows directly as through the query
// object: NULLs as 0 and empty texts, numbers as text, texts with accents, numbers kept as text.
TEST_P(PruebaFilasSql, LeeLoMismoQueElObjetoDeConsulta)
{
    const QStringList sql = {QStringLiteral("select codigo, nombre, importe, fecha, nombre as n2, count(*) over () as total"),
                             QStringLiteral("from T order by codigo")};
    TVtxQuery q(db());
    lineas_sql(q, sql);
    q.Open();
    struct Leido { QStringList textos; QList<int> enteros; };
    std::vector<Leido> esperado;
    for (; !q.Eof(); q.Next()) {
        Leido l;
        for (int c = 0; c < q.FieldCount(); ++c) {
            l.textos << q.Fields(c).AsString();
            l.enteros << (c == 1 || c == 3 || c == 4 ? 0 : q.Fields(c).AsInteger());
        }
        esperado.push_back(l);
    }
    q.Close();
    ASSERT_EQ(esperado.size(), 4u);

    TVtxQuery otra(db());
    FilasSql filas(otra, sql);
    EXPECT_FALSE(otra.Active());
    EXPECT_EQ(otra.SQL.Text(), sql.join(QLatin1Char('\n')));
    size_t i = 0;
    while (filas.siguiente()) {
        ASSERT_LT(i, esperado.size());
        for (int c = 0; c < 6; ++c) {
            EXPECT_EQ(filas.texto(c), esperado[i].textos[c]) << i << " " << c;
            if (c != 1 && c != 3 && c != 4) {
                EXPECT_EQ(filas.entero(c), esperado[i].enteros[c]) << i << " " << c;
            }
        }
        ++i;
    }
    EXPECT_EQ(i, esperado.size());
    EXPECT_FALSE(filas.siguiente());
}

TEST_P(PruebaFilasSql, ErroresComoAlAbrirLaConsulta)
{
    TVtxQuery q(db());
    try {
        FilasSql filas(q, {QStringLiteral("select * from NO_EXISTE")});
        FAIL() << "leyó una tabla que no existe";
    } catch (const ErrorBD& e) {
        EXPECT_FALSE(e.texto().isEmpty());
        EXPECT_EQ(e.sentencia(), QStringLiteral("select * from NO_EXISTE"));
    }
    EXPECT_THROW(FilasSql(q, {QStringLiteral("select '") + QChar(0) + QStringLiteral("'")}), ErrorBD);
    // A text that is not a number raises when read as one, naming its column.
    FilasSql filas(q, {QStringLiteral("select nombre from T where codigo = 1")});
    ASSERT_TRUE(filas.siguiente());
    try {
        filas.entero(0);
        FAIL() << "leyó un texto como número";
    } catch (const ErrorBase& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("nombre"))) << e.texto().toStdString();
    }
}

// Reals read by position as the query object reads them, and columns found by name as its
// FieldByName finds them (any case; the first of a repeated name; none when missing).
TEST_P(PruebaFilasSql, RealesYColumnasComoElObjetoDeConsulta)
{
    const QStringList sql = {QStringLiteral("select codigo, importe, nombre, fecha, importe as IMPORTE2, codigo as Importe"),
                             QStringLiteral("from T where codigo is null or codigo <> 1 order by codigo")};
    TVtxQuery q(db());
    lineas_sql(q, sql);
    q.Open();
    std::vector<std::vector<double>> esperado;
    for (; !q.Eof(); q.Next())
        esperado.push_back({q.Fields(0).AsFloat(), q.Fields(1).AsFloat(), q.Fields(4).AsFloat(), q.Fields(5).AsFloat()});
    q.Close();
    ASSERT_EQ(esperado.size(), 3u);

    // "importe" names the second column and the sixth.
    const struct { const char* nombre; int posicion; } nombres[] = {
        {"codigo", 0}, {"IMPORTE", 1}, {"importe2", 4}, {"Nombre", 2}, {"fecha", 3}, {"no_esta", -1},
    };
    lineas_sql(q, sql);
    for (q.Open(); !q.Eof(); q.Next()) {
        for (const auto& n : nombres) {
            if (n.posicion < 0)
                EXPECT_THROW(q.FieldByName(QLatin1String(n.nombre)), ErrorBase);
            else
                EXPECT_EQ(q.FieldByName(QLatin1String(n.nombre)).AsString(), q.Fields(n.posicion).AsString()) << n.nombre;
        }
    }
    q.Close();
    TVtxQuery otra(db());
    FilasSql filas(otra, sql);
    for (const auto& n : nombres)
        EXPECT_EQ(filas.columna(QLatin1String(n.nombre)), n.posicion) << n.nombre;
    size_t i = 0;
    while (filas.siguiente()) {
        ASSERT_LT(i, esperado.size());
        const double leidos[] = {filas.real(0), filas.real(1), filas.real(4), filas.real(5)};
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(leidos[c], esperado[i][c]) << i << " " << c;
        ++i;
    }
    EXPECT_EQ(i, esperado.size());
}

// The six-decimal text a bound row writes for a number is FloatToStr's, the shortcut taken or not.
TEST_P(PruebaFilasSql, DecimalComoFloatToStr)
{
    TVtxQuery q(db());
    std::vector<double> valores = {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1e-6, -1e-6, 1e-7, -1e-7, 5e-7, 4.9999999e-7,
                                   0.0000005, 0.0078125, -0.0078125, 1.0 / 128, 3.0 / 1024, 1.0 / 3, -2.0 / 3,
                                   0.1 + 0.2, 12.5, 123456.789, 2147483647.999999, 2147483647.9999995,
                                   2147483648.0, -2147483648.0, 2147483648.5, 8589934591.5, 1e12, 1e15 + 0.3, 1e300,
                                   5e-324, 2.2250738585072014e-308, std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                   9.9995, 2.4995, 0.0009999, 0.0005};
    // Millionths, halves of millionths and binary fractions across the range, and their
    // neighbours one step away.
    for (long long k = -3000; k <= 3000; ++k) {
        valores.push_back(k / 1e6);
        valores.push_back((k + 0.5) / 1e6);
        valores.push_back(k * 10.5);
        valores.push_back(k * 2.25);
        valores.push_back(k / 128.0);
        valores.push_back(k * 715827.123456);
        valores.push_back(std::nextafter(k * 0.001, 1e300));
        valores.push_back(std::nextafter(k * 0.001, -1e300));
    }
    for (double v : valores)
        EXPECT_EQ(FilasEnlazadas::decimal(q, v), q.FloatToStr(v)) << v;
}

// A number bound to a row stores what its literal stores, in the amounts' column type: whole
// numbers small and large, negative and negative zero, fractions exact in binary or not, more
// decimals than a literal keeps, numbers beyond the millionths a double tells apart, and decimals
// an engine reads its own way rather than as the nearest double. Each value is written once as a
// literal and once bound, and both rows read back alike, value and text.
TEST_P(PruebaFilasSql, NumeroLigadoGuardaLoQueSuLiteral)
{
    TVtxQuery q(db());
    db().ejecuto(QStringLiteral("create table IMPORTES (codigo integer, forma integer, importe %1)").arg(q.DoubleDef()));
    std::vector<double> valores = {0.0, -0.0, 1.0, -1.0, 5.0, 12.0, 86400.0, 1e9, -1e9, 2147483647.0, -2147483647.0,
                                   2147483646.0, 0.5, -2.5, 12.5, 0.1, -0.1, 1.0 / 3, 1e-6, 1e-7, 123456.789,
                                   2147483647.999999, 2147483647.9999995, 2147483648.0, 4294967296.0, 1e12 + 0.25,
                                   1e15 + 0.3, 9.9999999, 2.0000004,
                                   // SQLite reads these decimal texts a bit away from the nearest
                                   // double, above and below: a literal stores that reading.
                                   0.002877, 0.011227, 0.023859, -0.024421, 0.032093};
    for (long long k = -40; k <= 40; ++k) {
        valores.push_back(k * 1000003.0);
        valores.push_back(k / 7.0);
        valores.push_back(k * 0.001);
        valores.push_back(std::nextafter(static_cast<double>(k), 1e300));
    }
    {
        Transaccion tx(db());
        const FilasEnlazadas filas(q, QStringLiteral("insert into IMPORTES (codigo, forma, importe) values"), 3);
        for (size_t i = 0; i < valores.size(); ++i) {
            db().ejecuto(QStringLiteral("insert into IMPORTES (codigo, forma, importe) values (%1, 0, %2)")
                             .arg(i)
                             .arg(q.FloatToStr(valores[i])));
            filas.inserto({static_cast<int>(i), 1, FilasEnlazadas::numero_ligado(q, valores[i])});
        }
        tx.commit();
    }
    QStringList formas[2];
    QSqlQuery leo(db().base());
    ASSERT_TRUE(leo.exec(QStringLiteral("select forma, importe, cast(importe as varchar(40)) from IMPORTES "
                                        "order by forma, codigo")));
    while (leo.next()) {
        const QVariant v = leo.value(1);
        formas[leo.value(0).toInt()] << QString::fromLatin1(v.typeName()) + u':' + v.toString() + u'|'
                                            + leo.value(2).toString();
    }
    ASSERT_EQ(formas[0].size(), static_cast<qsizetype>(valores.size()));
    ASSERT_EQ(formas[1].size(), formas[0].size());
    for (qsizetype i = 0; i < formas[0].size(); ++i)
        EXPECT_EQ(formas[1][i].toStdString(), formas[0][i].toStdString()) << valores[static_cast<size_t>(i)];
}

// Texts read on the connection's kept statement (on SQLite through its own handle) are the
// driver's: plain ASCII, accents and symbols, characters beyond 16 bits, empty and NULL, blanks
// kept, numbers read as text.
TEST_P(PruebaFilasSql, TextosDeLaSentenciaGuardadaComoElControlador)
{
    db().ejecuto(QStringLiteral("create table TEXTOS (codigo integer, texto varchar(60))"));
    const QString textos[] = {QStringLiteral("MSCU1234567"), QStringLiteral("O'Higgins ñ €"), QStringLiteral("CAJAS 😀"),
                              QStringLiteral(""), QString(), QStringLiteral("ÿ"), QStringLiteral("  tres  ")};
    int codigo = 0;
    for (const QString& t : textos) {
        QSqlQuery q(db().base());
        ASSERT_TRUE(q.prepare(QStringLiteral("insert into TEXTOS values (?, ?)")));
        q.addBindValue(++codigo);
        q.addBindValue(t.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    const QString sql = QStringLiteral("select codigo, texto, codigo * 1.5 from TEXTOS where codigo > ? order by codigo");
    QStringList esperado;
    {
        QSqlQuery q(db().base());
        ASSERT_TRUE(q.prepare(sql));
        q.addBindValue(0);
        ASSERT_TRUE(q.exec());
        while (q.next())
            esperado << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
    }
    ASSERT_EQ(esperado.size(), codigo);
    for (int i = 0; i < codigo; ++i) {
        if (!textos[i].isNull()) {
            EXPECT_EQ(esperado[i].section(u'|', 1, 1), textos[i]) << i;
        }
    }
    QStringList leido;
    for (int vez = 0; vez < 2; ++vez) {   // the kept statement read again
        leido.clear();
        leo_guardada(db(), sql, {0}, false, [&](auto& filas) {
            while (filas.siguiente())
                leido << filas.texto(0) + u'|' + filas.texto(1) + u'|' + filas.texto(2);
        });
        EXPECT_EQ(leido, esperado) << vez;
    }
}

INSTANCIO_MOTORES(PruebaFilasSql);
