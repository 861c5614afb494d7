/*
 * Fetches a manifest by its DNA number and stores it through gl_mic, one click at a time. The
 * number is checked for being empty and for being in the database before the server is asked; a
 * usable answer is then copied into the cleared gl_mic and saved as numbered. Each way out writes
 * its message to labInfo.
 */
#include "mic/forms/frmdescargarmic.h"

#include "base/errores.h"
#include "parties/forms/maestros_programa.h"
#include "parties/forms/utiles_partes.h"
#include "mic/servicios_web_mic.h"
#include "mic/te_mic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dravolt {

TfrmDescargarMIC::TfrmDescargarMIC(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDescargarMIC"));
    setWindowTitle(QStringLiteral("Descargar MIC"));

    txtDna = nueva_edicion(this, "txtDna", mic::kNumeroDna, false);
    btnDescargar = new QPushButton(QStringLiteral("Descargar"), this);
    btnDescargar->setObjectName(QStringLiteral("btnDescargar"));
    btnDescargar->setDefault(true);
    labInfo = new QLabel(this);
    labInfo->setObjectName(QStringLiteral("labInfo"));
    labInfo->setWordWrap(true);

    auto* etiqueta = new QLabel(QStringLiteral("DNA: "), this);
    etiqueta->setBuddy(txtDna);
    auto* fila = new QHBoxLayout;
    fila->addWidget(etiqueta);
    fila->addWidget(txtDna, 1);
    fila->addWidget(btnDescargar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(fila);
    todo->addWidget(labInfo);
    resize(460, 110);

    connect(btnDescargar, &QPushButton::clicked, this, [this] { btnDescargarClick(); });
}

void TfrmDescargarMIC::btnDescargarClick()
{
    const QString numero = txtDna->text().trimmed();
    // foco is true when another number is the remedy, so the cursor returns to the field; for
    // failures of the database or the server it stays where it is.
    auto aviso = [this](const QString& texto, bool foco) {
        labInfo->setText(texto);
        if (foco)
            txtDna->setFocus();
    };
    if (numero.isEmpty())
        return aviso(QStringLiteral("Falta ingresar el DNA"), true);
    mic& m = *gl_mic;
    try {
        if (m.existe_mic_dna(numero))
            return aviso(QStringLiteral("El DNA ingresado ya existe en base"), true);
    } catch (const ErrorBase&) {
        return aviso(QStringLiteral("Se genero un problema al intetar guardar en base"), false);
    }
    const LecturaDatosMic r = leo_datos_mic_dna(numero);
    // These two failures leave before inicializo, so the manifest held in gl_mic is untouched.
    if (r.fallo == FalloDatosMic::SinRespuesta || r.fallo == FalloDatosMic::MalFormado)
        return aviso(QStringLiteral("Problemas al intentar obtener la información") + QStringLiteral(": ")
                         + explico_fallo_datos_mic(r),
                     false);
    // Cleared before filling, so that nothing of the former manifest mixes with the data received.
    // A number without data also leaves gl_mic empty.
    m.inicializo();
    if (!r.correcta() || r.datos.nro_dna.isEmpty())
        return aviso(QStringLiteral("No se encontraron datos para ese DNA"), true);
    try {
        lleno_mic_descarga(m, maestros_del_programa(), r.datos);
        guardo_mic_numerado(m, false);
    } catch (const ErrorBase&) {
        // The error may come with the manifest already filled, so it is emptied rather than left
        // half stored in gl_mic.
        m.inicializo();
        return aviso(QStringLiteral("Se genero un problema al intetar guardar en base"), false);
    }
    aviso(QStringLiteral("MIC ingresado correctamente"), false);
}

}  // namespace dravolt
