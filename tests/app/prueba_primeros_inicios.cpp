// The program itself (its main window offscreen), started several times at once on an account
// that has never started it: every start prepares or finds the databases, makes or finds the
// security switch, and reaches its main window.
#include "support/espera_prueba.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace dravolt::pruebas;

namespace {

constexpr int kInicios = 8;
constexpr int kVueltas = 10;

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
                   || s.contains("ya está abierto en esta cuenta");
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
            EXPECT_TRUE(abrio || s.contains(QStringLiteral("Dravolt ya está abierto en esta cuenta")))
                << "vuelta " << vuelta << ", inicio " << n + 1 << ":\n" << s.toStdString();
            EXPECT_FALSE(s.contains(QStringLiteral("No se pudo Inicializar Seguridad"))) << s.toStdString();
        }
        EXPECT_EQ(ventanas, 1) << "vuelta " << vuelta;
        if (HasFailure())
            return;
    }
}
