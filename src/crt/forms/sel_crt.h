#pragma once
// "Seleccion de CRT": the CRT picker, newest first, by company, part of the number and balance,
// at most 20 rows unless "Listar Todos" is ticked. Single selection by default; the opener may
// switch it to multiple selection with boxes.

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace dravolt {

class TListViewEx;

class Tsel_crt : public QDialog {
    Q_OBJECT
public:
    explicit Tsel_crt(QWidget* parent = nullptr);

    // Multiple selection with boxes; "Marcar todos" shown when asked; another caption when given.
    void seleccion_multiple(bool con_marcar_todos, const QString& titulo = QString());
    // The key of the selected row (single selection); 0 when none.
    int crt_elegido() const;
    // The keys of the ticked rows (multiple selection), in list order.
    QList<int> crts_marcados() const;
    void cargo_lista();

    // The picker shown in single selection: the key chosen, 0 when cancelled.
    static int elijo(QWidget* padre);

    bool chequeo_seleccionado = true;   // single selection

    TListViewEx* Lista;
    QComboBox* empresa;
    QLineEdit* numero;
    QCheckBox* con_saldo;
    QCheckBox* chkTodos;
    QToolButton* SpeedButton1;      // "Buscar"
    QCheckBox* chkMarcarTodo;
    QPushButton* ok;
    QPushButton* BitBtn2;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // Enter or "Aceptar" with a number typed: the CRT of exactly that number, looked for in the
    // list and then among every CRT the filters allow; none: a message, nothing taken.
    void busco_numero();
    void okClick();
    void acepto();                  // the row chosen or the rows ticked, as they are
    void ListaDblClick();
};

}  // namespace dravolt
