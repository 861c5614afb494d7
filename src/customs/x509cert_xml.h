#pragma once
// What the signer's files share about the documents they sign (libxml2 stays inside them).

#include <QByteArray>
#include <QString>

#include <libxml/tree.h>
#include <memory>

namespace dravolt {

struct LiberoDocXml {
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
using DocXml = std::unique_ptr<xmlDoc, LiberoDocXml>;

// Starts libxml2 and xmlsec1 once per process.
void inicio_xmlsec();
// Reads a document, keeping its white-space text; nothing from the network, no entity
// substitution, and any document type declaration refused. Raises ErrorBase.
DocXml lee_documento_xml(const QString& texto);
// An element's name with its prefix ("ds:Signature").
QString nombre_nodo(xmlNodePtr n);
// The last child element whose name with prefix, upper-cased, is `nombre_mayusculas`.
xmlNodePtr ultimo_hijo_llamado(xmlNodePtr padre, const QString& nombre_mayusculas);
// The last child element whose local name is `nombre` in any case.
xmlNodePtr ultimo_hijo_local(xmlNodePtr padre, const QString& nombre);
// A node's text; its text replaced (escaped).
QString contenido(xmlNodePtr n);
void pongo_contenido(xmlNodePtr n, const QString& texto);
// The document written once, in the encoding given, with its declaration.
QString serializo(xmlDocPtr doc, const char* codificacion);
// Everything up to the first ">" dropped when the text holds "<?xml".
QString quito_declaracion_xml(const QString& texto);
// Canonical XML 1.0 without comments of the subtree under `apice` (the whole document when null).
QByteArray c14n_de(xmlDocPtr doc, xmlNodePtr apice);

}  // namespace dravolt
