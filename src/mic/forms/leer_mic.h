#pragma once
// "Leer MIC/DTA": the one manifest picker. Callers may give it another caption, switch it to
// ticking several rows ("Marcar todos" shown) or fix its load and state filters, and after OK read
// the key of the selected row or the keys of the ticked rows, and the company chosen.

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace dravolt {

class TListViewEx;

class Tleer_mic : public QDialog {
    Q_OBJECT
public:
    explicit Tleer_mic(QWidget* parent = nullptr, const QString& titulo = QString());

    // Rows with boxes and "Marcar todos" visible.
    void marcado_multiple();
    // Ballast manifests only, numbered only, both filters fixed (the web officialization).
    void solo_lastres_numerados();
    void cargar_mics();

    int mic_elegido() const;            // the key of the selected row; 0 when none
    QList<int> mics_marcados() const;   // the keys of the ticked rows, in list order
    QString empresa_elegida() const;    // the text of the company filter

    // The picker shown: the key chosen, 0 when cancelled. With `empresa_por_defecto` the chosen
    // company becomes the default company.
    static int elijo(QWidget* padre, const QString& titulo, bool empresa_por_defecto);

    QString numero;                     // the number of the row last clicked
    QLineEdit* num;
    QLineEdit* dna;
    QLineEdit* matricula;
    QToolButton* SpeedButton1;
    QCheckBox* chkMarcarTodos;
    TListViewEx* Lista;
    QComboBox* filtro;
    QComboBox* fecha;
    QComboBox* empresas;
    QComboBox* tipo_carga;
    QPushButton* OK;
    QPushButton* CancelBtn;

    void OKClick();
    void numChange();
    void listaClick();
    void listaDblClick();

private:
    void creo_filtros(QVBoxLayout* todo);
    void creo_lista(QVBoxLayout* todo);
    void conecto();
};

}  // namespace dravolt
