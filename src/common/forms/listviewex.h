#pragma once
// A report-style list view that sorts its rows when the user clicks a column heading: as text,
// number or date according to the column's tag (0 text, 1 number, 2 date dd/MM/yyyy). The
// direction alternates at every heading click, whichever column is clicked and also while
// sorting is off, the first click sorting ascending. The rows carry a code and, when the list
// has check boxes, their check state; both move with the row. A cell holding the zero date
// ("no date") is shown empty.

#include "common/lista_items.h"
#include "common/reglas_listas.h"

#include <QTreeWidget>

#include <vector>

namespace dravolt {

class TListViewEx : public QTreeWidget, public ListaItems {
    Q_OBJECT
public:
    explicit TListViewEx(QWidget* parent = nullptr);

    bool Sorted() const { return FSorted; }
    void setSorted(bool sorted) { FSorted = sorted; }
    bool Ascendente() const { return FAscend; }       // the direction of the next sort

    // The kind of key of a column: 0 text, 1 number, 2 date. Number columns are right-aligned.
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

    // The heading click: sorts by the column when Sorted is on, then inverts the direction.
    void ListViewExColumnClick(int columna);

    // The code a row carries (0 for a row added without one).
    static int codigo_de(const QTreeWidgetItem* item);
    // The code of the current row; -1 when there is none.
    int codigo_actual() const;

    // ListaItems
    void limpio() override
    {
        qDeleteAll(m_lote);
        m_lote.clear();
        clear();
    }
    void agrego(const QString& texto, int codigo) override;
    void agrego_clave(const QString& texto, const QString& clave) override;
    void agrego_fila(const QStringList& columnas, int codigo, bool marcado) override;
    void ordeno() override;
    int cantidad() const override { return topLevelItemCount(); }
    void selecciono(int indice) override;
    void comienzo_cambios() override;
    void termino_cambios() override;

    // Rows added between comienzo_cambios and termino_cambios reach the list all at once at the
    // end (a long fill is then much faster). Off by default: a list that looks at its last row
    // while it is filled (to give it an icon) must leave it off.
    void setAgregoEnLote(bool en_lote) { m_en_lote = en_lote; }

    std::vector<TItemValue> SortedList;     // the keys of the last sort, in their new order

private:
    void reordeno(const std::vector<int>& orden);
    Qt::Alignment alineacion(int columna) const;

    bool FSorted = false;
    bool FAscend = true;
    bool m_casillas = false;
    std::vector<int> m_tags;
    bool m_en_lote = false;
    bool m_en_cambios = false;
    QList<QTreeWidgetItem*> m_lote;
};

}  // namespace dravolt
