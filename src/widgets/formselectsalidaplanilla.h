#pragma once
// "Seleccione Salida": asked when both spreadsheet programs are installed. The user picks one;
// with "Usar el seleccionado siempre." ticked the choice is stored (CFG\PLANILLA, TIPO) and
// later spreadsheets do not ask. The dialog has no close box: only its OK button ends it.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace dravolt {

class TfrmSelectSalidaPlanilla : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectSalidaPlanilla(QWidget* parent = nullptr);

    // One item per entry of `Lista` (name=value pairs, as kProgramasPlanilla), in order,
    // showing the value and carrying the entry's position; the list shows them sorted.
    void CargoComboxLista(const QStringList& Lista);
    // The key (the name before "=") of the selected entry as a number; -1 when none is selected.
    int programa_elegido() const;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cboProgramas = nullptr;
    QCheckBox* chkSiempre = nullptr;
    QPushButton* BitBtn1 = nullptr;     // OK

    // OK: refuses to close with nothing selected; stores the choice when "always" is ticked.
    void BitBtn1Click();

public slots:
    void reject() override;             // Escape and the window manager's close do nothing

private:
    QStringList m_lista;
};

// Shows the dialog modally over the active window with `programas` and returns the key of the
// chosen program (-1 when none was chosen).
int elijo_programa_planilla(const QStringList& programas);

}  // namespace dravolt
