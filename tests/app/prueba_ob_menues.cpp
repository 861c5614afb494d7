// The menu model read from the menu tables, on both engines.
#include "app/ob_menues.h"
#include "app/tablas_menu_prueba.h"
#include "database/vtxquery.h"
#include "support/bases_prueba.h"

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

// Writes rows straight into TRMENU01 and TRMENU02, loads them through menu and compares the items
// in memory with what was written. cargo walks down from parent 0, takes the captions of the
// language asked for and sees to it that a row with the EnvioOfiWeb event exists. Tests that
// expect an exact list of ids write that row beforehand, so that the load adds none of its own.
class PruebaModeloMenu : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        creo_tablas_menu(db());
    }
    int cuento(const QString& sql)
    {
        TVtxQuery q(db());
        q.SQL.Add(sql);
        q.Open();
        return q.Fields(0).AsInteger();
    }
    QStringList orden(const menu& m)
    {
        QStringList r;
        for (int i = 0; i < m.items.Count(); ++i)
            r << QString::number(m.items.get_item(i).id);
        return r;
    }
};

TEST_P(PruebaModeloMenu, CargaEnOrdenDeModeloConSusCaptions)
{
    escribo_fila_ofi_web(db());
    escribo_fila(db(), {20, 0, "mnB", "", "TMenuItem"}, "Bé");
    escribo_fila(db(), {10, 0, "mnA", "", "tmenuitem"}, "A");
    escribo_fila(db(), {12, 10, "mnA2", "Nuevo_Crt", "TMenuItem"}, "A2");
    escribo_fila(db(), {11, 10, "mnA1", "acerca", "TMenuItem"});                  // no caption
    escribo_fila(db(), {111, 11, "mnA11", "LISTADO", "TMenuItem", 0}, "A11");
    escribo_fila(db(), {21, 20, "mnB1", "listado", "TMenuItem"}, "B1");
    escribo_fila(db(), {30, 0, "tbBarra", "", "TToolBar", 1, 2, 5, 0, 3}, "Barra");
    escribo_fila(db(), {31, 30, "tbBoton", "menu_clientes", "TToolButton", 1, 7, 0, 44, 0}, "Boton");
    // An EN caption for a row that has an ES one too; loading ES must leave it aside.
    db().ejecuto(QStringLiteral("insert into TRMENU02 (id, idioma, caption) values (21, 'EN', 'B one')"));
    db().ejecuto(QStringLiteral("insert into TRMENU01 (id, padre) values (40, 0)"));   // every other column NULL

    menu m(db());
    m.cargo(0, QStringLiteral("ES"));
    // Siblings come together, by id, and then the branch below each in turn: 10 20 30 40, then 11
    // 12 under 10, then 111 under 11, and only then 21 and 31. Going level by level would put 111
    // last.
    EXPECT_EQ(orden(m), (QStringList{"10", "20", "30", "40", "11", "12", "111", "21", "31"}));

    const item_menu& a1 = *m.items.get_item_por_id(11);
    EXPECT_EQ(a1.caption, "Cod 11");
    EXPECT_EQ(a1.accion, "ACERCA");
    EXPECT_EQ(a1.padre, 10);
    EXPECT_EQ(a1.tipo, "TMENUITEM");
    EXPECT_EQ(m.items.get_item_por_id(20)->caption, "Bé");
    EXPECT_EQ(m.items.get_item_por_id(21)->caption, "B1");
    EXPECT_FALSE(m.items.get_item_por_id(111)->visible);
    EXPECT_EQ(m.items.get_item_por_id(10)->tipo, "TMENUITEM");

    const item_menu& barra = *m.items.get_item_por_id(30);
    EXPECT_EQ(barra.tipo, "TTOOLBAR");
    EXPECT_EQ(barra.imagen, 2);
    EXPECT_EQ(barra.imagen_disab, 5);
    EXPECT_EQ(barra.fila, 3);
    EXPECT_EQ(m.items.get_item_por_id(31)->barra_hija, 44);

    const item_menu& vacia = *m.items.get_item_por_id(40);
    EXPECT_EQ(vacia.caption, "Cod 40");
    EXPECT_EQ(vacia.imagen, 0);
    EXPECT_EQ(vacia.fila, 0);
    EXPECT_FALSE(vacia.visible);
    EXPECT_EQ(vacia.accion, "");

    EXPECT_EQ(m.items.get_item_por_evento(QStringLiteral("nuevo_crt"))->id, 12);
    EXPECT_EQ(m.items.get_item_por_evento(QStringLiteral("Listado"))->id, 21);   // the last in model order
    EXPECT_EQ(m.items.get_item_por_evento(QStringLiteral("nada")), nullptr);
    // The argument is the id of the parent itself, not of the child: 30 gives that row's own
    // nombre, and an unknown id gives an empty text.
    EXPECT_EQ(m.nombre_del_padre(30), "tbBarra");
    EXPECT_EQ(m.nombre_del_padre(99), "");
}

// Going down from 0 the load takes 1 and then 2. The second row with id 1 hangs from 2, so its id
// is already on the path and following it would go round without end; row 0 under 0 is the same
// case in one step.
TEST_P(PruebaModeloMenu, FilaQueEsSuPropioAncestroNoSeCarga)
{
    escribo_fila_ofi_web(db());
    escribo_fila(db(), {0, 0, "mnCero", "", "TMenuItem"});          // under itself
    escribo_fila(db(), {1, 0, "mnUno", "", "TMenuItem"});
    escribo_fila(db(), {2, 1, "mnDos", "", "TMenuItem"});
    escribo_fila(db(), {1, 2, "mnUnoOtraVez", "", "TMenuItem"});    // id 1 again, below its own copy
    escribo_fila(db(), {3, 3, "mnTres", "", "TMenuItem"});          // never reached from 0

    menu m(db());
    m.cargo(0, QStringLiteral("ES"));
    EXPECT_EQ(orden(m), (QStringList{"1", "2"}));
}

TEST_P(PruebaModeloMenu, FilaDeOficializacionWebUnaSolaVez)
{
    escribo_fila(db(), {2, 0, "mnManifiestos", "", "TMenuItem"}, "MIC/DTA");
    {
        menu m(db());
        m.cargo(0, QStringLiteral("ES"));
        const item_menu* f = m.items.get_item_por_evento(QStringLiteral("EnvioOfiWeb"));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->id, 2000);
        EXPECT_EQ(f->padre, 2);
        EXPECT_EQ(f->nombre, "mnEnvioOfiWeb");
        EXPECT_EQ(f->caption, "Envio Oficializacion Web");
        EXPECT_EQ(f->tipo, "TMENUITEM");
        EXPECT_TRUE(f->visible);
        EXPECT_EQ(f->imagen, -1);
    }
    // The row is kept in the table and not just in memory, so the next model finds it, adds
    // nothing and answers 0.
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from TRMENU01 where id=2000 and idioma='ES'")), 1);
    {
        menu otra_vez(db());
        EXPECT_EQ(otra_vez.verifico_envio_oficializacion_web(), 0);
    }
    // Two rows in each table: the one written by the test and the added one.
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from TRMENU01")), 2);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from TRMENU02")), 2);
}

// Ids 2000, 2001 and 2003 are taken, so the new row gets 2002: the first free id from 2000 up, not
// one past the highest.
TEST_P(PruebaModeloMenu, FilaDeOficializacionWebNoPisaOtraFila)
{
    escribo_fila(db(), {2000, 0, "mnPropia", "acerca", "TMenuItem"}, "Propia");
    escribo_fila(db(), {2001, 0, "mnOtra", "listado", "TMenuItem"}, "Otra");
    escribo_fila(db(), {2003, 0, "mnMas", "listado", "TMenuItem"}, "Mas");
    menu m(db());
    m.cargo(0, QStringLiteral("ES"));
    EXPECT_EQ(m.items.get_item_por_id(2000)->nombre, "mnPropia");
    EXPECT_EQ(m.items.get_item_por_id(2000)->caption, "Propia");
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from TRMENU01 where id=2002 and evento='EnvioOfiWeb'")), 1);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from TRMENU02 where id=2002 and caption='Envio Oficializacion Web'")), 1);
}

TEST_P(PruebaModeloMenu, SinTablasDeMenuLaCargaFalla)
{
    db().ejecuto(QStringLiteral("drop table TRMENU01"));
    menu m(db());                                   // start-up goes on
    // 0 is also the answer when the row exists already, so the value alone does not tell a
    // failure; cargo is the one that throws.
    EXPECT_EQ(m.verifico_envio_oficializacion_web(), 0);
    EXPECT_THROW(m.cargo(0, QStringLiteral("ES")), ErrorBD);
    EXPECT_EQ(m.items.Count(), 0);
}

INSTANCIO_MOTORES(PruebaModeloMenu);
