// The customer form "Datos del Cliente" driven as the user does, on both engines.
#include "formularios_partes.h"

#include "parties/forms/frmcliente.h"
#include "support/espera_prueba.h"

#include <algorithm>
#include <vector>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

class FormularioCliente : public PruebaFormulariosPartes {
protected:
    int cliente(const QString& nombre, int pais, int tipo, const QString& nro, bool inactivo = false, int dgi = 0)
    {
        clientes& c = *gl_clientes;
        c.inicializo();
        c.Nombre = nombre;
        c.Direccion = QStringLiteral("CALLE 1");
        c.ciudad = QStringLiteral("SALTO");
        c.Pais = pais;
        c.TipoDocumento = tipo;
        c.TipoDocumentoDGI = dgi;
        c.NumeroDocumento = nro;
        c.Inactivo = inactivo;
        EXPECT_TRUE(c.salvo(true)) << c.error_guardado().toStdString();
        return c.Codigo;
    }
};

struct Entrada {
    const char* nombre;
    const char* pais;       // nullptr: none chosen
    const char* tipo;       // nullptr: none chosen
    const char* nro;
    bool verifico;
};

void lleno(Tfrmcliente& f, const Entrada& e)
{
    tecleo(f.nombre, QString::fromUtf8(e.nombre));
    tecleo(f.direccion, QStringLiteral("RONDEAU 1"));
    tecleo(f.ciudad, QStringLiteral("MONTEVIDEO"));
    if (e.pais)
        elijo(f.paises, QString::fromUtf8(e.pais));
    if (e.tipo)
        elijo(f.tipo_doc, QString::fromUtf8(e.tipo));
    tecleo(f.nro_doc, QString::fromUtf8(e.nro));
    f.chkDuplicados->setChecked(e.verifico);
}

}  // namespace

TEST_P(FormularioCliente, ChequeosEnSuOrden)
{
    cliente(QStringLiteral("EXISTE"), 858, 2, QStringLiteral("2100"));
    cliente(QStringLiteral("EXTRANJERO"), 32, 10, QStringLiteral("777"));
    const int antes = cuento("iclientes");
    struct Caso {
        Entrada e;
        const char* direccion;
        const char* mensaje;
        const char* foco;
    };
    const Caso casos[] = {
        {{"", "URUGUAY", nullptr, "", true}, "X", "Ingrese el nombre del Cliente", "nombre"},
        {{"    ", "URUGUAY", nullptr, "", true}, "X", "Ingrese el nombre del Cliente", "nombre"},
        {{"EXISTE", "URUGUAY", nullptr, "", true}, "X", "Nombre de Cliente ya existe", "nombre"},
        // the same name with other case and surrounding blanks is the same customer
        {{" existe ", "URUGUAY", nullptr, "", true}, "X", "Nombre de Cliente ya existe", "nombre"},
        {{"Existe", "URUGUAY", nullptr, "", true}, "X", "Nombre de Cliente ya existe", "nombre"},
        {{"NUEVO", "URUGUAY", nullptr, "", true}, "", "Ingrese la direccion del Cliente", "direccion"},
        {{"NUEVO", nullptr, nullptr, "", true}, "X", "Seleccione el pais del cliente", "paises"},
        {{"NUEVO", "URUGUAY", nullptr, "55", true}, "X", "Seleccione el tipo de documento para cliente", "tipo_doc"},
        {{"NUEVO", "URUGUAY", "", "55", true}, "X", "Seleccione el tipo de documento para cliente", "tipo_doc"},
        {{"NUEVO", "URUGUAY", "R.U.T.", "", true}, "X", "ingrese un numero de documento para el cliente", "nro_doc"},
        {{"NUEVO", "URUGUAY", "R.U.T.", "2100", true}, "X", "ya existe un cliente con ese documento/tipo", "nro_doc"},
        // a number of blanks is searched with its blanks: no customer has it
        {{"NUEVO", "URUGUAY", "R.U.T.", "  ", true}, "X", nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        mensajes.limpio();
        gl_clientes->inicializo();
        Tfrmcliente f;
        f.show();
        lleno(f, c.e);
        tecleo(f.direccion, QString::fromUtf8(c.direccion));
        pulso(f.r);
        if (!c.mensaje) {
            EXPECT_TRUE(errores().empty()) << ultimo_error().toStdString();
            EXPECT_EQ(f.result(), QDialog::Accepted);
            continue;
        }
        EXPECT_EQ(errores(), std::vector<QString>{c.mensaje}) << c.mensaje;
        EXPECT_EQ(f.focusWidget()->objectName(), c.foco) << c.mensaje;
        EXPECT_TRUE(f.isVisible()) << c.mensaje;
    }
    EXPECT_EQ(cuento("iclientes"), antes + 1);
}

TEST_P(FormularioCliente, CasosQueSeGuardan)
{
    cliente(QStringLiteral("EXISTE"), 858, 2, QStringLiteral("2100"));
    cliente(QStringLiteral("EXTRANJERO"), 32, 10, QStringLiteral("777"));
    cliente(QStringLiteral("DADO DE BAJA"), 858, 1, QStringLiteral("1"), true);
    struct Caso {
        Entrada e;
        int pais;
        int tipo;
    };
    const Caso casos[] = {
        {{"SIN DOCUMENTO", "URUGUAY", nullptr, "", true}, 858, 0},      // neither type nor number
        {{"OTRO PAIS", "ARGENTINA", "D.N.I.", "777", true}, 32, 10},      // no check outside the home country
        {{"SIN VERIFICAR", "URUGUAY", "R.U.T.", "2100", false}, 858, 2},  // check switched off
        {{"DADO DE BAJA", "URUGUAY", "C.I.", "9", true}, 858, 1},         // the name of an inactive customer
    };
    for (const Caso& c : casos) {
        mensajes.limpio();
        gl_clientes->inicializo();
        Tfrmcliente f;
        f.show();
        lleno(f, c.e);
        pulso(f.r);
        EXPECT_TRUE(errores().empty()) << c.e.nombre << ": " << ultimo_error().toStdString();
        EXPECT_EQ(f.result(), QDialog::Accepted) << c.e.nombre;
        const int cod = gl_clientes->Codigo;
        ASSERT_GT(cod, 0);
        EXPECT_EQ(entero(QStringLiteral("select pais from iclientes where codigo=%1").arg(cod)), c.pais);
        EXPECT_EQ(entero(QStringLiteral("select tipodocumento from iclientes where codigo=%1").arg(cod)), c.tipo);
        EXPECT_EQ(texto(QStringLiteral("select ciunom from TR600001 where codigo=%1").arg(cod)), "MONTEVIDEO");
    }
}

TEST_P(FormularioCliente, ClienteNuevoDelPaisQueDiceElLlamador)
{
    gl_config = std::make_unique<config>(db());
    for (const bool verifico : {true, false}) {
        gl_config->verifico_cliDuplicados = verifico;
        gl_clientes->inicializo();
        gl_clientes->Pais = 32;
        Tfrmcliente f;
        EXPECT_EQ(f.objectName(), "frmcliente");
        EXPECT_EQ(f.windowTitle(), "Datos del Cliente");
        EXPECT_EQ(f.size(), QSize(550, 247));
        EXPECT_EQ(f.paises->currentText(), "ARGENTINA");
        QStringList tipos;
        for (int i = 0; i < f.tipo_doc->count(); ++i)
            tipos << f.tipo_doc->itemText(i);
        EXPECT_EQ(tipos, (QStringList{"", "C.U.I.T.", "D.N.I."}));
        EXPECT_EQ(f.chkDuplicados->isChecked(), verifico);
        // Every country is offered, not only those of type 1.
        EXPECT_GE(f.paises->findText(QStringLiteral("PARAGUAY")), 0);
    }
}

TEST_P(FormularioCliente, TipoDgiYCambioDePais)
{
    // A personal type without its own tax-office type takes the one of the same name.
    const int otro = cliente(QStringLiteral("CON OTRO"), 858, 4, QStringLiteral("44"));
    ASSERT_TRUE(gl_clientes->cargo_por_id(otro, true));
    EXPECT_EQ(gl_clientes->TipoDocumentoDGI, 0);
    {
        Tfrmcliente f;
        f.cargo_form();
        f.show();
        EXPECT_EQ(f.tipo_doc->currentText(), "OTRO");
        EXPECT_EQ(f.tipo_doc_dgi->currentText(), "OTRO");
        pulso(f.r);
        EXPECT_EQ(entero(QStringLiteral("select tipodocumentoDGI from iclientes where codigo=%1").arg(otro)), 6);
    }
    // Changing the country drops the type: saved as type 0 when no type is chosen again.
    const int cod = cliente(QStringLiteral("MUDADO"), 858, 1, QString());
    ASSERT_TRUE(gl_clientes->cargo_por_id(cod, true));
    Tfrmcliente f;
    f.cargo_form();
    f.show();
    EXPECT_EQ(f.tipo_doc->currentText(), "C.I.");
    EXPECT_EQ(f.tipo_doc_dgi->currentText(), "C.I.");    // derived by the customer object
    elijo(f.paises, QStringLiteral("ARGENTINA"));
    EXPECT_EQ(f.tipo_doc->currentIndex(), -1);
    pulso(f.r);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(entero(QStringLiteral("select tipodocumento from iclientes where codigo=%1").arg(cod)), 0);
    EXPECT_EQ(entero(QStringLiteral("select pais from TR600001 where codigo=%1").arg(cod)), 32);
}

TEST_P(FormularioCliente, GuardadoFallidoYCancelar)
{
    // Over-long texts never reach the database: the edits hold what the columns hold.
    gl_clientes->inicializo();
    Tfrmcliente f;
    f.show();
    lleno(f, {"NO QUEDA", "URUGUAY", nullptr, "", false});
    tecleo(f.nro_doc, QString(35, QLatin1Char('9')));
    EXPECT_EQ(f.nro_doc->text().size(), 30);
    ejecuto(QStringLiteral("alter table TR600001 rename column fax to fax_viejo"));
    pulso(f.r);
    ASSERT_EQ(errores().size(), 1u);
    EXPECT_TRUE(errores()[0].startsWith("No se pudo guardar el Cliente. Error: ")) << errores()[0].toStdString();
    EXPECT_TRUE(f.isVisible());
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(cuento("iclientes"), 0);

    pulso(f.BitBtn2);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(cuento("iclientes"), 0);
}

// Tab goes through the form as it is read, line by line and left to right within a line, from
// the first field to "Cancelar": every control that takes the focus once, the check box beside
// the country before the fields below it.
TEST_P(FormularioCliente, TabSigueElOrdenEnPantalla)
{
    gl_clientes->inicializo();
    Tfrmcliente f;
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, kLimiteEspera));
    // The controls that take the focus, as they are laid out: a control whose middle is within
    // half a field's height of a line's first one is on that line.
    std::vector<QWidget*> en_pantalla;
    for (QWidget* w : f.findChildren<QWidget*>())
        if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            en_pantalla.push_back(w);
    std::sort(en_pantalla.begin(), en_pantalla.end(),
              [](QWidget* a, QWidget* b) { return a->geometry().center().y() < b->geometry().center().y(); });
    std::vector<std::vector<QWidget*>> lineas;
    for (QWidget* w : en_pantalla) {
        if (lineas.empty() || w->geometry().center().y() - lineas.back().front()->geometry().center().y() > 10)
            lineas.emplace_back();
        lineas.back().push_back(w);
    }
    QStringList esperado;
    for (auto& l : lineas) {
        std::sort(l.begin(), l.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        for (QWidget* w : l)
            esperado << w->objectName();
    }
    ASSERT_EQ(esperado.value(0), "nombre");
    f.nombre->setFocus();
    QStringList recorrido{f.focusWidget()->objectName()};
    for (qsizetype i = 1; i < esperado.size(); ++i) {
        QTest::keyClick(f.focusWidget(), Qt::Key_Tab);
        recorrido << f.focusWidget()->objectName();
    }
    EXPECT_EQ(recorrido, esperado);
}

INSTANCIO_MOTORES(FormularioCliente);
