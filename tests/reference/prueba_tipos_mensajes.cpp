/*
 * Checks the message types of TR600115, which are filtered by program and, for some questions, by
 * the current day. The tests fix the clock where the day matters, since the dates in the rows are
 * constants. The combo, esta_habilitado() and tipo_de_envio_vigente() look at the dates; the
 * lookups by name or code look only at the program.
 */
#include "base_referencia.h"

#include "base/lista_items.h"
#include "base/reloj.h"
#include "reference/te_tipos_mensajes.h"

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

class TiposMensajesBD : public PruebaReferencia {
protected:
    void creo_tipos()
    {
        // Around 15 June 2024: row 3 ends that day, row 1 begins that day, row 2 begins a day
        // later, row 4 ended a day earlier, and row 5 is in date but belongs to another program.
        ejecuto(dna(), {QStringLiteral("create table TR600115 (codigo integer, nombre varchar(40), desde varchar(8), "
                                       "hasta varchar(8), programa varchar(20), xapp varchar(20))"),
                        QStringLiteral("insert into TR600115 values (3, 'HASTA HOY', '20240101', '20240615', 'DRAVOLT', ' APP3 ')"),
                        QStringLiteral("insert into TR600115 values (1, 'DESDE HOY', '20240615', '20991231', 'DRAVOLT', '')"),
                        QStringLiteral("insert into TR600115 values (2, 'DESDE MANANA', '20240616', '20991231', 'DRAVOLT', 'APP2')"),
                        QStringLiteral("insert into TR600115 values (4, 'VENCIDO', '20200101', '20240614', 'DRAVOLT', '')"),
                        QStringLiteral("insert into TR600115 values (5, 'DE OTRO', '20200101', '20991231', 'OTRO', 'X')")});
    }
};

TEST_P(TiposMensajesBD, SoloLosVigentesDelPrograma)
{
    creo_tipos();
    // One minute before midnight: a type whose last day is today is still valid, so the hour must
    // not count.
    RelojFijo reloj(QDateTime(QDate(2024, 6, 15), QTime(23, 59)));
    te_tipos_mensajes t(dna());
    ListaEnMemoria combo;
    t.cargo_combo(combo);
    EXPECT_EQ(combo.textos(), (QStringList{"DESDE HOY", "HASTA HOY"}));
    EXPECT_EQ(combo.codigos(), (std::vector<int>{1, 3}));
    EXPECT_EQ(t.doy_nombre(4), QStringLiteral("VENCIDO"));     // no date filter
    EXPECT_EQ(t.doy_codigo(QStringLiteral("VENCIDO")), 4);
    EXPECT_EQ(t.doy_nombre(5), QString());                       // another program's row
    EXPECT_EQ(t.doy_codigo(QStringLiteral("DE OTRO")), 0);
    EXPECT_TRUE(t.esta_habilitado(3));
    EXPECT_FALSE(t.esta_habilitado(2));
    EXPECT_FALSE(t.esta_habilitado(5));
    // Types 1 and 3 are both valid and either will do, so the check does not tie itself to the
    // order of the rows.
    const int vigente = t.tipo_de_envio_vigente();
    EXPECT_TRUE(vigente == 1 || vigente == 3) << vigente;
}

TEST_P(TiposMensajesBD, SinVigentes)
{
    creo_tipos();
    // The earliest beginning of the program's rows is 20200101, so on this day none is valid and
    // the answer is -1.
    RelojFijo reloj(QDateTime(QDate(2019, 1, 1), QTime(12, 0)));
    te_tipos_mensajes t(dna());
    EXPECT_EQ(t.tipo_de_envio_vigente(), -1);
    ListaEnMemoria combo;
    t.cargo_combo(combo);
    EXPECT_EQ(combo.cantidad(), 0);
}

TEST_P(TiposMensajesBD, IdentificadorDeAplicacionPorCodigo)
{
    creo_tipos();
    te_tipos_mensajes t(dna());
    // Stored as ' APP3 ', with blanks on both sides, which are removed.
    EXPECT_EQ(t.doy_xapp(3), QStringLiteral("APP3"));
    EXPECT_EQ(t.doy_xapp(2), QStringLiteral("APP2"));   // each code its own value
    // The member holds the value of the last code asked, 2, and must not be taken as the answer
    // for another one.
    EXPECT_EQ(t.xapp, QStringLiteral("APP2"));
    ejecuto(dna(), QStringLiteral("update TR600115 set xapp = 'NUEVA' where codigo = 3"));
    EXPECT_EQ(t.doy_xapp(3), QStringLiteral("APP3"));   // kept for the run
    // Row 1 has the column empty and row 5 belongs to another program; both give an empty text.
    EXPECT_EQ(t.doy_xapp(1), QString());
    EXPECT_EQ(t.doy_xapp(5), QString());
}

TEST_P(TiposMensajesBD, SinTablaNadaVigente)
{
    te_tipos_mensajes t(dna());
    ListaEnMemoria combo;
    t.cargo_combo(combo);
    EXPECT_EQ(combo.cantidad(), 0);
    EXPECT_EQ(t.tipo_de_envio_vigente(), -1);
    EXPECT_EQ(t.doy_nombre(1), QString());
}

TEST(TiposMensajes, NombreDelPrograma)
{
    EXPECT_EQ(te_tipos_mensajes::programa(), QStringLiteral("DRAVOLT"));
}

INSTANCIO_MOTORES(TiposMensajesBD);
