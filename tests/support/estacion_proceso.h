#pragma once
// The two sides of a test that races workstations as processes: the workstation says what it
// did on stdout ("@@<word> <round> <rest>") and waits for the test's go-ahead on stdin; the test
// keeps each process and reads its lines.

#include "support/espera_prueba.h"

#include <QProcess>
#include <QString>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace dravolt::pruebas {

// In the workstation: one line of its answer to the test.
inline void digo(const std::string& palabra, int vuelta, const std::string& resto = std::string())
{
    std::cout << "@@" << palabra << ' ' << vuelta << ' ' << resto << std::endl;
}

// In the workstation: waits for the test's go-ahead, one line on stdin.
inline bool espero_orden()
{
    std::string linea;
    return static_cast<bool>(std::getline(std::cin, linea)) && linea == "ya";
}

// In the test: a workstation process and what it has said so far.
struct Estacion {
    std::unique_ptr<QProcess> proceso = std::make_unique<QProcess>();
    QString dicho;   // stdout not yet read as whole lines

    // The rest of the next "@@<palabra> <vuelta> " line, waiting for it; nullopt when none came.
    std::optional<QString> espero(const QString& palabra, int vuelta)
    {
        const QString cabeza = QStringLiteral("@@%1 %2 ").arg(palabra).arg(vuelta);
        std::optional<QString> r;
        const bool llego = espero_que(
            [&] {
                dicho += QString::fromUtf8(proceso->readAllStandardOutput());
                for (;;) {
                    const qsizetype fin = dicho.indexOf(QLatin1Char('\n'));
                    if (fin < 0)
                        return false;
                    const QString linea = dicho.left(fin);
                    dicho.remove(0, fin + 1);
                    if (linea.startsWith(cabeza)) {
                        r = linea.mid(cabeza.size());
                        return true;
                    }
                }
            },
            120000);
        return llego ? r : std::nullopt;
    }
};

}  // namespace dravolt::pruebas
