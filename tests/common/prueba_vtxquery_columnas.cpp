// A query object's columns by name when it is opened again on other statements: every name is
// looked for in the result open now; a column found in one read before is taken again only for a
// result of the same names in the same order.
#include "database/vtxquery.h"
#include "support/bases_prueba.h"

#include <gtest/gtest.h>

#include <optional>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

class PruebaColumnasPorNombre : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db().ejecuto(QStringLiteral("create table T (codigo integer, nombre varchar(40), ciudad varchar(40))"));
        db().ejecuto(QStringLiteral("insert into T (codigo, nombre, ciudad) values (7, 'siete', 'Rivera')"));
    }
};

TEST_P(PruebaColumnasPorNombre, CadaNombreSeBuscaEnElResultadoAbierto)
{
    struct Caso {
        const char* sentencia;
        const char* nombre;
        std::optional<const char*> valor;   // none: the name is not a column of that result
    };
    // One query object through every case, in this order: the same names change column, appear
    // and disappear from one statement to the next.
    const Caso casos[] = {
        {"select nombre, ciudad from T", "NOMBRE", "siete"},
        {"select nombre, ciudad from T", "ciudad", "Rivera"},
        {"select nombre, ciudad from T", "codigo", std::nullopt},
        {"select ciudad, nombre, codigo from T", "nombre", "siete"},
        {"select ciudad, nombre, codigo from T", "NOMBRE", "siete"},
        {"select ciudad, nombre, codigo from T", "codigo", "7"},
        {"select ciudad as nombre, nombre as ciudad from T", "nombre", "Rivera"},
        {"select ciudad as nombre, nombre as ciudad from T", "ciudad", "siete"},
        {"select codigo from T", "ciudad", std::nullopt},
        {"select codigo from T", "CODIGO", "7"},
        // A statement read again after others, between results of the same names in another
        // order: the columns found in one are never those of the other.
        {"select nombre, ciudad from T", "ciudad", "Rivera"},
        {"select ciudad, nombre from T", "ciudad", "Rivera"},
        {"select ciudad, nombre from T", "nombre", "siete"},
        {"select nombre, ciudad from T", "nombre", "siete"},
        {"select nombre, ciudad from T", "ciudad", "Rivera"},
        {"select ciudad, nombre from T", "nombre", "siete"},
        {"select ciudad as nombre, nombre as ciudad from T", "nombre", "Rivera"},
        {"select nombre, ciudad from T", "nombre", "siete"},
    };
    TVtxQuery q(db());
    QString abierta;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.sentencia) + " / " + c.nombre);
        if (abierta != QLatin1String(c.sentencia)) {
            q.Close();
            q.SQL.Clear();
            q.SQL.Add(QString::fromLatin1(c.sentencia));
            q.Open();
            abierta = QString::fromLatin1(c.sentencia);
            ASSERT_FALSE(q.Eof());
        }
        // Asked twice: the second answer is the first's.
        for (int vez = 0; vez < 2; ++vez) {
            if (c.valor)
                EXPECT_EQ(q.FieldByName(QString::fromLatin1(c.nombre)).AsString(), QString::fromLatin1(*c.valor));
            else
                EXPECT_THROW(q.FieldByName(QString::fromLatin1(c.nombre)), ErrorBase);
        }
    }
    // A closed query has no column of any name.
    q.Close();
    EXPECT_THROW(q.FieldByName(QStringLiteral("codigo")), ErrorBase);
}

}  // namespace

INSTANCIO_MOTORES(PruebaColumnasPorNombre);
