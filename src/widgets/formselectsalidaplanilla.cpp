/*
 * Lets the user pick one of several spreadsheet programs and returns its numeric key.
 * elijo_programa_planilla fills the dialog, runs it modally and reads the choice while the dialog
 * object is still alive. Each combo item carries its position in m_lista, which ties the sorted
 * display back to the original entry. OK goes through BitBtn1Click, which may store the choice
 * before accepting.
 */
#include "widgets/formselectsalidaplanilla.h"

#include "base/ajustes.h"
#include "base/mensajes.h"
#include "spreadsheets/planillacalculo.h"
#include "widgets/items_combo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace dravolt {

TfrmSelectSalidaPlanilla::TfrmSelectSalidaPlanilla(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectSalidaPlanilla"));
    setWindowTitle(QStringLiteral("Seleccione Salida"));
    // A title bar without a close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(360, 150);

    Label1 = new QLabel(QStringLiteral("Se han detectado más de un programa para el manejo de planillas."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 10, 340, 16);

    Label2 = new QLabel(QStringLiteral("Seleccione el Deseado:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(12, 38, 200, 16);

    cboProgramas = new QComboBox(this);
    cboProgramas->setObjectName(QStringLiteral("cboProgramas"));
    cboProgramas->setEditable(false);                  // a drop-down list: no typing
    cboProgramas->setGeometry(12, 58, 220, 24);

    chkSiempre = new QCheckBox(QStringLiteral("Usar el seleccionado siempre."), this);
    chkSiempre->setObjectName(QStringLiteral("chkSiempre"));
    chkSiempre->setGeometry(12, 90, 240, 20);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(272, 116, 75, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmSelectSalidaPlanilla::BitBtn1Click);
}

// Expects the combo still empty: positions count from 0 and point into this Lista, which replaces
// the one held in m_lista.
void TfrmSelectSalidaPlanilla::CargoComboxLista(const QStringList& Lista)
{
    m_lista = Lista;
    for (int i = 0; i < Lista.size(); ++i)
        cboProgramas->addItem(nombre_programa_planilla(Lista[i]), i);
    // Sorting moves each item's data along with its text, so data 1 still means Lista[1] wherever
    // the name lands.
    ordeno_combo(cboProgramas);
    // Qt selects the first item added to an empty combo; undoing that forces a deliberate choice,
    // which BitBtn1Click checks.
    cboProgramas->setCurrentIndex(-1);
}

int TfrmSelectSalidaPlanilla::programa_elegido() const
{
    if (cboProgramas->currentIndex() < 0)
        return -1;
    // The combo's index is the sorted row, not the place in m_lista. With "3=Zeta" and "5=Alfa",
    // if Alfa is sorted to row 0 its data is 1, so m_lista[1] is read and the result is 5.
    const int posicion = cboProgramas->currentData().toInt();
    if (posicion < 0 || posicion >= m_lista.size())
        return -1;
    bool ok = false;
    const int clave = clave_programa_planilla(m_lista[posicion]).toInt(&ok);
    // A key that is not a number gives -1, the same answer as no selection.
    return ok ? clave : -1;
}

void TfrmSelectSalidaPlanilla::BitBtn1Click()
{
    if (cboProgramas->currentIndex() < 0) {
        muestro_informacion(QStringLiteral("Debe seleccionar un programa"));
        return;
    }
    if (chkSiempre->isChecked()) {
        const int posicion = cboProgramas->currentData().toInt();
        grabo_registro_cfg(QStringLiteral("PLANILLA"), QStringLiteral("TIPO"),
                           clave_programa_planilla(m_lista.value(posicion)));
    }
    accept();
}

void TfrmSelectSalidaPlanilla::reject()
{
    // Only OK ends the dialog.
}

int elijo_programa_planilla(const QStringList& programas)
{
    TfrmSelectSalidaPlanilla f(QApplication::activeWindow());
    f.CargoComboxLista(programas);
    // The listing may have set the wait cursor: the user chooses with the ordinary one.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const int resultado = f.exec();
    // Takes off only the arrow pushed above, so a wait cursor set earlier shows again; each push
    // needs its own restore.
    QGuiApplication::restoreOverrideCursor();
    return resultado == QDialog::Accepted ? f.programa_elegido() : -1;
}

}  // namespace dravolt
