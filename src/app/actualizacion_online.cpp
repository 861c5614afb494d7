#include "app/actualizacion_online.h"

#include "common/funciones.h"
#include "common/hilo_trabajo.h"
#include "common/mensajes.h"
#include "common/peticion_http.h"
#include "common/transaccion.h"

#include <QRegularExpression>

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

// The line as SQL sees it: comments become a blank and each string literal an empty literal,
// so no word inside them counts. Empty `error` when the line can be read so.
QString codigo_sin_literales(const QString& linea, QString& error)
{
    QString r;
    const qsizetype n = linea.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = linea.at(i);
        if (c == QLatin1Char('-') && i + 1 < n && linea.at(i + 1) == QLatin1Char('-')) {
            // A comment to the end of the line.
            r += QLatin1Char(' ');
            break;
        }
        if (c == QLatin1Char('/') && i + 1 < n && linea.at(i + 1) == QLatin1Char('*')) {
            const qsizetype fin = linea.indexOf(QLatin1String("*/"), i + 2);
            if (fin < 0) {
                error = QStringLiteral("un comentario sin cerrar");
                return QString();
            }
            r += QLatin1Char(' ');
            i = fin + 1;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            // An escape string (E'...') reads backslashes its own way: not accepted.
            if (!r.isEmpty() && (r.back() == QLatin1Char('e') || r.back() == QLatin1Char('E'))
                && (r.size() == 1 || !(r.at(r.size() - 2).isLetterOrNumber() || r.at(r.size() - 2) == QLatin1Char('_')))) {
                error = QStringLiteral("un texto con secuencias de escape");
                return QString();
            }
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n) {
                    error = QStringLiteral("un texto sin cerrar");
                    return QString();
                }
                if (linea.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && linea.at(j + 1) == QLatin1Char('\'')) {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            r += QStringLiteral("''");
            i = j;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[') || c == QLatin1Char('$')) {
            error = QStringLiteral("nombres entre comillas o textos con otras comillas");
            return QString();
        }
        r += c;
    }
    return r;
}

// A line with nothing to run: blank, or only a comment (and perhaps a final semicolon).
bool solo_comentario(const QString& linea)
{
    QString error;
    QString codigo = codigo_sin_literales(linea, error).trimmed();
    if (codigo.endsWith(QLatin1Char(';')))
        codigo.chop(1);
    return error.isEmpty() && codigo.trimmed().isEmpty();
}

}  // namespace

QString motivo_linea_rechazada(const QString& linea)
{
    QString error;
    QString codigo = codigo_sin_literales(linea, error);
    if (!error.isEmpty())
        return QStringLiteral("contiene ") + error;
    codigo = codigo.trimmed();
    if (codigo.endsWith(QLatin1Char(';')))
        codigo.chop(1);
    if (codigo.trimmed().isEmpty())
        return QString();   // only a comment: nothing runs
    if (codigo.contains(QLatin1Char(';')))
        return QStringLiteral("contiene más de una sentencia");
    static const QRegularExpression insercion(QStringLiteral("^insert\\s+into\\s+(\\w+)(?![\\w.])"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cambio(QStringLiteral("^update\\s+(\\w+)\\s+set\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression borrado(QStringLiteral("^delete\\s+from\\s+(\\w+)(?![\\w.])"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression donde(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
    QString tabla;
    bool pide_where = false;
    if (const auto m = insercion.match(codigo); m.hasMatch()) {
        tabla = m.captured(1);
    } else if (const auto m2 = cambio.match(codigo); m2.hasMatch()) {
        tabla = m2.captured(1);
        pide_where = true;
    } else if (const auto m3 = borrado.match(codigo); m3.hasMatch()) {
        tabla = m3.captured(1);
        pide_where = true;
    } else {
        return QStringLiteral("solo se admiten INSERT, UPDATE con WHERE y DELETE con WHERE");
    }
    if (!tablas_actualizacion_online().contains(tabla.toUpper()))
        return QStringLiteral("la tabla %1 no es de las que las actualizaciones pueden cambiar").arg(tabla);
    if (pide_where && !donde.match(codigo).hasMatch())
        return QStringLiteral("Falta el where en la consulta");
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
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select ult_online from config01"));
    cons.Open();
    const int n = cons.Eof() ? 0 : cons.FieldByName(QStringLiteral("ult_online")).AsInteger();
    cons.Close();
    return n;
}

void ActualizacionOnline::salvo_ult_online(int n)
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

bool ActualizacionOnline::aplico_actualizacion_online(int n, const QStringList& lista)
{
    // Every line is checked before anything runs: one refused line refuses the whole update.
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QString linea = recorto(lista.at(i));
        if (linea.isEmpty())
            continue;
        if (const QString motivo = motivo_linea_rechazada(linea); !motivo.isEmpty()) {
            const QString mostrada = linea.size() > 200 ? linea.left(200) + QStringLiteral("...") : linea;
            qCWarning(lcHttp).noquote() << "Actualización" << n << "rechazada, línea" << i + 1 << ":" << motivo;
            throw ErrorBase(QStringLiteral("la línea %1 (%2) no es admitida (%3); no se aplicó ninguna línea de la "
                                           "actualización %4")
                                .arg(QString::number(i + 1), mostrada, motivo, QString::number(n)));
        }
    }
    Transaccion tx(m_db);
    // Holds the config01 row until the end, so another workstation applying the same update
    // waits and then finds it applied.
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("update config01 set ult_online=ult_online where 1=1"));
    cons.ExecSQL();
    if (doy_ult_online() >= n)
        return false;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QString linea = recorto(lista.at(i));
        if (solo_comentario(linea))
            continue;
        cons.SQL.Clear();
        const QString donde = QStringLiteral("línea ") + QString::number(i + 1) + QStringLiteral(": ");
        cons.SQL.Add(linea);
        try {
            cons.ExecSQL();
        } catch (const ErrorBD& e) {
            throw ErrorBase(donde + e.texto());
        }
    }
    salvo_ult_online(n);
    tx.commit();
    return true;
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
