#pragma once
// A stand-in mail program that records the arguments it is started with, and a desktop whose
// default mail program (x-scheme-handler/mailto) it is, so that the real xdg-email hands it the
// message as one mailto: URL.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace dravolt::pruebas {

class VariableMovida;

// A program that records its arguments, NUL-separated, into the file $SALIDA (then $SALIDA.fin).
QString creo_grabador(const QTemporaryDir& dir);

// What the recording program got, one argument per entry; waits for its end mark (a failure
// naming it when it never comes).
QStringList leo_argumentos(const QString& archivo);

// For its life: temporary XDG folders with a desktop file of the recording program set as the
// default mailto: handler, a desktop of no known kind (xdg-email then asks that handler), and
// $SALIDA pointing at the file the handler writes.
class EscritorioCorreoPrueba {
public:
    EscritorioCorreoPrueba();
    ~EscritorioCorreoPrueba();

    bool valido() const { return m_valido; }
    QString salida() const { return m_dir.filePath(QStringLiteral("argumentos")); }
    const QTemporaryDir& carpeta() const { return m_dir; }

private:
    QTemporaryDir m_dir;
    bool m_valido = false;
    std::vector<std::unique_ptr<VariableMovida>> m_variables;
};

}  // namespace dravolt::pruebas
