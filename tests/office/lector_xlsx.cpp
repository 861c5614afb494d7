/*
 * Loads a whole workbook into memory in the constructor, after which the queries are plain
 * look-ups that never touch the file again. The zip entries come first, then the shared strings
 * and styles, and last the sheets, because each cell copies its text and style out of those tables
 * as it is read. Names, cells, widths and heights are kept in parallel lists that share the
 * sheet's index. A part that is absent parses as an empty document, so it shows up as missing data
 * and not as an error.
 */
#include "lector_xlsx.h"

#include <QDomDocument>
#include <QFile>

#include <zip.h>

namespace dravolt::pruebas {

namespace {

QDomDocument documento(const QByteArray& xml)
{
    QDomDocument d;
    d.setContent(xml, true);     // with namespaces: elements are matched by local name
    return d;
}

// Looks at direct children only, in document order. A null parent gives an empty list, which lets
// the nested calls below run through absent elements without checks.
QList<QDomElement> hijos(const QDomElement& padre, const QString& nombre)
{
    QList<QDomElement> r;
    for (QDomElement e = padre.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.localName() == nombre)
            r << e;
    return r;
}

QDomElement hijo(const QDomElement& padre, const QString& nombre)
{
    const auto l = hijos(padre, nombre);
    return l.isEmpty() ? QDomElement() : l.first();
}

// Number formats that a workbook uses by id without defining them. An id outside this table comes
// back as its number, so 37 gives "#37".
QString formato_incorporado(int id)
{
    static const std::map<int, QString> formatos = {
        {0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"},
        {11, "0.00E+00"}, {14, "mm-dd-yy"}, {22, "m/d/yy h:mm"}, {49, "@"},
    };
    const auto it = formatos.find(id);
    return it == formatos.end() ? QStringLiteral("#%1").arg(id) : it->second;
}

}  // namespace

LectorXlsx::LectorXlsx(const QString& archivo)
{
    int err = 0;
    // ZIP_CHECKCONS makes libzip refuse an archive whose headers disagree with each other. The
    // object then stays empty and valido() is false.
    zip_t* z = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z)
        return;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            continue;
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (!f)
            continue;
        QByteArray datos(static_cast<qsizetype>(st.size), '\0');
        const zip_int64_t leidos = zip_fread(f, datos.data(), st.size);
        zip_fclose(f);
        // A failed or short read leaves the entry out instead of keeping part of it.
        if (leidos == static_cast<zip_int64_t>(st.size))
            m_entradas[QString::fromUtf8(st.name)] = datos;
    }
    zip_close(z);

    if (m_entradas.count(QStringLiteral("xl/sharedStrings.xml"))) {
        const QDomElement raiz = documento(m_entradas[QStringLiteral("xl/sharedStrings.xml")]).documentElement();
        for (const QDomElement& si : hijos(raiz, QStringLiteral("si"))) {
            QString texto;
            // Searches all descendants, since a text with mixed formatting is split into runs that
            // each hold their own t. Runs "Total" and " USD" are joined as "Total USD".
            const QDomNodeList ts = si.elementsByTagNameNS(raiz.namespaceURI(), QStringLiteral("t"));
            for (int i = 0; i < ts.size(); ++i)
                texto += ts.at(i).toElement().text();
            // Added even when empty: cells refer to these texts by position, so skipping one would
            // shift all that follow.
            m_compartidos << texto;
        }
    }
    // Has to come before leo_hoja, which copies styles out of m_estilos.
    leo_estilos();

    // Sheets in workbook order, found through the workbook's relationships.
    std::map<QString, QString> destinos;
    const QDomElement rels = documento(entrada(QStringLiteral("xl/_rels/workbook.xml.rels"))).documentElement();
    for (const QDomElement& r : hijos(rels, QStringLiteral("Relationship")))
        destinos[r.attribute(QStringLiteral("Id"))] = r.attribute(QStringLiteral("Target"));
    const QDomElement libro = documento(entrada(QStringLiteral("xl/workbook.xml"))).documentElement();
    for (const QDomElement& hoja : hijos(hijo(libro, QStringLiteral("sheets")), QStringLiteral("sheet"))) {
        m_nombres_hojas << hoja.attribute(QStringLiteral("name"));
        QString id;
        const QDomNamedNodeMap atributos = hoja.attributes();
        // Matched by local name because the prefix of the relationship id is up to the writer of
        // the file. The sheetId attribute has another local name and isn't taken for it.
        for (int i = 0; i < atributos.size(); ++i)
            if (atributos.item(i).localName() == QLatin1String("id"))
                id = atributos.item(i).nodeValue();
        // Targets are read as relative to xl/, so "worksheets/sheet1.xml" becomes
        // "xl/worksheets/sheet1.xml". An unknown id leads to no entry, and the sheet is stored
        // empty.
        leo_hoja(QStringLiteral("xl/") + destinos[id]);
    }
    // Means that the workbook names at least one sheet, not that the sheet's own part was found.
    m_valido = !m_nombres_hojas.isEmpty();
}

// Flattens each cell format into one EstiloLeido by following its font, fill, border and number
// format ids. The position in m_estilos is the number that a cell's s attribute carries, so the
// order must be kept. Equal formats aren't merged.
void LectorXlsx::leo_estilos()
{
    const QDomElement raiz = documento(entrada(QStringLiteral("xl/styles.xml"))).documentElement();
    std::map<int, QString> formatos;
    for (const QDomElement& f : hijos(hijo(raiz, QStringLiteral("numFmts")), QStringLiteral("numFmt")))
        formatos[f.attribute(QStringLiteral("numFmtId")).toInt()] = f.attribute(QStringLiteral("formatCode"));
    const auto fuentes = hijos(hijo(raiz, QStringLiteral("fonts")), QStringLiteral("font"));
    const auto rellenos = hijos(hijo(raiz, QStringLiteral("fills")), QStringLiteral("fill"));
    const auto bordes = hijos(hijo(raiz, QStringLiteral("borders")), QStringLiteral("border"));
    for (const QDomElement& xf : hijos(hijo(raiz, QStringLiteral("cellXfs")), QStringLiteral("xf"))) {
        EstiloLeido e;
        const int id_formato = xf.attribute(QStringLiteral("numFmtId")).toInt();
        // A format defined by the workbook wins over the built-in one with the same id.
        e.formato_numero = formatos.count(id_formato) ? formatos[id_formato] : formato_incorporado(id_formato);
        // value() gives a null element for an index out of range, and the fields read from it stay
        // empty or zero.
        const QDomElement fuente = fuentes.value(xf.attribute(QStringLiteral("fontId")).toInt());
        e.negrita = !hijo(fuente, QStringLiteral("b")).isNull();
        e.tamano = hijo(fuente, QStringLiteral("sz")).attribute(QStringLiteral("val")).toDouble();
        e.color_fuente = hijo(fuente, QStringLiteral("color")).attribute(QStringLiteral("rgb"));
        const QDomElement patron = hijo(rellenos.value(xf.attribute(QStringLiteral("fillId")).toInt()),
                                        QStringLiteral("patternFill"));
        // In a solid fill the colour seen is the pattern's foreground, so fgColor is the one read.
        if (patron.attribute(QStringLiteral("patternType")) == QLatin1String("solid"))
            e.fondo = hijo(patron, QStringLiteral("fgColor")).attribute(QStringLiteral("rgb"));
        const QDomElement borde = bordes.value(xf.attribute(QStringLiteral("borderId")).toInt());
        // The order of the four calls matters: the colour kept is the first RGB one found on a
        // side that has a style, trying top, bottom, left and right.
        auto lado = [&](const char* nombre, QString& estilo) {
            const QDomElement l = hijo(borde, QLatin1String(nombre));
            estilo = l.attribute(QStringLiteral("style"));
            if (!estilo.isEmpty() && e.color_borde.isEmpty())
                e.color_borde = hijo(l, QStringLiteral("color")).attribute(QStringLiteral("rgb"));
        };
        lado("top", e.borde_arriba);
        lado("bottom", e.borde_abajo);
        lado("left", e.borde_izquierda);
        lado("right", e.borde_derecha);
        m_estilos.push_back(e);
    }
}

// Adds exactly one map to each of the three lists, even for a part that can't be read, so their
// indexes stay in step with m_nombres_hojas.
void LectorXlsx::leo_hoja(const QString& ruta)
{
    std::map<QString, CeldaLeida> celdas;
    std::map<int, double> anchos;
    std::map<int, double> altos;
    const QDomElement raiz = documento(entrada(ruta)).documentElement();
    // One col element covers a range counted from 1, while the keys count from 0: min 2 and max 4
    // set columns 1, 2 and 3.
    for (const QDomElement& col : hijos(hijo(raiz, QStringLiteral("cols")), QStringLiteral("col")))
        for (int c = col.attribute(QStringLiteral("min")).toInt(); c <= col.attribute(QStringLiteral("max")).toInt(); ++c)
            anchos[c - 1] = col.attribute(QStringLiteral("width")).toDouble();
    for (const QDomElement& fila : hijos(hijo(raiz, QStringLiteral("sheetData")), QStringLiteral("row"))) {
        if (fila.hasAttribute(QStringLiteral("ht")))
            altos[fila.attribute(QStringLiteral("r")).toInt() - 1] = fila.attribute(QStringLiteral("ht")).toDouble();
        for (const QDomElement& c : hijos(fila, QStringLiteral("c"))) {
            CeldaLeida l;
            l.existe = true;
            const QString t = c.attribute(QStringLiteral("t"));
            const QString v = hijo(c, QStringLiteral("v")).text();
            const QDomElement f = hijo(c, QStringLiteral("f"));
            // Tested before the type because a formula cell may also carry a type and a value;
            // that value is the stored result and goes to valor.
            if (!f.isNull()) {
                l.tipo = QStringLiteral("f");
                l.formula = f.text();
                l.valor = v;
            } else if (t == QLatin1String("s")) {
                l.tipo = QStringLiteral("s");
                l.valor = m_compartidos.value(v.toInt());
            } else if (t == QLatin1String("inlineStr")) {
                l.tipo = QStringLiteral("s");
                l.valor = hijo(c, QStringLiteral("is")).text();
            } else if (hijo(c, QStringLiteral("v")).isNull()) {
                l.tipo = QStringLiteral("b");
            } else {
                // No type attribute means a number. Other codes, such as "e" for an error, pass
                // through as written.
                l.tipo = t.isEmpty() ? QStringLiteral("n") : t;
                l.valor = v;
            }
            // A cell without the attribute uses style 0; an index outside the table leaves the
            // default style.
            const int s = c.attribute(QStringLiteral("s"), QStringLiteral("0")).toInt();
            if (s >= 0 && s < static_cast<int>(m_estilos.size()))
                l.estilo = m_estilos[static_cast<size_t>(s)];
            celdas[c.attribute(QStringLiteral("r"))] = l;
        }
    }
    m_celdas.push_back(celdas);
    m_anchos.push_back(anchos);
    m_altos.push_back(altos);
}

// In name order, as the map keeps them, not in the order of the archive.
QStringList LectorXlsx::entradas() const
{
    QStringList r;
    for (const auto& [nombre, datos] : m_entradas)
        r << nombre;
    return r;
}

QByteArray LectorXlsx::entrada(const QString& nombre) const
{
    const auto it = m_entradas.find(nombre);
    return it == m_entradas.end() ? QByteArray() : it->second;
}

// An unknown sheet or cell gives a default CeldaLeida, so check existe to tell an absent cell from
// a blank one.
CeldaLeida LectorXlsx::celda(int hoja, const QString& ref) const
{
    if (hoja < 0 || hoja >= static_cast<int>(m_celdas.size()))
        return {};
    const auto& c = m_celdas[static_cast<size_t>(hoja)];
    const auto it = c.find(ref);
    return it == c.end() ? CeldaLeida() : it->second;
}

CeldaLeida LectorXlsx::celda(int hoja, int fila, int columna) const
{
    return celda(hoja, referencia(fila, columna));
}

// The order is that of the texts, not of the sheet: "A10" comes before "A2".
QStringList LectorXlsx::referencias(int hoja) const
{
    QStringList r;
    if (hoja >= 0 && hoja < static_cast<int>(m_celdas.size()))
        for (const auto& [ref, c] : m_celdas[static_cast<size_t>(hoja)])
            r << ref;
    return r;
}

// Also -1 for a sheet that isn't there, which keeps both cases apart from a stored width of 0.
double LectorXlsx::ancho_columna(int hoja, int columna) const
{
    if (hoja < 0 || hoja >= static_cast<int>(m_anchos.size()))
        return -1;
    const auto& a = m_anchos[static_cast<size_t>(hoja)];
    const auto it = a.find(columna);
    return it == a.end() ? -1 : it->second;
}

double LectorXlsx::alto_fila(int hoja, int fila) const
{
    if (hoja < 0 || hoja >= static_cast<int>(m_altos.size()))
        return -1;
    const auto& a = m_altos[static_cast<size_t>(hoja)];
    const auto it = a.find(fila);
    return it == a.end() ? -1 : it->second;
}

// Column letters have no zero digit, hence the c - 1 at each step. Column 26 starts as c = 27:
// remainder 0 gives A, c becomes 1, which gives another A, so row 0 yields "AA1". Column 25 is
// still "Z".
QString LectorXlsx::referencia(int fila, int columna)
{
    QString letras;
    int c = columna + 1;
    while (c > 0) {
        const int resto = (c - 1) % 26;
        letras.prepend(QChar('A' + resto));
        c = (c - 1) / 26;
    }
    return letras + QString::number(fila + 1);
}

}  // namespace dravolt::pruebas
