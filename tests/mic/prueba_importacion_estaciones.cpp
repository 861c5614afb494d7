// Two workstations, each a process of its own with its one connection as the program has, import
// manifest files at the same moment, each from its folder, every file also carrying goods of one
// stored CRT both allocate from. Every file is imported, none meets a deadlock or another
// workstation's lock: after saving, each file's print step makes its own manifest object inside
// the file's transaction, as the program's print values do, and that object changes no table.
// Then workstations race round after round: the manifest editor and an import saving one
// manifest number, and two imports while a third desk saves the CRT numbers their files create.

#include "base_servicios_mic.h"

#include "crt/te_crt.h"
#include "mic/importacion_mic.h"
#include "mic/te_mic.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_representante.h"
#include "parties/te_semis.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"
#include "reference/te_tipo_doc_personal.h"
#include "reference/obj_tablas.h"
#include "reference/te_bultos.h"
#include "reference/te_prorrateos.h"
#include "parties/te_tipo_transp.h"
#include "database/transaccion.h"
#include "mic/editor_mic.h"
#include "support/espera_prueba.h"
#include "support/estacion_proceso.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <QLoggingCategory>

#include <atomic>
#include <iostream>
#include <memory>
#include <vector>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

constexpr int kEstaciones = 2;
constexpr int kArchivosPorEstacion = 10;
// "station|main SQLite file|main schema|reference SQLite file|reference schema|folder": set only
// in the workstation processes.
constexpr const char* kVariableEstacion = "DRAVOLT_PRUEBA_ESTACION_IMPORTACION";
// The same six parts, the first one the workstation's role in the races of rounds.
constexpr const char* kVariableRonda = "DRAVOLT_PRUEBA_RONDA_IMPORTACION";
constexpr int kVueltas = 200;

// How many times, in this workstation, the import tried a file again after another
// workstation's work got in its way, as its log says.
std::atomic<int> g_reintentos{0};

void cuento_reintentos(QtMsgType, const QMessageLogContext& contexto, const QString& texto)
{
    if (contexto.category && QByteArray(contexto.category) == "dravolt.mic.importacion"
        && texto.contains(QLatin1String("se intenta de nuevo")))
        ++g_reintentos;
}

QString archivo_con_uy900(const QString& numero)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<MANIFIESTO>
  <NUMERO>@N@</NUMERO><EMPRESA>EXT-100</EMPRESA><TIPO>EGRESO</TIPO>
  <FCHCRUCE>15/03/2024</FCHCRUCE><FCHLLEGADA>16/03/2024</FCHLLEGADA><FCHEMISION>15/03/2024</FCHEMISION>
  <PAISORIGEN>URUGUAY</PAISORIGEN><LUGARPARTIDA>MONTEVIDEO</LUGARPARTIDA>
  <PAISDESTINO>ARGENTINA</PAISDESTINO><LUGARDESTINO>BUENOS AIRES</LUGARDESTINO>
  <ADUANAENTRADA>BUENOS AIRES</ADUANAENTRADA><MAT_TRACTOR>SAA1001</MAT_TRACTOR>
  <CHOFER>JUAN PEREZ &amp; HIJOS</CHOFER><MAT_SEMI>STA5005</MAT_SEMI>
  <ADUANAINGRESO>MONTEVIDEO</ADUANAINGRESO><ADUANASALIDA>FRAY BENTOS</ADUANASALIDA><RUTA>RUTA 3</RUTA>
  <CRTS>
    <CRT>
      <NUMCRT>C-@N@</NUMCRT><EMPRESA>EXT-100</EMPRESA><PAISEMBARQUE>URUGUAY</PAISEMBARQUE>
      <REMITENTE>EXPORTADORA SA</REMITENTE><PAISDESTINO>ARGENTINA</PAISDESTINO>
      <CIUDADDESTINO>BUENOS AIRES</CIUDADDESTINO><DESTINATARIO>IMPORTADORA SRL</DESTINATARIO>
      <FLETE>100</FLETE><SEGURO>10</SEGURO><PRORRATEOFLETE>1</PRORRATEOFLETE><PRORRATEOSEGURO>2</PRORRATEOSEGURO>
      <LINEAS>
        <LINEA><DESCRIPCION>CAJAS</DESCRIPCION><TIPOBULTO>BX</TIPOBULTO><BULTOS>10</BULTOS><BRUTO>100</BRUTO><VALOR>1000</VALOR><VOLUMEN>2</VOLUMEN><MONEDA>DOLARES AMERICANOS</MONEDA></LINEA>
      </LINEAS>
    </CRT>
  </CRTS>
  <ASOCIACIONES>
    <A><EMPRESA>EXT-100</EMPRESA><CRT>C-@N@</CRT><LINEA>1</LINEA><BULTOS>4</BULTOS><VALOR>400</VALOR><BRUTO>40</BRUTO><FLETE>40</FLETE><SEGURO>4</SEGURO><MONEDA>DOLARES AMERICANOS</MONEDA><TIPOBULTO>BX</TIPOBULTO></A>
    <A><EMPRESA>EXT-100</EMPRESA><CRT>UY900</CRT><LINEA>1</LINEA><BULTOS>1</BULTOS><VALOR>100</VALOR><BRUTO>10</BRUTO><FLETE>1</FLETE><SEGURO>1</SEGURO><MONEDA>DOLARES AMERICANOS</MONEDA><TIPOBULTO>PX</TIPOBULTO></A>
  </ASOCIACIONES>
</MANIFIESTO>
)")
        .replace(QStringLiteral("@N@"), numero);
}

// A file: a manifest with one new CRT "C-<numero>" of one line, and the allocation of that line
// and, `con_uy900`, of one package of line 1 of the stored CRT UY900.
QString archivo(const QString& numero, bool con_uy900 = true)
{
    QString r = archivo_con_uy900(numero);
    if (!con_uy900)
        r.remove(QRegularExpression(QStringLiteral("\\s*<A>[^\\n]*<CRT>UY900</CRT>[^\\n]*</A>")));
    return r;
}

// A connection to one of the test's databases, as the workstation's program opens it.
std::unique_ptr<DBConn> conecto(const QString& alias, const QString& archivo, const QString& esquema)
{
    TDBParameters parametros;
    if (!archivo.isEmpty()) {
        parametros.Alias = alias;
        registro_fuente_odbc(parametros.Alias, QStringLiteral("SQLite3"), {{QStringLiteral("Database"), archivo}});
    } else {
        parametros.Alias = qEnvironmentVariable("DRAVOLT_TEST_PG_DSN");
        parametros.Username = QStringLiteral("dravolt");
    }
    auto db = std::make_unique<DBConn>();
    if (!db->Connect(parametros))
        throw ErrorBase(db->ultimo_error());
    if (!esquema.isEmpty())
        db->ejecuto(QStringLiteral("SET search_path TO ") + esquema);
    return db;
}

// The objects the program makes at its start (the tables are there already): the CRT and manifest
// ones the manifest's save works with, and the ones the import is handed.
struct ObjetosImportacion {
    struct Globales {
        Globales(DBConn& db, DBConn& dna)
        {
            gl_crt = std::make_unique<crt>(db);
            gl_afectaciones_crt = std::make_unique<afectaciones_crt>(db);
            gl_mic = std::make_unique<mic>(db);
            gl_mic->uso_crt(gl_crt.get());
            gl_propietarios = std::make_unique<propietarios>(db);
            gl_tipo_doc_personal = std::make_unique<Tipo_Doc_Personal>(dna);
            gl_representante = std::make_unique<representante>(db);
        }
        ~Globales()
        {
            gl_representante.reset();
            gl_tipo_doc_personal.reset();
            gl_propietarios.reset();
            gl_mic.reset();
            gl_crt.reset();
            gl_afectaciones_crt.reset();
        }
    } globales;
    empresa empresa_;
    camiones camiones_;
    semis semis_;
    chofer chofer_;
    clientes clientes_;
    Ciudades ciudades;
    aduanas aduanas_;
    lugar_operativo lugares;
    TPaises paises;
    Tmonedas monedas;
    tipo_transp tipo_transp_;
    bultos bultos_;
    prorrateos prorrateos_;

    ObjetosImportacion(DBConn& db, DBConn& dna)
        : globales(db, dna), empresa_(db), camiones_(db), semis_(db), chofer_(db), clientes_(db, db), ciudades(db),
          aduanas_(dna, db), lugares(dna), paises(dna, QString()), monedas(dna, false), tipo_transp_(dna),
          bultos_(db, dna), prorrateos_(dna)
    {
    }

    ContextoImportacionMic contexto()
    {
        return ContextoImportacionMic{
            .manifiesto = *gl_mic,
            .carta_porte = *gl_crt,
            .maestros =
                Maestros{
                    .companias = empresa_,
                    .clientela = clientes_,
                    .flota = camiones_,
                    .semirremolques = semis_,
                    .choferes = chofer_,
                    .duenios = *gl_propietarios,
                    .representantes = *gl_representante,
                    .paises = paises,
                    .ciudades = ciudades,
                    .oficinas_aduana = aduanas_,
                    .lugares_operativos = lugares,
                    .monedas = monedas,
                    .embalajes = bultos_,
                    .tipos_documento = *gl_tipo_doc_personal,
                },
            .tipos_transporte = tipo_transp_,
            .tipos_prorrateo = prorrateos_,
        };
    }
};

}  // namespace

// One workstation: connects to both databases, makes the objects the import uses, says it is
// ready and, once every workstation is, imports its folder. Runs only as a process started by the
// test below.
TEST(EstacionImportacion, ImportaSuCarpeta)
{
    const QString datos = qEnvironmentVariable(kVariableEstacion);
    if (datos.isEmpty())
        GTEST_SKIP() << "solo como proceso de ImportacionEstaciones";
    const QStringList p = datos.split(QLatin1Char('|'));
    ASSERT_GE(p.size(), 6);
    // With a seventh part, the folder every workstation imports (and then each says what became
    // of each file); otherwise a folder of its own.
    const bool compartida = p.size() == 7;
    std::unique_ptr<DBConn> db = conecto(QStringLiteral("ESTACION"), p[1], p[2]);
    std::unique_ptr<DBConn> dna = conecto(QStringLiteral("ESTACION_DNA"), p[3], p[4]);
    GrabadorMensajes mensajes;
    ObjetosImportacion objetos(*db, *dna);
    const ContextoImportacionMic contexto = objetos.contexto();
    // The print step: the program's print values make their own manifest object when they first
    // build a manifest's, inside the file's transaction.
    std::unique_ptr<mic> de_impresion;
    impresion_mic().armo_campos_impresion = [&](int, int codigo, bool) {
        de_impresion = std::make_unique<mic>(*db);
        ASSERT_TRUE(de_impresion->CargoXImpresion(codigo));
    };
    const QString carpeta = p[5] + QStringLiteral("/") + (compartida ? p[6] : QStringLiteral("estacion") + p[0]);
    ASSERT_NO_FATAL_FAILURE(aviso_listo_y_espero(p[5], p[0]));
    ImportacionMic imp(contexto);
    ASSERT_TRUE(imp.listo_archivos(carpeta));
    const int importados = imp.importo_todos(carpeta);
    if (compartida) {
        for (const auto& a : imp.archivos)
            std::cout << "@@archivo " << a->nombre.toStdString() << ' ' << a->errores.join(QLatin1Char('|')).toStdString()
                      << std::endl;
    } else {
        EXPECT_EQ(importados, kArchivosPorEstacion);
        for (const auto& a : imp.archivos)
            EXPECT_TRUE(a->errores.isEmpty()) << a->nombre.toStdString() << ": " << a->errores.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(mensajes.mensajes.empty());
    impresion_mic() = ImpresionMic{};
    de_impresion.reset();
}

class ImportacionEstaciones : public PruebaServiciosMic {
protected:
    // The package types the workstations look codes up in, made before they start, and the
    // stored CRT UY900, one line of 100 packages, which every file allocates from.
    void creo_uy900()
    {
        const bultos tipos(db(), dna());
        crt& c = *gl_crt;
        c.inicializo();
        c.Numero = QStringLiteral("UY900");
        c.empresa = k.empresa;
        crt_lin& l = c.add();
        l.linea = 1;
        l.tipobulto = QStringLiteral("CJ");
        l.bultos = 100;
        l.pesobruto = 1000;
        l.valor = 10000;
        l.moneda = 840;
        l.setDescripcion(QStringLiteral("STORED"));
        ASSERT_TRUE(c.salvo());
    }

    // Writes `archivos` files of the numbers "<prefijo>-<i>" into `carpeta`.
    static void escribo(const QString& carpeta, const QString& prefijo, int archivos)
    {
        ASSERT_TRUE(QDir().mkpath(carpeta));
        for (int i = 0; i < archivos; ++i) {
            QFile f(carpeta + QStringLiteral("/viaje%1.xml").arg(i, 2, 10, QLatin1Char('0')));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(archivo(QStringLiteral("%1-%2").arg(prefijo).arg(i)).toUtf8());
        }
    }

    // Runs the workstations on the folders under `carpeta` (each its own, or all `compartida`)
    // until they end; what each printed.
    std::vector<QString> corro(const QString& carpeta, const QString& compartida)
    {
        auto esquema = [&](DBConn& base) {
            if (!es_postgres())
                return QString();
            TVtxQuery q(base);
            q.SQL.Add(QStringLiteral("select current_schema()"));
            q.Open();
            return q.Fields(0).AsString();
        };
        const QString principal = es_postgres() ? QString() : db().archivo();
        const QString referencia = es_postgres() ? QString() : dna().archivo();
        const QString esquema_principal = esquema(db());
        const QString esquema_referencia = esquema(dna());

        std::vector<QString> salidas;
        std::vector<std::unique_ptr<QProcess>> estaciones;
        for (int e = 1; e <= kEstaciones; ++e) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
            QStringList partes{QString::number(e), principal, esquema_principal, referencia, esquema_referencia, carpeta};
            if (!compartida.isEmpty())
                partes << compartida;
            entorno.insert(QString::fromLatin1(kVariableEstacion), partes.join(QLatin1Char('|')));
            p->setProcessEnvironment(entorno);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EstacionImportacion.ImportaSuCarpeta")});
            if (!p->waitForStarted(kLimiteEspera)) {
                ADD_FAILURE() << "no arrancó la estación " << e;
                return salidas;
            }
            estaciones.push_back(std::move(p));
        }
        // Every workstation ready, or one of them already ended (it failed: its output says why).
        doy_la_salida(carpeta, estaciones);
        for (auto& p : estaciones) {
            EXPECT_TRUE(termino_bien(*p, 240000));
            const QString salida = QString::fromUtf8(p->readAll());
            EXPECT_EQ(p->exitCode(), 0) << salida.toStdString();
            EXPECT_FALSE(salida.contains(QLatin1String("deadlock"), Qt::CaseInsensitive)) << salida.toStdString();
            salidas.push_back(salida);
        }
        return salidas;
    }
};

// Two workstations, each importing a folder of its own at the same moment.
TEST_P(ImportacionEstaciones, DosEstacionesImportanALaVez)
{
    ASSERT_NO_FATAL_FAILURE(creo_uy900());
    const QString carpeta = carpeta_temporal_pruebas() + QStringLiteral("/importacion_estaciones_") + QString::number(es_postgres());
    QDir(carpeta).removeRecursively();
    for (int e = 1; e <= kEstaciones; ++e)
        ASSERT_NO_FATAL_FAILURE(escribo(carpeta + QStringLiteral("/estacion%1").arg(e), QStringLiteral("E%1").arg(e),
                                        kArchivosPorEstacion));
    corro(carpeta, QString());
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), kEstaciones * kArchivosPorEstacion);
    // Every file allocated one package of UY900's line 1.
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600009 a, TR600004 c where c.codigo = a.cod_crt "
                                    "and c.numero = 'UY900'")),
              kEstaciones * kArchivosPorEstacion);
}

// Two workstations importing one folder at the same moment: each file is imported once, and the
// workstation that did not import it reads that it exists, never another of its errors.
TEST_P(ImportacionEstaciones, DosEstacionesImportanLaMismaCarpeta)
{
    ASSERT_NO_FATAL_FAILURE(creo_uy900());
    const QString carpeta = carpeta_temporal_pruebas() + QStringLiteral("/importacion_comun_") + QString::number(es_postgres());
    QDir(carpeta).removeRecursively();
    ASSERT_NO_FATAL_FAILURE(escribo(carpeta + QStringLiteral("/comun"), QStringLiteral("C"), kArchivosPorEstacion));
    const std::vector<QString> salidas = corro(carpeta, QStringLiteral("comun"));
    ASSERT_EQ(salidas.size(), size_t(kEstaciones));
    QHash<QString, int> importado;   // by file: how many workstations imported it
    for (const QString& salida : salidas)
        for (const QString& linea : salida.split(QLatin1Char('\n'))) {
            if (!linea.startsWith(QLatin1String("@@archivo ")))
                continue;
            const QString resto = linea.mid(10);
            const QString nombre = resto.section(QLatin1Char(' '), 0, 0);
            const QString errores = resto.section(QLatin1Char(' '), 1);
            importado[nombre] += errores.isEmpty() ? 1 : 0;
            if (errores.isEmpty())
                continue;
            const QString numero = QStringLiteral("C-%1").arg(nombre.mid(5, 2).toInt());
            const QStringList permitidos{QStringLiteral("Manifiesto ") + numero + QStringLiteral(" ya existe."),
                                         QStringLiteral("El archivo ya existe en procesados: otra estación lo importó.")};
            EXPECT_TRUE(permitidos.contains(errores)) << nombre.toStdString() << ": " << errores.toStdString();
        }
    EXPECT_EQ(importado.size(), kArchivosPorEstacion);
    for (auto it = importado.cbegin(); it != importado.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), kArchivosPorEstacion);
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600009 a, TR600004 c where c.codigo = a.cod_crt "
                                    "and c.numero = 'UY900'")),
              kArchivosPorEstacion);
}

INSTANCIO_MOTORES(ImportacionEstaciones);

// One workstation of the races of rounds. Its role, with its arguments separated by ":":
// - "importo:<name>": each round imports the folder <folder>/<name>/<round>;
// - "editor:<company>": each round saves, through the manifest editor's save, a new manifest
//   "R-<round>" of the company;
// - "crt:<company>": each round saves the CRTs "C-Q<round>-1" and "C-Q<round>-2" (one line of 10
//   "BX"), and commits them only on the test's second go-ahead.
// Each says "@@listo <round> <its server process, 0 on SQLite>" and, once done, "@@hecho <round>
// <what happened>#<message boxes shown>#<files tried again>". Runs only as a process started by
// the tests below.
TEST(EstacionRondaImportacion, HaceSuParteCadaVuelta)
{
    if (!soy_estacion(kVariableRonda))
        GTEST_SKIP() << "solo como proceso de RondasImportacion";
    const QStringList p = qEnvironmentVariable(kVariableRonda).split(QLatin1Char('|'));
    ASSERT_EQ(p.size(), 6);
    const QStringList rol = p[0].split(QLatin1Char(':'));
    ASSERT_EQ(rol.size(), 2);
    std::unique_ptr<DBConn> db = conecto(QStringLiteral("ESTACION"), p[1], p[2]);
    std::unique_ptr<DBConn> dna = conecto(QStringLiteral("ESTACION_DNA"), p[3], p[4]);
    GrabadorMensajes mensajes;
    ObjetosImportacion objetos(*db, *dna);
    QLoggingCategory::setFilterRules(QStringLiteral("dravolt.*.info=false\ndravolt.mic.importacion.info=true"));
    qInstallMessageHandler(cuento_reintentos);
    int proceso = 0;
    if (p[1].isEmpty()) {
        TVtxQuery q(*db);
        q.SQL.Add(QStringLiteral("select pg_backend_pid()"));
        q.Open();
        proceso = q.Fields(0).AsInteger();
    }
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
        mensajes.limpio();
        const int reintentos_antes = g_reintentos;
        digo("listo", vuelta, std::to_string(proceso));
        ASSERT_TRUE(espero_orden());
        QString resultado;
        if (rol[0] == QLatin1String("importo")) {
            const QString carpeta = p[5] + QLatin1Char('/') + rol[1] + QLatin1Char('/') + QString::number(vuelta);
            ImportacionMic imp(objetos.contexto());
            ASSERT_TRUE(imp.listo_archivos(carpeta));
            imp.importo_todos(carpeta);
            QStringList errores;
            for (const auto& a : imp.archivos)
                errores << a->errores;
            resultado = errores.isEmpty() ? QStringLiteral("guardado") : errores.join(QLatin1Char('|'));
        } else if (rol[0] == QLatin1String("editor")) {
            mic& m = *gl_mic;
            m.inicializo();
            m.numero = QStringLiteral("R-%1").arg(vuelta);
            m.empresa = rol[1].toInt();
            QString error;
            switch (salvo_mic_editor(m, nullptr, false, {}, &error)) {
            case GuardadoMic::Guardado:
                resultado = QStringLiteral("guardado");
                break;
            case GuardadoMic::NumeroExiste:
                resultado = QStringLiteral("existe");
                break;
            case GuardadoMic::Fallo:
                resultado = QStringLiteral("fallo ") + error;
                break;
            }
        } else {
            crt& c = *gl_crt;
            Transaccion tx(*db);
            bool guardados = true;
            for (int d = 1; d <= 2; ++d) {
                c.inicializo();
                c.Numero = QStringLiteral("C-Q%1-%2").arg(vuelta).arg(d);
                c.empresa = rol[1].toInt();
                crt_lin& l = c.add();
                l.linea = 1;
                l.tipobulto = QStringLiteral("BX");
                l.bultos = 10;
                l.pesobruto = 100;
                l.valor = 1000;
                l.moneda = 840;
                l.setDescripcion(QStringLiteral("CAJAS"));
                guardados = guardados && c.salvo();
            }
            digo("pendiente", vuelta);
            ASSERT_TRUE(espero_orden());
            tx.commit();
            resultado = guardados ? QStringLiteral("guardado") : QStringLiteral("fallo");
        }
        QStringList cajas;
        for (const auto& m : mensajes.mensajes)
            cajas << m.texto;
        digo("hecho", vuelta,
             (resultado + QLatin1Char('#') + cajas.join(QLatin1Char('|')) + QLatin1Char('#')
              + QString::number(g_reintentos - reintentos_antes))
                 .toStdString());
    }
    qInstallMessageHandler(nullptr);
}

class RondasImportacion : public ImportacionEstaciones {
protected:
    struct Dicho {
        QString resultado;
        QString cajas;     // the message boxes the workstation showed, "|" between them
        int reintentos = 0;
    };

    // Starts one workstation per role on the folder `carpeta`; false when one did not start.
    bool arranco(std::vector<Estacion>& estaciones, const QStringList& roles, const QString& carpeta)
    {
        auto esquema = [&](DBConn& base) {
            if (!es_postgres())
                return QString();
            TVtxQuery q(base);
            q.SQL.Add(QStringLiteral("select current_schema()"));
            q.Open();
            return q.Fields(0).AsString();
        };
        const QStringList base{es_postgres() ? QString() : db().archivo(), esquema(db()),
                               es_postgres() ? QString() : dna().archivo(), esquema(dna()), carpeta};
        estaciones.resize(static_cast<size_t>(roles.size()));
        for (qsizetype i = 0; i < roles.size(); ++i) {
            Estacion& e = estaciones[static_cast<size_t>(i)];
            QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
            entorno.insert(QString::fromLatin1(kVariableRonda), (QStringList{roles[i]} + base).join(QLatin1Char('|')));
            e.proceso->setProcessEnvironment(entorno);
            e.proceso->start(QCoreApplication::applicationFilePath(),
                             {QStringLiteral("--gtest_filter=EstacionRondaImportacion.*")});
            if (!e.proceso->waitForStarted(kLimiteEspera)) {
                ADD_FAILURE() << "no arrancó la estación " << roles[i].toStdString();
                return false;
            }
        }
        return true;
    }

    // What `e` says after "@@<palabra> <vuelta> "; a failure naming the workstation when nothing came.
    static std::optional<QString> espero(Estacion& e, const char* palabra, int vuelta)
    {
        const std::optional<QString> r = e.espero(QLatin1String(palabra), vuelta);
        if (!r)
            ADD_FAILURE() << "vuelta " << vuelta << ", sin " << palabra << ": "
                          << e.proceso->readAllStandardError().toStdString();
        return r;
    }

    static Dicho leo(const QString& dicho)
    {
        const QStringList partes = dicho.split(QLatin1Char('#'));
        return {partes.value(0), partes.value(1), partes.value(2).toInt()};
    }

    void termino(std::vector<Estacion>& estaciones)
    {
        for (Estacion& e : estaciones) {
            e.proceso->closeWriteChannel();
            EXPECT_TRUE(termino_bien(*e.proceso, 60000));
            EXPECT_EQ(e.proceso->exitCode(), 0) << e.proceso->readAllStandardError().toStdString();
        }
    }

    // The numbers stored more than once for one company.
    QString repetidos()
    {
        return texto(QStringLiteral("select coalesce(min(numero), '') from (select numero from TR600007 "
                                    "group by numero, empresa having count(*) > 1) r"));
    }
};

// The manifest editor and an import save one manifest number at the same moment, round after
// round: one of them stores it, the other reads that it exists, and never are there two rows.
TEST_P(RondasImportacion, EditorEImportacionConUnNumero)
{
    const QString carpeta = carpeta_temporal_pruebas() + QStringLiteral("/rondas_numero_") + QString::number(es_postgres());
    QDir(carpeta).removeRecursively();
    {
        const bultos tipos(db(), dna());
    }
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
        const QString numero = QStringLiteral("R-%1").arg(vuelta);
        ASSERT_TRUE(QDir().mkpath(carpeta + QStringLiteral("/i/%1").arg(vuelta)));
        QFile f(carpeta + QStringLiteral("/i/%1/viaje.xml").arg(vuelta));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(archivo(numero, false).toUtf8());
    }
    std::vector<Estacion> estaciones;
    ASSERT_TRUE(arranco(estaciones, {QStringLiteral("importo:i"), QStringLiteral("editor:%1").arg(k.empresa)}, carpeta));
    int importados = 0;
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
        for (Estacion& e : estaciones)
            ASSERT_TRUE(espero(e, "listo", vuelta));
        for (Estacion& e : estaciones)
            e.proceso->write("ya\n");
        std::vector<Dicho> dichos;
        for (Estacion& e : estaciones) {
            const std::optional<QString> d = espero(e, "hecho", vuelta);
            ASSERT_TRUE(d);
            dichos.push_back(leo(*d));
        }
        const Dicho& importo = dichos[0];
        const Dicho& editor = dichos[1];
        const QString numero = QStringLiteral("R-%1").arg(vuelta);
        if (importo.resultado == QLatin1String("guardado")) {
            ++importados;
            EXPECT_EQ(editor.resultado, QStringLiteral("existe")) << "vuelta " << vuelta;
        } else {
            EXPECT_EQ(importo.resultado, QStringLiteral("Manifiesto ") + numero + QStringLiteral(" ya existe."))
                << "vuelta " << vuelta;
            EXPECT_EQ(editor.resultado, QStringLiteral("guardado")) << "vuelta " << vuelta;
        }
        EXPECT_EQ(importo.cajas + editor.cajas, QString()) << "vuelta " << vuelta;
    }
    termino(estaciones);
    EXPECT_EQ(repetidos(), QString());
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600007 where numero like 'R-%'")), kVueltas);
    std::cout << "Importados: " << importados << " de " << kVueltas << std::endl;
}

// Two desks import while a third saves the CRT numbers their files create, round after round. On
// PostgreSQL the third desk's save waits uncommitted until both imports wait on it, so the first
// import meets a CRT number stored meanwhile: it tries its file again, finds the CRT and imports
// the file with it. Every file is stored once, its CRT once, and no message box is shown.
TEST_P(RondasImportacion, DosImportacionesMientrasOtraEstacionGuardaSusCrts)
{
    const QString carpeta = carpeta_temporal_pruebas() + QStringLiteral("/rondas_crt_") + QString::number(es_postgres());
    QDir(carpeta).removeRecursively();
    {
        const bultos tipos(db(), dna());
    }
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta)
        for (int d = 1; d <= 2; ++d) {
            const QString sub = carpeta + QStringLiteral("/%1/%2").arg(d).arg(vuelta);
            ASSERT_TRUE(QDir().mkpath(sub));
            QFile f(sub + QStringLiteral("/viaje.xml"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(archivo(QStringLiteral("Q%1-%2").arg(vuelta).arg(d), false).toUtf8());
        }
    std::vector<Estacion> estaciones;
    ASSERT_TRUE(arranco(estaciones,
                        {QStringLiteral("importo:1"), QStringLiteral("importo:2"), QStringLiteral("crt:%1").arg(k.empresa)},
                        carpeta));
    Estacion& guarda_crts = estaciones[2];
    int reintentos = 0;
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
        QStringList procesos;
        for (Estacion& e : estaciones) {
            const std::optional<QString> listo = espero(e, "listo", vuelta);
            ASSERT_TRUE(listo);
            procesos << listo->trimmed();
        }
        guarda_crts.proceso->write("ya\n");
        ASSERT_TRUE(espero(guarda_crts, "pendiente", vuelta));
        estaciones[0].proceso->write("ya\n");
        estaciones[1].proceso->write("ya\n");
        if (es_postgres()) {
            // Both imports wait on a lock: the first on the CRTs' key allocation the third desk
            // holds, the second on the first one's manifest numbers.
            const QString esperan = QStringLiteral("select count(distinct pid) from pg_locks where not granted and pid in (%1, %2)")
                                        .arg(procesos[0], procesos[1]);
            ASSERT_TRUE(espero_que([&] { return entero(esperan) == 2; })) << "vuelta " << vuelta;
        }
        guarda_crts.proceso->write("ya\n");
        int reintentos_vuelta = 0;
        for (Estacion& e : estaciones) {
            const std::optional<QString> d = espero(e, "hecho", vuelta);
            ASSERT_TRUE(d);
            const Dicho dicho = leo(*d);
            EXPECT_EQ(dicho.resultado, QStringLiteral("guardado")) << "vuelta " << vuelta;
            EXPECT_EQ(dicho.cajas, QString()) << "vuelta " << vuelta;
            reintentos_vuelta += dicho.reintentos;
        }
        reintentos += reintentos_vuelta;
    }
    termino(estaciones);
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 2 * kVueltas);
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600004 where numero like 'C-Q%'")), 2 * kVueltas);
    EXPECT_EQ(texto(QStringLiteral("select coalesce(min(numero), '') from (select numero from TR600004 "
                                   "group by numero, empresa having count(*) > 1) r")),
              QString());
    // Each file allocated 4 packages of its own CRT's line.
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600009 a, TR600004 c where c.codigo = a.cod_crt "
                                    "and c.numero like 'C-Q%' and a.bultos = 4")),
              2 * kVueltas);
    std::cout << "Archivos intentados de nuevo: " << reintentos << std::endl;
    // The rounds met the conflict for real: files were undone and imported again. (A round may
    // meet none when other work on the server holds the imports elsewhere first; every round's
    // outcome above holds either way.)
    if (es_postgres()) {
        EXPECT_GE(reintentos, 1);
    }
}

INSTANCIO_MOTORES(RondasImportacion);
