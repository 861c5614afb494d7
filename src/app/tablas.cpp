#include "app/tablas.h"

#include "platform/fuentes_odbc.h"
#include "platform/registro.h"
#include "base/ajustes.h"
#include "base/bitacora.h"
#include "base/funciones.h"
#include "base/listados_ini.h"
#include "base/mensajes.h"
#include "database/bloqueo_exclusivo.h"
#include "database/esquema.h"
#include "database/nivel_datos_inicio.h"
#include "database/sentencias_preparadas.h"
#include "database/te_config.h"
#include "database/transaccion.h"
#include "printing/te_impresion.h"
#include "app/actualizaciones/pasos_actualizacion.h"
#include "app/migracion/migracion.h"
#include "app/objetos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <optional>

namespace dravolt {

std::unique_ptr<Tt> t;

void leo_parametros_inicio(const QStringList& argumentos, QString& alias, QString& alias_aduana)
{
    for (const QString& argumento : argumentos) {
        if (argumento.isEmpty())
            break;
        const QString a = argumento.toUpper();
        const QString nombre = doy_campo_delimitado(a, 1, QLatin1Char('='), true);
        if (nombre == QLatin1String("/ALIAS"))
            alias = doy_campo_delimitado(a, 2, QLatin1Char('='), true);
        else if (nombre == QLatin1String("/ALIAS_ADUANA"))
            alias_aduana = doy_campo_delimitado(a, 2, QLatin1Char('='), true);
    }
}

Tt::Tt() = default;
Tt::~Tt() = default;

void Tt::splash(const QString& texto)
{
    qCInfo(lcInicio).noquote() << texto;
    if (texto_splash)
        texto_splash(texto);
}

void Tt::FormCreate(const QStringList& argumentos)
{
    ColmenasEnMemoria colmenas;   // the settings files read once for the whole start
    llog.clear();
    QElapsedTimer reloj;
    reloj.start();
    if (!conecto_bases(argumentos))
        return;
    qCDebug(lcInicio).noquote() << "Bases conectadas en" << reloj.nsecsElapsed() / 1000 << "µs";
    try {
        // Object creation and the schema upgrade run one workstation at a time: several first
        // starts on a new database would otherwise create the same tables together.
        reloj.restart();
        BloqueoExclusivo bloqueo(*gl_db_mic, QStringLiteral("inicio"), 300);
        qCDebug(lcInicio).noquote() << "Bloqueo de inicio tomado en" << reloj.nsecsElapsed() / 1000 << "µs";
        // Before anything is written: a database a newer program upgraded is not this one's to
        // change, and its saves then check it again.
        verifico_nivel_datos(*gl_db_mic, kUltimoPasoActualizacion);
        trabajo_sobre_bases();
    } catch (const std::exception& e) {
        // The rest of the start-up work waits for the next start, which continues from the last
        // step stored. The program does not open on a schema its upgrade could not finish.
        const auto* propio = dynamic_cast<const ErrorBase*>(&e);
        const QString texto = propio ? propio->texto() : QString::fromUtf8(e.what());
        qCWarning(lcInicio).noquote() << "El inicio se detuvo:" << texto;
        muestro_mensaje_error(texto);
        terminar = true;
    }
}

bool Tt::conecto_bases(const QStringList& argumentos)
{
    splash(QStringLiteral("Conectando a base de datos..."));
    // With no password of its own the main database is reached with the default one, which
    // serves in memory only: it is never written to the user's settings.
    QString clave = leo_registro(QStringLiteral("PASSWD"));
    if (clave.isEmpty())
        clave = clave_bd_defecto_configurada();
    alias = QStringLiteral("MIC");
    alias_aduana = QStringLiteral("DNA");
    leo_parametros_inicio(argumentos, alias, alias_aduana);

    gl_parametros_db.Tipo = BDFireDac;
    // Both databases learn their driver from one listing of the data sources.
    ListadoFuentesOdbc fuentes;
    gl_db_dna = std::make_unique<DBConn>();
    gl_parametros_db.Alias = alias_aduana;
    gl_parametros_db.Username = usuario_bd_configurado();
    gl_parametros_db.Password = clave_bd_defecto_configurada();
    if (!gl_db_dna->Connect(gl_parametros_db)) {
        const QString causa = gl_db_dna->ultimo_error();
        const bool registrada = !descripcion_fuente_odbc(alias_aduana.toUpper()).isEmpty();
        const QString archivo = QDir::current().absoluteFilePath(QStringLiteral("dna.mdb"));
        gl_parametros_db.Path = archivo;
        if (!gl_db_dna->Connect(gl_parametros_db)) {
            // The message says what stood in the way. The file of the current folder is named
            // only when it was the one place left to look (no such data source) or when it
            // exists and could not be opened either.
            QStringList lineas{QStringLiteral("No se pudo conectar a base de datos de Aduana")};
            if (!causa.isEmpty())
                lineas << causa;
            const QString causa_archivo = gl_db_dna->ultimo_error();
            if (!registrada)
                lineas << QStringLiteral("No se encuentra ") + archivo;
            else if (QFileInfo::exists(archivo) && causa_archivo != causa)
                lineas << QStringLiteral("Tampoco se pudo abrir %1: %2").arg(archivo, causa_archivo);
            qCWarning(lcInicio).noquote() << "Aduana:" << lineas.mid(1).join(QStringLiteral(" / "));
            muestro_mensaje_error(lineas.join(QLatin1Char('\n')));
            terminar = true;
        }
    }
    if (terminar)
        return false;
    log(QStringLiteral("Conecto a DNA"));

    // The main database is always reached by its data-source name: after the fallback above its
    // data must never land in the reference file.
    gl_db_mic = std::make_unique<DBConn>();
    gl_parametros_db.Username = usuario_bd_configurado();
    gl_parametros_db.Password = clave;
    gl_parametros_db.Alias = alias;
    gl_parametros_db.Path.clear();
    if (!gl_db_mic->Connect(gl_parametros_db)) {
        // The cause (no such data source, no driver, no file, no permission...) on a line of
        // its own.
        const QString causa = gl_db_mic->ultimo_error();
        muestro_mensaje_error(QStringLiteral("No se pudo conectar a base de datos de Mic. Alias: ") + alias
                              + (causa.isEmpty() ? QString() : QStringLiteral("\n") + causa));
        terminar = true;
        return false;
    }
    // The main schema must never land in the customs reference database.
    if (gl_db_mic->identidad() == gl_db_dna->identidad()) {
        muestro_mensaje_error(QStringLiteral("La base de datos principal (%1) y la de Aduana (%2) son la misma base; "
                                             "el programa necesita dos bases distintas")
                                  .arg(alias, alias_aduana));
        gl_db_mic.reset();
        terminar = true;
        return false;
    }
    return true;
}

void Tt::trabajo_sobre_bases()
{
    splash(QStringLiteral("Inicializando objetos..."));
    log(QStringLiteral("Conecto a MIC"));
    cons_act = std::make_unique<TVtxQuery>(*gl_db_mic);
    {
        // The customers' columns and the constructors make sure of their tables one after the
        // other: each catalogue is read once for all of them.
        esquema::CatalogoEnMemoria catalogo;
        agrego_columnas_iclientes();
        log(QStringLiteral("Inicializo Objetos"));
        try {
            ListadosEnMemoria listados;   // and each folder looked into for an ini file listed once
            QElapsedTimer reloj;
            reloj.start();
            creo_objetos(*gl_db_mic, *gl_db_dna);
            qCDebug(lcInicio).noquote() << "Objetos creados en" << reloj.nsecsElapsed() / 1000 << "µs";
        } catch (const ErrorBase& e) {
            // Without every global object the main window cannot work: the program ends.
            muestro_mensaje_error(e.texto());
            terminar = true;
            return;
        }
    }
    if (gl_migracion_pendiente)
        migracion_de_datos(*gl_db_mic, *gl_db_dna);
    cons_act = std::make_unique<TVtxQuery>(*gl_db_mic);
    cons_act1 = std::make_unique<TVtxQuery>(*gl_db_mic);
    cons_act_exec = std::make_unique<TVtxQuery>(*gl_db_mic);

    log(QStringLiteral("Cargo Config"));
    QElapsedTimer reloj;
    reloj.start();
    // The level is read by the configuration's own statement; alone only when that one failed.
    std::optional<config::Nivel> nivel_config;
    if (gl_config)
        nivel_config = gl_config->cargo_con_nivel();

    qCDebug(lcInicio).noquote() << "Configuración leída en" << reloj.nsecsElapsed() / 1000 << "µs";
    splash(QStringLiteral("Verificando actualizaciones..."));
    reloj.restart();
    ult_act = nivel_config ? nivel_guardado(!nivel_config->hay_fila, nivel_config->drav_0) : doy_ultima_actualizacion();
    const int nivel_leido = ult_act;
    log(QStringLiteral("Cargo Ult act: ") + QString::number(ult_act));
    for (int n = 16; n <= kUltimoPasoActualizacion; ++n) {
        if (ult_act == n - 1 && !ejecutarActualizacion(n, true))
            qCInfo(lcInicio).noquote() << "El paso de actualización" << n << "no es parte de esta versión";
        log(QStringLiteral("Actualizo ") + QString::number(n));
    }
    copio_plantillas_predeterminadas();
    qCDebug(lcInicio).noquote() << "Nivel, actualizaciones y plantillas en" << reloj.nsecsElapsed() / 1000 << "µs";
    // The configuration read above is still what is stored unless an upgrade step ran.
    if (gl_config && ult_act != nivel_leido)
        gl_config->cargo();
}

void Tt::copio_plantillas_predeterminadas()
{
    // A new database has no built-in templates (only the legacy conversion made them); without
    // them nothing prints until someone designs a template.
    if (!gl_plantilla_impresion)
        return;
    try {
        gl_plantilla_impresion->copio_predeterminadas();      // logs each copy it makes
    } catch (const ErrorBase& e) {
        qCWarning(lcInicio).noquote() << "No se pudieron copiar las plantillas predeterminadas:" << e.texto();
    }
}

int Tt::doy_ultima_actualizacion()
{
    cons_act->Close();
    cons_act->SQL.Clear();
    cons_act->SQL.Add(QStringLiteral("select drav_0 from config01"));
    cons_act->Open();
    const bool sin_fila = cons_act->Eof();
    const Campo drav_0 = sin_fila ? Campo() : cons_act->FieldByName(QStringLiteral("drav_0"));
    cons_act->Close();
    return nivel_guardado(sin_fila, drav_0);
}

int Tt::nivel_guardado(bool sin_fila, const Campo& drav_0)
{
    const int n = sin_fila ? 15 : drav_0.AsInteger();
    if (sin_fila) {
        // A configuration table without its row gets it at level 15, so the steps that run are
        // stored instead of running again at every start.
        cons_act->SQL.Clear();
        cons_act->SQL.Add(QStringLiteral("insert into config01 (drav_0) values (15)"));
        cons_act->ExecSQL();
    }
    return n < 15 ? 15 : n;
}

void Tt::grabo_nivel_actualizacion(int n)
{
    if (!cons_act_exec)
        cons_act_exec = std::make_unique<TVtxQuery>(*gl_db_mic);
    cons_act_exec->Close();
    cons_act_exec->SQL.Clear();
    cons_act_exec->SQL.Add(QStringLiteral("update config01 set drav_0=") + QString::number(n));
    cons_act_exec->SQL.Add(QStringLiteral(" where 1 = 1"));
    cons_act_exec->ExecSQL();
    if (cons_act_exec->FilasAfectadas() == 0) {
        cons_act_exec->SQL.Clear();
        cons_act_exec->SQL.Add(QStringLiteral("insert into config01 (drav_0) values (") + QString::number(n)
                               + QLatin1Char(')'));
        cons_act_exec->ExecSQL();
    }
    ult_act = n;
}

bool Tt::ejecutarActualizacion(int nro, bool setAct)
{
    const PasoActualizacion* paso = doy_paso_actualizacion(nro);
    if (!paso)
        return false;
    // Steps make, change and drop tables, and a failed one undoes what it made: either way the
    // statements kept prepared before it may describe other columns than the tables now hold.
    struct OlvidoPreparadas {
        ~OlvidoPreparadas()
        {
            if (gl_db_mic)
                olvido_sentencias_por_esquema(*gl_db_mic);
            if (gl_db_dna)
                olvido_sentencias_por_esquema(*gl_db_dna);
        }
    } olvido;
    // The step and the store of its level succeed or fail together.
    Transaccion tx(*gl_db_mic);
    const int nivel_antes = ult_act;
    try {
        (*paso)(*this);
        if (setAct)
            grabo_nivel_actualizacion(nro);
        tx.commit();
    } catch (...) {
        ult_act = nivel_antes;
        throw;
    }
    return true;
}

void Tt::agrego_columnas_iclientes()
{
    static const struct {
        const char* columna;
        const char* sentencia;
    } columnas[] = {
        {"tipoDocumentoPDF", "alter table iclientes add tipoDocumentoPDF varchar(240)"},
        {"diasCredito", "alter table iclientes add diasCredito integer"},
        {"razonSocial", "alter table iclientes add razonSocial varchar(240)"},
    };
    DBConn& db = cons_act->Database();
    for (const auto& c : columnas) {
        // A column already there asks nothing more of the database (at start-up its catalogue is
        // read once); a missing table still refuses the statement, as before.
        if (esquema::existe_columna(db, QStringLiteral("iclientes"), QString::fromLatin1(c.columna)))
            continue;
        cons_act->Close();
        cons_act->SQL.Clear();
        cons_act->SQL.Add(QString::fromLatin1(c.sentencia));
        intento(db, [&] { cons_act->ExecSQL(); });
        esquema::olvido_catalogo(db);
    }
}

namespace pasos {

namespace {

TVtxQuery& query_de(std::unique_ptr<TVtxQuery>& q)
{
    if (!q) {
        if (!gl_db_mic)
            throw ErrorBase(QStringLiteral("No hay conexión a la base de datos principal"));
        q = std::make_unique<TVtxQuery>(*gl_db_mic);
    }
    return *q;
}

}  // namespace

TVtxQuery& cons_act(Tt& t) { return query_de(t.cons_act); }
TVtxQuery& cons_act1(Tt& t) { return query_de(t.cons_act1); }
TVtxQuery& cons_act_exec(Tt& t) { return query_de(t.cons_act_exec); }

}  // namespace pasos

}  // namespace dravolt
