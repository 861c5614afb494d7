// Folders opened one component at a time (another account's link is never followed, the
// account's own is) and the program's own files opened in them, refusing whatever else stands at
// the name and saying what it is.
#include "platform/carpeta_abierta.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/qt_gtest.h"

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dravolt;

namespace {

// Stands for another account. Giving files to it takes root, so the cases that use it are marked
// solo_root.
constexpr uid_t kOtraCuenta = 65534;

// lchown changes a link itself, where chown would change the file it leads to. False when the
// change was refused.
bool de_otra_cuenta(const QString& ruta)
{
    return ::lchown(QFile::encodeName(ruta).constData(), kOtraCuenta, kOtraCuenta) == 0;
}

// The mode is set by chmod because the one mkpath gives depends on the umask. It applies to the
// last folder of the path alone, and a folder already there just gets the new mode.
void carpeta(const QString& ruta, mode_t modo)
{
    ASSERT_TRUE(QDir().mkpath(ruta));
    ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), modo), 0);
}

// The target is stored as written, so a relative one is resolved from the folder the link is in.
void enlace(const QString& destino, const QString& en)
{
    ASSERT_EQ(::symlink(QFile::encodeName(destino).constData(), QFile::encodeName(en).constData()), 0);
}

// The same file (device and inode) at both.
bool mismo(int fd, const QString& ruta)
{
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::stat(QFile::encodeName(ruta).constData(), &b) == 0 && a.st_dev == b.st_dev
           && a.st_ino == b.st_ino;
}

// Empty for a file that can't be opened as well as for an empty one.
QByteArray contenido(const QString& archivo)
{
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Where each walk ends: the folder asked for (through the account's own links) or the reason it
// stops, at the component where it stops.
TEST(CarpetaAbierta, SigueSoloLoQueNingunaOtraCuentaPuedeHaberPuesto)
{
    // Without root the other account's cases can't be built, so the loop skips them.
    const bool raiz = ::geteuid() == 0;
    struct Caso {
        const char* nombre;
        // Builds around the user's folder `salida` in `casa`; returns the path to open.
        std::function<QString(const QString& casa)> planto;
        OpcionesCarpeta opciones;
        FalloCarpeta::Tipo fallo;   // Ninguno: it opens `salida`
        const char* donde;          // where it stops, under `casa` (nullptr: anywhere)
        bool solo_root;
    };
    // Asks also that no other account be able to swap a folder on the way; the rows using it are
    // about who may change the entries of each parent.
    const OpcionesCarpeta estable{.camino_estable = true};
    const Caso casos[] = {
        {"enlace propio", [](const QString& casa) { enlace(casa + "/salida", casa + "/atajo"); return casa + "/atajo"; }, {},
         FalloCarpeta::Ninguno, "", false},
        {"enlace propio relativo que sube",
         [](const QString& casa) {
             carpeta(casa + "/sub", 0700);
             // From casa/sub the target ../salida is casa/salida, so the walk has to go up from
             // the link's folder and not from the one it started in.
             enlace("../salida", casa + "/sub/atajo");
             return casa + "/sub/atajo";
         },
         {}, FalloCarpeta::Ninguno, "", false},
        {"enlace de otra cuenta en una carpeta compartida",
         [](const QString& casa) {
             // The folder is handed over first and the link made and handed over after: root may
             // still write there. The walk stops at the link because of its owner, although it
             // leads to the user's own folder.
             carpeta(casa + "/comun", 0777);
             EXPECT_TRUE(de_otra_cuenta(casa + "/comun"));
             enlace(casa + "/salida", casa + "/comun/carpeta");
             EXPECT_TRUE(de_otra_cuenta(casa + "/comun/carpeta"));
             return casa + "/comun/carpeta";
         },
         {}, FalloCarpeta::EnlaceAjeno, "/comun/carpeta", true},
        {"enlace de otra cuenta a mitad del camino",
         [](const QString& casa) {
             // `sub` really exists behind the link, so following it would succeed. The expected
             // stop is the link, before `sub` is looked at.
             carpeta(casa + "/salida/sub", 0700);
             enlace(casa + "/salida", casa + "/carpeta");
             EXPECT_TRUE(de_otra_cuenta(casa + "/carpeta"));
             return casa + "/carpeta/sub";
         },
         {}, FalloCarpeta::EnlaceAjeno, "/carpeta", true},
        {"la carpeta misma es un enlace propio, donde no se admite",
         [](const QString& casa) { enlace(casa + "/salida", casa + "/atajo"); return casa + "/atajo"; },
         {.sin_enlace_final = true}, FalloCarpeta::EnlaceFinal, "/atajo", false},
        {"enlaces en bucle",
         [](const QString& casa) {
             // a leads to b and b back to a, so the walk has to give up by itself. The place is
             // left open, since either link would be a fair answer.
             enlace(casa + "/b", casa + "/a");
             enlace(casa + "/a", casa + "/b");
             return casa + "/a";
         },
         {}, FalloCarpeta::Sistema, nullptr, false},
        {"un archivo en el camino",
         [](const QString& casa) {
             QFile(casa + "/archivo").open(QIODevice::WriteOnly);
             return casa + "/archivo/salida";
         },
         {}, FalloCarpeta::NoEsCarpeta, "/archivo", false},
        {"falta una carpeta", [](const QString& casa) { return casa + "/falta/salida"; }, {}, FalloCarpeta::NoExiste,
         "/falta", false},
        {"en una carpeta que todos pueden cambiar",
         [](const QString& casa) {
             // The inner folder is made first and the outer one opened to everybody after.
             // `salida` is 0700, yet whoever can write in `comun` can rename it and put another in
             // its place, so the stop is at `comun`.
             carpeta(casa + "/comun/salida", 0700);
             carpeta(casa + "/comun", 0777);
             return casa + "/comun/salida";
         },
         estable, FalloCarpeta::Cambiable, "/comun", false},
        {"en una carpeta con el bit pegajoso, la entrada propia",
         [](const QString& casa) {
             // With the sticky bit, an entry can be renamed or removed only by its owner, the
             // folder's owner or root. The account's own entry therefore stays put, and this row
             // opens although everybody may write in the folder.
             carpeta(casa + "/tmp", 01777);
             EXPECT_TRUE(QDir().rename(casa + "/salida", casa + "/tmp/salida"));
             return casa + "/tmp/salida";
         },
         estable, FalloCarpeta::Ninguno, "", false},
        {"en una carpeta con el bit pegajoso, la entrada de otra cuenta",
         [](const QString& casa) {
             // Same sticky folder, but now the entry's owner is the other account, which may
             // replace it. The stop is reported at the parent, /tmp under `casa`, and not at the
             // entry.
             carpeta(casa + "/tmp/salida", 0700);
             carpeta(casa + "/tmp", 01777);
             EXPECT_TRUE(de_otra_cuenta(casa + "/tmp/salida"));
             return casa + "/tmp/salida";
         },
         estable, FalloCarpeta::Cambiable, "/tmp", true},
        {"en una carpeta de otra cuenta",
         [](const QString& casa) {
             // No write permission for others is needed here: a folder's owner can change its
             // entries and its mode at will.
             carpeta(casa + "/otra/salida", 0700);
             EXPECT_TRUE(de_otra_cuenta(casa + "/otra"));
             return casa + "/otra/salida";
         },
         estable, FalloCarpeta::Cambiable, "/otra", true},
    };
    for (const Caso& c : casos) {
        if (c.solo_root && !raiz)
            continue;
        SCOPED_TRACE(c.nombre);
        QTemporaryDir temporal;
        // The system's temporary folder may itself be reached through a link. Resolved first,
        // `casa` can be compared as text with the place where the walk stopped.
        const QString casa = QDir(temporal.path()).canonicalPath();
        carpeta(casa + "/salida", 0700);
        const QString pedida = c.planto(casa);
        // Worked out after `planto`, which in the sticky row moves `salida` under tmp.
        const QString salida = QFileInfo::exists(casa + "/tmp/salida") ? casa + "/tmp/salida" : casa + "/salida";
        FalloCarpeta fallo;
        const CarpetaAbierta abierta = abro_carpeta(pedida, fallo, c.opciones);
        EXPECT_EQ(fallo.tipo, c.fallo) << fallo.texto().toStdString();
        if (c.fallo == FalloCarpeta::Ninguno) {
            ASSERT_TRUE(abierta.abierta());
            // Compared by device and inode, as the path asked for may go through links and be
            // spelled differently from `salida`.
            EXPECT_TRUE(mismo(abierta.fd(), salida));
        } else {
            EXPECT_FALSE(abierta.abierta());
            if (c.donde) {
                EXPECT_EQ(fallo.donde, casa + QLatin1String(c.donde));
            }
            EXPECT_FALSE(fallo.texto().isEmpty());
        }
    }
}

// None of a, a/b and a/b/c exists beforehand. The mode is checked at each level, since a parent
// left open to others would let them replace what is inside.
TEST(CarpetaAbierta, LasQueFaltanSeHacenSoloParaLaCuenta)
{
    QTemporaryDir temporal;
    const QString pedida = temporal.filePath(QStringLiteral("a/b/c"));
    FalloCarpeta fallo;
    const CarpetaAbierta abierta = abro_carpeta(pedida, fallo, {.creo_faltantes = true});
    ASSERT_TRUE(abierta.abierta()) << fallo.texto().toStdString();
    EXPECT_TRUE(mismo(abierta.fd(), pedida));
    for (const char* parte : {"a", "a/b", "a/b/c"}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(temporal.filePath(QLatin1String(parte))).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << parte;
    }
}

// The program's own file in a checked folder (the log, a lock): made owner-only, or refused with
// what stands at the name in its place, without waiting on a pipe and without touching what a
// link points at.
TEST(ArchivoPropio, LoQueHayEnSuLugarSeDiceYNoSeToca)
{
    // Root is needed just for the row with another account's file.
    const bool raiz = ::geteuid() == 0;
    struct Caso {
        const char* nombre;
        // Returns void because the ASSERT macros inside need it; the loop below watches for their
        // failures.
        std::function<void(const QString& archivo, const QString& del_usuario)> planto;
        const char* en_mensaje;   // nullptr: opened
        bool solo_root;
    };
    const Caso casos[] = {
        {"nada", [](const QString&, const QString&) {}, nullptr, false},
        {"un archivo propio",
         [](const QString& archivo, const QString&) {
             // Left with a line in it, so the append is tried on a file that already has content.
             QFile f(archivo);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("lineas anteriores\n");
         },
         nullptr, false},
        {"un enlace al archivo del usuario", [](const QString& archivo, const QString& del_usuario) { enlace(del_usuario, archivo); },
         "es un enlace a otro lugar", false},
        {"una tubería propia",
         [](const QString& archivo, const QString&) { ASSERT_EQ(::mkfifo(QFile::encodeName(archivo).constData(), 0600), 0); },
         "hay una tubería (FIFO)", false},
        {"una carpeta", [](const QString& archivo, const QString&) { carpeta(archivo, 0700); }, "hay una carpeta", false},
        {"un archivo de otra cuenta",
         [](const QString& archivo, const QString&) {
             // Created and then given away: the name holds a regular file whose owner is the only
             // thing wrong.
             QFile(archivo).open(QIODevice::WriteOnly);
             EXPECT_TRUE(de_otra_cuenta(archivo));
         },
         "pertenece a otra cuenta", true},
    };
    for (const Caso& c : casos) {
        if (c.solo_root && !raiz)
            continue;
        SCOPED_TRACE(c.nombre);
        QTemporaryDir casa;
        // Kept outside `datos`, as the target of the planted link; its bytes and mode are compared
        // at the end of every row.
        const QString del_usuario = casa.filePath(QStringLiteral("contrato.odt"));
        {
            QFile f(del_usuario);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("el contrato del usuario");
        }
        // Readable by others on purpose: the program's files are made owner-only, so if that
        // change went through the link, 0644 would turn into 0600.
        ASSERT_EQ(::chmod(QFile::encodeName(del_usuario).constData(), 0644), 0);
        carpeta(casa.filePath(QStringLiteral("datos")), 0700);
        const QString archivo = casa.filePath(QStringLiteral("datos/dravolt.log"));
        // A failed ASSERT inside the lambda leaves only the lambda. This stops the test too, so
        // that no row runs without its plant.
        ASSERT_NO_FATAL_FAILURE(c.planto(archivo, del_usuario));
        FalloCarpeta fallo;
        const CarpetaAbierta datos = abro_carpeta(casa.filePath(QStringLiteral("datos")), fallo);
        ASSERT_TRUE(datos.abierta());

        QString error;
        // Opening a pipe for writing normally waits for a reader, and here none ever comes: a
        // blocking open would hang the test. On success the caller owns the descriptor and closes
        // it.
        const int fd = abro_archivo_propio(datos, "dravolt.log", O_WRONLY | O_APPEND, error);
        if (!c.en_mensaje) {
            ASSERT_GE(fd, 0) << error.toStdString();
            EXPECT_EQ(::write(fd, "nueva\n", 6), 6);
            ::close(fd);
            // Looks at the end alone, because one row has an earlier line before the new one.
            EXPECT_TRUE(contenido(archivo).endsWith("nueva\n"));
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(archivo).constData(), &st), 0);
            // 077 picks out the bits of the group and of others; the owner's own bits are left
            // free.
            EXPECT_EQ(st.st_mode & 077, 0u) << "only the owner reads the program's files";
        } else {
            EXPECT_EQ(fd, -1);
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.en_mensaje))) << error.toStdString();
            // The call was given just the name dravolt.log, so the full path in the message has to
            // come from the opened folder.
            EXPECT_TRUE(error.contains(archivo)) << error.toStdString();
        }
        // Checked in every row, though the link's row is the one where a write could reach this
        // file.
        EXPECT_EQ(contenido(del_usuario), "el contrato del usuario");
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(del_usuario).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u);
    }
}
