/*
 * Lets the user fill in a truck and writes it to the shared record gl_camiones, which must exist
 * before Cargo_Form() shows it. The constructor builds the widgets, many of them with helpers of
 * FormFlota, and passes on the loading of the driver and trailer lists. valido_y_guardo() checks
 * the fields, copies them to the record and saves it. The buttons for a new driver or trailer run
 * that form on its own shared record, then reload the list here and choose the new entry.
 */
#include "parties/forms/frmcamion.h"

#include "base/funciones.h"
#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "parties/forms/frmchofer.h"
#include "parties/forms/frmsemi.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_semis.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace dravolt {

Tfrmcamion::Tfrmcamion(QWidget* parent) : FormFlota(parent, "frmcamion", QStringLiteral("Camion"))
{
    // Never more than the trucks table holds: the plate column takes 10 characters.
    matricula = nueva_edicion(this, "matricula", camiones::kMatricula, true);
    propietarios = lista_propietarios("propietarios");
    SpeedButton1 = boton_nuevo_propietario("SpeedButton1", true);   // the new entry is chosen in the truck
    marca = nueva_edicion(this, "marca", camiones::kMarca, true);
    modelo = nueva_edicion(this, "modelo", camiones::kModelo, true);
    ano = nueva_edicion(this, "ano", 4, false);
    solo_digitos(ano, 4);
    chassis = nueva_edicion(this, "chassis", camiones::kChassis, true);
    semis = nuevo_combo(this, "semis");
    SpeedButton3 = boton_nuevo("SpeedButton3", semis, [this] { SpeedButton3Click(); });
    arrastre = capacidad(Capacidad::Arrastre, "arrastre");
    chofer = nuevo_combo(this, "chofer");
    SpeedButton2 = boton_nuevo("SpeedButton2", chofer, [this] { SpeedButton2Click(); });
    cap_carga = capacidad(Capacidad::Carga, "cap_carga");
    vol_carga = capacidad(Capacidad::Volumen, "vol_carga");
    txtnroSeguro = nueva_edicion(this, "txtnroSeguro", camiones::kNroSeguro, false);
    txtSeguroVencimiento = nueva_edicion(this, "txtSeguroVencimiento", 10, false);
    mascara_fecha(txtSeguroVencimiento);
    const PieFormulario botones = pie("ok");
    ok = botones.aceptar;
    BitBtn2 = botones.cancelar;

    auto* g = new QGridLayout;
    int fila = 0;
    // Adds one line of the grid: label, control and, when given, a button or unit label in the
    // third column. The row counter is captured by reference and moves on with each call, so the
    // order of the calls is the order on screen.
    auto agrego = [&](const char* etiqueta, QWidget* control, QWidget* boton = nullptr) {
        g->addWidget(new QLabel(QString::fromUtf8(etiqueta), this), fila, 0);
        g->addWidget(control, fila, 1);
        if (boton)
            g->addWidget(boton, fila, 2);
        ++fila;
    };
    agrego("Matricula:", matricula);
    agrego("Propietario:", propietarios, SpeedButton1);
    agrego("Marca:", marca);
    agrego("Modelo:", modelo);
    agrego("Año:", ano);
    agrego("Chassis:", chassis);
    agrego("Semi:", semis, SpeedButton3);
    agrego("Arrastre:", arrastre, etiqueta_unidad(arrastre, Capacidad::Arrastre));
    agrego("Chofer:", chofer, SpeedButton2);
    agrego("Cap. Carga:", cap_carga, etiqueta_unidad(cap_carga, Capacidad::Carga));
    agrego("Vol. Carga:", vol_carga, etiqueta_unidad(vol_carga, Capacidad::Volumen));
    agrego("Nro. seguro:", txtnroSeguro);
    agrego("Vencimiento:", txtSeguroVencimiento);
    termino(g, botones, [this] {
        cargo_choferes();
        cargo_semis();
    });
}

// The driver names in name order, with the blank item (no driver) on top.
void Tfrmcamion::cargo_choferes()
{
    // Also runs after a driver has been added, so it starts from an emptied list. It ends with
    // nothing chosen, and the caller sets the choice afterwards.
    chofer->clear();
    if (gl_chofer)
        lleno_combo(chofer, [](ListaItems& l) { gl_chofer->cargo_combo(l); });
    agrego_blanco_arriba(chofer);
    chofer->setCurrentIndex(-1);
}

// The trailer plates in order, with the blank item (no trailer) on top.
void Tfrmcamion::cargo_semis()
{
    semis->clear();
    if (gl_semis) {
        lleno_combo(semis, [](ListaItems& l) { gl_semis->cargo_combo(l); });
        // Sorting comes before the blank item is added, so the blank takes no part in it and stays
        // on top.
        ordeno_combo(semis);
    }
    agrego_blanco_arriba(semis);
    semis->setCurrentIndex(-1);
}

// Needs gl_camiones to be set, as it is dereferenced without a test, and the lists to be loaded,
// as the owner, driver and trailer are chosen in them by key.
void Tfrmcamion::Cargo_Form()
{
    const camiones& c = *gl_camiones;
    matricula->setText(c.matricula);
    marca->setText(c.marca);
    modelo->setText(c.modelo);
    ano->setText(c.ano > 0 ? QString::number(c.ano) : QString());   // a truck stored without its year shows none
    chassis->setText(c.chassis);
    elijo_codigo(propietarios, c.propietario);
    elijo_codigo(chofer, c.chofer);
    muestro_capacidades(c);
    elijo_codigo(semis, c.acoplado);
    txtnroSeguro->setText(c.nroSeguro);
    muestro_fecha_mascara(txtSeguroVencimiento, c.vencimientoSeguro);
}

// Checks first, then copies, then saves. Up to the last check gl_camiones is only read, so a
// refusal leaves the truck in memory as it was.
bool Tfrmcamion::valido_y_guardo()
{
    camiones& c = *gl_camiones;
    if (matricula->text().isEmpty())
        return rechazo(matricula, QStringLiteral("Debe digitar Matricula del Tractor"));
    // A plate with other characters raises a question that depends on the truck. For a stored one
    // (codigo not 0), yes normalizes the plate in the box and no keeps it as typed; both go on.
    // For a new one, yes keeps it as typed and no stops the save.
    if (!es_alfanumerico(matricula->text())) {
        if (c.codigo != 0) {
            if (pregunto_error(QStringLiteral("Formato de Matricula no valido. Desea Cambiar a Valido?")))
                matricula->setText(normalizo_matricula(matricula->text()));
        } else if (!pregunto_error(QStringLiteral("Formato de Matricula ingresada no valido. Continua igualmente?"))) {
            matricula->setFocus();
            return false;
        }
    }
    if (propietarios->currentIndex() < 0)
        return rechazo(propietarios, QStringLiteral("Debe seleccionar Propietario del Tractor"));
    // The flag is needed because toInt() gives 0 for an empty box as well as for a typed 0. Both
    // are refused, so a truck stored without its year cannot be saved again until one is entered.
    bool ano_entero = false;
    const int anio = ano->text().toInt(&ano_entero);
    if (!ano_entero || anio <= 0)   // a year 0 is no year: it would print as one
        return rechazo(ano, QStringLiteral("ingrese un año valido"));
    // Tests the plate as it now stands in the box, after any normalizing above. The key goes with
    // it so that the truck being edited can be told from the others.
    if (c.matricula_existe(matricula->text(), c.codigo))
        return rechazo(matricula, QStringLiteral("Matricula ya existe"));
    // Read before anything is copied: without a result the save ends here and the record keeps its
    // old capacities.
    const auto capacidades = leo_capacidades();
    if (!capacidades)
        return false;
    // A complete expiry that is not a date of the calendar is refused rather than dropped; an
    // empty or incomplete one means no expiry.
    const auto vencimiento = fecha_o_rechazo(txtSeguroVencimiento, QStringLiteral("Fecha de vencimiento invalida"));
    if (!vencimiento)
        return false;

    c.matricula = matricula->text();
    c.marca = marca->text();
    c.modelo = modelo->text();
    c.ano = anio;
    c.chassis = chassis->text();
    c.propietario = codigo_elegido(propietarios);
    c.acoplado = codigo_elegido(semis);
    c.chofer = codigo_elegido(chofer);
    c.arrastre = capacidades->arrastre;
    c.cap_carga = capacidades->cap_carga;
    c.vol_carga = capacidades->vol_carga;
    c.nroSeguro = txtnroSeguro->text();
    c.vencimientoSeguro = *vencimiento;
    // The record already holds the form's values at this point, whether or not salvo() succeeds.
    return guardo_registro(QStringLiteral("el Camion"), [&] { c.salvo(); });
}

void Tfrmcamion::SpeedButton2Click()
{
    if (!gl_chofer)
        return;
    // The driver form works on the shared gl_chofer, so the record is reset first; otherwise the
    // form would open with whatever driver was last held there.
    gl_chofer->inicializo();
    TfrmChofer f(this);
    f.cargo_form();
    // On cancel the list is not reloaded, so the driver chosen before stays chosen.
    if (f.exec() != QDialog::Accepted)
        return;
    aviso->marco();     // the new entry is chosen in the truck
    // Reloading drops the selection, so the new driver is chosen after it, by the key that
    // gl_chofer holds once its form has saved it.
    sin_errores([this] {
        cargo_choferes();
        elijo_codigo(chofer, gl_chofer->Codigo);
    });
}

void Tfrmcamion::SpeedButton3Click()
{
    // Takes the same course as for a driver, on gl_semis: reset, edit and, only on acceptance,
    // reload the plates and choose the new trailer by its codigo.
    if (!gl_semis)
        return;
    gl_semis->inicializo();
    TfrmSemi f(this);
    f.cargo_form();
    if (f.exec() != QDialog::Accepted)
        return;
    aviso->marco();     // the new entry is chosen in the truck
    sin_errores([this] {
        cargo_semis();
        elijo_codigo(semis, gl_semis->codigo);
    });
}

}  // namespace dravolt
