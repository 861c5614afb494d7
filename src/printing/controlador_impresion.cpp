/*
 * Runs, remembers and stores edited print queries, and replaces template backgrounds, over a data
 * object and a template object that it holds only by reference. A test run goes through a session
 * made on first use, and its text is kept so that it can be run again. Storing a query first runs
 * a copy of it and reaches the store only if that run does not throw. Two free functions do the
 * text work: one takes column names out of a query, the other takes a background picture out of a
 * report definition.
 */
#include "printing/controlador_impresion.h"

#include "base/funciones.h"
#include "database/transaccion.h"
#include "xml/funciones_xml.h"
#include "printing/consulta_lectura.h"
#include "printing/consultas_impresion.h"
#include "printing/te_datos.h"
#include "printing/te_impresion.h"

#include <QRegularExpression>

namespace dravolt {

ControladorImpresion::ControladorImpresion(Tdatos& datos, PlantillaImpresion& plantilla)
    : m_datos(datos), m_plantilla(plantilla)
{
}

// Defined here because the header only declares SesionConsulta, and destroying the unique_ptr
// needs the complete type.
ControladorImpresion::~ControladorImpresion() = default;

void ControladorImpresion::cargoConsulta(QStringList* l, int tipoDoc) const
{
    if (!l)
        throw ErrorBase(QStringLiteral("Debe inicializar la lista"));
    m_datos.cargoConsultaDeImpresion(*l, tipoDoc);
}

bool ControladorImpresion::ejecutarYMostrarResultadoDeConsulta(ModeloFilas* modelo, const QStringList& query,
                                                                ControlSql* control)
{
    if (!modelo)
        throw ErrorBase(QStringLiteral("Contenedor de resultado invalido"));
    if (query.join(QString()).trimmed().isEmpty())
        throw ErrorBase(QStringLiteral("Consulta invalida"));
    // Kept before the run, so a query that fails can still be run again, but after the checks, so
    // an empty text does not replace the former one.
    m_ultima = query;
    try {
        if (!m_sesion)
            m_sesion = std::make_unique<SesionConsulta>();
        // Joined with line breaks: without them the last word of a line would fuse with the first
        // of the next, and a "--" comment would swallow the lines after it.
        return ejecuto_consulta_lectura(*m_sesion, m_datos.cons_impr.Database(), query.join(QLatin1Char('\n')), *modelo,
                                        control);
    } catch (const ErrorBD& e) {
        // Emptied on failure so that no rows stay on show beside an error. Only ErrorBD gets the
        // prefix; other exceptions pass unchanged.
        modelo->vacio();
        throw ErrorBase(QStringLiteral("Error al ejecutar la consulta. Error: ") + e.texto());
    } catch (...) {
        modelo->vacio();
        throw;
    }
}

bool ControladorImpresion::ejecutarUltimaConsultaHecha(ModeloFilas* modelo, ControlSql* control)
{
    if (m_ultima.join(QString()).trimmed().isEmpty())
        throw ErrorBase(QStringLiteral("No se encontro una consulta para ejecutar"));
    return ejecutarYMostrarResultadoDeConsulta(modelo, m_ultima, control);
}

void ControladorImpresion::guardarConsulta(const QStringList& query, int tipoDoc, ControlSql* control)
{
    if (query.join(QString()).trimmed().isEmpty())
        throw ErrorBase(QStringLiteral("Consulta invalida"));
    // Only this copy has the code replaced; the text stored below keeps its placeholder.
    QStringList prueba;
    for (const QString& l : query)
        prueba << reemplazo_codigo(l, 0);
    m_datos.ejecutarConsultaDeImpresion(prueba, control);
    m_datos.modificarConsultaDeImpresion(query, tipoDoc);
}

QStringList ControladorImpresion::obtenerCamposDeImpresion(int tipoDoc)
{
    return m_plantilla.obtenerCamposDisponiblesDNA(tipoDoc);
}

QStringList ControladorImpresion::obtenerTagsDisponibles(int tipoDoc) const
{
    return nombres_columnas_consulta(doy_consulta_impresion(tipoDoc));
}

void ControladorImpresion::reemplazarImagenDePlantilla(int idPla, const QStringList& img)
{
    m_plantilla.salvoImagen(idPla, img);
}

void ControladorImpresion::reemplazarImagenDeTodasLasPlantillas(const QString& tipoDoc, const QStringList& img)
{
    QString tipo = tipoDoc;
    if (tipo == QLatin1String("CONTINUACION") || tipo == QLatin1String("MIC LINEAS"))
        tipo = QStringLiteral("MICCRT");
    // An exception from one template leaves the loop before the commit, so the commit is reached
    // only when the whole list went through.
    Transaccion tx(m_datos.cons.Database());
    for (const QString& id : m_plantilla.obtenerListaDePlantillas(tipo))
        reemplazarImagenDePlantilla(id.toInt(), img);
    tx.commit();
}

// Example: "SELECT a.codigo, SUM(b.peso) AS PESO FROM t" splits into "SELECT a.codigo" and "
// SUM(b.peso) AS PESO ", which give "codigo" and "PESO".
QStringList nombres_columnas_consulta(const QString& consulta)
{
    // The select list: from after SELECT up to the FROM outside parentheses and quotes, cut at
    // the commas there.
    QStringList items;
    QString actual;
    int nivel = 0;
    // The quote character now open, null outside quotes. A doubled quote closes and reopens at
    // once, so the text after it still counts as quoted.
    QChar comilla;
    const QString& texto = consulta;
    qsizetype i = 0;
    const QString mayus = texto.toUpper();
    // Matches whole words only: the FROM in "VALID_FROM" is refused because of the underscore
    // before it.
    const auto es_palabra = [&](qsizetype pos, const QString& palabra) {
        if (mayus.mid(pos, palabra.size()) != palabra)
            return false;
        const bool antes = pos == 0 || !(mayus[pos - 1].isLetterOrNumber() || mayus[pos - 1] == QLatin1Char('_'));
        const qsizetype fin = pos + palabra.size();
        const bool despues = fin >= mayus.size() || !(mayus[fin].isLetterOrNumber() || mayus[fin] == QLatin1Char('_'));
        return antes && despues;
    };
    for (; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
            actual += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
        } else if (c == QLatin1Char('(')) {
            ++nivel;
        } else if (c == QLatin1Char(')')) {
            --nivel;
        } else if (nivel == 0 && c == QLatin1Char(',')) {
            items << actual;
            actual.clear();
            continue;
        } else if (nivel == 0 && es_palabra(i, QStringLiteral("FROM"))) {
            break;
        }
        actual += c;
    }
    // The last item has no comma after it, so it is added here, also when the text has no FROM.
    items << actual;
    QStringList nombres;
    for (QString item : items) {
        item = item.trimmed();
        static const QRegularExpression select(QStringLiteral("^SELECT\\s+(DISTINCT\\s+)?"),
                                               QRegularExpression::CaseInsensitiveOption);
        item.remove(select);
        // The last " AS " counts because a cast has its own: "CAST(x AS INTEGER) AS N" gives "N".
        // With neither " AS " nor a dot, lastIndexOf gives -1 and the whole item is the name.
        const qsizetype as = item.toUpper().lastIndexOf(QLatin1String(" AS "));
        QString nombre;
        if (as >= 0)
            nombre = item.mid(as + 4);
        else
            nombre = item.mid(item.lastIndexOf(QLatin1Char('.')) + 1);
        nombre = nombre.trimmed();
        nombre.remove(QStringLiteral("#D#S"));
        nombre.remove(QStringLiteral("#13#12"));
        // Trimmed again because removing a mark can leave a space: "PESO #D#S" becomes "PESO " and
        // then "PESO".
        nombre = nombre.trimmed();
        if (!nombre.isEmpty())
            nombres << nombre;
    }
    return nombres;
}

bool leo_fondo_fr3(const QByteArray& datos, QStringList& piezas)
{
    piezas.clear();
    QDomDocument doc;
    if (!cargo_documento_xml(doc, datos))
        return false;
    // Looks at direct children of the document element only; a page nested deeper is not found,
    // and the result is still true.
    const QDomElement pagina = doc.documentElement().firstChildElement(QStringLiteral("TfrxReportPage"));
    if (!pagina.isNull())
        piezas = divido_texto(pagina.attribute(QStringLiteral("BackPicture.PropData")), 200);
    return true;
}

}  // namespace dravolt
