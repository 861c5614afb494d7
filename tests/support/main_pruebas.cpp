// The test programs' entry: every folder the program uses is moved to a temporary folder of
// this process before anything runs, Qt runs offscreen, and message boxes are recorded instead
// of shown (a test that expects one installs its own recorder).
#include "support/grabador_mensajes.h"

#include "base/bitacora.h"
#include "widgets/numeros_formulario.h"
#include "platform/fuentes_odbc.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir temporal(QDir::tempPath() + QStringLiteral("/dravolt-pruebas-XXXXXX"));
    if (!temporal.isValid())
        return 2;
    const QString base = temporal.path();
    for (const char* sub : {"config", "maquina", "datos", "xdg-config", "xdg-data"})
        QDir(base).mkpath(QLatin1String(sub));
    qputenv("DRAVOLT_CONFIG_DIR", (base + QStringLiteral("/config")).toLocal8Bit());
    qputenv("DRAVOLT_MACHINE_DIR", (base + QStringLiteral("/maquina")).toLocal8Bit());
    qputenv("DRAVOLT_DATA_DIR", (base + QStringLiteral("/datos")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/xdg-config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (base + QStringLiteral("/xdg-data")).toLocal8Bit());
    const QString odbcini = base + QStringLiteral("/odbc.ini");
    QFile(odbcini).open(QIODevice::WriteOnly);
    qputenv("ODBCINI", odbcini.toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    dravolt::caracteres_odbc_utf8();
    dravolt::instalo_bitacora(false);
    dravolt::fijo_notacion_programa();     // as the program does at start-up
    QLoggingCategory::setFilterRules(QStringLiteral("dravolt.*.info=false\ndravolt.info=false"));
    dravolt::pruebas::GrabadorMensajes por_defecto;

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
