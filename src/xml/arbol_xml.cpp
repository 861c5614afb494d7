#include "xml/arbol_xml.h"

#include "base/funciones.h"
#include "xml/funciones_xml.h"

#include <QXmlStreamReader>

namespace dravolt {

namespace {

// A piece of text the document model keeps as a node: any CDATA section, and text that is more
// than spaces (in the wide sense of QString::trimmed).
bool pieza_de_texto(const QXmlStreamReader& r)
{
    return r.isCDATA() || !r.text().trimmed().isEmpty();
}

}  // namespace

const QString& ElementoXml::nombre() const
{
    return m_arbol->m_nodos[size_t(m_indice)].nombre;
}

const QString& ElementoXml::texto() const
{
    return m_arbol->m_nodos[size_t(m_indice)].texto;
}

ElementoXml ElementoXml::primer_hijo() const
{
    const int i = m_arbol->m_nodos[size_t(m_indice)].primer_hijo;
    return i < 0 ? ElementoXml() : ElementoXml(m_arbol, i);
}

ElementoXml ElementoXml::siguiente() const
{
    const int i = m_arbol->m_nodos[size_t(m_indice)].siguiente;
    return i < 0 ? ElementoXml() : ElementoXml(m_arbol, i);
}

bool ArbolXml::cargo(const QByteArray& datos, QString* error, int profundidad_maxima)
{
    m_nodos.clear();
    // The safe reader refuses what the loaders refuse, as it reads; without namespace processing,
    // as the document model reads, a prefix nobody declared is part of the name.
    LectorXmlSeguro l(datos, profundidad_maxima);
    QXmlStreamReader& r = l.lector();
    r.setNamespaceProcessing(false);
    std::vector<int> abiertos;   // the open elements, innermost last
    std::vector<int> ultimos;    // and the last child element of each
    const auto no_solo_texto = [&] {
        if (abiertos.empty())
            return;
        Nodo& padre = m_nodos[size_t(abiertos.back())];
        padre.solo_texto = false;
        padre.texto.clear();
    };
    while (!r.atEnd()) {
        switch (l.siguiente()) {
        case QXmlStreamReader::StartElement: {
            no_solo_texto();
            const int i = int(m_nodos.size());
            Nodo& n = m_nodos.emplace_back();
            n.nombre = r.qualifiedName().toString();
            if (!abiertos.empty()) {
                int& ultimo = ultimos.back();
                (ultimo < 0 ? m_nodos[size_t(abiertos.back())].primer_hijo : m_nodos[size_t(ultimo)].siguiente) = i;
                ultimo = i;
            }
            abiertos.push_back(i);
            ultimos.push_back(-1);
            break;
        }
        case QXmlStreamReader::EndElement:
            abiertos.pop_back();
            ultimos.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!abiertos.empty() && pieza_de_texto(r)) {
                Nodo& n = m_nodos[size_t(abiertos.back())];
                if (n.solo_texto)
                    n.texto += r.text();
            }
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            no_solo_texto();
            break;
        default:
            break;
        }
    }
    if (r.hasError() || m_nodos.empty()) {
        m_nodos.clear();
        if (error)
            *error = !l.motivo().isEmpty() ? l.motivo() : texto_xml_mal_formado(r.errorString(), r.lineNumber(), r.columnNumber());
        return false;
    }
    if (error)
        error->clear();
    return true;
}

ElementoXml HijosXml::hijo(const QString& nombre) const
{
    if (m_elemento.isNull())
        return ElementoXml();
    // The first child named exactly so, by its own name or, prefixed, by its local one.
    for (ElementoXml e = m_elemento.primer_hijo(); !e.isNull(); e = e.siguiente())
        if (nombre_nodo_exacto(e.nombre(), nombre))
            return e;
    if (!m_parecidos) {
        m_parecidos.emplace();
        for (ElementoXml e = m_elemento.primer_hijo(); !e.isNull(); e = e.siguiente())
            m_parecidos->emplace_back(quito_prefijo_nodo(e.nombre()).toUpper(), e);
    }
    // Else the last one whose local name matches in any case (busco_nodo).
    const QString buscado = nombre.toUpper();
    for (auto it = m_parecidos->crbegin(); it != m_parecidos->crend(); ++it)
        if (it->first == buscado)
            return it->second;
    return ElementoXml();
}

QString HijosXml::texto(const QString& nombre) const
{
    const ElementoXml e = hijo(nombre);
    return e.isNull() ? QString() : recorto(e.texto());
}

int HijosXml::entero(const QString& nombre) const
{
    const ElementoXml e = hijo(nombre);
    return entero_de_texto_xml(e.isNull() ? QString() : e.texto());
}

double HijosXml::real(const QString& nombre) const
{
    const ElementoXml e = hijo(nombre);
    return real_de_texto_xml(e.isNull() ? QString() : e.texto());
}

}  // namespace dravolt
