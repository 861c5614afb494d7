#pragma once
// Reading a whole file named from outside (a command-line switch, a file dialog) without being
// led into reading a device or a pipe without end, or a file far larger than any the program
// expects.

#include <QByteArray>
#include <QString>

namespace dravolt {

// Reads the whole of the regular file `ruta` when it holds at most `limite` bytes. Otherwise
// false with the reason in Spanish in `error` (missing or unreadable, not a regular file — a
// folder, a device, a pipe —, or larger than the limit). Never waits on a pipe or a device.
bool leo_archivo_regular(const QString& ruta, qint64 limite, QByteArray& datos, QString& error);

// Why leo_archivo_de_carpeta refused a file.
enum class FalloArchivo { Ninguno, NoSeLee, NoEsComun, Grande };

// As above for the file `nombre` listed in `carpeta`, read only when it is a regular file of that
// folder: a name with a path, a link (wherever it points) or anything but a regular file is
// refused, without waiting and without following it. `fallo` says why.
bool leo_archivo_de_carpeta(const QString& carpeta, const QString& nombre, qint64 limite, QByteArray& datos,
                            QString& error, FalloArchivo* fallo = nullptr);

}  // namespace dravolt
