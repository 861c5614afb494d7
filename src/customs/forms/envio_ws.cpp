/*
 * Shows a company's pending manifests as list rows and lets EnvioDna send and print them.
 * FilasListaEnvio is the bridge: EnvioDna reads and writes rows through it by index, while the
 * state stays in the tree items themselves. Changing the company reloads the list and resets each
 * row's result; "Enviar" runs the send, which updates those same rows, and then decides whether
 * printing is possible. The answer texts are kept by EnvioDna per manifest key, and the detail
 * dialog looks them up from the current row.
 */
#include "customs/forms/envio_ws.h"

#include "base/mensajes.h"
#include "widgets/listviewex.h"
#include "reference/forms/utiles_formularios.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_empresa.h"
#include "parties/te_empresas.h"
#include "mic/te_mic.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace dravolt {

namespace {

// Item data role under which column 0 keeps the image number, since an icon cannot be turned back
// into its number. An item without it reads as 0.
constexpr int kRolImagen = Qt::UserRole + 20;

}  // namespace

// Maps an image number to an icon, taking the desktop theme's first and the widget style's
// standard one when the theme lacks it. Any number without a case of its own, such as
// IMAGEN_SIN_RESPUESTA, gets the unread mail icon.
QIcon icono_respuesta_dna(int imagen)
{
    QStyle* s = QApplication::style();
    switch (imagen) {
    case IMAGEN_ERROR:
        return QIcon::fromTheme(QStringLiteral("dialog-error"), s->standardIcon(QStyle::SP_MessageBoxCritical));
    case IMAGEN_ACEPTADO:
        return QIcon::fromTheme(QStringLiteral("emblem-default"), s->standardIcon(QStyle::SP_DialogApplyButton));
    case IMAGEN_AVISO:
        return QIcon::fromTheme(QStringLiteral("dialog-warning"), s->standardIcon(QStyle::SP_MessageBoxWarning));
    default:
        return QIcon::fromTheme(QStringLiteral("mail-unread"), s->standardIcon(QStyle::SP_FileIcon));
    }
}

// The row accessors take an index from 0 to cantidad() - 1; topLevelItem gives null outside that
// range and the result is used unchecked. Text columns follow the order set in the TenvioWS
// constructor: 0 is the manifest number and 4 the answer.
int FilasListaEnvio::cantidad() const { return m_lista->topLevelItemCount(); }
QString FilasListaEnvio::numero(int f) const { return m_lista->topLevelItem(f)->text(0); }
int FilasListaEnvio::codigo(int f) const { return TListViewEx::codigo_de(m_lista->topLevelItem(f)); }
bool FilasListaEnvio::marcada(int f) const { return m_lista->topLevelItem(f)->checkState(0) == Qt::Checked; }
int FilasListaEnvio::imagen(int f) const { return m_lista->topLevelItem(f)->data(0, kRolImagen).toInt(); }
QString FilasListaEnvio::respuesta(int f) const { return m_lista->topLevelItem(f)->text(4); }

// Number and icon are set together: imagen() reads the number back, so changing the icon alone
// would leave the send's logic seeing the old result.
void FilasListaEnvio::pongo_imagen(int f, int imagen)
{
    QTreeWidgetItem* i = m_lista->topLevelItem(f);
    i->setData(0, kRolImagen, imagen);
    i->setIcon(0, icono_respuesta_dna(imagen));
}

void FilasListaEnvio::pongo_respuesta(int f, const QString& texto) { m_lista->topLevelItem(f)->setText(4, texto); }

// update() only schedules the repaint; processing events is what makes it appear while the send
// still occupies this thread. User input is left out, so a click cannot change the company, and
// with it the rows, or start a second send in the middle of the loop.
void FilasListaEnvio::repinto()
{
    m_lista->viewport()->update();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// m_filas starts with no list because the widget is created only in the body; it gets the real one
// before EnvioDna is built.
TenvioWS::TenvioWS(const ContextoEnvioDna& contexto, QWidget* parent) : QDialog(parent), ctx(contexto), m_filas(nullptr)
{
    setObjectName(QStringLiteral("envioWS"));
    setWindowTitle(QStringLiteral("Envio de mensajes a aduana"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    Label1 = new QLabel(QStringLiteral("MIC/DTA a enviar a DNA"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Empresa:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    empresa = nuevo_combo(this, "empresa");
    Label2->setBuddy(empresa);
    todos = new QCheckBox(QStringLiteral("Todos"), this);
    todos->setObjectName(QStringLiteral("todos"));
    enviar = new QToolButton(this);
    enviar->setObjectName(QStringLiteral("enviar"));
    enviar->setText(QStringLiteral("Enviar"));
    enviar->setAutoRaise(true);
    enviar->setIcon(QIcon::fromTheme(QStringLiteral("document-send")));
    enviar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    imprimir = new QToolButton(this);
    imprimir->setObjectName(QStringLiteral("imprimir"));
    imprimir->setText(QStringLiteral("Imprimir"));
    imprimir->setAutoRaise(true);
    imprimir->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    imprimir->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    imprimir->setEnabled(false);

    lista = new TListViewEx(this);
    lista->setObjectName(QStringLiteral("lista"));
    lista->setCheckboxes(true);
    // The widths add up to 885 pixels of the 920 of the window. The first three are adjusted to
    // their content on each load. Moving a column also means changing the indexes used in
    // FilasListaEnvio.
    lista->columnas({{QStringLiteral("Mic"), 140}, {QStringLiteral("Camion"), 85}, {QStringLiteral("Nro Dna"), 100},
                     {QStringLiteral("Operacion"), 260}, {QStringLiteral("Respuesta"), 300}});
    lista->setRootIsDecorated(false);
    lista->header()->setStretchLastSection(false);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setIconSize(QSize(16, 16));
    // Without this policy the list would not emit customContextMenuRequested and the popup would
    // never open.
    lista->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    VerDetalle1 = PopupMenu1->addAction(QStringLiteral("Ver Detalle"));
    VerDetalle1->setObjectName(QStringLiteral("VerDetalle1"));

    auto* arriba = new QGridLayout;
    arriba->addWidget(Label2, 0, 0);
    arriba->addWidget(empresa, 0, 1);
    arriba->addWidget(todos, 0, 2);
    arriba->addWidget(enviar, 0, 3);
    arriba->addWidget(imprimir, 0, 4);
    arriba->setColumnStretch(1, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(arriba);
    v->addWidget(Label1);
    v->addWidget(lista, 1);
    resize(920, 460);
    setTabOrder(empresa, todos);
    setTabOrder(todos, enviar);
    setTabOrder(enviar, imprimir);
    setTabOrder(imprimir, lista);

    // Assigned in place, since EnvioDna keeps a reference to this member for its whole life. It is
    // declared before m_envio, so it is also destroyed after it.
    m_filas = FilasListaEnvio(lista);
    m_envio = std::make_unique<EnvioDna>(m_filas, ctx);

    lleno_combo(empresa, [this](ListaItems& l) { ctx.mensaje.maestros.companias->cargo_combo(l, 0); });
    // The default company is chosen before the change signal is connected, so this does not load
    // the list; the explicit empresaChange() at the end does it once, even when the selection did
    // not move.
    elijo_texto(empresa, gl_empresa_def);
    connect(empresa, &QComboBox::currentIndexChanged, this, [this] { empresaChange(); });
    // clicked is emitted for the user's action and not for a setChecked from code.
    connect(todos, &QCheckBox::clicked, this, [this] { todosClick(); });
    connect(enviar, &QToolButton::clicked, this, [this] { BitBtn1Click(); });
    connect(imprimir, &QToolButton::clicked, this, [this] { imprimirClick(); });
    connect(VerDetalle1, &QAction::triggered, this, [this] { VerDetalle1Click(); });
    // The point arrives in viewport coordinates, as for any scroll area, so it is the viewport
    // that maps it to the screen.
    connect(lista, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(lista->viewport()->mapToGlobal(p)); });
    connect(lista, &QTreeWidget::itemDoubleClicked, this, [this] { VerDetalle1Click(); });
    empresaChange();
}

TenvioWS::~TenvioWS() = default;

void TenvioWS::empresaChange()
{
    const int clave = codigo_elegido(empresa);
    sin_errores([&] {
        ctx.mensaje.manifiesto.cargo_lista_pendientes_de_envio(clave, todos->isChecked(), *lista);
        for (int i = 0; i < lista->topLevelItemCount(); ++i) {
            m_filas.pongo_imagen(i, IMAGEN_SIN_RESPUESTA);
            m_filas.pongo_respuesta(i, QString());
        }
        // Manifest, plate and customs numbers are shown whole, beside the check box and the image.
        for (int c = 0; c < 3; ++c)
            lista->ajusto_ancho_al_contenido(c);
    });
}

void TenvioWS::todosClick()
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        lista->topLevelItem(i)->setCheckState(0, todos->isChecked() ? Qt::Checked : Qt::Unchecked);
}

void TenvioWS::BitBtn1Click()
{
    // Stays false when envio throws, so a failed attempt is treated like one that stopped before
    // sending.
    bool enviado = false;
    sin_errores([&] { enviado = m_envio->envio(codigo_elegido(empresa)); });
    if (enviado) {
        // Only a send that started disables the button; after a failed check the user can correct
        // the data and press it again.
        enviar->setEnabled(false);
        // Remembered by text, so the next opening of this dialog or of the consolidation one
        // preselects this company.
        gl_empresa_def = empresa->currentText();
    }
    // Outside the condition because a send that did not complete may still have accepted rows.
    // With three manifests, the first accepted and the loop stopped at the second, termino is
    // false but printing is enabled.
    imprimir->setEnabled(m_envio->puedo_imprimir());
}

void TenvioWS::imprimirClick()
{
    sin_errores([&] { m_envio->imprimo(); });
}

// Serves both the menu entry and the double click, and works on the current row rather than on the
// ticked ones. It does nothing when there is no current row or no answer has been recorded for its
// manifest.
void TenvioWS::VerDetalle1Click()
{
    QTreeWidgetItem* i = lista->currentItem();
    if (!i)
        return;
    const TDetalle* d = m_envio->Detalles_resp.get_id(TListViewEx::codigo_de(i));
    if (!d)
        return;
    // The dialog copies the texts into its own items while it is constructed, and being modal on
    // the stack it is gone when this method returns.
    TDetalle_Resp f(*d, this);
    f.exec();
}

TDetalle_Resp::TDetalle_Resp(const TDetalle& detalle, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Detalle_Resp"));
    setWindowTitle(QStringLiteral("Detalle de Respuesta"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    lista = new QTreeWidget(this);
    lista->setObjectName(QStringLiteral("lista"));
    lista->setHeaderLabels({QStringLiteral("Respuesta")});
    lista->header()->setStretchLastSection(false);
    lista->setColumnWidth(0, 755);
    lista->setRootIsDecorated(false);
    lista->header()->setStretchLastSection(false);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A detail's kind uses the same numbers as a row's image, so one function gives the icon for
    // both; a text of kind IMAGEN_ERROR gets the error icon.
    for (const auto& [texto, tipo] : detalle.respuestas) {
        auto* i = new QTreeWidgetItem(lista, {texto});
        i->setIcon(0, icono_respuesta_dna(tipo));
        i->setData(0, kRolImagen, tipo);
    }
    auto* v = new QVBoxLayout(this);
    v->addWidget(lista);
    resize(790, 360);
}

}  // namespace dravolt
