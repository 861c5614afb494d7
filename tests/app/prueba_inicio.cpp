#include "app/contextos.h"
#include "app/objetos.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "printing/armado_campos.h"
#include "printing/datos_impresion.h"
#include "printing/leyendas.h"
#include "printing/te_datos.h"
#include "printing/tipos_impresion.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "reference/te_prorrateos.h"
#include "app/tablas.h"
#include "app/te_numera_mensajes.h"
#include "base/ajustes.h"
#include "database/causas_conexion.h"
#include "database/nivel_datos.h"
#include "database/te_config.h"
#include "database/vtxquery.h"
#include "customs/mensaje_dna.h"
#include "customs/ob_errores_dna.h"
#include "platform/registro.h"
#include "support/bases_prueba.h"
#include "support/grabador_mensajes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace dravolt;
using namespace dravolt::pruebas;

TEST(ParametrosInicio, AliasDeLaLineaDeComandos)
{
    struct Caso { QStringList args; const char* alias; const char* aduana; };
    const Caso casos[] = {
        {{}, "MIC", "DNA"},
        {{QStringLiteral("/alias_aduana=dna2")}, "MIC", "DNA2"},
        {{QStringLiteral("/ALIAS=X"), QStringLiteral("/ALIAS=Y")}, "Y", "DNA"},
        {{QStringLiteral("/ALIAS")}, "", "DNA"},
        {{QStringLiteral("/Alias=prueba"), QStringLiteral("otro"), QStringLiteral("/ALIAS_ADUANA= R ")}, "PRUEBA", "R"},
        {{QStringLiteral("/ALIAS=A"), QString(), QStringLiteral("/ALIAS=B")}, "A", "DNA"},   // stops at an empty one
        {{QStringLiteral("/ALIAS=\"A=B\"")}, "A=B", "DNA"},
        {{QStringLiteral("/ALIASX=Z")}, "MIC", "DNA"},
    };
    for (const auto& c : casos) {
        QString alias = QStringLiteral("MIC"), aduana = QStringLiteral("DNA");
        leo_parametros_inicio(c.args, alias, aduana);
        EXPECT_EQ(alias, QString::fromLatin1(c.alias)) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(aduana, QString::fromLatin1(c.aduana)) << c.args.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_EQ(doy_tipo_mic(0), QStringLiteral("INGRESO"));
    EXPECT_EQ(doy_tipo_mic(2), QStringLiteral("INTERNACIONAL"));
    EXPECT_EQ(doy_tipo_mic(3), QString());
    EXPECT_EQ(doy_tipo_mic(-1), QString());
}

namespace {

// A new installation's pair of SQLite databases registered as data sources, and a clean
// program state around each start.
class PruebaInicio : public ::testing::Test {
protected:
    void SetUp() override
    {
        carpeta_antes = QDir::currentPath();
        trabajo = carpeta_temporal_pruebas() + QStringLiteral("/inicio_%1").arg(++contador);
        QDir().mkpath(trabajo);
        QDir::setCurrent(trabajo);
        mic = creo_fuente_sqlite(QStringLiteral("MIC"));
        dna = creo_fuente_sqlite(QStringLiteral("DNA"));
        preparo(mic, QStringLiteral("main"));
        preparo(dna, QStringLiteral("dna"));
        grabo_registro(QStringLiteral("PASSWD"), QString());
    }
    void TearDown() override
    {
        libero_objetos();
        QDir::setCurrent(carpeta_antes);
    }
    static void preparo(const QString& alias, const QString& carpeta)
    {
        DBConn c;
        TDBParameters p;
        p.Alias = alias;
        ASSERT_TRUE(c.Connect(p));
        cargo_sql_inicial(c, carpeta);
    }
    // Runs the start-up work as the entry does.
    void arranco(const QStringList& args)
    {
        t = std::make_unique<Tt>();
        t->FormCreate(args);
    }
    QStringList args() const { return {QStringLiteral("/ALIAS=") + mic, QStringLiteral("/ALIAS_ADUANA=") + dna}; }
    int nivel()
    {
        TVtxQuery q(*gl_db_mic);
        q.SQL.Add(QStringLiteral("select drav_0 from config01"));
        q.Open();
        return q.Eof() ? -1 : q.FieldByName(QStringLiteral("drav_0")).AsInteger();
    }
    // Runs a statement on a database through a connection of its own, as before a start.
    static void ejecuto_en(const QString& alias, const QString& sentencia)
    {
        DBConn c;
        TDBParameters p;
        p.Alias = alias;
        ASSERT_TRUE(c.Connect(p));
        c.ejecuto(sentencia);
    }
    void fijo_nivel(int n) { ejecuto_en(mic, QStringLiteral("update config01 set drav_0 = %1 where 1=1").arg(n)); }

    QString carpeta_antes, trabajo, mic, dna;
    static inline int contador = 0;
};

}  // namespace

TEST_F(PruebaInicio, UnaInstalacionNuevaArrancaYCreaSusObjetos)
{
    GrabadorMensajes g;
    arranco(args());
    ASSERT_FALSE(t->terminar);
    EXPECT_TRUE(g.mensajes.empty()) << g.mensajes[0].texto.toStdString();
    EXPECT_EQ(t->alias, mic.toUpper());
    EXPECT_EQ(t->alias_aduana, dna.toUpper());
    ASSERT_TRUE(gl_db_mic && gl_db_mic->IsConnected());
    ASSERT_TRUE(gl_db_dna && gl_db_dna->IsConnected());
    ASSERT_TRUE(gl_numeros_mensajes);
    ASSERT_TRUE(gl_config);
    ASSERT_TRUE(gl_cons_mic && gl_cons_dna && gl_cons_mic_2 && gl_cons_mic_3 && gl_cons_mic_4);
    ASSERT_TRUE(gl_datos && gl_tipos_impresion && gl_armado_campos && gl_leyendas);
    ASSERT_TRUE(gl_datos_impresion_mic && gl_datos_impresion_crt && gl_datos_impresion_miccrt);
    EXPECT_TRUE(impresion_mic().doy_tipo && impresion_mic().seteo_numDNA_enImpresion
                && impresion_crt().copio_datos_impresion);
    // The customs send queue and error catalogue; the temporary folder is never empty.
    ASSERT_TRUE(gl_mics_a_enviar && gl_errores_dna);
    EXPECT_FALSE(gl_config->dir_temp.isEmpty());
    EXPECT_EQ(gl_config->dir_temp, gl_mics_a_enviar->dir_temp);
    EXPECT_TRUE(catalogo_errores_mic().doy_nombre && catalogo_errores_mic().doy_tranca);
    EXPECT_EQ(catalogo_errores_mic().doy_nombre(4242), QStringLiteral("Codigo de error no determinado"));
    // The manifest object, made before the CRT object, is handed it once it exists.
    ASSERT_TRUE(gl_mic && gl_crt);
    EXPECT_EQ(gl_mic->crt_asignado(), gl_crt.get());
    // The manifest import is handed the start-up's own objects; while one is missing, gathering
    // them names it.
    {
        const ContextoImportacionMic importacion = contexto_importacion_mic();
        EXPECT_EQ(&importacion.manifiesto, gl_mic.get());
        EXPECT_EQ(&importacion.carta_porte, gl_crt.get());
        EXPECT_EQ(&importacion.maestros.embalajes, gl_bultos.get());
        EXPECT_EQ(&importacion.tipos_prorrateo, gl_prorrateos.get());
        auto apartado = std::move(gl_prorrateos);
        try {
            contexto_importacion_mic();
            ADD_FAILURE() << "sin gl_prorrateos se juntaron los objetos de la importacion";
        } catch (const ErrorBase& e) {
            EXPECT_EQ(e.texto(), QStringLiteral("El objeto gl_prorrateos no fue creado"));
        }
        gl_prorrateos = std::move(apartado);
    }

    // The log, in order: the connections, one line per object that has one, the configuration,
    // the level and the 65 upgrade lines.
    const QStringList& l = t->llog;
    const QStringList inicio = {QStringLiteral("Conecto a DNA"), QStringLiteral("Conecto a MIC"),
                                QStringLiteral("Inicializo Objetos")};
    ASSERT_GE(l.size(), inicio.size() + 2 + 65);
    EXPECT_EQ(l.mid(0, inicio.size()), inicio);
    EXPECT_TRUE(l.contains(QStringLiteral("Cargo Mensajes")));
    const qsizetype config = l.indexOf(QStringLiteral("Cargo Config"));
    ASSERT_GT(config, inicio.size());
    EXPECT_EQ(l[config + 1], QStringLiteral("Cargo Ult act: 15"));
    ASSERT_EQ(l.size(), config + 2 + 65);
    for (int n = 16; n <= 80; ++n)
        EXPECT_EQ(l[config + 2 + n - 16], QStringLiteral("Actualizo %1").arg(n));

    // The message-number table exists and issues numbers.
    EXPECT_EQ(gl_numeros_mensajes->doy_numero(3), 1);
    EXPECT_EQ(gl_numeros_mensajes->doy_numero(4), 2);
    EXPECT_EQ(gl_numeros_mensajes->doy_empresa_por_nro_mensaje(2), 4);
    EXPECT_EQ(gl_numeros_mensajes->doy_empresa_por_nro_mensaje(9), 0);

    // A new database reaches the last upgrade level in its first start.
    EXPECT_EQ(nivel(), 80);

    // The database password was missing: the default served in memory and was never written
    // to the user's settings file.
    EXPECT_EQ(gl_db_mic->Password, QStringLiteral("quobrenit"));
    EXPECT_TRUE(leo_registro(QStringLiteral("PASSWD")).isEmpty());
    QFile colmena(archivo_colmena(Colmena::Usuario));
    if (colmena.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(colmena.readAll().contains("quobrenit"));
    }
}

// The started program moves the documents that name a city when the city is converted into
// another or deleted: the manifests' cities and the CRTs' destinations alike.
TEST_F(PruebaInicio, ConvertirUnaCiudadMueveManifiestosYCrts)
{
    GrabadorMensajes g;
    arranco(args());
    ASSERT_FALSE(t->terminar);
    ASSERT_TRUE(gl_ciudades && gl_mic && gl_crt);
    gl_db_mic->ejecuto(QStringLiteral("insert into TR600098 (codigo, nombre, pais) values (40, 'RIVERA', 858)"));
    gl_db_mic->ejecuto(QStringLiteral("insert into TR600098 (codigo, nombre, pais) values (41, 'RIVERA CENTRO', 858)"));
    gl_crt->inicializo();
    gl_crt->Numero = QStringLiteral("R-1");
    gl_crt->destino = 40;
    ASSERT_TRUE(gl_crt->salvo());
    gl_mic->inicializo();
    gl_mic->numero = QStringLiteral("M-1");
    gl_mic->ciudad_partida = 40;
    ASSERT_TRUE(gl_mic->salvo(false));
    auto entero = [](const char* consulta) {
        TVtxQuery q(*gl_db_mic);
        q.SQL.Add(QString::fromUtf8(consulta));
        q.Open();
        return q.Eof() ? -1 : q.Fields(0).AsInteger();
    };

    gl_ciudades->ConviertoCiudad(40, 41);
    EXPECT_EQ(entero("select destino from TR600004"), 41);
    EXPECT_EQ(entero("select ciudad_partida from TR600007"), 41);
    gl_ciudades->ConviertoCiudad(41, 0);
    EXPECT_EQ(entero("select destino from TR600004"), 0);
    EXPECT_EQ(entero("select ciudad_partida from TR600007"), 0);
}

TEST_F(PruebaInicio, UnaBaseNuevaRecibeLasPlantillasPredeterminadasUnaVez)
{
    const auto cuento = [](const char* consulta) {
        TVtxQuery q(*gl_db_mic);
        q.SQL.Add(QLatin1String(consulta));
        q.Open();
        return q.Fields(0).AsInteger();
    };
    arranco(args());
    ASSERT_FALSE(t->terminar);
    EXPECT_EQ(cuento("select count(*) from IMPTE001 where codigo in (-1, -2, -3)"), 3);
    EXPECT_EQ(cuento("select count(*) from IMPTE006 where codigoplantilla < 0 and empresa = 0 and pais = 0 and solodatos = 0"), 3);
    const int objetos = cuento("select count(*) from IMPTE002 where IDPlantilla < 0");
    EXPECT_GT(objetos, 300);
    libero_objetos();

    // The next start finds them and copies nothing.
    arranco(args());
    ASSERT_FALSE(t->terminar);
    EXPECT_EQ(cuento("select count(*) from IMPTE001"), 3);
    EXPECT_EQ(cuento("select count(*) from IMPTE002 where IDPlantilla < 0"), objetos);
}

TEST_F(PruebaInicio, LaClaveGuardadaEsSoloDeLaBasePrincipal)
{
    grabo_registro(QStringLiteral("PASSWD"), QStringLiteral("otra"));
    arranco(args());
    ASSERT_FALSE(t->terminar);
    EXPECT_EQ(gl_db_mic->Password, QStringLiteral("otra"));
    EXPECT_EQ(gl_db_dna->Password, QStringLiteral("quobrenit"));
}

TEST_F(PruebaInicio, SinBaseDeAduanaNiArchivoTermina)
{
    GrabadorMensajes g;
    arranco({QStringLiteral("/ALIAS=") + mic, QStringLiteral("/ALIAS_ADUANA=NO_HAY")});
    EXPECT_TRUE(t->terminar);
    const auto errores = g.textos(TipoMensaje::Error);
    ASSERT_EQ(errores.size(), 1u);
    EXPECT_EQ(errores[0], QStringLiteral("No se pudo conectar a base de datos de Aduana\n"
                                         "No está registrada la fuente de datos ODBC \"NO_HAY\"\nNo se encuentra ")
                              + QDir(trabajo).absoluteFilePath(QStringLiteral("dna.mdb")));
    EXPECT_FALSE(gl_db_mic && gl_db_mic->IsConnected());
    EXPECT_FALSE(QFile::exists(trabajo + QStringLiteral("/dna.mdb")));
}

// A registered customs data source that cannot be opened: the message names what stands in the
// way (the SQLite driver and its package, the file, the permission), and names the file of the
// current folder only when that one exists and failed too.
TEST_F(PruebaInicio, SinBaseDeAduanaDiceLaCausa)
{
    const QString dna_mdb = QDir(trabajo).absoluteFilePath(QStringLiteral("dna.mdb"));
    const QString sin_carpeta = trabajo + QStringLiteral("/no_hay/dna.db");
    const QString carpeta_como_base = trabajo + QStringLiteral("/es_carpeta.db");
    const QString sin_permiso = trabajo + QStringLiteral("/sin_permiso.db");
    QDir().mkpath(carpeta_como_base);
    {
        QFile f(sin_permiso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile::setPermissions(sin_permiso, QFileDevice::Permissions());
    const bool administrador = ::geteuid() == 0;   // root reads and writes whatever the mode

    enum Archivo { SinArchivo, ArchivoCarpeta };
    struct Caso {
        const char* nombre;
        QString base;               // the data source's Database=; empty: the prepared one
        bool sin_driver_sqlite;
        Archivo dna_mdb;
        QStringList causas;         // the lines after the first
    };
    const QString falta_sqlite =
        QStringLiteral("Falta el driver QSQLITE de Qt para bases SQLite (instale el paquete libqt6sql6-sqlite)");
    const Caso casos[] = {
        {"sin driver", QString(), true, SinArchivo, {falta_sqlite}},
        {"sin driver, con dna.mdb", QString(), true, ArchivoCarpeta, {falta_sqlite}},
        {"sin carpeta", sin_carpeta, false, SinArchivo,
         {QStringLiteral("No existe la carpeta %1/no_hay de la base de datos %2").arg(trabajo, sin_carpeta)}},
        {"no es archivo", carpeta_como_base, false, SinArchivo,
         {QStringLiteral("%1 no es un archivo de base de datos").arg(carpeta_como_base)}},
        {"sin carpeta, dna.mdb que no abre", sin_carpeta, false, ArchivoCarpeta,
         {QStringLiteral("No existe la carpeta %1/no_hay de la base de datos %2").arg(trabajo, sin_carpeta),
          QStringLiteral("Tampoco se pudo abrir %1: %1 no es un archivo de base de datos").arg(dna_mdb)}},
        {"sin permiso", sin_permiso, false, SinArchivo,
         {QStringLiteral("Sin permiso de lectura y escritura sobre %1").arg(sin_permiso)}},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.base == sin_permiso && administrador)
            continue;
        QString aduana = dna;
        if (!c.base.isEmpty()) {
            aduana = QStringLiteral("DNA_CAUSA_%1_%2").arg(contador).arg(++n);
            registro_fuente_odbc(aduana, QStringLiteral("SQLite3"), {{QStringLiteral("Database"), c.base}});
        }
        if (c.dna_mdb == ArchivoCarpeta)
            QDir().mkpath(dna_mdb);
        else
            QDir(dna_mdb).removeRecursively();
        const DriverDisponible antes = instalo_driver_disponible(
            c.sin_driver_sqlite ? DriverDisponible([](const QString& d) { return d != QLatin1String("QSQLITE"); })
                                : DriverDisponible());
        GrabadorMensajes g;
        gl_parametros_db = TDBParameters();   // a start of its own: no file path of the case before
        arranco({QStringLiteral("/ALIAS=") + mic, QStringLiteral("/ALIAS_ADUANA=") + aduana});
        instalo_driver_disponible(antes);
        EXPECT_TRUE(t->terminar);
        EXPECT_EQ(g.textos(TipoMensaje::Error),
                  std::vector<QString>{(QStringList{QStringLiteral("No se pudo conectar a base de datos de Aduana")} + c.causas)
                                           .join(QLatin1Char('\n'))});
        EXPECT_FALSE(gl_db_mic && gl_db_mic->IsConnected());
        // Nothing was made where the data source points.
        EXPECT_FALSE(QFileInfo::exists(sin_carpeta));
        libero_objetos();
    }
    QDir(dna_mdb).removeRecursively();
}

TEST_F(PruebaInicio, ArchivoDnaDeLaCarpetaActualYLaPrincipalPorSuFuente)
{
    {
        DBConn c;
        TDBParameters p;
        p.Alias = dna;
        ASSERT_TRUE(c.Connect(p));
        c.ejecuto(QStringLiteral("create table solo_en_archivo (x integer)"));
        c.ejecuto(QStringLiteral("VACUUM INTO '%1/dna.mdb'").arg(trabajo));
    }
    GrabadorMensajes g;
    arranco({QStringLiteral("/ALIAS=") + mic, QStringLiteral("/ALIAS_ADUANA=NO_HAY")});
    ASSERT_FALSE(t->terminar);
    EXPECT_TRUE(g.mensajes.empty());
    TVtxQuery en_aduana(*gl_db_dna);
    en_aduana.SQL.Add(QStringLiteral("select count(*) from solo_en_archivo"));
    EXPECT_NO_THROW(en_aduana.Open());
    // The main database's tables went to the main data source, not into the file.
    TVtxQuery en_principal(*gl_db_mic);
    en_principal.SQL.Add(QStringLiteral("select count(*) from solo_en_archivo"));
    EXPECT_THROW(en_principal.Open(), ErrorBD);
    en_aduana.Close();
    en_aduana.SQL.Clear();
    en_aduana.SQL.Add(QStringLiteral("select count(*) from TR600002"));
    EXPECT_THROW(en_aduana.Open(), ErrorBD);
}

TEST_F(PruebaInicio, SinBasePrincipalTerminaNombrandoElAlias)
{
    struct Caso { const char* argumento; const char* mensaje; };
    const Caso casos[] = {
        {"/ALIAS=NO_EXISTE", "No se pudo conectar a base de datos de Mic. Alias: NO_EXISTE\n"
                             "No está registrada la fuente de datos ODBC \"NO_EXISTE\""},
        {"/ALIAS", "No se pudo conectar a base de datos de Mic. Alias: \nFalta el nombre de la fuente de datos"},
    };
    for (const auto& c : casos) {
        GrabadorMensajes g;
        arranco({QStringLiteral("/ALIAS_ADUANA=") + dna, QString::fromLatin1(c.argumento)});
        EXPECT_TRUE(t->terminar);
        EXPECT_EQ(g.textos(TipoMensaje::Error), std::vector<QString>{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(t->llog, QStringList{QStringLiteral("Conecto a DNA")});
        libero_objetos();
    }
}

TEST_F(PruebaInicio, LosPasosCorrenDesdeElNivelGuardadoEnOrden)
{
    // From level 46 the remaining steps run in one start, in order.
    fijo_nivel(46);
    arranco(args());
    ASSERT_FALSE(t->terminar);
    EXPECT_TRUE(t->llog.contains(QStringLiteral("Cargo Ult act: 46")));
    EXPECT_EQ(t->ult_act, 80);
    EXPECT_EQ(nivel(), 80);
    libero_objetos();

    // A step that fails stops the chain at the level before it, shows why, and the program
    // does not open on the half-upgraded schema: a database set straight to 29 lacks the rule
    // table that steps 17 and 24 make, so step 31 fails after step 30 was stored.
    fijo_nivel(29);
    {
        GrabadorMensajes g;
        arranco(args());
        EXPECT_TRUE(t->terminar);
        EXPECT_EQ(g.textos(TipoMensaje::Error).size(), 1u);
    }
    EXPECT_TRUE(t->llog.contains(QStringLiteral("Cargo Ult act: 29")));
    EXPECT_EQ(t->ult_act, 30);
    EXPECT_EQ(nivel(), 30);
    libero_objetos();

    fijo_nivel(80);
    arranco(args());
    EXPECT_EQ(nivel(), 80);
    EXPECT_EQ(t->llog.filter(QStringLiteral("Actualizo ")).size(), 65);
    libero_objetos();

    fijo_nivel(-4);
    arranco(args());
    EXPECT_TRUE(t->llog.contains(QStringLiteral("Cargo Ult act: 15")));
    EXPECT_EQ(nivel(), 80);
}

TEST_F(PruebaInicio, ConfigSinFilaRecibeSuFila)
{
    ejecuto_en(mic, QStringLiteral("delete from config01"));
    arranco(args());
    ASSERT_FALSE(t->terminar);
    EXPECT_EQ(nivel(), 80);
    EXPECT_EQ(gl_db_mic->nivel_datos_maximo, 80);   // its named locks check the level again
    t->ult_act = 29;
    EXPECT_TRUE(t->ejecutarActualizacion(30, true));
    EXPECT_EQ(nivel(), 30);
    EXPECT_FALSE(t->ejecutarActualizacion(15, true));
    EXPECT_FALSE(t->ejecutarActualizacion(81, true));
    EXPECT_EQ(nivel(), 30);
    EXPECT_TRUE(t->ejecutarActualizacion(32, false));   // run again on demand: the level stays
    EXPECT_EQ(nivel(), 30);
}

// A database a newer program upgraded (its level above the last step this program knows) is not
// this program's to change: the start says to install the new version and ends, before it writes
// anything (no table made, the level as it was).
TEST_F(PruebaInicio, UnaBaseDeUnaVersionMasNuevaNoSeModifica)
{
    const auto tablas = [&] {
        DBConn c;
        TDBParameters p;
        p.Alias = mic;
        EXPECT_TRUE(c.Connect(p));
        TVtxQuery q(c);
        q.SQL.Add(QStringLiteral("select count(*) from sqlite_master"));
        q.Open();
        return q.Fields(0).AsInteger();
    };
    fijo_nivel(81);
    const int antes = tablas();
    GrabadorMensajes g;
    arranco(args());
    EXPECT_TRUE(t->terminar);
    EXPECT_EQ(g.textos(TipoMensaje::Error), std::vector<QString>{mensaje_programa_anterior()});
    EXPECT_EQ(tablas(), antes);
    EXPECT_EQ(nivel(), 81);
}

TEST_F(PruebaInicio, UnObjetoQueNoSePuedeCrearTerminaElInicioNombrandolo)
{
    // A view with the table's name stands in the way: the table cannot be made. (A table of that
    // name that only lacks columns gets them instead.)
    ejecuto_en(mic, QStringLiteral("create view TR600002 as select 1 as otra"));
    GrabadorMensajes g;
    arranco(args());
    EXPECT_TRUE(t->terminar);
    const auto errores = g.textos(TipoMensaje::Error);
    ASSERT_EQ(errores.size(), 1u);
    EXPECT_TRUE(errores[0].startsWith(QStringLiteral("No se pudo crear el objeto gl_numeros_mensajes: ")))
        << errores[0].toStdString();
}

TEST_F(PruebaInicio, LasColumnasDeClientesSeAgreganUnaVez)
{
    // The customers table as an installation made before those columns existed.
    ejecuto_en(mic, QStringLiteral("create table iclientes (codigo integer, nombre varchar(240), direccion varchar(240), "
                                   "tipodocumento integer, tipodocumentoDGI integer, numerodocumento varchar(100), "
                                   "numerodocumentoefact varchar(100), pais integer, inactivo integer, "
                                   "telefono varchar(200))"));
    arranco(args());
    ASSERT_FALSE(t->terminar);
    TVtxQuery q(*gl_db_mic);
    q.SQL.Add(QStringLiteral("select tipoDocumentoPDF, diasCredito, razonSocial from iclientes"));
    EXPECT_NO_THROW(q.Open());
    q.Close();
    t->agrego_columnas_iclientes();     // again: three refusals, nothing changes
    EXPECT_NO_THROW(q.Open());
}

// The configuration record and the schema level come from one read of config01. What each state
// of the table gives: the level the start continues from, the record loaded, and a level that
// cannot be read (no column, not a number) still stops the start with one message.
TEST_F(PruebaInicio, LaConfiguracionYElNivelDeUnaLectura)
{
    arranco(args());   // the new database brought to its last level, with the record's columns
    ASSERT_FALSE(t->terminar);
    libero_objetos();
    struct Caso {
        const char* nombre;
        QStringList sentencias;
        bool termina;
        const char* nivel_log;   // the level the start said it read
        const char* usuario;     // config01.userDna as loaded
    };
    const Caso casos[] = {
        {"fila con nivel y usuario", {QStringLiteral("update config01 set drav_0 = 80, userDna = 'aduanero' where 1=1")},
         false, "Cargo Ult act: 80", "aduanero"},
        {"fila de un nivel anterior", {QStringLiteral("update config01 set drav_0 = 79, userDna = 'ñandú' where 1=1")},
         false, "Cargo Ult act: 79", "ñandú"},
        {"nivel nulo", {QStringLiteral("update config01 set drav_0 = null, userDna = 'u' where 1=1")}, false,
         "Cargo Ult act: 15", "u"},
        {"sin fila", {QStringLiteral("delete from config01")}, false, "Cargo Ult act: 15", ""},
        {"sin la columna del nivel",
         {QStringLiteral("drop table config01"),
          QStringLiteral("create table config01 (userDna varchar(25), pwdDna varchar(25), "
                         "verifico_clienteDuplicado integer, noEnvioWebLastre integer)"),
          QStringLiteral("insert into config01 (userDna, pwdDna, verifico_clienteDuplicado, noEnvioWebLastre) "
                         "values ('sin nivel', 'x', 1, 0)")},
         true, nullptr, "sin nivel"},
        {"nivel que no es un número",
         {QStringLiteral("drop table config01"),
          QStringLiteral("create table config01 (drav_0 varchar(10), userDna varchar(25), pwdDna varchar(25), "
                         "verifico_clienteDuplicado integer, noEnvioWebLastre integer)"),
          QStringLiteral("insert into config01 values ('x', 'texto', 'x', 0, 0)")},
         true, nullptr, "texto"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const QString& s : c.sentencias)
            ejecuto_en(mic, s);
        GrabadorMensajes g;
        arranco(args());
        EXPECT_EQ(t->terminar, c.termina);
        EXPECT_EQ(g.textos(TipoMensaje::Error).size(), c.termina ? 1u : 0u);
        if (c.nivel_log) {
            EXPECT_TRUE(t->llog.contains(QString::fromUtf8(c.nivel_log))) << t->llog.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(nivel(), 80);
        }
        ASSERT_TRUE(gl_config);
        EXPECT_EQ(gl_config->userDna, QString::fromUtf8(c.usuario));
        libero_objetos();
    }
}
