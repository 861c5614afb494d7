#include "office/envio_vouchers.h"

#include "common/mensajes.h"
#include "office/cliente_correo.h"
#include "office/pagebuffer.h"
#include "office/te_destinos.h"
#include "office/te_voucher.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace dravolt {

namespace {

const QString kPrefijo = QStringLiteral("envio-");
// Mail programs are handed the body on their command line, xdg-email inside one percent-encoded
// mailto: argument (at most 128 KiB): a long voucher is cut there and stays whole in the
// attachment.
constexpr qsizetype kLargoCuerpo = 20000;

}  // namespace

QString carpeta_correo()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty())
        base = QDir::home().filePath(QStringLiteral(".local/share/dravolt"));
    const QString carpeta = QDir(base).filePath(QStringLiteral("correo"));
    QDir().mkpath(carpeta);
    QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return carpeta;
}

int limpio_carpeta_correo(int dias)
{
    const QDateTime limite = QDateTime::currentDateTime().addDays(-dias);
    int borradas = 0;
    const QDir d(carpeta_correo());
    for (const QFileInfo& f : d.entryInfoList({kPrefijo + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Only real folders of this program: a link is never followed.
        if (f.isSymLink() || f.lastModified() >= limite)
            continue;
        if (QDir(f.absoluteFilePath()).removeRecursively())
            ++borradas;
    }
    return borradas;
}

QString cuerpo_voucher(const QString& pagina)
{
    QString texto = texto_de_pagina(pagina);
    if (texto.size() <= kLargoCuerpo)
        return texto;
    texto.truncate(kLargoCuerpo);
    const qsizetype fin = texto.lastIndexOf(QLatin1Char('\n'));
    if (fin > 0)
        texto.truncate(fin);
    while (texto.endsWith(QLatin1Char('\n')))
        texto.chop(1);
    return texto + QStringLiteral("\n...\n(el voucher completo va en el archivo adjunto)");
}

bool envio_vouchers_por_correo(const QString& cuenta, const QString& destino, const QList<int>& manifiestos,
                               TMailClient& cliente)
{
    if (!gl_origenes || !gl_origenes->cargo(cuenta)) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar la cuenta de correo"));
        return false;
    }
    if (!gl_destinos || !gl_destinos->cargo(destino)) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar el destino"));
        return false;
    }
    // A row stored before addresses were checked as they are now is named, not handed on.
    if (!casilla_valida(gl_destinos->casilla)) {
        muestro_mensaje_error(mensaje_casilla_guardada_invalida(gl_destinos->nombre, gl_destinos->casilla));
        return false;
    }
    if (manifiestos.isEmpty()) {
        muestro_mensaje_error(QStringLiteral("Debe marcar al menos un manifiesto"));
        return false;
    }
    QStringList paginas;
    for (int codigo : manifiestos)
        if (!gl_voucher->ArmarMail(codigo, paginas))
            muestro_mensaje_error(QStringLiteral("No se encontro el manifiesto ") + QString::number(codigo));
    // Each manifest that gave no voucher was named above: nothing goes out without one.
    if (paginas.isEmpty())
        return false;
    TPageBuffer pagina;
    pagina.SourceFromString(paginas.join(QLatin1Char('\n')));
    QTemporaryDir carpeta(QDir(carpeta_correo()).filePath(kPrefijo + QStringLiteral("XXXXXX")));
    carpeta.setAutoRemove(false);
    const QString archivo = carpeta.isValid() ? carpeta.filePath(QStringLiteral("temp.html")) : QString();
    if (archivo.isEmpty() || !pagina.SaveContentInFile(archivo)) {
        muestro_mensaje_error(QStringLiteral("No se pudo escribir el archivo del voucher en ")
                              + QDir::toNativeSeparators(carpeta_correo()));
        return false;
    }
    cliente.Clear();
    cliente.Subject = QStringLiteral("MIC-Voucher");
    // The voucher also as the text of the message: a mail program that drops attachments
    // (a mailto: handler) still carries it.
    cliente.Body = cuerpo_voucher(pagina.Content()).split(QLatin1Char('\n'));
    cliente.AttachmentFiles.AddAttachment(archivo);
    cliente.MailTo.AddMail(gl_destinos->casilla);
    if (!cliente.Send())
        return false;
    if (cliente.programa_elegido() == QLatin1String(PROGRAMA_SMTP))
        muestro_informacion(QStringLiteral("Voucher enviado correctamente"));
    return true;
}

}  // namespace dravolt
