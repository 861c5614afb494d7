/*
 * Holds two dialogs that act on many CRTs at once: one deletes those no manifest carries, the
 * other settles those with a balance left. Both follow the same path: gl_afectaciones_crt fills
 * the list for a company, the user ticks rows, confirmo_marcados() asks, the ticked codes are
 * processed through gl_crt and the list is loaded again. The deletion dialog also narrows its
 * search by a range of dates and loads when asked, while the settling dialog loads as soon as a
 * company is picked.
 */
#include "crt/forms/frmelimino_crt.h"

#include "base/fechas.h"
#include "base/mensajes.h"
#include "widgets/listviewex.h"
#include "widgets/planillacalculo_lista.h"
#include "reference/forms/utiles_formularios.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_empresa.h"
#include "crt/forms/utiles_consolidado.h"
#include "crt/forms/utiles_crt.h"
#include "crt/guardado_crt.h"
#include "crt/te_crt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace dravolt {

namespace {

QToolButton* boton_accion(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* b = new QToolButton(padre);
    b->setObjectName(QLatin1String(nombre));
    b->setText(texto);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Gives 0 when no company is chosen; the callers take any value of 0 or less as none.
int empresa_elegida(const QComboBox* c)
{
    return c->currentIndex() < 0 ? 0 : c->currentData().toInt();
}

// The question before deleting or settling the ticked CRTs, naming them by their whole numbers:
// "Va a saldar 1 CRT: UY4567000350. ¿Continua?". A long choice names its first ten.
bool confirmo_marcados(const TListViewEx* lista, const QString& accion)
{
    constexpr int kNombrados = 10;
    QStringList numeros;
    int marcados = 0;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = lista->topLevelItem(i);
        if (it->checkState(0) != Qt::Checked)
            continue;
        // Every ticked row is counted, but just the first ten are named. With 12 ticked, the
        // question gives 12 as the count and ends its list with " y 2 más".
        if (++marcados <= kNombrados)
            numeros << it->text(0).trimmed();
    }
    QString nombrados = numeros.join(QStringLiteral(", "));
    if (marcados > kNombrados)
        nombrados += QStringLiteral(" y %1 más").arg(marcados - kNombrados);
    // The names go in last because each arg() replaces markers in the text built so far: a "%1"
    // inside a name would otherwise be filled by a later call.
    return pregunto_advertencia(QStringLiteral("Va a %1 %2 CRT: %3. ¿Continua?").arg(accion).arg(marcados).arg(nombrados));
}

}  // namespace

Tfrmelimino_crt::Tfrmelimino_crt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmelimino_crt"));
    setWindowTitle(QStringLiteral("Eliminar Crt's NO Afectados"));
    auto* todo = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    empresa = nuevo_combo(this, "empresa");
    empresa->setMinimumContentsLength(20);
    txtFechaDesde = nueva_edicion(this, "txtFechaDesde", 10, false);
    mascara_fecha(txtFechaDesde);
    txtFechaHasta = nueva_edicion(this, "txtFechaHasta", 10, false);
    mascara_fecha(txtFechaHasta);
    btnBuscar = new QPushButton(QStringLiteral("Buscar"), this);
    btnBuscar->setObjectName(QStringLiteral("btnBuscar"));
    // As the default button, it makes Enter in the company or date fields start the search.
    btnBuscar->setDefault(true);
    arriba->addWidget(new QLabel(QStringLiteral("Empresa:"), this));
    arriba->addWidget(empresa, 1);
    arriba->addWidget(new QLabel(QStringLiteral("Desde: "), this));
    arriba->addWidget(txtFechaDesde);
    arriba->addWidget(new QLabel(QStringLiteral("Hasta: "), this));
    arriba->addWidget(txtFechaHasta);
    arriba->addWidget(btnBuscar);
    todo->addLayout(arriba);
    lista = nueva_lista(this, "lista",
                        {QStringLiteral("Crt"), QStringLiteral("Remitente"), QStringLiteral("Destinatario"),
                         QStringLiteral("Fecha Creado")});
    lista->setCheckboxes(true);
    lista->setTagColumna(3, 2);
    todo->addWidget(lista, 1);
    auto* abajo = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("Marcar Todos"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    SpeedButton1 = boton_accion(this, "SpeedButton1", QStringLiteral("Eliminar Marcados"));
    abajo->addWidget(CheckBox1);
    abajo->addStretch();
    abajo->addWidget(SpeedButton1);
    todo->addLayout(abajo);
    resize(760, 480);
    setTabOrder(empresa, txtFechaDesde);
    setTabOrder(txtFechaDesde, txtFechaHasta);
    setTabOrder(txtFechaHasta, btnBuscar);
    setTabOrder(btnBuscar, lista);
    setTabOrder(lista, CheckBox1);
    setTabOrder(CheckBox1, SpeedButton1);

    connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
    // The handler runs inside sin_errores() because Qt does not support exceptions leaving a slot.
    // btnBuscarClick() needs no such wrapper here, as it has its own around busco().
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { sin_errores([this] { SpeedButton1Click(); }); });
    // clicked() answers to the user and not to setChecked(), so ticking by code would not touch
    // the rows.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { marco_todas(lista, CheckBox1->isChecked()); });

    lleno_empresas(empresa);
    // findText() gives -1 when the default company is not in the list. The combo then shows no
    // choice, and busco() asks for one.
    empresa->setCurrentIndex(empresa->findText(gl_empresa_def, Qt::MatchExactly));    // the default company
    muestro_fecha_mascara(txtFechaDesde, QDate::currentDate());
    muestro_fecha_mascara(txtFechaHasta, QDate::currentDate());
}

// The button is disabled so that a second search cannot be started from it meanwhile. busco() runs
// under sin_errores(), which lets the last line enable it again after an error.
void Tfrmelimino_crt::btnBuscarClick()
{
    btnBuscar->setEnabled(false);
    sin_errores([this] { busco(); });
    btnBuscar->setEnabled(true);
}

// Loads the list from the company and dates now in the fields. A refused value returns before the
// list is touched, so the rows of the previous search remain. The void() casts just discard what
// rechazo() returns.
void Tfrmelimino_crt::busco()
{
    const int emp = empresa_elegida(empresa);
    if (emp <= 0)
        return void(rechazo(empresa, QStringLiteral("Es necesario seleccionar una empresa")));
    const auto desde = leo_fecha_mascara(txtFechaDesde);
    if (!desde || es_fecha_cero(*desde))
        return void(rechazo(txtFechaDesde, QStringLiteral("Fecha desde incorrecta")));
    const auto hasta = leo_fecha_mascara(txtFechaHasta);
    if (!hasta || es_fecha_cero(*hasta))
        return void(rechazo(txtFechaHasta, QStringLiteral("Fecha hasta incorrecta")));
    if (!gl_afectaciones_crt)
        return;
    CursorEspera espera;
    FilasCrt filas(lista);
    // Dates go as eight digits with the year first; month and day keep their leading zeros.
    gl_afectaciones_crt->cargo_crts_no_afectados(emp, filas, desde->toString(QStringLiteral("yyyyMMdd")),
                                                 hasta->toString(QStringLiteral("yyyyMMdd")));
    lista->ajusto_columnas_a_lo_visible();
    marco_todas(lista, CheckBox1->isChecked());
}

void Tfrmelimino_crt::SpeedButton1Click()
{
    // The codes are gathered before the question and the reload, so the deletion does not depend
    // on rows that busco() replaces.
    const QList<int> marcados = codigos_marcados(lista);
    if (marcados.isEmpty() || !gl_crt)
        return;
    if (!confirmo_marcados(lista, QStringLiteral("eliminar")))
        return;
    QStringList afectados;
    {
        // The block ends the life of the wait cursor before busco() sets up its own and before a
        // message is shown.
        CursorEspera espera;
        afectados = elimino_crts_sin_mic(*gl_crt, marcados);
    }
    // Searches again with the fields as they stand now, so that the list is up to date behind the
    // message. The CRTs named in afectados were kept because a manifest carries them; the other
    // ticked ones were processed.
    busco();
    if (!afectados.isEmpty())
        muestro_mensaje_error(QStringLiteral("No se eliminaron los CRT afectados a un MIC: ") + afectados.join(QStringLiteral(", ")));
}

Tfrm_saldar_crts::Tfrm_saldar_crts(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_saldar_crts"));
    setWindowTitle(QStringLiteral("Saldar Crt's"));
    auto* todo = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    empresa = nuevo_combo(this, "empresa");
    empresa->setMinimumContentsLength(20);
    arriba->addWidget(new QLabel(QStringLiteral("Empresa:"), this));
    arriba->addWidget(empresa, 1);
    todo->addLayout(arriba);
    lista = nueva_lista(this, "lista", {QStringLiteral("Crt"), QStringLiteral("Remitente"), QStringLiteral("Destinatario")});
    lista->setCheckboxes(true);
    todo->addWidget(lista, 1);
    auto* abajo = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("Marcar Todos"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    SpeedButton1 = boton_accion(this, "SpeedButton1", QStringLiteral("Saldar Marcados"));
    abajo->addWidget(CheckBox1);
    abajo->addStretch();
    abajo->addWidget(SpeedButton1);
    todo->addLayout(abajo);
    resize(640, 460);
    setTabOrder(empresa, lista);
    setTabOrder(lista, CheckBox1);
    setTabOrder(CheckBox1, SpeedButton1);

    // activated() is sent when the user picks an item, even the one already shown, and not when
    // code changes the combo. Filling it below therefore loads nothing, and picking the same
    // company again refreshes the list.
    connect(empresa, &QComboBox::activated, this, [this] { sin_errores([this] { empresaChange(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { sin_errores([this] { SpeedButton1Click(); }); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { marco_todas(lista, CheckBox1->isChecked()); });
    lleno_empresas(empresa);
}

// Serves both the combo and SpeedButton1Click(), which calls it to reload. Without a company the
// list is left as it is.
void Tfrm_saldar_crts::empresaChange()
{
    const int emp = empresa_elegida(empresa);
    if (!gl_afectaciones_crt || emp <= 0)
        return;
    FilasCrt filas(lista);
    gl_afectaciones_crt->cargo_crts_con_saldo(emp, filas);
    lista->ajusto_columnas_a_lo_visible();
    marco_todas(lista, CheckBox1->isChecked());
}

void Tfrm_saldar_crts::SpeedButton1Click()
{
    // This list of codes is separate from the rows, and with nothing ticked no question is asked.
    const QList<int> marcados = codigos_marcados(lista);
    if (marcados.isEmpty() || !gl_crt)
        return;
    if (!confirmo_marcados(lista, QStringLiteral("saldar")))
        return;
    {
        CursorEspera espera;
        // Settles one CRT per call, in the order codigos_marcados() gave.
        for (int cod : marcados)
            gl_crt->saldar(cod);
    }
    // Asks for the CRTs with a balance again instead of removing rows by hand, so the list shows
    // what is stored after settling.
    empresaChange();
}

}  // namespace dravolt
