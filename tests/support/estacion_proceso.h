#pragma once
// The two sides of a test that races workstations as processes: the test starts the test
// program again once per workstation, telling it its role and the test's database through an
// environment variable ("<role>|<SQLite file>|<PostgreSQL schema>"); the workstation connects,
// says what it did on stdout ("@@<word> <round> <rest>") and waits for the test's go-ahead on
// stdin; the test keeps each process and reads its lines.

#include "support/bases_prueba.h"
#include "support/espera_prueba.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace dravolt::pruebas {

// In the workstation: whether this process was started as one (its variable is set); the
// workstation's test skips itself otherwise.
inline bool soy_estacion(const char* variable)
{
    return !qEnvironmentVariableIsEmpty(variable);
}

// In the workstation: its role, and `db` connected to the test's database as the program
// connects. Call it under ASSERT_NO_FATAL_FAILURE: a variable not in its three parts or a
// connection that fails fails the workstation.
inline void conecto_como_estacion(const char* variable, DBConn& db, QString& rol)
{
    const QStringList partes = qEnvironmentVariable(variable).split(QLatin1Char('|'));
    ASSERT_EQ(partes.size(), 3) << variable << " no es rol|archivo|esquema: "
                                << qEnvironmentVariable(variable).toStdString();
    rol = partes[0];
    ASSERT_NO_FATAL_FAILURE(conecto_estacion(db, partes[1], partes[2]));
}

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

    // Starts the test program again as the workstation `rol`, running only the tests that
    // `filtro` names, on the test's SQLite file `archivo` or, when it is empty, on its PostgreSQL
    // schema `esquema`. False when the process did not start.
    bool arranco(const char* variable, const QString& rol, const QString& archivo, const QString& esquema,
                 const QString& filtro)
    {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QString::fromLatin1(variable), QStringList{rol, archivo, esquema}.join(QLatin1Char('|')));
        proceso->setProcessEnvironment(entorno);
        proceso->setProcessChannelMode(QProcess::SeparateChannels);
        proceso->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filtro});
        return proceso->waitForStarted(kLimiteEspera);
    }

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
