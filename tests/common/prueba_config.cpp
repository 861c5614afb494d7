/*
 * Checks that a config record keeps the customs credentials and two flags in the single row of
 * config01, and takes its mail and folder settings from the user's registry hive. A test first
 * prepares the table and the registry, then creates the config, whose constructor adds the
 * noEnvioWebLastre column if the table lacks it. cargo fills the fields from both sources, and
 * salvo updates the row or inserts it. Results are read back through a second config or by plain
 * SQL, so an error shared by cargo and salvo does not go unseen.
 */
#include "base/ajustes.h"
#include "database/te_config.h"
#include "database/vtxquery.h"
#include "platform/registro.h"
#include "support/bases_prueba.h"

#include <QFile>
#include <QSqlQuery>
#include <QVariant>

#include "support/utiles_prueba.h"

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Supplies the table and a direct way to read it. config01 is not created in SetUp, because some
// tests need it missing or with other columns.
class ConfigBD : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
        // A skip inside the base SetUp returns only from that function, so it has to be asked
        // about here before going on.
        if (IsSkipped())
            return;
        // Registry values written by an earlier test would otherwise be loaded by cargo in this
        // one.
        QFile::remove(archivo_colmena(Colmena::Usuario));
    }

    // config01 as a new installation ships it, with or without its row.
    void creo_config01(bool con_fila, bool con_no_envio = true)
    {
        db().ejecuto(QStringLiteral("create table config01 (drav_0 integer, userDna varchar(25), "
                                    "pwdDna varchar(25), verifico_clienteDuplicado integer")
                     + (con_no_envio ? QStringLiteral(", noEnvioWebLastre integer)") : QStringLiteral(")")));
        // The credentials, and noEnvioWebLastre when present, are left NULL. The 15 in drav_0 is
        // there so that a test can see whether a save disturbs it.
        if (con_fila)
            db().ejecuto(QStringLiteral("insert into config01 (drav_0, verifico_clienteDuplicado) values (15, 0)"));
    }

    // Gives the first column of the first row. With no row the QVariant is invalid and toInt makes
    // it 0, so a failed query is told apart only by the EXPECT.
    QVariant celda(const QString& consulta)
    {
        QSqlQuery q(db().base());
        EXPECT_TRUE(q.exec(consulta)) << consulta.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
};

}  // namespace

TEST_P(ConfigBD, CreaLaColumnaQueFalta)
{
    creo_config01(true, false);
    config c(db());
    // The query runs only if the constructor has added the column, and the count of 1 shows that
    // the existing row got NULL in it.
    EXPECT_EQ(celda(QStringLiteral("select count(*) from config01 where noEnvioWebLastre is null")).toInt(), 1);
    // Set to true beforehand, so that the false seen after cargo can only come from reading the
    // NULL.
    c.noEnvioWebLastre = true;
    c.cargo();
    EXPECT_FALSE(c.noEnvioWebLastre);
    config otra(db());   // a second creation finds the column and changes nothing
    EXPECT_EQ(celda(QStringLiteral("select count(*) from config01")).toInt(), 1);
}

TEST_P(ConfigBD, SinTablaNoInformaNada)
{
    // With no table, neither the constructor nor cargo throws, and the fields keep what they had.
    // Only salvo reports the problem, since there the data would be lost.
    config c(db());
    c.userDna = QStringLiteral("previo");
    c.cargo();
    EXPECT_EQ(c.userDna, QStringLiteral("previo"));
    EXPECT_THROW(c.salvo(), ErrorBD);
}

TEST_P(ConfigBD, SalvoYCargoEnOtraConexion)
{
    creo_config01(true);
    config c(db());
    struct Caso { const char* usuario; const char* clave; bool no_envio; bool verifico; };
    // Quotes, a doubled apostrophe, separators and a trailing blank must come back unchanged. The
    // flags take opposite values in some cases, so two swapped columns would show.
    const Caso casos[] = {
        {"aduana01", "O'Brien''s", true, false},
        {"", "", false, true},
        {"usuario con blancos ", "\"doble\" y ; |", true, true},
        {"1234567890123456789012345", "abcdefghijklmnopqrstuvwxy", false, false},   // exactly 25
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.usuario);
        c.userDna = QString::fromUtf8(k.usuario);
        c.pwdDna = QString::fromUtf8(k.clave);
        c.noEnvioWebLastre = k.no_envio;
        c.verifico_cliDuplicados = k.verifico;
        c.salvo();

        // Another connection sees only what salvo has really committed.
        auto otra = otra_conexion();
        ASSERT_TRUE(otra);
        config leida(*otra);
        leida.cargo();
        EXPECT_EQ(leida.userDna, QString::fromUtf8(k.usuario));
        EXPECT_EQ(leida.pwdDna, QString::fromUtf8(k.clave));
        EXPECT_EQ(leida.noEnvioWebLastre, k.no_envio);
        EXPECT_EQ(leida.verifico_cliDuplicados, k.verifico);
    }
    // An empty user is stored as an empty text, not as NULL; the upgrade level is untouched.
    EXPECT_EQ(celda(QStringLiteral("select count(*) from config01 where userDna = '' and pwdDna = ''")).toInt(), 0);
    // clear() and QString() both leave a null string, which could easily be stored as NULL. The
    // comparison with '' is not true for NULL, so the count below becomes 1 only if empty text was
    // written.
    c.userDna.clear();
    c.pwdDna = QString();
    c.salvo();
    EXPECT_EQ(celda(QStringLiteral("select count(*) from config01 where userDna = '' and pwdDna = ''")).toInt(), 1);
    // Still 15, so salvo changes its own columns and does not replace the row.
    EXPECT_EQ(celda(QStringLiteral("select drav_0 from config01")).toInt(), 15);
    EXPECT_EQ(celda(QStringLiteral("select count(*) from config01")).toInt(), 1);
}

TEST_P(ConfigBD, SinFilaCargoNoTocaYSalvoInserta)
{
    creo_config01(false);
    config c(db());
    // With no row to read, cargo leaves the fields as the constructor set them.
    c.cargo();
    EXPECT_EQ(c.userDna, QString());
    EXPECT_EQ(c.pwdDna, QString());

    c.userDna = QStringLiteral("u1");
    c.pwdDna = QStringLiteral("p1");
    c.noEnvioWebLastre = true;
    c.salvo();
    c.salvo();   // the second save updates the row it inserted
    // Two saves and one row: a second insert would give 2.
    EXPECT_EQ(celda(QStringLiteral("select count(*) from config01")).toInt(), 1);

    config leida(db());
    leida.cargo();
    EXPECT_EQ(leida.userDna, QStringLiteral("u1"));
    EXPECT_EQ(leida.pwdDna, QStringLiteral("p1"));
    EXPECT_TRUE(leida.noEnvioWebLastre);
    EXPECT_FALSE(leida.verifico_cliDuplicados);
}

TEST_P(ConfigBD, CredencialDemasiadoLargaNoSeGuarda)
{
    creo_config01(true);
    config c(db());
    c.userDna = QStringLiteral("bueno");
    c.salvo();
    // One character more than the 25 the column holds. The length is refused with an error, not
    // cut, whichever engine is used.
    c.userDna = QString(26, QLatin1Char('u'));
    EXPECT_THROW(c.salvo(), ErrorBase);
    // The user name is made valid again so that the password alone causes the second refusal.
    c.userDna = QStringLiteral("bueno");
    c.pwdDna = QString(26, QLatin1Char('p'));
    EXPECT_THROW(c.salvo(), ErrorBase);
    EXPECT_EQ(celda(QStringLiteral("select userDna from config01")).toString(), QStringLiteral("bueno"));
}

TEST_P(ConfigBD, LaClaveDeAduanaNoSeRegistraAlFallar)
{
    // Without the credential columns (before the upgrade that adds them) the save fails.
    db().ejecuto(QStringLiteral("create table config01 (drav_0 integer)"));
    db().ejecuto(QStringLiteral("insert into config01 (drav_0) values (15)"));
    config c(db());
    c.userDna = QStringLiteral("u");
    // An unusual text, so that finding it in the error or the log can only mean the password
    // leaked there.
    c.pwdDna = QStringLiteral("Zq9-secreta");
    // The capture must begin before salvo, or what is logged during the failure would be missed.
    LogCapturado log;
    try {
        c.salvo();
        ADD_FAILURE() << "salvo debía fallar";
    } catch (const ErrorBD& e) {
        EXPECT_FALSE(e.sentencia().contains(QStringLiteral("Zq9-secreta")));
        EXPECT_FALSE(e.texto().contains(QStringLiteral("Zq9-secreta")));
    }
    EXPECT_FALSE(log.todo().contains(QStringLiteral("Zq9-secreta")));
    // The select of the load fails too: the record keeps its fields.
    c.cargo();
    EXPECT_EQ(c.pwdDna, QStringLiteral("Zq9-secreta"));
}

TEST_P(ConfigBD, AjustesDelRegistro)
{
    creo_config01(true);
    struct Caso {
        const char* port;
        const char* validar;
        const char* por_smtp;
        int puerto;
        bool valida;
        bool smtp;
    };
    // The port is trimmed, and text that is not a number gives 0. A flag is true only for text
    // that reads as the number 1: " 1" and "01" count, while "2", "si" and the empty text do not.
    const Caso casos[] = {
        {"587", "1", "1", 587, true, true},
        {"", "0", "", 0, false, false},
        {"abc", "2", "si", 0, false, false},
        {" 465 ", " 1", "01", 465, true, true},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.port);
        // Starting each case without the hive also removes the integer that the previous load
        // created, so the check at the end proves that this load made it.
        QFile::remove(archivo_colmena(Colmena::Usuario));
        grabo_registro(QStringLiteral("DIR_TEMP"), QStringLiteral("/tmp/dravolt"));
        grabo_registro(QStringLiteral("DIR_PDF"), QStringLiteral("/srv/pdf"));
        grabo_registro(QStringLiteral("HOST"), QStringLiteral("smtp.example"));
        grabo_registro(QStringLiteral("PORT"), QString::fromUtf8(k.port));
        grabo_registro(QStringLiteral("USER"), QStringLiteral("envios"));
        grabo_registro(QStringLiteral("PASSWD"), QStringLiteral("clave-de-la-base"));
        // PASSWD and the SMTP password get different texts, so reading the wrong entry would show.
        grabo_registro(QLatin1String(VALOR_CLAVE_SMTP), QStringLiteral("clave-smtp"));
        grabo_registro(QStringLiteral("REMITENTE"), QStringLiteral("a@example.com"));
        grabo_registro(QStringLiteral("NOMBRE_REMITENTE"), QStringLiteral("Veltrasco"));
        grabo_registro(QStringLiteral("COPIA"), QStringLiteral("b@example.com"));
        grabo_registro(QStringLiteral("VALIDAR_MAIL"), QString::fromUtf8(k.validar));
        grabo_registro(QStringLiteral("ENVIOMAIL_POR_SMTP"), QString::fromUtf8(k.por_smtp));

        config c(db());
        // A missing registry value empties the field, unlike a missing row in config01, which
        // leaves the fields alone.
        c.dir_importacion = QStringLiteral("previo");
        c.cargo();
        EXPECT_EQ(c.EnvioMail_Port, k.puerto);
        EXPECT_EQ(c.EnvioMail_valida_mail, k.valida);
        EXPECT_EQ(c.EnvioMail_por_smtp, k.smtp);
        EXPECT_EQ(c.dir_temp, QStringLiteral("/tmp/dravolt"));
        EXPECT_EQ(c.dir_pdf, QStringLiteral("/srv/pdf"));
        EXPECT_EQ(c.dir_importacion, QString());   // missing: empty
        EXPECT_EQ(c.EnvioMail_Host, QStringLiteral("smtp.example"));
        EXPECT_EQ(c.EnvioMail_Username, QStringLiteral("envios"));
        EXPECT_EQ(c.EnvioMail_Password, QStringLiteral("clave-smtp"));   // not the database's
        EXPECT_EQ(c.EnvioMail_Remitente, QStringLiteral("a@example.com"));
        EXPECT_EQ(c.EnvioMail_Nombre, QStringLiteral("Veltrasco"));
        EXPECT_EQ(c.EnvioMail_cco, QStringLiteral("b@example.com"));
        // The load creates this integer as 0.
        const auto l = Registro(Colmena::Usuario).leo_entero(clave_programa(), QStringLiteral("SOLICITAR_CAMBIONUMEROMICCRT"));
        // The state is checked as well as the value, because a 0 alone could also come from an
        // entry that is not there.
        EXPECT_EQ(l.estado, EstadoLectura::Leido);
        EXPECT_EQ(l.valor, 0);
    }
}

TEST_P(ConfigBD, ValoresDeOtroTipoSeLeenVacios)
{
    creo_config01(true);
    // The number would be a valid port, but it is stored as an integer where cargo expects text,
    // so the result is 0 and not 587.
    grabo_registro_entero(QStringLiteral("PORT"), 587);
    grabo_registro_entero(QStringLiteral("HOST"), 1);
    grabo_registro(QStringLiteral("USER"), QStringLiteral("envios"));
    config c(db());
    EXPECT_NO_THROW(c.cargo());
    EXPECT_EQ(c.EnvioMail_Port, 0);
    EXPECT_EQ(c.EnvioMail_Host, QString());
    // One entry of the wrong type does not stop the load: the text beside it is still read.
    EXPECT_EQ(c.EnvioMail_Username, QStringLiteral("envios"));
}

// TEST_P only defines the tests; they run for the parameters supplied here.
INSTANCIO_MOTORES(ConfigBD);
