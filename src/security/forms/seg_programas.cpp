/*
 * Runs two dialogs over the shared gl_programa object. Tseg_programa copies the loaded system into
 * its widgets in cargo_form, and Button1Click copies them back and saves before closing.
 * Tseg_Prop_Tarea shows the task list that its opener places in Tareas_Grupo as a tree of
 * switches: set that pointer, call cargo_datos, then run the dialog. ArbolTareas decides whether a
 * press or the space bar hits a switch and reports it to conmuto through a callback. Changes stay
 * in the tree items until Button1Click writes them to the list, which the opener then saves.
 */
#include "security/forms/seg_programas.h"

#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "widgets/planillacalculo_lista.h"
#include "security/administracion.h"
#include "security/definiciones_seguridad.h"
#include "security/derechos.h"
#include "security/forms/lista_pareada.h"
#include "security/forms/piezas_seguridad.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace dravolt {

namespace {

// The icon of a program file; the generic file icon when the file is not on this machine.
QIcon icono_programa(const QString& path)
{
    QFileIconProvider proveedor;
    const QFileInfo f(path);
    if (!path.isEmpty() && f.exists())
        return proveedor.icon(f);
    return proveedor.icon(QFileIconProvider::File);
}

// Seconds typed: a whole number of 0 or more (leading blanks allowed), else 0.
int segundos_de(const QString& texto)
{
    QString t = texto;
    // Only leading blanks are dropped, because cargo_form pads the number to three places: 30 is
    // shown with one blank before it and must read back as 30. A blank after the digits still
    // gives 0.
    while (!t.isEmpty() && t.at(0).isSpace())
        t.remove(0, 1);
    if (t.isEmpty())
        return 0;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    bool ok = false;
    // Digits alone can still exceed an int: for 3000000000 toInt clears ok and the result is 0.
    const int n = t.toInt(&ok);
    return ok ? n : 0;
}

}  // namespace

// --- system properties --------------------------------------------------------------------------

Tseg_programa::Tseg_programa(QWidget* parent) : PropiedadesAdministracion("seg_programa", parent)
{
    imagen = new QLabel(general);
    imagen->setObjectName(QStringLiteral("imagen"));
    programa = new QLabel(general);
    programa->setObjectName(QStringLiteral("programa"));
    descripcion = edit_seguridad(general, "descripcion", LARGO_DESCRIPCION);
    SpeedButton1 = new QToolButton(general);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Actualizar"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::StrongFocus);

    pass = new QWidget(general);
    pass->setObjectName(QStringLiteral("pass"));
    autentica = new QCheckBox(QStringLiteral("Requiere Autenticacion de Usuario"), pass);
    autentica->setObjectName(QStringLiteral("autentica"));
    segundos = edit_seguridad(pass, "segundos", 9);
    segundos->setAlignment(Qt::AlignRight);
    segundos->setMaximumWidth(60);
    auto* fila_segundos = new QHBoxLayout;
    fila_segundos->addWidget(new QLabel(QStringLiteral("Validar nuevamente a los"), pass));
    fila_segundos->addWidget(segundos);
    fila_segundos->addWidget(new QLabel(QStringLiteral("segundos de inactividad"), pass));
    fila_segundos->addStretch();
    txtMinPass = edit_seguridad(pass, "txtMinPass", 9);
    txtMaxPass = edit_seguridad(pass, "txtMaxPass", 9);
    auto* largos = new QFormLayout;
    largos->addRow(QStringLiteral("Minimo de caracteres de contraseña: "), txtMinPass);
    largos->addRow(QStringLiteral("Maximo de caracteres de contraseña: "), txtMaxPass);
    auto* cambio = new QGroupBox(QStringLiteral("Cambio de Contraseña "), pass);
    cambio->setObjectName(QStringLiteral("GroupBox1"));
    chkCambioPass = new QCheckBox(QStringLiteral("Solicitar cambio de contraseña"), cambio);
    chkCambioPass->setObjectName(QStringLiteral("chkCambioPass"));
    txtCantidadDias = edit_seguridad(cambio, "txtCantidadDias", 9);
    txtCantidadDias->setMaximumWidth(60);
    auto* hc = new QHBoxLayout(cambio);
    hc->addWidget(chkCambioPass);
    hc->addWidget(new QLabel(QStringLiteral("Cada: "), cambio));
    hc->addWidget(txtCantidadDias);
    hc->addWidget(new QLabel(QStringLiteral("días"), cambio));
    hc->addStretch();
    auto* vp = new QVBoxLayout(pass);
    vp->setContentsMargins(0, 0, 0, 0);
    vp->addWidget(autentica);
    vp->addLayout(fila_segundos);
    vp->addLayout(largos);
    vp->addWidget(cambio);
    pagina_general(imagen, programa, SpeedButton1, {{QStringLiteral("Descripcion:"), descripcion}}, pass);

    // Both list pointers are null until this call fills them, so it must come before termino,
    // which receives them.
    pagina_de_pares(paginas, "Miembro_de", QStringLiteral("Miembro de"), QIcon::fromTheme(QStringLiteral("system-users")),
                    grupos_programa, "grupos_programa", QStringLiteral("Grupos a los que Pertenece"), grupos, "grupos",
                    QStringLiteral("Grupos Disponibles"));

    auto* inst = new QWidget;
    inst->setObjectName(QStringLiteral("Instancias"));
    instancias = new QTreeWidget(inst);
    instancias->setObjectName(QStringLiteral("instancias"));
    instancias->setRootIsDecorated(false);
    instancias->setHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Propiedad")});
    instancias->setColumnWidth(0, 250);
    instancias->setColumnWidth(1, 123);
    instancias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* vi = new QVBoxLayout(inst);
    vi->addWidget(instancias);
    paginas->addTab(inst, QStringLiteral("Instancias"));
    termino(Button1, Button2, 500, descripcion, {grupos_programa, grupos});
    connect(Button1, &QPushButton::clicked, this, &Tseg_programa::Button1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &Tseg_programa::SpeedButton1Click);
    Pag.ConnectionTimeout = 15000;
    Pag.ResponseTimeout = 30000;
}

void Tseg_programa::cargo_form()
{
    const Programa& p = *gl_programa;
    descripcion->setText(p.descripcion);
    imagen->setPixmap(icono_programa(p.path).pixmap(32, 32));
    autentica->setChecked(p.autenticar);
    // Padded on the left to three places: 5 gets two blanks before it, while 1200 stays as it is.
    segundos->setText(QString::number(p.segundos).rightJustified(3, QLatin1Char(' ')));
    instancias->clear();
    for (const Instancia& i : p.Instancias) {
        auto* item = new QTreeWidgetItem(instancias, {i.nombre, i.Propiedad});
        item->setData(0, Qt::UserRole, i.id);
    }
    gl_programa->Cargo_grupo_programas(p.ID, *grupos_programa, *grupos);
    chkCambioPass->setChecked(p.cambiarPass);
    txtCantidadDias->setText(QString::number(p.cantidadDias));
    txtMinPass->setText(QString::number(p.minPass));
    txtMaxPass->setText(QString::number(p.maxPass));
}

void Tseg_programa::Button1Click()
{
    Programa& p = *gl_programa;
    p.minPass = entero_al_comienzo(txtMinPass->text());
    p.maxPass = entero_al_comienzo(txtMaxPass->text());
    // A length of 0 or less sets no bound, so the two are compared only when both are positive: 8
    // and 6 are refused, while 8 and 0 or 6 and 6 pass.
    if (p.minPass > 0 && p.maxPass > 0 && p.maxPass < p.minPass) {
        muestro_mensaje_error(QStringLiteral("El minimo de caracteres no puede superar el maximo"));
        // txtMinPass sits on the first page; without the switch, the focus could go to a field on
        // a page that is not showing.
        paginas->setCurrentIndex(0);
        txtMinPass->setFocus();
        return;
    }
    p.autenticar = autentica->isChecked();
    p.descripcion = descripcion->text();
    p.segundos = segundos_de(segundos->text());
    p.Grupos = grupos_programa->claves();
    p.cambiarPass = chkCambioPass->isChecked();
    // With the box unchecked the days are stored as 0, even if the field says 30.
    p.cantidadDias = p.cambiarPass ? entero_al_comienzo(txtCantidadDias->text()) : 0;
    try {
        p.Salvo();
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(e.texto());
        descripcion->setFocus();
        return;
    }
    accept();
}

// Works apart from Button1Click: the edits in the dialog are not read here. espera is declared
// first so that it lives until the import returns or throws.
void Tseg_programa::SpeedButton1Click()
{
    CursorEspera espera;
    importo_definiciones_seguridad(gl_programa->Database(), gl_programa->ID, gl_programa->Nombre, Pag);
}

// --- task tree ----------------------------------------------------------------------------------

ArbolTareas::ArbolTareas(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tareas"));
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// Rebuilds the option an item is drawn with and asks the style where the check mark goes. The
// place depends on style, font and indentation, so it is worked out at each press.
QRect ArbolTareas::rect_interruptor(QTreeWidgetItem* item)
{
    QStyleOptionViewItem opcion;
    initViewItemOption(&opcion);
    const QModelIndex indice = indexFromItem(item);
    opcion.rect = visualRect(indice);
    // Without HasCheckIndicator the style reserves no room for a check mark; HasDisplay and the
    // text let it lay out the item as when painted.
    opcion.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opcion.checkState = item->checkState(0);
    opcion.text = item->text(0);
    opcion.index = indice;
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcion, this);
}

// The hit is decided before the base class runs, since its handling can select or scroll and so
// move the item from under the pointer. Only the left button on the check mark toggles; other
// presses are left to the base class.
void ArbolTareas::mousePressEvent(QMouseEvent* e)
{
    QTreeWidgetItem* item = itemAt(e->position().toPoint());
    const bool en_interruptor = item && e->button() == Qt::LeftButton && rect_interruptor(item).contains(e->position().toPoint());
    QTreeWidget::mousePressEvent(e);
    if (en_interruptor) {
        setCurrentItem(item);                      // the node pressed, never the one selected before
        if (al_pulsar_interruptor)
            al_pulsar_interruptor(item);
    }
}

void ArbolTareas::keyPressEvent(QKeyEvent* e)
{
    // Space goes no further than the callback, so the view's own handling of the key is skipped.
    // With no current item the key takes the usual path.
    if (e->key() == Qt::Key_Space && currentItem()) {
        if (al_pulsar_interruptor)
            al_pulsar_interruptor(currentItem());
        e->accept();
        return;
    }
    QTreeWidget::keyPressEvent(e);
}

Tseg_Prop_Tarea::Tseg_Prop_Tarea(QWidget* parent)
    : DialogoAdministracion("seg_Prop_Tarea", QStringLiteral("Tareas del Programa"), parent)
{
    nombre_programa = new QLineEdit(this);
    nombre_programa->setObjectName(QStringLiteral("nombre_programa"));
    nombre_programa->setReadOnly(true);
    nombre_programa->setEnabled(false);
    tareas = new ArbolTareas(this);
    tareas->al_pulsar_interruptor = [this](QTreeWidgetItem* item) { conmuto(item); };
    menu_tareas = new QMenu(tareas);
    menu_tareas->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* expandir = menu_tareas->addAction(QStringLiteral("Expandir Todo"));
    expandir->setObjectName(QStringLiteral("ExpandirTodo1"));
    QAction* contraer = menu_tareas->addAction(QStringLiteral("Contraer Todo"));
    contraer->setObjectName(QStringLiteral("ContraerTodo1"));
    connect(expandir, &QAction::triggered, this, &Tseg_Prop_Tarea::ExpandirTodo1Click);
    connect(contraer, &QAction::triggered, this, &Tseg_Prop_Tarea::ContraerTodo1Click);
    tareas->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, so the viewport has to map it;
    // mapping through tareas itself would be off by its frame.
    connect(tareas, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { menu_tareas->popup(tareas->viewport()->mapToGlobal(p)); });

    cuerpo()->addWidget(new QLabel(QStringLiteral("Programa:"), this));
    cuerpo()->addWidget(nombre_programa);
    auto* l = new QLabel(QStringLiteral("Tareas"), this);
    l->setBuddy(tareas);
    cuerpo()->addWidget(l);
    cuerpo()->addWidget(tareas, 1);
    termino(Button1, "Button1", QStringLiteral("Aceptar"), Button2, QStringLiteral("Cancelar"), 0, tareas);
    resize(420, 520);
    connect(Button1, &QPushButton::clicked, this, &Tseg_Prop_Tarea::Button1Click);
}

int Tseg_Prop_Tarea::tarea_de(const QTreeWidgetItem* item)
{
    return item->data(0, Qt::UserRole).toInt();
}

bool Tseg_Prop_Tarea::activa(const QTreeWidgetItem* item)
{
    return item->data(0, Qt::UserRole + 1).toBool();
}

// Writes the stored state and the visible mark together. activa reads only the stored state, so a
// change that bypassed this method would let the mark differ from the value handed back.
void Tseg_Prop_Tarea::fijo(QTreeWidgetItem* item, bool on)
{
    item->setData(0, Qt::UserRole + 1, on);
    item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

QTreeWidgetItem* Tseg_Prop_Tarea::nodo(int tarea, bool on, const QString& nombre)
{
    auto* item = new QTreeWidgetItem({nombre});
    // Leaving out ItemIsUserCheckable keeps Qt from toggling the mark by itself, yet the mark is
    // still drawn because fijo gives the item a check state.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);   // the switch changes only through conmuto
    item->setData(0, Qt::UserRole, tarea);
    fijo(item, on);
    return item;
}

// Builds the tree from a flat list: tasks with Padre 0 become roots and cargo_hijos hangs the rest
// below them. gl_programa must already hold the system that the list belongs to.
void Tseg_Prop_Tarea::cargo_datos()
{
    tareas->clear();
    if (!Tareas_Grupo)
        return;
    const QHash<int, QString> nombres = gl_programa->nombres_tareas(Tareas_Grupo->sistema);
    QSet<int> puestas;                              // each task is placed once at most
    for (const TTarea& t : *Tareas_Grupo) {
        const QString nombre = nombres.value(t.Id);
        // A task without a name is left out, and its children with it, since only placed tasks are
        // searched for children. With 1 as a root, 2 under 1 and 3 under 2, a nameless 2 hides 3
        // as well.
        if (t.Padre != 0 || nombre.isEmpty() || puestas.contains(t.Id))
            continue;
        puestas.insert(t.Id);
        QTreeWidgetItem* top = nodo(t.Id, t.activa, nombre);
        tareas->addTopLevelItem(top);
        cargo_hijos(t.Id, top, nombres, puestas);
    }
    nombre_programa->setText(gl_programa->Nombre);
}

void Tseg_Prop_Tarea::cargo_hijos(int padre, QTreeWidgetItem* padre_nodo, const QHash<int, QString>& nombres, QSet<int>& puestas)
{
    // Roots have Padre 0, so looking for the children of a task with id 0 would hang the roots not
    // yet placed under it.
    if (padre == 0)
        return;                                     // a task of key 0 is nobody's parent
    for (const TTarea& t : *Tareas_Grupo) {
        const QString nombre = nombres.value(t.Id);
        if (t.Padre != padre || nombre.isEmpty() || puestas.contains(t.Id))
            continue;
        // Noted before the recursion: should an id turn up again further down its own branch, the
        // second entry is skipped and the descent ends.
        puestas.insert(t.Id);
        QTreeWidgetItem* hijo = nodo(t.Id, t.activa, nombre);
        padre_nodo->addChild(hijo);
        cargo_hijos(t.Id, hijo, nombres, puestas);
    }
}

// Take A holding B and D, with C under B, all off: pressing B turns on B, C and A but not D.
// Pressing A then turns all four off. Turning a task off leaves its ancestors as they are.
void Tseg_Prop_Tarea::conmuto(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const bool on = !activa(item);
    aviso->marco();
    fijo(item, on);
    cambio_hijos(item, on);
    if (on)
        activo_padres(item);
    tareas->viewport()->update();
}

void Tseg_Prop_Tarea::cambio_hijos(QTreeWidgetItem* item, bool on)
{
    for (int i = 0; i < item->childCount(); ++i) {
        fijo(item->child(i), on);
        cambio_hijos(item->child(i), on);
    }
}

void Tseg_Prop_Tarea::activo_padres(QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        fijo(p, true);
}

// Copies the switches into the opener's list and closes; nothing is saved here. The list is
// untouched until then, so a cancelled dialog leaves it as it was. Tasks that got no node keep the
// state they had.
void Tseg_Prop_Tarea::Button1Click()
{
    if (Tareas_Grupo) {
        for (QTreeWidgetItemIterator it(tareas); *it; ++it)
            if (TTarea* t = Tareas_Grupo->GetTarea(tarea_de(*it)))
                t->activa = activa(*it);
    }
    accept();
}

void Tseg_Prop_Tarea::ExpandirTodo1Click()
{
    tareas->expandAll();
}

void Tseg_Prop_Tarea::ContraerTodo1Click()
{
    tareas->collapseAll();
}

}  // namespace dravolt
