// The program itself (its main window offscreen), started several times at once on an account
// that has never started it: every start prepares or finds the databases, makes or finds the
// security switch, and reaches its main window or hands over to the one open; a first program
// that does not answer is waited for.
#include "support/espera_prueba.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <signal.h>
#include <vector>

using namespace dravolt::pruebas;

namespace {

constexpr int kInicios = 8;
constexpr int kVueltas = 10;
// What a start that found the account's program open says once that program has answered.
constexpr const char* kEntregado = "Dravolt ya está abierto en esta cuenta: se muestra su ventana.";

// One account with an empty home: its settings, data folder and data-source file.
QProcessEnvironment entorno_de(const QTemporaryDir& casa)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("HOME"), casa.path());
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    e.insert(QStringLiteral("ODBCINI"), casa.filePath(QStringLiteral("odbc.ini")));
    e.insert(QStringLiteral("DRAVOLT_CONFIG_DIR"), casa.filePath(QStringLiteral("config")));
    e.insert(QStringLiteral("DRAVOLT_MACHINE_DIR"), casa.filePath(QStringLiteral("maquina")));
    e.insert(QStringLiteral("DRAVOLT_DATA_DIR"), casa.filePath(QStringLiteral("datos")));
    e.insert(QStringLiteral("DRAVOLT_SHARE_DIR"), QStringLiteral(DRAVOLT_SOURCE_DIR));
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), casa.path());
    return e;
}

}  // namespace

TEST(PrimerosIniciosDelPrograma, OchoALaVezLleganTodosALaVentanaPrincipal)
{
    for (int vuelta = 1; vuelta <= kVueltas; ++vuelta) {
        QTemporaryDir casa;
        ASSERT_TRUE(casa.isValid());
        const QProcessEnvironment entorno = entorno_de(casa);
        std::vector<std::unique_ptr<QProcess>> inicios;
        std::vector<QByteArray> salidas(kInicios);
        for (int n = 0; n < kInicios; ++n) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(entorno);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->setWorkingDirectory(casa.path());
            inicios.push_back(std::move(p));
        }
        for (auto& p : inicios)
            p->start(QStringLiteral(DRAVOLT_BUILD_DIR "/dravolt"), {});
        // Each start ends in its main window with security started, or hands over to the window
        // another start of the account opened (the program runs once per account), or says it
        // could not start security.
        const auto hecho = [](const QByteArray& s) {
            return s.contains("Seguridad iniciada") || s.contains("No se pudo Inicializar Seguridad")
                   || s.contains(kEntregado);
        };
        for (int n = 0; n < kInicios; ++n) {
            QProcess& p = *inicios[n];
            EXPECT_ESPERA((salidas[n] += p.readAll(), hecho(salidas[n]) || p.state() == QProcess::NotRunning)) << vuelta;
            salidas[n] += p.readAll();
        }
        for (auto& p : inicios) {
            p->kill();
            p->waitForFinished(kLimiteEspera);
        }
        int ventanas = 0;
        for (int n = 0; n < kInicios; ++n) {
            const QString s = QString::fromUtf8(salidas[n] + inicios[n]->readAll());
            const bool abrio = s.contains(QStringLiteral("Seguridad iniciada"));
            ventanas += abrio ? 1 : 0;
            EXPECT_TRUE(abrio || s.contains(QString::fromUtf8(kEntregado)))
                << "vuelta " << vuelta << ", inicio " << n + 1 << ":\n" << s.toStdString();
            EXPECT_FALSE(s.contains(QStringLiteral("No se pudo Inicializar Seguridad"))) << s.toStdString();
        }
        EXPECT_EQ(ventanas, 1) << "vuelta " << vuelta;
        if (HasFailure())
            return;
    }
}

// A first program that does not answer (stopped, as a busy machine or a long task can keep it)
// is waited for, not replaced: the second start says it waits, opens nothing, and hands over as
// soon as the first answers.
TEST(PrimerosIniciosDelPrograma, UnPrimeroDetenidoSeEsperaYNoSeAbreOtro)
{
    QTemporaryDir casa;
    ASSERT_TRUE(casa.isValid());
    const QProcessEnvironment entorno = entorno_de(casa);
    QProcess primero, segundo;
    for (QProcess* p : {&primero, &segundo}) {
        p->setProcessEnvironment(entorno);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->setWorkingDirectory(casa.path());
    }
    QByteArray del_primero, del_segundo;
    primero.start(QStringLiteral(DRAVOLT_BUILD_DIR "/dravolt"), {});
    ASSERT_ESPERA((del_primero += primero.readAll(), del_primero.contains("Ventana principal abierta")));
    ASSERT_EQ(::kill(pid_t(primero.processId()), SIGSTOP), 0);

    segundo.start(QStringLiteral(DRAVOLT_BUILD_DIR "/dravolt"), {});
    EXPECT_ESPERA((del_segundo += segundo.readAll(), del_segundo.contains("esperando que responda")
                                                       || segundo.state() == QProcess::NotRunning
                                                       || del_segundo.contains("Seguridad iniciada")));
    EXPECT_TRUE(del_segundo.contains("esperando que responda")) << del_segundo.toStdString();
    EXPECT_EQ(segundo.state(), QProcess::Running);

    ASSERT_EQ(::kill(pid_t(primero.processId()), SIGCONT), 0);
    EXPECT_ESPERA((del_segundo += segundo.readAll(), segundo.state() == QProcess::NotRunning));
    del_segundo += segundo.readAll();
    EXPECT_EQ(segundo.exitCode(), 0) << del_segundo.toStdString();
    EXPECT_TRUE(del_segundo.contains(kEntregado)) << del_segundo.toStdString();
    EXPECT_FALSE(del_segundo.contains("Seguridad iniciada")) << "a second program was opened:\n" << del_segundo.toStdString();
    EXPECT_EQ(primero.state(), QProcess::Running);
    primero.kill();
    primero.waitForFinished(kLimiteEspera);
}
