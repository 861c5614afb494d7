#pragma once
// A document read in one pass of the stream reader and kept as what a reader of element texts
// needs: each element's name (prefix included, as the document model names it without namespace
// processing), its child elements in order, and its text. It gives the answers the document model
// gives for the same bytes: the same documents are refused, and an element's text is what the
// node functions of funciones_xml read (its text and CDATA pieces joined; empty when it holds an
// element, a comment, an instruction or an entity reference; a piece of text that is only spaces
// is dropped, as the document model drops it, a CDATA section of spaces kept).

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace dravolt {

class ArbolXml;

// One element of an ArbolXml, or none (a null one). Valid while its tree lives and is not
// loaded again.
class ElementoXml {
public:
    ElementoXml() = default;
    bool isNull() const { return m_arbol == nullptr; }
    const QString& nombre() const;
    // Its text when it holds only text (the pieces joined, untrimmed); empty otherwise.
    const QString& texto() const;
    ElementoXml primer_hijo() const;    // its first child element; null when none
    ElementoXml siguiente() const;      // the next element of its parent; null after the last

private:
    friend class ArbolXml;
    ElementoXml(const ArbolXml* arbol, int indice) : m_arbol(arbol), m_indice(indice) {}
    const ArbolXml* m_arbol = nullptr;
    int m_indice = -1;
};

class ArbolXml {
public:
    // Reads the bytes (in the encoding their declaration names, UTF-8 when none). False, with the
    // tree empty and the reason in `error` when given, for every document cargo_documento_xml
    // refuses with the same nesting limit, and with the same reason.
    bool cargo(const QByteArray& datos, QString* error, int profundidad_maxima);
    ElementoXml raiz() const { return m_nodos.empty() ? ElementoXml() : ElementoXml(this, 0); }

private:
    friend class ElementoXml;
    struct Nodo {
        QString nombre;
        QString texto;
        int primer_hijo = -1;
        int siguiente = -1;
        bool solo_texto = true;
    };
    std::vector<Nodo> m_nodos;   // in document order; the root first
};

// The direct children of an element of an ArbolXml, asked by name: each answer is the one the
// node functions of funciones_xml give for the same element of the document model and that name
// (the child doy_texto_nodo reads, its text, its whole number, its number).
class HijosXml {
public:
    explicit HijosXml(const ElementoXml& elemento) : m_elemento(elemento) {}
    ElementoXml hijo(const QString& nombre) const;
    QString texto(const QString& nombre) const;    // doy_texto_nodo
    int entero(const QString& nombre) const;       // doy_entero_nodo
    double real(const QString& nombre) const;      // doy_real_nodo

private:
    ElementoXml m_elemento;
    // Each child's local name in upper case, in order, made when a name first goes unmatched.
    mutable std::optional<std::vector<std::pair<QString, ElementoXml>>> m_parecidos;
};

}  // namespace dravolt
