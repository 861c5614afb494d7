#include "widgets/listviewex.h"

#include "base/fechas.h"
#include "widgets/barras_guardadas.h"
#include "widgets/numeros_formulario.h"

#include <QFocusEvent>
#include <QHash>
#include <QHeaderView>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace dravolt {

namespace {

constexpr int kRolCodigo = Qt::UserRole;
constexpr int kRolColumnas = Qt::UserRole + 0x100;  // marks the last column of a FilaTextos
constexpr int kRolDado = Qt::UserRole + 0x101;      // a number cell as given, when shown otherwise

// A number as the business objects write one for a list: digits, a point and decimals, maybe a
// minus sign ("40000.000", "12500.75"). Whole numbers (years, counters, keys) stay as they are.
// How many decimals it has; 0 when the text is not such a number.
int decimales_escritos(const QString& t)
{
    const qsizetype punto = t.indexOf(QLatin1Char('.'));
    if (punto <= 0 || punto == t.size() - 1 || t.size() > 40)
        return 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (i == punto || (i == 0 && c == QLatin1Char('-') && punto > 1))
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    return static_cast<int>(t.size() - punto - 1);
}

bool es_columna_numero(const QTreeWidget* vista, int columna)
{
    const auto* lista = qobject_cast<const TListViewEx*>(vista);
    return lista && lista->TagColumna(columna) == ClaveNumero;
}

// A row added with its texts at once: it keeps them in one shared list, its code and its number
// columns' alignment itself and gives them out instead of storing one value per column and
// role, so a list of thousands of rows is built with few allocations per row. The first text
// changed afterwards moves them all into the item's own storage, where any other row keeps its
// texts; a code or an alignment set afterwards is kept by the item as in any other row.
class FilaTextos final : public QTreeWidgetItem {
public:
    // `molde` is an empty row of as many columns as there are texts: its per-column storage is
    // shared by every row made from it until one of them changes (Qt's implicit sharing), so the
    // row counts its columns without storage of its own.
    FilaTextos(const QTreeWidgetItem& molde, QStringList textos, int codigo)
        : QTreeWidgetItem(molde), m_textos(std::move(textos)), m_codigo(codigo)
    {
    }

    QVariant data(int columna, int rol) const override
    {
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (m_propios)
                return columna >= 0 && columna < m_textos.size() ? QVariant(m_textos.at(columna)) : QVariant();
            break;
        case kRolCodigo:
            if (columna == 0 && !m_codigo_dado)
                return m_codigo;
            break;
        case Qt::TextAlignmentRole:
            // A number column of the list the row is in (and only while it is in one).
            if (columna >= 0 && columna < m_textos.size() && es_columna_numero(treeWidget(), columna)) {
                const QVariant dada = QTreeWidgetItem::data(columna, rol);
                return dada.isValid() ? dada : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
            }
            break;
        case Qt::DecorationRole:
            if (columna == 0 && !m_icono.isNull())
                return m_icono;
            break;
        default:
            break;
        }
        return QTreeWidgetItem::data(columna, rol);
    }

    // The first column's icon, kept by the row itself like its texts.
    void pongo_icono(const QIcon& icono)
    {
        m_icono = icono;
        emitDataChanged();
    }

    void setData(int columna, int rol, const QVariant& valor) override
    {
        if (m_propios && (rol == Qt::DisplayRole || rol == Qt::EditRole)) {
            m_propios = false;
            const QStringList textos = std::exchange(m_textos, {});
            for (qsizetype i = textos.size() - 1; i >= 0; --i)
                QTreeWidgetItem::setData(static_cast<int>(i), Qt::DisplayRole, textos.at(i));
            m_textos.resize(textos.size());     // only its size is kept, for the alignment
        }
        if (rol == kRolCodigo && columna == 0)
            m_codigo_dado = true;
        if (rol == Qt::DecorationRole && columna == 0)
            m_icono = QIcon();      // an icon set the usual way is kept as in any other row
        QTreeWidgetItem::setData(columna, rol, valor);
    }

private:
    QStringList m_textos;
    QIcon m_icono;
    int m_codigo;
    bool m_propios = true;
    bool m_codigo_dado = false;
};

// Number columns right-aligned in every cell, also in rows whose items were made elsewhere.
class AlineacionColumnas final : public QStyledItemDelegate {
public:
    explicit AlineacionColumnas(const TListViewEx* lista) : QStyledItemDelegate(const_cast<TListViewEx*>(lista)), m_lista(lista) {}

protected:
    void initStyleOption(QStyleOptionViewItem* opcion, const QModelIndex& indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcion, indice);
        if (m_lista->TagColumna(indice.column()) == ClaveNumero)
            opcion->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

private:
    const TListViewEx* m_lista;
};

// Whether the text's cell lays it out otherwise than on one line of its own width: a line
// break, a line separator or a tab. One pass over the text for the three.
bool en_varias_lineas(const QString& t)
{
    return std::any_of(t.cbegin(), t.cend(), [](QChar c) {
        return c == QLatin1Char('\n') || c == QChar::LineSeparator || c == QLatin1Char('\t');
    });
}

// The rows that give the column's width measured with `mido`: each row whose size depends on more
// than its text, and for each kind of row the rows of its widest texts. A text's width is looked
// up in, or added to, `anchos` (a text repeated in many rows is measured once). False, with some
// rows perhaps measured, when the rows are of too many kinds or a row has rows of its own (the
// view's measure takes those into account).
bool mido_por_clase(const QTreeWidget& lista, int columna, const QFontMetricsF& medida, QHash<QString, qreal>& anchos,
                    const std::function<void(QTreeWidgetItem*)>& mido)
{
    // Each kind of row (its icon, whether it has a check box): the widest text seen, and a row
    // for each text width near it.
    struct Clase {
        qint64 icono;
        bool casilla;
        qreal mayor;
        std::vector<std::pair<qreal, QTreeWidgetItem*>> filas;
    };
    std::vector<Clase> clases;
    constexpr qreal kHolgura = 3;   // rounding between the text's width and the delegate's layout
    // The top-level rows walked as the root's children: asking the list for each costs more.
    const QTreeWidgetItem* raiz = lista.invisibleRootItem();
    const int filas = raiz->childCount();
    for (int i = 0; i < filas; ++i) {
        QTreeWidgetItem* it = raiz->child(i);
        if (it->childCount() > 0)
            return false;
        if (it->isHidden())
            continue;
        const QVariant texto = it->data(columna, Qt::DisplayRole);
        const QVariant icono = it->data(columna, Qt::DecorationRole);
        const bool propia = (texto.isValid() && texto.typeId() != QMetaType::QString)
                            || (icono.isValid() && icono.typeId() != QMetaType::QIcon) || it->data(columna, Qt::FontRole).isValid()
                            || it->data(columna, Qt::SizeHintRole).isValid();
        const QString t = texto.toString();
        if (propia || en_varias_lineas(t)) {
            mido(it);
            continue;
        }
        const qint64 clave = icono.isValid() ? icono.value<QIcon>().cacheKey() : 0;
        const bool casilla = it->data(columna, Qt::CheckStateRole).isValid();
        auto c = std::find_if(clases.begin(), clases.end(), [&](const Clase& x) { return x.icono == clave && x.casilla == casilla; });
        if (c == clases.end()) {
            if (clases.size() >= 16)
                return false;
            clases.push_back({clave, casilla, -1, {}});
            c = clases.end() - 1;
        }
        auto hallado = anchos.constFind(t);
        if (hallado == anchos.constEnd())
            hallado = anchos.insert(t, medida.horizontalAdvance(t));
        const qreal w = *hallado;
        if (w < c->mayor - kHolgura)
            continue;
        if (w > c->mayor) {
            c->mayor = w;
            std::erase_if(c->filas, [&](const auto& f) { return f.first < w - kHolgura; });
        }
        if (std::none_of(c->filas.begin(), c->filas.end(), [&](const auto& f) { return f.first == w; }))
            c->filas.emplace_back(w, it);
    }
    for (const Clase& c : clases)
        for (const auto& f : c.filas)
            mido(f.second);
    return true;
}

}  // namespace

TListViewEx::TListViewEx(QWidget* parent) : QTreeWidget(parent)
{
    setItemDelegate(new AlineacionColumnas(this));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);                       // the control sorts by its own rules
    setSelectionBehavior(QAbstractItemView::SelectRows);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    connect(header(), &QHeaderView::sectionClicked, this, &TListViewEx::ListViewExColumnClick);
    barras_guardadas(this);   // a long list's bars are long too
}

void TListViewEx::focusInEvent(QFocusEvent* evento)
{
    QTreeWidget::focusInEvent(evento);
    // A click chooses its own row; the window coming back keeps what was chosen.
    const Qt::FocusReason razon = evento->reason();
    if (razon == Qt::MouseFocusReason || razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason)
        return;
    if (topLevelItemCount() == 0 || selectionMode() == QAbstractItemView::NoSelection)
        return;
    QTreeWidgetItem* actual = currentItem();
    if (actual && actual->isSelected())
        return;
    if (!actual)
        actual = topLevelItem(0);
    setCurrentItem(actual);
    actual->setSelected(true);
}

void TListViewEx::setTagColumna(int columna, int tag)
{
    if (columna < 0)
        return;
    if (static_cast<size_t>(columna) >= m_tags.size())
        m_tags.resize(static_cast<size_t>(columna) + 1, ClaveTexto);
    m_tags[static_cast<size_t>(columna)] = tag;
    if (QTreeWidgetItem* titulos = headerItem())
        titulos->setTextAlignment(columna, alineacion(columna));
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setTextAlignment(columna, alineacion(columna));
}

void TListViewEx::ajusto_ancho_al_contenido(int columna)
{
    paso_pendientes();
    const int ancho = ancho_del_contenido(columna);
    if (ancho > columnWidth(columna))
        setColumnWidth(columna, ancho);
}

int TListViewEx::ancho_contenido_y_titulo(int columna)
{
    QHeaderView* cabecera = header();
    if (columna < 0 || columna >= cabecera->count())
        return columnWidth(columna);
    // No rows, nothing to measure: the view would lay out its empty list only to find that.
    const int contenido = topLevelItemCount() == 0 ? -1 : sizeHintForColumn(columna);
    if (cabecera->isHidden())
        return std::max(contenido, 0);
    // Only a plain caption's measure is kept: one with an icon, a font or a size of its own, or
    // a hidden column, is asked of the header each time.
    const QAbstractItemModel* modelo = cabecera->model();
    if (cabecera->isSectionHidden(columna) || modelo->headerData(columna, Qt::Horizontal, Qt::DecorationRole).isValid()
        || modelo->headerData(columna, Qt::Horizontal, Qt::FontRole).isValid()
        || modelo->headerData(columna, Qt::Horizontal, Qt::SizeHintRole).isValid())
        return std::max(contenido, cabecera->sectionSizeHint(columna));
    cabecera->ensurePolished();
    const QString texto = modelo->headerData(columna, Qt::Horizontal, Qt::DisplayRole).toString();
    TituloMedido& t = m_titulos[columna];
    if (t.estilo != cabecera->style() || t.texto != texto || t.fuente != cabecera->font()
        || t.indicador != cabecera->isSortIndicatorShown() || t.minimo != cabecera->minimumSectionSize()
        || t.maximo != cabecera->maximumSectionSize())
        t = {texto, cabecera->font(), cabecera->style(), cabecera->isSortIndicatorShown(), cabecera->minimumSectionSize(),
             cabecera->maximumSectionSize(), cabecera->sectionSizeHint(columna)};
    return std::max(contenido, t.ancho);
}

void TListViewEx::ajusto_ancho_a_lo_visible(int columna)
{
    if (columna < 0)
        return;
    if (std::find(m_ajuste_visible.begin(), m_ajuste_visible.end(), columna) == m_ajuste_visible.end())
        m_ajuste_visible.push_back(columna);
    ajusto_visibles();
}

void TListViewEx::ajusto_columnas_a_lo_visible()
{
    for (int columna = 0; columna < columnCount(); ++columna)
        if (std::find(m_ajuste_visible.begin(), m_ajuste_visible.end(), columna) == m_ajuste_visible.end())
            m_ajuste_visible.push_back(columna);
    ajusto_visibles();
}

void TListViewEx::ajusto_visibles()
{
    // A hidden list does not know yet which rows it shows: it is measured when shown.
    if (m_ajuste_visible.empty() || !isVisible())
        return;
    paso_pendientes();
    // With no rows to measure beyond the screen, the view measures the rows it shows (the last
    // screenful when it knows none).
    QHeaderView* cabecera = header();
    const int antes = cabecera->resizeContentsPrecision();
    cabecera->setResizeContentsPrecision(0);
    // A text wider than the list is read by scrolling whatever the column's width: the column
    // stops at the list's width, so that the columns after it stay within reach.
    const int tope = viewport()->width() > 0 ? viewport()->width() : std::numeric_limits<int>::max();
    for (int columna : m_ajuste_visible) {
        const int ancho = std::min(std::max(sizeHintForColumn(columna), cabecera->sectionSizeHint(columna)), tope);
        if (ancho > columnWidth(columna))
            setColumnWidth(columna, ancho);
    }
    cabecera->setResizeContentsPrecision(antes);
}

void TListViewEx::showEvent(QShowEvent* evento)
{
    QTreeWidget::showEvent(evento);
    ajusto_visibles();
}

void TListViewEx::resizeEvent(QResizeEvent* evento)
{
    QTreeWidget::resizeEvent(evento);
    ajusto_visibles();
}

void TListViewEx::scrollContentsBy(int dx, int dy)
{
    QTreeWidget::scrollContentsBy(dx, dy);
    if (dy != 0)
        ajusto_visibles();
}

int TListViewEx::ancho_del_contenido(int columna)
{
    // The view's own measure asks the delegate for every row's size: a text layout and a style
    // call per cell, which for a few hundred rows costs more than filling them. A plain text row
    // is as wide as its text plus what its kind of cell adds (the icon, the check box, the
    // margins), the same for every row of that kind, so rows of one kind whose texts are equally
    // wide are equally wide: the texts' widths pick, for each kind, the widest rows, and the
    // delegate measures one row per text width among them. Rows whose size depends on more than
    // their text (another font, a size of their own, several lines, an icon that is not one) are
    // measured each. The view's measure is kept where it takes other rows into account than
    // those the list holds at its top level, or where its delegate is not ours.
    const int filas = topLevelItemCount();
    const int precision = header()->resizeContentsPrecision();
    auto* delegado = dynamic_cast<AlineacionColumnas*>(itemDelegate());
    if (filas == 0 || precision == 0 || (precision > 0 && filas > precision) || !delegado || itemDelegateForColumn(columna))
        return sizeHintForColumn(columna);
    ensurePolished();
    QStyleOptionViewItem opcion;
    initViewItemOption(&opcion);
    const QFontMetricsF medida(opcion.font);
    // The widths measured in earlier fills of the list hold while its font is the same.
    if (m_anchos_fuente != opcion.font || m_anchos_textos.size() > 4096) {
        m_anchos_textos.clear();
        m_anchos_fuente = opcion.font;
    }
    // The tree's column gives top-level rows the room of the root's decoration, when shown.
    const int arbol = treePosition() < 0 ? header()->logicalIndex(0) : treePosition();
    const int sangria = rootIsDecorated() && columna == arbol ? indentation() : 0;
    int ancho = 0;
    auto mido = [&](QTreeWidgetItem* it) {
        const QModelIndex indice = indexFromItem(it, columna);
        ancho = std::max(ancho, delegado->sizeHint(opcion, indice).width() + sangria);
    };
    if (!mido_por_clase(*this, columna, medida, m_anchos_textos, mido))
        return sizeHintForColumn(columna);
    return ancho;
}

Qt::Alignment TListViewEx::alineacion(int columna) const
{
    return (TagColumna(columna) == ClaveNumero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

void TListViewEx::columnas(const std::vector<Columna>& columnas)
{
    QStringList titulos;
    for (const Columna& c : columnas)
        titulos << c.titulo;
    setHeaderLabels(titulos);
    for (size_t i = 0; i < columnas.size(); ++i) {
        const int col = static_cast<int>(i);
        setTagColumna(col, columnas[i].tag);
        // Never narrower than its caption: a cut heading hides what the column holds.
        const int margen = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header()) + 12;
        const int titulo = header()->fontMetrics().horizontalAdvance(columnas[i].titulo) + margen;
        const int ancho = qMax(columnas[i].ancho, titulo);
        setColumnWidth(col, ancho);
    }
}

int TListViewEx::TagColumna(int columna) const
{
    if (columna < 0 || static_cast<size_t>(columna) >= m_tags.size())
        return ClaveTexto;
    return m_tags[static_cast<size_t>(columna)];
}

void TListViewEx::ListViewExColumnClick(int columna)
{
    if (FSorted) {
        setUpdatesEnabled(false);
        SortedList.clear();
        const int tipo = TagColumna(columna);
        for (int i = 0; i < topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = topLevelItem(i);
            const bool marcado = m_casillas && item->checkState(0) == Qt::Checked;
            SortedList.push_back(clave_de_celda(i, texto_dado(item, columna), tipo, marcado));
        }
        ordeno_claves(SortedList, tipo, FAscend);
        std::vector<int> orden;
        for (const TItemValue& v : SortedList)
            orden.push_back(v.Indice);
        reordeno(orden);
        setUpdatesEnabled(true);
    }
    FAscend = !FAscend;
}

void TListViewEx::reordeno(const std::vector<int>& orden)
{
    // The rows move whole, with their code, check box and selection.
    QTreeWidgetItem* actual = currentItem();
    const QList<QTreeWidgetItem*> seleccion = selectedItems();
    const QList<QTreeWidgetItem*> filas = invisibleRootItem()->takeChildren();
    QList<QTreeWidgetItem*> ordenadas;
    ordenadas.reserve(static_cast<qsizetype>(orden.size()));
    for (int i : orden)
        ordenadas << filas[i];
    addTopLevelItems(ordenadas);
    for (QTreeWidgetItem* s : seleccion)
        s->setSelected(true);
    if (actual)
        setCurrentItem(actual, 0, QItemSelectionModel::NoUpdate);
    ajusto_visibles();      // other rows on screen
}

QString TListViewEx::texto_dado(const QTreeWidgetItem* item, int columna)
{
    const QVariant dado = item->data(columna, kRolDado);
    return dado.isValid() ? dado.toString() : item->text(columna);
}

int TListViewEx::codigo_de(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kRolCodigo).toInt() : 0;
}

int TListViewEx::codigo_actual() const
{
    const QTreeWidgetItem* item = currentItem();
    return item ? codigo_de(item) : -1;
}

void TListViewEx::agrego(const QString& texto_item, int codigo)
{
    agrego_fila(QStringList{texto_item}, codigo, false);
}

void TListViewEx::agrego_clave(const QString& texto_item, const QString& clave)
{
    auto* item = new QTreeWidgetItem(QStringList{texto_item});
    item->setData(0, kRolCodigo, clave);
    if (m_casillas)
        item->setCheckState(0, Qt::Unchecked);
    agrego_item(item);
}

void TListViewEx::agrego_fila(const QStringList& columnas, int codigo, bool marcado)
{
    QStringList celdas = columnas;     // shared: copied only when a cell changes
    std::vector<std::pair<int, QString>> dados;
    for (qsizetype i = 0; i < celdas.size(); ++i) {
        const QString& c = celdas.at(i);
        if (c.size() >= 8 && es_texto_fecha_cero(c)) {
            celdas[i].clear();  // "no date" is an empty cell, never 30/12/1899
        } else if (TagColumna(static_cast<int>(i)) == ClaveNumero) {
            if (const int decimales = decimales_escritos(c)) {
                dados.emplace_back(static_cast<int>(i), c);
                celdas[i] = muestro_numero_formulario(QLocale::c().toDouble(c), decimales);
            }
        }
    }
    const QTreeWidgetItem& vacia = molde(static_cast<int>(celdas.size()));
    QTreeWidgetItem* item = new FilaTextos(vacia, std::move(celdas), codigo);
    for (const auto& [columna, dado] : dados)
        item->setData(columna, kRolDado, dado);
    if (m_casillas)
        item->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
    agrego_item(item);
}

const QTreeWidgetItem& TListViewEx::molde(int columnas)
{
    if (!m_molde || m_molde->columnCount() != columnas) {
        m_molde = std::make_unique<QTreeWidgetItem>();
        // The item counts as many columns as it has texts.
        if (columnas > 0)
            m_molde->setData(columnas - 1, kRolColumnas, true);
    }
    return *m_molde;
}

void TListViewEx::agrego_item(QTreeWidgetItem* item)
{
    if (m_cambios > 0)
        m_pendientes << item;
    else
        addTopLevelItem(item);
}

void TListViewEx::paso_pendientes()
{
    if (m_pendientes.isEmpty())
        return;
    const QList<QTreeWidgetItem*> filas = std::exchange(m_pendientes, {});
    addTopLevelItems(filas);
}

void TListViewEx::icono_ultima_fila(const QIcon& icono)
{
    QTreeWidgetItem* fila = ultima_fila();
    if (auto* propia = dynamic_cast<FilaTextos*>(fila))
        propia->pongo_icono(icono);
    else if (fila)
        fila->setIcon(0, icono);
}

QTreeWidgetItem* TListViewEx::ultima_fila() const
{
    if (!m_pendientes.isEmpty())
        return m_pendientes.last();
    return topLevelItemCount() > 0 ? topLevelItem(topLevelItemCount() - 1) : nullptr;
}

void TListViewEx::limpio()
{
    qDeleteAll(std::exchange(m_pendientes, {}));
    clear();
}

void TListViewEx::comienzo_cambios()
{
    if (m_cambios++ == 0)
        setUpdatesEnabled(false);
}

void TListViewEx::termino_cambios()
{
    // A caller may end more often than it began: the list is then simply up to date.
    m_cambios = std::max(0, m_cambios - 1);
    if (m_cambios > 0)
        return;
    paso_pendientes();
    setUpdatesEnabled(true);
}

void TListViewEx::vacio_conservando_filas()
{
    m_conservadas.remove(0, m_entregadas);
    m_entregadas = 0;
    m_conservadas << invisibleRootItem()->takeChildren() << std::exchange(m_pendientes, {});
    clear();    // the view reset as an emptied list's, with no row left to destroy
}

QTreeWidgetItem* TListViewEx::fila_conservada()
{
    return m_entregadas < m_conservadas.size() ? m_conservadas.at(m_entregadas++) : nullptr;
}

void TListViewEx::descarto_filas_conservadas()
{
    for (qsizetype i = m_entregadas; i < m_conservadas.size(); ++i)
        delete m_conservadas.at(i);
    m_conservadas.clear();
    m_entregadas = 0;
}

TListViewEx::~TListViewEx()
{
    qDeleteAll(m_pendientes);
    descarto_filas_conservadas();
}

void TListViewEx::ordeno()
{
    paso_pendientes();
    QStringList textos;
    for (int i = 0; i < topLevelItemCount(); ++i)
        textos << topLevelItem(i)->text(0);
    reordeno(orden_textos_lista(textos));
}

void TListViewEx::selecciono(int indice)
{
    paso_pendientes();
    if (indice < 0 || indice >= topLevelItemCount()) {
        clearSelection();
        setCurrentItem(nullptr);
        return;
    }
    setCurrentItem(topLevelItem(indice));
}

}  // namespace dravolt
