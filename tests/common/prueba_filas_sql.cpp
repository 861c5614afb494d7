#include "common/consultas.h"
#include "common/filas_sql.h"
#include "common/vtxquery.h"
#include "support/bases_prueba.h"

#include <gtest/gtest.h>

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
            if (c != 1 && c != 3 && c != 4)
                EXPECT_EQ(filas.entero(c), esperado[i].enteros[c]) << i << " " << c;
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

INSTANCIO_MOTORES(PruebaFilasSql);
