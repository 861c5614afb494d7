// The main window's reference-data actions, offscreen: each action is triggered on a real main
// window and its pickers, questions and edit forms are answered as a user would.
#include "app/dialogos_prueba.h"
#include "app/forms/acciones_referencia.h"
#include "app/forms/principal.h"
#include "widgets/comboboxvtx.h"
#include "database/vtxquery.h"
#include "reference/forms/form_ciudades.h"
#include "reference/forms/frm_aduanas.h"
#include "reference/forms/frm_bulto.h"
#include "reference/forms/frm_bulto_seleccionar.h"
#include "reference/forms/frm_seladuana.h"
#include "reference/forms/frm_seleccionar_ciudad.h"
#include "reference/forms/frm_tipo_de_bulto.h"
#include "reference/forms/frmreasigno_ciudad.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "reference/te_lugares.h"
#include "support/bases_prueba.h"
#include "support/dos_bases_prueba.h"
#include "support/grabador_mensajes.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Picks an entry as a user would. Qt emits activated only for a user's choice and not for
// setCurrentIndex, so it is emitted by hand for forms that react to it.
void elijo(QComboBox* combo, const QString& texto)
{
    const int i = combo->findText(texto, Qt::MatchExactly);
    // An absent text ends this helper before index -1 is selected. The calling step still goes on,
    // with the failure recorded.
    ASSERT_GE(i, 0) << texto.toStdString();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

// Types key by key, so the text passes through whatever the edit does with typed input; a name
// typed as rosario ends up stored as ROSARIO. The field is cleared first because the keys would
// otherwise be added to its present text.
void escribo(QLineEdit* edit, const QString& texto)
{
    edit->clear();
    QTest::keyClicks(edit, texto);
}

// The moves of the documents that name a city, added once for the whole test program; each test
// says what they do.
std::function<void(int, int)>& movimiento_de_prueba()
{
    // Holds the move of the test now running. It is returned by reference, so SetUp, TearDown or a
    // single test can replace it.
    static std::function<void(int, int)> f;
    // A static local is initialised once, so the registration happens on the first call and not
    // again, however many tests run. Without this each test would add one more move to the shared
    // list.
    static const bool agregado = [] {
        // The registered function looks up the current move each time it runs and holds nothing
        // from a fixture. It must not run during the registration itself, as it would enter this
        // function again while the static is being initialised.
        agrego_reasignacion_ciudad([](int desde, int hacia) {
            if (movimiento_de_prueba())
                movimiento_de_prueba()(desde, hacia);
        });
        // The value has no meaning of its own; it gives the static something to be initialised
        // with.
        return true;
    }();
    (void)agregado;
    return f;
}

// The test's database plays the main database; a second one (another SQLite file, or another
// PostgreSQL schema) plays the customs reference database. The reference objects are globals on
// them, and a main window has the reference actions installed.
class AccionesReferencia : public PruebaDosBases {
protected:
    AccionesReferencia() : PruebaDosBases("acc_ref") {}

    void SetUp() override
    {
        PruebaDosBases::SetUp();
        // The base SetUp can skip or fail without ending this one, and the statements below need
        // both connections open.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Reference data: two countries, one customs office in Uruguay and two package types. The
        // tests name these rows directly, for example 858 for Uruguay and CJ for CAJAS.
        for (const char* s : {"create table DUA00007 (codigo integer, nombre varchar(60), tipo integer, prefijo varchar(3))",
                              "insert into DUA00007 values (858, 'Uruguay', 1, 'UY')",
                              "insert into DUA00007 values (32, 'ARGENTINA', 1, 'AR')",
                              "create table DUA00002 (codigo integer, Codigo_DNA varchar(10), Nombre varchar(60), Pais integer)",
                              "insert into DUA00002 values (5, '051', 'RIVERA', 858)",
                              "create table TR600099 (codigo integer, aduana integer, nombre varchar(60), codigo_dna varchar(10))",
                              "create table DUA00132 (pais varchar(2), nombre varchar(60), lugar varchar(3))",
                              "create table DUA00016 (codigo varchar(3), nombre varchar(42), cod_externo varchar(3), "
                              "cod_aduana varchar(255), granel integer)",
                              "insert into DUA00016 values ('CJ', 'CAJAS', 'C', '04', 0)",
                              "insert into DUA00016 values ('GR', 'GRANEL', 'G', '99', 1)"})
            dna().ejecuto(QString::fromUtf8(s));
        db().ejecuto(QStringLiteral("create table TR600118 (codigo integer, desde varchar(8), hasta varchar(8), "
                                    "pais integer, codigo_dna varchar(50), nombreAux varchar(250), nombre varchar(250))"));
        // Stands in for the documents that name a city; its single column is the city code, so a
        // move shows up as a changed number.
        db().ejecuto(QStringLiteral("create table DOCS (ciudad integer)"));
        gl_paises = std::make_unique<TPaises>(dna());
        gl_ciudades = std::make_unique<Ciudades>(db());
        gl_aduanas = std::make_unique<aduanas>(dna(), db());
        gl_lugares = std::make_unique<lugares>(dna());
        gl_bultos = std::make_unique<bultos>(db(), dna());
        ventana = std::make_unique<TPrincipal>();
        // Installed after the globals exist. The tests may still change or release those globals
        // later, as the actions look at them when triggered.
        instalo_acciones_referencia(*ventana);
        DBConn& base = db();
        // Moves documents with a plain update on DOCS. It keeps a reference to the connection, so
        // it is valid only while this fixture's database is open.
        movimiento_de_prueba() = [&base](int desde, int hacia) {
            base.ejecuto(QStringLiteral("update DOCS set ciudad = %1 where ciudad = %2").arg(hacia).arg(desde));
        };
    }
    void TearDown() override
    {
        // Cleared first because the function refers to the connection that the base closes at the
        // end. With it empty, the registered move does nothing.
        movimiento_de_prueba() = nullptr;
        ventana.reset();
        gl_paises.reset();
        gl_ciudades.reset();
        gl_aduanas.reset();
        gl_lugares.reset();
        gl_bultos.reset();
        PruebaDosBases::TearDown();
    }

    // Triggers an action by name after checking that it exists and is enabled, because triggering
    // a disabled action does nothing and the test would go on with no window. It is void on
    // account of the ASSERT macros.
    void ejecuto_accion(const char* nombre)
    {
        QAction* a = ventana->busco_accion(QLatin1String(nombre));
        ASSERT_NE(a, nullptr) << nombre;
        ASSERT_TRUE(a->isEnabled()) << nombre;
        a->trigger();
    }

    // Creates a city through the shared gl_ciudades and returns the code it has after saving. The
    // object is left holding that city, so a test cannot take it to be empty afterwards.
    int ciudad(int pais, const QString& nombre)
    {
        // Resets the shared object first, so a second call makes a new city and does not save over
        // the one from the first.
        gl_ciudades->inicializo();
        gl_ciudades->Pais = pais;
        gl_ciudades->Nombre = nombre;
        gl_ciudades->SalvoCiudad();
        return gl_ciudades->Codigo;
    }
    // Creates one of the user's own customs offices, in the same way as ciudad() and with the same
    // effect on gl_aduanas. Its customs code is P, which tells it apart from the reference office
    // with code 051.
    int aduana_propia(int pais, const QString& nombre)
    {
        gl_aduanas->inicializo();
        gl_aduanas->Pais = pais;
        gl_aduanas->Nombre = nombre;
        gl_aduanas->Codigo_DNA = QStringLiteral("P");
        gl_aduanas->salvo();
        return gl_aduanas->codigo;
    }
    // Returns the first field of the first row as text. A query without rows gives <ninguna>, so
    // an absent row cannot be confused with an empty value.
    QString celda(const QString& consulta)
    {
        TVtxQuery q(db());
        q.SQL.Add(consulta);
        q.Open();
        return q.Eof() ? QStringLiteral("<ninguna>") : q.Fields(0).AsString();
    }

    std::unique_ptr<TPrincipal> ventana;
    GrabadorMensajes mensajes;
};

}  // namespace

TEST_P(AccionesReferencia, LasOnceAccionesQuedanHabilitadas)
{
    for (const char* n : {"nueva_ciudad", "modificar_ciudad", "reasignar_ciudad", "eliminar_ciudad", "Nueva_aduana",
                          "Modificar_aduana", "Eliminar_aduana", "tipBulNuevo", "tipBulModificar", "tipBulEliminar",
                          "tiposDeBultos"})
        EXPECT_TRUE(ventana->busco_accion(QLatin1String(n))->isEnabled()) << n;

    // Without the reference objects an action reports it instead of failing.
    gl_ciudades.reset();
    // The action is still enabled although its object is gone, so the absence is noticed when it
    // runs and is reported as an error.
    ejecuto_accion("modificar_ciudad");
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error), std::vector<QString>{"Los datos de referencia no están cargados"});
}

TEST_P(AccionesReferencia, NuevaCiudadEmpiezaDeCero)
{
    const int salto = ciudad(858, QStringLiteral("SALTO"));
    // Leaves SALTO in the shared object, the state in which a careless new form would show it or
    // save over it.
    ASSERT_TRUE(gl_ciudades->CargoCiudad(salto));            // a city left loaded by earlier work
    {
        PasosDialogos pasos;
        pasos.luego<Tform_ciudades>([](Tform_ciudades* f) {
            // For a new city the country can be chosen; when modifying one it is locked.
            EXPECT_TRUE(f->cmbPais->isEnabled());
            EXPECT_EQ(f->edtNombre->text(), QString());
            elijo(f->cmbPais, QStringLiteral("ARGENTINA"));
            escribo(f->edtNombre, QStringLiteral("rosario"));
            f->BitBtn1->click();
        });
        ejecuto_accion("nueva_ciudad");
    }
    EXPECT_TRUE(mensajes.mensajes.empty());
    // The city that was loaded keeps its name, so the new one did not take its row.
    EXPECT_EQ(celda(QStringLiteral("select nombre from TR600098 where codigo = %1").arg(salto)), "SALTO");
    EXPECT_EQ(celda(QStringLiteral("select pais from TR600098 where nombre = 'ROSARIO'")), "32");
}

TEST_P(AccionesReferencia, ModificarCiudadAbreLaElegida)
{
    ciudad(858, QStringLiteral("SALTO"));
    // Two cities of the same country exist, so opening the right one depends on the pick and not
    // on there being a single candidate.
    const int artigas = ciudad(858, QStringLiteral("ARTIGAS"));
    {
        PasosDialogos pasos;
        pasos.luego<TFrm_SeleccionarCiudad>([](TFrm_SeleccionarCiudad* s) {
                 elijo(s->cmbPais, QStringLiteral("URUGUAY"));
                 elijo(s->cmbCiudad, QStringLiteral("ARTIGAS"));
                 s->BitBtn2->click();
             })
            .luego<Tform_ciudades>([](Tform_ciudades* f) {
                EXPECT_EQ(f->edtNombre->text(), "ARTIGAS");
                EXPECT_EQ(f->cmbPais->currentText(), "URUGUAY");
                // An existing city keeps its country: the combo shows it but cannot be changed.
                EXPECT_FALSE(f->cmbPais->isEnabled());
                escribo(f->edtNombre, QStringLiteral("bella union"));
                f->BitBtn1->click();
            });
        ejecuto_accion("modificar_ciudad");
    }
    EXPECT_TRUE(mensajes.mensajes.empty());
    EXPECT_EQ(celda(QStringLiteral("select nombre from TR600098 where codigo = %1").arg(artigas)), "BELLA UNION");
    // Still two rows, so the change was an update and not an insertion.
    EXPECT_EQ(celda(QStringLiteral("select count(*) from TR600098")), "2");
}

TEST_P(AccionesReferencia, EliminarCiudadPreguntaMueveLosDocumentosYLaBorra)
{
    const int salto = ciudad(858, QStringLiteral("SALTO"));
    const int artigas = ciudad(858, QStringLiteral("ARTIGAS"));
    db().ejecuto(QStringLiteral("insert into DOCS values (%1)").arg(salto));
    // The second document belongs to the other city and must not be touched by the move.
    db().ejecuto(QStringLiteral("insert into DOCS values (%1)").arg(artigas));
    // Kept in a variable because the refused round and the accepted round make the same pick.
    auto elijo_salto = [](TFrm_SeleccionarCiudad* s) {
        elijo(s->cmbPais, QStringLiteral("URUGUAY"));
        elijo(s->cmbCiudad, QStringLiteral("SALTO"));
        s->BitBtn2->click();
    };

    // No: nothing changes.
    mensajes.respondo({false});
    {
        PasosDialogos pasos;
        pasos.luego<TFrm_SeleccionarCiudad>(elijo_salto);
        ejecuto_accion("eliminar_ciudad");
    }
    // The question names both the city and its country, so the user can see which record is about
    // to go.
    EXPECT_EQ(mensajes.textos(TipoMensaje::PreguntaInformacion),
              std::vector<QString>{"Seguro desea eliminar la Ciudad \"SALTO\" de URUGUAY?"});
    EXPECT_EQ(celda(QStringLiteral("select count(*) from TR600098")), "2");
    EXPECT_EQ(celda(QStringLiteral("select count(*) from DOCS where ciudad = 0")), "0");

    // OK: the documents of the city move to no city, then the city goes.
    mensajes.limpio();
    {
        PasosDialogos pasos;
        pasos.luego<TFrm_SeleccionarCiudad>(elijo_salto);
        // No answer is set for this round; the checks below expect the deletion to go ahead.
        ejecuto_accion("eliminar_ciudad");
    }
    EXPECT_EQ(mensajes.textos(TipoMensaje::PreguntaInformacion).size(), 1u);
    EXPECT_TRUE(mensajes.textos(TipoMensaje::Error).empty());
    EXPECT_EQ(celda(QStringLiteral("select count(*) from TR600098 where codigo = %1").arg(salto)), "0");
    EXPECT_EQ(celda(QStringLiteral("select count(*) from TR600098 where codigo = %1").arg(artigas)), "1");
    // Of the two documents only the one in SALTO moved: one row has city 0 and the other still has
    // ARTIGAS. A move that ignored the origin would give 2 and 0.
    EXPECT_EQ(celda(QStringLiteral("select count(*) from DOCS where ciudad = 0")), "1");
    EXPECT_EQ(celda(QStringLiteral("select count(*) from DOCS where ciudad = %1").arg(artigas)), "1");
}

TEST_P(AccionesReferencia, EliminarCiudadQueNoSePuedeMoverNoBorraNada)
{
    const int salto = ciudad(858, QStringLiteral("SALTO"));
    // Replaces the move with an update on a table that does not exist, so it fails in the database
    // before the city can be deleted.
    movimiento_de_prueba() = [this](int, int) { db().ejecuto(QStringLiteral("update NO_EXISTE set x = 1 where 1=1")); };
    {
        PasosDialogos pasos;
        pasos.luego<TFrm_SeleccionarCiudad>([](TFrm_SeleccionarCiudad* s) {
            elijo(s->cmbPais, QStringLiteral("URUGUAY"));
            elijo(s->cmbCiudad, QStringLiteral("SALTO"));
            s->BitBtn2->click();
        });
        ejecuto_accion("eliminar_ciudad");
    }
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error).size(), 1u);      // the database error, shown
    // The city is still there after the failed move. Deleting it anyway would leave documents
    // naming a code that no longer exists.
    EXPECT_EQ(celda(QStringLiteral("select nombre from TR600098 where codigo = %1").arg(salto)), "SALTO");
}

TEST_P(AccionesReferencia, ReasignarCiudadAbreSuFormulario)
{
    // Set inside the step, so a form that never opened is noticed after the trigger.
    bool abierto = false;
    {
        PasosDialogos pasos;
        pasos.luego<Tfrmreasigno_ciudad>([&](Tfrmreasigno_ciudad* f) {
            abierto = true;
            // Finding a country shows that the form was filled before it was displayed.
            EXPECT_GE(f->paises->findText(QStringLiteral("URUGUAY")), 0);
            f->reject();
        });
        ejecuto_accion("reasignar_ciudad");
    }
    EXPECT_TRUE(abierto);
    EXPECT_TRUE(mensajes.mensajes.empty());
}

TEST_P(AccionesReferencia, NuevaAduanaEsPropiaYNoPisaLaCargada)
{
    const int previa = aduana_propia(858, QStringLiteral("CHUY"));
    // Loads the earlier office on purpose, so that the form has something it could wrongly show or
    // overwrite.
    ASSERT_TRUE(gl_aduanas->Cargo(previa));
    {
        PasosDialogos pasos;
        pasos.luego<Tfrm_Aduanas>([](Tfrm_Aduanas* f) {
            EXPECT_EQ(f->edtNombre->text(), QString());
            elijo(f->cmbPais, QStringLiteral("ARGENTINA"));
            escribo(f->edtCodigo, QStringLiteral("AR1"));
            escribo(f->edtNombre, QStringLiteral("paso de los libres"));
            f->BitBtn1->click();
        });
        ejecuto_accion("Nueva_aduana");
    }
    EXPECT_TRUE(mensajes.mensajes.empty());
    // The loaded office keeps its name, which rules out a save over its row.
    EXPECT_EQ(celda(QStringLiteral("select nombre from TR600118 where codigo = %1").arg(previa)), "CHUY");
    // Own offices get negative codes, while the reference office in this fixture has code 5, so
    // the sign tells them apart. An absent row would read as 0 here and fail as well.
    EXPECT_LT(celda(QStringLiteral("select codigo from TR600118 where nombre = 'PASO DE LOS LIBRES'")).toInt(), 0);
}

TEST_P(AccionesReferencia, ModificarAduanaPropiaDelMismoNombreQueUnaDeReferencia)
{
    // An own office named like an office of the customs reference list: the pick's code decides.
    const int propia = aduana_propia(858, QStringLiteral("RIVERA"));
    {
        PasosDialogos pasos;
        pasos.luego<Tfrm_seladuana>([](Tfrm_seladuana* s) {
                 elijo(s->paises, QStringLiteral("URUGUAY"));
                 // The list holds two entries with this text, and findText returns the first. The
                 // code checked in the next form shows which office was actually opened.
                 elijo(s->aduanas, QStringLiteral("RIVERA"));
                 s->BitBtn1->click();
             })
            .luego<Tfrm_Aduanas>([](Tfrm_Aduanas* f) {
                EXPECT_EQ(f->edtNombre->text(), "RIVERA");
                // The own office has code P and the reference one 051, so this tells them apart
                // where the name cannot.
                EXPECT_EQ(f->edtCodigo->text(), "P");
                escribo(f->edtNombre, QStringLiteral("rivera norte"));
                f->BitBtn1->click();
            });
        ejecuto_accion("Modificar_aduana");
    }
    EXPECT_TRUE(mensajes.mensajes.empty());
    EXPECT_EQ(celda(QStringLiteral("select nombre from TR600118 where codigo = %1").arg(propia)), "RIVERA NORTE");
}

TEST_P(AccionesReferencia, EliminarAduanaPropiaConSuPregunta)
{
    const int propia = aduana_propia(858, QStringLiteral("CHUY"));
    // The same office goes through a refusal and then an acceptance, so the second round also
    // depends on the first having left it in place.
    for (const bool respuesta : {false, true}) {
        mensajes.limpio();
        // Set after limpio(), ready for the question that follows the pick.
        mensajes.respondo({respuesta});
        {
            PasosDialogos pasos;
            pasos.luego<Tfrm_seladuana>([](Tfrm_seladuana* s) {
                elijo(s->paises, QStringLiteral("URUGUAY"));
                elijo(s->aduanas, QStringLiteral("CHUY"));
                s->BitBtn1->click();
            });
            ejecuto_accion("Eliminar_aduana");
        }
        EXPECT_EQ(mensajes.textos(TipoMensaje::PreguntaInformacion),
                  std::vector<QString>{"Seguro desea eliminar la Aduana?"});
        // With the answer no the count stays at 1; with yes it drops to 0.
        EXPECT_EQ(celda(QStringLiteral("select count(*) from TR600118 where codigo = %1").arg(propia)),
                  respuesta ? "0" : "1");
    }
}

TEST_P(AccionesReferencia, NuevoTipoDeBulto)
{
    // Loads CJ into the shared object, so the new form must clear it to show an empty code.
    ASSERT_TRUE(gl_bultos->cargo(QStringLiteral("CJ")));
    {
        PasosDialogos pasos;
        pasos.luego<TfrmBulto>([](TfrmBulto* f) {
            EXPECT_TRUE(f->alta);
            // The code is the key of a package type, so it can be typed only for a new one.
            EXPECT_TRUE(f->txtCodigo->isEnabled());
            EXPECT_EQ(f->txtCodigo->text(), QString());
            escribo(f->txtCodigo, QStringLiteral("PL"));
            escribo(f->txtNombre, QStringLiteral("pallets"));
            f->ok->click();
        });
        ejecuto_accion("tipBulNuevo");
    }
    EXPECT_TRUE(mensajes.mensajes.empty());
    EXPECT_EQ(celda(QStringLiteral("select nombre from DUA00016 where codigo = 'PL'")), "PALLETS");
    // The type loaded beforehand is unchanged, so PL was added and did not replace it.
    EXPECT_EQ(celda(QStringLiteral("select nombre from DUA00016 where codigo = 'CJ'")), "CAJAS");
}

TEST_P(AccionesReferencia, ModificarTipoDeBulto)
{
    {
        PasosDialogos pasos;
        pasos.luego<TfrmBultoSeleccionar>([](TfrmBultoSeleccionar* s) {
                 // Chosen by description here; the deletion test picks by code, so both combos of
                 // the picker are used.
                 elijo(s->bultos_desc, QStringLiteral("GRANEL"));
                 s->ok->click();
             })
            .luego<TfrmBulto>([](TfrmBulto* f) {
                EXPECT_FALSE(f->alta);
                // The key is locked for an existing type, and the text of the next check confirms
                // that it is the chosen one.
                EXPECT_FALSE(f->txtCodigo->isEnabled());
                EXPECT_EQ(f->txtCodigo->text(), "GR");
                escribo(f->txtNombre, QStringLiteral("granel solido"));
                f->ok->click();
            });
        ejecuto_accion("tipBulModificar");
    }
    EXPECT_TRUE(mensajes.mensajes.empty());
    EXPECT_EQ(celda(QStringLiteral("select nombre from DUA00016 where codigo = 'GR'")), "GRANEL SOLIDO");
}

TEST_P(AccionesReferencia, TipoDeBultoQueYaNoEstaNoSeAbre)
{
    // Both actions load the chosen type after the picker closes, so both have to cope with it
    // being gone.
    for (const char* accion : {"tipBulModificar", "tipBulEliminar"}) {
        mensajes.limpio();
        db().ejecuto(QStringLiteral("insert into DUA00016 (codigo, nombre) values ('XX', 'EFIMERO')"));
        {
            PasosDialogos pasos;
            pasos.luego<TfrmBultoSeleccionar>([this](TfrmBultoSeleccionar* s) {
                elijo(s->bultos_cod, QStringLiteral("XX"));
                // Deleted while the picker is open and before OK. The list still offers XX, but
                // loading it afterwards finds no row.
                db().ejecuto(QStringLiteral("delete from DUA00016 where codigo = 'XX'"));   // gone meanwhile
                s->ok->click();
            });
            ejecuto_accion(accion);
        }
        EXPECT_EQ(mensajes.textos(TipoMensaje::Error), std::vector<QString>{"No se pudo cargar el tipo de bulto"}) << accion;
        // No warning means that the deletion stopped before its question, as there was nothing
        // left to delete.
        EXPECT_TRUE(mensajes.textos(TipoMensaje::Advertencia).empty()) << accion;
    }
}

TEST_P(AccionesReferencia, EliminarTipoDeBultoConSuAdvertencia)
{
    // The refusal comes first, because CJ must still exist for the second round to pick it.
    for (const bool respuesta : {false, true}) {
        mensajes.limpio();
        mensajes.respondo({respuesta});
        {
            PasosDialogos pasos;
            pasos.luego<TfrmBultoSeleccionar>([](TfrmBultoSeleccionar* s) {
                elijo(s->bultos_cod, QStringLiteral("CJ"));
                s->ok->click();
            });
            ejecuto_accion("tipBulEliminar");
        }
        EXPECT_EQ(mensajes.textos(TipoMensaje::Advertencia),
                  std::vector<QString>{"Eliminara el tipo de bulto. ¿Continua?"});
        // The type remains after a no and is gone after a yes.
        EXPECT_EQ(celda(QStringLiteral("select count(*) from DUA00016 where codigo = 'CJ'")), respuesta ? "0" : "1");
    }
    // The other type is still present, so the deletion was limited to the chosen code.
    EXPECT_EQ(celda(QStringLiteral("select count(*) from DUA00016 where codigo = 'GR'")), "1");
}

TEST_P(AccionesReferencia, CodigoDeAduanaDeTiposDeBulto)
{
    {
        PasosDialogos pasos;
        pasos.luego<TfrmTipoDeBulto>([](TfrmTipoDeBulto* f) {
            elijo(f->cboNombre, QStringLiteral("CAJAS"));
            // escribo() clears the field before typing, so the stored value becomes 77 and not
            // 0477 after the 04 it had.
            escribo(f->txtCodAduanaMic, QStringLiteral("77"));
            f->btnOk->click();
        });
        ejecuto_accion("tiposDeBultos");
    }
    EXPECT_TRUE(mensajes.mensajes.empty());
    EXPECT_EQ(celda(QStringLiteral("select cod_aduana from DUA00016 where codigo = 'CJ'")), "77");
}

TEST_P(AccionesReferencia, SeleccionCanceladaNoHaceNada)
{
    const int salto = ciudad(858, QStringLiteral("SALTO"));
    const int propia = aduana_propia(858, QStringLiteral("CHUY"));
    db().ejecuto(QStringLiteral("insert into DOCS values (%1)").arg(salto));
    // Pairs each action with the way its picker is dismissed, some by the cancel button and others
    // by reject(), so both ways out are covered.
    const struct {
        const char* accion;
        // Queues the answer for the picker alone. An edit form or a question opening after the
        // cancel would be unexpected.
        std::function<void(PasosDialogos&)> cancelo;
    } casos[] = {
        {"modificar_ciudad", [](PasosDialogos& p) { p.luego<TFrm_SeleccionarCiudad>([](auto* d) { d->BitBtn1->click(); }); }},
        {"eliminar_ciudad", [](PasosDialogos& p) { p.luego<TFrm_SeleccionarCiudad>([](auto* d) { d->BitBtn1->click(); }); }},
        {"Modificar_aduana", [](PasosDialogos& p) { p.luego<Tfrm_seladuana>([](auto* d) { d->BitBtn2->click(); }); }},
        {"Eliminar_aduana", [](PasosDialogos& p) { p.luego<Tfrm_seladuana>([](auto* d) { d->reject(); }); }},
        {"tipBulModificar", [](PasosDialogos& p) { p.luego<TfrmBultoSeleccionar>([](auto* d) { d->BitBtn2->click(); }); }},
        {"tipBulEliminar", [](PasosDialogos& p) { p.luego<TfrmBultoSeleccionar>([](auto* d) { d->reject(); }); }},
    };
    for (const auto& c : casos) {
        mensajes.limpio();
        {
            PasosDialogos pasos;
            // The steps object belongs to this round, so it is passed in and not captured by the
            // table.
            c.cancelo(pasos);
            ejecuto_accion(c.accion);
            // Makes sure that the picker did open and was answered. Without it, an action that did
            // nothing whatsoever would pass the check for no messages.
            EXPECT_TRUE(pasos.terminados()) << c.accion;
        }
        EXPECT_TRUE(mensajes.mensajes.empty()) << c.accion;   // no question, no error
    }
    // The city, its document, the office and the two package types are checked after the six
    // rounds, since none of them should have changed anything.
    EXPECT_EQ(celda(QStringLiteral("select count(*) from TR600098 where codigo = %1").arg(salto)), "1");
    EXPECT_EQ(celda(QStringLiteral("select count(*) from DOCS where ciudad = %1").arg(salto)), "1");
    EXPECT_EQ(celda(QStringLiteral("select count(*) from TR600118 where codigo = %1").arg(propia)), "1");
    EXPECT_EQ(celda(QStringLiteral("select count(*) from DUA00016")), "2");
}

// The TEST_P cases above run only through this instantiation, which repeats them for the database
// engines the macro provides.
INSTANCIO_MOTORES(AccionesReferencia);
