/*
 * Checks how settings are read and written across their stores: a user hive, a machine hive, and
 * ini files looked for in the current directory and then in the Windows folder. The fixture clears
 * those places before each test, so a test sees just what it stores itself. Tests usually act
 * through the settings functions and then inspect the hive through a Registro object, which shows
 * side effects such as a value created, overwritten or copied from an ini file. The tests at the
 * end need no stored state: they run tables of inputs through field splitting, version shortening
 * and the holiday season check.
 */
#include "base/ajustes.h"
#include "base/listados_ini.h"
#include "base/reloj.h"
#include "platform/carpetas.h"
#include "platform/registro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/utiles_prueba.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Key used to look into the hives directly, past the settings functions. It is spelt out here
// instead of taken from clave_programa(), so a changed program key fails the tests instead of
// moving along with them.
const QString kPrograma = QStringLiteral("Software\\Veltrasco\\Dravolt");

// Writes the bytes exactly as given: the file is not opened in text mode, so CRLF line ends and
// non-UTF-8 bytes reach the reader under test unchanged. The data is flushed when f goes out of
// scope, so the file is complete on return.
void escribo(const QString& archivo, const QByteArray& datos)
{
    // Lets a test name a folder that does not exist yet, as with "sub/Otro.ini".
    QDir().mkpath(QFileInfo(archivo).absolutePath());
    QFile f(archivo);
    // ASSERT_TRUE returns from the function it stands in, which must therefore return void. The
    // failure is recorded, but the calling test carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(datos);
}

// Every test starts with empty hives, an empty Windows folder and a fresh current directory.
class Ajustes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hive files are deleted directly, after the Registro members below have already been
        // constructed.
        QFile::remove(archivo_colmena(Colmena::Usuario));
        QFile::remove(archivo_colmena(Colmena::Maquina));
        // Only files are removed, hidden ones included; a subfolder left here by a test would stay
        // for the next one.
        QDir windows(doy_directorio_windows());
        for (const QString& f : windows.entryList(QDir::Files | QDir::Hidden))
            windows.remove(f);
        // Saved ahead of the assertions because TearDown runs even when SetUp fails, and it needs
        // a folder to go back to.
        m_anterior = QDir::currentPath();
        ASSERT_TRUE(m_actual.isValid());
        // Relative ini names are looked up in the current directory, so each test gets an empty
        // one of its own.
        ASSERT_TRUE(QDir::setCurrent(m_actual.path()));
    }
    // Leaves the temporary folder before m_actual is destroyed and deletes it.
    void TearDown() override { QDir::setCurrent(m_anterior); }

    // Built from the temporary folder and not from QDir::currentPath(), so it keeps pointing there
    // while a test changes directory.
    QString aqui(const QString& nombre) const { return m_actual.path() + QLatin1Char('/') + nombre; }
    static QString en_windows(const QString& nombre) { return doy_directorio_windows() + QLatin1Char('/') + nombre; }

    // Direct view of the hives, used to tell what was really stored, and with which type, from
    // what a settings function chose to return.
    Registro usuario{Colmena::Usuario};
    Registro maquina{Colmena::Maquina};

private:
    // Google Test builds a new fixture object for every test, so this folder is never shared
    // between two of them.
    QTemporaryDir m_actual;
    QString m_anterior;
};

}  // namespace

// The two folder functions must both give the machine folder, which is what the other tests call
// the Windows folder.
TEST_F(Ajustes, IdentidadDelProgramaConstante)
{
    EXPECT_EQ(nombre_programa(), QStringLiteral("Dravolt"));
    EXPECT_EQ(clave_programa(), kPrograma);
    EXPECT_EQ(archivo_ini_programa(), QStringLiteral("Dravolt.ini"));
    EXPECT_EQ(doy_directorio_windows(), carpeta_maquina());
    EXPECT_EQ(doy_dir_windows(), carpeta_maquina());
}

TEST_F(Ajustes, LeoRegistroNoCreaNada)
{
    // A read with nothing stored gives an empty text and must not even create the hive file.
    EXPECT_EQ(leo_registro(QStringLiteral("EMPRESA_DEF")), QString());
    EXPECT_FALSE(QFileInfo::exists(usuario.archivo()));
    ASSERT_TRUE(grabo_registro(QStringLiteral("EMPRESA_DEF"), QStringLiteral("VELTRASCO S.A.")));
    // Value names are matched without regard to case: stored as EMPRESA_DEF, found as empresa_def.
    EXPECT_EQ(leo_registro(QStringLiteral("empresa_def")), QStringLiteral("VELTRASCO S.A."));
    EXPECT_EQ(leo_registro(QStringLiteral("OTRO")), QString());
    EXPECT_FALSE(usuario.existe_valor(kPrograma, QStringLiteral("OTRO")));
    EXPECT_EQ(usuario.leo_texto(kPrograma, QStringLiteral("EMPRESA_DEF")).valor, QStringLiteral("VELTRASCO S.A."));
}

// A text read of an integer value raises an error; it neither converts 587 to "587" nor returns an
// empty text.
TEST_F(Ajustes, LeoRegistroDeOtroTipoLanza)
{
    ASSERT_TRUE(grabo_registro_entero(QStringLiteral("PORT"), 587));
    EXPECT_THROW(leo_registro(QStringLiteral("PORT")), ErrorRegistro);
    EXPECT_EQ(usuario.leo_entero(kPrograma, QStringLiteral("PORT")).valor, 587);   // left as it was
}

TEST_F(Ajustes, VariosValoresDeRegistroJuntos)
{
    ASSERT_TRUE(grabo_registro(QStringLiteral("HOST"), QStringLiteral("smtp.example")));
    // DIR_PDF is stored but empty, while FALTA is not stored at all; both have to read as an empty
    // text.
    ASSERT_TRUE(grabo_registro(QStringLiteral("DIR_PDF"), QString()));
    const QStringList nombres{QStringLiteral("host"), QStringLiteral("DIR_PDF"), QStringLiteral("FALTA")};
    QStringList uno_a_uno;
    // The expected list comes from single reads, so the joint read is held to the same results in
    // the same order.
    for (const QString& n : nombres)
        uno_a_uno << leo_registro(n);
    EXPECT_EQ(leo_registros(nombres), uno_a_uno);
    // Pins one real value, since two lists of empty texts would also compare equal.
    EXPECT_EQ(uno_a_uno.at(0), QStringLiteral("smtp.example"));

    // A value of another type raises as leo_registro does, or reads as empty and is reported.
    ASSERT_TRUE(grabo_registro_entero(QStringLiteral("PORT"), 587));
    const QStringList con_entero{QStringLiteral("HOST"), QStringLiteral("PORT"), QStringLiteral("DIR_PDF")};
    EXPECT_THROW(leo_registros(con_entero), ErrorRegistro);
    QStringList de_otro_tipo;
    // With a callback the value of another type no longer stops the read: its name is reported and
    // an empty text keeps its place, so positions in the result still match the names asked for.
    const QStringList leidos = leo_registros(con_entero, [&](const QString& n) { de_otro_tipo << n; });
    EXPECT_EQ(leidos, (QStringList{QStringLiteral("smtp.example"), QString(), QString()}));
    EXPECT_EQ(de_otro_tipo, QStringList{QStringLiteral("PORT")});
    EXPECT_EQ(usuario.leo_entero(kPrograma, QStringLiteral("PORT")).valor, 587);   // left as it was
}

// In the user hive this read can also write. Once the program key exists, a value that is missing
// or not an integer is left stored as the integer 0.
TEST_F(Ajustes, LeoRegistroEntero)
{
    // Without the program key: 0 and nothing created.
    EXPECT_EQ(leo_registro_entero(QStringLiteral("TIPO_ENVIO")), 0);
    EXPECT_FALSE(usuario.existe_clave(kPrograma));

    ASSERT_TRUE(grabo_registro(QStringLiteral("EMPRESA_DEF"), QStringLiteral("X")));   // the key now exists
    // If texto is set it is stored as text; otherwise guardado is stored unless it is 0. A row
    // with a null texto and guardado 0 therefore stores nothing and tests a missing value.
    struct Caso { const char* nombre; int guardado; const char* texto; int esperado; };
    const Caso casos[] = {
        {"SAVEREQUESTWS", 0, nullptr, 0},   // missing: created as 0
        {"DESA", 1, nullptr, 1},
        {"TIPO_ENVIO", -3, nullptr, -3},
        {"tipo_planilla", 0, "5", 0},       // a text, even a number, is overwritten with 0
        {"SOLICITAR_CAMBIONUMEROMICCRT", 0, "", 0},
    };
    for (const auto& c : casos) {
        const QString n = QString::fromUtf8(c.nombre);
        if (c.texto) {
            ASSERT_TRUE(grabo_registro(n, QString::fromUtf8(c.texto)));
        } else if (c.guardado != 0) {
            ASSERT_TRUE(grabo_registro_entero(n, c.guardado));
        }
        // Read in lower case and checked below under the name as the table spells it, so the value
        // created or overwritten must be the same one.
        EXPECT_EQ(leo_registro_entero(n.toLower()), c.esperado) << c.nombre;
        const auto despues = usuario.leo_entero(kPrograma, n);
        // The state matters as much as the number: for SAVEREQUESTWS and the two text rows it
        // shows that an integer is now really stored, and that 0 was not merely returned.
        EXPECT_EQ(despues.estado, EstadoLectura::Leido) << c.nombre;
        EXPECT_EQ(despues.valor, c.esperado) << c.nombre;
    }
}

// Reading from the machine hive differs from the user hive in one point: a missing value is not
// created, even when the program key is there. A value of another type is still replaced by 0.
TEST_F(Ajustes, EnterosDeMaquina)
{
    EXPECT_EQ(leo_registro_entero_maquina(QStringLiteral("TIPO_MENSAJERIA")), 0);
    EXPECT_FALSE(QFileInfo::exists(maquina.archivo()));   // the read creates nothing

    ASSERT_TRUE(grabo_registro_entero_maquina(QStringLiteral("TIPO_MENSAJERIA"), 3));
    EXPECT_EQ(leo_registro_entero_maquina(QStringLiteral("tipo_mensajeria")), 3);
    EXPECT_EQ(leo_registro_entero(QStringLiteral("TIPO_MENSAJERIA")), 0);   // not in the user hive
    EXPECT_EQ(leo_registro_entero_maquina(QStringLiteral("TIPO_ENVIO")), 0);
    // The program key exists by now, because TIPO_MENSAJERIA was written under it, and still the
    // read above added nothing.
    EXPECT_FALSE(maquina.existe_valor(kPrograma, QStringLiteral("TIPO_ENVIO")));

    ASSERT_TRUE(maquina.grabo_texto(kPrograma, QStringLiteral("TIPO_ENVIO"), QStringLiteral("1")));
    EXPECT_EQ(leo_registro_entero_maquina(QStringLiteral("TIPO_ENVIO")), 0);
    // The text "1" was read as 0 and is now an integer in the hive, so this read does change the
    // machine hive.
    EXPECT_EQ(maquina.leo_entero(kPrograma, QStringLiteral("TIPO_ENVIO")).estado, EstadoLectura::Leido);
}

TEST_F(Ajustes, EscrituraDeMaquinaRechazadaSeInforma)
{
    ASSERT_TRUE(grabo_registro_entero_maquina(QStringLiteral("TIPO_MENSAJERIA"), 3));
    // A plain file is put where a folder would be needed. No folder can be created beneath a file,
    // whatever the user's permissions, so the write fails reliably.
    const QString archivo = carpeta_configuracion_usuario() + QStringLiteral("/archivo_comun");
    escribo(archivo, "x");
    // From here on the machine hive is looked for under that file, so the 3 stored above is out of
    // reach.
    VariableMovida v("DRAVOLT_MACHINE_DIR", archivo + QStringLiteral("/maquina"));
    LogCapturado log;
    EXPECT_FALSE(grabo_registro_entero_maquina(QStringLiteral("TIPO_MENSAJERIA"), 9));
    EXPECT_TRUE(log.todo().contains(QStringLiteral("TIPO_MENSAJERIA")));
    // Neither the earlier 3 nor the refused 9 comes back: a hive that cannot be reached reads as 0
    // without raising an error.
    EXPECT_EQ(leo_registro_entero_maquina(QStringLiteral("TIPO_MENSAJERIA")), 0);
}

TEST_F(Ajustes, EscrituraDeUsuarioRechazadaNoRegistraElSecreto)
{
    // The blocking file goes in the machine folder this time, since the user's folder is the one
    // being moved.
    const QString archivo = carpeta_maquina() + QStringLiteral("/archivo_comun");
    escribo(archivo, "x");
    VariableMovida v("DRAVOLT_CONFIG_DIR", archivo + QStringLiteral("/config"));
    LogCapturado log;
    EXPECT_FALSE(grabo_registro(QStringLiteral("PASSWD"), QStringLiteral("s3creto-largo")));
    EXPECT_FALSE(grabo_registro(QLatin1String(VALOR_CLAVE_SMTP), QStringLiteral("otro-s3creto")));
    EXPECT_TRUE(log.todo().contains(QStringLiteral("PASSWD")));
    // Both refused values contain "s3creto", so this one search covers both. The log may name the
    // setting but must not show its value.
    EXPECT_FALSE(log.todo().contains(QStringLiteral("s3creto")));
}

TEST_F(Ajustes, ColmenaDeUsuarioPrivada)
{
    ASSERT_TRUE(grabo_registro(QStringLiteral("PASSWD"), QStringLiteral("x")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(usuario.archivo()).constData(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group or others. The hive holds passwords as values, so wider permissions would
    // expose them to other accounts.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// An empty DBD counts as not set and falls back to FDC, and development mode is on only for the
// integer 1.
TEST_F(Ajustes, DriverYModoDesarrollo)
{
    EXPECT_EQ(doy_driver_bd(), QStringLiteral("FDC"));
    EXPECT_EQ(leo_registro(QStringLiteral("DBD")), QStringLiteral("FDC"));   // written back
    ASSERT_TRUE(grabo_registro(QStringLiteral("DBD"), QStringLiteral("ODBC")));
    EXPECT_EQ(doy_driver_bd(), QStringLiteral("ODBC"));
    ASSERT_TRUE(grabo_registro(QStringLiteral("DBD"), QString()));
    EXPECT_EQ(doy_driver_bd(), QStringLiteral("FDC"));

    // A non-null texto takes precedence and entero is then ignored. Every row writes the same DESA
    // value, so a later row replaces the earlier one even when its type differs.
    struct Caso { int entero; const char* texto; bool esperado; };
    const Caso casos[] = {
        {1, nullptr, true},
        {0, nullptr, false},
        {2, nullptr, false},
        {0, "1", false},     // a text is not the integer 1
    };
    for (const auto& c : casos) {
        if (c.texto) {
            ASSERT_TRUE(grabo_registro(QStringLiteral("DESA"), QString::fromUtf8(c.texto)));
        } else {
            ASSERT_TRUE(grabo_registro_entero(QStringLiteral("DESA"), c.entero));
        }
        EXPECT_EQ(es_modo_desa(), c.esperado) << c.entero << " " << (c.texto ? c.texto : "");
    }
    // With the hive file gone, development mode must read as off.
    QFile::remove(usuario.archivo());
    EXPECT_FALSE(es_modo_desa());
}

TEST_F(Ajustes, ValoresCfg)
{
    ASSERT_TRUE(grabo_registro_cfg(QStringLiteral("PLANILLA"), QStringLiteral("TIPO"), QStringLiteral("2")));
    // Section and name are both matched without regard to case.
    EXPECT_EQ(leo_registro_cfg(QStringLiteral("planilla"), QStringLiteral("tipo")), QStringLiteral("2"));
    // The CFG subkey is a subkey of the program key, whatever the case it was built with.
    EXPECT_EQ(usuario.subclaves(kPrograma), QStringList{QStringLiteral("CFG")});
    EXPECT_EQ(usuario.leo_texto(kPrograma + QStringLiteral("\\CFG\\PLANILLA"), QStringLiteral("TIPO")).valor,
              QStringLiteral("2"));

    // Missing or empty in the registry: the program's ini file, without a copy.
    escribo(aqui(QStringLiteral("DRAVOLT.INI")), "[PLANILLA]\nTIPO=1\nOTRO=7\n");
    EXPECT_EQ(leo_registro_cfg(QStringLiteral("PLANILLA"), QStringLiteral("OTRO")), QStringLiteral("7"));
    // Unlike leo_ini_registro, this read leaves no copy in the registry, so later changes to the
    // ini file remain visible.
    EXPECT_FALSE(usuario.existe_valor(kPrograma + QStringLiteral("\\CFG\\PLANILLA"), QStringLiteral("OTRO")));
    // Storing an empty text uncovers the ini file's value again: the read goes from "2" in the
    // registry to "1" in the file.
    ASSERT_TRUE(grabo_registro_cfg(QStringLiteral("PLANILLA"), QStringLiteral("TIPO"), QString()));
    EXPECT_EQ(leo_registro_cfg(QStringLiteral("PLANILLA"), QStringLiteral("TIPO")), QStringLiteral("1"));
    EXPECT_EQ(leo_registro_cfg(QStringLiteral("PLANILLA"), QStringLiteral("NADA")), QString());
}

TEST_F(Ajustes, BuscoArchivoIni)
{
    struct Caso {
        const char* en_actual;     // file created in the current directory (or null)
        const char* en_windows;    // file created in the Windows folder (or null)
        const char* pedido;
        const char* esperado;      // "actual/<name>", "windows/<name>" or ""
    };
    // The folder outweighs the spelling: with aduana.ini in the current directory and ADUANA.INI
    // in the Windows folder, asking for ADUANA.INI gives the former. When a path does not exist,
    // only its last part is looked for, after either kind of slash: "sub/veltrasco.ini" finds
    // VELTRASCO.INI in the Windows folder.
    const Caso casos[] = {
        {"ADUANA.INI", nullptr, "ADUANA.INI", "actual/ADUANA.INI"},
        {"aduana.ini", nullptr, "ADUANA.INI", "actual/aduana.ini"},
        {nullptr, "aduana.ini", "ADUANA.INI", "windows/aduana.ini"},
        {nullptr, "Aduana.Ini", "aduana.ini", "windows/Aduana.Ini"},
        {"aduana.ini", "ADUANA.INI", "ADUANA.INI", "actual/aduana.ini"},   // as named first
        {nullptr, nullptr, "ADUANA.INI", ""},
        {"dravolt.ini", "Dravolt.ini", "", "actual/dravolt.ini"},         // the program's own
        {nullptr, "DRAVOLT.INI", "", "windows/DRAVOLT.INI"},
        {nullptr, nullptr, "", ""},
        {nullptr, "VeltrascoPrint.ini", "c:\\windows\\VeltrascoPrint.ini", "windows/VeltrascoPrint.ini"},
        {nullptr, "VELTRASCO.INI", "sub/veltrasco.ini", "windows/VELTRASCO.INI"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.pedido) + " -> " + c.esperado);
        // All rows run within one test, so both folders are emptied here; SetUp does it only once
        // for the whole table.
        for (const QString& f : QDir::current().entryList(QDir::Files))
            QFile::remove(aqui(f));
        for (const QString& f : QDir(doy_directorio_windows()).entryList(QDir::Files))
            QFile::remove(en_windows(f));
        if (c.en_actual)
            escribo(aqui(QString::fromUtf8(c.en_actual)), "[S]\n");
        if (c.en_windows)
            escribo(en_windows(QString::fromUtf8(c.en_windows)), "[S]\n");
        const QString esperado = QString::fromUtf8(c.esperado);
        const QString hallado = busco_archivo_ini(QString::fromUtf8(c.pedido));
        if (esperado.isEmpty()) {
            EXPECT_EQ(hallado, QString());
        } else {
            const QString carpeta = esperado.startsWith(QLatin1String("actual/")) ? QDir::currentPath()
                                                                                 : doy_directorio_windows();
            // Compared in canonical form because the result may be relative or go through a
            // symbolic link. The expected file exists, so its canonical path is not empty and an
            // empty result cannot match it. The section() call cuts the prefix:
            // "actual/aduana.ini" gives "aduana.ini".
            EXPECT_EQ(QFileInfo(hallado).canonicalFilePath(),
                      QFileInfo(carpeta + QLatin1Char('/') + esperado.section(QLatin1Char('/'), 1))
                          .canonicalFilePath());
        }
    }
    // A path that exists is used unchanged.
    escribo(aqui(QStringLiteral("sub/Otro.ini")), "[S]\n");
    EXPECT_EQ(busco_archivo_ini(QStringLiteral("sub/Otro.ini")), QStringLiteral("sub/Otro.ini"));
    // When the spelling differs, the folder named in the path is searched as well, and the result
    // carries the name as it is on disk.
    EXPECT_EQ(QFileInfo(busco_archivo_ini(QStringLiteral("sub/OTRO.INI"))).fileName(), QStringLiteral("Otro.ini"));
}

TEST_F(Ajustes, ListadosEnMemoriaPorNombreBuscado)
{
    // The start-up keeps each folder's listing: every name looked for in the same folder is
    // still found, in any case, and a missing one stays missing for that start.
    escribo(aqui(QStringLiteral("UNO.ini")), "[S]\n");
    escribo(aqui(QStringLiteral("dos.ini")), "[S]\n");
    // Lookups are remembered while this object lives, so the files to be found have to be written
    // before it.
    ListadosEnMemoria listados;
    EXPECT_EQ(QFileInfo(busco_archivo_ini(QStringLiteral("uno.ini"))).fileName(), QStringLiteral("UNO.ini"));
    EXPECT_EQ(QFileInfo(busco_archivo_ini(QStringLiteral("DOS.INI"))).fileName(), QStringLiteral("dos.ini"));
    EXPECT_EQ(QFileInfo(busco_archivo_ini(QStringLiteral("Uno.Ini"))).fileName(), QStringLiteral("UNO.ini"));
    EXPECT_EQ(busco_archivo_ini(QStringLiteral("tres.ini")), QString());
    escribo(aqui(QStringLiteral("TRES.ini")), "[S]\n");
    // TRES.ini is on disk by now, but the earlier miss still stands.
    EXPECT_EQ(busco_archivo_ini(QStringLiteral("tres.ini")), QString());
}

TEST_F(Ajustes, ListadosEnMemoriaBuscanCadaArchivoUnaVez)
{
    // While the start-up keeps its look-ups, a file is looked for once: a later file of the
    // name, even spelt exactly, is not taken until the next start, and another current folder
    // is looked into anew.
    escribo(aqui(QStringLiteral("aduana.ini")), "[S]\n");
    // Holds a Dravolt.INI that the first folder lacks, so a hit can only come from searching the
    // new current directory.
    QTemporaryDir otra;
    ASSERT_TRUE(otra.isValid());
    escribo(otra.path() + QStringLiteral("/Dravolt.INI"), "[S]\n");
    {
        // The inner block ends the object's life before the last checks, which depend on fresh
        // lookups.
        ListadosEnMemoria listados;
        EXPECT_EQ(QFileInfo(busco_archivo_ini(QStringLiteral("ADUANA.INI"))).fileName(), QStringLiteral("aduana.ini"));
        EXPECT_EQ(busco_archivo_ini(QStringLiteral("DRAVOLT.INI")), QString());
        escribo(aqui(QStringLiteral("ADUANA.INI")), "[S]\n");
        escribo(aqui(QStringLiteral("DRAVOLT.INI")), "[S]\n");
        EXPECT_EQ(QFileInfo(busco_archivo_ini(QStringLiteral("ADUANA.INI"))).fileName(), QStringLiteral("aduana.ini"));
        EXPECT_EQ(busco_archivo_ini(QStringLiteral("DRAVOLT.INI")), QString());
        const QString antes = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(otra.path()));
        EXPECT_EQ(QFileInfo(busco_archivo_ini(QStringLiteral("DRAVOLT.INI"))).canonicalFilePath(),
                  QFileInfo(otra.path() + QStringLiteral("/Dravolt.INI")).canonicalFilePath());
        // Goes back before the block ends, since the checks after it expect the files of the first
        // folder.
        ASSERT_TRUE(QDir::setCurrent(antes));
    }
    // The next start sees the folder as it is: the exact spelling first.
    EXPECT_EQ(busco_archivo_ini(QStringLiteral("ADUANA.INI")), QStringLiteral("ADUANA.INI"));
    EXPECT_EQ(busco_archivo_ini(QStringLiteral("DRAVOLT.INI")), QStringLiteral("DRAVOLT.INI"));
    // A second object starts with nothing remembered from the first and finds the exact spelling
    // too.
    ListadosEnMemoria otra_vez;
    EXPECT_EQ(busco_archivo_ini(QStringLiteral("DRAVOLT.INI")), QStringLiteral("DRAVOLT.INI"));
}

TEST_F(Ajustes, ClavesDeArchivoIni)
{
    // The two expected columns differ only in how the key is compared. leo_ini_archivo trims the
    // key found in the line, leo_ini does not; neither trims the value.
    struct Caso {
        const char* contenido;
        const char* seccion;
        const char* clave;
        const char* con_recorte;      // leo_ini_archivo
        const char* sin_recorte;      // leo_ini
    };
    // In "USER = abc" the key field is "USER ". Trimmed, it matches USER and gives " abc" with its
    // blank; untrimmed, it does not match and gives an empty text. A bar ends the key field too,
    // so "USER|X=abc" is found as USER, yet the value is still everything after the equals sign.
    // Quotes shield an equals sign inside a key, and quotes around a value are kept.
    const Caso casos[] = {
        {"[CONFIG]\nUSER=abc \n", "CONFIG", "USER", "abc ", "abc "},
        {"[CONFIG]\nUSER = abc\n", "CONFIG", "USER", " abc", ""},
        {"[CONFIG]\n  USER=abc\n", "CONFIG", "USER", "abc", ""},
        {"[CONFIG]\n\"USER\"=abc\n", "CONFIG", "USER", "abc", "abc"},
        {"[CONFIG]\nPASS=\"a b\"\n", "CONFIG", "PASS", "\"a b\"", "\"a b\""},
        {"[CONFIG]\nPASS='x'\n", "CONFIG", "PASS", "'x'", "'x'"},
        {"[CONFIG]\nURL=http://h/p?a=b\n", "CONFIG", "URL", "http://h/p?a=b", "http://h/p?a=b"},
        {"[CONFIG]\n\"A=B\"=v\n", "CONFIG", "A=B", "v", "v"},
        {"[CONFIG]\nUSER|X=abc\n", "CONFIG", "USER", "abc", "abc"},
        {"[CONFIG]\nCLAVE=a|b\n", "CONFIG", "CLAVE", "a|b", "a|b"},
        {"[CONFIG]\nuser=abc\n", "config", "USER", "abc", "abc"},
        {"[config]\nUSER=abc\n", "CONFIG", "user", "abc", "abc"},
        {"[CONFIG] \nUSER=abc\n", "CONFIG", "USER", "", ""},          // a header with a trailing blank
        {" [CONFIG]\nUSER=abc\n", "CONFIG", "USER", "", ""},
        {"[CONFIG]\n[OTRA]\nUSER=abc\n", "CONFIG", "USER", "abc", "abc"},   // found in a later section
        {"USER=antes\n[CONFIG]\nX=1\n", "CONFIG", "USER", "", ""},          // not before the section
        {"[CONFIG]\nUSER=primero\nUSER=segundo\n", "CONFIG", "USER", "primero", "primero"},
        {"[CONFIG]\nUSER=\n", "CONFIG", "USER", "", ""},
        {"[CONFIG]\r\nUSER=abc\r\nPASS=x\r\n", "CONFIG", "USER", "abc", "abc"},
        {"\xEF\xBB\xBF[CONFIG]\nUSER=abc\n", "CONFIG", "USER", "abc", "abc"},
        {"[VAN]\nENTRADA=C:\\van\\in\n", "VAN", "ENTRADA", "C:\\van\\in", "C:\\van\\in"},
        {"[CONFIG]\nUSER=abc\n", "FALTA", "USER", "", ""},
        {"[CONFIG]\nUSER=abc\n", "CONFIG", "FALTA", "", ""},
        {"", "CONFIG", "USER", "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.contenido);
        // The same file is rewritten for each row, so every read has to go to disk again; a
        // ListadosEnMemoria object has no place here.
        escribo(aqui(QStringLiteral("prueba.ini")), QByteArray(c.contenido));
        const QString s = QString::fromUtf8(c.seccion);
        const QString k = QString::fromUtf8(c.clave);
        EXPECT_EQ(leo_ini_archivo(QStringLiteral("prueba.ini"), s, k), QString::fromUtf8(c.con_recorte));
        EXPECT_EQ(leo_ini(QStringLiteral("PRUEBA.INI"), s, k), QString::fromUtf8(c.sin_recorte));
    }
}

TEST_F(Ajustes, IniEnWindows1252YArchivoFaltante)
{
    // The literal is split because a hex escape takes in every hex digit after it: written in one
    // piece, \xF1a would be read as a single escape. The byte F1 is ñ in Windows-1252 and,
    // followed by a plain "a", is not valid UTF-8.
    escribo(aqui(QStringLiteral("VELTRASCO.INI")), "[CONFIG_SEG]\r\nUSER_NAME=Pe\xF1" "a\r\n");
    EXPECT_EQ(leo_ini_archivo(QStringLiteral("VELTRASCO.INI"), QStringLiteral("CONFIG_SEG"), QStringLiteral("USER_NAME")),
              QString::fromUtf8("Peña"));
    escribo(aqui(QStringLiteral("utf8.ini")), "[S]\nN=Peña\n");
    // The same word stored as UTF-8 must read the same, so the encoding is worked out from the
    // contents and not assumed.
    EXPECT_EQ(leo_ini_archivo(QStringLiteral("utf8.ini"), QStringLiteral("S"), QStringLiteral("N")),
              QString::fromUtf8("Peña"));
    EXPECT_EQ(leo_ini_archivo(QStringLiteral("NO_EXISTE.INI"), QStringLiteral("S"), QStringLiteral("N")), QString());
    // The empty name means the program's own ini file, which exists in neither folder here, so the
    // result is empty and no error is raised.
    EXPECT_EQ(leo_ini(QString(), QStringLiteral("CCTMAIL"), QStringLiteral("CUENTA")), QString());
}

TEST_F(Ajustes, UnAduanaIniConDosSecciones)
{
    // ADUANA.INI and aduana.ini are one file; the search runs past the section asked for.
    escribo(en_windows(QStringLiteral("aduana.ini")),
            "[CONFIG]\nPASS=p1\n[CONFIGSOAP]\nUSER=soap\nPASS=p2\n");
    EXPECT_EQ(leo_ini_archivo(QStringLiteral("ADUANA.INI"), QStringLiteral("CONFIGSOAP"), QStringLiteral("USER")),
              QStringLiteral("soap"));
    EXPECT_EQ(leo_ini_archivo(QStringLiteral("aduana.ini"), QStringLiteral("CONFIGSOAP"), QStringLiteral("PASS")),
              QStringLiteral("p2"));
    EXPECT_EQ(leo_ini_archivo(QStringLiteral("ADUANA.INI"), QStringLiteral("CONFIG"), QStringLiteral("PASS")),
              QStringLiteral("p1"));
    // CONFIG has no USER of its own, so the value comes from CONFIGSOAP further down. This makes
    // the order of the sections in the file matter, whereas PASS is found in CONFIG itself and
    // stays "p1".
    EXPECT_EQ(leo_ini_archivo(QStringLiteral("ADUANA.INI"), QStringLiteral("CONFIG"), QStringLiteral("USER")),
              QStringLiteral("soap"));
}

TEST_F(Ajustes, LeoIniRegistroCopiaLoHallado)
{
    // The copy's key is made from the ini file's name without its extension, then Ini, then the
    // section.
    const QString copia = QStringLiteral("Software\\Veltrasco\\ADUANA\\Ini\\CONFIGSOAP");
    escribo(aqui(QStringLiteral("aduana.ini")), "[CONFIGSOAP]\nUSER=abc \n");
    EXPECT_EQ(leo_ini_registro(QStringLiteral("aduana.ini"), QStringLiteral("CONFIGSOAP"), QStringLiteral("USER")),
              QStringLiteral("abc "));
    EXPECT_EQ(usuario.leo_texto(copia, QStringLiteral("USER")).valor, QStringLiteral("abc "));

    // The copy is read first from then on, under either spelling of the file.
    escribo(aqui(QStringLiteral("aduana.ini")), "[CONFIGSOAP]\nUSER=cambiado\n");
    // The file now says "cambiado", but the copy wins. Once a value that is not empty has been
    // copied, editing the ini file has no effect on this read.
    EXPECT_EQ(leo_ini_registro(QStringLiteral("ADUANA.INI"), QStringLiteral("configsoap"), QStringLiteral("user")),
              QStringLiteral("abc "));
    const QStringList bases = usuario.subclaves(QStringLiteral("Software\\Veltrasco"));
    // A fatal check, because first() below must not be called on an empty list.
    ASSERT_EQ(bases.size(), 1);   // one key for both spellings
    EXPECT_EQ(bases.first().toUpper(), QStringLiteral("ADUANA"));
}

TEST_F(Ajustes, LeoIniRegistroSinValorEnNingunLado)
{
    const QString copia = QStringLiteral("Software\\Veltrasco\\DRAVOLT\\Ini\\VAN");
    EXPECT_EQ(leo_ini_registro(QStringLiteral("DRAVOLT.INI"), QStringLiteral("VAN"), QStringLiteral("SALIDA")), QString());
    // The registry keeps an empty value, so the next read goes to the file again.
    const auto vacio = usuario.leo_texto(copia, QStringLiteral("SALIDA"));
    // The state shows that an empty text is really stored, which the empty result alone could not
    // tell from a missing value.
    EXPECT_EQ(vacio.estado, EstadoLectura::Leido);
    EXPECT_EQ(vacio.valor, QString());

    escribo(en_windows(QStringLiteral("Dravolt.ini")), "[VAN]\nSALIDA=/srv/van/out\n");
    EXPECT_EQ(leo_ini_registro(QStringLiteral("DRAVOLT.INI"), QStringLiteral("VAN"), QStringLiteral("SALIDA")),
              QStringLiteral("/srv/van/out"));
    // The value found in the file has replaced the empty copy, so from now on the registry
    // answers.
    EXPECT_EQ(usuario.leo_texto(copia, QStringLiteral("SALIDA")).valor, QStringLiteral("/srv/van/out"));
}

TEST_F(Ajustes, LeoIniRegistrosDeUnaSeccionJuntos)
{
    // Each key as leo_ini_registro reads it: the registry copy first, else the file's value
    // copied, else empty with an empty copy left.
    const QString copia = QStringLiteral("Software\\Veltrasco\\DRAVOLT\\Ini\\VAN");
    // Copy and file hold different values for ENTRADA, so the result shows which of them was read.
    usuario.grabo_texto(copia, QStringLiteral("ENTRADA"), QStringLiteral("/srv/van/in"));
    escribo(en_windows(QStringLiteral("Dravolt.ini")), "[VAN]\nENTRADA=/no/se/usa\nSALIDA=/srv/van/out\n");
    EXPECT_EQ(leo_ini_registros(QStringLiteral("DRAVOLT.INI"), QStringLiteral("VAN"),
                                {QStringLiteral("ENTRADA"), QStringLiteral("SALIDA"), QStringLiteral("TEMPORAL")}),
              (QStringList{QStringLiteral("/srv/van/in"), QStringLiteral("/srv/van/out"), QString()}));
    EXPECT_EQ(usuario.leo_texto(copia, QStringLiteral("SALIDA")).valor, QStringLiteral("/srv/van/out"));
    const auto vacio = usuario.leo_texto(copia, QStringLiteral("TEMPORAL"));
    EXPECT_EQ(vacio.estado, EstadoLectura::Leido);
    EXPECT_EQ(vacio.valor, QString());
    // A copy of another type is refused as leo_ini_registro refuses it.
    usuario.grabo_entero(copia, QStringLiteral("ENTRADA"), 7);
    // SALIDA comes first and is readable, yet the whole call raises: one copy of the wrong type in
    // the list means no values are returned.
    EXPECT_THROW(leo_ini_registros(QStringLiteral("DRAVOLT.INI"), QStringLiteral("VAN"), {QStringLiteral("SALIDA"), QStringLiteral("ENTRADA")}),
                 ErrorRegistro);
}

TEST_F(Ajustes, LeoIniRegistroDelIniDelPrograma)
{
    escribo(aqui(QStringLiteral("DRAVOLT.ini")), "[CCTMAIL]\nCUENTA=cuenta@example.com\n");
    // An empty file name stands for the program's own ini file, found here in a different case.
    EXPECT_EQ(leo_ini_registro(QString(), QStringLiteral("CCTMAIL"), QStringLiteral("CUENTA")),
              QStringLiteral("cuenta@example.com"));
    // The copy of the program's own ini file lies under the program key.
    EXPECT_EQ(usuario.leo_texto(kPrograma + QStringLiteral("\\Ini\\CCTMAIL"), QStringLiteral("CUENTA")).valor,
              QStringLiteral("cuenta@example.com"));
    // A copy stored with another type is not read as text.
    ASSERT_TRUE(usuario.grabo_entero(kPrograma + QStringLiteral("\\Ini\\CCTMAIL"), QStringLiteral("CUENTA"), 1));
    // CUENTA is still in the ini file, but a copy of the wrong type raises an error and does not
    // fall back to it.
    EXPECT_THROW(leo_ini_registro(QString(), QStringLiteral("CCTMAIL"), QStringLiteral("CUENTA")), ErrorRegistro);
}

// A stored text replaces the built-in database user or password. If it is empty or of another type
// the built-in one is used again, so these reads do not raise as leo_registro does for an integer.
TEST_F(Ajustes, CredencialesIncorporadasComoAjustes)
{
    EXPECT_EQ(usuario_bd_configurado(), QStringLiteral("jazjcq"));
    EXPECT_EQ(clave_bd_defecto_configurada(), QStringLiteral("quobrenit"));
    EXPECT_FALSE(QFileInfo::exists(usuario.archivo()));   // defaults are not written
    ASSERT_TRUE(grabo_registro(QLatin1String(VALOR_USUARIO_BD), QStringLiteral("dravolt")));
    ASSERT_TRUE(grabo_registro(QLatin1String(VALOR_CLAVE_BD_DEFECTO), QStringLiteral("otra")));
    EXPECT_EQ(usuario_bd_configurado(), QStringLiteral("dravolt"));
    EXPECT_EQ(clave_bd_defecto_configurada(), QStringLiteral("otra"));
    ASSERT_TRUE(grabo_registro(QLatin1String(VALOR_USUARIO_BD), QString()));
    ASSERT_TRUE(grabo_registro_entero(QLatin1String(VALOR_CLAVE_BD_DEFECTO), 5));
    EXPECT_EQ(usuario_bd_configurado(), QStringLiteral("jazjcq"));
    EXPECT_EQ(clave_bd_defecto_configurada(), QStringLiteral("quobrenit"));
    EXPECT_FALSE(maquina.existe_clave(kPrograma));   // nothing in the machine hive
}

TEST(CamposDelimitados, DoyCampo)
{
    // Fields are counted from 1; n = 0 or a field past the end gives an empty text. With recorto,
    // blanks and tabs around the field are removed.
    struct Caso { const char* texto; int n; char delim; bool recorto; const char* esperado; };
    // A delimiter inside quotes does not split and the quotes are dropped: field 2 of x="a=b" is
    // a=b. The bar is the exception, as it separates whatever delim is: "a|b";c splits into a, b
    // and c, so field 2 is b.
    const Caso casos[] = {
        {"USER=abc", 1, '=', true, "USER"},
        {"USER=abc", 2, '=', true, "abc"},
        {" USER =abc", 1, '=', true, "USER"},
        {" USER =abc", 1, '=', false, " USER "},
        {"x=\"a=b\"", 2, '=', true, "a=b"},
        {"a|b", 1, ';', true, "a"},
        {"a|b", 2, ';', true, "b"},
        {"\"a|b\";c", 2, ';', true, "b"},      // a bar ends a field also inside quotes
        {"a;b;", 3, ';', true, ""},
        {"a;b", 3, ';', true, ""},
        {"a;b", 0, ';', true, ""},
        {"", 1, ';', true, ""},
        {"\t x \t", 1, ';', true, "x"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(doy_campo(QString::fromUtf8(c.texto), c.n, QLatin1Char(c.delim), c.recorto),
                  QString::fromUtf8(c.esperado))
            << c.texto << " n=" << c.n;
}

TEST(CamposDelimitados, SeparoCampos)
{
    struct Caso { const char* texto; std::initializer_list<const char*> esperado; };
    // An empty field in the middle is kept, but a last one that is empty or blank is dropped:
    // "a;;b" gives three fields, "a;b; " gives two. Blanks around the other fields stay.
    const Caso casos[] = {
        {"a;b; ", {"a", "b"}},
        {"a;;b", {"a", "", "b"}},
        {"a;b;", {"a", "b"}},
        {"\"x;y\";z", {"x;y", "z"}},
        {" a ; b", {" a ", " b"}},
        {"a|b;c", {"a", "b", "c"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : casos) {
        // The list starts with an entry already in it, which shows that separo_campos appends and
        // does not clear what the caller had.
        QStringList lista{QStringLiteral("previo")};
        separo_campos(lista, QString::fromUtf8(c.texto), QLatin1Char(';'));
        QStringList esperado{QStringLiteral("previo")};
        for (const char* e : c.esperado)
            esperado << QString::fromUtf8(e);
        EXPECT_EQ(lista, esperado) << c.texto;
    }
}

TEST(Version, CortoVersion)
{
    struct Caso { const char* version; int n; const char* esperado; };
    const Caso casos[] = {
        {"5.3.12.0", 2, "5.3"},
        {"5.3.12.0", 4, "5.3.12.0"},
        {"5.3.12.0", 9, "5.3.12.0"},
        {"5.3.12.0", 1, "5"},
        {"5.3.12.0", 0, ""},
        {"5.3.12.0", -1, ""},
        {"2.1", 4, "2.1.0.0"},
        {"", 4, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(corto_version(QString::fromUtf8(c.version), c.n), QString::fromUtf8(c.esperado))
            << c.version << " " << c.n;
}

TEST(TemporadaFiestas, PorFecha)
{
    struct Caso { int anio, mes, dia; bool esperado; };
    // The season runs from 20 December to 6 January, both included, so it crosses the year's end.
    // The rows take each limit together with the day just outside it: 19 and 20 December, 6 and 7
    // January.
    const Caso casos[] = {
        {2024, 12, 19, false}, {2024, 12, 20, true}, {2024, 12, 31, true}, {2025, 1, 1, true},
        {2025, 1, 6, true},    {2025, 1, 7, false},  {2025, 6, 15, false}, {2024, 11, 25, false},
    };
    for (const auto& c : casos) {
        const QDate d(c.anio, c.mes, c.dia);
        EXPECT_EQ(es_temporada_fiestas(d), c.esperado) << d.toString(Qt::ISODate).toStdString();
        // Fixes the clock for the overload without an argument. At 23:59 the whole of 6 January
        // must still count, and a comparison against midnight would fail.
        RelojFijo reloj(QDateTime(d, QTime(23, 59)));
        EXPECT_EQ(es_temporada_fiestas(), c.esperado) << d.toString(Qt::ISODate).toStdString();
    }
}
