// The installed programs as a user starts them: the program without a display says why it does
// not open and ends with its own code, both programs answer --version, the test sheet never
// waits for a click, and a second start of an account hands its turn to the window already open.

#include "app/forms/instancia_unica.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <future>

namespace dravolt::pruebas {
namespace {

struct Salida {
    int codigo = -1;
    QString texto;
};

Salida corro(const QString& programa, const QStringList& argumentos, const QProcessEnvironment& entorno)
{
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!p.waitForStarted(60000) || !p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

QProcessEnvironment entorno_en(const QTemporaryDir& casa)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("HOME"), casa.path());
    e.insert(QStringLiteral("ODBCINI"), casa.filePath(QStringLiteral("odbc.ini")));
    e.insert(QStringLiteral("DRAVOLT_CONFIG_DIR"), casa.filePath(QStringLiteral("config")));
    e.insert(QStringLiteral("DRAVOLT_DATA_DIR"), casa.filePath(QStringLiteral("datos")));
    e.insert(QStringLiteral("DRAVOLT_MACHINE_DIR"), casa.filePath(QStringLiteral("maquina")));
    return e;
}

// Started where no display can be reached, the program says so in Spanish and ends with its own
// code, never with the toolkit's abort.
TEST(ProgramaSinPantalla, LoDiceYTerminaConSuCodigo)
{
    const struct {
        const char* caso;
        const char* display;
    } casos[] = {{"sin DISPLAY", nullptr}, {"DISPLAY que no responde", ":987"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir casa;
        ASSERT_TRUE(casa.isValid());
        QProcessEnvironment e = entorno_en(casa);
        for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
            e.remove(QLatin1String(v));
        if (c.display)
            e.insert(QStringLiteral("DISPLAY"), QLatin1String(c.display));
        const Salida s = corro(QStringLiteral(DRAVOLT_BUILD_DIR "/dravolt"), {}, e);
        EXPECT_EQ(s.codigo, 3) << s.texto.toStdString();
        EXPECT_TRUE(s.texto.contains(QStringLiteral("Dravolt necesita una pantalla gráfica"))) << s.texto.toStdString();
        EXPECT_FALSE(s.texto.contains(QStringLiteral("Reinstalling"))) << s.texto.toStdString();
    }
}

// Both programs answer --version with the build's version, which the one generated file holds:
// the release that CMakeLists.txt declares and a build number. The answer leaves the account as
// it was.
TEST(ProgramasVersion, AmbosDicenLaDeLaCompilacion)
{
    QFile generado(QStringLiteral(DRAVOLT_BUILD_DIR "/generado/version_programa.cpp"));
    QFile cmake(QStringLiteral(DRAVOLT_SOURCE_DIR "/CMakeLists.txt"));
    ASSERT_TRUE(generado.open(QIODevice::ReadOnly) && cmake.open(QIODevice::ReadOnly));
    const QString version =
        QRegularExpression(QStringLiteral("return \"([^\"]+)\"")).match(QString::fromUtf8(generado.readAll())).captured(1);
    const QString publicacion = QRegularExpression(QStringLiteral("set\\(DRAVOLT_PUBLICACION ([0-9.]+)\\)"))
                                    .match(QString::fromUtf8(cmake.readAll()))
                                    .captured(1);
    ASSERT_FALSE(publicacion.isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(publicacion) + QStringLiteral("\\.[0-9]+$"))
                    .match(version)
                    .hasMatch())
        << version.toStdString() << " / " << publicacion.toStdString();
    for (const char* programa : {"/dravolt", "/dravolt-ajustes"}) {
        SCOPED_TRACE(programa);
        QTemporaryDir casa;
        const Salida s = corro(QStringLiteral(DRAVOLT_BUILD_DIR) + QLatin1String(programa), {QStringLiteral("--version")},
                               entorno_en(casa));
        EXPECT_EQ(s.codigo, 0);
        EXPECT_EQ(s.texto, QStringLiteral("Dravolt ") + version + QLatin1Char('\n'));
        EXPECT_TRUE(QDir(casa.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
            << "--version leaves the account as it was";
    }
}

// The test sheet is a check nobody watches: on an account whose manifests repeat a number for a
// company, the start's notice goes to the log, the error output and the exit code, and the run
// ends by itself instead of waiting for a click on a message window. The start logs once that
// the repeated rows keep the unique index out.
TEST(HojaDePrueba, LosAvisosDelInicioNoEsperanUnClic)
{
    QTemporaryDir casa;
    ASSERT_TRUE(casa.isValid());
    QProcessEnvironment e = entorno_en(casa);
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    e.insert(QStringLiteral("DRAVOLT_SHARE_DIR"), QStringLiteral(DRAVOLT_SOURCE_DIR));
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), casa.path());
    const QString programa = QStringLiteral(DRAVOLT_BUILD_DIR "/dravolt");
    const QString hoja = QStringLiteral("--prueba-impresion=") + casa.filePath(QStringLiteral("hoja.pdf"));
    const Salida primera = corro(programa, {hoja}, e);
    ASSERT_EQ(primera.codigo, 0) << primera.texto.toStdString();

    {
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("hoja_prueba"));
        base.setDatabaseName(casa.filePath(QStringLiteral("datos/mic.db")));
        ASSERT_TRUE(base.open());
        for (const char* s : {"drop index TR600007X02", "insert into TR600007 (codigo, numero, empresa) values (1, 'UY-1', 1)",
                              "insert into TR600007 (codigo, numero, empresa) values (2, 'UY-1', 1)"})
            ASSERT_TRUE(QSqlQuery(base).exec(QLatin1String(s))) << s;
        base.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("hoja_prueba"));
    QFile bitacora(casa.filePath(QStringLiteral("datos/dravolt.log")));
    ASSERT_TRUE(bitacora.open(QIODevice::ReadOnly));
    const qint64 hasta_ahora = bitacora.size();
    QFile::remove(casa.filePath(QStringLiteral("hoja.pdf")));

    const Salida segunda = corro(programa, {hoja}, e);
    EXPECT_EQ(segunda.codigo, 2) << segunda.texto.toStdString();
    const QString aviso = QStringLiteral("Hay manifiestos con el mismo número en una misma empresa: UY-1 (empresa : 2 manifiestos)");
    EXPECT_TRUE(segunda.texto.contains(QStringLiteral("Aviso del inicio: ") + aviso)) << segunda.texto.toStdString();
    EXPECT_TRUE(QFile::exists(casa.filePath(QStringLiteral("hoja.pdf")))) << "the sheet is printed all the same";
    bitacora.seek(hasta_ahora);
    const QString registro = QString::fromUtf8(bitacora.readAll());
    EXPECT_TRUE(registro.contains(aviso)) << registro.toStdString();
    EXPECT_EQ(registro.count(QStringLiteral("Filas repetidas en TR600007 impiden el índice único TR600007X02")), 1)
        << registro.toStdString();
}

// The first start listens on a socket only its owner may reach; a second start of the account
// asks it to show its window and learns that it is open; once the first is gone, or where only
// what a crashed one left remains, the next start is the open one.
TEST(InstanciaUnicaCuenta, ElSegundoInicioTraeAlPrimero)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    std::atomic<int> mostrada{0};
    auto primera = std::make_unique<InstanciaUnica>(carpeta.path());
    ASSERT_FALSE(primera->otra_abierta([&] { ++mostrada; }));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(primera->camino()).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u) << "only the owner reaches the open program";

    // The second start runs beside the first one's message loop, as a second process would.
    auto segunda = std::async(std::launch::async, [&] {
        InstanciaUnica otra(carpeta.path());
        return otra.otra_abierta({});
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return segunda.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000));
    EXPECT_TRUE(segunda.get());
    EXPECT_EQ(mostrada.load(), 1);

    // Gone: the next start is the open one, and it is found by the one after it.
    primera.reset();
    InstanciaUnica tercera(carpeta.path());
    EXPECT_FALSE(tercera.otra_abierta({}));
    auto cuarta = std::async(std::launch::async, [&] { return InstanciaUnica(carpeta.path()).otra_abierta({}); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return cuarta.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000));
    EXPECT_TRUE(cuarta.get());
}

TEST(InstanciaUnicaCuenta, LoQueDejoUnProgramaTerminadoNoLaDetiene)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString camino = InstanciaUnica(carpeta.path()).camino();
    QFile resto(camino);
    ASSERT_TRUE(resto.open(QIODevice::WriteOnly));
    resto.close();
    InstanciaUnica nueva(carpeta.path());
    QString error;
    EXPECT_FALSE(nueva.otra_abierta({}, &error));
    EXPECT_EQ(error, QString());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(camino).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode)) << "it listens where the leftover was";
}

}  // namespace
}  // namespace dravolt::pruebas
