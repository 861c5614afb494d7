#pragma once
// Reading the XML the central server and the import files send about manifests: a child element
// found as the node functions find it, and texts checked against the column they go into.

#include "base/errores.h"
#include "xml/funciones_xml.h"

#include <QDomElement>
#include <QString>

namespace dravolt::mic_interno {

// The direct child named exactly (with or without its prefix), else the last one whose local
// name matches in any case; a null element when there is none.
inline QDomElement hijo_nodo(const QDomNode& nodo, const QString& nombre)
{
    for (QDomElement e = nodo.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.nodeName() == nombre || quito_prefijo_nodo(e.nodeName()) == nombre)
            return e;
    return busco_nodo(nodo, nombre);
}

// The trimmed text of a child (doy_texto_nodo); a text wider than `ancho` (when above 0) raises
// ErrorBase "<name> excede <ancho> caracteres".
inline QString texto_nodo_limitado(const QDomNode& nodo, const QString& nombre, int ancho)
{
    const QString v = doy_texto_nodo(nodo, nombre);
    if (ancho > 0 && v.size() > ancho)
        throw ErrorBase(nombre + QStringLiteral(" excede ") + QString::number(ancho) + QStringLiteral(" caracteres"));
    return v;
}

}  // namespace dravolt::mic_interno
