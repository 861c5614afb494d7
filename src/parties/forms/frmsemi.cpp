#include "parties/forms/frmsemi.h"

#include "widgets/aviso_cambios.h"
#include "widgets/numeros_formulario.h"
#include "widgets/teclado_formularios.h"
#include "reference/forms/utiles_formularios.h"
#include "parties/forms/prop.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace dravolt {

TfrmSemi::TfrmSemi(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSemi"));
    setWindowTitle(QStringLiteral("Semis - Acoplados"));

    // Never more than the trailers table holds: the plate column takes 10 characters.
    edtmatricula = nueva_edicion(this, "edtmatricula", semis::kMatricula, true);
    edtmarca = nueva_edicion(this, "edtmarca", semis::kMarca, true);
    edtmodelo = nueva_edicion(this, "edtmodelo", semis::kModelo, true);
    edtano = nueva_edicion(this, "edtano", 4, false);
    solo_digitos(edtano, 4);
    edtchasis = nueva_edicion(this, "edtchasis", semis::kChassis, true);
    cmbpropietarios = nuevo_combo(this, "cmbpropietarios");
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setText(QStringLiteral("+"));
    SpeedButton1->setToolTip(QStringLiteral("Nuevo Propietario"));
    tipo = nuevo_combo(this, "tipo");
    tipo->addItem(nombre_tipo_semi(0));
    tipo->addItem(nombre_tipo_semi(1));
    // The type a new trailer has (0) is shown also when the form is opened without loading it.
    tipo->setCurrentIndex(0);
    edtarrastre = nueva_edicion(this, "edtarrastre", 20, true);
    edtcapcarga = nueva_edicion(this, "edtcapcarga", 20, true);
    edtvolcarga = nueva_edicion(this, "edtvolcarga", 20, true);
    BitBtn1 = new QPushButton(QStringLiteral("Aceptar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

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
    auto con_unidad = [](QLineEdit* edit, Capacidad c) {
        auto* h = new QHBoxLayout;
        h->addWidget(edit, 1);
        h->addWidget(etiqueta_unidad(edit, c));
        return h;
    };
    campos->addRow(QStringLiteral("Capacidad de Arrastre:"), con_unidad(edtarrastre, Capacidad::Arrastre));
    campos->addRow(QStringLiteral("Capacidad de Carga:"), con_unidad(edtcapcarga, Capacidad::Carga));
    campos->addRow(QStringLiteral("Volumen de Carga:"), con_unidad(edtvolcarga, Capacidad::Volumen));
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addLayout(botones);
    todo->setSizeConstraint(QLayout::SetFixedSize);

    boton_con_tecla(SpeedButton1, kTeclaAgregar, cmbpropietarios);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    sin_errores([this] { cargo_propietarios(); });
    aviso = new AvisoCambios(this);
}

void TfrmSemi::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

void TfrmSemi::cargo_propietarios()
{
    cmbpropietarios->clear();
    if (gl_propietarios) {
        lleno_combo(cmbpropietarios, [](ListaItems& l) { gl_propietarios->cargo_combo(l); });
        ordeno_combo(cmbpropietarios);
    }
    cmbpropietarios->setCurrentIndex(-1);
}

void TfrmSemi::cargo_form()
{
    const semis& s = *gl_semis;
    edtmatricula->setText(s.matricula);
    edtmarca->setText(s.marca);
    edtmodelo->setText(s.modelo);
    edtano->setText(QString::number(s.ano));
    edtchasis->setText(s.chassis);
    edtarrastre->setText(muestro_numero_formulario(s.arrastre, 3));
    edtcapcarga->setText(muestro_numero_formulario(s.cap_carga, 3));
    edtvolcarga->setText(muestro_numero_formulario(s.vol_carga, 3));
    elijo_codigo(cmbpropietarios, s.propietario);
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
    // Measures are kept as typed, a decimal comma included, or refused: never cut.
    const auto arrastre = leo_numero_formulario(edtarrastre->text());
    if (!arrastre)
        return rechazo(edtarrastre, QStringLiteral("Capacidad de Arrastre invalida"));
    const auto cap_carga = leo_numero_formulario(edtcapcarga->text());
    if (!cap_carga)
        return rechazo(edtcapcarga, QStringLiteral("Capacidad de Carga invalida"));
    const auto vol_carga = leo_numero_formulario(edtvolcarga->text());
    if (!vol_carga)
        return rechazo(edtvolcarga, QStringLiteral("Volumen de Carga invalido"));

    s.matricula = matricula;
    s.marca = edtmarca->text();
    s.modelo = edtmodelo->text();
    s.tipo = tipo->currentIndex();
    s.propietario = codigo_elegido(cmbpropietarios);
    s.chassis = edtchasis->text();
    s.ano = edtano->text().toInt();
    s.arrastre = *arrastre;
    s.cap_carga = *cap_carga;
    s.vol_carga = *vol_carga;
    return guardo_registro(QStringLiteral("el Semi"), [&] { s.salvo(); });
}

void TfrmSemi::BitBtn1Click()
{
    bool guardado = false;
    if (sin_errores([&] { guardado = valido_y_guardo(); }) && guardado)
        accept();
}

void TfrmSemi::SpeedButton1Click()
{
    if (!gl_propietarios)
        return;
    gl_propietarios->inicializo();
    Tprop f(this);
    if (f.exec() != QDialog::Accepted)
        return;
    sin_errores([this] {
        cargo_propietarios();
        elijo_codigo(cmbpropietarios, gl_propietarios->codigo);
    });
}

}  // namespace dravolt
