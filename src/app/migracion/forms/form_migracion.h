#pragma once
// The progress window of the one-time copy of the previous version's data: what is being
// copied, a bar of the parts done and a bar of the records of the current part, with the time
// left. It has no button; the work closes it, also after an error, which it shows first.

#include "app/migracion/migracion.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

namespace dravolt {

class TMigracion : public QDialog {
    Q_OBJECT
public:
    TMigracion(DBConn& M, DBConn& D, QWidget* parent = nullptr);

    // Starts the timer and shows the window modally; returns when the work has closed it.
    // True when the copy finished.
    bool migracion_de_datos();

    // Sets the bars to i / ti and j / tj in per cent (integer part) and the time left t (in
    // seconds; nothing shown when 0), then repaints and lets pending window messages run.
    void marco_barra(int i, int ti, int j, int tj, double t);

    QLabel* Label1 = nullptr;
    QLabel* nombre_tabla = nullptr;
    QProgressBar* barra_tabla = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* faltan = nullptr;
    QProgressBar* barra_reg = nullptr;
    QTimer* Timer1 = nullptr;

    Migracion trabajo;           // the copy, with its queries and place list
    bool termino = false;        // the copy finished without error

public slots:
    void Timer1Timer();
    // Only the end of the work closes the window (Esc and the window manager's close do nothing).
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void avance(const AvanceMigracion& a);
    bool m_trabajando = false;
    bool m_cerrando = false;
};

// Installs this window as the one start-up shows while it copies the previous version's data.
void instalo_formulario_migracion();

}  // namespace dravolt
