/*
 * Turns a security XML file into rows of three tables. The bytes are walked once: leo_definiciones
 * looks for the system's element by its NUM, leo_sistema gathers its sections and leo_hijos the
 * children of each entry, all moving the same reader forward. An over-long text is carried back as
 * a message and raised only after the whole file has been read, still before the database is
 * touched. grabo_definiciones then replaces the sections flagged as present, in one transaction.
 * The import feeds this path from a download, definiciones_propias from a file built into the
 * program.
 */
#include "security/definiciones_seguridad.h"

#include "base/bitacora.h"
#include "base/mensajes.h"
#include "database/dialecto.h"
#include "database/transaccion.h"
#include "network/httpsclientxii.h"
#include "network/peticion_http.h"
#include "network/servidor_central.h"
#include "xml/funciones_xml.h"
#include "security/administracion.h"
#include "security/claves.h"

#include <QFile>
#include <QSqlQuery>
#include <QUrl>
#include <QXmlStreamReader>

#include <optional>

namespace dravolt {

namespace {

// One child element of a rule, task or link: its text content and whether it held text alone.
struct Hijo {
    // Set as soon as the element starts, so an empty child such as <TEXTO/> counts as present with
    // an empty text.
    bool hay = false;
    // Cleared by a nested element, a comment, a processing instruction or an entity reference; the
    // text around and inside nested elements is still gathered.
    bool solo_texto = true;
    QString texto;
};

// The direct children of the element the reader stands on, by name (the first of a name
// counts), read to the element's end.
template <size_t N>
void leo_hijos(LectorXmlSeguro& l, const char* const (&nombres)[N], Hijo (&hijos)[N])
{
    QXmlStreamReader& r = l.lector();
    while (l.siguiente_inicio()) {
        Hijo* h = nullptr;
        // A name already filled no longer matches, so a repeated child is skipped like an unknown
        // one. The array must therefore come in fresh for each entry.
        for (size_t i = 0; i < N; ++i)
            if (!hijos[i].hay && r.name() == QLatin1String(nombres[i]))
                h = &hijos[i];
        if (!h) {
            l.salto_elemento();
            continue;
        }
        h->hay = true;
        // The depth starts at 1 for the child itself: <TEXTO>a<b>c</b></TEXTO> goes 1, 2, 1, 0 and
        // gathers "ac". The atEnd test ends the loop when the document breaks off or is malformed,
        // as the depth would then never reach 0.
        for (int nivel = 1; nivel > 0 && !r.atEnd();) {
            switch (l.siguiente()) {
            case QXmlStreamReader::StartElement: ++nivel; h->solo_texto = false; break;
            case QXmlStreamReader::EndElement: --nivel; break;
            case QXmlStreamReader::Characters: h->texto += r.text(); break;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
            case QXmlStreamReader::EntityReference: h->solo_texto = false; break;
            default: break;
            }
        }
    }
}

int num(const QXmlStreamReader& r)
{
    return entero_al_comienzo(r.attributes().value(QLatin1String("NUM")).toString());
}

// The first over-long text of a system, kept until it is known which system element wins.
void verifico(QString& error, const QString& valor, int largo, const char* elemento, const char* que, int n)
{
    // The limit itself is allowed: with 50, a text of 50 characters passes and one of 51 is
    // reported.
    if (error.isEmpty() && caracteres_tecleados(valor) > largo)
        error = QStringLiteral("el texto de %1 %2 %3 supera los %4 caracteres")
                    .arg(QLatin1String(elemento), QLatin1String(que))
                    .arg(n)
                    .arg(largo);
}

// The system element the reader stands on, read to its end.
DefinicionesSistema leo_sistema(LectorXmlSeguro& l, QString& error)
{
    // Sections may come in any order. A second section of the same name fails its flag test and
    // falls to the last branch, which skips it whole.
    QXmlStreamReader& r = l.lector();
    DefinicionesSistema d;
    while (l.siguiente_inicio()) {
        const auto nombre = r.name();
        if (nombre == QLatin1String("COMPONENTES") && !d.con_reglas) {
            // Set before any entry is read, so an empty section still counts as present and its
            // table rows get deleted.
            d.con_reglas = true;
            while (l.siguiente_inicio()) {
                static const char* const nombres[] = {"FORM", "COMPONENTE", "PROPIEDAD", "VALORSI", "VALORNO", "TEXTO"};
                Hijo h[6];
                // Taken before leo_hijos, which moves the reader past the element and so loses its
                // attributes.
                const int id = num(r);
                leo_hijos(l, nombres, h);
                // All six children are required, but only TEXTO must hold text alone; the other
                // five may carry markup and the rule still counts.
                bool completa = h[5].solo_texto;
                for (const Hijo& x : h)
                    completa = completa && x.hay;
                if (!completa) {
                    ++d.omitidos;
                    continue;
                }
                // Checked only once the rule is known to be complete, so a skipped rule can't stop
                // the import with a long text.
                for (int i = 0; i < 6; ++i)
                    verifico(error, h[i].texto, i == 5 ? LARGO_TEXTO_LEYENDA : LARGO_TEXTO_REGLA, nombres[i], "de la regla", id);
                // Filled by position: the order of `nombres` has to follow the fields of Regla, or
                // values end up in the wrong column.
                d.reglas.push_back({id, h[0].texto, h[1].texto, h[2].texto, h[3].texto, h[4].texto, h[5].texto});
            }
        } else if (nombre == QLatin1String("TAREAS") && !d.con_tareas) {
            d.con_tareas = true;
            while (l.siguiente_inicio()) {
                static const char* const nombres[] = {"NOMBRE", "PADRE"};
                Hijo h[2];
                const int id = num(r);
                leo_hijos(l, nombres, h);
                // For a task, presence is enough: a name with nested markup is kept with its
                // joined text.
                if (!h[0].hay || !h[1].hay) {
                    ++d.omitidos;
                    continue;
                }
                verifico(error, h[0].texto, LARGO_NOMBRE_TAREA, "NOMBRE", "de la tarea", id);
                d.tareas.push_back({id, h[0].texto, entero_al_comienzo(h[1].texto)});
            }
        } else if (nombre == QLatin1String("TAREAS_COMPONENTES") && !d.con_vinculos) {
            d.con_vinculos = true;
            while (l.siguiente_inicio()) {
                static const char* const nombres[] = {"TAREA", "COMPONENTE"};
                Hijo h[2];
                leo_hijos(l, nombres, h);
                // A link has no NUM of its own; it is just its two numbers, so both must be there
                // and hold nothing but text.
                if (!h[0].hay || !h[1].hay || !h[0].solo_texto || !h[1].solo_texto) {
                    ++d.omitidos;
                    continue;
                }
                d.vinculos.push_back({entero_al_comienzo(h[0].texto), entero_al_comienzo(h[1].texto)});
            }
        } else {
            l.salto_elemento();
        }
    }
    return d;
}

// One statement prepared once and run as often as needed; borro uses it for deletes too.
class Insercion {
public:
    Insercion(DBConn& db, const QString& sentencia) : m_q(db.base()), m_sentencia(sentencia)
    {
        if (!m_q.prepare(sentencia))
            throw error_bd(m_q, sentencia);
    }
    void ejecuto(const QVariantList& valores)
    {
        // Binding by position replaces the values of the run before, which is what lets one object
        // serve row after row.
        for (int i = 0; i < valores.size(); ++i)
            m_q.bindValue(i, valores.at(i));
        if (!m_q.exec())
            throw error_bd(m_q, m_sentencia);
    }

private:
    QSqlQuery m_q;
    QString m_sentencia;
};

// Rows of one table inserted in the caller's transaction: on PostgreSQL gathered and sent in
// multi-row inserts of up to 100 rows (one round trip each instead of one per row); elsewhere one
// prepared insert run per row. Values are always bound. `fin` sends what is left.
class InsercionEnLotes {
public:
    // With the eight values of a rule, a full batch binds 800 values.
    static constexpr int kPorLote = 100;

    InsercionEnLotes(DBConn& db, const QString& cabeza, const QString& fila)
        : m_db(db), m_cabeza(cabeza), m_fila(fila), m_lotes(dialecto(db).filas_en_lotes())
    {
        // Exists only when rows go one by one; agrego relies on the same flag before using it.
        if (!m_lotes)
            m_uno.emplace(db, cabeza + fila);
    }
    void agrego(const QVariantList& valores)
    {
        if (!m_lotes) {
            m_uno->ejecuto(valores);
            return;
        }
        // The rows are appended flat, one value after another, so their order matches the
        // placeholders of the joined statement.
        m_pendientes += valores;
        if (++m_filas == kPorLote)
            envio();
    }
    // Has to be called after the last agrego, as no destructor sends what is pending. 250 rows go
    // as 100 and 100 from agrego and 50 from here; with exactly 200 nothing is left to send.
    void fin()
    {
        if (m_lotes && m_filas > 0)
            envio();
    }

private:
    void envio()
    {
        // A full batch runs on one statement prepared once; a shorter last one on its own.
        const bool lleno = m_filas == kPorLote;
        QSqlQuery& q = lleno ? m_lleno : m_resto;
        // The row pattern repeated once per pending row: three rows of "(?,?,?)" give
        // "(?,?,?),(?,?,?),(?,?,?)" after the head.
        const QString sentencia = m_cabeza + QStringList(m_filas, m_fila).join(QLatin1Char(','));
        // The full statement has a fixed shape, so a flag is enough; the short one depends on its
        // row count and is prepared again when that changes.
        if (lleno ? !m_lleno_listo : m_preparado_resto != m_filas) {
            q = QSqlQuery(m_db.base());
            if (!q.prepare(sentencia))
                throw error_bd(q, sentencia);
            if (lleno)
                m_lleno_listo = true;
            else
                m_preparado_resto = m_filas;
        }
        for (int i = 0; i < m_pendientes.size(); ++i)
            q.bindValue(i, m_pendientes.at(i));
        if (!q.exec())
            throw error_bd(q, sentencia);
        m_pendientes.clear();
        m_filas = 0;
    }

    DBConn& m_db;
    QString m_cabeza;
    QString m_fila;
    bool m_lotes;
    std::optional<Insercion> m_uno;
    QVariantList m_pendientes;
    int m_filas = 0;
    QSqlQuery m_lleno;
    bool m_lleno_listo = false;
    QSqlQuery m_resto;
    int m_preparado_resto = 0;
};

// The table name goes into the text because a placeholder can't stand for one; callers pass
// literals. The system number is bound.
void borro(DBConn& db, const char* tabla, int sistema)
{
    Insercion(db, QStringLiteral("delete from %1 where sistema=?").arg(QLatin1String(tabla))).ejecuto({sistema});
}

}  // namespace

LecturaDefiniciones leo_definiciones(const QByteArray& datos, int sistema, DefinicionesSistema& d, QString* error)
{
    // One pass: the reader refuses entity declarations and too deep a nesting as it goes.
    LectorXmlSeguro l(datos);
    QXmlStreamReader& r = l.lector();
    bool hallado = false;
    QString largo;
    // The first call enters the root, whatever its name; the inner loop then visits the root's
    // children.
    if (l.siguiente_inicio()) {
        while (l.siguiente_inicio()) {
            if (num(r) != sistema) {
                l.salto_elemento();
                continue;
            }
            QString largo_de_este;
            // The message is replaced together with `d`: an over-long text in an earlier element
            // of the same key is forgotten when a later one is fine.
            d = leo_sistema(l, largo_de_este);   // the last element of the key wins
            largo = largo_de_este;
            hallado = true;
        }
        while (!r.atEnd())                       // what follows the root must be well formed too
            l.siguiente();
    }
    // From here the order decides the answer: refused document, malformed or empty one, system not
    // found, over-long text. `d` may already be filled when Invalida is returned, so it counts
    // only with Leida.
    if (!l.motivo().isEmpty()) {
        if (error)
            *error = l.motivo();
        return LecturaDefiniciones::Invalida;
    }
    if (r.hasError() || datos.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("XML mal formado (línea %1, columna %2): %3")
                         .arg(r.lineNumber())
                         .arg(r.columnNumber())
                         .arg(r.hasError() ? r.errorString() : QStringLiteral("documento vacio"));
        return LecturaDefiniciones::Invalida;
    }
    if (!hallado)
        return LecturaDefiniciones::SinSistema;
    if (!largo.isEmpty())
        throw ErrorBase(largo);
    return LecturaDefiniciones::Leida;
}

// Uses the same reader and limits as an import. A built-in file without the system raises too,
// with nothing after the colon, since `error` stays empty in that case.
DefinicionesSistema definiciones_propias(int sistema)
{
    QFile archivo(QStringLiteral(":/dravolt/security.xml"));
    if (!archivo.open(QIODevice::ReadOnly))
        throw ErrorBase(QStringLiteral("No se pudo leer la definicion de seguridad del programa"));
    DefinicionesSistema d;
    QString error;
    if (leo_definiciones(archivo.readAll(), sistema, d, &error) != LecturaDefiniciones::Leida)
        throw ErrorBase(QStringLiteral("La definicion de seguridad del programa no es valida: ") + error);
    return d;
}

// For each section present the old rows go first and the new ones follow. The commit is the last
// step, so an exception from a statement leaves before it.
void grabo_definiciones(DBConn& db, int sistema, const DefinicionesSistema& d)
{
    Transaccion tx(db);
    if (d.con_reglas) {
        borro(db, "SEG_COMPONENTES", sistema);
        InsercionEnLotes ins(db, QStringLiteral("insert into SEG_COMPONENTES (ID,SISTEMA,FORM,COMPONENTE,PROPIEDAD,VALOR_SI,VALOR_NO,TEXTO) "
                                                "values "),
                             QStringLiteral("(?,?,?,?,?,?,?,?)"));
        for (const auto& r : d.reglas)
            ins.agrego({r.id, sistema, r.form, r.componente, r.propiedad, r.valor_si, r.valor_no, r.texto});
        // Without this call the last rows, up to 99, would be missing after the commit on a
        // connection that works in batches.
        ins.fin();
    }
    if (d.con_tareas) {
        borro(db, "SEG_TAREAS", sistema);
        // RESERVADO is a fixed 0 in the row pattern, so a task binds four values for its five
        // columns.
        InsercionEnLotes ins(db, QStringLiteral("insert into SEG_TAREAS (ID,SISTEMA,NOMBRE,PADRE,RESERVADO) values "),
                             QStringLiteral("(?,?,?,?,0)"));
        for (const auto& t : d.tareas)
            ins.agrego({t.id, sistema, t.nombre, t.padre});
        ins.fin();
    }
    if (d.con_vinculos) {
        borro(db, "SEG_TAREA_COMP", sistema);
        InsercionEnLotes ins(db, QStringLiteral("insert into SEG_TAREA_COMP (tarea,componente,SISTEMA) values "),
                             QStringLiteral("(?,?,?)"));
        for (const auto& v : d.vinculos)
            ins.agrego({v.tarea, v.componente, sistema});
        ins.fin();
    }
    tx.commit();
}

QString resumen_importacion(const DefinicionesSistema& d)
{
    QString s = QStringLiteral("Se importaron %1 reglas, %2 tareas y %3 vinculos")
                    .arg(d.reglas.size())
                    .arg(d.tareas.size())
                    .arg(d.vinculos.size());
    if (d.omitidos > 0)
        s += QStringLiteral(", se omitieron %1 elementos incompletos").arg(d.omitidos);
    return s;
}

bool importo_definiciones_seguridad(DBConn& db, int sistema, const QString& nombre, THttpsClientXII& pag)
{
    QString motivo;
    // Each attempt overwrites `motivo`, so when both fail the message tells why the second one
    // did. The body is cleared too, so nothing of the first answer remains for the parser.
    auto pido = [&](const QString& camino) {
        pag.httpRes = 0;                          // a failed request never keeps an earlier status
        pag.OutputStream.clear();
        try {
            pag.Get(url_servidor_central(camino));
            if (pag.httpRes != 200)
                motivo = QStringLiteral("el servidor respondio %1").arg(pag.httpRes);
        } catch (const ErrorBase& e) {
            motivo = e.texto();
        }
        return pag.httpRes == 200;
    };
    // The name is percent-encoded to stay one path segment: "Mi App" asks for
    // securityMi%20App.xml.
    const QString propio = QStringLiteral("/seguridad/security")
                           + QString::fromLatin1(QUrl::toPercentEncoding(nombre)) + QStringLiteral(".xml");
    // The shared file is requested only when the system's own one did not answer 200.
    if (!pido(propio) && !pido(QStringLiteral("/seguridad/security.xml"))) {
        muestro_mensaje_error(QLatin1String(MSJ_SIN_DEFINICION) + motivo);
        return false;
    }
    // Also catches the over-long text raised by leo_definiciones, which becomes a message and a
    // false result.
    try {
        DefinicionesSistema definiciones;
        QString error;
        switch (leo_definiciones(pag.OutputStream, sistema, definiciones, &error)) {
        case LecturaDefiniciones::Invalida:
            muestro_mensaje_error(QLatin1String(MSJ_SIN_DEFINICION) + QStringLiteral("el archivo no es XML valido (") + error
                                  + QLatin1Char(')'));
            return false;
        case LecturaDefiniciones::SinSistema:
            muestro_informacion(QLatin1String(MSJ_SIN_SISTEMA));
            return false;
        case LecturaDefiniciones::Leida: break;
        }
        // Reached only with Leida; the other two results have returned without writing.
        grabo_definiciones(db, sistema, definiciones);
        qCInfo(lcGeneral).noquote() << "Seguridad: definiciones importadas para el sistema" << sistema;
        muestro_informacion(resumen_importacion(definiciones));
        return true;
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(QLatin1String(MSJ_SIN_DEFINICION) + e.texto());
        return false;
    }
}

}  // namespace dravolt
