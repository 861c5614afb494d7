#include "parties/forms/frmcamion.h"

#include "base/funciones.h"
#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "widgets/numeros_formulario.h"
#include "widgets/teclado_formularios.h"
#include "reference/forms/utiles_formularios.h"
#include "parties/forms/frmchofer.h"
#include "parties/forms/frmsemi.h"
#include "parties/forms/prop.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace dravolt {

namespace {

QToolButton* boton_nuevo(QWidget* padre, const char* nombre)
{
    auto* b = new QToolButton(padre);
    b->setObjectName(QLatin1String(nombre));
    b->setAutoRaise(true);
    b->setText(QStringLiteral("+"));
    b->setToolTip(QStringLiteral("Nuevo Propietario"));     // the three buttons share this hint
    return b;
}

}  // namespace

Tfrmcamion::Tfrmcamion(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmcamion"));
    setWindowTitle(QStringLiteral("Camion"));

    // Never more than the trucks table holds: the plate column takes 10 characters.
    matricula = nueva_edicion(this, "matricula", camiones::kMatricula, true);
    propietarios = nuevo_combo(this, "propietarios");
    SpeedButton1 = boton_nuevo(this, "SpeedButton1");
    marca = nueva_edicion(this, "marca", camiones::kMarca, true);
    modelo = nueva_edicion(this, "modelo", camiones::kModelo, true);
    ano = nueva_edicion(this, "ano", 4, false);
    solo_digitos(ano, 4);
    chassis = nueva_edicion(this, "chassis", camiones::kChassis, true);
    semis = nuevo_combo(this, "semis");
    SpeedButton3 = boton_nuevo(this, "SpeedButton3");
    arrastre = nueva_edicion(this, "arrastre", 20, true);
    chofer = nuevo_combo(this, "chofer");
    SpeedButton2 = boton_nuevo(this, "SpeedButton2");
    cap_carga = nueva_edicion(this, "cap_carga", 20, true);
    vol_carga = nueva_edicion(this, "vol_carga", 20, true);
    txtnroSeguro = nueva_edicion(this, "txtnroSeguro", camiones::kNroSeguro, false);
    txtSeguroVencimiento = nueva_edicion(this, "txtSeguroVencimiento", 10, false);
    mascara_fecha(txtSeguroVencimiento);
    ok = new QPushButton(QStringLiteral("Aceptar"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto* g = new QGridLayout;
    int fila = 0;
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
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(ok);
    botones->addWidget(BitBtn2);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(g);
    todo->addLayout(botones);
    todo->setSizeConstraint(QLayout::SetFixedSize);

    boton_con_tecla(SpeedButton1, kTeclaAgregar, propietarios);
    boton_con_tecla(SpeedButton3, kTeclaAgregar, semis);
    boton_con_tecla(SpeedButton2, kTeclaAgregar, chofer);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(ok, &QPushButton::clicked, this, [this] { okClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    sin_errores([this] {
        cargo_propietarios();
        cargo_choferes();
        cargo_semis();
    });
    aviso = new AvisoCambios(this);
}

void Tfrmcamion::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

void Tfrmcamion::cargo_propietarios()
{
    propietarios->clear();
    if (gl_propietarios) {
        lleno_combo(propietarios, [](ListaItems& l) { gl_propietarios->cargo_combo(l); });
        ordeno_combo(propietarios);
    }
    propietarios->setCurrentIndex(-1);
}

// The driver names in name order, with the blank item (no driver) on top.
void Tfrmcamion::cargo_choferes()
{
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
        ordeno_combo(semis);
    }
    agrego_blanco_arriba(semis);
    semis->setCurrentIndex(-1);
}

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
    arrastre->setText(muestro_numero_formulario(c.arrastre, 3));
    cap_carga->setText(muestro_numero_formulario(c.cap_carga, 3));
    vol_carga->setText(muestro_numero_formulario(c.vol_carga, 3));
    elijo_codigo(semis, c.acoplado);
    txtnroSeguro->setText(c.nroSeguro);
    muestro_fecha_mascara(txtSeguroVencimiento, c.vencimientoSeguro);
}

bool Tfrmcamion::valido_y_guardo()
{
    camiones& c = *gl_camiones;
    if (matricula->text().isEmpty())
        return rechazo(matricula, QStringLiteral("Debe digitar Matricula del Tractor"));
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
    bool ano_entero = false;
    const int anio = ano->text().toInt(&ano_entero);
    if (!ano_entero || anio <= 0)   // a year 0 is no year: it would print as one
        return rechazo(ano, QStringLiteral("ingrese un año valido"));
    if (c.matricula_existe(matricula->text(), c.codigo))
        return rechazo(matricula, QStringLiteral("Matricula ya existe"));
    // Measures are kept as typed, a decimal comma included, or refused: never cut.
    const auto v_arrastre = leo_numero_formulario(arrastre->text());
    if (!v_arrastre)
        return rechazo(arrastre, QStringLiteral("Capacidad de Arrastre invalida"));
    const auto v_cap_carga = leo_numero_formulario(cap_carga->text());
    if (!v_cap_carga)
        return rechazo(cap_carga, QStringLiteral("Capacidad de Carga invalida"));
    const auto v_vol_carga = leo_numero_formulario(vol_carga->text());
    if (!v_vol_carga)
        return rechazo(vol_carga, QStringLiteral("Volumen de Carga invalido"));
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
    c.arrastre = *v_arrastre;
    c.cap_carga = *v_cap_carga;
    c.vol_carga = *v_vol_carga;
    c.nroSeguro = txtnroSeguro->text();
    c.vencimientoSeguro = *vencimiento;
    return guardo_registro(QStringLiteral("el Camion"), [&] { c.salvo(); });
}

void Tfrmcamion::okClick()
{
    bool guardado = false;
    if (sin_errores([&] { guardado = valido_y_guardo(); }) && guardado)
        accept();
}

void Tfrmcamion::SpeedButton1Click()
{
    if (!gl_propietarios)
        return;
    gl_propietarios->inicializo();
    Tprop f(this);
    if (f.exec() != QDialog::Accepted)
        return;
    aviso->marco();     // the new entry is chosen in the truck
    sin_errores([this] {
        cargo_propietarios();
        elijo_codigo(propietarios, gl_propietarios->codigo);
    });
}

void Tfrmcamion::SpeedButton2Click()
{
    if (!gl_chofer)
        return;
    gl_chofer->inicializo();
    TfrmChofer f(this);
    f.cargo_form();
    if (f.exec() != QDialog::Accepted)
        return;
    aviso->marco();     // the new entry is chosen in the truck
    sin_errores([this] {
        cargo_choferes();
        elijo_codigo(chofer, gl_chofer->Codigo);
    });
}

void Tfrmcamion::SpeedButton3Click()
{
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
