/*
 * Edits a print template on a canvas, with a data tree at its left and a property panel at its
 * right. The definition lives in m_modelo: an edit changes the model first, then has the canvas
 * redraw either the touched objects (actualizo) or the whole page (redibujo), and then emits
 * cambio. Objects are known by their index in the model, and the canvas holds the selection. The
 * panel is filled by muestro_propiedades and written back by aplico_propiedades; m_cargando is
 * true while the panel is being filled, so that its own signals are not taken for edits.
 */
#include "printing/forms/disenador_plantillas.h"

#include "platform/archivo_limitado.h"
#include "base/mensajes.h"
#include "printing/definicion_fr3.h"
#include "printing/forms/lienzo_disenio.h"
#include "printing/motor/imagen_fr3.h"
#include "printing/motor/motor.h"
#include "printing/motor/salidas.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace dravolt {

namespace {

// Pictures and backgrounds larger than this are refused (a scanned A4 page is far smaller).
constexpr qint64 kLimiteImagen = 32LL * 1024 * 1024;

// The data tree: a field dragged from it carries its data set and its name.
class ArbolDatos : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        // A top-level item is a data set, not a field. With null returned, Qt starts no drag.
        if (items.isEmpty() || !items[0]->parent())
            return nullptr;
        auto* m = new QMimeData;
        // The payload is the set's name, a line feed and the field's name in UTF-8, so a receiver
        // splits it at the line feed. The plain text beside it, for set A and field B, reads "[A.
        // B ]".
        m->setData(QLatin1String(kMimeCampoDatos), (items[0]->parent()->text(0) + QLatin1Char('\n') + items[0]->text(0)).toUtf8());
        m->setText(QLatin1Char('[') + items[0]->parent()->text(0) + QStringLiteral(". ") + items[0]->text(0) + QStringLiteral(" ]"));
        return m;
    }
};

QDoubleSpinBox* milimetros(QWidget* padre, const char* nombre, double minimo)
{
    auto* s = new QDoubleSpinBox(padre);
    s->setObjectName(QLatin1String(nombre));
    s->setDecimals(2);
    // The caller chooses the minimum: -2000 for an object's box, 0 for paper sizes and margins.
    // setValue brings a number outside the range to the nearest limit.
    s->setRange(minimo, 2000);
    s->setSuffix(QStringLiteral(" mm"));
    s->setKeyboardTracking(false);
    return s;
}

// Delphi colours are 0x00BBGGRR.
QColor color_de(int tcolor)
{
    // Red is in the lowest byte, so 255 gives pure red and 0xFF0000 pure blue. Negative values
    // carry no such bytes and are shown as black.
    return tcolor < 0 ? QColor(Qt::black) : QColor(tcolor & 0xFF, (tcolor >> 8) & 0xFF, (tcolor >> 16) & 0xFF);
}

int tcolor_de(const QColor& c)
{
    // The inverse of color_de for values that are not negative: pure blue gives 255 << 16 =
    // 16711680. The alpha channel is dropped.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

}  // namespace

TDisenadorPlantillas::TDisenadorPlantillas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("disenadorPlantillas"));

    // The canvas must exist before conecto_propiedades, which connects to its selection signal,
    // and before muestro_propiedades, which asks it for the selection.
    lienzo = new LienzoDisenio(this, this);
    creo_barra();
    QWidget* izquierda = creo_datos_y_otros();
    QWidget* propiedades = creo_panel_propiedades();

    auto* division = new QSplitter(this);
    division->addWidget(izquierda);
    division->addWidget(lienzo);
    division->addWidget(propiedades);
    // Index 1 is the canvas: it takes the extra width when the window grows, while the side
    // columns keep theirs.
    division->setStretchFactor(1, 1);
    division->setSizes({200, 800, 260});
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->addWidget(barra);
    todo->addWidget(division, 1);

    pongo_dialogos();
    // Connected only once the panel's fields have been created, since the connections use their
    // pointers directly.
    conecto_propiedades();
    setTabOrder(lienzo, arbolDatos);
    // Puts the panel in its state for no selection, with its fields disabled, until an object is
    // picked.
    muestro_propiedades();
}

// The toolbar: add objects, delete, copy and paste, the page, the preview and the zoom.
void TDisenadorPlantillas::creo_barra()
{
    barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("barraDisenador"));
    auto accion = [&](const char* nombre, const QString& texto, const QKeySequence& tecla, auto&& hacer) {
        QAction* a = barra->addAction(texto);
        a->setObjectName(QLatin1String(nombre));
        // An empty key sequence means the action has no shortcut; of the actions below, only the
        // preview passes a key.
        if (!tecla.isEmpty()) {
            a->setShortcut(tecla);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        connect(a, &QAction::triggered, this, hacer);
        return a;
    };
    accion("agregoMemo", QStringLiteral("Texto"), QKeySequence(), [this] { agrego(QLatin1String(kClaseMemo)); });
    accion("agregoForma", QStringLiteral("Forma"), QKeySequence(), [this] { agrego(QLatin1String(kClaseForma)); });
    accion("agregoLinea", QStringLiteral("Línea"), QKeySequence(), [this] { agrego(QLatin1String(kClaseLinea)); });
    accion("agregoImagen", QStringLiteral("Imagen"), QKeySequence(), [this] { agrego(QLatin1String(kClaseImagen)); });
    barra->addSeparator();
    accion("eliminoObjetos", QStringLiteral("Eliminar"), QKeySequence(), [this] { elimino_seleccion(); });
    accion("copioObjetos", QStringLiteral("Copiar"), QKeySequence(), [this] { copio_seleccion(); });
    accion("pegoObjetos", QStringLiteral("Pegar"), QKeySequence(), [this] { pego(); });
    barra->addSeparator();
    accion("configuroPagina", QStringLiteral("Página..."), QKeySequence(), [this] { configuro_pagina(); });
    accion("vistaPrevia", QStringLiteral("Vista previa"), QKeySequence(Qt::Key_F9), [this] { vista_previa(); });
    barra->addSeparator();
    accion("acerco", QStringLiteral("Acercar"), QKeySequence(), [this] { lienzo->acerco(); });
    accion("alejo", QStringLiteral("Alejar"), QKeySequence(), [this] { lienzo->alejo(); });
}

// The data sets and the objects that are not drawn.
QWidget* TDisenadorPlantillas::creo_datos_y_otros()
{
    arbolDatos = new ArbolDatos(this);
    arbolDatos->setObjectName(QStringLiteral("arbolDatos"));
    arbolDatos->setHeaderLabel(QStringLiteral("Datos"));
    arbolDatos->setDragEnabled(true);
    // Fields can be dragged out of the tree, but nothing can be dropped on it.
    arbolDatos->setDragDropMode(QAbstractItemView::DragOnly);
    lstOtros = new QListWidget(this);
    lstOtros->setObjectName(QStringLiteral("lstOtros"));
    auto* izquierda = new QWidget(this);
    auto* li = new QVBoxLayout(izquierda);
    li->setContentsMargins(0, 0, 0, 0);
    li->addWidget(arbolDatos, 3);
    li->addWidget(new QLabel(QStringLiteral("Objetos no dibujados:"), izquierda));
    li->addWidget(lstOtros, 1);
    return izquierda;
}

// The property panel, in a box that scrolls up and down.
QWidget* TDisenadorPlantillas::creo_panel_propiedades()
{
    auto* panel = new QWidget(this);
    auto* f = new QFormLayout(panel);
    creo_campos_propiedades(panel);
    f->addRow(QStringLiteral("Nombre:"), edtNombre);
    f->addRow(QStringLiteral("Izquierda:"), edtIzquierda);
    f->addRow(QStringLiteral("Arriba:"), edtArriba);
    f->addRow(QStringLiteral("Ancho:"), edtAncho);
    f->addRow(QStringLiteral("Alto:"), edtAlto);
    f->addRow(QStringLiteral("Texto:"), edtTexto);
    f->addRow(QStringLiteral("Datos:"), cmbJuego);
    f->addRow(QStringLiteral("Campo:"), cmbCampo);
    f->addRow(btnFuente, btnColor);
    f->addRow(QStringLiteral("Alineación:"), cmbAlineacion);
    f->addRow(QStringLiteral("Ancho del marco:"), edtAnchoMarco);
    f->addRow(QStringLiteral("Color del marco:"), edtColorMarco);
    f->addRow(QStringLiteral("Forma:"), cmbForma);
    f->addRow(chkDiagonal, btnImagen);
    f->addRow(lblAvisos);
    // The panel is never narrower than its fields: it scrolls up and down only, so no property
    // is cut at the right edge; a caption too long for its row goes above its field.
    f->setRowWrapPolicy(QFormLayout::WrapLongRows);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto* desplazable = new QScrollArea(this);
    desplazable->setObjectName(QStringLiteral("panelPropiedades"));
    desplazable->setWidget(panel);
    desplazable->setWidgetResizable(true);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panel->ensurePolished();        // its fields at the widths they will be shown with
    // The minimum width is the fields' own width plus the vertical scroll bar and both frame
    // edges, and at least 250. Fields of 300, a bar of 17 and a frame of 1 give 300 + 17 + 2 =
    // 319; fields of 200 would give 219, so 250 is used.
    desplazable->setMinimumWidth(std::max(250, panel->minimumSizeHint().width()
                                                   + desplazable->verticalScrollBar()->sizeHint().width()
                                                   + 2 * desplazable->frameWidth()));
    return desplazable;
}

// The property panel's fields, in its order.
void TDisenadorPlantillas::creo_campos_propiedades(QWidget* panel)
{
    edtNombre = new QLineEdit(panel);
    edtNombre->setObjectName(QStringLiteral("edtNombre"));
    edtNombre->setMaxLength(100);
    // The four boxes accept negative numbers, sizes included; it is the model that accepts or
    // refuses the resulting box when it is applied.
    edtIzquierda = milimetros(panel, "edtIzquierda", -2000);
    edtArriba = milimetros(panel, "edtArriba", -2000);
    edtAncho = milimetros(panel, "edtAncho", -2000);
    edtAlto = milimetros(panel, "edtAlto", -2000);
    edtTexto = new QPlainTextEdit(panel);
    edtTexto->setObjectName(QStringLiteral("edtTexto"));
    // Tab moves on to the next field instead of typing a tab into the text.
    edtTexto->setTabChangesFocus(true);
    edtTexto->setMaximumHeight(90);
    cmbJuego = new QComboBox(panel);
    cmbJuego->setObjectName(QStringLiteral("cmbJuego"));
    cmbCampo = new QComboBox(panel);
    cmbCampo->setObjectName(QStringLiteral("cmbCampo"));
    btnFuente = new QPushButton(QStringLiteral("Fuente..."), panel);
    btnFuente->setObjectName(QStringLiteral("btnFuente"));
    btnColor = new QPushButton(QStringLiteral("Color de letra..."), panel);
    btnColor->setObjectName(QStringLiteral("btnColor"));
    cmbAlineacion = new QComboBox(panel);
    cmbAlineacion->setObjectName(QStringLiteral("cmbAlineacion"));
    // Shown in words; the template keeps the value each item carries.
    for (const auto& [texto, valor] : {std::pair{"Izquierda", "haLeft"}, std::pair{"Derecha", "haRight"},
                                       std::pair{"Centrada", "haCenter"}, std::pair{"Justificada", "haBlock"}})
        cmbAlineacion->addItem(QString::fromUtf8(texto), QString::fromLatin1(valor));
    edtAnchoMarco = new QLineEdit(panel);
    edtAnchoMarco->setObjectName(QStringLiteral("edtAnchoMarco"));
    edtAnchoMarco->setMaxLength(50);
    edtColorMarco = new QLineEdit(panel);
    edtColorMarco->setObjectName(QStringLiteral("edtColorMarco"));
    edtColorMarco->setMaxLength(50);
    // As with the alignment, the stored value travels as item data, so a caption can be reworded
    // without touching templates. The first item is also what the panel shows for a value it does
    // not find.
    cmbForma = new QComboBox(panel);
    cmbForma->setObjectName(QStringLiteral("cmbForma"));
    for (const auto& [texto, valor] :
         {std::pair{"Rectángulo", "skRectangle"}, std::pair{"Rectángulo redondeado", "skRoundRectangle"},
          std::pair{"Elipse", "skEllipse"}, std::pair{"Triángulo", "skTriangle"}, std::pair{"Rombo", "skDiamond"},
          std::pair{"Diagonal ascendente", "skDiagonal1"}, std::pair{"Diagonal descendente", "skDiagonal2"}})
        cmbForma->addItem(QString::fromUtf8(texto), QString::fromLatin1(valor));
    chkDiagonal = new QCheckBox(QStringLiteral("Diagonal"), panel);
    chkDiagonal->setObjectName(QStringLiteral("chkDiagonal"));
    btnImagen = new QPushButton(QStringLiteral("Imagen..."), panel);
    btnImagen->setObjectName(QStringLiteral("btnImagen"));
    lblAvisos = new QLabel(panel);
    lblAvisos->setObjectName(QStringLiteral("lblAvisos"));
    lblAvisos->setWordWrap(true);
}

// The dialogs the panel opens.
void TDisenadorPlantillas::pongo_dialogos()
{
    // The three dialogs are kept as callable members, and the code that uses them sees only their
    // result: a cancelled font dialog gives nullopt.
    pido_fuente = [this](const QFont& actual) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, actual, this, QStringLiteral("Fuente"));
        return ok ? std::optional<QFont>(f) : std::nullopt;
    };
    // A cancelled colour dialog returns an invalid colour, which becomes nullopt here.
    pido_color = [this](const QColor& actual) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(actual, this);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };
    // A cancelled file dialog gives an empty string, which callers take as nothing chosen.
    pido_imagen = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Imagen"), QString(),
                                            QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.bmp)"));
    };
}

// Every property edited is applied to the selected object; the font, colour and image buttons
// open their dialogs.
void TDisenadorPlantillas::conecto_propiedades()
{
    connect(lienzo, &LienzoDisenio::seleccion_cambiada, this, [this] { muestro_propiedades(); });
    // editingFinished can also fire when a box is left without a change, which is why
    // aplico_propiedades compares the values before it writes the box.
    for (QDoubleSpinBox* s : {edtIzquierda, edtArriba, edtAncho, edtAlto})
        connect(s, &QDoubleSpinBox::editingFinished, this, [this] { aplico_propiedades(); });
    connect(edtNombre, &QLineEdit::editingFinished, this, [this] { aplico_propiedades(); });
    connect(edtAnchoMarco, &QLineEdit::editingFinished, this, [this] { aplico_propiedades(); });
    connect(edtColorMarco, &QLineEdit::editingFinished, this, [this] { aplico_propiedades(); });
    // This fires at each keystroke and also when muestro_propiedades sets the text; m_cargando
    // tells the two apart.
    connect(edtTexto, &QPlainTextEdit::textChanged, this, [this] { aplico_propiedades(); });
    // The loading test is needed here as well as in aplico_propiedades, because the field list
    // would otherwise be refilled while the panel is being loaded.
    connect(cmbJuego, &QComboBox::currentIndexChanged, this, [this] {
        if (m_cargando)
            return;
        // The fields of the new set must be listed before applying. The refill leaves the blank
        // entry current, so changing the data set also clears the object's DataField.
        lleno_campos(cmbJuego->currentText());
        aplico_propiedades();
    });
    for (QComboBox* c : {cmbCampo, cmbAlineacion, cmbForma})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { aplico_propiedades(); });
    connect(chkDiagonal, &QCheckBox::toggled, this, [this] { aplico_propiedades(); });
    connect(btnFuente, &QPushButton::clicked, this, [this] { elijo_fuente(); });
    connect(btnColor, &QPushButton::clicked, this, [this] { elijo_color(); });
    connect(btnImagen, &QPushButton::clicked, this, [this] {
        const int i = unico();
        // No dialog opens unless exactly one object is selected. Its class is checked later, in
        // pongo_imagen_de_archivo.
        const QString archivo = i >= 0 ? pido_imagen() : QString();
        if (!archivo.isEmpty())
            pongo_imagen_de_archivo(i, archivo);
    });
}

// "Fuente...": the selected object's font, chosen in the font dialog.
void TDisenadorPlantillas::elijo_fuente()
{
    const int i = unico();
    if (i < 0)
        return;
    const ModeloDisenio::Fuente actual = m_modelo.fuente(i);
    QFont q(actual.nombre);
    // The stored height is in pixels at 96 per inch and its sign is ignored here: -12 becomes 12 *
    // 72 / 96 = 9 points.
    q.setPointSizeF(std::abs(actual.alto) * 72.0 / 96.0);
    // The style is a set of bits: 1 bold, 2 italic, 4 underline, 8 strike-out. Bold and underlined
    // together are 5.
    q.setBold(actual.estilo & 1);
    q.setItalic(actual.estilo & 2);
    q.setUnderline(actual.estilo & 4);
    q.setStrikeOut(actual.estilo & 8);
    const std::optional<QFont> elegida = pido_fuente(q);
    if (!elegida)
        return;
    // Starting from the current font keeps what the dialog does not return, such as the colour.
    ModeloDisenio::Fuente n = actual;
    n.nombre = elegida->family();
    // Back to pixels, rounded to a whole number and stored as a negative: 10 points is 13.33, so
    // -13. Reading that again gives 9.75 points, so a size can shift slightly on its way through
    // the model.
    n.alto = -static_cast<int>(std::lround(elegida->pointSizeF() * 96.0 / 72.0));
    n.estilo = (elegida->bold() ? 1 : 0) | (elegida->italic() ? 2 : 0) | (elegida->underline() ? 4 : 0) |
               (elegida->strikeOut() ? 8 : 0);
    m_modelo.pongo_fuente(i, n);
    lienzo->actualizo(i, m_modelo.objetos[i]);
    emit cambio();
}

// "Color de letra...": the selected object's font colour, chosen in the colour dialog.
void TDisenadorPlantillas::elijo_color()
{
    const int i = unico();
    if (i < 0)
        return;
    // The whole font is read and written back with only its colour replaced, since the model takes
    // name, height, style and colour together.
    ModeloDisenio::Fuente n = m_modelo.fuente(i);
    const std::optional<QColor> c = pido_color(color_de(n.color));
    if (!c)
        return;
    n.color = tcolor_de(*c);
    m_modelo.pongo_fuente(i, n);
    lienzo->actualizo(i, m_modelo.objetos[i]);
    emit cambio();
}

TDisenadorPlantillas::~TDisenadorPlantillas()
{
    // The canvas clears its scene while it is destroyed: no selection change reaches the panel.
    disconnect(lienzo, nullptr, this, nullptr);
}

bool TDisenadorPlantillas::cargo_definicion(const QByteArray& definicion)
{
    QString error;
    // A definition the model rejects is reported and returns false before the list and the canvas
    // are touched.
    if (!m_modelo.cargo(definicion, &error)) {
        muestro_mensaje_error(mensaje_definicion_no_valida());
        return false;
    }
    lstOtros->clear();
    lstOtros->addItems(m_modelo.no_editables());
    // The selection starts empty because the old indices belonged to the previous definition's
    // objects. No cambio is emitted: loading is not an edit.
    redibujo({});
    return true;
}

void TDisenadorPlantillas::pongo_juegos(const QList<JuegoDatosDisenio>& juegos)
{
    m_juegos = juegos;
    arbolDatos->clear();
    // Clearing and filling the combo changes its current index, and without the flag that would
    // write a blank data set to the selected object.
    m_cargando = true;
    cmbJuego->clear();
    // The blank first entry stands for no data set, and index 0 is where muestro_propiedades falls
    // back.
    cmbJuego->addItem(QString());
    for (const JuegoDatosDisenio& j : juegos) {
        auto* raiz = new QTreeWidgetItem(arbolDatos, {j.nombre});
        // A data set can be opened but neither selected nor dragged; only its fields can.
        raiz->setFlags(Qt::ItemIsEnabled);
        for (const QString& c : j.campos) {
            auto* hoja = new QTreeWidgetItem(raiz, {c});
            hoja->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        cmbJuego->addItem(j.nombre);
    }
    m_cargando = false;
    lienzo->pongo_datos(datos_de_juegos(juegos));
    // Rebuilding the combo lost the selected object's data set and field, so the panel is filled
    // again from the model.
    muestro_propiedades();
}

QList<int> TDisenadorPlantillas::seleccion() const
{
    return lienzo->seleccion();
}

void TDisenadorPlantillas::selecciono(const QList<int>& indices)
{
    lienzo->selecciono(indices);
}

int TDisenadorPlantillas::unico() const
{
    const QList<int> s = seleccion();
    // Both an empty selection and one of several objects give -1, so the panel and its buttons
    // work on a single object only.
    return s.size() == 1 ? s[0] : -1;
}

void TDisenadorPlantillas::redibujo(const QList<int>& sel)
{
    // Shows the whole model again, for changes that add or remove objects or alter the page.
    // Callers change the model first, pass indices valid after that change, and emit cambio
    // themselves.
    lienzo->muestro(m_modelo, sel);
    muestro_propiedades();
}

void TDisenadorPlantillas::refresco()
{
    // Brings the panel up to date and announces the change; the canvas is not redrawn here.
    muestro_propiedades();
    emit cambio();
}

int TDisenadorPlantillas::agrego(const QString& clase)
{
    // Where the user is looking: the top-left part of the visible paper.
    const QPointF p = lienzo->a_modelo(lienzo->mapToScene(lienzo->viewport()->rect().topLeft() + QPoint(40, 40)));
    const QRectF papel = m_modelo.papel_unidades();
    // When the visible corner lies outside the paper, the point moves to the nearest edge: with
    // paper from 0 to 800, an x of -30 becomes 0.
    const QPointF dentro(std::clamp(p.x(), papel.left(), papel.right()), std::clamp(p.y(), papel.top(), papel.bottom()));
    const int i = m_modelo.agrego(clase, dentro);
    // A negative index means the model added nothing: there is no redraw and no signal, and the
    // caller gets the negative value.
    if (i >= 0) {
        redibujo({i});
        emit cambio();
    }
    return i;
}

int TDisenadorPlantillas::suelto_campo(const QString& juego, const QString& campo, const QPointF& posicion)
{
    // The drop point goes to the model as it comes, without the limiting to the paper that agrego
    // applies.
    const int i = m_modelo.agrego_campo(juego, campo, posicion);
    if (i >= 0) {
        redibujo({i});
        emit cambio();
    }
    return i;
}

void TDisenadorPlantillas::elimino_seleccion()
{
    const QList<int> s = seleccion();
    if (s.isEmpty())
        return;
    m_modelo.elimino(s);
    // Removing objects shifts the indices of those after them, so the old selection cannot be
    // reused.
    redibujo({});
    emit cambio();
}

void TDisenadorPlantillas::copio_seleccion()
{
    const QList<int> s = seleccion();
    // Copying with nothing selected keeps what was copied before. This store belongs to the
    // designer and is not the system clipboard.
    if (!s.isEmpty())
        m_portapapeles = m_modelo.copio(s);
}

void TDisenadorPlantillas::pego()
{
    if (m_portapapeles.isEmpty())
        return;
    const QList<int> nuevos = m_modelo.pego(m_portapapeles, 8);
    if (nuevos.isEmpty())
        return;
    // The pasted objects become the selection, so the next move or delete acts on them. The copied
    // content stays and can be pasted again.
    redibujo(nuevos);
    emit cambio();
}

bool TDisenadorPlantillas::muevo_seleccion(double dx, double dy)
{
    const QList<int> s = seleccion();
    // A move the model refuses returns false, with no redraw and no signal.
    if (s.isEmpty() || !m_modelo.muevo(s, dx, dy))
        return false;
    // A move leaves the indices as they are, so updating these objects one by one is enough and
    // the selection survives.
    for (int i : s)
        lienzo->actualizo(i, m_modelo.objetos[i]);
    muestro_propiedades();
    emit cambio();
    return true;
}

void TDisenadorPlantillas::muestro_propiedades()
{
    // Each setter below may fire a change signal; without the flag, aplico_propiedades would write
    // a half-filled panel over the object.
    m_cargando = true;
    const int i = unico();
    const bool hay = i >= 0;
    const QString clase = hay ? m_modelo.objetos[i].clase : QString();
    const bool memo = clase == QLatin1String(kClaseMemo);
    const bool forma = clase == QLatin1String(kClaseForma);
    const bool linea = clase == QLatin1String(kClaseLinea);
    // The model's boxes are in screen units and the panel's in millimetres: divide by k to show,
    // multiply by k to apply.
    const double k = unidades_por_mm();
    const QRectF c = hay ? m_modelo.caja(i) : QRectF();
    edtNombre->setText(hay ? m_modelo.valor(i, QStringLiteral("Name")) : QString());
    edtIzquierda->setValue(c.x() / k);
    edtArriba->setValue(c.y() / k);
    edtAncho->setValue(c.width() / k);
    edtAlto->setValue(c.height() / k);
    // Only a memo has text here; other classes show an empty box. CR LF pairs become single line
    // feeds, the form toPlainText returns, and aplico_propiedades converts the same way before it
    // compares.
    if (edtTexto->toPlainText() != (memo ? m_modelo.texto(i) : QString()))
        edtTexto->setPlainText(memo ? QString(m_modelo.texto(i)).replace(QLatin1String("\r\n"), QLatin1String("\n")) : QString());
    const QString juego = memo ? m_modelo.valor(i, QStringLiteral("DataSetName")) : QString();
    // findText gives -1 for a set that is not listed, and max turns that into 0, the blank entry.
    cmbJuego->setCurrentIndex(std::max(0, cmbJuego->findText(juego)));
    // The field list must be filled for this set before the next line looks up the object's field
    // in it.
    lleno_campos(juego);
    cmbCampo->setCurrentIndex(std::max(0, cmbCampo->findText(memo ? m_modelo.valor(i, QStringLiteral("DataField")) : QString())));
    cmbAlineacion->setCurrentIndex(std::max(0, cmbAlineacion->findData(m_modelo.valor(i, QStringLiteral("HAlign")))));
    edtAnchoMarco->setText(m_modelo.valor(i, QStringLiteral("Frame.Width")));
    edtColorMarco->setText(m_modelo.valor(i, QStringLiteral("Frame.Color")));
    cmbForma->setCurrentIndex(std::max(0, cmbForma->findData(m_modelo.valor(i, QStringLiteral("Shape")))));
    // Case and surrounding spaces are ignored, so " true" ticks the box; an empty or different
    // value leaves it clear.
    chkDiagonal->setChecked(m_modelo.valor(i, QStringLiteral("Diagonal")).trimmed().toUpper() == QLatin1String("TRUE"));
    for (QWidget* w : std::initializer_list<QWidget*>{edtNombre, edtIzquierda, edtArriba, edtAncho, edtAlto})
        w->setEnabled(hay);
    // From here on, a field is enabled only for the classes that use it: text, data, font and
    // alignment for memos, the frame for shapes and lines.
    for (QWidget* w : std::initializer_list<QWidget*>{edtTexto, cmbJuego, cmbCampo, btnFuente, btnColor, cmbAlineacion})
        w->setEnabled(memo);
    edtAnchoMarco->setEnabled(forma || linea);
    edtColorMarco->setEnabled(forma || linea);
    cmbForma->setEnabled(forma);
    chkDiagonal->setEnabled(linea);
    btnImagen->setEnabled(clase == QLatin1String(kClaseImagen));
    m_cargando = false;
}

void TDisenadorPlantillas::lleno_campos(const QString& juego)
{
    // The flag is put back as it was, not simply cleared: muestro_propiedades calls this halfway
    // through its own loading and needs it to stay true.
    const bool antes = m_cargando;
    m_cargando = true;
    cmbCampo->clear();
    cmbCampo->addItem(QString());
    // Names are compared exactly. An unknown or empty set leaves only the blank entry.
    for (const JuegoDatosDisenio& j : m_juegos)
        if (j.nombre == juego)
            cmbCampo->addItems(j.campos);
    m_cargando = antes;
}

void TDisenadorPlantillas::aplico_propiedades()
{
    const int i = unico();
    // Ignores signals raised by filling the panel, and edits made without a single selected
    // object.
    if (m_cargando || i < 0)
        return;
    const QString clase = m_modelo.objetos[i].clase;
    const double k = unidades_por_mm();
    const QRectF actual = m_modelo.caja(i);
    const QRectF nueva(edtIzquierda->value() * k, edtArriba->value() * k, edtAncho->value() * k, edtAlto->value() * k);
    // The boxes shows millimetres to two decimals: only a real change is written back.
    auto cambio_mm = [k](double a, double b) { return std::abs(a - b) / k >= 0.005; };
    // Half of the last decimal shown is the limit. A left edge of 10.004 mm is displayed as 10.00;
    // the difference of 0.004 is below 0.005, so leaving the field does not round the stored
    // position.
    if (cambio_mm(actual.x(), nueva.x()) || cambio_mm(actual.y(), nueva.y()) || cambio_mm(actual.width(), nueva.width()) ||
        cambio_mm(actual.height(), nueva.height())) {
        // Starts from the exact box and replaces only what changed, so the other coordinates keep
        // their full precision. moveLeft and moveTop keep the size, while setWidth and setHeight
        // keep the top-left corner.
        QRectF c = actual;
        if (cambio_mm(actual.x(), nueva.x()))
            c.moveLeft(nueva.x());
        if (cambio_mm(actual.y(), nueva.y()))
            c.moveTop(nueva.y());
        if (cambio_mm(actual.width(), nueva.width()))
            c.setWidth(nueva.width());
        if (cambio_mm(actual.height(), nueva.height()))
            c.setHeight(nueva.height());
        // If the model refuses the box, the panel is read again from it and none of the other
        // properties are applied in this pass.
        if (!m_modelo.pongo_caja(i, c)) {
            muestro_propiedades();      // the box as it stays
            return;
        }
    }
    // A blank name is not written: the object keeps the one it had.
    if (!edtNombre->text().trimmed().isEmpty())
        m_modelo.pongo(i, QStringLiteral("Name"), edtNombre->text().trimmed());
    // Only the properties of the object's own class are written; the fields disabled for it are
    // left out.
    if (clase == QLatin1String(kClaseMemo)) {
        // Compared with line ends converted, so stored text with CR LF is not rewritten just
        // because another property changed.
        if (edtTexto->toPlainText() != QString(m_modelo.texto(i)).replace(QLatin1String("\r\n"), QLatin1String("\n")))
            m_modelo.pongo_texto(i, edtTexto->toPlainText());
        m_modelo.pongo(i, QStringLiteral("DataSetName"), cmbJuego->currentText());
        m_modelo.pongo(i, QStringLiteral("DataField"), cmbCampo->currentText());
        m_modelo.pongo(i, QStringLiteral("HAlign"), cmbAlineacion->currentData().toString());
    } else if (clase == QLatin1String(kClaseForma) || clase == QLatin1String(kClaseLinea)) {
        m_modelo.pongo(i, QStringLiteral("Frame.Width"), edtAnchoMarco->text().trimmed());
        m_modelo.pongo(i, QStringLiteral("Frame.Color"), edtColorMarco->text().trimmed());
        // Shapes keep their figure in Shape and lines their direction in Diagonal. An unticked box
        // writes an empty value, not "False".
        if (clase == QLatin1String(kClaseForma))
            m_modelo.pongo(i, QStringLiteral("Shape"), cmbForma->currentData().toString());
        else
            m_modelo.pongo(i, QStringLiteral("Diagonal"), chkDiagonal->isChecked() ? QStringLiteral("True") : QString());
    }
    // Drawn once, after the last property is in the model.
    lienzo->actualizo(i, m_modelo.objetos[i]);
    emit cambio();
}

namespace {

// The picture of an image file as definitions carry it; empty, with the message shown, when the
// file cannot be read or is no image the engine reads.
QString imagen_de_archivo(const QString& archivo)
{
    QByteArray datos;
    QString error;
    // The file is encoded only if it was read within the size limit. A failure in either step
    // leaves hex empty, which is the one sign of failure callers test.
    const QString hex = leo_archivo_regular(archivo, kLimiteImagen, datos, error) ? motor::codifico_imagen_fr3(datos) : QString();
    // The reason is added when there is one; otherwise the message ends with the file name.
    if (hex.isEmpty())
        muestro_mensaje_error(QStringLiteral("No se pudo usar la imagen ") + archivo +
                              (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
    return hex;
}

}  // namespace

bool TDisenadorPlantillas::pongo_fondo_de_archivo(const QString& archivo)
{
    const QString hex = imagen_de_archivo(archivo);
    if (hex.isEmpty())
        return false;
    m_modelo.pongo_fondo(hex);
    // The background changes no object, so the current indices are still valid and the selection
    // is kept.
    redibujo(seleccion());
    emit cambio();
    return true;
}

bool TDisenadorPlantillas::pongo_imagen_de_archivo(int indice, const QString& archivo)
{
    // An index out of range or an object of another class returns false with no message, unlike a
    // file that cannot be used, which imagen_de_archivo reports. The range test must come before
    // objetos is indexed.
    if (indice < 0 || indice >= m_modelo.cantidad() || m_modelo.objetos[indice].clase != QLatin1String(kClaseImagen))
        return false;
    const QString hex = imagen_de_archivo(archivo);
    if (hex.isEmpty())
        return false;
    m_modelo.pongo(indice, QStringLiteral("Picture.PropData"), hex);
    lienzo->actualizo(indice, m_modelo.objetos[indice]);
    emit cambio();
    return true;
}

void TDisenadorPlantillas::configuro_pagina()
{
    QDialog d(this);
    d.setObjectName(QStringLiteral("frmPagina"));
    d.setWindowTitle(QStringLiteral("Configurar página"));
    auto* papel = new QComboBox(&d);
    papel->setObjectName(QStringLiteral("cmbPapel"));
    // Each name is paired with the paper code that goes to the model, carried as item data.
    const struct {
        const char* nombre;
        int codigo;
    } papeles[] = {{"A4", 9}, {"A3", 8}, {"Carta", 1}, {"Oficio", 5}, {"Tabloide", 3}, {"Personalizado", 256}};
    for (const auto& p : papeles)
        papel->addItem(QString::fromLatin1(p.nombre), p.codigo);
    // A code that is not in the list selects the first entry.
    papel->setCurrentIndex(std::max(0, papel->findData(m_modelo.papel())));
    auto* ancho = milimetros(&d, "edtAnchoPapel", 0);
    auto* alto = milimetros(&d, "edtAltoPapel", 0);
    ancho->setValue(m_modelo.ancho_mm());
    alto->setValue(m_modelo.alto_mm());
    QDoubleSpinBox* margenes[4];
    // These names serve both to read each margin from the model and to name its box. Their order,
    // left, right, top, bottom, is also the order of the rows and of the arguments to
    // pongo_margenes.
    const char* nombres[] = {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin"};
    for (int k = 0; k < 4; ++k) {
        margenes[k] = milimetros(&d, nombres[k], 0);
        margenes[k]->setValue(m_modelo.margen(nombres[k]));
    }
    auto* fondo = new QPushButton(QStringLiteral("Fondo..."), &d);
    fondo->setObjectName(QStringLiteral("btnFondo"));
    auto* sin_fondo = new QPushButton(QStringLiteral("Quitar fondo"), &d);
    sin_fondo->setObjectName(QStringLiteral("btnQuitarFondo"));
    // The two background buttons act on the model at once, while the dialog is still open, so
    // Cancel does not undo them. Paper and margins wait for OK.
    connect(fondo, &QPushButton::clicked, &d, [this] {
        const QString archivo = pido_imagen();
        if (!archivo.isEmpty())
            pongo_fondo_de_archivo(archivo);
    });
    connect(sin_fondo, &QPushButton::clicked, &d, [this] {
        m_modelo.pongo_fondo(QString());
        redibujo(seleccion());
        emit cambio();
    });
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    connect(botones, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto* f = new QFormLayout(&d);
    f->addRow(QStringLiteral("Papel:"), papel);
    f->addRow(QStringLiteral("Ancho:"), ancho);
    f->addRow(QStringLiteral("Alto:"), alto);
    f->addRow(QStringLiteral("Margen izquierdo:"), margenes[0]);
    f->addRow(QStringLiteral("Margen derecho:"), margenes[1]);
    f->addRow(QStringLiteral("Margen superior:"), margenes[2]);
    f->addRow(QStringLiteral("Margen inferior:"), margenes[3]);
    f->addRow(fondo, sin_fondo);
    f->addRow(botones);
    if (d.exec() != QDialog::Accepted)
        return;
    // The size boxes are passed along with the code, whichever paper is chosen. If the model
    // refuses them, the margins are not applied either and no change is announced.
    if (!m_modelo.pongo_papel(papel->currentData().toInt(), ancho->value(), alto->value()))
        return;
    m_modelo.pongo_margenes(margenes[0]->value(), margenes[1]->value(), margenes[2]->value(), margenes[3]->value());
    // Redrawn whole, since the paper itself may have a new size.
    redibujo(seleccion());
    emit cambio();
}

QImage TDisenadorPlantillas::imagen_vista_previa(double puntos_por_pulgada) const
{
    motor::PaginaInforme p;
    p.definicion = definicion();
    p.datos = datos_de_juegos(m_juegos);
    motor::SalidaImagen salida(puntos_por_pulgada);
    const motor::ResultadoMotor r = motor::imprimo_pagina(p, salida);
    // Gives the first page only. A failed print, or one that produced no page, gives a null image,
    // which callers can test with isNull.
    return r.ok ? salida.imagenes().value(0) : QImage();
}

QStringList TDisenadorPlantillas::expresiones_sin_campo() const
{
    // Uses the same definition and data as the preview, so both judge the fields against the sets
    // given to pongo_juegos.
    return motor::expresiones_sin_campo(definicion(), datos_de_juegos(m_juegos));
}

void TDisenadorPlantillas::vista_previa()
{
    QDialog d(this);
    d.setObjectName(QStringLiteral("frmVistaPreviaPlantilla"));
    d.setWindowTitle(QStringLiteral("Vista previa"));
    auto* hoja = new LienzoHoja(&d);
    hoja->pongo_modo(LienzoHoja::Modo::VistaPrevia);
    hoja->pongo_datos(datos_de_juegos(m_juegos));
    // The sheet shows the definition as it is now. The dialog is modal, so the template cannot be
    // edited from the designer while it is open.
    hoja->cargo(definicion());
    auto* avisos = new QListWidget(&d);
    avisos->setObjectName(QStringLiteral("lstSinCampo"));
    const QStringList sin_campo = expresiones_sin_campo();
    avisos->addItems(sin_campo);
    // The count stays in the property panel after the dialog closes: three expressions leave
    // "Expresiones sin campo: 3", and a preview with none clears it.
    lblAvisos->setText(sin_campo.isEmpty() ? QString()
                                           : QStringLiteral("Expresiones sin campo: ") + QString::number(sin_campo.size()));
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Close, &d);
    // The Close button has the reject role, so rejected is the signal it raises.
    connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto* l = new QVBoxLayout(&d);
    l->addWidget(hoja, 1);
    l->addWidget(new QLabel(QStringLiteral("Expresiones que no se pueden llenar:"), &d));
    l->addWidget(avisos);
    l->addWidget(botones);
    d.resize(900, 700);
    d.exec();
}

}  // namespace dravolt
