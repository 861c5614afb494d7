#include "base_referencia.h"

#include "base/lista_items.h"
#include "reference/obj_oea.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_aduanas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "reference/te_lugares.h"
#include "reference/te_prorrateos.h"
#include "reference/te_tipo_doc_personal.h"
#include "reference/te_tipo_precinto.h"
#include "reference/te_tipos_mensajes.h"
#include "support/columna_prueba.h"
#include "support/utiles_prueba.h"

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

class ArranqueReferencia : public PruebaReferencia {};

// The reference objects on a new installation: an empty main database and the customs reference
// database as it is delivered. The tables the objects create and fill themselves must not come
// with the delivered database, or they would never be filled.
TEST_P(ArranqueReferencia, SobreLaBaseDeReferenciaEntregada)
{
    cargo_sql_inicial(dna(), QStringLiteral("dna"));
    LogCapturado log;
    Ciudades ciudades(mic());
    ruta rutas(mic());
    Crt_Bultos crt_bultos(dna());
    lugares lugares_(dna());
    Tipo_Doc_Personal documentos(dna());
    te_tipos_mensajes mensajes(dna());
    aduanas aduanas_(dna(), mic());
    Tmonedas monedas(dna(), false);
    te_tipo_precinto precintos(dna());
    bultos bultos_(mic(), dna());
    deposito_def depositos(dna());
    lugar_operativo lugares_op(dna());
    TCalificadores_Contenedores calificadores(dna());
    TTamano_cont tamanos(dna(), false);
    TTipo_doc_DGI dgi(dna());
    Tcondicion condiciones(dna());
    TPaises paises(dna());
    TRoles_OEA roles(dna(), false);
    prorrateos prorrateos_(dna());

    EXPECT_TRUE(crt_bultos.se_creo_tabla);
    EXPECT_EQ(cuento(dna(), QStringLiteral("D0000010")), 25);
    EXPECT_EQ(cuento(dna(), QStringLiteral("DGI00018")), 7);
    EXPECT_EQ(cuento(dna(), QStringLiteral("DUA00007R")), 0);
    EXPECT_EQ(cuento(mic(), QStringLiteral("DUA00016")), cuento(dna(), QStringLiteral("DUA00016")));
    EXPECT_GT(cuento(mic(), QStringLiteral("DUA00016")), 0);

    ListaEnMemoria combo;
    paises.cargo_combo_tipo_1(combo);
    EXPECT_GT(combo.cantidad(), 0);
    for (const ItemLista& i : combo.items)
        EXPECT_EQ(paises.doy_nombre(i.codigo).toUpper(), i.texto().toUpper());
    roles.cargo_combo(combo);
    EXPECT_GT(combo.cantidad(), 0);
    prorrateos_.Cargo_combo(combo);
    EXPECT_EQ(combo.codigos(), (std::vector<int>{1, 2, 3}));
    // A manifest names an operative place of its entry and destination offices: every office
    // delivered offers one, inland offices (SAO PAULO) included.
    QStringList sin_lugares;
    for (const QString& fila : filas_sql(dna(), QStringLiteral("select codigo, nombre from DUA00002 order by codigo"))) {
        ListaEnMemoria lugares_de;
        lugares_op.cargo_combo(fila.section(QLatin1Char('|'), 0, 0).toInt(), lugares_de);
        if (lugares_de.cantidad() == 0)
            sin_lugares << fila;
    }
    EXPECT_EQ(sin_lugares, QStringList());
    // Nothing failed on the way.
    EXPECT_FALSE(log.todo().contains(QStringLiteral("No se pudo"))) << log.todo().toStdString();
}

INSTANCIO_MOTORES(ArranqueReferencia);
