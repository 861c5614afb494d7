#include "app/forms/principal.h"

#include "base/ajustes.h"
#include "base/bitacora.h"
#include "base/errores.h"
#include "base/mensajes.h"
#include "parties/te_empresa.h"
#include "app/acciones_principal.h"
#include "app/forms/acerca.h"
#include "app/forms/frmpedirnombre.h"
#include "app/forms/iconos_acciones.h"
#include "app/forms/imagenes_menu.h"
#include "app/forms/teclado_menues.h"
#include "app/ob_menues.h"
#include "app/plan_menues.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace dravolt {

TPrincipal* Principal = nullptr;

namespace {

const QString kEmpresaDef = QStringLiteral("EMPRESA_DEF");
const QString kBotonActualiza = QStringLiteral("TbActualiza");
constexpr int kImagenActualiza = 15;
constexpr int kImagenActualizaParpadeo = 22;
constexpr int kIntervaloActualizaciones = 3600000;
constexpr int kIntervaloParpadeo = 500;

// The default company is kept in the user's settings between runs.
QString leo_empresa_def()
{
    try {
        return leo_registro(kEmpresaDef);
    } catch (const ErrorBase& e) {
        qCWarning(lcGeneral).noquote() << "No se pudo leer" << kEmpresaDef << ":" << e.texto();
        return QString();
    }
}

void grabo_empresa_def(const QString& empresa)
{
    if (!grabo_registro(kEmpresaDef, empresa))
        qCWarning(lcGeneral).noquote() << "No se pudo guardar" << kEmpresaDef;
}

// A toolbar button: shows its own caption and runs its action when pressed; its picture is an
// index into its bar's image list, and when it is disabled it shows the picture of the same
// index of list 1, greyed.
class BotonBarra : public QToolButton {
public:
    BotonBarra(QWidget* padre, ListaImagenes* lista, ListaImagenes* lista_deshabilitada)
        : QToolButton(padre), m_lista(lista), m_deshabilitada(lista_deshabilitada)
    {
    }

    void pongo_imagen(int indice)
    {
        m_imagen = indice;
        setProperty("imagen", indice);
        const QIcon normal = m_lista ? m_lista->icono(indice) : QIcon();
        const QIcon gris = m_deshabilitada ? m_deshabilitada->icono(indice) : QIcon();
        QIcon icono;
        const QSize lado(ListaImagenes::kLado, ListaImagenes::kLado);
        if (!normal.isNull())
            icono.addPixmap(normal.pixmap(lado), QIcon::Normal);
        if (!gris.isNull())
            icono.addPixmap(gris.pixmap(lado, QIcon::Disabled), QIcon::Disabled);
        setIcon(icono);
    }
    int imagen() const { return m_imagen; }

    QAction* en_barra = nullptr;        // the button's place on its bar (its visibility)

private:
    ListaImagenes* m_lista;
    ListaImagenes* m_deshabilitada;
    int m_imagen = -1;
};

// A menu item or button follows its action: when the action is switched on or off, or shown
// or hidden, so is the element (only on a change, so an element's own setting stays until then).
void sigo_accion(QObject* elemento, QAction* accion, std::function<void(bool)> habilito,
                 std::function<void(bool)> muestro)
{
    auto habilitada = std::make_shared<bool>(accion->isEnabled());
    auto visible = std::make_shared<bool>(accion->isVisible());
    QObject::connect(accion, &QAction::changed, elemento, [=] {
        if (accion->isEnabled() != *habilitada) {
            *habilitada = accion->isEnabled();
            habilito(*habilitada);
        }
        if (accion->isVisible() != *visible) {
            *visible = accion->isVisible();
            muestro(*visible);
        }
    });
}

// The leading blank button keeps its caption (as a property) and picture index but is drawn as
// empty space of the caption's width: a tool button without a picture shows its text whatever its
// style, and the caption's two dots would show.
void armo_boton_en_blanco(QToolBar* barra, BotonBarra* boton, const item_menu& r)
{
    boton->setProperty("caption", caption_boton_en_blanco());
    boton->setText(QString());
    boton->setEnabled(false);
    boton->pongo_imagen(r.imagen_disab);
    boton->setIcon(QIcon());
    boton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    boton->setAutoRaise(true);
    boton->setFixedWidth(boton->fontMetrics().horizontalAdvance(caption_boton_en_blanco()));
    boton->en_barra = barra->addWidget(boton);
}

// A button of the row's action: its caption, picture and visibility, enabled and shown as its
// action is; a button that opens a child bar is one of the bar's exclusive group.
void armo_boton_de_accion(QToolBar* barra, BotonBarra* boton, const item_menu& r, QAction* accion,
                          QButtonGroup*& grupo)
{
    boton->setText(ajusto_caption(r.caption));
    boton->setObjectName(r.nombre);
    boton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    boton->setAutoRaise(true);
    boton->pongo_imagen(r.imagen);
    if (const QIcon icono = icono_de_accion(r.accion); !icono.isNull())
        boton->setIcon(icono);
    boton->en_barra = barra->addWidget(boton);
    boton->en_barra->setVisible(r.visible);
    if (accion) {
        boton->setEnabled(accion->isEnabled());
        QObject::connect(boton, &QToolButton::clicked, accion, [accion] { accion->trigger(); });
        QAction* lugar = boton->en_barra;
        sigo_accion(boton, accion, [boton](bool v) { boton->setEnabled(v); },
                    [lugar](bool v) { lugar->setVisible(v); });
    }
    if (r.barra_hija > 0) {
        boton->setCheckable(true);
        if (!grupo) {
            grupo = new QButtonGroup(barra);
            grupo->setExclusive(true);
        }
        grupo->addButton(boton);
    }
}

}  // namespace

// --- creation, activation, closing -----------------------------------------------------------

TPrincipal::TPrincipal(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Principal"));
    setWindowTitle(QStringLiteral("Dravoltre"));
    if (!Principal)
        Principal = this;
    elijo_pdf = [this] {
        QFileDialog* d = abrir_pdf();
        if (d->exec() != QDialog::Accepted || d->selectedFiles().isEmpty())
            return QString();
        return d->selectedFiles().constFirst();
    };

    ImageList1 = new ListaImagenes(1, this);
    ImageList2 = new ListaImagenes(2, this);
    ImageList3 = new ListaImagenes(3, this);

    Status = new QStatusBar(this);
    Status->setObjectName(QStringLiteral("Status"));
    setStatusBar(Status);
    m_panel0 = new QLabel(Status);
    m_panel0->setObjectName(QStringLiteral("Panel0"));
    m_panel0->setFixedWidth(300);
    m_panel1 = new QLabel(Status);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel1->setFixedWidth(50);
    Status->addWidget(m_panel0);
    Status->addWidget(m_panel1);

    Timer_act = new QTimer(this);
    Timer_act->setObjectName(QStringLiteral("Timer_act"));
    Timer_act->setInterval(kIntervaloActualizaciones);
    connect(Timer_act, &QTimer::timeout, this, &TPrincipal::Timer_actTimer);
    timer_boton = new QTimer(this);
    timer_boton->setObjectName(QStringLiteral("timer_boton"));
    timer_boton->setInterval(kIntervaloParpadeo);
    connect(timer_boton, &QTimer::timeout, this, &TPrincipal::timer_botonTimer);

    // The toolbars stack below the menu bar in the order of their rows.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("fondo"));
    auto* disposicion = new QVBoxLayout(central);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(0);
    m_pila_barras = new QVBoxLayout();
    m_pila_barras->setSpacing(0);
    disposicion->addLayout(m_pila_barras);
    disposicion->addStretch(1);
    setCentralWidget(central);

    creo_acciones();

    // FormCreate
    gl_empresa_def = leo_empresa_def();
    // The program's title is the main window's caption. No application display name is set: the
    // window system would append it to every caption ("Dravoltre - Usuario: admin — Dravoltre").
    Timer_act->start();
    PrimeraVez = true;
    menu_ppal = menuBar();
    menu_ppal->setObjectName(QStringLiteral("menu_ppal"));
    abro_menu_con_f10(this, menu_ppal);
}

TPrincipal::~TPrincipal()
{
    if (Principal == this)
        Principal = nullptr;
}

bool TPrincipal::event(QEvent* evento)
{
    if (evento->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(evento);
}

void TPrincipal::closeEvent(QCloseEvent* evento)
{
    FormClose();
    QMainWindow::closeEvent(evento);
}

void TPrincipal::FormActivate()
{
    if (!PrimeraVez)
        return;
    PrimeraVez = false;
    Timer_actTimer();
    QString usuario;
    if (inicio_seguridad) {
        try {
            usuario = inicio_seguridad(*this);
        } catch (const ErrorBase& e) {
            // Security fails closed: a start that went wrong ends the program.
            qCWarning(lcGeneral).noquote() << "Seguridad:" << e.texto();
            muestro_mensaje_error(QStringLiteral("No se pudo Inicializar Seguridad"));
            if (termino_programa)
                termino_programa();
            else
                QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
            return;
        }
        // Start-up checks wait for this line: the window is ready for its user.
        qCInfo(lcInicio).noquote() << "Seguridad iniciada";
    }
    // The menu security added ("Seguridad") and its entries get their letters beside the others.
    pongo_mnemonicos(menu_ppal);
    if (!usuario.isEmpty())
        setWindowTitle(windowTitle() + QStringLiteral(" - Usuario: ") + usuario);
}

void TPrincipal::FormClose()
{
    grabo_empresa_def(gl_empresa_def);
}

// --- actions ---------------------------------------------------------------------------------

void TPrincipal::creo_acciones()
{
    acciones = new QObject(this);
    acciones->setObjectName(QStringLiteral("acciones"));
    for (const DefAccion& d : acciones_principal()) {
        auto* a = new QAction(acciones);
        const QString nombre = QString::fromLatin1(d.nombre);
        a->setObjectName(nombre);
        a->setText(nombre);                                  // menu rows give the captions
        if (*d.atajo)
            a->setShortcut(QKeySequence(QString::fromLatin1(d.atajo), QKeySequence::PortableText));
        a->setShortcutContext(Qt::WindowShortcut);
        a->setEnabled(false);                                // until its work is there
        addAction(a);                                        // shortcuts work from the window
        if (d.navegacion) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, [this, a] { muestro_barra_hija(a); });
        }
    }
    asigno_manejador(QStringLiteral("acerca"), [this] { acercaExecute(); });
    // The update button runs this action; until the applying is installed it does nothing.
    busco_accion(QStringLiteral("actualizo_dna"))->setEnabled(true);
}

QAction* TPrincipal::busco_accion(const QString& nombre) const
{
    if (!acciones || nombre.isEmpty())
        return nullptr;
    const QString buscado = nombre.toUpper();
    for (QObject* o : acciones->children())
        if (auto* a = qobject_cast<QAction*>(o); a && a->objectName().toUpper() == buscado)
            return a;
    return nullptr;
}

bool TPrincipal::asigno_manejador(const QString& accion, std::function<void()> manejador)
{
    QAction* a = busco_accion(accion);
    if (!a || es_accion_sin_manejador(a->objectName()) || es_accion_navegacion(a->objectName()))
        return false;
    if (m_manejadores.contains(a))
        disconnect(m_manejadores.take(a));
    const bool navega = a->objectName() == QLatin1String("enviar_dna");
    m_manejadores.insert(a, connect(a, &QAction::triggered, this, [this, a, navega, manejador] {
        ejecuto([&] {
            if (navega)
                muestro_barra_hija(a);
            if (manejador)
                manejador();
        });
    }));
    a->setEnabled(true);
    return true;
}

void TPrincipal::ejecuto(const std::function<void()>& trabajo)
{
    try {
        trabajo();
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(e.texto());
    } catch (const std::exception& e) {
        muestro_mensaje_error(QString::fromUtf8(e.what()));
    }
}

void TPrincipal::acercaExecute()
{
    Tacerca_drav acerca(this);
    acerca.exec();
}

std::optional<RegistroElegido> TPrincipal::pido_registro(const QString& titulo, const QString& etiqueta,
                                                         const std::function<void(ListaItems&)>& cargo)
{
    Tfrmpedir pedir(this);
    pedir.setWindowTitle(titulo);
    pedir.Label1->setText(etiqueta);
    if (cargo)
        cargo(pedir.lista());
    if (pedir.exec() != QDialog::Accepted || pedir.combo->currentIndex() < 0)
        return std::nullopt;
    return RegistroElegido{pedir.texto_elegido(), pedir.codigo_elegido()};
}

QFileDialog* TPrincipal::abrir_pdf()
{
    if (!m_abrir_pdf) {
        m_abrir_pdf = new QFileDialog(this);
        m_abrir_pdf->setObjectName(QStringLiteral("abrir_pdf"));
        m_abrir_pdf->setFileMode(QFileDialog::ExistingFile);
        m_abrir_pdf->setAcceptMode(QFileDialog::AcceptOpen);
        m_abrir_pdf->setNameFilter(QStringLiteral("Archivos PDF (*.pdf)"));
        // The user's documents, where the papers received are kept; the program's working folder
        // is no place to look for them. The dialog then stays where the last file was taken.
        const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        m_abrir_pdf->setDirectory(!documentos.isEmpty() && QDir(documentos).exists() ? documentos : QDir::homePath());
    }
    return m_abrir_pdf;
}

QLabel* TPrincipal::panel_estado(int n) const
{
    return n == 0 ? m_panel0 : n == 1 ? m_panel1 : nullptr;
}

// --- menus and toolbars ----------------------------------------------------------------------

void TPrincipal::crear_menues()
{
    if (!gl_menu) {
        qCWarning(lcInicio) << "Sin modelo de menú: no se construyen menús ni barras";
        return;
    }
    crear_menues(*gl_menu);
}

void TPrincipal::crear_menues(menu& modelo)
{
    if (m_menues_creados)
        return;
    m_menues_creados = true;
    m_modelo = &modelo;
    try {
        modelo.cargo(0, QStringLiteral("ES"));
    } catch (const ErrorBase& e) {
        qCWarning(lcInicio).noquote() << "No se pudo leer el menú:" << e.texto();
        muestro_mensaje_error(e.texto());
    }
    construyo(modelo.items);
}

void TPrincipal::construyo(const items_menu& items)
{
    const PlanMenues plan = planifico_menues(items);
    creo_items_menu(plan, items);
    // Toolbars, visible or not, each with its buttons in their order.
    for (const BarraPlan& bp : plan.barras)
        creo_barra(bp, items);
    reordeno_barras();
    pongo_mnemonicos(menu_ppal);
}

// Menu items. An item that has items under it opens a submenu.
void TPrincipal::creo_items_menu(const PlanMenues& plan, const items_menu& items)
{
    std::vector<bool> con_hijos(plan.items.size(), false);
    for (const ItemPlan& ip : plan.items)
        if (ip.padre >= 0)
            con_hijos[static_cast<size_t>(ip.padre)] = true;
    std::vector<QAction*> creados;
    for (size_t k = 0; k < plan.items.size(); ++k) {
        const ItemPlan& ip = plan.items[k];
        const item_menu& r = items.get_item(ip.fila);
        auto* item = new QAction(r.caption, this);
        item->setData(r.id);                                 // the row's id as its tag
        item->setObjectName(r.nombre);
        item->setProperty("imagen", r.imagen);
        if (const QIcon icono = icono_de_accion(r.accion); !icono.isNull())
            item->setIcon(icono);
        if (QAction* accion = busco_accion(r.accion)) {
            item->setEnabled(accion->isEnabled());
            item->setVisible(accion->isVisible());
            connect(item, &QAction::triggered, accion, [accion] { accion->trigger(); });
            sigo_accion(item, accion, [item](bool v) { item->setEnabled(v); },
                        [item](bool v) { item->setVisible(v); });
        }
        if (con_hijos[k]) {
            auto* sub = new QMenu(this);
            sub->setTitle(r.caption);
            item->setMenu(sub);
        }
        if (ip.padre < 0)
            menu_ppal->addAction(item);
        else
            creados[static_cast<size_t>(ip.padre)]->menu()->addAction(item);
        creados.push_back(item);
    }
}

// One toolbar with its buttons; the update button starts disabled.
void TPrincipal::creo_barra(const BarraPlan& bp, const items_menu& items)
{
    const item_menu& rb = items.get_item(bp.fila);
    auto* barra = new QToolBar(this);
    barra->setObjectName(rb.nombre);
    barra->setMovable(false);
    barra->setFloatable(false);
    barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    barra->setIconSize(QSize(ListaImagenes::kLado, ListaImagenes::kLado));
    barra->setProperty("fila", rb.fila);
    ListaImagenes* lista = rb.imagen == 1 ? ImageList1 : rb.imagen == 2 ? ImageList2
                                                       : rb.imagen == 3 ? ImageList3 : nullptr;
    QButtonGroup* grupo = nullptr;
    for (const BotonPlan& b : bp.botones) {
        const item_menu& r = items.get_item(b.fila);
        auto* boton = new BotonBarra(barra, lista, ImageList1);
        if (b.en_blanco) {
            armo_boton_en_blanco(barra, boton, r);
            continue;
        }
        armo_boton_de_accion(barra, boton, r, busco_accion(r.accion), grupo);
        if (r.nombre == kBotonActualiza) {
            actualiza = boton;
            boton->setEnabled(false);
        }
    }
    m_barras.push_back(Barra{barra, rb.fila * kAltoFilaBarras, static_cast<int>(m_barras.size())});
    m_pila_barras->addWidget(barra);
    barra->setVisible(rb.visible);
}

void TPrincipal::reordeno_barras()
{
    std::vector<Barra> orden = m_barras;
    std::stable_sort(orden.begin(), orden.end(), [](const Barra& a, const Barra& b) {
        return a.top != b.top ? a.top < b.top : a.orden < b.orden;
    });
    for (const Barra& b : orden)
        m_pila_barras->removeWidget(b.barra);
    for (const Barra& b : orden)
        m_pila_barras->addWidget(b.barra);
}

QToolBar* TPrincipal::busco_barra(const QString& nombre) const
{
    QToolBar* r = nullptr;
    for (const Barra& b : m_barras)
        if (b.barra->objectName() == nombre)
            r = b.barra;
    return r;
}

QAction* TPrincipal::busco_item_menu(const QString& nombre) const
{
    if (!menu_ppal)
        return nullptr;
    const auto nivel = menu_ppal->actions();
    return busco_por_nombre<QAction*>(
        std::vector<QAction*>(nivel.begin(), nivel.end()), nombre,
        [](QAction* a) { return a->objectName(); },
        [](QAction* a) {
            std::vector<QAction*> hijos;
            if (QMenu* m = a->menu())
                for (QAction* h : m->actions())
                    hijos.push_back(h);
            return hijos;
        });
}

void TPrincipal::libero_botones(QToolBar* barra)
{
    for (QButtonGroup* g : barra->findChildren<QButtonGroup*>()) {
        g->setExclusive(false);
        for (QAbstractButton* b : g->buttons())
            b->setChecked(false);
        g->setExclusive(true);
    }
    for (QToolButton* b : barra->findChildren<QToolButton*>())
        if (b->isCheckable())
            b->setChecked(false);
}

void TPrincipal::muestro_barra_hija(QAction* accion)
{
    if (!m_modelo || !accion)
        return;
    const items_menu& items = m_modelo->items;
    for (const PasoNavegacion& p : navegacion_barras(items, accion->objectName())) {
        QToolBar* barra = busco_barra(items.get_item(p.fila).nombre);
        if (!barra)
            continue;
        for (Barra& b : m_barras)
            if (b.barra == barra)
                b.top = p.top;
        if (p.cambio == CambioBarra::Muestro) {
            barra->show();
        } else if (p.cambio == CambioBarra::Oculto) {
            barra->hide();
            libero_botones(barra);
        }
    }
    reordeno_barras();
    update();
}

// --- online updates --------------------------------------------------------------------------

int TPrincipal::imagen_actualiza() const
{
    const auto* b = dynamic_cast<const BotonBarra*>(actualiza);
    return b ? b->imagen() : -1;
}

void TPrincipal::Timer_actTimer()
{
    Timer_act->stop();
    if (auto* boton = dynamic_cast<BotonBarra*>(actualiza); boton && !boton->isEnabled()) {
        NumerosActualizacion n;
        if (consulto_actualizaciones) {
            try {
                n = consulto_actualizaciones();
            } catch (const ErrorBase& e) {
                qCWarning(lcGeneral).noquote() << "Sin datos de actualizaciones:" << e.texto();
                n = NumerosActualizacion{};
            }
        }
        if (n.ultima_publicada > 0 && n.error.isEmpty() && n.ultima_aplicada < n.ultima_publicada) {
            boton->setEnabled(true);
            timer_boton->start();
        }
        if (boton->en_barra)
            boton->en_barra->setVisible(n.ultima_publicada > 0);
    }
    Timer_act->start();
}

void TPrincipal::timer_botonTimer()
{
    if (auto* boton = dynamic_cast<BotonBarra*>(actualiza))
        boton->pongo_imagen(boton->imagen() == kImagenActualiza ? kImagenActualizaParpadeo : kImagenActualiza);
}

void TPrincipal::muestro_progreso_actualizacion(int pasada, int pendientes)
{
    m_texto_actualizacion = QStringLiteral("Procesando %1 de %2 actualizaciones").arg(pasada).arg(pendientes);
    m_panel0->setText(m_texto_actualizacion);
    m_panel0->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TPrincipal::muestro_descarga_actualizacion(qint64 recibidos, qint64 total)
{
    QString texto = m_texto_actualizacion + QStringLiteral(" (%1 KB").arg(recibidos / 1024);
    if (total > 0)
        texto += QStringLiteral(" de %1 KB").arg(total / 1024);
    m_panel0->setText(texto + QLatin1Char(')'));
}

void TPrincipal::termino_actualizacion()
{
    m_panel0->clear();
    timer_boton->stop();
    if (auto* boton = dynamic_cast<BotonBarra*>(actualiza)) {
        boton->setEnabled(false);
        boton->pongo_imagen(kImagenActualiza);
    }
}

}  // namespace dravolt
