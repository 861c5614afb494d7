// Every text edit of the parties and fleet forms takes as many characters as its column holds,
// and a stored value longer than the old limits comes back whole after an unrelated change.
#include "formularios_partes.h"

#include "parties/forms/frmcamion.h"
#include "parties/forms/frmchofer.h"
#include "parties/forms/frmcliente.h"
#include "parties/forms/frmempresas.h"
#include "parties/forms/frmrepresentante.h"
#include "parties/forms/frmsemi.h"
#include "parties/forms/prop.h"
#include "reference/utiles_referencia.h"

#include <memory>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// An empty subclass, so that the tests here form their own suite over the helpers of the base
// fixture.
class LargosFormularios : public PruebaFormulariosPartes {};

// Ties an edit, by its object name, to the table and column that store it. The two names are kept
// apart because they often differ: the client's "ciudad" is stored in CIUNOM.
struct EdicionColumna {
    const char* control;
    const char* tabla;
    const char* columna;
};

// A form's name for the messages, the function that builds it, and the edits to check. The widget
// is returned by base type so that forms of different classes fit in one list.
struct FormularioLargos {
    const char* nombre;
    std::function<std::unique_ptr<QWidget>()> abro;
    std::vector<EdicionColumna> ediciones;
};

}  // namespace

TEST_P(LargosFormularios, CadaEdicionTomaLoQueSuColumnaGuarda)
{
    // The pairs follow the columns, not the likeness of names. In the company form telefono1 goes
    // to column telefono and telefono2 to column telefono1, and its edits are spread over two
    // tables, TR600110 and TR600010. Only the edits listed here are checked, so a new one needs
    // its own row.
    const std::vector<FormularioLargos> formularios = {
        {"Camion", [] { return std::make_unique<Tfrmcamion>(); },
         {{"matricula", "TR600005", "matricula"},
          {"marca", "TR600005", "marca"},
          {"modelo", "TR600005", "modelo"},
          {"chassis", "TR600005", "chassis"},
          {"txtnroSeguro", "TR600005", "nro_seguro"}}},
        {"Semi", [] { return std::make_unique<TfrmSemi>(); },
         {{"edtmatricula", "TR600011", "matricula"},
          {"edtmarca", "TR600011", "marca"},
          {"edtmodelo", "TR600011", "modelo"},
          {"edtchasis", "TR600011", "chassis"}}},
        {"Chofer", [] { return std::make_unique<TfrmChofer>(); },
         {{"edtnombre", "TR600028", "nombre"},
          {"edtdireccion", "TR600028", "direccion"},
          {"edtdoc", "TR600028", "nro_doc"},
          {"telefono1", "TR600028", "telefono1"}}},
        {"Propietario", [] { return std::make_unique<Tprop>(); },
         {{"nombre", "TR600006", "nombre"},
          {"direccion", "TR600006", "direccion"},
          {"rol", "TR600006", "rol"},
          {"telefono1", "TR600006", "telefono1"},
          {"telefono2", "TR600006", "telefono2"},
          {"fax", "TR600006", "fax"},
          {"contacto", "TR600006", "contacto"},
          {"email", "TR600006", "email"},
          {"nro_doc", "TR600006", "nro_doc"},
          {"nro_doc_rep", "TR600006", "nro_doc_rep"}}},
        {"Cliente", [] { return std::make_unique<Tfrmcliente>(); },
         {{"nombre", "TR600001", "nombre"},
          {"direccion", "TR600001", "domicilio"},
          {"ciudad", "TR600001", "CIUNOM"},
          {"nro_doc", "TR600001", "nro_doc"},
          {"telefono1", "TR600001", "telefono"},
          {"telefono2", "TR600001", "telefono2"},
          {"fax", "TR600001", "fax"}}},
        {"Empresa", [] { return std::make_unique<TfrmEmpresas>(); },
         {{"nombre", "TR600110", "nombre"},
          {"direccion", "TR600110", "direccion"},
          {"ciudad", "TR600110", "ciudad"},
          {"telefono1", "TR600110", "telefono"},
          {"telefono2", "TR600110", "telefono1"},
          {"fax", "TR600110", "fax"},
          {"nro_doc", "TR600110", "nro_doc"},
          {"empresa_factura", "TR600110", "empresa_factura"},
          {"nro_doc_ex", "TR600010", "nro_doc_ext"},
          {"nro_doc_rep", "TR600010", "nro_doc_rep"},
          {"casilla", "TR600010", "lugar"},
          {"celular", "TR600010", "celular"},
          {"txtnroPermiso", "TR600010", "nro_permiso"},
          {"txtnroSeguro", "TR600010", "nro_seguro"}}},
        {"Representante", [] { return std::make_unique<TfrmRepresentante>(); },
         {{"nombre", "TR600029", "nombre"},
          {"direccion", "TR600029", "direccion"},
          {"nro_doc_rep", "TR600029", "nro_doc"},
          {"email", "TR600029", "email"},
          {"userdna", "TR600029", "userdna"},
          {"passdna", "TR600029", "passdna"}}},
    };
    for (const auto& f : formularios) {
        // The form is built but not shown, so the limits must already be in place when its
        // constructor ends.
        const auto forma = f.abro();
        for (const auto& e : f.ediciones) {
            // Gives messages such as "Empresa.telefono2 (TR600110.telefono1)", enough to find both
            // the edit and the column.
            const QString donde = QStringLiteral("%1.%2 (%3.%4)")
                                      .arg(QLatin1String(f.nombre), QLatin1String(e.control),
                                           QLatin1String(e.tabla), QLatin1String(e.columna));
            const int ancho = largo_columna(db(), QLatin1String(e.tabla), QLatin1String(e.columna));
            // A width of zero or less gives nothing to compare with. ASSERT ends the whole test
            // here, so the forms after this one are not looked at, while a wrong limit below is
            // reported and the loop goes on.
            ASSERT_GT(ancho, 0) << donde.toStdString();
            auto* edit = control<QLineEdit>(forma.get(), e.control);
            ASSERT_NE(edit, nullptr) << donde.toStdString();
            // Equality matters both ways: a lower limit cuts text the column could hold, and a
            // higher one accepts text it cannot. An edit left at Qt's default of 32767 fails here
            // too.
            EXPECT_EQ(edit->maxLength(), ancho) << donde.toStdString();
        }
    }
}

// A brand as long as the column holds is typed whole; one stored by another program survives
// opening the truck, changing only its towing capacity and accepting.
TEST_P(LargosFormularios, MarcaDelCamionEnteraAlTipearYAlGuardarOtroCampo)
{
    // The owner must be stored before the form is built, so that it is there to be chosen in the
    // combo.
    propietario(QStringLiteral("DUENO"));
    {
        // The block destroys the first form before the second half of the test loads another truck
        // into the same gl_camiones.
        gl_camiones->inicializo();
        Tfrmcamion f;
        f.show();
        tecleo(f.matricula, QStringLiteral("ABC1234"));
        elijo(f.propietarios, QStringLiteral("DUENO"));
        tecleo(f.ano, QStringLiteral("2019"));
        // Typed in lower case to check two things at once: the edit turns the text to capitals,
        // and all 20 characters fit.
        tecleo(f.marca, QStringLiteral("mercedes-benz actros"));
        EXPECT_EQ(f.marca->text(), "MERCEDES-BENZ ACTROS");
        pulso(f.ok);
        EXPECT_TRUE(errores().empty()) << ultimo_error().toStdString();
        // The brand is read from the table itself, not from the object in memory, by the code
        // gl_camiones holds after accepting.
        EXPECT_EQ(texto(QStringLiteral("select marca from TR600005 where codigo=%1").arg(gl_camiones->codigo)),
                  "MERCEDES-BENZ ACTROS");
    }

    const int cod = camion(QStringLiteral("SAD4567"), propietario(QStringLiteral("OTRO")));
    const QString largo_modelo = QStringLiteral("R450 HIGHLINE 6X4 TOPLINE EDICION ESPECIAL 2021");
    // Written with plain SQL, past the form and gl_camiones, so no limit of theirs can shorten the
    // values beforehand. The brand has 20 characters and the model 47.
    ejecuto(QStringLiteral("update TR600005 set marca='SCANIA R450 HIGHLINE', modelo='%1', ano=2020 where codigo=%2")
                .arg(largo_modelo)
                .arg(cod));
    // Cargo_Form takes no code, so the row has to be loaded into gl_camiones first. ASSERT stops
    // the test if it was not, as the checks that follow would be about other data.
    ASSERT_TRUE(gl_camiones->cargo(cod));
    Tfrmcamion g;
    g.Cargo_Form();
    g.show();
    // Checked before anything is typed, to tell a value cut on loading from one cut on saving.
    EXPECT_EQ(g.marca->text(), "SCANIA R450 HIGHLINE");
    // Only the towing capacity is typed. Brand and model just pass from the row to their edits and
    // back, which is where a short limit would lose their tail.
    tecleo(g.arrastre, QStringLiteral("40"));
    pulso(g.ok);
    EXPECT_TRUE(errores().empty()) << ultimo_error().toStdString();
    EXPECT_EQ(g.result(), QDialog::Accepted);
    // Starts with a blank because it is appended to "select marca" and the like.
    const QString donde = QStringLiteral(" from TR600005 where codigo=%1").arg(cod);
    EXPECT_EQ(texto("select marca" + donde), "SCANIA R450 HIGHLINE");
    EXPECT_EQ(texto("select modelo" + donde), largo_modelo);
    // Compared as a number, since the text of a numeric column may be "40" or "40.00".
    EXPECT_DOUBLE_EQ(texto("select arrastre" + donde).toDouble(), 40.0);
}

// The trailer form keeps a long stored brand the same way.
TEST_P(LargosFormularios, MarcaDelSemiEnteraAlGuardarOtroCampo)
{
    const int dueno = propietario(QStringLiteral("DUENO"));
    const int cod = semi(QStringLiteral("SEM1234"), dueno);
    // The 22 characters go straight to the table, so the form meets a brand it did not write
    // itself.
    ejecuto(QStringLiteral("update TR600011 set marca='RANDON SR BI-TREM 2021' where codigo=%1").arg(cod));
    // The same order as for the truck: load the global object, then fill the form from it.
    ASSERT_TRUE(gl_semis->cargo(cod));
    TfrmSemi f;
    f.cargo_form();
    f.show();
    EXPECT_EQ(f.edtmarca->text(), "RANDON SR BI-TREM 2021");
    // The load capacity is the one edit touched, so the brand saved by the button must be the one
    // loaded.
    tecleo(f.edtcapcarga, QStringLiteral("30"));
    pulso(f.BitBtn1);
    EXPECT_TRUE(errores().empty()) << ultimo_error().toStdString();
    EXPECT_EQ(texto(QStringLiteral("select marca from TR600011 where codigo=%1").arg(cod)), "RANDON SR BI-TREM 2021");
}

// TEST_P only declares a pattern; the tests above run with the parameters given here.
INSTANCIO_MOTORES(LargosFormularios);
