/*
 * Links the CRT forms with the shared data objects and the widgets that show them. FilasCrt
 * receives records from a load and turns them into rows, holding them back during a batch so that
 * they enter the list in one call. The customer and city helpers pass data through gl_clientes and
 * gl_ciudades: they prepare the object, run the form and read the key back from it. The combo
 * fillers silence the combo's signals while they work, so callers get no change notice from a
 * refill.
 */
#include "crt/forms/utiles_crt.h"

#include "base/muestro_pdfs.h"
#include "widgets/items_combo.h"
#include "widgets/listviewex.h"
#include "widgets/numeros_formulario.h"
#include "reference/forms/form_ciudades.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/te_ciudades.h"
#include "parties/forms/frmcliente.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>

namespace dravolt {

// If a load stops before termino_cambios(), the rows still held are handed to the list here, which
// gives them an owner. The list must therefore outlive this object.
FilasCrt::~FilasCrt()
{
    paso_filas();
}

// Rows still held belong to this object and are deleted here; those already in the list are
// deleted by its own clear().
void FilasCrt::limpio()
{
    qDeleteAll(m_pendientes);
    m_pendientes.clear();
    m_lista->clear();
}

// Outside a batch the row goes straight to the list. Within one it is built here with the same
// code, and its alignment and box must be set by hand.
void FilasCrt::agrego(const QStringList& columnas, const id_en_lista& registro)
{
    if (!m_en_cambios) {
        m_lista->agrego_fila(columnas, registro.codigo, false);
        return;
    }
    auto* item = new QTreeWidgetItem(columnas);
    for (int i = 0; i < columnas.size(); ++i)
        if (m_lista->TagColumna(i) == 1)
            item->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    item->setData(0, Qt::UserRole, registro.codigo);
    // An item shows a box only once it has a check state, so Unchecked has to be set explicitly.
    if (m_lista->Checkboxes())
        item->setCheckState(0, Qt::Unchecked);
    m_pendientes << item;
}

void FilasCrt::comienzo_cambios()
{
    m_en_cambios = true;
    m_lista->comienzo_cambios();
}

void FilasCrt::termino_cambios()
{
    // The held rows go in before the list is told that the changes are over, so they still belong
    // to its batch.
    paso_filas();
    m_en_cambios = false;
    m_lista->termino_cambios();
}

void FilasCrt::paso_filas()
{
    if (m_pendientes.isEmpty())
        return;
    // The list becomes the owner of the items. Clearing the pointers afterwards is what keeps
    // limpio() from deleting them a second time.
    m_lista->addTopLevelItems(m_pendientes);
    m_pendientes.clear();
}

QList<int> codigos_marcados(const TListViewEx* lista)
{
    QList<int> r;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = lista->topLevelItem(i);
        if (it->checkState(0) == Qt::Checked)
            r << TListViewEx::codigo_de(it);
    }
    return r;
}

void marco_todas(TListViewEx* lista, bool marcado)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        lista->topLevelItem(i)->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
}

// The form gets only its parent window: the country goes in and the new key comes out through
// gl_clientes, whose previous contents are given up.
int agrego_cliente(QWidget* padre, int pais)
{
    if (!gl_clientes)
        return 0;
    gl_clientes->inicializo();
    gl_clientes->Pais = pais;
    Tfrmcliente f(padre);
    if (f.exec() != QDialog::Accepted)
        return 0;
    return gl_clientes->Codigo;
}

int modifico_cliente(QWidget* padre, int codigo)
{
    if (!gl_clientes || codigo <= 0)
        return 0;
    gl_clientes->inicializo();
    bool cargado = false;
    // There are two ways to fail: sin_errores() is false when the read threw, and cargado is false
    // when it ended without loading the customer. In both cases the form is not opened.
    if (!sin_errores([&] { cargado = gl_clientes->cargo_por_id(codigo, true); }) || !cargado)
        return 0;
    Tfrmcliente f(padre);
    f.cargo_form();
    if (f.exec() != QDialog::Accepted)
        return 0;
    return gl_clientes->Codigo;
}

int agrego_ciudad(QWidget* padre, int pais)
{
    if (!gl_ciudades)
        return 0;
    gl_ciudades->inicializo();
    gl_ciudades->Pais = pais;
    Tform_ciudades f(padre);
    f.Cargo_form();
    if (f.exec() != QDialog::Accepted)
        return 0;
    return gl_ciudades->Codigo;
}

bool lleno_clientes(QComboBox* combo, int pais, bool todos, bool blanco, int elegido)
{
    const QSignalBlocker bloqueo(combo);
    combo->clear();
    bool leido = true;
    if (gl_clientes && (todos || pais > 0)) {
        ItemsCombo items(combo);
        leido = sin_errores([&] {
            if (todos)
                gl_clientes->cargo_combo(items, true);
            else
                gl_clientes->cargo_combo_por_pais(items, pais);
        });
        // Sorting comes before the blank item is inserted, so the blank stays first whatever the
        // names are.
        ordeno_combo(combo);
    }
    if (blanco)
        combo->insertItem(0, QString(), 0);
    // findData() gives -1 for a key not among the items, so a customer of another country leaves
    // the combo without a choice.
    combo->setCurrentIndex(elegido > 0 ? combo->findData(elegido) : -1);
    return leido;
}

void lleno_clientes_de(const QComboBox* leido, bool leido_con_blanco, QComboBox* combo, bool blanco, int elegido)
{
    const QSignalBlocker bloqueo(combo);
    combo->clear();
    // Copying starts at item 1 when the source has a blank, so this combo gets one only if
    // `blanco` asks for it. The source is already sorted and its order is kept.
    copio_items_combo(leido, combo, leido_con_blanco ? 1 : 0);
    if (blanco)
        combo->insertItem(0, QString(), 0);
    combo->setCurrentIndex(elegido > 0 ? combo->findData(elegido) : -1);
}

void lleno_empresas(QComboBox* combo)
{
    const QSignalBlocker bloqueo(combo);
    combo->clear();
    if (!gl_empresa)
        return;
    ItemsCombo items(combo);
    sin_errores([&] { gl_empresa->cargo_combo(items, 0); });
    ordeno_combo(combo);
    // Qt makes the first item current when an empty combo receives items; this undoes it, and the
    // caller picks the company.
    combo->setCurrentIndex(-1);
}

bool abro_pdf_origen(const QString& camino)
{
    const QFileInfo archivo(camino);
    // The link test is separate because exists() and isFile() look at the target of a link. Only
    // the last suffix counts: "a.PDF" passes, "a.pdf.txt" does not.
    if (camino.isEmpty() || !archivo.exists() || !archivo.isFile() || archivo.isSymLink()
        || archivo.suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0) {
        muestro_mensaje_error(QStringLiteral("No se encontro el archivo ") + camino);
        return false;
    }
    return muestro_pdfs({archivo.absoluteFilePath()}) == 1;
}

void muestro_numero(QLineEdit* edit, double valor, int decimales)
{
    edit->setAlignment(Qt::AlignRight);
    edit->setText(muestro_numero_formulario(valor, decimales));
}

std::optional<double> leo_numero(const QLineEdit* edit)
{
    return leo_numero_formulario(edit->text());
}

// Tries ever shorter beginnings, longest first: "12ab" fails, "12a" fails, "12" gives 12. A result
// of 0 may mean a typed zero or unreadable text; leo_numero() tells them apart.
double leo_numero_indulgente(const QString& texto)
{
    const QString t = texto.trimmed();
    for (qsizetype n = t.size(); n > 0; --n) {
        if (const auto v = leo_numero_formulario(t.left(n)))
            return *v;
    }
    return 0;
}

}  // namespace dravolt
