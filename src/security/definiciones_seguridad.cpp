#include "security/definiciones_seguridad.h"

#include "common/bitacora.h"
#include "common/funciones_xml.h"
#include "common/httpsclientxii.h"
#include "common/mensajes.h"
#include "common/peticion_http.h"
#include "common/servidor_central.h"
#include "common/transaccion.h"
#include "security/administracion.h"
#include "security/claves.h"

#include <QSqlQuery>
#include <QUrl>

namespace dravolt {

namespace {

// The first child element of that name; null when there is none.
QDomElement hijo(const QDomElement& e, const char* nombre)
{
    return e.firstChildElement(QLatin1String(nombre));
}

// Whether an element holds text alone (no element, comment or instruction inside).
bool solo_texto(const QDomElement& e)
{
    for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling())
        if (!n.isText())                          // CDATA sections are text nodes too
            return false;
    return true;
}

void verifico(const QString& valor, int largo, const char* elemento, const char* que, int num)
{
    if (caracteres_tecleados(valor) > largo)
        throw ErrorBase(QStringLiteral("el texto de %1 %2 %3 supera los %4 caracteres")
                            .arg(QLatin1String(elemento), QLatin1String(que))
                            .arg(num)
                            .arg(largo));
}

// The child elements of a section, in document order.
template <typename F>
void por_cada_elemento(const QDomElement& seccion, F&& f)
{
    for (QDomElement e = seccion.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        f(e);
}

class Insercion {
public:
    Insercion(DBConn& db, const QString& sentencia) : m_q(db.base()), m_sentencia(sentencia)
    {
        if (!m_q.prepare(sentencia))
            throw error_bd(m_q, sentencia);
    }
    void ejecuto(const QVariantList& valores)
    {
        for (int i = 0; i < valores.size(); ++i)
            m_q.bindValue(i, valores.at(i));
        if (!m_q.exec())
            throw error_bd(m_q, m_sentencia);
    }

private:
    QSqlQuery m_q;
    QString m_sentencia;
};

void borro(DBConn& db, const char* tabla, int sistema)
{
    Insercion(db, QStringLiteral("delete from %1 where sistema=?").arg(QLatin1String(tabla))).ejecuto({sistema});
}

}  // namespace

std::optional<DefinicionesSistema> leo_definiciones(const QDomDocument& documento, int sistema)
{
    QDomElement elegido;
    for (QDomElement e = documento.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (entero_al_comienzo(e.attribute(QStringLiteral("NUM"))) == sistema)
            elegido = e;                          // the last one of the key wins
    if (elegido.isNull())
        return std::nullopt;

    DefinicionesSistema d;
    const QDomElement componentes = hijo(elegido, "COMPONENTES");
    const QDomElement tareas = hijo(elegido, "TAREAS");
    const QDomElement vinculos = hijo(elegido, "TAREAS_COMPONENTES");
    d.con_reglas = !componentes.isNull();
    d.con_tareas = !tareas.isNull();
    d.con_vinculos = !vinculos.isNull();

    por_cada_elemento(componentes, [&](const QDomElement& e) {
        const char* nombres[] = {"FORM", "COMPONENTE", "PROPIEDAD", "VALORSI", "VALORNO", "TEXTO"};
        QDomElement hijos[6];
        for (int i = 0; i < 6; ++i) {
            hijos[i] = hijo(e, nombres[i]);
            if (hijos[i].isNull() || (i == 5 && !solo_texto(hijos[i]))) {
                ++d.omitidos;
                return;
            }
        }
        DefinicionesSistema::Regla r;
        r.id = entero_al_comienzo(e.attribute(QStringLiteral("NUM")));
        QString* destinos[] = {&r.form, &r.componente, &r.propiedad, &r.valor_si, &r.valor_no, &r.texto};
        for (int i = 0; i < 6; ++i) {
            *destinos[i] = hijos[i].text();
            verifico(*destinos[i], i == 5 ? LARGO_TEXTO_LEYENDA : LARGO_TEXTO_REGLA, nombres[i], "de la regla", r.id);
        }
        d.reglas.push_back(std::move(r));
    });
    por_cada_elemento(tareas, [&](const QDomElement& e) {
        const QDomElement nombre = hijo(e, "NOMBRE");
        const QDomElement padre = hijo(e, "PADRE");
        if (nombre.isNull() || padre.isNull()) {
            ++d.omitidos;
            return;
        }
        DefinicionesSistema::Tarea t;
        t.id = entero_al_comienzo(e.attribute(QStringLiteral("NUM")));
        t.nombre = nombre.text();
        t.padre = entero_al_comienzo(padre.text());
        verifico(t.nombre, LARGO_NOMBRE_TAREA, "NOMBRE", "de la tarea", t.id);
        d.tareas.push_back(std::move(t));
    });
    por_cada_elemento(vinculos, [&](const QDomElement& e) {
        const QDomElement tarea = hijo(e, "TAREA");
        const QDomElement componente = hijo(e, "COMPONENTE");
        if (tarea.isNull() || componente.isNull() || !solo_texto(tarea) || !solo_texto(componente)) {
            ++d.omitidos;
            return;
        }
        d.vinculos.push_back({entero_al_comienzo(tarea.text()), entero_al_comienzo(componente.text())});
    });
    return d;
}

void grabo_definiciones(DBConn& db, int sistema, const DefinicionesSistema& d)
{
    Transaccion tx(db);
    if (d.con_reglas) {
        borro(db, "SEG_COMPONENTES", sistema);
        Insercion ins(db, QStringLiteral("insert into SEG_COMPONENTES (ID,SISTEMA,FORM,COMPONENTE,PROPIEDAD,VALOR_SI,VALOR_NO,TEXTO) "
                                         "values (?,?,?,?,?,?,?,?)"));
        for (const auto& r : d.reglas)
            ins.ejecuto({r.id, sistema, r.form, r.componente, r.propiedad, r.valor_si, r.valor_no, r.texto});
    }
    if (d.con_tareas) {
        borro(db, "SEG_TAREAS", sistema);
        Insercion ins(db, QStringLiteral("insert into SEG_TAREAS (ID,SISTEMA,NOMBRE,PADRE,RESERVADO) values (?,?,?,?,0)"));
        for (const auto& t : d.tareas)
            ins.ejecuto({t.id, sistema, t.nombre, t.padre});
    }
    if (d.con_vinculos) {
        borro(db, "SEG_TAREA_COMP", sistema);
        Insercion ins(db, QStringLiteral("insert into SEG_TAREA_COMP (tarea,componente,SISTEMA) values (?,?,?)"));
        for (const auto& v : d.vinculos)
            ins.ejecuto({v.tarea, v.componente, sistema});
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
    const QString propio = QStringLiteral("/seguridad/security")
                           + QString::fromLatin1(QUrl::toPercentEncoding(nombre)) + QStringLiteral(".xml");
    if (!pido(propio) && !pido(QStringLiteral("/seguridad/security.xml"))) {
        muestro_mensaje_error(QLatin1String(MSJ_SIN_DEFINICION) + motivo);
        return false;
    }
    QDomDocument documento;
    QString error;
    if (!cargo_documento_xml(documento, pag.OutputStream, &error) || documento.documentElement().isNull()) {
        muestro_mensaje_error(QLatin1String(MSJ_SIN_DEFINICION) + QStringLiteral("el archivo no es XML valido (")
                              + error + QLatin1Char(')'));
        return false;
    }
    try {
        const auto definiciones = leo_definiciones(documento, sistema);
        if (!definiciones) {
            muestro_informacion(QLatin1String(MSJ_SIN_SISTEMA));
            return false;
        }
        grabo_definiciones(db, sistema, *definiciones);
        qCInfo(lcGeneral).noquote() << "Seguridad: definiciones importadas para el sistema" << sistema;
        muestro_informacion(resumen_importacion(*definiciones));
        return true;
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(QLatin1String(MSJ_SIN_DEFINICION) + e.texto());
        return false;
    }
}

}  // namespace dravolt
