#pragma once
// A report-style list view that sorts its rows when the user clicks a column heading: as text,
// number or date according to the column's tag (0 text, 1 number, 2 date dd/MM/yyyy). The
// direction alternates at every heading click, whichever column is clicked and also while
// sorting is off, the first click sorting ascending. The rows carry a code and, when the list
// has check boxes, their check state; both move with the row. A cell holding the zero date
// ("no date") is shown empty. A number with decimals in a number column ("40000.000", as the
// business objects write it) is shown in the program's notation, as forms show numbers
// ("40.000,000" in Uruguayan notation); the sort and the spreadsheet read the number as written.

#include "base/lista_items.h"
#include "base/reglas_listas.h"

#include <QFont>
#include <QHash>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace dravolt {

class TListViewEx : public QTreeWidget, public ListaItems {
    Q_OBJECT
public:
    explicit TListViewEx(QWidget* parent = nullptr);

    bool Sorted() const { return FSorted; }
    void setSorted(bool sorted) { FSorted = sorted; }
    bool Ascendente() const { return FAscend; }       // the direction of the next sort

    // The kind of key of a column: 0 text, 1 number, 2 date. Number columns are right-aligned,
    // their heading and every cell, however the row was added.
    void setTagColumna(int columna, int tag);
    int TagColumna(int columna) const;

    // The columns at once: caption, width (never narrower than the caption) and kind of key.
    struct Columna {
        QString titulo;
        int ancho = 0;
        int tag = 0;
    };
    void columnas(const std::vector<Columna>& columnas);

    // Rows with a check box.
    void setCheckboxes(bool con_casillas) { m_casillas = con_casillas; }
    bool Checkboxes() const { return m_casillas; }

    // Widens the column so that the rows on screen show whole (a check box takes room in the
    // first); never narrows it.
    void ajusto_ancho_al_contenido(int columna);
    // The same for a list of thousands of rows: only a screenful of rows is measured, when the
    // list is shown and again whenever other rows come on screen (scrolled, resized, sorted,
    // filled anew and this called again); never narrows the column. A hidden list is measured
    // when it is shown.
    void ajusto_ancho_a_lo_visible(int columna);
    // The rule of a list filled by a search, called after every fill: each column as
    // ajusto_ancho_a_lo_visible widens it, so that numbers and names on screen show whole, and
    // its heading too. No column is widened beyond what the list shows at once.
    void ajusto_columnas_a_lo_visible();
    // The width that, given to setColumnWidth, sizes the column as resizeColumnToContents does:
    // its rows' measure (the view's) or its heading's, whichever is wider. The heading's measure
    // is kept while its caption, font and style stay the same: a list emptied and filled again
    // does not lay its heading out anew.
    int ancho_contenido_y_titulo(int columna);

    // The heading click: sorts by the column when Sorted is on, then inverts the direction.
    void ListViewExColumnClick(int columna);

    // The code a row carries (0 for a row added without one).
    static int codigo_de(const QTreeWidgetItem* item);
    // The cell as the row was given it: for a number shown in the program's notation, the number
    // as written ("40000.000"); any other cell's text. Any QTreeWidgetItem may be asked.
    static QString texto_dado(const QTreeWidgetItem* item, int columna);
    // The code of the current row; -1 when there is none.
    int codigo_actual() const;

    // ListaItems. Between comienzo_cambios and termino_cambios the rows added wait and enter the
    // view together at the end (one insertion instead of one per row); cantidad counts them, and
    // ordeno and selecciono put them in first.
    void limpio() override;
    void agrego(const QString& texto, int codigo) override;
    void agrego_clave(const QString& texto, const QString& clave) override;
    void agrego_fila(const QStringList& columnas, int codigo, bool marcado) override;
    void ordeno() override;
    int cantidad() const override { return topLevelItemCount() + static_cast<int>(m_pendientes.size()); }
    void selecciono(int indice) override;
    void comienzo_cambios() override;
    void termino_cambios() override;

    // Rows filled again for the next showing without being made again. vacio_conservando_filas
    // empties the list as clear() does, but keeps its rows out of the view (with the ones
    // still kept from before); fila_conservada hands them out in their order, texts and data
    // as they were, for the caller to write every cell and datum its rows show and add them
    // again; descarto_filas_conservadas destroys those not handed out. A list filled again with
    // about the same rows neither destroys nor makes them.
    void vacio_conservando_filas();
    // A kept row, or null when none is left.
    QTreeWidgetItem* fila_conservada();
    void descarto_filas_conservadas();

    ~TListViewEx() override;

    std::vector<TItemValue> SortedList;     // the keys of the last sort, in their new order

protected:
    // A list reached with the keyboard shows a chosen row at once (the current one, else the
    // first), so that Enter acts on it without a click first.
    void focusInEvent(QFocusEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void scrollContentsBy(int dx, int dy) override;

    // The row added last (still waiting, or in the view); none when the list is empty.
    QTreeWidgetItem* ultima_fila() const;
    // Shows the icon in the first column of the row added last (none when the list is empty);
    // a row added with its texts keeps it without a per-column copy of its own.
    void icono_ultima_fila(const QIcon& icono);

private:
    void reordeno(const std::vector<int>& orden);
    Qt::Alignment alineacion(int columna) const;
    void agrego_item(QTreeWidgetItem* item);
    // An empty row of that many columns that rows added with their texts are copied from.
    const QTreeWidgetItem& molde(int columnas);
    void paso_pendientes();
    // Widens the columns given to ajusto_ancho_a_lo_visible to the rows on screen.
    void ajusto_visibles();
    // What the view's sizeHintForColumn gives for the column, measured at less cost.
    int ancho_del_contenido(int columna);

    QList<QTreeWidgetItem*> m_pendientes;
    // The rows vacio_conservando_filas kept, out of the view; those before m_entregadas are
    // handed out.
    QList<QTreeWidgetItem*> m_conservadas;
    qsizetype m_entregadas = 0;
    std::unique_ptr<QTreeWidgetItem> m_molde;
    int m_cambios = 0;

    bool FSorted = false;
    bool FAscend = true;
    bool m_casillas = false;
    std::vector<int> m_tags;
    std::vector<int> m_ajuste_visible;
    // The heading's measure of a column with a plain caption, and what it was measured for.
    struct TituloMedido {
        QString texto;
        QFont fuente;
        const QStyle* estilo = nullptr;
        bool indicador = false;
        int minimo = 0;
        int maximo = 0;
        int ancho = 0;
    };
    QHash<int, TituloMedido> m_titulos;
    // The texts' widths ancho_del_contenido measured, in the font they were measured in.
    QHash<QString, qreal> m_anchos_textos;
    QFont m_anchos_fuente;
};

}  // namespace dravolt
