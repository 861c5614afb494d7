/*
 * Edits the figures of one manifest line and, with them, the package type and currency of its CRT
 * line. The caller sets lin_Mic and calls cargo_form, which copies the line into the working copy
 * aux and loads the CRT into the shared gl_crt. Typing a quantity runs cantidadChange, which
 * updates aux, prorates the other two when the box is ticked and recalculates freight and
 * insurance from gl_crt, so that CRT must stay loaded while the dialog is open. Only BitBtn1Click
 * writes lin_Mic, once the five figures read as numbers; cambio then carries the CRT line's part
 * back.
 */
#include "mic/forms/modi_linea.h"

#include "widgets/aviso_cambios.h"
#include "widgets/numeros_formulario.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_tablas.h"
#include "reference/te_bultos.h"
#include "parties/forms/utiles_partes.h"
#include "crt/forms/utiles_consolidado.h"
#include "crt/lineas_crt.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace dravolt {

// Scales the CRT line by the share that the changed figure is of it. With a CRT line of 10
// packages, weight 500 and value 2000, changing the packages to 4 gives a factor of 4 / 10 = 0.4,
// so the weight becomes 200 and the value 800. The earlier weight and value play no part.
CantidadesLinea prorrateo_linea(const CantidadesLinea& actual, int cambiada, const CantidadesLinea& crt)
{
    CantidadesLinea r = actual;
    const double divisor = cambiada == 0 ? crt.bultos : cambiada == 1 ? crt.peso : crt.valor;
    if (divisor == 0)
        return r;
    const double base = cambiada == 0 ? actual.bultos : cambiada == 1 ? actual.peso : actual.valor;
    const double factor = base / divisor;
    // The changed figure stays exactly as given; multiplying it back from the CRT figure could add
    // a floating-point difference.
    if (cambiada != 0)
        r.bultos = crt.bultos * factor;
    if (cambiada != 1)
        r.peso = crt.peso * factor;
    if (cambiada != 2)
        r.valor = crt.valor * factor;
    return r;
}

namespace {

QLineEdit* edicion_numero(QWidget* padre, const char* nombre)
{
    auto* e = nueva_edicion(padre, nombre, 20, false);
    e->setAlignment(Qt::AlignRight);
    return e;
}

void muestro(QLineEdit* e, double v, int decimales)
{
    // A computed figure must not pass for typing, so the signals of setText are held back until
    // the function ends.
    QSignalBlocker b(e);
    e->setText(muestro_numero_formulario(v, decimales));
}

}  // namespace

Tmodi_linea::Tmodi_linea(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("modi_linea"));
    setWindowTitle(QStringLiteral("Modificacion de Linea"));
    auto* todo = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    bultos = edicion_numero(this, "bultos");
    peso = edicion_numero(this, "peso");
    valor = edicion_numero(this, "valor");
    monedas = nuevo_combo(this, "monedas");
    tipo_bulto = nuevo_combo(this, "tipo_bulto");
    cod_bulto = nuevo_combo(this, "cod_bulto");
    costoflete = edicion_numero(this, "costoflete");
    costo_seguro = edicion_numero(this, "costo_seguro");
    en_mayusculas(costo_seguro);
    prorrateo = new QCheckBox(QStringLiteral("Prorrateo Automatico"), this);
    prorrateo->setObjectName(QStringLiteral("prorrateo"));
    saldo_linea = new QLabel(this);
    saldo_linea->setObjectName(QStringLiteral("saldo_linea"));
    f->addRow(QStringLiteral("Bultos:"), bultos);
    f->addRow(QStringLiteral("Saldo:"), saldo_linea);
    f->addRow(QStringLiteral("Peso Bruto:"), peso);
    auto* fila_valor = new QHBoxLayout;
    fila_valor->addWidget(valor);
    fila_valor->addWidget(monedas);
    f->addRow(QStringLiteral("Valor:"), fila_valor);
    auto* fila_bulto = new QHBoxLayout;
    fila_bulto->addWidget(tipo_bulto, 1);
    fila_bulto->addWidget(cod_bulto);
    f->addRow(QStringLiteral("Tipo Bulto:"), fila_bulto);
    f->addRow(QStringLiteral("Flete U$S"), costoflete);
    f->addRow(QStringLiteral("Seguro U$S"), costo_seguro);
    f->addRow(prorrateo);
    todo->addLayout(f);
    // The helper fills in BitBtn1 and BitBtn2, which have no value before it, so naming and
    // connecting them must come later.
    botones_aceptar_cancelar(this, BitBtn1, BitBtn2, todo);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    if (gl_monedas)
        lleno_combo(monedas, [](ListaItems& l) { gl_monedas->cargo_combo(l); });
    if (gl_bultos) {
        lleno_combo(tipo_bulto, [](ListaItems& l) { gl_bultos->cargo_combo_nombre(l); });
        lleno_combo(cod_bulto, [](ListaItems& l) { gl_bultos->cargo_combo_codigo(l); });
    }

    // textEdited reports the user's typing but not setText, so figures written by loading or
    // proration do not come back into cantidadChange.
    connect(bultos, &QLineEdit::textEdited, this, [this] { cantidadChange(0); });
    connect(peso, &QLineEdit::textEdited, this, [this] { cantidadChange(1); });
    connect(valor, &QLineEdit::textEdited, this, [this] { cantidadChange(2); });
    connect(costoflete, &QLineEdit::textEdited, this, [this] { modifico = true; });
    connect(costo_seguro, &QLineEdit::textEdited, this, [this] { modifico = true; });
    connect(monedas, &QComboBox::activated, this, [this] { if (!cargando) modifico = true; });
    // Name and code show the same package type, so a choice in one combo selects its match in the
    // other. Without a match findText gives -1 and the other combo is left with no selection.
    connect(tipo_bulto, &QComboBox::activated, this, [this] {
        if (gl_bultos) {
            QSignalBlocker b(cod_bulto);
            cod_bulto->setCurrentIndex(cod_bulto->findText(gl_bultos->doy_codigo(tipo_bulto->currentText()), Qt::MatchExactly));
        }
        if (!cargando)
            modifico = true;
    });
    connect(cod_bulto, &QComboBox::activated, this, [this] {
        if (gl_bultos) {
            QSignalBlocker b(tipo_bulto);
            tipo_bulto->setCurrentIndex(tipo_bulto->findText(gl_bultos->doy_nombre(cod_bulto->currentText()), Qt::MatchExactly));
        }
        if (!cargando)
            modifico = true;
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    aviso = new AvisoCambios(this);
}

// Escape and closing the window also end up here, through QDialog; accept() does not.
void Tmodi_linea::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

void Tmodi_linea::cargo_form(int cod_crt, const CambioLineaCrt* pendiente)
{
    if (!lin_Mic || !gl_crt)
        return;
    cargando = true;
    m_cod_crt = cod_crt;
    // Fallback for a CRT line that get_linea does not find: the manifest line's own type and
    // currency count as the stored ones.
    m_bulto_guardado = lin_Mic->tipoBulto;
    m_moneda_guardada = lin_Mic->moneda;
    aux = {lin_Mic->bultos, lin_Mic->pesobruto, lin_Mic->valor};
    aux_montoflete = lin_Mic->monto_flete;
    aux_montoseguro = lin_Mic->monto_seguro;
    muestro_cantidades(-1);
    muestro(costoflete, aux_montoflete, 2);
    muestro(costo_seguro, aux_montoseguro, 2);
    gl_crt->cargo(cod_crt);
    if (const crt_lin* c = gl_crt->get_linea(lin_Mic->linea)) {
        m_crt = {c->bultos, c->pesobruto, c->valor};
        const double libres = bultos_libres_de_linea(gl_crt->base(), cod_crt, lin_Mic->linea, gl_mic ? gl_mic->id() : 0);
        saldo_linea->setText(QStringLiteral("%1 de %2 bultos de la linea")
                                 .arg(muestro_cantidad_formulario(libres), muestro_cantidad_formulario(c->bultos)));
        // The stored values are kept apart from a pending change, because BitBtn1Click hands both
        // the stored and the shown ones to cambio_mostrado.
        m_bulto_guardado = c->tipobulto;
        m_moneda_guardada = c->moneda;
        // The pending change is taken field by field: one that carries only a currency still shows
        // the CRT line's package type.
        const QString bulto = pendiente && pendiente->tipo_bulto ? *pendiente->tipo_bulto : c->tipobulto;
        const int moneda = pendiente && pendiente->moneda ? *pendiente->moneda : c->moneda;
        if (gl_monedas)
            monedas->setCurrentIndex(monedas->findText(gl_monedas->doy_nombre(moneda), Qt::MatchExactly));
        cod_bulto->setCurrentIndex(cod_bulto->findText(bulto, Qt::MatchExactly));
        if (gl_bultos)
            tipo_bulto->setCurrentIndex(tipo_bulto->findText(gl_bultos->doy_nombre(bulto), Qt::MatchExactly));
    }
    cargando = false;
    modifico = false;
}

// `salvo` is the box to leave alone, numbered as in prorrateo_linea; -1 matches none, so the three
// are written. Skipping the box being typed in keeps it from being reformatted under the cursor.
void Tmodi_linea::muestro_cantidades(int salvo)
{
    // Packages as the lines list shows them: "4", not "4,000" (decimals only when there are).
    if (salvo != 0) {
        QSignalBlocker b(bultos);
        bultos->setText(muestro_cantidad_formulario(aux.bultos));
    }
    if (salvo != 1)
        muestro(peso, aux.peso, 3);
    if (salvo != 2)
        muestro(valor, aux.valor, 2);
}

// Overwrites both amounts, so a freight or insurance typed by hand lasts until the next valid
// quantity. Call it after proration, since it reads the three figures of aux.
void Tmodi_linea::recalculo_montos()
{
    aux_montoflete = gl_crt->flete_prorrateado(aux.valor, aux.bultos, aux.peso);
    aux_montoseguro = gl_crt->seguro_prorrateado(aux.valor, aux.bultos, aux.peso);
    muestro(costoflete, aux_montoflete, 2);
    muestro(costo_seguro, aux_montoseguro, 2);
}

void Tmodi_linea::cantidadChange(int cual)
{
    if (cargando || !gl_crt)
        return;
    QLineEdit* e = cual == 0 ? bultos : cual == 1 ? peso : valor;
    // A figure that is not a number leaves the working copy as it was; "Aceptar" refuses it.
    const auto v = leo_numero_formulario(e->text());
    if (v) {
        (cual == 0 ? aux.bultos : cual == 1 ? aux.peso : aux.valor) = *v;
        if (prorrateo->isChecked()) {
            aux = prorrateo_linea(aux, cual, m_crt);
            muestro_cantidades(cual);
        }
        recalculo_montos();
    }
    // Set even when the text is not a number, because the box no longer shows what was loaded.
    modifico = true;
}

void Tmodi_linea::BitBtn1Click()
{
    if (!lin_Mic)
        return;
    QLineEdit* cantidades[] = {bultos, peso, valor, costoflete, costo_seguro};
    // Checked before the first assignment, so a bad figure leaves lin_Mic untouched.
    for (QLineEdit* e : cantidades)
        if (!leo_numero_formulario(e->text()))
            return void(rechazo(e, QStringLiteral("Cantidad invalida")));
    lin_Mic->monto_flete = *leo_numero_formulario(costoflete->text());
    lin_Mic->monto_seguro = *leo_numero_formulario(costo_seguro->text());
    // Taken from aux because the boxes are rounded: 1 package out of 3, on a CRT line weighing
    // 100, leaves 33.3333... in aux while the weight box is written with 3 decimals.
    lin_Mic->valor = aux.valor;
    lin_Mic->bultos = aux.bultos;
    lin_Mic->pesobruto = aux.peso;
    if (modifico) {
        // A line that already has its number is marked as modified, "M"; one without it stays an
        // addition, "A". With no change the code is not touched.
        lin_Mic->operacion = lin_Mic->numerado ? QStringLiteral("M") : QStringLiteral("A");
        lin_Mic->tipoBulto = cod_bulto->currentText();
        lin_Mic->moneda = gl_monedas ? gl_monedas->doy_codigo(monedas->currentText()) : 0;
        cambio = cambio_mostrado({m_cod_crt, lin_Mic->linea, lin_Mic->tipoBulto, lin_Mic->moneda}, m_bulto_guardado,
                                 m_moneda_guardada);
    }
    accept();
}

}  // namespace dravolt
