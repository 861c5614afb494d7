/*
 * Checks the settings store behind Registro, which keeps a user hive and a machine hive as
 * ini-style text files. The fixture deletes both files before each test and gives the test one
 * Registro per hive; a test then writes through it or plants raw text, reads back, and compares
 * states, values, file bytes or permission bits. A read answers a state together with a value, and
 * a write answers whether it succeeded, so a failure shows up as a result to compare. Several
 * tests move the folder variables while the same Registro lives on, which works because the hive's
 * path is worked out at the time of the call. The later tests bring in other writers: threads, a
 * held lock file, child processes and edits made behind a copy kept in memory.
 */
#include "platform/carpetas.h"
#include "platform/registro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStringList>

#include "support/utiles_prueba.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>
#include <unistd.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// The doubled backslashes are C++ escapes: the key has single ones, and it appears in the file in
// that form between square brackets.
const QString kPrograma = QStringLiteral("Software\\Veltrasco\\Dravolt");

// Keeps just the nine permission bits, so a regular file's 0100600 comes out as 0600 and compares
// directly with an octal literal. A file that cannot be examined gives -1, which equals no real
// mode and so fails the comparison.
int modo(const QString& archivo)
{
    struct stat st {};
    if (::stat(QFile::encodeName(archivo).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

// An absent file and an empty one both give an empty array, so tests that care about the
// difference ask QFileInfo::exists as well.
QByteArray contenido(const QString& archivo)
{
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the parent folders first, since opening a QFile does not create them. A failed ASSERT
// leaves this function but not the test that called it. The data is flushed when f goes out of
// scope, so it is on disk for the caller's next read.
void escribo_archivo(const QString& archivo, const QByteArray& datos)
{
    QDir().mkpath(QFileInfo(archivo).absolutePath());
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(datos);
}

// GoogleTest builds a new fixture for each test, and the two Registro members are constructed
// before SetUp runs. The files are therefore deleted under objects that already exist, which must
// find the hive empty at their first read.
class RegistroPrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The results are ignored on purpose: remove answers false when there is no file, the
        // usual case for a first test.
        QFile::remove(archivo_colmena(Colmena::Usuario));
        QFile::remove(archivo_colmena(Colmena::Maquina));
    }
    Registro usuario{Colmena::Usuario};
    Registro maquina{Colmena::Maquina};
};

}  // namespace

TEST_F(RegistroPrueba, LasColmenasVivenEnSusCarpetas)
{
    EXPECT_EQ(archivo_colmena(Colmena::Usuario), carpeta_configuracion_usuario() + QStringLiteral("/user.ini"));
    EXPECT_EQ(archivo_colmena(Colmena::Maquina), carpeta_maquina() + QStringLiteral("/machine.ini"));
    // SetUp has removed both files, so the existence checks below show that a first write creates
    // its hive.
    ASSERT_TRUE(usuario.grabo_texto(kPrograma, QStringLiteral("A"), QStringLiteral("1")));
    ASSERT_TRUE(maquina.grabo_entero(kPrograma, QStringLiteral("A"), 2));
    EXPECT_TRUE(QFileInfo::exists(archivo_colmena(Colmena::Usuario)));
    EXPECT_TRUE(QFileInfo::exists(archivo_colmena(Colmena::Maquina)));
    // The two hives are apart: the same key and name hold different values.
    EXPECT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("A")).valor, QStringLiteral("1"));
    EXPECT_EQ(maquina.leo_entero(kPrograma, QStringLiteral("A")).valor, 2);
    // A value that exists with another type has a state of its own, so a caller can tell it from a
    // missing one; the stored 2 is not turned into the text "2".
    EXPECT_EQ(maquina.leo_texto(kPrograma, QStringLiteral("A")).estado, EstadoLectura::OtroTipo);
}

// Key paths and names are matched without regard to case, while the file keeps the spelling it was
// first given. The last row also has a leading, a doubled and a trailing separator, and must still
// reach the same three-part key.
TEST_F(RegistroPrueba, ClavesYNombresSinDistinguirMayusculas)
{
    ASSERT_TRUE(usuario.grabo_texto(QStringLiteral("Software\\Veltrasco\\Dravolt"), QStringLiteral("Dir_Temp"),
                                    QStringLiteral("/tmp/x")));
    struct Caso { const char* clave; const char* nombre; };
    const Caso casos[] = {
        {"Software\\Veltrasco\\Dravolt", "Dir_Temp"},
        {"SOFTWARE\\VELTRASCO\\DRAVOLT", "DIR_TEMP"},
        {"software\\veltrasco\\dravolt", "dir_temp"},
        {"\\Software\\\\Veltrasco\\DRAVOLT\\", "dIR_tEMP"},   // separators tidied
    };
    for (const auto& c : casos) {
        const auto l = usuario.leo_texto(QString::fromUtf8(c.clave), QString::fromUtf8(c.nombre));
        EXPECT_EQ(l.estado, EstadoLectura::Leido) << c.clave << " " << c.nombre;
        EXPECT_EQ(l.valor, QStringLiteral("/tmp/x")) << c.clave << " " << c.nombre;
    }
    // Writing under another spelling replaces the value and keeps the first spelling.
    ASSERT_TRUE(usuario.grabo_texto(QStringLiteral("SOFTWARE\\VELTRASCO\\DRAVOLT"), QStringLiteral("DIR_TEMP"),
                                    QStringLiteral("/otra")));
    // A second entry differing only in case would make this list two names long.
    EXPECT_EQ(usuario.nombres_valores(kPrograma), QStringList{QStringLiteral("Dir_Temp")});
    EXPECT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("dir_temp")).valor, QStringLiteral("/otra"));
    EXPECT_TRUE(contenido(usuario.archivo()).contains("[Software\\Veltrasco\\Dravolt]"));
    // The byte search is case sensitive, so it would notice a header rewritten, or added again, in
    // the later spelling.
    EXPECT_FALSE(contenido(usuario.archivo()).contains("SOFTWARE\\VELTRASCO"));
}

// Goes through the read states from the outside in: no key, then a key without the value, then a
// value of another type. The same question about X changes from SinClave to SinValor once a key
// below the program's exists.
TEST_F(RegistroPrueba, ClaveValorYTipoFaltantes)
{
    EXPECT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("X")).estado, EstadoLectura::SinClave);
    EXPECT_FALSE(QFileInfo::exists(usuario.archivo()));   // reading creates nothing

    ASSERT_TRUE(usuario.grabo_entero(kPrograma + QStringLiteral("\\CFG\\PLANILLA"), QStringLiteral("N"), 1));
    // A key below makes every key above it exist, as on Windows.
    EXPECT_TRUE(usuario.existe_clave(kPrograma));
    EXPECT_TRUE(usuario.existe_clave(QStringLiteral("software\\veltrasco")));
    // Keys are compared part by part: "Drav" is the start of the text "Dravolt" but names a
    // different key.
    EXPECT_FALSE(usuario.existe_clave(QStringLiteral("Software\\Veltrasco\\Drav")));   // not a prefix of a name
    EXPECT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("X")).estado, EstadoLectura::SinValor);
    EXPECT_EQ(usuario.leo_entero(kPrograma + QStringLiteral("\\cfg\\planilla"), QStringLiteral("n")).estado,
              EstadoLectura::Leido);
    EXPECT_EQ(usuario.leo_texto(kPrograma + QStringLiteral("\\cfg\\planilla"), QStringLiteral("n")).estado,
              EstadoLectura::OtroTipo);

    ASSERT_TRUE(usuario.grabo_texto(kPrograma, QStringLiteral("T"), QStringLiteral("5")));
    // Digits stored as text are not parsed, so "5" does not become 5. The value returned beside
    // OtroTipo is 0, the same as a stored zero, and only the state tells the two apart.
    const auto como_entero = usuario.leo_entero(kPrograma, QStringLiteral("T"));
    EXPECT_EQ(como_entero.estado, EstadoLectura::OtroTipo);
    EXPECT_EQ(como_entero.valor, 0);
}

// Everything is written before anything is read, so each write must also leave the earlier values
// intact, not just store its own.
TEST_F(RegistroPrueba, TextosYEnterosVuelvenIguales)
{
    // Most of these collide with the file's own syntax: quotes, backslashes, line breaks, a
    // section header, a comment sign, the dword prefix. Unless they are escaped on writing, they
    // would come back cut short, as another type, or as a separate line.
    const QString textos[] = {
        QString(),
        QStringLiteral(" con blancos al borde  "),
        QStringLiteral("comillas \"dobles\" y 'simples'"),
        QStringLiteral("barras \\ invertidas \\\\ y \\n literal"),
        QStringLiteral("línea 1\nlínea 2\r\nfin\t"),
        QStringLiteral("USER=abc;[CONFIG]|x"),
        QStringLiteral("[parece un cabezal]"),
        QStringLiteral("; parece un comentario"),
        QStringLiteral("dword:00000001"),
        QString::fromUtf8("ñandú €"),
        QString(QChar(0x01)) + QStringLiteral("control") + QChar(0x7f),
    };
    int i = 0;
    for (const QString& t : textos)
        ASSERT_TRUE(usuario.grabo_texto(kPrograma, QStringLiteral("T%1").arg(i++), t));
    // The lowest int is written as a subtraction because the literal 2147483648 does not fit an
    // int and would take a wider type.
    const int enteros[] = {0, 1, -1, 587, 2147483647, -2147483647 - 1};
    int j = 0;
    for (const int n : enteros)
        ASSERT_TRUE(usuario.grabo_entero(kPrograma, QStringLiteral("E%1").arg(j++), n));
    // Odd names survive too.
    ASSERT_TRUE(usuario.grabo_texto(kPrograma, QStringLiteral("nombre = con \"igual\""), QStringLiteral("v")));

    i = 0;
    for (const QString& t : textos) {
        const auto l = usuario.leo_texto(kPrograma, QStringLiteral("T%1").arg(i++));
        EXPECT_EQ(l.estado, EstadoLectura::Leido) << t.toStdString();
        // QString compares null and empty as equal, so the null text at T0 may come back as
        // either.
        EXPECT_EQ(l.valor, t.isNull() ? QString(QLatin1String("")) : t) << t.toStdString();
    }
    j = 0;
    for (const int n : enteros)
        EXPECT_EQ(usuario.leo_entero(kPrograma, QStringLiteral("E%1").arg(j++)).valor, n) << n;
    // This name holds an equals sign and quotes, so cutting the line at its first equals sign
    // would lose part of it; the quoted name has to be read to its real end.
    EXPECT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("nombre = con \"igual\"")).valor, QStringLiteral("v"));
}

// Starts from a file the program did not write, then makes three kinds of change: a new name in an
// existing key, a new key, and a replaced value. What none of them mentions must survive all
// three.
TEST_F(RegistroPrueba, UnaEscrituraNoPierdeOtrosValores)
{
    escribo_archivo(usuario.archivo(),
                    "[Software\\Veltrasco\\Dravolt]\n"
                    "\"BIN\"=hex:01,02,03\n"
                    "\"PASSWD\"=\"clave\"\n"
                    "[Software\\Veltrasco\\Proxy]\n"
                    "\"PORT\"=dword:00000050\n");
    ASSERT_TRUE(usuario.grabo_texto(kPrograma, QStringLiteral("HOST"), QStringLiteral("smtp.example")));
    ASSERT_TRUE(usuario.grabo_entero(QStringLiteral("Software\\Veltrasco\\Otra"), QStringLiteral("N"), 3));
    ASSERT_TRUE(usuario.grabo_texto(kPrograma, QStringLiteral("PASSWD"), QStringLiteral("nueva")));

    EXPECT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("PASSWD")).valor, QStringLiteral("nueva"));
    EXPECT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("HOST")).valor, QStringLiteral("smtp.example"));
    // The dword digits are hexadecimal: 00000050 is 5 * 16 = 80.
    EXPECT_EQ(usuario.leo_entero(QStringLiteral("Software\\Veltrasco\\Proxy"), QStringLiteral("PORT")).valor, 80);
    EXPECT_EQ(usuario.leo_entero(QStringLiteral("Software\\Veltrasco\\Otra"), QStringLiteral("N")).valor, 3);
    // A value of a kind the program does not write is kept as it was, unreadable as text or integer.
    EXPECT_TRUE(contenido(usuario.archivo()).contains("\"BIN\"=hex:01,02,03"));
    EXPECT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("BIN")).estado, EstadoLectura::OtroTipo);
    EXPECT_EQ(usuario.leo_entero(kPrograma, QStringLiteral("BIN")).estado, EstadoLectura::OtroTipo);
    // No temporary file or lock is left behind.
    const QStringList restos = QDir(carpeta_configuracion_usuario()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(restos, QStringList{QStringLiteral("user.ini")});
}

// A hand-edited file may have a byte order mark, CRLF line ends, stray blanks, names without
// quotes and broken lines. A bad line must cost no more than itself: the good values around it
// still read.
TEST_F(RegistroPrueba, ArchivoEscritoAMano)
{
    escribo_archivo(usuario.archivo(),
                    "\xEF\xBB\xBF; comentario\r\n"
                    "# otro comentario\r\n"
                    "\"SUELTO\"=\"fuera de toda clave\"\r\n"
                    "  [Software\\Veltrasco\\Dravolt]   \r\n"
                    "SIN_COMILLAS = \"texto\"\r\n"
                    "\"ENTERO\" = dword:0000000A\r\n"
                    "\"MAL_HEX\"=dword:zz\r\n"
                    "\"LARGO\"=dword:123456789\r\n"
                    "\"SIN_CIERRE\"=\"abc\r\n"
                    "linea sin igual\r\n"
                    "=\"sin nombre\"\r\n"
                    "\"DOBLE\"=\"primero\"\r\n"
                    "\"doble\"=\"segundo\"\r\n"
                    "[]\r\n"
                    "\"PERDIDO\"=\"bajo una clave vacia\"\r\n");
    // The field texto is the state expected when reading as text. A known name with an unusable
    // value counts as present with another type: MAL_HEX has no hex digits, LARGO has nine where a
    // dword takes eight, SIN_CIERRE lacks its closing quote. Lines outside the key, or without an
    // equals sign, leave no value in it and give SinValor.
    struct Caso { const char* nombre; EstadoLectura texto; const char* valor; };
    const Caso casos[] = {
        {"SIN_COMILLAS", EstadoLectura::Leido, "texto"},
        {"ENTERO", EstadoLectura::OtroTipo, ""},
        {"MAL_HEX", EstadoLectura::OtroTipo, ""},
        {"LARGO", EstadoLectura::OtroTipo, ""},
        {"SIN_CIERRE", EstadoLectura::OtroTipo, ""},
        {"DOBLE", EstadoLectura::Leido, "segundo"},     // the later line holds
        {"SUELTO", EstadoLectura::SinValor, ""},
        {"PERDIDO", EstadoLectura::SinValor, ""},
        {"linea sin igual", EstadoLectura::SinValor, ""},
    };
    for (const auto& c : casos) {
        const auto l = usuario.leo_texto(kPrograma, QString::fromUtf8(c.nombre));
        EXPECT_EQ(l.estado, c.texto) << c.nombre;
        EXPECT_EQ(l.valor, QString::fromUtf8(c.valor)) << c.nombre;
    }
    // 0000000A is hexadecimal for 10, found here although the name is asked for in lower case.
    EXPECT_EQ(usuario.leo_entero(kPrograma, QStringLiteral("entero")).valor, 10);
    EXPECT_EQ(usuario.leo_entero(kPrograma, QStringLiteral("MAL_HEX")).estado, EstadoLectura::OtroTipo);
}

TEST_F(RegistroPrueba, ColmenaDeUsuarioSoloParaSuDuenio)
{
    ASSERT_TRUE(usuario.grabo_texto(kPrograma, QStringLiteral("PASSWD"), QStringLiteral("secreto")));
    EXPECT_EQ(modo(usuario.archivo()), 0600);
    // A file left readable by others is made private again at the next write.
    ASSERT_EQ(::chmod(QFile::encodeName(usuario.archivo()).constData(), 0644), 0);
    // Writes a different name from the one read back below, so the test shows both that the mode
    // is tightened and that the stored PASSWD is carried over.
    ASSERT_TRUE(usuario.grabo_texto(kPrograma, QStringLiteral("USER"), QStringLiteral("u")));
    EXPECT_EQ(modo(usuario.archivo()), 0600);
    EXPECT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("PASSWD")).valor, QStringLiteral("secreto"));

    ASSERT_TRUE(maquina.grabo_entero(kPrograma, QStringLiteral("TIPO_MENSAJERIA"), 2));
    // The machine hive is shared: other accounts may read it, and its owner alone may write.
    EXPECT_EQ(modo(maquina.archivo()), 0644);
}

TEST_F(RegistroPrueba, ColmenaDeMaquinaQueNoSePuedeEscribir)
{
    ASSERT_TRUE(maquina.grabo_entero(kPrograma, QStringLiteral("TIPO_MENSAJERIA"), 4));
    const QByteArray antes = contenido(maquina.archivo());

    // A folder that cannot be made, whoever runs the test: its parent is a file.
    const QString bloqueo = carpeta_configuracion_usuario() + QStringLiteral("/soy_un_archivo");
    escribo_archivo(bloqueo, "x");
    {
        // The same maquina object now looks under the blocked path, which is why its read finds no
        // key instead of the 4 stored before. The comparison after the block needs the variable
        // back at its earlier value, so v must not outlive these braces.
        VariableMovida v("DRAVOLT_MACHINE_DIR", bloqueo + QStringLiteral("/maquina"));
        LogCapturado log;
        EXPECT_FALSE(maquina.grabo_entero(kPrograma, QStringLiteral("TIPO_MENSAJERIA"), 777));
        EXPECT_TRUE(log.todo().contains(QStringLiteral("TIPO_MENSAJERIA"))) << log.todo().toStdString();
        EXPECT_FALSE(log.todo().contains(QStringLiteral("777")));   // values are never logged
        EXPECT_FALSE(maquina.creo_clave(kPrograma));
        EXPECT_EQ(maquina.leo_entero(kPrograma, QStringLiteral("TIPO_MENSAJERIA")).estado, EstadoLectura::SinClave);
    }
    EXPECT_EQ(contenido(maquina.archivo()), antes);

    // A machine folder the user may read but not write (only meaningful when not run as root).
    if (::geteuid() != 0) {
        const QString carpeta = carpeta_maquina();
        // Without the folder's write bit no file can be created, renamed or removed in it, while
        // the execute bit still lets a known name be opened. Root is not held by these bits, hence
        // the check above.
        QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(maquina.grabo_entero(kPrograma, QStringLiteral("TIPO_MENSAJERIA"), 5));
        EXPECT_EQ(maquina.leo_entero(kPrograma, QStringLiteral("TIPO_MENSAJERIA")).valor, 4);   // still readable
        // The write bit has to come back: the next test's SetUp deletes the hive file inside this
        // folder.
        QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

// Refuses a key that is empty, one made of separators alone, and one with a line break, which
// would split its header over two lines of the file. The refusal must come before the hive is
// created.
TEST_F(RegistroPrueba, ClavesInvalidasNoSeEscriben)
{
    const QString claves[] = {QString(), QStringLiteral("\\\\"), QStringLiteral("Software\\con\nsalto")};
    for (const QString& c : claves) {
        EXPECT_FALSE(usuario.grabo_texto(c, QStringLiteral("A"), QStringLiteral("b"))) << c.toStdString();
        EXPECT_FALSE(usuario.creo_clave(c)) << c.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(usuario.archivo()));
}

TEST_F(RegistroPrueba, SubclavesValoresYBorrado)
{
    const QString mail = QStringLiteral("SOFTWARE\\Clients\\Mail");
    ASSERT_TRUE(maquina.creo_clave(mail + QStringLiteral("\\Thunderbird")));
    ASSERT_TRUE(maquina.grabo_texto(mail + QStringLiteral("\\Evolution\\shell"), QStringLiteral("cmd"), QStringLiteral("e")));
    ASSERT_TRUE(maquina.grabo_texto(mail + QStringLiteral("\\evolution"), QStringLiteral("x"), QStringLiteral("y")));
    ASSERT_TRUE(maquina.creo_clave(QStringLiteral("SOFTWARE\\Clients\\MailOtro")));
    // Subkeys come in the order they were made, not sorted, and one level deep, so shell is not
    // listed. Evolution first exists just as the parent of shell; the later write under
    // "evolution" reaches the same key, which is listed once with its first spelling. MailOtro
    // shares the leading text but is no child of Mail.
    EXPECT_EQ(maquina.subclaves(QStringLiteral("software\\clients\\mail")),
              (QStringList{QStringLiteral("Thunderbird"), QStringLiteral("Evolution")}));
    EXPECT_EQ(maquina.nombres_valores(mail + QStringLiteral("\\EVOLUTION")), QStringList{QStringLiteral("x")});

    ASSERT_TRUE(maquina.borro_valor(mail + QStringLiteral("\\evolution"), QStringLiteral("X")));
    EXPECT_FALSE(maquina.existe_valor(mail + QStringLiteral("\\evolution"), QStringLiteral("x")));
    // Deleting a value that is not there counts as success, since the result is what was asked
    // for.
    EXPECT_TRUE(maquina.borro_valor(mail, QStringLiteral("no_existe")));

    // Removing a key takes everything below it too, including the nested shell.
    ASSERT_TRUE(maquina.borro_clave(mail));
    EXPECT_FALSE(maquina.existe_clave(mail + QStringLiteral("\\Evolution\\shell")));
    EXPECT_FALSE(maquina.existe_clave(mail));
    EXPECT_TRUE(maquina.existe_clave(QStringLiteral("SOFTWARE\\Clients\\MailOtro")));   // a sibling stays
}

TEST_F(RegistroPrueba, EscriturasSimultaneasNoSePisan)
{
    constexpr int kHilos = 4;
    constexpr int kPorHilo = 20;
    std::vector<std::thread> hilos;
    for (int h = 0; h < kHilos; ++h) {
        // Each thread has its own Registro, so the writes must be kept apart between objects, not
        // inside one. Names never repeat across threads, so an overwritten update shows as a
        // missing name. The results of the writes are not looked at here; a refused one lowers the
        // count of 80 checked below. Values identify their writer: thread 2, step 5 stores 205.
        hilos.emplace_back([h] {
            Registro r(Colmena::Usuario);
            for (int i = 0; i < kPorHilo; ++i)
                r.grabo_entero(kPrograma, QStringLiteral("H%1_%2").arg(h).arg(i), h * 100 + i);
        });
    }
    // The joins come before the reads so that every write has ended, and because destroying a
    // thread that is still joinable terminates the program.
    for (auto& t : hilos)
        t.join();
    EXPECT_EQ(usuario.nombres_valores(kPrograma).size(), kHilos * kPorHilo);
    for (int h = 0; h < kHilos; ++h)
        for (int i = 0; i < kPorHilo; ++i)
            EXPECT_EQ(usuario.leo_entero(kPrograma, QStringLiteral("H%1_%2").arg(h).arg(i)).valor, h * 100 + i);
}

// The planted bytes are not valid UTF-8, so they must be recognised as Windows-1252, where f1 is ñ
// and 80 is €. The literal is split after f1 because the letter a that follows is itself a hex
// digit and would be taken into the escape.
TEST_F(RegistroPrueba, UnArchivoEditadoAManoConservaComentariosYValoresAlGrabar)
{
    // Edited in a Windows editor: Windows-1252 bytes (ñ, €), comments above keys and values.
    escribo_archivo(usuario.archivo(),
                    "; configuraci\xf3n de la estaci\xf3n\r\n"
                    "[Software\\Veltrasco\\Dravolt]\r\n"
                    "# clave del correo, cambiada el lunes\r\n"
                    "\"SMTP_PASSWD\"=\"contrase\xf1" "a\x80\"\r\n"
                    "\"USER\"=\"Mu\xf1oz\"\r\n"
                    "; el proxy de la oficina\r\n"
                    "[Software\\Veltrasco\\Proxy]\r\n"
                    "\"HOST\"=\"proxy\"\r\n"
                    "; fin\r\n");
    EXPECT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("SMTP_PASSWD")).valor, QStringLiteral("contraseña€"));
    ASSERT_TRUE(usuario.grabo_texto(kPrograma, QStringLiteral("USER"), QStringLiteral("Núñez")));
    // The other key has a HOST of its own; the new one must go into the program's key and leave
    // that one at "proxy".
    ASSERT_TRUE(usuario.grabo_texto(kPrograma, QStringLiteral("HOST"), QStringLiteral("smtp")));

    EXPECT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("SMTP_PASSWD")).valor, QStringLiteral("contraseña€"));
    EXPECT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("USER")).valor, QStringLiteral("Núñez"));
    EXPECT_EQ(usuario.leo_texto(QStringLiteral("Software\\Veltrasco\\Proxy"), QStringLiteral("HOST")).valor,
              QStringLiteral("proxy"));
    // The file is now decoded as UTF-8: the first write converts the whole of it, comments
    // included. Splitting on the line feed and then matching whole lines also shows that no
    // carriage returns remain. Blank lines are dropped, so they do not count between a comment and
    // what follows it.
    const QString texto = QString::fromUtf8(contenido(usuario.archivo()));
    const QStringList lineas = texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Each comment still stands right above what it stood above, in the file's order.
    auto encima = [&](const QString& comentario, const QString& siguiente) {
        // A missing comment gives -1 and one on the last line has nothing after it; both answer
        // false instead of indexing outside the list.
        const qsizetype i = lineas.indexOf(comentario);
        return i >= 0 && i + 1 < lineas.size() && lineas[i + 1].startsWith(siguiente);
    };
    EXPECT_EQ(lineas.value(0), QStringLiteral("; configuración de la estación"));
    EXPECT_TRUE(encima(QStringLiteral("# clave del correo, cambiada el lunes"), QStringLiteral("\"SMTP_PASSWD\"")));
    EXPECT_TRUE(encima(QStringLiteral("; el proxy de la oficina"), QStringLiteral("[Software\\Veltrasco\\Proxy]")));
    EXPECT_EQ(lineas.last(), QStringLiteral("; fin"));
}

TEST_F(RegistroPrueba, UnaEscrituraBloqueadaFallaYDiceElMotivo)
{
    ASSERT_TRUE(usuario.grabo_texto(kPrograma, QStringLiteral("A"), QStringLiteral("1")));
    // Another process holds the hive's lock (a live lock of this process is one too).
    QLockFile otro(usuario.archivo() + QStringLiteral(".lock"));
    ASSERT_TRUE(otro.tryLock(0));
    EXPECT_FALSE(usuario.grabo_texto(kPrograma, QStringLiteral("A"), QStringLiteral("2")));
    // The reason is asked for straight after the refused write, with no other hive call between
    // them, since it describes the last failure.
    EXPECT_EQ(motivo_ultimo_fallo_registro(), QStringLiteral("otro proceso lo tiene bloqueado"));
    otro.unlock();
    // The refused write must have left the old value, not a partly written file.
    EXPECT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("A")).valor, QStringLiteral("1"));
}

// Changes made outside the program, by hand or by another process, are seen by the next read:
// on a file written just now (a change within the same tick of the file system's clock keeps
// the size and the times) and on one last changed long ago.
TEST_F(RegistroPrueba, UnCambioHechoPorOtroSeVeEnLaLecturaSiguiente)
{
    const QByteArray uno = "[Software\\Veltrasco\\Dravolt]\n\"VALOR\"=\"uno\"\n";
    const QByteArray dos = "[Software\\Veltrasco\\Dravolt]\n\"VALOR\"=\"dos\"\n";   // the same size
    // The shell receives the text as $1 and the path as $2, with "sh" filling $0, so quotes and
    // backslashes in them need no escaping inside the script. The call waits for the process and
    // returns its exit code, 0 when the whole script worked.
    auto en_otro_proceso = [](const char* guion, const QByteArray& datos, const QString& archivo) {
        return QProcess::execute(QStringLiteral("/bin/sh"),
                                 {QStringLiteral("-c"), QString::fromLatin1(guion), QStringLiteral("sh"),
                                  QString::fromUtf8(datos), archivo});
    };
    struct Caso {
        const char* nombre;
        std::function<void(const QString&)> cambio;
        EstadoLectura estado;
        const char* valor;
    };
    const Caso casos[] = {
        {"a mano en el lugar, mismo largo y mismas fechas",
         [&](const QString& archivo) {
             struct stat antes {};
             ASSERT_EQ(::stat(QFile::encodeName(archivo).constData(), &antes), 0);
             QFile f(archivo);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // Opened without truncating: the new text has the same length, so it covers the old
             // one completely and the file keeps its inode and size.
             ASSERT_EQ(f.write(dos), dos.size());
             f.close();
             // The times go back after the close, because writing moves the modification time. The
             // status-change time cannot be set this way, so it is what still shows in stat that
             // the file was touched.
             const timespec fechas[2] = {antes.st_atim, antes.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(archivo).constData(), fechas, 0), 0);
         },
         EstadoLectura::Leido, "dos"},
        {"otro proceso lo reemplaza con el mismo largo y la misma fecha",
         [&](const QString& archivo) {
             // Builds the new file beside the old one, copies the old times onto it and renames it
             // into place. Size and modification time match the old file, but the name now leads
             // to another inode.
             ASSERT_EQ(en_otro_proceso("printf '%s' \"$1\" > \"$2.nuevo\" && touch -r \"$2\" \"$2.nuevo\" "
                                       "&& mv \"$2.nuevo\" \"$2\"",
                                       dos, archivo),
                       0);
         },
         EstadoLectura::Leido, "dos"},
        {"otro proceso agrega una línea",
         [&](const QString& archivo) {
             // Adds a second line for the same name instead of editing the first; the later line
             // holds, so the read gives "tres".
             ASSERT_EQ(en_otro_proceso("printf '%s' \"$1\" >> \"$2\"", "\"VALOR\"=\"tres\"\n", archivo), 0);
         },
         EstadoLectura::Leido, "tres"},
        {"otro proceso lo borra",
         [&](const QString& archivo) { ASSERT_EQ(en_otro_proceso("rm \"$2\"", {}, archivo), 0); },
         EstadoLectura::SinClave, ""},
    };
    // Each case on a hive of its own folder. The old files are written first and read only when
    // their last change is more than two seconds past, so a kept copy answers their second read.
    const QString base = carpeta_configuracion_usuario() + QStringLiteral("/casos");
    // Gives, for instance, casos/1_antiguo for the second case on an old file. Separate paths keep
    // a copy remembered in one round from answering in another.
    auto carpeta = [&](size_t caso, bool antiguo) {
        return base + QStringLiteral("/%1_%2").arg(caso).arg(antiguo ? QStringLiteral("antiguo") : QStringLiteral("nuevo"));
    };
    for (size_t i = 0; i < std::size(casos); ++i) {
        VariableMovida v("DRAVOLT_CONFIG_DIR", carpeta(i, true));
        escribo_archivo(usuario.archivo(), uno);
    }
    // One wait, placed between writing all the old files and the first read of them, serves the
    // four cases; sleeping inside the loop would repeat it for each.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    for (size_t i = 0; i < std::size(casos); ++i) {
        for (const bool antiguo : {false, true}) {
            const Caso& c = casos[i];
            SCOPED_TRACE(std::string(c.nombre) + (antiguo ? " (archivo antiguo)" : " (archivo recién escrito)"));
            VariableMovida v("DRAVOLT_CONFIG_DIR", carpeta(i, antiguo));
            const QString archivo = usuario.archivo();
            if (!antiguo)
                escribo_archivo(archivo, uno);
            // Read twice: the second read is the one a kept copy would answer.
            ASSERT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("VALOR")).valor, QStringLiteral("uno"));
            ASSERT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("VALOR")).valor, QStringLiteral("uno"));
            c.cambio(archivo);
            const auto l = usuario.leo_texto(kPrograma, QStringLiteral("VALOR"));
            EXPECT_EQ(l.estado, c.estado);
            EXPECT_EQ(l.valor, QString::fromUtf8(c.valor));
            // And the program's own write after it is seen as well.
            ASSERT_TRUE(usuario.grabo_texto(kPrograma, QStringLiteral("VALOR"), QStringLiteral("propio")));
            // In the case that deletes the file, this also shows that the program's write makes
            // the hive anew.
            EXPECT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("VALOR")).valor, QStringLiteral("propio"));
        }
    }
    // The path in base was worked out before the variable was moved, so it still names the folder
    // holding all the case folders.
    QDir(base).removeRecursively();
}

TEST_F(RegistroPrueba, ConColmenasEnMemoriaSeVenLosCambiosDeOtrosYLosPropios)
{
    // While the start-up keeps the hives, a file written moments ago answers from the kept copy,
    // but a change of the file by another writer, its removal and the program's own writes are
    // all seen at the next read.
    const QString archivo = usuario.archivo();
    escribo_archivo(archivo, "[Software\\Veltrasco\\Dravolt]\n\"VALOR\"=\"uno\"\n");
    // Holds for as long as this object lives, so it is declared before the reads. The first pass
    // of the loop loads the hive and the second can be answered from memory, with no need for the
    // two-second ageing used in the test above.
    ColmenasEnMemoria colmenas;
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("VALOR")).valor, QStringLiteral("uno"));
    escribo_archivo(archivo, "[Software\\Veltrasco\\Dravolt]\n\"VALOR\"=\"de otro\"\n");
    EXPECT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("VALOR")).valor, QStringLiteral("de otro"));
    ASSERT_TRUE(usuario.grabo_texto(kPrograma, QStringLiteral("VALOR"), QStringLiteral("propio")));
    EXPECT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("VALOR")).valor, QStringLiteral("propio"));
    // With the file gone the copy in memory must not answer either: the key itself is missing, not
    // just the value.
    ASSERT_TRUE(QFile::remove(archivo));
    EXPECT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("VALOR")).estado, EstadoLectura::SinClave);
}

TEST_F(RegistroPrueba, VariosTextosDeUnaClaveEnUnaLectura)
{
    // Each name reads, in its place, what a read of that name alone gives: found, of another
    // type, missing, and the whole key missing or not a valid path.
    escribo_archivo(usuario.archivo(), "[Software\\Veltrasco\\Dravolt]\n"
                                       "\"Uno\"=\"primero\"\n"
                                       "\"ENTERO\"=dword:00000007\n"
                                       "\"Vacio\"=\"\"\n"
                                       "\"Dos\"=\"segundo\"\n");
    // Answers go by position, not by name: "dos" is asked for twice and must be filled in at both
    // index 0 and index 5. The spellings differ from the file's on purpose.
    const QStringList nombres{QStringLiteral("dos"), QStringLiteral("Entero"), QStringLiteral("falta"),
                              QStringLiteral("VACIO"), QStringLiteral("UNO"), QStringLiteral("dos")};
    for (const QString& clave : {kPrograma, QStringLiteral("software\\VELTRASCO\\dravolt\\"),
                                 kPrograma + QStringLiteral("\\NoEsta"), QString()}) {
        SCOPED_TRACE(clave.toStdString());
        const auto juntos = usuario.leo_textos(clave, nombres);
        // Must stop the test on a mismatch, since the loop below indexes the answers by the number
        // of names asked for.
        ASSERT_EQ(juntos.size(), size_t(nombres.size()));
        for (qsizetype i = 0; i < nombres.size(); ++i) {
            const auto solo = usuario.leo_texto(clave, nombres.at(i));
            EXPECT_EQ(juntos[size_t(i)].estado, solo.estado) << nombres.at(i).toStdString();
            EXPECT_EQ(juntos[size_t(i)].valor, solo.valor) << nombres.at(i).toStdString();
        }
    }
    // The comparison above would also pass if both ways of reading were wrong alike, so the
    // expected results are now checked against fixed values.
    const auto leidos = usuario.leo_textos(kPrograma, nombres);
    EXPECT_EQ(leidos[0].valor, QStringLiteral("segundo"));
    EXPECT_EQ(leidos[1].estado, EstadoLectura::OtroTipo);
    EXPECT_EQ(leidos[2].estado, EstadoLectura::SinValor);
    // An empty text is a stored value: it reads as Leido, not as missing.
    EXPECT_EQ(leidos[3].estado, EstadoLectura::Leido);
    EXPECT_EQ(leidos[4].valor, QStringLiteral("primero"));
    EXPECT_EQ(leidos[5].valor, QStringLiteral("segundo"));
    // No file: every name of the key is missing, and nothing is created.
    ASSERT_TRUE(QFile::remove(usuario.archivo()));
    for (const auto& l : usuario.leo_textos(kPrograma, nombres))
        EXPECT_EQ(l.estado, EstadoLectura::SinClave);
    EXPECT_FALSE(QFileInfo::exists(usuario.archivo()));
}
