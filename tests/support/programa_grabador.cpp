/*
 * Stands in for the desktop's mail program, so that a test can see which arguments it was started
 * with. EscritorioCorreoPrueba writes a recording script and registers it as the mailto handler
 * through a desktop entry and environment variables; leo_argumentos then waits for the script's
 * end mark and reads the arguments back.
 */
#include "support/programa_grabador.h"

#include "support/espera_prueba.h"
#include "support/utiles_prueba.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace dravolt::pruebas {

QString creo_grabador(const QTemporaryDir& dir)
{
    QFile f(dir.filePath(QStringLiteral("grabador")));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    // Arguments are separated by NUL, so spaces and line breaks inside them survive. The .fin mark
    // comes last, after the finished file has been moved into place, so whoever sees it can read
    // the whole list.
    f.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$SALIDA.tmp\"\nmv \"$SALIDA.tmp\" \"$SALIDA\"\n: > \"$SALIDA.fin\"\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return f.fileName();
}

QStringList leo_argumentos(const QString& archivo)
{
    // Not fatal: after the limit the reading goes on, and a missing file gives the <nada> entry.
    EXPECT_ESPERA(QFile::exists(archivo + QStringLiteral(".fin"))) << "the mail program's end mark";
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<nada>")};
    QStringList r = QString::fromUtf8(f.readAll()).split(QChar(0));
    // The final NUL leaves one empty piece: a, NUL, b, NUL splits into a, b and an empty string.
    // Only that one is dropped, so an empty last argument is kept.
    if (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    return r;
}

EscritorioCorreoPrueba::EscritorioCorreoPrueba()
{
    const QString grabador = creo_grabador(m_dir);
    if (grabador.isEmpty() || !QDir(m_dir.path()).mkpath(QStringLiteral("datos/applications"))
        || !QDir(m_dir.path()).mkpath(QStringLiteral("config")))
        return;
    QFile d(m_dir.filePath(QStringLiteral("datos/applications/grabador-correo.desktop")));
    QFile m(m_dir.filePath(QStringLiteral("config/mimeapps.list")));
    if (!d.open(QIODevice::WriteOnly) || !m.open(QIODevice::WriteOnly))
        return;
    // Only %1 is filled in by arg; %u stays for the desktop entry, where it stands for the URL to
    // open.
    d.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Grabador\nExec=%1 %u\n"
                           "MimeType=x-scheme-handler/mailto;\n")
                .arg(grabador)
                .toUtf8());
    m.write("[Default Applications]\nx-scheme-handler/mailto=grabador-correo.desktop\n");
    // The XDG folders lead xdg-open to the two files above, and SALIDA tells the script where to
    // write.
    const std::pair<const char*, QString> variables[] = {
        {"SALIDA", salida()},
        {"XDG_DATA_HOME", m_dir.filePath(QStringLiteral("datos"))},
        {"XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config"))},
        {"DISPLAY", QStringLiteral(":99")},
        {"XDG_CURRENT_DESKTOP", QString()},
        {"DESKTOP_SESSION", QString()},
        {"KDE_FULL_SESSION", QString()},
        {"GNOME_DESKTOP_SESSION_ID", QString()},
        {"MAILER", QString()},
        {"BROWSER", QStringLiteral("/bin/false")},
    };
    for (const auto& [nombre, valor] : variables)
        m_variables.push_back(std::make_unique<VariableMovida>(nombre, valor));
    // Reached only when the script, folders and files could all be made; each earlier return skips
    // this.
    m_valido = true;
}

EscritorioCorreoPrueba::~EscritorioCorreoPrueba() = default;

}  // namespace dravolt::pruebas
