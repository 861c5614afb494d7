// The installed programs as a user starts them: the program without a display says why it does
// not open and ends with its own code, both programs answer --version, the test sheet never
// waits for a click, and a second start of an account hands its turn to the window already open.

#include "app/forms/espera_instancia.h"
#include "app/forms/instancia_unica.h"
#include "platform/carpeta_abierta.h"
#include "platform/version_programa.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "support/espera_prueba.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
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

CarpetaAbierta abierta(const QString& ruta)
{
    FalloCarpeta fallo;
    return abro_carpeta(ruta, fallo);
}

template <typename T>
bool lista(std::future<T>& f)
{
    return QTest::qWaitFor([&] { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, kLimiteEspera);
}

// The first start listens on a socket only its owner may reach; a second start of the account
// asks it to show its window and learns that it is open; once the first is gone, or where only
// what a crashed one left remains, the next start is the open one.
TEST(InstanciaUnicaCuenta, ElSegundoInicioTraeAlPrimero)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const CarpetaAbierta datos = abierta(carpeta.path());
    std::atomic<int> mostrada{0};
    auto primera = std::make_unique<InstanciaUnica>(datos);
    ASSERT_EQ(primera->turno([&] { ++mostrada; }), InstanciaUnica::Turno::Primera);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(primera->camino()).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u) << "only the owner reaches the open program";

    // The second start runs beside the first one's message loop, as a second process would.
    auto segunda = std::async(std::launch::async, [&] { return InstanciaUnica(datos).turno({}); });
    ASSERT_TRUE(lista(segunda));
    EXPECT_EQ(segunda.get(), InstanciaUnica::Turno::Otra);
    EXPECT_EQ(mostrada.load(), 1);

    // Gone: the next start is the open one, and it is found by the one after it.
    primera.reset();
    InstanciaUnica tercera(datos);
    EXPECT_EQ(tercera.turno({}), InstanciaUnica::Turno::Primera);
    auto cuarta = std::async(std::launch::async, [&] { return InstanciaUnica(datos).turno({}); });
    ASSERT_TRUE(lista(cuarta));
    EXPECT_EQ(cuarta.get(), InstanciaUnica::Turno::Otra);
}

// A program that ended without closing (killed, crashed) leaves its socket: nobody holds the
// lock any more, so the next start takes the place.
TEST(InstanciaUnicaCuenta, LoQueDejoUnProgramaTerminadoNoLaDetiene)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const CarpetaAbierta datos = abierta(carpeta.path());
    const QString camino = InstanciaUnica(datos).camino();
    {
        sockaddr_un d {};
        d.sun_family = AF_UNIX;
        const QByteArray c = QFile::encodeName(camino);
        ASSERT_LT(c.size(), qsizetype(sizeof d.sun_path));
        std::memcpy(d.sun_path, c.constData(), size_t(c.size()));
        const int resto = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::bind(resto, reinterpret_cast<const sockaddr*>(&d), sizeof d), 0);
        ::close(resto);
    }
    InstanciaUnica nueva(datos);
    QString error;
    EXPECT_EQ(nueva.turno({}, {}, &error), InstanciaUnica::Turno::Primera);
    EXPECT_EQ(error, QString());
    auto otra = std::async(std::launch::async, [&] { return InstanciaUnica(datos).turno({}); });
    ASSERT_TRUE(lista(otra));
    EXPECT_EQ(otra.get(), InstanciaUnica::Turno::Otra) << "it listens where the leftover was";
}

// Anything but a socket at the socket's place is refused, saying what it is, and left there:
// otherwise every start would take it for a program that ended and open another program.
TEST(InstanciaUnicaCuenta, LoQueNoEsSuSocketSeRechazaYSeDeja)
{
    const struct {
        const char* nombre;
        std::function<void(const QString&)> planto;
        const char* en_mensaje;
    } casos[] = {
        {"una carpeta", [](const QString& c) { ASSERT_TRUE(QDir().mkdir(c)); }, "hay una carpeta"},
        {"un archivo", [](const QString& c) { ASSERT_TRUE(QFile(c).open(QIODevice::WriteOnly)); }, "hay un archivo"},
        {"una tubería", [](const QString& c) { ASSERT_EQ(::mkfifo(QFile::encodeName(c).constData(), 0600), 0); },
         "hay una tubería (FIFO)"},
        {"un enlace", [](const QString& c) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), c)); }, "es un enlace"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir carpeta;
        const CarpetaAbierta datos = abierta(carpeta.path());
        InstanciaUnica instancia(datos);
        ASSERT_NO_FATAL_FAILURE(c.planto(instancia.camino()));
        struct stat antes {};
        ASSERT_EQ(::lstat(QFile::encodeName(instancia.camino()).constData(), &antes), 0);
        QString mensaje;
        EXPECT_EQ(instancia.turno({}, {}, &mensaje), InstanciaUnica::Turno::Rechazada);
        EXPECT_TRUE(mensaje.contains(QString::fromUtf8(c.en_mensaje))) << mensaje.toStdString();
        EXPECT_TRUE(mensaje.contains(instancia.camino())) << mensaje.toStdString();
        struct stat despues {};
        ASSERT_EQ(::lstat(QFile::encodeName(instancia.camino()).constData(), &despues), 0);
        EXPECT_EQ(despues.st_ino, antes.st_ino);
    }
}

// The wait for a program that does not answer is said in a small window, which the keyboard can
// close to stop waiting, and which goes when the wait ends.
TEST(InstanciaUnicaCuenta, LaEsperaSeDiceYSePuedeDejar)
{
    const auto ventana = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("esperaInstancia") && w->isVisible())
                return qobject_cast<QMessageBox*>(w);
        return static_cast<QMessageBox*>(nullptr);
    };
    {
        const InstanciaUnica::Espera espera = espera_con_aviso();
        ASSERT_EQ(ventana(), nullptr);
        EXPECT_TRUE(espera());
        QMessageBox* v = ventana();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->text(), QStringLiteral("Dravolt ya está abierto en esta cuenta; esperando que responda…"));
        EXPECT_TRUE(espera());
        QTest::keyClick(v, Qt::Key_Escape);
        EXPECT_FALSE(espera());
    }
    {
        const InstanciaUnica::Espera espera = espera_con_aviso();
        EXPECT_TRUE(espera());
        ASSERT_NE(ventana(), nullptr);
    }
    EXPECT_EQ(ventana(), nullptr) << "the window goes with the wait";
}

// A message without a line end is cut off at its limit: the open program drops the connection
// instead of taking in whatever is sent, and still answers the next start.
TEST(InstanciaUnicaCuenta, UnMensajeSinFinSeCorta)
{
    QTemporaryDir carpeta;
    const CarpetaAbierta datos = abierta(carpeta.path());
    InstanciaUnica primera(datos);
    ASSERT_EQ(primera.turno({}), InstanciaUnica::Turno::Primera);
    constexpr qint64 kTotal = 64 << 20;
    auto envio = std::async(std::launch::async, [camino = QFile::encodeName(primera.camino())] {
        sockaddr_un d {};
        d.sun_family = AF_UNIX;
        std::memcpy(d.sun_path, camino.constData(), size_t(camino.size()));
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(s, reinterpret_cast<const sockaddr*>(&d), sizeof d) != 0)
            return qint64(-1);
        const QByteArray bloque(1 << 20, 'x');
        qint64 enviado = 0;
        while (enviado < kTotal) {
            const ssize_t n = ::send(s, bloque.constData(), size_t(bloque.size()), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            enviado += n;
        }
        ::close(s);
        return enviado;
    });
    ASSERT_TRUE(lista(envio));
    const qint64 enviado = envio.get();
    EXPECT_GE(enviado, 0);
    EXPECT_LT(enviado, kTotal) << "the connection is dropped once a message passes its limit";
    auto otra = std::async(std::launch::async, [&] { return InstanciaUnica(datos).turno({}); });
    ASSERT_TRUE(lista(otra));
    EXPECT_EQ(otra.get(), InstanciaUnica::Turno::Otra);
}

// What another account of the machine plants where the data folder goes, probed with the
// program itself: the start refuses with its message before it writes anything there, so the
// user's file a planted log link points at keeps its bytes and its mode, the shared folder stays
// as it was, and a socket another account listens at is never asked anything.
TEST(ProgramaCarpetaDeDatos, LoQuePlantaOtraCuentaNoCambiaNadaYElInicioSeNiega)
{
    const bool raiz = ::geteuid() == 0;
    const auto de_otra_cuenta = [raiz](const QString& ruta) {
        if (raiz) {
            EXPECT_EQ(::lchown(QFile::encodeName(ruta).constData(), 65534, 65534), 0) << ruta.toStdString();
        }
    };
    struct Caso {
        const char* nombre;
        // Plants around the data folder `datos` with the shared folder `comun`.
        std::function<void(const QString& datos, const QString& comun, const QString& del_usuario)> planto;
        const char* en_mensaje;
        bool solo_root;
    };
    const Caso casos[] = {
        {"la carpeta de datos enlazada a una compartida, con el registro enlazado al archivo del usuario",
         [&](const QString& datos, const QString& comun, const QString& del_usuario) {
             ASSERT_TRUE(QFile::link(del_usuario, comun + QStringLiteral("/dravolt.log")));
             de_otra_cuenta(comun + QStringLiteral("/dravolt.log"));
             ASSERT_TRUE(QFile::link(comun, datos));
         },
         "es un enlace a otro lugar", false},
        {"la carpeta de datos de otra cuenta, con el registro enlazado al archivo del usuario",
         [&](const QString& datos, const QString&, const QString& del_usuario) {
             ASSERT_TRUE(QDir().mkdir(datos));
             ASSERT_TRUE(QFile::link(del_usuario, datos + QStringLiteral("/dravolt.log")));
             de_otra_cuenta(datos + QStringLiteral("/dravolt.log"));
             de_otra_cuenta(datos);
         },
         "pertenece a otra cuenta", true},
        {"la carpeta de datos enlazada a una compartida donde otra cuenta escucha en el socket",
         [&](const QString& datos, const QString& comun, const QString&) { ASSERT_TRUE(QFile::link(comun, datos)); },
         "es un enlace a otro lugar", false},
    };
    for (const Caso& c : casos) {
        if (c.solo_root && !raiz)
            continue;
        SCOPED_TRACE(c.nombre);
        QTemporaryDir casa, compartida;
        const QString del_usuario = casa.filePath(QStringLiteral("contrato.odt"));
        {
            QFile f(del_usuario);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("el contrato del usuario");
        }
        ASSERT_EQ(::chmod(QFile::encodeName(del_usuario).constData(), 0644), 0);
        const QString comun = compartida.filePath(QStringLiteral("comun"));
        ASSERT_TRUE(QDir().mkdir(comun));
        ASSERT_EQ(::chmod(QFile::encodeName(comun).constData(), 0777), 0);
        de_otra_cuenta(comun);
        // Another account listening where the program's socket goes, answering whatever it is asked.
        QLocalServer ajeno;
        int preguntas = 0;
        QObject::connect(&ajeno, &QLocalServer::newConnection, &ajeno, [&] {
            while (QLocalSocket* s = ajeno.nextPendingConnection()) {
                ++preguntas;
                s->write("ok\n");
                s->flush();
            }
        });
        ASSERT_TRUE(ajeno.listen(comun + QStringLiteral("/dravolt.instancia")));
        // ... and holding the lock by which the program tells a live program of its account.
        const int cerrojo = ::open(QFile::encodeName(comun + QStringLiteral("/dravolt.instancia.lock")).constData(),
                                   O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(cerrojo, 0);
        ASSERT_EQ(::flock(cerrojo, LOCK_EX), 0);
        const auto suelto = qScopeGuard([cerrojo] { ::close(cerrojo); });
        const QString datos = casa.filePath(QStringLiteral("datos"));
        ASSERT_NO_FATAL_FAILURE(c.planto(datos, comun, del_usuario));
        const QStringList antes = QDir(comun).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

        QProcessEnvironment e = entorno_en(casa);
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess p;
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(DRAVOLT_BUILD_DIR "/dravolt"), {});
        QString salida;
        // The refusal is also shown in a window, which stays until the user closes it.
        EXPECT_ESPERA((salida += QString::fromUtf8(p.readAll()), salida.contains(QString::fromUtf8(c.en_mensaje))
                                                                     || p.state() == QProcess::NotRunning));
        p.kill();
        p.waitForFinished(kLimiteEspera);
        salida += QString::fromUtf8(p.readAll());
        EXPECT_TRUE(salida.contains(QString::fromUtf8(c.en_mensaje))) << salida.toStdString();
        EXPECT_FALSE(salida.contains(QStringLiteral("ya está abierto"))) << salida.toStdString();
        EXPECT_EQ(preguntas, 0);
        QFile f(del_usuario);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("el contrato del usuario"));
        EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::ReadGroup | QFileDevice::ReadOther)
            << "the mode of the user's file is left as it was";
        EXPECT_EQ(QDir(comun).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), antes);
        EXPECT_EQ(QDir(casa.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QFileInfo::exists(datos) || QFileInfo(datos).isSymLink()
                      ? (QStringList{QStringLiteral("contrato.odt"), QStringLiteral("datos")})
                      : QStringList{QStringLiteral("contrato.odt")})
            << "nothing else is made in the account";
    }
}

}  // namespace
}  // namespace dravolt::pruebas
