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
    QStringList paginas;
    for (int codigo : manifiestos)
        if (!gl_voucher->ArmarMail(codigo, paginas))
            muestro_mensaje_error(QStringLiteral("No se encontro el manifiesto ") + QString::number(codigo));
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
    cliente.AttachmentFiles.AddAttachment(archivo);
    cliente.MailTo.AddMail(gl_destinos->casilla);
    return cliente.Send();
}

}  // namespace dravolt
