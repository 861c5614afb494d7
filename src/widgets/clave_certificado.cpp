/*
 * Joins the password dialog, the PKCS#12 import and the message boxes: the question travels into
 * importo_pkcs12 as a callable, and the result comes back as one box and a bool. The command line
 * takes the same path without a parent window and turns the bool into an exit code.
 */
#include "widgets/clave_certificado.h"

#include "base/mensajes.h"

#include <QInputDialog>
#include <QLineEdit>

namespace dravolt {

std::optional<QString> pido_clave_certificado(const QString& pregunta, QWidget* padre)
{
    QInputDialog d(padre);
    d.setObjectName(QStringLiteral("ClaveCertificado"));
    d.setWindowTitle(QStringLiteral("Certificado"));
    d.setLabelText(pregunta + QLatin1Char(':'));
    d.setInputMode(QInputDialog::TextInput);
    d.setTextEchoMode(QLineEdit::Password);
    d.setOkButtonText(QStringLiteral("Aceptar"));
    d.setCancelButtonText(QStringLiteral("Cancelar"));
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    // An empty password accepted with the button is still a value; only a dialog not accepted
    // gives nullopt.
    return d.textValue();
}

PidoClaveCertificado pido_clave_con_dialogo(QWidget* padre)
{
    // The callable holds the bare pointer, so padre must still exist whenever it is called.
    return [padre](const QString& pregunta) { return pido_clave_certificado(pregunta, padre); };
}

bool importo_certificado(const QString& archivo, QWidget* padre, const PidoClaveCertificado& pido_clave)
{
    const ResultadoImportacion r = importo_pkcs12(archivo, pido_clave ? pido_clave : pido_clave_con_dialogo(padre));
    if (r.importado)
        muestro_informacion(QStringLiteral("Certificado importado: ") + r.nombre_comun);
    else if (!r.cancelado)
        muestro_mensaje_error(r.error);
    return r.importado;
}

int importo_certificado_por_argumentos(const QStringList& argumentos, const PidoClaveCertificado& pido_clave)
{
    const std::optional<QString> archivo = archivo_certificado_en_argumentos(argumentos);
    if (!archivo)
        return -1;
    return importo_certificado(*archivo, nullptr, pido_clave) ? 0 : 1;
}

}  // namespace dravolt
