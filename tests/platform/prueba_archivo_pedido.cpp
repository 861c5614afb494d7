// A file written at exactly the path a user named (the test sheet's PDF, an exported document):
// never through a link another account planted there or on the way to it, never over another
// account's file, never in a folder other accounts may write that is not the user's.
#include "platform/carpeta_abierta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dravolt;

namespace {

QByteArray contenido(const QString& archivo)
{
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribo(const QString& archivo, const QByteArray& datos)
{
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(datos);
}

bool de_otra_cuenta(const QString& ruta)
{
    return ::chown(QFile::encodeName(ruta).constData(), 65534, 65534) == 0;
}

}  // namespace

// What another account plants at the path or around it is refused with a Spanish message, and
// the user's own file (the link's target) and the other account's file keep their bytes.
TEST(ArchivoPedido, LoPlantadoSeRechazaSinTocarNada)
{
    const bool raiz = ::geteuid() == 0;
    struct Caso {
        const char* nombre;
        // Plants in the shared folder `comun`; returns the path asked for.
        std::function<QString(const QString& comun, const QString& del_usuario)> planto;
        const char* en_mensaje;
        bool solo_root;
    };
    const Caso casos[] = {
        {"enlace al archivo del usuario",
         [](const QString& comun, const QString& del_usuario) {
             const QString hoja = comun + QStringLiteral("/hoja.pdf");
             EXPECT_TRUE(QFile::link(del_usuario, hoja));
             return hoja;
         },
         "es un enlace", false},
        {"enlace colgante hacia la carpeta del usuario",
         [](const QString& comun, const QString& del_usuario) {
             const QString hoja = comun + QStringLiteral("/hoja.pdf");
             EXPECT_TRUE(QFile::link(del_usuario + QStringLiteral(".nuevo"), hoja));
             return hoja;
         },
         "es un enlace", false},
        {"archivo de otra cuenta",
         [](const QString& comun, const QString&) {
             const QString hoja = comun + QStringLiteral("/hoja.pdf");
             escribo(hoja, "de otra cuenta");
             EXPECT_TRUE(de_otra_cuenta(hoja));
             return hoja;
         },
         "no es un archivo suyo", true},
        {"enlace de otra cuenta en la parte de la carpeta, hacia la carpeta del usuario",
         [](const QString& comun, const QString& del_usuario) {
             EXPECT_TRUE(de_otra_cuenta(comun));
             ::chmod(QFile::encodeName(comun).constData(), 0777);
             const QString carpeta = comun + QStringLiteral("/carpeta");
             EXPECT_TRUE(QFile::link(QFileInfo(del_usuario).absolutePath(), carpeta));
             EXPECT_EQ(::lchown(QFile::encodeName(carpeta).constData(), 65534, 65534), 0);
             return carpeta + QLatin1Char('/') + QFileInfo(del_usuario).fileName();
         },
         "es un enlace de otra cuenta", true},
        {"carpeta ajena que todos pueden escribir",
         [](const QString& comun, const QString&) {
             EXPECT_TRUE(de_otra_cuenta(comun));
             ::chmod(QFile::encodeName(comun).constData(), 0777);
             return comun + QStringLiteral("/hoja.pdf");
         },
         "otras cuentas pueden escribir", true},
        {"carpeta ajena con el bit pegajoso, como /tmp",
         [](const QString& comun, const QString&) {
             EXPECT_TRUE(de_otra_cuenta(comun));
             ::chmod(QFile::encodeName(comun).constData(), 01777);
             return comun + QStringLiteral("/hoja.pdf");
         },
         "otras cuentas pueden escribir", true},
    };
    for (const Caso& c : casos) {
        if (c.solo_root && !raiz)
            continue;
        QTemporaryDir casa, compartida;
        const QString del_usuario = casa.filePath(QStringLiteral("contrato.odt"));
        escribo(del_usuario, "el contrato del usuario");
        const QString comun = compartida.filePath(QStringLiteral("comun"));
        ASSERT_TRUE(QDir().mkpath(comun));
        const QString hoja = c.planto(comun, del_usuario);
        const QStringList antes = QDir(comun).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const QByteArray plantado = contenido(hoja);

        const QString error = escribo_archivo_pedido(hoja, "%PDF-1.4 hoja de prueba");
        EXPECT_TRUE(error.contains(QLatin1String(c.en_mensaje))) << c.nombre << ": " << error.toStdString();
        EXPECT_EQ(contenido(del_usuario), "el contrato del usuario") << c.nombre;
        EXPECT_FALSE(QFile::exists(del_usuario + QStringLiteral(".nuevo"))) << c.nombre;
        EXPECT_EQ(contenido(hoja), plantado) << c.nombre;
        EXPECT_EQ(QDir(comun).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), antes) << c.nombre;
        EXPECT_EQ(QDir(casa.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("contrato.odt")}) << c.nombre;
    }
}

// In the user's own folder the file is made new, or the user's own file replaced whole; nothing
// else is left beside it.
TEST(ArchivoPedido, EnLaCarpetaPropiaSeEscribeEntero)
{
    QTemporaryDir casa;
    const QString hoja = casa.filePath(QStringLiteral("hoja prueba ñ.pdf"));
    for (const QByteArray& datos : {QByteArray("%PDF-1.4 primera"), QByteArray("%PDF-1.4 la segunda, más larga")}) {
        EXPECT_EQ(escribo_archivo_pedido(hoja, datos), QString());
        EXPECT_EQ(contenido(hoja), datos);
        EXPECT_FALSE(QFileInfo(hoja).isSymLink());
        EXPECT_EQ(QDir(casa.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("hoja prueba ñ.pdf")});
    }
    EXPECT_FALSE(escribo_archivo_pedido(casa.filePath(QStringLiteral("no/existe/hoja.pdf")), "x").isEmpty());

    // A link of the user's own on the way is the user's choice: the file goes where it leads.
    ASSERT_TRUE(QDir(casa.path()).mkdir(QStringLiteral("salida")));
    ASSERT_TRUE(QFile::link(casa.filePath(QStringLiteral("salida")), casa.filePath(QStringLiteral("atajo"))));
    EXPECT_EQ(escribo_archivo_pedido(casa.filePath(QStringLiteral("atajo/hoja.pdf")), "%PDF-1.4 por el atajo"), QString());
    EXPECT_EQ(contenido(casa.filePath(QStringLiteral("salida/hoja.pdf"))), "%PDF-1.4 por el atajo");
    EXPECT_EQ(QDir(casa.filePath(QStringLiteral("salida"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("hoja.pdf")});
}

// A write that fails once the work file is made (here the account's file-size limit, as a full
// disk would) leaves the file that was there as it was and no work file beside it.
TEST(ArchivoPedido, UnaEscrituraQueFallaNoDejaNadaAMedias)
{
    QTemporaryDir casa;
    const QString hoja = casa.filePath(QStringLiteral("hoja.pdf"));
    escribo(hoja, "%PDF-1.4 la anterior");
    struct rlimit antes {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &antes), 0);
    const auto senal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit corto = antes;
    corto.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &corto), 0);
    const QString error = escribo_archivo_pedido(hoja, QByteArray(64 * 1024, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, senal);
    EXPECT_TRUE(error.startsWith(QStringLiteral("No se pudo escribir ") + hoja)) << error.toStdString();
    EXPECT_EQ(contenido(hoja), "%PDF-1.4 la anterior");
    EXPECT_EQ(QDir(casa.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("hoja.pdf")});
}
