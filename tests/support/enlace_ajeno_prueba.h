#pragma once
// What a writer of a file the user named must never go through: a shared folder that other
// accounts may write, where another account put a link to a folder of the user's that holds a
// file of the user's with the name about to be written. Made only as root (a link belongs to
// another account only when made so); `armado` says whether it was made.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace dravolt::pruebas {

struct EnlaceAjeno {
    static constexpr const char* kContenido = "el archivo del usuario";

    explicit EnlaceAjeno(const QString& nombre) : nombre(nombre)
    {
        carpeta_usuario = casa.filePath(QStringLiteral("salida"));
        const QString comun = compartida.filePath(QStringLiteral("comun"));
        enlace = comun + QStringLiteral("/carpeta");
        if (::geteuid() != 0 || !QDir().mkdir(carpeta_usuario) || !QDir().mkdir(comun))
            return;
        QFile f(QDir(carpeta_usuario).filePath(nombre));
        armado = f.open(QIODevice::WriteOnly) && f.write(kContenido) > 0;
        f.close();
        armado = armado && ::chmod(QFile::encodeName(comun).constData(), 0777) == 0
                 && ::chown(QFile::encodeName(comun).constData(), 65534, 65534) == 0
                 && QFile::link(carpeta_usuario, enlace)
                 && ::lchown(QFile::encodeName(enlace).constData(), 65534, 65534) == 0;
    }

    // The user's folder holds the user's file alone, with its bytes.
    bool intacto() const
    {
        QFile f(QDir(carpeta_usuario).filePath(nombre));
        return f.open(QIODevice::ReadOnly) && f.readAll() == kContenido
               && QDir(carpeta_usuario).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                      == QStringList{nombre};
    }

    QString nombre;
    QTemporaryDir casa, compartida;
    QString carpeta_usuario;   // <casa>/salida, holding the user's file
    QString enlace;            // <compartida>/comun/carpeta, another account's link to it
    bool armado = false;
};

}  // namespace dravolt::pruebas
