#pragma once
// Pieces the CRT forms share (and the manifest editor reuses): a customer or a city added or
// changed beside the combo that shows it, the combos of customers and companies filled with their
// codes, and the numbers of the CRT edits read and shown.

#include "crt/te_crt.h"

#include <QList>
#include <QString>

#include <optional>

class QComboBox;
class QTreeWidgetItem;
class QLineEdit;
class QWidget;

namespace dravolt {

class TListViewEx;

// A list view seen as the CRT's list of records: each row carries its record's key as its code
// (and an unticked box when the list shows boxes).
// Rows added between comienzo_cambios and termino_cambios reach the list at once.
class FilasCrt : public ListaRegistros {
public:
    explicit FilasCrt(TListViewEx* lista) : m_lista(lista) {}
    ~FilasCrt() override;
    FilasCrt(const FilasCrt&) = delete;
    FilasCrt& operator=(const FilasCrt&) = delete;
    void limpio() override;
    void agrego(const QStringList& columnas, const id_en_lista& registro) override;
    void comienzo_cambios() override;
    void termino_cambios() override;

private:
    void paso_filas();

    TListViewEx* m_lista;
    QList<QTreeWidgetItem*> m_pendientes;
    bool m_en_cambios = false;
};

// The codes of the ticked rows, in list order.
QList<int> codigos_marcados(const TListViewEx* lista);
// Every row takes the state.
void marco_todas(TListViewEx* lista, bool marcado);

// ---- Customers and cities beside a combo ----

// A new customer of the country through "Datos del Cliente"; its key after OK, else 0.
int agrego_cliente(QWidget* padre, int pais);
// Changes the customer through "Datos del Cliente" (loaded with its addenda); its key after OK,
// else 0 (also when the key is 0 or the customer cannot be loaded).
int modifico_cliente(QWidget* padre, int codigo);
// A new city of the country through "Mantenimiento de Ciudades"; its key after OK, else 0.
int agrego_ciudad(QWidget* padre, int pais);

// The customers of a country (every customer when `todos`; none for country 0 unless `todos`),
// each item carrying its key, sorted by name; `blanco` puts an empty item first. The item carrying
// `elegido` stays chosen, else none. False when the read failed (its message shown).
bool lleno_clientes(QComboBox* combo, int pais, bool todos, bool blanco, int elegido);
// The same, taking the customers from `leido`, a combo lleno_clientes just filled for the same
// country and `todos` (with its blank item when `leido_con_blanco`), instead of reading them again.
void lleno_clientes_de(const QComboBox* leido, bool leido_con_blanco, QComboBox* combo, bool blanco, int elegido);
// The own companies, each item carrying its key, by name.
void lleno_empresas(QComboBox* combo);

// ---- Source file ----

// Opens the PDF a document was read from with the desktop's program for it: only an existing
// regular file (not a link) whose name ends in ".pdf"; otherwise "No se encontro el archivo "
// and the path in the error box. When no program shows it, the user is told where the file
// stays, as muestro_pdfs tells it. False when nothing was opened.
bool abro_pdf_origen(const QString& camino);

// ---- Numbers ----

// Shows the number in the edit as the forms show numbers, right-aligned.
void muestro_numero(QLineEdit* edit, double valor, int decimales);
// The number typed, read strictly: nothing for "12a", "12,5,1" or a negative.
std::optional<double> leo_numero(const QLineEdit* edit);
// The number typed, read leniently: the whole text when it is a number, else its longest leading
// part that is one ("12a" is 12), else 0.
double leo_numero_indulgente(const QString& texto);

}  // namespace dravolt
