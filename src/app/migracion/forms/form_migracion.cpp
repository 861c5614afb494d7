/*
 * Shows a modal window with two progress bars while the data copy runs inside it.
 * migracion_de_datos starts a timer and enters the dialog's event loop; the first tick runs the
 * whole copy on the GUI thread. Progress reports come back through avance to marco_barra, which
 * redraws and lets waiting events run. Two flags hold this together: m_trabajando bars a second
 * start during the copy, and m_cerrando bars closing before the work ends.
 */
#include "app/migracion/forms/form_migracion.h"

#include "base/bitacora.h"
#include "base/mensajes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace dravolt {

namespace {

QProgressBar* barra(QWidget* padre, const char* nombre, int top)
{
    auto* b = new QProgressBar(padre);
    b->setObjectName(QLatin1String(nombre));
    b->setGeometry(8, top, 408, 16);
    b->setRange(0, 100);
    b->setValue(0);
    b->setTextVisible(false);
    return b;
}

}  // namespace

TMigracion::TMigracion(DBConn& M, DBConn& D, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      trabajo(M, D)
{
    setObjectName(QStringLiteral("Migracion"));
    setWindowTitle(QStringLiteral("Migracion de Datos"));
    setFixedSize(424, 92);

    Label1 = new QLabel(QStringLiteral("Tablas"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 4, 60, 16);
    nombre_tabla = new QLabel(this);
    nombre_tabla->setObjectName(QStringLiteral("nombre_tabla"));
    nombre_tabla->setGeometry(72, 4, 272, 16);
    nombre_tabla->setAlignment(Qt::AlignCenter);
    QPalette p = nombre_tabla->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    nombre_tabla->setPalette(p);
    barra_tabla = barra(this, "barra_tabla", 22);

    Label2 = new QLabel(QStringLiteral("Registros"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 46, 60, 16);
    faltan = new QLabel(this);
    faltan->setObjectName(QStringLiteral("faltan"));
    faltan->setGeometry(256, 46, 160, 16);
    faltan->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    barra_reg = barra(this, "barra_reg", 66);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setSingleShot(false);
    connect(Timer1, &QTimer::timeout, this, &TMigracion::Timer1Timer);

    // rect() starts at 0,0, so its centre is half the window's size, and the difference is the top
    // left corner. Without a primary screen the position is left to the system.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

bool TMigracion::migracion_de_datos()
{
    // Started before exec(), which does not return until accept() ends the loop.
    Timer1->start();
    exec();
    return termino;
}

void TMigracion::Timer1Timer()
{
    // The timer repeats, and marco_barra processes events during the copy, so a running timer
    // would tick again in the middle of it.
    Timer1->stop();
    if (m_trabajando)
        return;
    m_trabajando = true;
    try {
        trabajo.migro_tablas([this](const AvanceMigracion& a) { avance(a); });
        termino = true;
    } catch (const std::exception& e) {
        const auto* propio = dynamic_cast<const ErrorBase*>(&e);
        const QString texto = propio ? propio->texto() : QString::fromUtf8(e.what());
        qCWarning(lcInicio).noquote() << "Migracion con errores:" << texto;
        // The user reads what stopped the copy, then start-up goes on.
        muestro_mensaje_error(texto);
    }
    m_trabajando = false;
    // Set before accept(), because closeEvent and reject refuse to close the window while this is
    // false.
    m_cerrando = true;
    accept();
}

void TMigracion::avance(const AvanceMigracion& a)
{
    // marco_barra does not compare the table name, so a new name is painted here.
    if (nombre_tabla->text() != a.tabla) {
        nombre_tabla->setText(a.tabla);
        if (isVisible())
            repaint();
    }
    marco_barra(a.indice_tabla, a.total_tablas, a.registro, a.total_registros, a.segundos_restantes);
}

void TMigracion::marco_barra(int i, int ti, int j, int tj, double t)
{
    // The fraction is cut, not rounded: 9 of 11 gives 81. A total of 0 gives 0 and avoids the
    // division.
    const int tablas = ti > 0 ? static_cast<int>(static_cast<double>(i) / ti * 100) : 0;
    const int registros = tj > 0 ? static_cast<int>(static_cast<double>(j) / tj * 100) : 0;
    const QString resto = texto_faltan(t);
    // Repainted only when something the user sees changes: a part of thousands of records
    // would otherwise spend its time drawing.
    const bool cambio = barra_tabla->value() != tablas || barra_reg->value() != registros || faltan->text() != resto;
    barra_tabla->setValue(tablas);
    barra_reg->setValue(registros);
    faltan->setText(resto);
    if (cambio && isVisible())
        repaint();
    // The copy occupies the GUI thread, so this is where the window gets to answer the system.
    QApplication::processEvents();
}

void TMigracion::reject()
{
    if (m_cerrando)
        QDialog::reject();
}

void TMigracion::closeEvent(QCloseEvent* e)
{
    if (m_cerrando)
        QDialog::closeEvent(e);
    else
        e->ignore();
}

void instalo_formulario_migracion()
{
    instalo_ventana_migracion([](DBConn& M, DBConn& D) {
        TMigracion Migracion(M, D);
        return Migracion.migracion_de_datos();
    });
}

}  // namespace dravolt
