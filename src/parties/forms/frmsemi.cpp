/*
 * Moves a trailer between the dialog's controls and the shared record gl_semis, which must exist
 * before loading or saving. The constructor builds and lays out the controls, cargo_form copies
 * the record into them, and valido_y_guardo checks them, copies them back and saves. The record's
 * codigo is only read here, so whoever opens the form decides which trailer is being edited.
 */
#include "parties/forms/frmsemi.h"

#include "parties/te_semis.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace dravolt {

TfrmSemi::TfrmSemi(QWidget* parent) : FormFlota(parent, "frmSemi", QStringLiteral("Semis - Acoplados"))
{
    // Never more than the trailers table holds: the plate column takes 10 characters.
    edtmatricula = nueva_edicion(this, "edtmatricula", semis::kMatricula, true);
    edtmarca = nueva_edicion(this, "edtmarca", semis::kMarca, true);
    edtmodelo = nueva_edicion(this, "edtmodelo", semis::kModelo, true);
    edtano = nueva_edicion(this, "edtano", 4, false);
    solo_digitos(edtano, 4);
    edtchasis = nueva_edicion(this, "edtchasis", semis::kChassis, true);
    cmbpropietarios = lista_propietarios("cmbpropietarios");
    SpeedButton1 = boton_nuevo_propietario("SpeedButton1", false);
    tipo = nuevo_combo(this, "tipo");
    // The position of each item is the value stored as the trailer's type, so 0 and 1 must be
    // added in this order; the save takes the current index as it is.
    tipo->addItem(nombre_tipo_semi(0));
    tipo->addItem(nombre_tipo_semi(1));
    // The type a new trailer has (0) is shown also when the form is opened without loading it.
    tipo->setCurrentIndex(0);
    edtarrastre = capacidad(Capacidad::Arrastre, "edtarrastre");
    edtcapcarga = capacidad(Capacidad::Carga, "edtcapcarga");
    edtvolcarga = capacidad(Capacidad::Volumen, "edtvolcarga");
    const PieFormulario botones = pie("BitBtn1");
    BitBtn1 = botones.aceptar;
    BitBtn2 = botones.cancelar;

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Matricula:"), edtmatricula);
    campos->addRow(QStringLiteral("Marca:"), edtmarca);
    campos->addRow(QStringLiteral("Modelo:"), edtmodelo);
    campos->addRow(QStringLiteral("Año:"), edtano);
    campos->addRow(QStringLiteral("Chassis:"), edtchasis);
    auto* duenos = new QHBoxLayout;
    duenos->addWidget(cmbpropietarios, 1);
    duenos->addWidget(SpeedButton1);
    campos->addRow(QStringLiteral("Propietario:"), duenos);
    campos->addRow(QStringLiteral("Tipo:"), tipo);
    // The unit label takes its first text from the edit and is placed under the edit's parent, so
    // the three capacity edits have to exist before this is called.
    auto con_unidad = [](QLineEdit* edit, Capacidad c) {
        auto* h = new QHBoxLayout;
        h->addWidget(edit, 1);
        h->addWidget(etiqueta_unidad(edit, c));
        return h;
    };
    campos->addRow(QStringLiteral("Capacidad de Arrastre:"), con_unidad(edtarrastre, Capacidad::Arrastre));
    campos->addRow(QStringLiteral("Capacidad de Carga:"), con_unidad(edtcapcarga, Capacidad::Carga));
    campos->addRow(QStringLiteral("Volumen de Carga:"), con_unidad(edtvolcarga, Capacidad::Volumen));
    termino(campos, botones);
}

void TfrmSemi::cargo_form()
{
    const semis& s = *gl_semis;
    edtmatricula->setText(s.matricula);
    edtmarca->setText(s.marca);
    edtmodelo->setText(s.modelo);
    edtano->setText(QString::number(s.ano));
    edtchasis->setText(s.chassis);
    muestro_capacidades(s);
    elijo_codigo(cmbpropietarios, s.propietario);
    // A stored type outside the list, such as 2 with two items, shows no choice instead of a wrong
    // one.
    tipo->setCurrentIndex(s.tipo >= 0 && s.tipo < tipo->count() ? s.tipo : -1);
}

bool TfrmSemi::valido_y_guardo()
{
    semis& s = *gl_semis;
    const QString matricula = edtmatricula->text();
    if (matricula.isEmpty())
        return rechazo(edtmatricula, QStringLiteral("Matricula invalida"));
    if (cmbpropietarios->currentIndex() < 0)
        return rechazo(cmbpropietarios, QStringLiteral("Seleccione un Propietario"));
    if (!semis::verifica_matricula(matricula))
        return rechazo(edtmatricula, QStringLiteral("Matricula invalida"));
    if (s.existe(s.codigo, matricula))
        return rechazo(edtmatricula, QStringLiteral("La Matricula ya existe, verifique"));
    // An empty result ends the save before the record is touched, just as the refusals above do.
    const auto capacidades = leo_capacidades();
    if (!capacidades)
        return false;

    // From here every check has passed. Writing starts only now so that a refused form leaves
    // gl_semis as it was.
    s.matricula = matricula;
    s.marca = edtmarca->text();
    s.modelo = edtmodelo->text();
    s.tipo = tipo->currentIndex();
    s.propietario = codigo_elegido(cmbpropietarios);
    s.chassis = edtchasis->text();
    // The validator lets the year be empty, and toInt() then stores 0.
    s.ano = edtano->text().toInt();
    s.arrastre = capacidades->arrastre;
    s.cap_carga = capacidades->cap_carga;
    s.vol_carga = capacidades->vol_carga;
    // A failed save is reported and gives false, but the record in memory already holds the new
    // values.
    return guardo_registro(QStringLiteral("el Semi"), [&] { s.salvo(); });
}

}  // namespace dravolt
