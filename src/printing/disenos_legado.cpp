/*
 * Reads page and field designs from legacy tables and turns a field into a memo object of a print
 * template. leo_paginas_legado and leo_campos_legado load whole tables, es_campo_de_pagina tells
 * which fields belong to a page, and conjunto_de_datos_legado gives the data set name that
 * memo_legado stores in the object. Pairing fields with pages and keeping the results is left to
 * the caller.
 */
#include "printing/disenos_legado.h"

#include "database/vtxquery.h"

#include <algorithm>
#include <tuple>

namespace dravolt {

namespace {

// Every row of a legacy table, each read by `fila` through a column look-up by name.
template <typename T, typename F>
std::vector<T> leo_tabla(DBConn& db, const QString& tabla, F&& fila)
{
    std::vector<T> r;
    TVtxQuery q(db);
    q.LeoCompleto = true;
    q.SQL.Add(QStringLiteral("select * from ") + tabla);
    q.Open();
    // The look-up handed to fila reads the query's current row, so fila must copy the values out
    // before Next moves on.
    for (; !q.Eof(); q.Next())
        r.push_back(fila([&](const char* c) { return q.FieldByName(QLatin1String(c)); }));
    return r;
}

}  // namespace

std::vector<PaginaLegado> leo_paginas_legado(DBConn& db, const QString& tabla)
{
    std::vector<PaginaLegado> r = leo_tabla<PaginaLegado>(db, tabla, [](auto f) {
        PaginaLegado p;
        p.empresa = f("empresa").AsString();
        p.pais = f("pais").AsInteger();
        p.tipo = f("tipo").AsString();
        p.ancho = f("ancho").AsFloat();
        p.alto = f("alto").AsFloat();
        p.mizquierdo = f("mizquierdo").AsFloat();
        p.mderecho = f("mderecho").AsFloat();
        p.msuperior = f("msuperior").AsFloat();
        p.minferior = f("minferior").AsFloat();
        return p;
    });
    // In code, so that both engines give the same order.
    std::stable_sort(r.begin(), r.end(), [](const PaginaLegado& a, const PaginaLegado& b) {
        // Company decides first, then country, then type; rows equal in all three keep the order
        // they were read in.
        return std::tie(a.empresa, a.pais, a.tipo) < std::tie(b.empresa, b.pais, b.tipo);
    });
    return r;
}

std::vector<CampoLegado> leo_campos_legado(DBConn& db, const QString& tabla)
{
    std::vector<CampoLegado> r = leo_tabla<CampoLegado>(db, tabla, [](auto f) {
        CampoLegado c;
        c.empresa = f("empresa").AsString();
        c.tipo = f("tipo").AsString();
        c.campo = f("campo").AsString();
        c.pais = f("pais").AsInteger();
        c.x = f("x").AsFloat();
        c.y = f("y").AsFloat();
        c.ancho = f("ancho").AsFloat();
        c.alto = f("alto").AsFloat();
        c.fuente = f("fuente").AsString();
        c.numero = f("numero").AsInteger();
        return c;
    });
    // Only the number is compared, so fields of different pages come out mixed; those sharing a
    // number keep their reading order.
    std::stable_sort(r.begin(), r.end(), [](const CampoLegado& a, const CampoLegado& b) { return a.numero < b.numero; });
    return r;
}

bool es_campo_de_pagina(const CampoLegado& c, const PaginaLegado& p)
{
    // Blanks around the text and letter case do not count, so "crt " matches "CRT"; the country
    // must be equal.
    const auto mismo = [](const QString& a, const QString& b) {
        return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
    };
    return mismo(c.empresa, p.empresa) && c.pais == p.pais && mismo(c.tipo, p.tipo);
}

QString conjunto_de_datos_legado(const QString& tipo)
{
    // The whole text must match, so "MICCRT" is not taken for "MIC"; an unknown type yields an
    // empty name.
    const QString k = tipo.trimmed().toUpper();
    if (k == QLatin1String("CRT"))
        return QStringLiteral("XMLCabezalCRT");
    if (k == QLatin1String("MIC"))
        return QStringLiteral("XMLCabezalMIC");
    if (k == QLatin1String("MICCRT"))
        return QStringLiteral("XMLMicCrt");
    return QString();
}

// Only the members assigned here change; anything else already in the object stays.
void memo_legado(CampoPlantilla& o, const CampoLegado& c, const QString& conjunto)
{
    constexpr double kUnidadesPorMm = 3.779;
    o.TipoCampo = QStringLiteral("TfrxMemoView");
    o.Nombre = QStringLiteral("Memo") + c.campo.trimmed();
    // Positions and sizes are scaled alike: 10 mm becomes 37.79 units.
    o.CTop = c.y * kUnidadesPorMm;
    o.CLeft = c.x * kUnidadesPorMm;
    o.Height = c.alto * kUnidadesPorMm;
    o.Width = c.ancho * kUnidadesPorMm;
    o.Diagonal = false;
    o.FontCharset = 1;
    o.FontColor = 0;
    // The legacy row supplies a font name but no size, so every memo starts with the same height.
    o.FontHeight = -11;
    o.FontName = c.fuente;
    o.FontStyle = 0;
    o.ParentFont = false;
    o.HAlign = QStringLiteral("haBlock");
    o.DataSetName = conjunto;
}

}  // namespace dravolt
