/*
 * Lets the user load the print query of a document kind, run it on a chosen document and look at
 * the rows, with further pages for field names, template backgrounds and customers without a code.
 * Most handlers run inside seguro, which turns an ErrorBase into a message, and the work on data
 * goes through _controladorImpresion. Queries also pass through corro, which allows one at a time
 * and publishes its ControlSql in m_control. While that pointer is set, "Cancelar" and attempts to
 * close the window cancel the query instead.
 */
#include "printing/forms/frm_impresion_configuracion.h"

#include "base/mensajes.h"
#include "database/sql_acotado.h"
#include "widgets/listviewex.h"
#include "parties/te_clientes.h"
#include "crt/forms/sel_crt.h"
#include "mic/forms/leer_mic.h"
#include "printing/consulta_lectura.h"
#include "printing/consultas_impresion.h"
#include "printing/te_datos.h"
#include "printing/te_impresion.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace dravolt {

namespace {

QPushButton* boton(const QString& texto, const QString& nombre, QWidget* padre)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // Buttons inside a QDialog are auto-default, so Enter could press one of them and start a
    // query; this turns that off.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TfrmImpresionConfiguracion::TfrmImpresionConfiguracion(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImpresionConfiguracion"));
    setWindowTitle(QStringLiteral("Configuracion"));

    cmbTipos = new QComboBox(this);
    cmbTipos->setObjectName(QStringLiteral("cmbTipos"));
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Documento"), this));
    arriba->addWidget(cmbTipos, 1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    creo_pagina_datos();
    creo_pagina_campos();
    creo_pagina_plantilla();
    creo_pagina_clientes();

    auto* v = new QVBoxLayout(this);
    v->addLayout(arriba);
    v->addWidget(PageControl1, 1);
    resize(900, 620);

    // Both choosers are held as replaceable functions, and their callers test them for being
    // empty. Kind 2 picks a CRT; kinds 1 and 3 both pick a MIC.
    elijo_documento = [](QWidget* padre, int tipo) {
        return tipo == 2 ? Tsel_crt::elijo(padre) : Tleer_mic::elijo(padre, QStringLiteral("Modificar MIC/DTA"), false);
    };
    elijo_fr3 = [](QWidget* padre) {
        return QFileDialog::getOpenFileName(padre, QString(), QString(), QStringLiteral("*.fr3 (*.fr3)"));
    };

    // Connected once the pages exist, because adding the first tab already changes the current one
    // and would call PageControl1Change. FormCreate comes last and blocks the signals of cmbTipos
    // itself.
    conecto();
    FormCreate();
}

// "Datos de impresion": the kind's query, run on a chosen document, and the rows it gives.
void TfrmImpresionConfiguracion::creo_pagina_datos()
{
    auto* datos = new QWidget(this);
    datos->setObjectName(QStringLiteral("tabDatos"));
    Button2 = boton(QStringLiteral("Cargar consulta de DNA"), QStringLiteral("Button2"), datos);
    btnEjecutar = boton(QStringLiteral("Ejecutar caso de prueba"), QStringLiteral("btnEjecutar"), datos);
    txtQuery = new QPlainTextEdit(datos);
    txtQuery->setObjectName(QStringLiteral("txtQuery"));
    txtQuery->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lv = new QTableView(datos);
    lv->setObjectName(QStringLiteral("lv"));
    modelo = new ModeloFilas(lv);
    lv->setModel(modelo);
    btnEjecutarQuery = boton(QStringLiteral("Volver a ejecutar >>"), QStringLiteral("btnEjecutarQuery"), datos);
    btnCancelar = boton(QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), datos);
    // Enabled by corro for the length of a query only.
    btnCancelar->setEnabled(false);
    lblCantidad = new QLabel(datos);
    lblCantidad->setObjectName(QStringLiteral("lblCantidad"));
    auto* bd = new QHBoxLayout;
    bd->addWidget(Button2);
    bd->addWidget(btnEjecutar);
    bd->addStretch();
    auto* bq = new QHBoxLayout;
    bq->addWidget(btnEjecutarQuery);
    bq->addWidget(btnCancelar);
    bq->addWidget(lblCantidad, 1);
    auto* vd = new QVBoxLayout(datos);
    vd->addLayout(bd);
    vd->addWidget(txtQuery, 1);
    vd->addLayout(bq);
    vd->addWidget(lv, 1);
    PageControl1->addTab(datos, QStringLiteral("Datos de impresion"));
}

// "Campos": the names of the kind's data set.
void TfrmImpresionConfiguracion::creo_pagina_campos()
{
    // Kept as a member because PageControl1Change compares the current page with it, which holds
    // even if the tabs are reordered.
    tabCampos = new QWidget(this);
    tabCampos->setObjectName(QStringLiteral("tabCampos"));
    lvCampos = new QTreeWidget(tabCampos);
    lvCampos->setObjectName(QStringLiteral("lvCampos"));
    lvCampos->setHeaderLabels({QStringLiteral("Disponibles")});
    lvCampos->setRootIsDecorated(false);
    lvCampos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvCampos->setSelectionBehavior(QAbstractItemView::SelectRows);
    (new QVBoxLayout(tabCampos))->addWidget(lvCampos);
    PageControl1->addTab(tabCampos, QStringLiteral("Campos"));
}

// "Pantilla": the background of every template from a report file (hidden).
void TfrmImpresionConfiguracion::creo_pagina_plantilla()
{
    auto* plantilla = new QWidget(this);
    plantilla->setObjectName(QStringLiteral("tabPlantilla"));
    Button1 = boton(QStringLiteral("Reemplazar imagen desde fr3"), QStringLiteral("Button1"), plantilla);
    Button1->setVisible(false);
    auto* vp = new QVBoxLayout(plantilla);
    vp->addWidget(Button1);
    vp->addStretch();
    PageControl1->addTab(plantilla, QStringLiteral("Pantilla"));
}

// "Inconsistenacias": the customers without a code, and the button that gives them one.
void TfrmImpresionConfiguracion::creo_pagina_clientes()
{
    tabClientes = new QWidget(this);
    tabClientes->setObjectName(QStringLiteral("tabClientes"));
    Button4 = boton(QStringLiteral("Cargar clientes sin codigo en la tabla TR600001"), QStringLiteral("Button4"), tabClientes);
    lvClientes = new TListViewEx(tabClientes);
    lvClientes->setObjectName(QStringLiteral("lvClientes"));
    lvClientes->columnas({{QStringLiteral("Codigo"), 100, 1}, {QStringLiteral("Cliente"), 400, 0}});
    Button3 = boton(QStringLiteral("Solucionar"), QStringLiteral("Button3"), tabClientes);
    auto* vc = new QVBoxLayout(tabClientes);
    vc->addWidget(Button4);
    vc->addWidget(lvClientes, 1);
    vc->addWidget(Button3);
    PageControl1->addTab(tabClientes, QStringLiteral("Inconsistenacias"));
}

void TfrmImpresionConfiguracion::conecto()
{
    // The signal's index is dropped, as the handler reads the combo itself. The handlers are
    // wrapped in seguro here, at the edge, because an exception must not travel through Qt's event
    // dispatch.
    connect(cmbTipos, &QComboBox::currentIndexChanged, this, [this] { seguro([this] { cmbTiposChange(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { seguro([this] { Button2Click(); }); });
    connect(btnEjecutar, &QPushButton::clicked, this, [this] { seguro([this] { btnEjecutarClick(); }); });
    connect(btnEjecutarQuery, &QPushButton::clicked, this, [this] { seguro([this] { btnEjecutarQueryClick(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { seguro([this] { PageControl1Change(); }); });
    // Works while corro is still waiting: it only asks the running query to stop, and corro puts
    // the window back in order when the query returns. With no query running it does nothing.
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        if (m_control)
            m_control->cancelo();
    });
    connect(Button1, &QPushButton::clicked, this, [this] { seguro([this] { Button1Click(); }); });
    // Has no seguro around it because Button3Click catches ErrorBase itself.
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { seguro([this] { Button4Click(); }); });
}

TfrmImpresionConfiguracion::~TfrmImpresionConfiguracion() = default;

// Escape also ends here. During a query the request only cancels it and the window stays open; a
// later request, once corro has finished, closes it.
void TfrmImpresionConfiguracion::reject()
{
    if (m_control) {
        m_control->cancelo();
        return;
    }
    QDialog::reject();
}

void TfrmImpresionConfiguracion::closeEvent(QCloseEvent* e)
{
    if (m_control) {
        m_control->cancelo();
        // The event is refused because corro is still on the call stack and will touch this
        // window's widgets when the query returns.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Runs one query with the window locked, and returns when it has ended. A call made while another
// query is running returns at once without calling `consulta`, so results the caller expects from
// it keep their initial values.
void TfrmImpresionConfiguracion::corro(const std::function<void(ControlSql&)>& consulta)
{
    if (m_control)
        return;
    ControlSql control(limite_ms);
    QList<QWidget*> apagados;
    // Only controls that were enabled are switched off and remembered, so one that was already
    // disabled stays so afterwards. The tab bar is disabled rather than the whole PageControl1,
    // since "Cancelar" sits on one of its pages and has to remain usable.
    for (QWidget* w : {static_cast<QWidget*>(cmbTipos), static_cast<QWidget*>(Button2), static_cast<QWidget*>(btnEjecutar),
                       static_cast<QWidget*>(btnEjecutarQuery), static_cast<QWidget*>(PageControl1->tabBar())})
        if (w->isEnabled()) {
            w->setEnabled(false);
            apagados << w;
        }
    // Points to a local variable, so it must be cleared before this method ends; Fin does that.
    m_control = &control;
    btnCancelar->setEnabled(true);
    btnCancelar->setFocus();
    // Restores the window in its destructor, so it also happens when `consulta` throws. `fin` is
    // declared after `control` and `apagados` and is therefore destroyed before them, while both
    // are still valid.
    struct Fin {
        TfrmImpresionConfiguracion* f;
        QList<QWidget*>& apagados;
        ~Fin()
        {
            f->m_control = nullptr;
            f->btnCancelar->setEnabled(false);
            for (QWidget* w : apagados)
                w->setEnabled(true);
        }
    } fin{this, apagados};
    consulta(control);
}

// Only ErrorBase is caught; other exceptions pass on. When `trabajo` calls corro, the controls are
// already enabled again by the time the message appears, because unwinding runs Fin first.
void TfrmImpresionConfiguracion::seguro(const std::function<void()>& trabajo)
{
    try {
        trabajo();
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(e.texto());
    }
}

void TfrmImpresionConfiguracion::FormCreate()
{
    // Without both globals the controller stays null, and the handlers that need it return without
    // doing anything.
    if (gl_datos && gl_plantilla_impresion)
        _controladorImpresion = std::make_unique<ControladorImpresion>(*gl_datos, *gl_plantilla_impresion);
    // The first addItem makes row 0 current, which would otherwise load a query before the user
    // has chosen a kind.
    const QSignalBlocker b(cmbTipos);
    // The item data is the kind's number and differs from the row: "CRT" is in row 2 of the combo,
    // counting from 0, and carries 2, while "MIC LINEAS" is in row 1 and carries 3.
    cmbTipos->addItem(QStringLiteral("MIC"), 1);
    cmbTipos->addItem(QStringLiteral("MIC LINEAS"), 3);
    cmbTipos->addItem(QStringLiteral("CRT"), 2);
    cmbTipos->setCurrentIndex(-1);
    lblCantidad->clear();
}

// Gives 0 when nothing is selected, which is the state FormCreate leaves; callers take 0 as "no
// kind".
int TfrmImpresionConfiguracion::tipo_elegido() const
{
    return cmbTipos->currentIndex() < 0 ? 0 : cmbTipos->currentData().toInt();
}

void TfrmImpresionConfiguracion::cmbTiposChange()
{
    if (!_controladorImpresion || tipo_elegido() == 0)
        return;
    QStringList l;
    _controladorImpresion->cargoConsulta(&l, tipo_elegido());
    // Replaces whatever the editor held, including edits and a key written there by
    // btnEjecutarClick.
    txtQuery->setPlainText(l.join(QLatin1Char('\n')).trimmed());
}

void TfrmImpresionConfiguracion::Button2Click()
{
    cmbTiposChange();
}

void TfrmImpresionConfiguracion::btnEjecutarClick()
{
    if (!_controladorImpresion)
        return;
    const int tipo = tipo_elegido();
    // Without a chosen kind no chooser opens and the key is 0.
    const int clave = tipo != 0 && elijo_documento ? elijo_documento(this, tipo) : 0;
    const QString texto = reemplazo_codigo(txtQuery->toPlainText().trimmed(), clave);
    // The text goes back to the editor as it will be run, so the user sees the query with the key
    // in it.
    txtQuery->setPlainText(texto);
    bool recortada = false;
    // corro returns only after the query has ended, so capturing locals by reference is sound. If
    // it throws, muestro_cantidad is skipped and seguro shows the error.
    corro([&](ControlSql& c) { recortada = _controladorImpresion->ejecutarYMostrarResultadoDeConsulta(modelo, {texto}, &c); });
    muestro_cantidad(recortada);
}

void TfrmImpresionConfiguracion::btnEjecutarQueryClick()
{
    if (!_controladorImpresion)
        return;
    // A remaining tag means no document's key has been put into the text, and the database could
    // not make sense of it.
    if (txtQuery->toPlainText().contains(QLatin1String("[CODIGO]"))) {
        muestro_mensaje_error(QStringLiteral("No se puede ejecutar la consulta. Debe seleccionar un caso de prueba antes."));
        return;
    }
    bool recortada = false;
    corro([&](ControlSql& c) { recortada = _controladorImpresion->ejecutarUltimaConsultaHecha(modelo, &c); });
    muestro_cantidad(recortada);
}

// Expects the model to be filled already, since the count and the column widths come from its
// rows. A cut result shows the model's own notice if it has one, and the general message
// otherwise.
void TfrmImpresionConfiguracion::muestro_cantidad(bool recortada)
{
    lblCantidad->setText(QString::number(modelo->rowCount()));
    ajusto_columnas();
    if (recortada)
        muestro_informacion(modelo->aviso().isEmpty() ? mensaje_filas_recortadas(modelo->rowCount()) : modelo->aviso());
}

void TfrmImpresionConfiguracion::ajusto_columnas()
{
    const QFontMetrics fm(lv->font());
    for (int c = 0; c < modelo->columnCount(); ++c) {
        // Starts from the present width and can only go down, so a column is never widened here
        // and a result without rows leaves the widths alone.
        int ancho = lv->columnWidth(c);
        const int titulo = fm.horizontalAdvance(modelo->headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < modelo->rowCount(); ++r) {
            // The wider of title and cell, plus 20 pixels of margin. With a title of 40, a cell of
            // 70 gives 90, which replaces a present width of 100 but not one of 80.
            const int w = std::max(titulo, fm.horizontalAdvance(modelo->index(r, c).data().toString())) + 20;
            if (w < ancho)
                ancho = w;
        }
        lv->setColumnWidth(c, ancho);
    }
}

void TfrmImpresionConfiguracion::PageControl1Change()
{
    if (PageControl1->currentWidget() != tabCampos || tipo_elegido() == 0 || !_controladorImpresion)
        return;
    // Rebuilt on each entry to the page, so the names follow the kind chosen at that moment;
    // without clearing, they would pile up.
    lvCampos->clear();
    for (const QString& c : _controladorImpresion->obtenerCamposDeImpresion(tipo_elegido()))
        new QTreeWidgetItem(lvCampos, {c});
}

void TfrmImpresionConfiguracion::Button1Click()
{
    if (!_controladorImpresion)
        return;
    const QString archivo = elijo_fr3 ? elijo_fr3(this) : QString();
    // An empty path, as after a cancelled file dialog, gets the same message. The suffix is
    // compared in upper case, so "fondo.fr3" and "FONDO.FR3" both pass.
    if (archivo.isEmpty() || QFileInfo(archivo).suffix().toUpper() != QLatin1String("FR3")) {
        muestro_mensaje_error(QStringLiteral("Archivo invalido"));
        return;
    }
    QFile f(archivo);
    QByteArray datos;
    if (f.open(QIODevice::ReadOnly))
        datos = f.readAll();
    QStringList piezas;
    if (!f.isOpen() || !leo_fondo_fr3(datos, piezas))
        muestro_mensaje_error(QStringLiteral("ERROR: pueden existir caracteres no validos en el documento. Verifique"));
    if (!pregunto_advertencia(QStringLiteral("Reemplazara la imagen de todas las plantillas. ¿Continua?")))
        return;
    // Keeps the templates untouched when there is no image to put in them.
    if (piezas.isEmpty()) {
        muestro_mensaje_error(QStringLiteral("No se encontro imagen en el archivo"));
        return;
    }
    // The kind goes by its shown name here, for example "MIC LINEAS", and not by its number as in
    // the other calls; changing a text in cmbTipos changes this argument too.
    _controladorImpresion->reemplazarImagenDeTodasLasPlantillas(cmbTipos->currentText(), piezas);
}

void TfrmImpresionConfiguracion::Button4Click()
{
    if (gl_clientes)
        gl_clientes->cargoLvClientesInconsistentes(*lvClientes);
}

void TfrmImpresionConfiguracion::Button3Click()
{
    try {
        if (gl_clientes)
            gl_clientes->solucionarInconsistencias();
        // Reached only when no error was thrown, so a failure leaves the listed customers in view.
        lvClientes->clear();
        muestro_informacion(QStringLiteral("Procedimiento finalizado correctamente"));
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(e.texto());
    }
}

void TfrmImpresionConfiguracion::btnGuardarClick()
{
    if (!_controladorImpresion)
        return;
    // The test run before the store runs like any other: off the window's thread, with "Cancelar".
    seguro([this] {
        corro([this](ControlSql& c) {
            _controladorImpresion->guardarConsulta(QStringList{txtQuery->toPlainText().trimmed()}, tipo_elegido(), &c);
        });
    });
}

}  // namespace dravolt
