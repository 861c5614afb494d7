/*
 * Builds the windows around a PDF import and implements the interface that drives two of them.
 * VentanasImportacionPDFQt creates the wait window and the choice form once and reuses them: each
 * call to elijo_documento refills the combo and hands back a position in the caller's list, or
 * nothing. The font lister stands apart, taking a typed path and showing what gl_campos_pdf finds
 * in that file.
 */
#include "printing/forms/frm_importacion_pdf.h"

#include "base/mensajes.h"
#include "printing/forms/botones_dialogo.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace dravolt {

// Qt::CustomizeWindowHint drops the default title bar buttons and only the title is asked back, so
// the wait window offers no close button.
Tfrm_ImportandoPDF::Tfrm_ImportandoPDF(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frm_ImportandoPDF"));
    setWindowTitle(QStringLiteral("Importando PDF"));
    Label1 = new QLabel(QStringLiteral("Importando PDF, por favor espere....."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    (new QVBoxLayout(this))->addWidget(Label1);
}

Tfrm_SeleccionarDocumento::Tfrm_SeleccionarDocumento(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_SeleccionarDocumento"));
    setWindowTitle(QStringLiteral("Seleccione el documento a Importar...."));
    auto* grupo = new QGroupBox(QStringLiteral("Seleccione el Documento a importar"), this);
    cmbCRTS = new QComboBox(grupo);
    cmbCRTS->setObjectName(QStringLiteral("cmbCRTS"));
    auto* hg = new QHBoxLayout(grupo);
    hg->addWidget(new QLabel(QStringLiteral("Nro:"), grupo));
    hg->addWidget(cmbCRTS, 1);
    GrupoTotalParcial = new QGroupBox(QStringLiteral("Seleccione lo que aplique:    "), this);
    GrupoTotalParcial->setObjectName(QStringLiteral("GrupoTotalParcial"));
    Total = new QRadioButton(QStringLiteral("Total"), GrupoTotalParcial);
    Total->setObjectName(QStringLiteral("Total"));
    Total->setChecked(true);
    Parcial = new QRadioButton(QStringLiteral("Parcial"), GrupoTotalParcial);
    Parcial->setObjectName(QStringLiteral("Parcial"));
    auto* ht = new QHBoxLayout(GrupoTotalParcial);
    ht->addWidget(Total);
    ht->addWidget(Parcial);
    // Hidden until elijo_documento shows it for a CRT. The Total or Parcial choice is not part of
    // that method's result and has to be read from the radio buttons.
    GrupoTotalParcial->setVisible(false);
    auto* bb = botones_dialogo(this, QStringLiteral("&OK"), QStringLiteral("C&ancelar"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(grupo);
    v->addWidget(GrupoTotalParcial);
    v->addWidget(bb);
}

VentanasImportacionPDFQt::VentanasImportacionPDFQt(QWidget* padre)
    : espera(new Tfrm_ImportandoPDF(padre)), eleccion(new Tfrm_SeleccionarDocumento(padre))
{
}

// A window still alive is also a child of `padre`, when there is one. Deleting it here takes it
// off that parent, so this object must be destroyed before `padre`; otherwise these pointers would
// dangle.
VentanasImportacionPDFQt::~VentanasImportacionPDFQt()
{
    delete espera;
    delete eleccion;
}

void VentanasImportacionPDFQt::muestro_espera()
{
    espera->show();
    // show() alone leaves the painting to the event loop. Running the pending events here lets the
    // text appear before the caller goes on with work that may hold the thread.
    QApplication::processEvents();
}

void VentanasImportacionPDFQt::oculto_espera()
{
    espera->hide();
}

std::optional<int> VentanasImportacionPDFQt::elijo_documento(const QList<DocumentoPDF>& documentos, bool crt)
{
    eleccion->cmbCRTS->clear();
    // Sorted by text; each item carries its place in `documentos`.
    for (int i = 0; i < documentos.size(); ++i)
        eleccion->cmbCRTS->addItem(documentos[i].texto, i);
    // The order is that of text, so "10" comes before "9".
    eleccion->cmbCRTS->model()->sort(0);
    eleccion->GrupoTotalParcial->setVisible(crt);
    // The index check covers an empty list, where the form can be accepted with nothing selected.
    if (eleccion->exec() != QDialog::Accepted || eleccion->cmbCRTS->currentIndex() < 0)
        return std::nullopt;
    // The item data is returned, not the row. With texts "B" and "A" the items carry 0 and 1;
    // after sorting, "A" is in row 0 but still gives 1, its place in `documentos`.
    return eleccion->cmbCRTS->currentData().toInt();
}

TFrm_ListoFuentesPDF::TFrm_ListoFuentesPDF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_ListoFuentesPDF"));
    setWindowTitle(QStringLiteral("Listo Fuentes en PDF"));
    Edit1 = new QLineEdit(QDir::homePath(), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button1 = new QPushButton(QStringLiteral("Listo Fuentes contenidas en el archivo"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("Camino del Pdf"), this));
    h->addWidget(Edit1, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(h);
    v->addWidget(Button1);
    v->addWidget(ListBox1, 1);
    connect(Button1, &QPushButton::clicked, this, &TFrm_ListoFuentesPDF::Button1Click);
    resize(600, 400);
}

void TFrm_ListoFuentesPDF::Button1Click()
{
    const QString camino = Edit1->text();
    // A folder is refused as well, so the home path that Edit1 starts with needs a file name added
    // to it.
    if (!QFileInfo(camino).isFile()) {
        muestro_mensaje_error(QStringLiteral("no se encuentra el archivo ") + camino);
        return;
    }
    ListBox1->clear();
    if (gl_campos_pdf)
        ListBox1->addItems(gl_campos_pdf->ListoFuentes(camino));
}

}  // namespace dravolt
