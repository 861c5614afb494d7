#include "app/actualizacion_online.h"

#include "base/funciones.h"
#include "base/hilo_trabajo.h"
#include "base/mensajes.h"
#include "database/autorizador_sqlite.h"
#include "database/roles_sql.h"
#include "database/sql_acotado.h"
#include "database/transaccion.h"
#include "network/peticion_http.h"

#include <atomic>

namespace dravolt {

const QStringList& tablas_actualizacion_online()
{
    // The reference data the central server maintains. config01 (the applied number) and every
    // table of the main database stay out of reach.
    static const QStringList tablas = {
        QStringLiteral("D0000026"), QStringLiteral("DUA00002"), QStringLiteral("DUA00003"), QStringLiteral("DUA00007"),
        QStringLiteral("DUA00007R"), QStringLiteral("DUA00016"), QStringLiteral("DUA00047"), QStringLiteral("DUA00132"),
        QStringLiteral("DUA00207"), QStringLiteral("IMPTE008"), QStringLiteral("OPECOAUTORIZ"),
        QStringLiteral("PAIS_ISO_COD"), QStringLiteral("TR000015"), QStringLiteral("TR600014"), QStringLiteral("TR600017"),
        QStringLiteral("TR600099"), QStringLiteral("TR600112"), QStringLiteral("TR600114"), QStringLiteral("TR600115"),
        QStringLiteral("TR600119"), QStringLiteral("TR600120"), QStringLiteral("TR600125"), QStringLiteral("TRMENU01"),
        QStringLiteral("TRMENU02"),
    };
    return tablas;
}

namespace {

// Every table the statement names where a table goes: after FROM, JOIN, INTO, UPDATE and USING,
// and after the commas of those lists. Sub-selects in those places are read on their own turn.
// `esquema` is set when one of them is named with a schema.
QList<qsizetype> tablas_nombradas(const QList<TokenSql>& t, bool& esquema)
{
    QList<qsizetype> r;
    esquema = false;
    for (qsizetype k = 0; k < t.size(); ++k) {
        if (!(t[k].es("from") || t[k].es("join") || t[k].es("into") || t[k].es("update") || t[k].es("using")))
            continue;
        if (t[k].es("update") && k > 0 && t[k - 1].es("do"))
            continue;   // ON CONFLICT ... DO UPDATE SET
        qsizetype i = k + 1;
        for (;;) {
            if (i >= t.size())
                break;
            if (t[i].es_simbolo('(')) {
                i = cierre_de(t, i);   // a sub-select or a column list: its words are read on their own
                if (i < 0)
                    break;
                ++i;
            } else if (t[i].es_nombre()) {
                if (i + 1 < t.size() && t[i + 1].es_simbolo('.'))
                    esquema = true;
                r << i;
                ++i;
            } else {
                break;
            }
            if (i < t.size() && t[i].es("as"))
                ++i;
            if (i < t.size() && t[i].es_nombre() && !termina_tabla(t[i]))
                ++i;
            if (i < t.size() && t[i].es_simbolo(',') && t[i].nivel == t[k].nivel) {
                ++i;
                continue;
            }
            break;
        }
    }
    return r;
}

QString motivo_en_motor(const QString& linea, MotorSql motor, const NombresMotor* nombres)
{
    const LecturaSql l = leo_sql(linea, motor, false);
    if (!l.ok())
        return QStringLiteral("contiene ") + l.error;
    QList<TokenSql> t = l.tokens;
    if (!t.isEmpty() && t.last().es_simbolo(';'))
        t.removeLast();
    if (t.isEmpty())
        return QString();   // only a comment: nothing runs
    for (const TokenSql& k : t)
        if (k.es_simbolo(';'))
            return QStringLiteral("contiene más de una sentencia");
    qsizetype pos_tabla = -1;
    bool pide_where = false;
    if (t.size() > 2 && t[0].es("insert") && t[1].es("into")) {
        pos_tabla = 2;
    } else if (t.size() > 2 && t[0].es("update") && t[2].es("set")) {
        pos_tabla = 1;
        pide_where = true;
    } else if (t.size() > 2 && t[0].es("delete") && t[1].es("from")) {
        pos_tabla = 2;
        pide_where = true;
    } else {
        return QStringLiteral("solo se admiten INSERT, UPDATE con WHERE y DELETE con WHERE");
    }
    // What follows is the text's own check of names and calls; the engine refuses the same by
    // itself (the update's role on PostgreSQL, the authorizer on SQLite).
    if (verificacion_texto_sql_omitida())
        return QString();
    for (const TokenSql& k : t) {
        if (k.tipo == TokenSql::Tipo::NombreCitado)
            return QStringLiteral("contiene nombres entre comillas o textos con otras comillas");
        // Backslashes would be read as escapes by a server whose setting was changed.
        if (motor == MotorSql::PostgreSQL && k.barra_invertida)
            return QStringLiteral("contiene una barra invertida dentro de un texto");
    }
    const TokenSql& tabla = t[pos_tabla];
    if (tabla.tipo != TokenSql::Tipo::Palabra || !tablas_actualizacion_online().contains(tabla.texto.toUpper())
        || (pos_tabla + 1 < t.size() && t[pos_tabla + 1].es_simbolo('.')))
        return QStringLiteral("la tabla %1 no es de las que las actualizaciones pueden cambiar").arg(tabla.texto);
    // Every table the line reads, in its sub-selects too, is one of the same tables or a name its
    // own WITH list defines.
    const QSet<qsizetype> ctes = definiciones_cte(t);
    QSet<QString> nombres_cte;
    for (qsizetype i : ctes)
        nombres_cte.insert(t[i].nombre);
    bool esquema = false;
    for (qsizetype i : tablas_nombradas(t, esquema)) {
        const TokenSql& k = t[i];
        if (esquema || k.tipo != TokenSql::Tipo::Palabra
            || (!tablas_actualizacion_online().contains(k.texto.toUpper()) && !nombres_cte.contains(k.nombre)))
            return QStringLiteral("la línea lee la tabla %1, que no es de las que las actualizaciones pueden cambiar").arg(k.texto);
    }
    bool where = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const TokenSql& k = t[i];
        if (k.es("where") && k.nivel == 0)
            where = true;
        // A name after a dot is a column: on PostgreSQL "t.f" would call f(t) when t has no
        // column f, so only plain words that are no function of the engine pass.
        if (k.es_nombre() && i > 0 && t[i - 1].es_simbolo('.') && !(i + 1 < t.size() && t[i + 1].es_simbolo('(')))
            if (motor == MotorSql::PostgreSQL && !es_columna_posible(k.nombre, nombres))
                return QStringLiteral("contiene una llamada a la función %1").arg(k.texto);
        if (!k.es_nombre() || i + 1 >= t.size() || !t[i + 1].es_simbolo('('))
            continue;
        if (i == pos_tabla || (k.tipo == TokenSql::Tipo::Palabra && palabra_ante_parentesis(k.nombre))
            || ctes.contains(i) || es_clausula_no_llamada(t, i))
            continue;
        return QStringLiteral("contiene una llamada a la función %1").arg(k.texto);
    }
    // The WHERE must be the statement's own, not one inside a sub-select.
    if (pide_where && !where)
        return QStringLiteral("Falta el where en la consulta");
    return QString();
}

// A line with nothing to run: blank, or only comments (and perhaps a final semicolon).
bool solo_comentario(const QString& linea, MotorSql motor)
{
    const LecturaSql l = leo_sql(linea, motor, false);
    return l.ok() && (l.tokens.isEmpty() || (l.tokens.size() == 1 && l.tokens[0].es_simbolo(';')));
}

int leo_ult_online(TVtxQuery& cons)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select ult_online from config01"));
    cons.Open();
    const int n = cons.Eof() ? 0 : cons.FieldByName(QStringLiteral("ult_online")).AsInteger();
    cons.Close();
    return n;
}

void grabo_ult_online(TVtxQuery& cons, int n)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("update config01"));
    cons.SQL.Add(QStringLiteral("set ult_online=") + QString::number(n));
    cons.SQL.Add(QStringLiteral("where 1=1"));
    cons.ExecSQL();
    if (cons.FilasAfectadas() == 0) {
        // Without its row the number would never be kept and every run would apply everything again.
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("insert into config01 (ult_online) values (") + QString::number(n) + QStringLiteral(")"));
        cons.ExecSQL();
    }
}

}  // namespace

QString motivo_linea_rechazada(const QString& linea, std::optional<MotorSql> motor, const NombresMotor* nombres)
{
    // The query object's own guard refuses an UPDATE it does not see a WHERE in; a line it would
    // skip must not count as applied.
    if (!TVtxQuery::tieneWhere(linea))
        return QStringLiteral("Falta el where en la consulta");
    for (MotorSql m : {MotorSql::SQLite, MotorSql::PostgreSQL}) {
        if (motor && *motor != m)
            continue;
        if (const QString r = motivo_en_motor(linea, m, m == MotorSql::PostgreSQL ? nombres : nullptr); !r.isEmpty())
            return r;
    }
    return QString();
}

QString texto_procesando_actualizaciones(int pasada, int pendientes)
{
    return QStringLiteral("Procesando ") + QString::number(pasada) + QStringLiteral(" de ")
           + QString::number(pendientes) + QStringLiteral(" actualizaciones");
}

ActualizacionOnline::ActualizacionOnline(DBConn& dna) : m_db(dna), cons(dna) {}

int ActualizacionOnline::doy_ult_online()
{
    return leo_ult_online(cons);
}

void ActualizacionOnline::salvo_ult_online(int n)
{
    grabo_ult_online(cons, n);
}

bool ActualizacionOnline::aplico_actualizacion_online(int n, const QStringList& lista)
{
    // Only an engine with its own gate runs the lines.
    exijo_motor_con_guardia(m_db);
    const MotorSql motor = motor_sql(m_db);
    // On PostgreSQL "x.f" is told from a call with the names of the catalogue.
    std::optional<NombresMotor> nombres;
    if (motor == MotorSql::PostgreSQL)
        nombres = leo_nombres_motor(m_db, tablas_actualizacion_online());
    // Every line is checked before anything runs: one refused line refuses the whole update.
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QString linea = recorto(lista.at(i));
        if (linea.isEmpty())
            continue;
        if (const QString motivo = motivo_linea_rechazada(linea, motor, nombres ? &*nombres : nullptr); !motivo.isEmpty()) {
            const QString mostrada = linea.size() > 200 ? linea.left(200) + QStringLiteral("...") : linea;
            qCWarning(lcHttp).noquote() << "Actualización" << n << "rechazada, línea" << i + 1 << ":" << motivo;
            throw ErrorBase(QStringLiteral("la línea %1 (%2) no es admitida (%3); no se aplicó ninguna línea de la "
                                           "actualización %4")
                                .arg(QString::number(i + 1), mostrada, motivo, QString::number(n)));
        }
    }
    // The statements run on a connection of their own, off the calling thread, each within the
    // time limit, under the update role on PostgreSQL and the authorizer on SQLite: whatever the
    // check above missed, the engine refuses.
    ControlSql control(limite_ms);
    bool aplicada = false;
    ejecuto_acotado(m_db, control, [&](DBConn& g) {
        QString rol;
        if (motor == MotorSql::PostgreSQL)
            rol = preparo_rol_restringido(g, RolRestringido::Actualizacion, tablas_actualizacion_online());
        AutorizadorSqlite autorizador(g, tablas_actualizacion_online(), tablas_actualizacion_online());
        TVtxQuery c(g);
        Transaccion tx(g);
        if (motor == MotorSql::PostgreSQL)
            g.ejecuto(QStringLiteral("SET LOCAL standard_conforming_strings = on"));
        // Holds the config01 row until the end, so another workstation applying the same update
        // waits and then finds it applied.
        g.ejecuto(QStringLiteral("update config01 set ult_online=ult_online where 1=1"));
        if (leo_ult_online(c) >= n)
            return;
        if (!rol.isEmpty())
            tomo_rol(g, rol);
        for (qsizetype i = 0; i < lista.size(); ++i) {
            const QString linea = recorto(lista.at(i));
            if (solo_comentario(linea, motor))
                continue;
            const QString donde = QStringLiteral("línea ") + QString::number(i + 1) + QStringLiteral(": ");
            control.empiezo_sentencia();
            autorizador.pongo();
            try {
                g.ejecuto(linea);
            } catch (const ErrorBD& e) {
                autorizador.quito();
                if (control.cancelado())
                    throw ErrorBase(donde + mensaje_consulta_cancelada());
                if (control.vencido()
                    || (motor == MotorSql::PostgreSQL && (e.sqlstate() == QLatin1String("57014") || control.paso_el_plazo())))
                    throw ErrorBase(donde + mensaje_consulta_vencida(control.limite_ms()));
                throw ErrorBase(donde + (autorizador.motivo().isEmpty() ? e.texto() : autorizador.motivo()));
            }
            autorizador.quito();
            if (!autorizador.motivo().isEmpty())
                throw ErrorBase(donde + autorizador.motivo());
            control.termino_sentencia();
        }
        if (!rol.isEmpty())
            g.ejecuto(QStringLiteral("RESET ROLE"));
        grabo_ult_online(c, n);
        tx.commit();
        aplicada = true;
    });
    return aplicada;
}

QString resumen_actualizacion_online(const ResultadoActualizacionOnline& r)
{
    if (!r.error.isEmpty())
        return QString();
    if (r.publicada <= 0)
        return QStringLiteral("No se pudo consultar el servidor de actualizaciones: no respondió o no tiene "
                              "actualizaciones publicadas.");
    if (r.aplicadas <= 0)
        return QStringLiteral("Los datos de Aduana están al día: no hay actualizaciones nuevas.");
    if (r.aplicadas == 1)
        return QStringLiteral("Se aplicó 1 actualización de los datos de Aduana (número %1).").arg(r.aplicada);
    return QStringLiteral("Se aplicaron %1 actualizaciones de los datos de Aduana (hasta la número %2).")
        .arg(r.aplicadas)
        .arg(r.aplicada);
}

EstadoActualizacionOnline ActualizacionOnline::verifico(int espera_ms)
{
    EstadoActualizacionOnline e;
    e.publicada = doy_ultima_actualizacion_online(programa, espera_ms);
    try {
        e.aplicada = doy_ult_online();
    } catch (const ErrorBase& error) {
        e.error = QStringLiteral("No se pudo leer la última actualización aplicada: ") + error.texto();
        qCInfo(lcHttp).noquote() << e.error;
    }
    return e;
}

ResultadoActualizacionOnline ActualizacionOnline::aplico_pendientes(const AvisosActualizacion& avisos)
{
    ResultadoActualizacionOnline r;
    auto informo_error = [&avisos, &r](const QString& texto) {
        r.error = texto;
        if (avisos.error)
            avisos.error(texto);
        else
            muestro_mensaje_error(texto);
    };
    auto progreso = [&avisos](int pasada, int pendientes, const QString& texto) {
        if (avisos.progreso)
            avisos.progreso(pasada, pendientes, texto);
    };

    // One run at a time: the window keeps handling events while a download runs.
    static bool en_curso = false;
    if (en_curso)
        return r;
    en_curso = true;
    struct Fin {
        ~Fin() { en_curso = false; }
    } fin;

    const QString prog = programa;
    int publicada = 0;
    espero_fuera_del_hilo([&publicada, prog] { publicada = doy_ultima_actualizacion_online(prog); });
    r.publicada = publicada;
    const LimitesDescarga limites = limites_descarga_configurados();
    try {
        r.aplicada = doy_ult_online();
    } catch (const ErrorBase& e) {
        informo_error(QStringLiteral("No se pudo leer la última actualización aplicada: ") + e.texto());
        return r;
    }
    const int pendientes = r.publicada - r.aplicada;
    if (pendientes <= 0)
        return r;

    int pasada = 0;
    for (int i = r.aplicada + 1; i <= r.publicada; ++i) {
        ++pasada;
        progreso(pasada, pendientes, texto_procesando_actualizaciones(pasada, pendientes));
        QStringList lineas;
        QString motivo;
        bool bajada = false;
        std::atomic<qint64> recibidos{0}, total{0};
        espero_fuera_del_hilo(
            [&, i] {
                bajada = descargo_actualizacion(i, lineas, prog, &motivo, limites, [&](qint64 r_, qint64 t_) {
                    recibidos = r_;
                    total = t_;
                });
            },
            [&] {
                if (avisos.descarga)
                    avisos.descarga(recibidos, total);
            });
        if (!bajada) {
            informo_error(QStringLiteral("No se pudo descargar la actualización ") + QString::number(i)
                          + QStringLiteral(": ") + motivo);
            break;
        }
        try {
            if (aplico_actualizacion_online(i, lineas))
                ++r.aplicadas;
            r.aplicada = i;
        } catch (const ErrorBase& e) {
            informo_error(QStringLiteral("No se pudo aplicar la actualización ") + QString::number(i)
                          + QStringLiteral(": ") + e.texto());
            break;
        }
    }
    progreso(0, 0, QString());
    return r;
}

}  // namespace dravolt
