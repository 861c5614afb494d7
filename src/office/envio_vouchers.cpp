#include "office/envio_vouchers.h"

#include "base/mensajes.h"
#include "spreadsheets/programas_planilla.h"
#include "mic/te_mic.h"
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

bool envio_vouchers_por_correo(const ContextoEnvioVouchers& ctx, const QString& cuenta, const QString& destino,
                               const QList<int>& manifiestos, TMailClient& cliente)
{
    origenes& cuentas_origen = ctx.cuentas;
    destinos& para = ctx.destinos_correo;
    if (!cuentas_origen.cargo(cuenta)) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar la cuenta de correo"));
        return false;
    }
    if (!para.cargo(destino)) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar el destino"));
        return false;
    }
    // A row stored before addresses were checked as they are now is named, not handed on.
    if (!casilla_valida(para.casilla)) {
        muestro_mensaje_error(mensaje_casilla_guardada_invalida(para.nombre, para.casilla));
        return false;
    }
    if (manifiestos.isEmpty()) {
        muestro_mensaje_error(QStringLiteral("Debe marcar al menos un manifiesto"));
        return false;
    }
    // One page per manifest, each its own document, named by the manifest's number.
    QStringList paginas;
    QStringList numeros;
    for (int codigo : manifiestos) {
        QStringList una;
        QString numero;
        if (!ctx.comprobantes.ArmarMail(ctx.objetos, codigo, una, &numero) || una.isEmpty()) {
            muestro_mensaje_error(QStringLiteral("No se encontro el manifiesto ") + QString::number(codigo));
            continue;
        }
        paginas << una.join(QLatin1Char('\n'));
        numero = numero.trimmed();
        numeros << (numero.isEmpty() ? QString::number(codigo) : numero);
    }
    // Each manifest that gave no voucher was named above: nothing goes out without one.
    if (paginas.isEmpty())
        return false;
    QTemporaryDir carpeta(QDir(carpeta_correo()).filePath(kPrefijo + QStringLiteral("XXXXXX")));
    carpeta.setAutoRemove(false);
    QStringList archivos;
    QString texto;
    for (int i = 0; i < paginas.size(); ++i) {
        TPageBuffer pagina;
        pagina.SourceFromString(paginas[i]);
        const QString base = QStringLiteral("voucher-") + limpio_nombre_archivo(numeros[i]);
        QString nombre = base + QStringLiteral(".html");
        for (int n = 2; carpeta.isValid() && QFileInfo::exists(carpeta.filePath(nombre)); ++n)
            nombre = base + QLatin1Char('-') + QString::number(n) + QStringLiteral(".html");
        const QString archivo = carpeta.isValid() ? carpeta.filePath(nombre) : QString();
        if (archivo.isEmpty() || !pagina.SaveContentInFile(archivo)) {
            if (carpeta.isValid())
                QDir(carpeta.path()).removeRecursively();
            muestro_mensaje_error(QStringLiteral("No se pudo escribir el archivo del voucher en ")
                                  + QDir::toNativeSeparators(carpeta_correo()));
            return false;
        }
        archivos << archivo;
        texto += pagina.Content() + QLatin1Char('\n');
    }
    cliente.Clear();
    cliente.Subject = QStringLiteral("MIC-Voucher ") + numeros.join(QStringLiteral(", "));
    // The voucher also as the text of the message: a mail program that drops attachments
    // (a mailto: handler) still carries it.
    cliente.Body = cuerpo_voucher(texto).split(QLatin1Char('\n'));
    for (const QString& a : archivos)
        cliente.AttachmentFiles.AddAttachment(a);
    cliente.MailTo.AddMail(para.casilla);
    cliente.MailFrom = cuentas_origen.casilla.trimmed();
    // A message that did not go out keeps its files where its failure said.
    if (!cliente.Send())
        return false;
    // The copies stay in their folder (a mail program reads them when the clerk sends); the
    // mail folder's old mailings are cleared later.
    if (cliente.programa_elegido() == QLatin1String(PROGRAMA_SMTP))
        muestro_informacion(QStringLiteral("Voucher enviado correctamente"));
    return true;
}

}  // namespace dravolt
