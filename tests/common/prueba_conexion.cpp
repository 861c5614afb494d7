#include "base/ajustes.h"
#include "database/causas_conexion.h"
#include "database/dbobj.h"
#include "database/vtxquery.h"
#include "platform/fuentes_odbc.h"
#include "support/bases_prueba.h"

#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>

using namespace dravolt;
using namespace dravolt::pruebas;

TEST(Conexion, FuenteQueNoExisteDaFalse)
{
    DBConn c;
    TDBParameters p;
    p.Alias = QStringLiteral("NO_EXISTE_ESTA_FUENTE");
    EXPECT_FALSE(c.Connect(p));
    EXPECT_FALSE(c.IsConnected());
    EXPECT_EQ(c.TipoMotor, QString());
    EXPECT_FALSE(c.ultimo_error().isEmpty());
    // An empty name never reaches a default data source.
    p.Alias.clear();
    EXPECT_FALSE(c.Connect(p));
    EXPECT_FALSE(c.IsConnected());
}

TEST(Conexion, UsuarioYClaveVaciosTomanLosDeFabrica)
{
    const QString alias = creo_fuente_sqlite();
    DBConn c;
    TDBParameters p;
    p.Alias = alias.toLower();        // data-source names are found without regard to case
    ASSERT_TRUE(c.Connect(p));
    EXPECT_TRUE(c.IsConnected());
    EXPECT_EQ(c.Usuario, QStringLiteral("jazjcq"));
    EXPECT_EQ(c.Password, QStringLiteral("quobrenit"));
    EXPECT_EQ(c.TipoMotor, QStringLiteral("SQLITE"));
    EXPECT_EQ(c._usuario(), QStringLiteral("jazjcq"));

    // The built-in values are settings: a workstation can change them.
    grabo_registro(QStringLiteral("USUARIO_BD"), QStringLiteral("otro"));
    grabo_registro(QStringLiteral("CLAVE_BD_DEFECTO"), QStringLiteral("secreta"));
    ASSERT_TRUE(c.Connect(p));
    EXPECT_EQ(c.Usuario, QStringLiteral("otro"));
    EXPECT_EQ(c.Password, QStringLiteral("secreta"));
    grabo_registro(QStringLiteral("USUARIO_BD"), QString());
    grabo_registro(QStringLiteral("CLAVE_BD_DEFECTO"), QString());
}

TEST(Conexion, DosConexionesALaMismaFuenteNoSeReemplazan)
{
    const QString alias = creo_fuente_sqlite();
    TDBParameters p;
    p.Alias = alias;
    DBConn a, b;
    ASSERT_TRUE(a.Connect(p));
    ASSERT_TRUE(b.Connect(p));
    EXPECT_NE(a.nombre_conexion(), b.nombre_conexion());
    a.ejecuto(QStringLiteral("create table T (x integer)"));
    b.ejecuto(QStringLiteral("insert into T values (1)"));
    EXPECT_TRUE(a.IsConnected());
    EXPECT_TRUE(b.IsConnected());
    // Connecting again on the same object replaces only its own connection.
    ASSERT_TRUE(a.Connect(p));
    b.ejecuto(QStringLiteral("insert into T values (2)"));
}

TEST(Conexion, ArchivoPorRutaGanaALaFuenteYEsSqlite)
{
    const QString archivo = carpeta_temporal_pruebas() + QStringLiteral("/dna.mdb");
    {
        // An SQLite file made by another connection, holding one table.
        const QString alias = creo_fuente_sqlite();
        DBConn c;
        TDBParameters p;
        p.Alias = alias;
        ASSERT_TRUE(c.Connect(p));
        c.ejecuto(QStringLiteral("create table desde_fuente (x integer)"));
        QFile::remove(archivo);
        c.ejecuto(QStringLiteral("VACUUM INTO '%1'").arg(archivo));
    }
    const QString otra = creo_fuente_sqlite();
    DBConn c;
    TDBParameters p;
    p.Alias = otra;
    p.Path = archivo;
    ASSERT_TRUE(c.Connect(p)) << c.ultimo_error().toStdString();
    EXPECT_EQ(c.TipoMotor, QStringLiteral("SQLITE"));
    TVtxQuery q(c);
    q.SQL.Add(QStringLiteral("select count(*) from desde_fuente"));
    EXPECT_NO_THROW(q.Open());            // the file was opened, not the data source
}

TEST(Conexion, ArchivoQueNoExisteNoSeCrea)
{
    const QString archivo = carpeta_temporal_pruebas() + QStringLiteral("/no_esta.mdb");
    DBConn c;
    TDBParameters p;
    p.Path = archivo;
    EXPECT_FALSE(c.Connect(p));
    EXPECT_FALSE(QFile::exists(archivo));
    EXPECT_EQ(c.ultimo_error(), QStringLiteral("No se encuentra ") + archivo);
}

// A connection that cannot open says why by name: the data source that is not registered, the
// Qt SQL driver that is not installed with the package that has it, the file.
TEST(Conexion, LaCausaPorSuNombre)
{
    const QString archivo = carpeta_temporal_pruebas() + QStringLiteral("/causa.db");
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString sqlite = creo_fuente_sqlite();
    const QString servidor = QStringLiteral("PG_CAUSA");
    registro_fuente_odbc(servidor, QStringLiteral("PostgreSQL Unicode"),
                         {{QStringLiteral("Servername"), QStringLiteral("127.0.0.1")}, {QStringLiteral("Port"), QStringLiteral("1")}});
    const QString sin_carpeta = carpeta_temporal_pruebas() + QStringLiteral("/no_hay_carpeta/x.db");
    const QString falta_sqlite =
        QStringLiteral("Falta el driver QSQLITE de Qt para bases SQLite (instale el paquete libqt6sql6-sqlite)");
    const QString falta_odbc =
        QStringLiteral("Falta el driver QODBC de Qt para fuentes de datos ODBC (instale el paquete libqt6sql6-odbc)");
    struct Caso {
        QString alias, ruta;
        const char* sin_driver;
        QString causa;
    };
    const Caso casos[] = {
        {QStringLiteral("NO_REGISTRADA"), QString(), "", QStringLiteral("No está registrada la fuente de datos ODBC \"NO_REGISTRADA\"")},
        {sqlite, QString(), "QSQLITE", falta_sqlite},
        {QString(), archivo, "QSQLITE", falta_sqlite},
        {servidor, QString(), "QODBC", falta_odbc},
        {QString(), carpeta_temporal_pruebas(), "", QStringLiteral("%1 no es un archivo de base de datos").arg(carpeta_temporal_pruebas())},
        {QString(), sin_carpeta, "", QStringLiteral("No se encuentra ") + sin_carpeta},
    };
    for (const Caso& c : casos) {
        const QString sin = QString::fromLatin1(c.sin_driver);
        const DriverDisponible antes =
            instalo_driver_disponible(sin.isEmpty() ? DriverDisponible() : DriverDisponible([sin](const QString& d) { return d != sin; }));
        DBConn conexion;
        TDBParameters p;
        p.Alias = c.alias;
        p.Path = c.ruta;
        EXPECT_FALSE(conexion.Connect(p)) << c.alias.toStdString() << c.ruta.toStdString();
        instalo_driver_disponible(antes);
        EXPECT_EQ(conexion.ultimo_error(), c.causa) << c.alias.toStdString() << c.ruta.toStdString();
    }
    // With the driver back, the same data source opens.
    DBConn conexion;
    TDBParameters p;
    p.Alias = sqlite;
    EXPECT_TRUE(conexion.Connect(p)) << conexion.ultimo_error().toStdString();
}

TEST(Conexion, OtrosMotoresNoAbrenNada)
{
    const QString alias = creo_fuente_sqlite();
    for (TDBAccess t : {BDAdo, BDSqlConn, BDParadox, BDBDE, BDUnDefined, BdWebData}) {
        DBConn c;
        TDBParameters p;
        p.Alias = alias;
        p.Tipo = t;
        EXPECT_FALSE(c.Connect(p)) << t;
        EXPECT_EQ(c.TipoMotor, t == BDParadox ? QStringLiteral("PARADOX") : QStringLiteral("SQLITE")) << t;
    }
}

TEST(Conexion, FuenteDelUsuarioAntesQueLaDelSistema)
{
    const QString sistema = QString::fromLocal8Bit(qgetenv("DRAVOLT_TEST_PG_DSN"));
    if (sistema.isEmpty())
        GTEST_SKIP() << "PostgreSQL no configurado (DRAVOLT_TEST_PG_DSN)";
    EXPECT_EQ(dialecto_de_descripcion(descripcion_fuente_odbc(sistema)), QStringLiteral("POSTGRESQL"));
    // A user data source of the same name hides the system's. The driver manager keeps what it
    // read of odbc.ini for the life of the process, so the shadowing runs in a child process and
    // the later tests of this one still reach the server.
    const QString propio = carpeta_temporal_pruebas() + QStringLiteral("/tapa_odbc.ini");
    {
        QFile f(propio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[%1]\nDriver=SQLite3\nDatabase=%2/tapa.db\n")
                    .arg(sistema, carpeta_temporal_pruebas()).toUtf8());
    }
    EXPECT_EXIT(
        {
            qputenv("ODBCINI", propio.toLocal8Bit());
            std::exit(descripcion_fuente_odbc(sistema) == QStringLiteral("SQLite3") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(dialecto_de_descripcion(descripcion_fuente_odbc(sistema)), QStringLiteral("POSTGRESQL"));
}

// One listing of the data sources answers several names, in any order, as separate look-ups
// do: the user's sources in any case of letters, the system's (after the user's list has been
// read through), a missing name, and a listing made inside another.
TEST(Conexion, UnListadoDeFuentesDaLasMismasDescripciones)
{
    const QString a = creo_fuente_sqlite(QStringLiteral("LISTADO_A"));
    const QString b = creo_fuente_sqlite(QStringLiteral("LISTADO_B"));
    QStringList nombres = {b, a.toLower(), QStringLiteral("NO_EXISTE_EN_NINGUNA"), a, QString()};
    const QString sistema = QString::fromLocal8Bit(qgetenv("DRAVOLT_TEST_PG_DSN"));
    if (!sistema.isEmpty())
        nombres.insert(2, sistema);
    QStringList solas;
    for (const QString& n : nombres)
        solas << descripcion_fuente_odbc(n);
    EXPECT_EQ(solas.value(0), QStringLiteral("SQLite3"));
    EXPECT_EQ(solas.value(1), QStringLiteral("SQLite3"));
    if (!sistema.isEmpty()) {
        EXPECT_EQ(dialecto_de_descripcion(solas.value(2)), QStringLiteral("POSTGRESQL"));
    }
    for (const bool al_reves : {false, true}) {
        QStringList orden = nombres;
        QStringList esperadas = solas;
        if (al_reves) {
            std::reverse(orden.begin(), orden.end());
            std::reverse(esperadas.begin(), esperadas.end());
        }
        ListadoFuentesOdbc listado;
        QStringList dadas;
        for (const QString& n : orden) {
            ListadoFuentesOdbc dentro;
            dadas << descripcion_fuente_odbc(n);
        }
        EXPECT_EQ(dadas, esperadas) << (al_reves ? "al revés" : "en orden");
    }
}

class PruebaConexionPG : public ::testing::Test {
protected:
    void SetUp() override
    {
        alias = QString::fromLocal8Bit(qgetenv("DRAVOLT_TEST_PG_DSN"));
        if (alias.isEmpty())
            GTEST_SKIP() << "PostgreSQL no configurado (DRAVOLT_TEST_PG_DSN)";
        const QByteArray u = qgetenv("DRAVOLT_TEST_PG_USER");
        usuario = u.isEmpty() ? QStringLiteral("dravolt") : QString::fromLocal8Bit(u);
    }
    QString alias, usuario;
};

TEST_F(PruebaConexionPG, UsuarioInexistenteDaFalse)
{
    DBConn c;
    TDBParameters p;
    p.Alias = alias;
    p.Username = QStringLiteral("no_existe_este_rol");
    p.Password = QStringLiteral("x");
    EXPECT_FALSE(c.Connect(p));
    EXPECT_FALSE(c.IsConnected());
    EXPECT_FALSE(c.ultimo_error().contains(QStringLiteral("x;")));
}

TEST_F(PruebaConexionPG, CadenasEstandarSiempreActivas)
{
    // A role whose sessions start with backslash escapes in plain strings: quoting by doubled
    // single quotes would not be safe there, so the connection switches them off.
    {
        DBConn admin;
        TDBParameters p;
        p.Alias = alias;
        p.Username = usuario;
        ASSERT_TRUE(admin.Connect(p));
        try {
            admin.ejecuto(QStringLiteral("CREATE ROLE dravolt_escapes LOGIN"));
        } catch (const ErrorBD&) {
            // made by an earlier run
        }
        admin.ejecuto(QStringLiteral("ALTER ROLE dravolt_escapes SET standard_conforming_strings = off"));
    }
    DBConn c;
    TDBParameters p;
    p.Alias = alias;
    p.Username = QStringLiteral("dravolt_escapes");
    p.Password = QStringLiteral("x");
    ASSERT_TRUE(c.Connect(p)) << c.ultimo_error().toStdString();
    TVtxQuery q(c);
    const QString valor = QStringLiteral("a\\'; select 1; --");
    q.SQL.Add(QStringLiteral("select ") + q.StrQuoted(valor) + QStringLiteral(" as v"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("v")).AsString(), valor);
}
