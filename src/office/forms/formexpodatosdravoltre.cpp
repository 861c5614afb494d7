/*
 * Exports the master data to a folder the user chooses, on the form's own thread, so the window
 * answers nothing else until the work ends. okClick checks the folder, builds the exporter with
 * the two database queries and the tables given by m_maestros, and receives progress through a
 * callback that moves the bar of the section reported. A failure raised as ErrorBase becomes a
 * message and leaves the form open for another try; success names the file and closes it.
 */
#include "office/forms/formexpodatosdravoltre.h"

#include "base/errores.h"
#include "base/mensajes.h"
#include "database/vtxquery.h"
#include "widgets/teclado_formularios.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace dravolt {

TfrmExpoDatosDravoltre::TfrmExpoDatosDravoltre(std::function<Maestros()> maestros, QWidget* parent)
    : QDialog(parent), m_maestros(std::move(maestros))
{
    setObjectName(QStringLiteral("frmExpoDatosDravoltre"));
    setWindowTitle(QStringLiteral("Exportacion de Datos"));
    setMinimumWidth(460);

    auto* raiz = new QVBoxLayout(this);
    auto* fila = new QHBoxLayout;
    auto* etiqueta = new QLabel(QStringLiteral("Destino:"), this);
    edtDestino = new QLineEdit(this);
    edtDestino->setObjectName(QStringLiteral("edtDestino"));
    etiqueta->setBuddy(edtDestino);
    btnRuta = new QPushButton(QStringLiteral("..."), this);
    btnRuta->setObjectName(QStringLiteral("btnRuta"));
    // Otherwise this button would become the default one while it has the focus, and Enter would
    // open the folder chooser instead of starting the export.
    btnRuta->setAutoDefault(false);
    btnRuta->setToolTip(QStringLiteral("Seleccione Directorio para guardar"));
    boton_con_tecla(btnRuta, kTeclaEditar, edtDestino);
    fila->addWidget(etiqueta);
    fila->addWidget(edtDestino, 1);
    fila->addWidget(btnRuta);
    raiz->addLayout(fila);

    auto* formulario = new QFormLayout;
    // Each pair gives a section its bar, and the text serves as both label and object name:
    // "Clientes" makes pbClientes. A section the exporter reports must be listed here, because the
    // progress callback uses its entry in barras without checking it.
    const std::pair<ExportacionDatos::Seccion, const char*> secciones[] = {
        {ExportacionDatos::Seccion::Clientes, "Clientes"},         {ExportacionDatos::Seccion::Camiones, "Camiones"},
        {ExportacionDatos::Seccion::Choferes, "Choferes"},         {ExportacionDatos::Seccion::Propietarios, "Propietarios"},
        {ExportacionDatos::Seccion::Empresas, "Empresas"},         {ExportacionDatos::Seccion::Semis, "Semis"},
    };
    for (const auto& [seccion, texto] : secciones) {
        auto* barra = new QProgressBar(this);
        barra->setObjectName(QStringLiteral("pb") + QLatin1String(texto));
        // Progress is expected as 0 to 100. QProgressBar ignores a value outside its range, so 120
        // would leave the bar where it was.
        barra->setRange(0, 100);
        barra->setValue(0);
        formulario->addRow(QLatin1String(texto), barra);
        barras[seccion] = barra;
    }
    raiz->addLayout(formulario);

    ok = new QPushButton(QStringLiteral("Aceptar"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(ok);
    raiz->addLayout(botones);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);

    connect(btnRuta, &QPushButton::clicked, this, [this] { btnRutaClick(); });
    connect(ok, &QPushButton::clicked, this, [this] { okClick(); });
}

void TfrmExpoDatosDravoltre::btnRutaClick()
{
    const QString carpeta = QFileDialog::getExistingDirectory(this, QStringLiteral("Seleccione Directorio para guardar"),
                                                              edtDestino->text());
    // A cancelled chooser returns an empty text, and the folder already typed is kept.
    if (!carpeta.isEmpty())
        edtDestino->setText(QDir::toNativeSeparators(carpeta));
}

void TfrmExpoDatosDravoltre::okClick()
{
    const QString destino = edtDestino->text().trimmed();
    if (destino.isEmpty()) {
        muestro_mensaje_error(QStringLiteral("El campo destino no puede estar vacio"));
        edtDestino->setFocus();
        return;
    }
    // A path that names a file is refused here too, not only one that does not exist.
    if (!QFileInfo(destino).isDir()) {
        muestro_mensaje_error(QStringLiteral("El directorio destino ingresador no existe"));
        edtDestino->setFocus();
        return;
    }
    // The refusals above return before this point, so they leave the button enabled.
    ok->setEnabled(false);
    // After a failed try the bars still show how far it got; a new one starts them from zero.
    for (auto& [seccion, barra] : barras)
        barra->setValue(0);
    // Called from inside exporto_a_carpeta, while this method is still running, so capturing the
    // form by its pointer is enough.
    const ExportacionDatos::Avance avance = [this](ExportacionDatos::Seccion s, int valor) {
        barras[s]->setValue(valor);
        if (s == ExportacionDatos::Seccion::Empresas)
            repaint();
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool escrito = false;
    QString motivo;
    QString archivo;
    try {
        // Thrown inside the try, so a closed database takes the same way out as a failed export.
        // It must come before the two pointers are dereferenced below.
        if (!gl_cons_mic_3 || !gl_cons_mic_4)
            throw ErrorBase(QStringLiteral("La base de datos principal no está abierta."));
        ExportacionDatos exportacion(*gl_cons_mic_3, *gl_cons_mic_4, m_maestros(), avance);
        archivo = exportacion.exporto_a_carpeta(destino);
        // Reached only when nothing was thrown; archivo holds a usable path only if this is true.
        escrito = true;
    } catch (const ErrorBase& e) {
        motivo = e.texto();
    }
    // Restored before any message, so that the box does not appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    ok->setEnabled(true);
    if (!escrito) {
        muestro_mensaje_error(QStringLiteral("No se pudo grabar el archivo de exportacion: ") + motivo);
        return;
    }
    muestro_informacion(QStringLiteral("La exportación terminó. El archivo quedó guardado en ")
                        + QDir::toNativeSeparators(archivo));
    accept();
}

}  // namespace dravolt
