/*
 * Builds the controls that the truck and trailer dialogs have in common and carries the capacities
 * to and from their edits. A derived form first calls the makers, which store the pointers the
 * later methods use, then pie, and last termino, which fills the lists and starts the watch for
 * changes. On accepting, guardo runs the derived valido_y_guardo and closes the form only if that
 * succeeded.
 */
#include "parties/forms/form_flota.h"

#include "widgets/aviso_cambios.h"
#include "widgets/numeros_formulario.h"
#include "widgets/teclado_formularios.h"
#include "parties/flota.h"
#include "parties/forms/prop.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_propietarios.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace dravolt {

FormFlota::FormFlota(QWidget* parent, const char* nombre, const QString& titulo)
    : DialogoEdicion(parent, nombre, titulo)
{
}

QToolButton* FormFlota::boton_nuevo(const char* nombre, QWidget* lista, const std::function<void()>& nuevo)
{
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(nombre));
    b->setAutoRaise(true);
    b->setText(QStringLiteral("+"));
    b->setToolTip(QStringLiteral("Nuevo Propietario"));
    boton_con_tecla(b, kTeclaAgregar, lista);
    connect(b, &QToolButton::clicked, this, nuevo);
    return b;
}

QComboBox* FormFlota::lista_propietarios(const char* nombre)
{
    m_propietarios = nuevo_combo(this, nombre);
    return m_propietarios;
}

// lista_propietarios must have run before: m_propietarios is handed over at this call and would
// still be null.
QToolButton* FormFlota::boton_nuevo_propietario(const char* nombre, bool marco)
{
    return boton_nuevo(nombre, m_propietarios, [this, marco] { nuevo_propietario(marco); });
}

// Keeps the edit under the capacity it stands for. All three must exist before muestro_capacidades
// or leo_capacidades, which use the pointers unchecked.
QLineEdit* FormFlota::capacidad(Capacidad c, const char* nombre)
{
    QLineEdit* e = nueva_edicion(this, nombre, 20, true);
    switch (c) {
    case Capacidad::Arrastre: m_arrastre = e; break;
    case Capacidad::Carga: m_cap_carga = e; break;
    case Capacidad::Volumen: m_vol_carga = e; break;
    }
    return e;
}

PieFormulario FormFlota::pie(const char* nombre_aceptar)
{
    return pie_formulario(this, nombre_aceptar, "BitBtn2", [this] { guardo(); });
}

void FormFlota::termino(QLayout* campos, const PieFormulario& pie, const std::function<void()>& otras_listas)
{
    armo_formulario(this, campos, pie.fila)->setSizeConstraint(QLayout::SetFixedSize);
    sin_errores([&] {
        cargo_propietarios();
        if (otras_listas)
            otras_listas();
    });
    aviso = new AvisoCambios(this);
}

void FormFlota::cargo_propietarios()
{
    m_propietarios->clear();
    if (gl_propietarios) {
        lleno_combo(m_propietarios, [](ListaItems& l) { gl_propietarios->cargo_combo(l); });
        ordeno_combo(m_propietarios);
    }
    // Qt chooses the first entry when an empty combo is filled; -1 leaves no owner chosen until
    // the user or the caller picks one.
    m_propietarios->setCurrentIndex(-1);
}

void FormFlota::nuevo_propietario(bool marco)
{
    if (!gl_propietarios)
        return;
    // Must come before Tprop opens, since the new owner is taken from this same shared object:
    // once accepted, its codigo is the key chosen in the reloaded list. Cancelling leaves list and
    // choice as they were.
    gl_propietarios->inicializo();
    Tprop f(this);
    if (f.exec() != QDialog::Accepted)
        return;
    if (marco)
        aviso->marco();
    sin_errores([this] {
        cargo_propietarios();
        elijo_codigo(m_propietarios, gl_propietarios->codigo);
    });
}

void FormFlota::muestro_capacidades(const flota& v)
{
    m_arrastre->setText(muestro_numero_formulario(v.arrastre, 3));
    m_cap_carga->setText(muestro_numero_formulario(v.cap_carga, 3));
    m_vol_carga->setText(muestro_numero_formulario(v.vol_carga, 3));
}

std::optional<FormFlota::Capacidades> FormFlota::leo_capacidades()
{
    // Measures are kept as typed, a decimal comma included, or refused: never cut.
    const struct {
        QLineEdit* edit;
        double Capacidades::*valor;
        const char* mensaje;
    } medidas[] = {
        {m_arrastre, &Capacidades::arrastre, "Capacidad de Arrastre invalida"},
        {m_cap_carga, &Capacidades::cap_carga, "Capacidad de Carga invalida"},
        {m_vol_carga, &Capacidades::vol_carga, "Volumen de Carga invalido"},
    };
    Capacidades c;
    // Stops at the first edit that is no number: with 12,5 and abc in the first two, 12.5 goes
    // into c, abc is refused, the third is not looked at and c is dropped.
    for (const auto& m : medidas) {
        const auto v = leo_numero_formulario(m.edit->text());
        if (!v) {
            rechazo(m.edit, QString::fromLatin1(m.mensaje));
            return std::nullopt;
        }
        c.*m.valor = *v;
    }
    return c;
}

void FormFlota::guardo()
{
    // Starts false, so that an error raised in valido_y_guardo and a plain false both keep the
    // form open.
    bool guardado = false;
    if (sin_errores([&] { guardado = valido_y_guardo(); }) && guardado)
        accept();
}

}  // namespace dravolt
