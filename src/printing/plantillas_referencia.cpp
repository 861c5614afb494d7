/*
 * Turns a fixed list of report definition files into one SQL script that creates the template
 * tables and fills them. The script starts with the tables and their indexes, then takes the
 * templates in list order: each file is read and parsed, and its page, objects, text lines and
 * default assignment become insert statements. The statements gather in one string list that is
 * joined at the very end, so an ErrorBase from any file leaves the caller with no partial script.
 * Literals are built by a few small helpers that quote text, check its length and put defaults in
 * place of unreadable numbers.
 */
#include "printing/plantillas_referencia.h"

#include "base/errores.h"
#include "printing/definicion_fr3.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace dravolt {

// The list is built on the first call and shared afterwards. Its order is the order of the
// templates in the script, and each codigo must be distinct because it is the unique key of
// IMPTE001 and prefixes the keys of the other tables.
const std::vector<PlantillaDeReferencia>& plantillas_de_referencia()
{
    static const std::vector<PlantillaDeReferencia> k = {
        {1, "MIC", "MIC", "1_mic.fr3"},
        {2, "CRT", "CRT", "2_crt.fr3"},
        {3, "CONTINUACION", "MICCRT", "3_continuacion.fr3"},
        {5, "DORSO MIC", "MIC", "5_dorso_mic.fr3"},
        {6, "DORSO CRT", "CRT", "6_dorso_crt.fr3"},
        {7, "DORSO CONT", "MICCRT", "7_dorso_continuacion.fr3"},
    };
    return k;
}

namespace {

// Rows per insert statement: few statements, none too long.
constexpr int kFilasPorInsert = 40;

// Gives `s` as a quoted SQL literal, or raises ErrorBase naming the file and column when it
// exceeds `ancho`. An empty value becomes '', not null.
QString texto_sql(const QString& s, int ancho, const QString& archivo, const char* columna)
{
    // The length is checked before the quotes are doubled, since the column stores the undoubled
    // text: D'Or counts as 4 characters though it is written 'D''Or'. The value enters the message
    // last, so a "%1" inside it is not taken for a placeholder.
    if (s.size() > ancho)
        throw ErrorBase(QStringLiteral("%1: el valor de %2 tiene más de %3 caracteres: %4")
                            .arg(archivo, QLatin1String(columna))
                            .arg(ancho)
                            .arg(s));
    QString x = s;
    x.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + x + QLatin1Char('\'');
}

// Text that does not parse as a number counts as 0, without an error.
QString numero(const ElementoFr3& e, const char* atributo)
{
    return numero_fr3(e.valor(QLatin1String(atributo)).trimmed().toDouble());
}

// Only a whole decimal number is accepted: "12" gives 12, while "1.5" or an empty text gives
// `por_defecto`.
QString entero(const ElementoFr3& e, const char* atributo, int por_defecto = 0)
{
    bool ok = false;
    const int v = e.valor(QLatin1String(atributo)).trimmed().toInt(&ok);
    return QString::number(ok ? v : por_defecto);
}

// Only "True", in any letter case, gives 1; any other text, even "1", gives 0.
QString booleano(const ElementoFr3& e, const char* atributo)
{
    return e.valor(QLatin1String(atributo)).trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("1")
               : QStringLiteral("0");
}

// Appends the rows in groups under the same `cabecera`: 95 rows become statements of 40, 40 and
// 15. With no rows nothing is appended, which avoids an insert with an empty values list.
void inserto(QStringList& sql, const QString& cabecera, const QStringList& filas)
{
    for (int i = 0; i < filas.size(); i += kFilasPorInsert)
        sql << cabecera + QStringLiteral(" values\n") + filas.mid(i, kFilasPorInsert).join(QStringLiteral(",\n"))
                   + QLatin1Char(';');
}

// The file's head and the tables with their indexes.
void esquema(QStringList& sql)
{
    sql << QStringLiteral(
        "-- Reference templates of the customs reference database (\"DNA\").\n"
        "--\n"
        "-- THESE ARE SAMPLE DATA, replaced by the online updates of the customs reference database.\n"
        "-- Made from db/plantillas/*.fr3 by tools/plantillas_sql; edit those sources, never this file.\n"
        "-- The templates draw the boxes and printed captions of the forms as shapes, lines and texts\n"
        "-- of their own, so that printing on pre-printed paper hides them; each box holds one text\n"
        "-- bound to its print field, named after its data set, \"CAMPO\", the field's number and the\n"
        "-- index digit. Blanks of text lines are stored as \"~\".\n"
        "--\n"
        "-- Plain SQL for SQLite and PostgreSQL alike.");
    sql << QStringLiteral(
        "create table IMPTE001 (codigo integer, Nombre varchar(100), Ancho double precision, Alto double precision,\n"
        "TamanoPapel integer, MargenIZQ double precision, MargenDER double precision, MargenARR double precision,\n"
        "MargenABA double precision, AnchoColumnas double precision, TextoColumnas varchar(100), GuiasH varchar(100),\n"
        "GuiasV varchar(100));");
    sql << QStringLiteral("create unique index IMPTE001_PK on IMPTE001 (codigo);");
    sql << QStringLiteral("create index IMPTE001_X01 on IMPTE001 (Nombre);");
    // CampoDocumento is absent from the insert's column list below, so it stays null in these
    // rows.
    sql << QStringLiteral(
        "create table IMPTE002 (IDPlantilla integer, Orden integer, TipoCampo varchar(20), Nombre varchar(100),\n"
        "CTop double precision, CLeft double precision, Height double precision, Width double precision,\n"
        "Diagonal integer, FontCharset integer, FontColor integer, FontHeight integer, FontName varchar(20),\n"
        "FontStyle integer, ParentFont integer, HAlign varchar(50), FrameWidth varchar(50), FrameColor varchar(50),\n"
        "Shape varchar(50), DataField varchar(50), DataSetName varchar(50), DataSet varchar(50),\n"
        "CampoDocumento integer, FontSize integer);");
    sql << QStringLiteral("create unique index IMPTE002_PK on IMPTE002 (IDPlantilla, Orden);");
    sql << QStringLiteral("create index IMPTE002_01 on IMPTE002 (Nombre);");
    sql << QStringLiteral("create table IMPTE003 (IDPlantilla integer, Orden integer, Ordinal integer, Texto varchar(250));");
    sql << QStringLiteral("create unique index IMPTE003_PK on IMPTE003 (IDPlantilla, Orden, Ordinal);");
    sql << QStringLiteral(
        "create table IMPTE006 (CodigoPlantilla integer, Empresa integer, Pais integer, tipo varchar(240), solodatos integer);");
    sql << QStringLiteral("create unique index IMPTE006_PK on IMPTE006 (CodigoPlantilla, Empresa, Pais, tipo);");
    sql << QStringLiteral("create table IMPTE009 (IDPlantilla integer not null, orden integer not null, Linea varchar(200));");
    sql << QStringLiteral("create unique index IMPTE009_PX on IMPTE009 (IDPlantilla, orden);");
}

// Both an unopenable file and a failed parse raise ErrorBase; the parser's own reason follows the
// file name.
DefinicionFr3 leo_plantilla(const QDir& dir, const QString& archivo)
{
    QFile f(dir.filePath(archivo));
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorBase(QStringLiteral("No se puede leer ") + f.fileName());
    DefinicionFr3 d;
    QString motivo;
    if (!leo_definicion_fr3(f.readAll(), d, &motivo))
        throw ErrorBase(archivo + QStringLiteral(": ") + motivo);
    return d;
}

// The template's row: its page's size and margins.
QString fila_pagina(const QString& cod, const PlantillaDeReferencia& p, const ElementoFr3& pg, const QString& archivo)
{
    // The values are matched to the columns by position, so both lists must change together.
    // TextoColumnas, GuiasH and GuiasV are written as empty texts.
    return QStringLiteral("insert into IMPTE001 (codigo, Nombre, Ancho, Alto, TamanoPapel, MargenIZQ, MargenDER, MargenARR, "
                          "MargenABA, AnchoColumnas, TextoColumnas, GuiasH, GuiasV) values (")
           + QStringList{cod, texto_sql(QString::fromLatin1(p.nombre), 100, archivo, "Nombre"), numero(pg, "PaperWidth"),
                         numero(pg, "PaperHeight"), entero(pg, "PaperSize"), numero(pg, "LeftMargin"),
                         numero(pg, "RightMargin"), numero(pg, "TopMargin"), numero(pg, "BottomMargin"),
                         numero(pg, "ColumnWidth"), QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("''")}
                 .join(QStringLiteral(", "))
           + QStringLiteral(");");
}

// The values of object `i` of the page.
QString fila_objeto(const QString& cod, int i, const ElementoFr3& o, const QString& archivo)
{
    // Trims the attribute and uses its name as the column in a length error.
    const auto t = [&](const char* atributo, int ancho) {
        return texto_sql(o.valor(QLatin1String(atributo)).trimmed(), ancho, archivo, atributo);
    };
    // A memo without a readable Font.Charset gets 1, other objects get 0.
    const bool memo = o.clase == QLatin1String("TfrxMemoView");
    // These 23 values must keep the order of the column list in plantilla(), where Top comes
    // before Left.
    return QLatin1Char('(')
           + QStringList{cod, QString::number(i), texto_sql(o.clase, 20, archivo, "TipoCampo"), t("Name", 100),
                         numero(o, "Top"), numero(o, "Left"), numero(o, "Height"), numero(o, "Width"),
                         booleano(o, "Diagonal"), entero(o, "Font.Charset", memo ? 1 : 0),
                         entero(o, "Font.Color"), entero(o, "Font.Height"),
                         texto_sql(o.valor(QStringLiteral("Font.Name")), 20, archivo, "Font.Name"),
                         entero(o, "Font.Style"), booleano(o, "ParentFont"), t("HAlign", 50),
                         t("Frame.Width", 50), t("Frame.Color", 50), t("Shape", 50), t("DataField", 50),
                         t("DataSetName", 50), t("DataSet", 50), entero(o, "Font.Size")}
                 .join(QStringLiteral(", "))
           + QLatin1Char(')');
}

// The values of each line of a text object's text, its blanks as "~".
void filas_texto(QStringList& textos, const QString& cod, int i, const ElementoFr3& o, const QString& archivo)
{
    // Objects of other classes, and memos without a Text attribute, add no rows.
    if (o.clase != QLatin1String("TfrxMemoView") || !o.tiene(QStringLiteral("Text")))
        return;
    QString texto = o.valor(QStringLiteral("Text"));
    // Line ends are unified first so that no carriage return stays at the end of a stored line.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Empty lines are kept, so a text of "A", an empty line and "B C" gives ordinals 0, 1 and 2
    // with 'A', '' and 'B~C'. An empty Text still gives one row.
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    for (int j = 0; j < lineas.size(); ++j) {
        QString l = lineas[j];
        // One character replaces one, so the 250 limit applies equally to the line as written in
        // the source.
        l.replace(QLatin1Char(' '), QLatin1Char('~'));
        textos << QStringLiteral("(%1, %2, %3, %4)").arg(cod).arg(i).arg(j).arg(texto_sql(l, 250, archivo, "Text"));
    }
}

// One template: its page, its objects with their texts and its default use.
void plantilla(QStringList& sql, const QDir& dir, const PlantillaDeReferencia& p)
{
    const QString archivo = QString::fromLatin1(p.archivo);
    const DefinicionFr3 d = leo_plantilla(dir, archivo);
    const QString cod = QString::number(p.codigo);
    sql << QStringLiteral("\n-- ") + cod + QStringLiteral(" ") + QString::fromLatin1(p.nombre) + QStringLiteral(" (")
               + archivo + QLatin1Char(')');
    sql << fila_pagina(cod, p, d.pagina, archivo);
    QStringList objetos, textos;
    // The object's position is its Orden in both IMPTE002 and IMPTE003, which ties text lines to
    // their object; reordering objects in a source file renumbers them.
    for (int i = 0; i < d.objetos.size(); ++i) {
        objetos << fila_objeto(cod, i, d.objetos[i], archivo);
        filas_texto(textos, cod, i, d.objetos[i], archivo);
    }
    inserto(sql,
            QStringLiteral("insert into IMPTE002 (IDPlantilla, Orden, TipoCampo, Nombre, CTop, CLeft, Height, Width, Diagonal, "
                           "FontCharset, FontColor, FontHeight, FontName, FontStyle, ParentFont, HAlign, FrameWidth, "
                           "FrameColor, Shape, DataField, DataSetName, DataSet, FontSize)"),
            objetos);
    inserto(sql, QStringLiteral("insert into IMPTE003 (IDPlantilla, Orden, Ordinal, Texto)"), textos);
    // The default assignment has Empresa and Pais 0 and solodatos 0.
    sql << QStringLiteral("insert into IMPTE006 (CodigoPlantilla, Empresa, Pais, tipo, solodatos) values (%1, 0, 0, %2, 0);")
               .arg(cod, texto_sql(QString::fromLatin1(p.tipo), 240, archivo, "tipo"));
}

}  // namespace

QString sql_plantillas_de_referencia(const QString& carpeta)
{
    QStringList sql;
    // The tables must come first, as the inserts that follow depend on them.
    esquema(sql);
    const QDir dir(carpeta);
    for (const PlantillaDeReferencia& p : plantillas_de_referencia())
        plantilla(sql, dir, p);
    return sql.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace dravolt
