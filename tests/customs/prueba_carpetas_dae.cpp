// The exchange folders of the customs messaging: the registry first, then DRAVOLT.INI copied
// back into the registry, and a private default for the temporary folder; the emptying of the
// three folders with its refusals.

#include "base/ajustes.h"
#include "base/carpetas_trabajo.h"
#include "customs/mensaje_dna.h"
#include "platform/carpetas.h"
#include "platform/registro.h"
#include "support/grabador_mensajes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dravolt::pruebas {
namespace {

// Checks how a Mics_a_Enviar gets its three folder paths on construction, and how
// limpio_directorios empties those folders or refuses to. The tests prepare the registry and an
// ini file in the Windows directory, build the object, then compare its dir_in, dir_out and
// dir_temp with what the registry holds afterwards. Registry and ini outlive a test, so the values
// are cleared before and after each one. A test must write its sources before it builds the
// object.
class CarpetasDae : public ::testing::Test {
protected:
    void SetUp() override { limpio(); }
    void TearDown() override
    {
        limpio();
        QFile::remove(ini());
    }
    static void limpio()
    {
        Registro r(Colmena::Usuario);
        for (const char* v : {"DIR_IN", "DIR_OUT", "DIR_TEMP"})
            r.borro_valor(clave_programa(), QString::fromLatin1(v));
        // The ini section's own key under Ini goes as well, so nothing stored there by one test
        // can supply a folder to the next.
        r.borro_clave(clave_programa() + QStringLiteral("\\Ini\\VAN"));
    }
    static QString ini() { return QDir(doy_directorio_windows()).filePath(QStringLiteral("DRAVOLT.INI")); }
    static void escribo_ini(const QByteArray& contenido)
    {
        QDir().mkpath(doy_directorio_windows());
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
};

TEST_F(CarpetasDae, RegistroLuegoIniLuegoCarpetaPropia)
{
    grabo_registro(QStringLiteral("DIR_IN"), QStringLiteral("/srv/aduana/entrada"));
    // ENTRADA competes with the DIR_IN already in the registry and must lose, while SALIDA has no
    // registry value and so supplies dir_out.
    escribo_ini("[VAN]\r\nENTRADA=/no/se/usa\r\nSALIDA=/srv/aduana/salida\r\n");
    Mics_a_Enviar m;
    EXPECT_EQ(m.dir_in, QStringLiteral("/srv/aduana/entrada"));
    EXPECT_EQ(m.dir_out, QStringLiteral("/srv/aduana/salida"));
    EXPECT_EQ(leo_registro(QStringLiteral("DIR_OUT")), QStringLiteral("/srv/aduana/salida"));   // copied back
    // No temporary folder anywhere: the configuration's own, which exists and is private.
    EXPECT_FALSE(m.dir_temp.isEmpty());
    EXPECT_EQ(m.dir_temp, carpeta_trabajo_defecto(QStringLiteral("DIR_TEMP")));
    EXPECT_TRUE(QDir(m.dir_temp).exists());
    // The default is not written back, unlike a value found in the ini, so a folder configured
    // later still takes effect.
    EXPECT_TRUE(leo_registro(QStringLiteral("DIR_TEMP")).isEmpty());
}

TEST_F(CarpetasDae, TemporalDelIni)
{
    escribo_ini("[VAN]\nTEMPORAL=/srv/aduana/tmp\nENTRADA=/srv/aduana/in\n");
    // The ini key is chosen by the name as given: "in" names no key of the file.
    EXPECT_TRUE(Mics_a_Enviar::doy_directorio(QStringLiteral("in")).isEmpty());
    EXPECT_TRUE(leo_registro(QStringLiteral("DIR_IN")).isEmpty());
    // An empty registry value counts as no value: the ini's ENTRADA is still used for dir_in
    // below.
    grabo_registro(QStringLiteral("DIR_IN"), QString());
    Mics_a_Enviar m;
    EXPECT_EQ(m.dir_temp, QStringLiteral("/srv/aduana/tmp"));
    EXPECT_EQ(leo_registro(QStringLiteral("DIR_TEMP")), QStringLiteral("/srv/aduana/tmp"));
    EXPECT_EQ(m.dir_in, QStringLiteral("/srv/aduana/in"));
}

TEST_F(CarpetasDae, LimpioDirectorios)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString t = base.filePath(QStringLiteral("temporal"));
    const QString i = base.filePath(QStringLiteral("entrada"));
    const QString o = base.filePath(QStringLiteral("salida"));
    for (const QString& c : {t, i, o}) {
        // The subfolder shows that only the files directly in each folder are deleted and that
        // directories stay.
        QDir().mkpath(c + QStringLiteral("/sub"));
        QFile f(c + QStringLiteral("/a.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QFile g(c + QStringLiteral("/.oculto"));
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    }
    GrabadorMensajes grabador;
    Mics_a_Enviar m;
    m.dir_temp = t;
    m.dir_in = i;
    m.dir_out = o;
    EXPECT_TRUE(m.limpio_directorios());
    EXPECT_TRUE(grabador.mensajes.empty());
    for (const QString& c : {t, i, o}) {
        // Without QDir::Hidden the listing would skip .oculto, and a hidden file left behind would
        // go unnoticed.
        EXPECT_TRUE(QDir(c).entryList(QDir::Files | QDir::Hidden).isEmpty()) << c.toStdString();
        EXPECT_TRUE(QDir(c + QStringLiteral("/sub")).exists());
    }

    struct Caso {
        QString temporal, entrada, salida;
        const char* mensaje;
    };
    // The temporary folder is refused when it is a very short path, the root or the home
    // directory. The other rows give a relative path, an empty one and one that does not exist.
    const Caso casos[] = {
        {QStringLiteral("/tm"), i, o, "Directorio Temporal Incorrecto"},
        {QStringLiteral("/"), i, o, "Directorio Temporal Incorrecto"},
        {QDir::homePath(), i, o, "Directorio Temporal Incorrecto"},
        {t, QStringLiteral("relativa/entrada"), o, "Directorio de Entrada Incorrecto"},
        {t, i, QString(), "Directorio de Salida Incorrecto"},
        {t, i, base.filePath(QStringLiteral("no-existe")), "Directorio de Salida Incorrecto"},
    };
    for (const auto& c : casos) {
        grabador.limpio();
        // The file is made anew for each case because the last three rows do empty the temporary
        // folder before they fail.
        QFile f(t + QStringLiteral("/b.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Closed before the emptying, since Windows does not delete a file that is still open.
        f.close();
        m.dir_temp = c.temporal;
        m.dir_in = c.entrada;
        m.dir_out = c.salida;
        EXPECT_FALSE(m.limpio_directorios()) << c.mensaje;
        ASSERT_EQ(grabador.mensajes.size(), 1u) << c.mensaje;
        EXPECT_EQ(grabador.mensajes[0].texto, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(grabador.mensajes[0].tipo, TipoMensaje::Error);
        // The checks go folder by folder: a bad incoming or outgoing folder comes after the
        // temporary folder was emptied.
        EXPECT_EQ(QFile::exists(t + QStringLiteral("/b.xml")), c.temporal != t) << c.mensaje;
    }
}

}  // namespace
}  // namespace dravolt::pruebas
