#pragma once
// Report definition files (.fr3): the XML text that describes one printed page. The program
// writes them from its print templates (PlantillaImpresion::SalvoEnArchivo) and reads them back
// from the designer or from a file the user imports; the report engine (printing/motor) draws
// them. This is the reading both sides share: the attributes of the report page and of each of
// its direct children, as written, without interpreting them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>

namespace dravolt {

// One element: its name (the object's class, e.g. "TfrxMemoView") and its attributes in file
// order, values unescaped.
struct ElementoFr3 {
    QString clase;
    QList<std::pair<QString, QString>> atributos;

    bool tiene(const QString& nombre) const;
    // The value of the attribute named exactly `nombre`; nullptr when it is missing.
    const QString* busco(QLatin1StringView nombre) const;
    // The value of the attribute named exactly `nombre`; `por_defecto` when it is missing.
    QString valor(const QString& nombre, const QString& por_defecto = QString()) const;
    // Sets the attribute named exactly `nombre`, in its place; a new one goes last.
    void pongo(const QString& nombre, const QString& valor);
};

struct DefinicionFr3 {
    ElementoFr3 pagina;             // the first TfrxReportPage child of the root element
    QList<ElementoFr3> objetos;     // its direct child elements, in file order
};

// The lines every definition starts with: the XML declaration, the report element's opening tag
// with its fixed attributes (the engine's encoded empty data-set, variable and style lists) and
// the empty data page.
QStringList inicio_definicion_fr3();

// The message the user sees for a definition that cannot be read.
QString mensaje_definicion_no_valida();

// Reads a definition from UTF-8 bytes (a byte-order mark at the start is skipped). False, with
// the reason in `error`, when the text is not well-formed XML, carries a document type
// declaration or an entity reference (nothing outside the text is ever read, nothing is
// expanded), or has no TfrxReportPage element under its root. Children of the page's children
// are not kept.
bool leo_definicion_fr3(const QByteArray& texto, DefinicionFr3& definicion, QString* error = nullptr);

// The writer's escaping of an attribute value: & < > and the double quote as references ("&#34;"
// for the quote), carriage return and line feed as "&#13;" and "&#10;", tab as "&#9;"; other
// control characters, which XML cannot carry, are left out.
QString escapo_atributo_fr3(const QString& valor);

// A number as definitions carry it: "." as decimal separator, up to 15 significant digits,
// whatever the locale.
QString numero_fr3(double valor);

// A number read from a definition, whatever the locale: what Qt's C conversion takes once the
// white space around it is trimmed ("." as decimal separator, an optional sign and exponent, no
// group separators). False when the text is not such a number or the number is not finite.
bool leo_numero_fr3(QStringView texto, double& valor);

}  // namespace dravolt
