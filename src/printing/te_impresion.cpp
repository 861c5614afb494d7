/*
 * Loads print templates from the database, saves them, and converts them to and from report
 * definition text. A template is a page header, its objects with their texts and pictures, an
 * assignment to a company, country and type, and a background drawing, spread over several IMPTE
 * tables. The same reading and writing code serves the main database (consDrav) and the customs
 * reference database (consDNA), with flags for the differences. A load fills the shared members
 * from the header first, then the objects, then the background, and salvo_en writes them all in
 * one transaction. Codigo links the two: 0 makes the next save create a new template, any other
 * value rewrites that one.
 */
#include "printing/te_impresion.h"

#include "platform/carpeta_abierta.h"
#include "base/bitacora.h"
#include "base/errores.h"
#include "base/funciones.h"
#include "base/mensajes.h"
#include "database/consultas.h"
#include "database/esquema.h"
#include "database/transaccion.h"
#include "printing/definicion_fr3.h"

#include <QBuffer>
#include <QFile>
#include <QHash>

#include <optional>

namespace dravolt {

// Holds no template until one is assigned to it.
std::unique_ptr<PlantillaImpresion> gl_plantilla_impresion;

namespace {

// Runs a read of the customs reference database's templates. A reference database without those
// tables (a new installation) answers like one without the template: false, logged once. Any
// other failure passes. Inside an open transaction the read runs under a savepoint, so the
// failure leaves the transaction usable.
template <typename F>
bool leo_referencia(DBConn& db, F&& lectura)
{
    // The read may already have filled part of its target when a later table turns out to be
    // missing, so callers reset their result when this returns false.
    try {
        lectura_protegida(db, std::forward<F>(lectura));
        return true;
    } catch (const ErrorBD& e) {
        // Only a missing table counts as "no template". A lost connection or a bad statement is
        // raised again, so it can't pass for an empty reference database.
        if (!esquema::tabla_inexistente(e))
            throw;
        // The flag belongs to one instantiation of this template, and every lambda has its own
        // type. Each calling place therefore logs the warning once for itself.
        static bool avisado = false;
        if (!avisado) {
            avisado = true;
            qCWarning(lcGeneral).noquote() << "La base de Aduana no tiene las tablas de plantillas:" << e.texto();
        }
        return false;
    }
}


// Runs a statement that returns no rows. The lines go in as finished SQL, so callers must already
// have quoted every text with StrQuoted and written every real number with FloatToStr.
void ejecuto(TVtxQuery& q, const QStringList& lineas)
{
    lineas_sql(q, lineas);
    q.ExecSQL();
}

// Opens a read taking its whole result, so the query may be reused while the rows are walked.
void abro(TVtxQuery& q, const QStringList& lineas)
{
    lineas_sql(q, lineas);
    q.LeoCompleto = true;
    q.Open();
}

// Raises when a text is longer than its column, so that a save stops with the table and column
// named. The limit itself is allowed: with a width of 20, a text of 20 passes and one of 21
// raises. The length counts UTF-16 units, so a character outside the basic plane counts as two.
void verifico_ancho(const QString& valor, int ancho, const char* tabla, const char* columna)
{
    if (valor.size() > ancho)
        throw ErrorBase(QStringLiteral("La columna %1 de %2 admite como máximo %3 caracteres (el valor tiene %4)")
                            .arg(QLatin1String(columna), QLatin1String(tabla))
                            .arg(ancho)
                            .arg(valor.size()));
}

QString n(int v) { return QString::number(v); }
// Flags are kept in integer columns as 1 or 0; the loaders take exactly 1 as true and anything
// else as false.
QString b(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }

// Column widths of the template tables.
constexpr int kNombrePlantilla = 100, kTextoColumnas = 100, kGuias = 100, kTipoAsignacion = 240;
constexpr int kTipoCampo = 20, kNombreCampo = 100, kFontName = 20, kTexto50 = 50, kLineaTexto = 250,
              kLineaImagen = 200;

// The reference database stores every blank of a text line as "~".
QString a_dna(const QString& linea)
{
    QString l = linea;
    l.replace(QLatin1Char(' '), QLatin1Char('~'));
    return l;
}

// The inverse of a_dna. The loader applies it to the text lines of both databases, not just those
// of the reference one.
QString de_dna(const QString& linea)
{
    QString l = linea;
    l.replace(QLatin1Char('~'), QLatin1Char(' '));
    return l;
}

// Checks every text of one object against its column before it is written. Picture lines are
// checked only when they will be saved, which is not the case in the reference database.
void verifico_campo(const CampoPlantilla& c, bool con_imagenes)
{
    verifico_ancho(c.TipoCampo, kTipoCampo, "IMPTE002", "TipoCampo");
    verifico_ancho(c.Nombre, kNombreCampo, "IMPTE002", "Nombre");
    verifico_ancho(c.FontName, kFontName, "IMPTE002", "FontName");
    verifico_ancho(c.HAlign, kTexto50, "IMPTE002", "HAlign");
    verifico_ancho(c.FrameWidth, kTexto50, "IMPTE002", "FrameWidth");
    verifico_ancho(c.FrameColor, kTexto50, "IMPTE002", "FrameColor");
    verifico_ancho(c.Shape, kTexto50, "IMPTE002", "Shape");
    verifico_ancho(c.DataField, kTexto50, "IMPTE002", "DataField");
    verifico_ancho(c.DataSetName, kTexto50, "IMPTE002", "DataSetName");
    verifico_ancho(c.DataSet, kTexto50, "IMPTE002", "DataSet");
    // Each entry is measured alone because each becomes a row of its own; the total length of the
    // text has no limit here.
    for (const QString& l : c.Texto)
        verifico_ancho(l, kLineaTexto, "IMPTE003", "Texto");
    if (con_imagenes)
        for (const QString& l : c.Img)
            verifico_ancho(l, kLineaImagen, "IMPTE010", "Linea");
}

// The next positive template code: built-in fallbacks have negative codes and 0 means "not
// stored", so neither may be handed out.
int proximo_codigo(DBConn& db)
{
    // The new row carries nothing but its code, which reserves the number; escribo_cabezal then
    // fills in the other columns with an update.
    return inserto_proximo_numero(db, QStringLiteral("IMPTE001"),
                                  QStringLiteral("select max(codigo) from IMPTE001 where codigo > 0"),
                                  [](int c) { return QStringLiteral("insert into IMPTE001 (codigo) values (%1)").arg(c); });
}

// A template saved under a code it already has gets its header row when it has none.
void aseguro_cabezal(TVtxQuery& q, int codigo)
{
    // The header is written later by an update, which would change no row, and report no error, if
    // this one were missing.
    abro(q, {QStringLiteral("select codigo from IMPTE001 where codigo = ") + n(codigo)});
    const bool existe = !q.Eof();
    q.Close();
    if (!existe)
        ejecuto(q, {QStringLiteral("insert into IMPTE001 (codigo) values (") + n(codigo) + QLatin1Char(')')});
}

}  // namespace

// --- CamposPlantilla -------------------------------------------------------------------------

CamposPlantilla::CamposPlantilla(DBConn& db, DBConn& dbDrav)
    : consDNA(db), consDNA2(db), consDrav(dbDrav), consDrav2(dbDrav)
{
}

// Each object lives in its own allocation, so the returned reference stays valid while more
// objects are added. The loader depends on this, because it keeps pointers to objects while the
// list is still growing.
CampoPlantilla& CamposPlantilla::add()
{
    m_items.push_back(std::make_unique<CampoPlantilla>());
    return *m_items.back();
}

// An index outside the list gives null instead of failing; callers that loop up to Count() may
// dereference the result directly.
CampoPlantilla* CamposPlantilla::get_item(int i)
{
    return i >= 0 && i < Count() ? m_items[static_cast<size_t>(i)].get() : nullptr;
}

const CampoPlantilla* CamposPlantilla::get_item(int i) const
{
    return i >= 0 && i < Count() ? m_items[static_cast<size_t>(i)].get() : nullptr;
}

// Destroys the objects, so references from add() and pointers from get_item() are dead afterwards.
void CamposPlantilla::inicializo()
{
    m_items.clear();
}

// Replaces the list with the objects of one template, using one select for the objects, one for
// all their text lines and one for all their pictures, rather than separate selects for each
// object. The rows are matched to their objects through the stored order number. `dna` turns on
// the reading of the font size and `con_imagenes` the reading of the pictures.
void CamposPlantilla::cargo(TVtxQuery& cab, TVtxQuery& lineas, int codigo, bool dna, bool con_imagenes)
{
    m_items.clear();
    abro(cab, {QStringLiteral("select * from IMPTE002 where IDPlantilla = ") + n(codigo), QStringLiteral("order by orden")});
    // Maps the stored order number to its object. The list position would not do, as stored
    // numbers may have gaps: orders 0, 2 and 5 land at positions 0, 1 and 2, yet their text rows
    // still say 0, 2 and 5.
    QHash<int, CampoPlantilla*> por_orden;
    for (; !cab.Eof(); cab.Next()) {
        auto t = [&](const char* c) { return cab.FieldByName(QLatin1String(c)).AsString(); };
        auto e = [&](const char* c) { return cab.FieldByName(QLatin1String(c)).AsInteger(); };
        auto r = [&](const char* c) { return cab.FieldByName(QLatin1String(c)).AsFloat(); };
        CampoPlantilla& c = add();
        c.TipoCampo = t("TipoCampo").trimmed();
        c.Nombre = t("Nombre").trimmed();
        c.FrameWidth = t("FrameWidth").trimmed();
        c.FrameColor = t("FrameColor").trimmed();
        c.Shape = t("Shape").trimmed();
        c.HAlign = t("HAlign").trimmed();
        c.DataField = t("DataField").trimmed();
        c.DataSetName = t("DataSetName").trimmed();
        c.DataSet = t("DataSet").trimmed();
        c.FontName = t("FontName");
        c.CTop = r("CTop");
        c.CLeft = r("CLeft");
        c.Height = r("Height");
        c.Width = r("Width");
        c.Diagonal = e("Diagonal") == 1;
        c.FontCharset = e("FontCharset");
        c.FontColor = e("FontColor");
        c.FontHeight = e("FontHeight");
        c.FontStyle = e("FontStyle");
        c.ParentFont = e("ParentFont") == 1;
        // The main database's IMPTE002, as creo_tablas_plantillas makes it, has no FontSize
        // column, so the column may only be asked for in the reference database. Objects not bound
        // to a CAMPO field keep their default size.
        if (dna && c.DataField.contains(QLatin1String("CAMPO")))
            c.FontSize = e("FontSize");
        por_orden.insert(e("orden"), &c);
    }
    cab.Close();
    // Without objects there is nothing to attach lines to, so the other two reads are spared.
    // CargoPorIDPlantilla takes the empty list as its sign to try the reference database.
    if (m_items.empty())
        return;
    // The text lines (and pictures) of all objects in one read each, in their order.
    abro(lineas, {QStringLiteral("select orden, texto from IMPTE003"), QStringLiteral("where IDPlantilla = ") + n(codigo),
                  QStringLiteral("order by orden, ordinal")});
    // A line whose order number matches no object finds a null pointer in the map and is skipped.
    for (; !lineas.Eof(); lineas.Next())
        if (CampoPlantilla* c = por_orden.value(lineas.Fields(0).AsInteger()))
            c->Texto << de_dna(lineas.Fields(1).AsString());
    lineas.Close();
    if (!con_imagenes)
        return;
    // In this table `campo` holds the object's order number and `orden` the position of the
    // picture line, unlike IMPTE003, where `orden` is the object and `ordinal` the line.
    abro(lineas, {QStringLiteral("select campo, Linea from IMPTE010"), QStringLiteral("where IDPlantilla = ") + n(codigo),
                  QStringLiteral("order by campo, orden")});
    for (; !lineas.Eof(); lineas.Next())
        if (CampoPlantilla* c = por_orden.value(lineas.Fields(0).AsInteger()))
            c->Img << lineas.Fields(1).AsString();
    lineas.Close();
}

// Takes the objects from the main database and, when it has none for this code, from the reference
// template with the same code. Objects from the reference come without pictures and without their
// font size.
void CamposPlantilla::CargoPorIDPlantilla(int codigo)
{
    cargo(consDrav, consDrav2, codigo, false, true);
    if (m_items.empty()) {
        // The failed read may have left objects without their lines, for instance when IMPTE002
        // exists and IMPTE003 does not, so the list is emptied.
        if (!leo_referencia(consDNA.Database(), [&] { cargo(consDNA, consDNA2, codigo, false, false); }))
            m_items.clear();
        if (!m_items.empty())
            qCWarning(lcGeneral).noquote() << "La plantilla" << codigo
                                           << "no tiene objetos propios: se usan los de la plantilla de referencia del mismo código";
    }
}

// Loads the reference objects with their font size but without pictures; when the template tables
// are missing the list ends empty.
void CamposPlantilla::CargoPorIDPlantillaDNA(int codigo)
{
    if (!leo_referencia(consDNA.Database(), [&] { cargo(consDNA, consDNA2, codigo, true, false); }))
        m_items.clear();
}

// Sets the text of every object bound to exactly this field name, case included. The value becomes
// a single entry, even when it contains line breaks, and nothing is written to the database.
void CamposPlantilla::Modifico_Valor(const QString& nom, const QString& val)
{
    for (auto& c : m_items)
        if (c->DataField == nom)
            c->Texto = QStringList{val};
}

// Gives the text of the last object bound to that field name, each line followed by CR LF, or an
// empty string when there is none. If one object holds "A" and a later one of the same name holds
// "B" and "C", the result is "B", CR LF, "C", CR LF.
QString CamposPlantilla::Doy_Valor(const QString& nom) const
{
    QString r;
    for (const auto& c : m_items) {
        if (c->DataField != nom)
            continue;
        // Drops what an earlier object of the same name gave, so that texts are never joined
        // across objects.
        r.clear();
        for (const QString& l : c->Texto)
            r += l + QStringLiteral("\r\n");
    }
    return r;
}

namespace {

// Rewrites all objects of a template by deleting its rows and inserting the list again. It opens
// no transaction, so it must run inside the caller's, or a failure halfway would leave the
// template with only part of its objects.
void escribo_campos(TVtxQuery& q, int codigo, const std::vector<std::unique_ptr<CampoPlantilla>>& items, bool dna)
{
    // The whole list is checked before the deletes, so a text that is too long raises while the
    // stored rows are still untouched.
    for (const auto& c : items)
        verifico_campo(*c, !dna);
    const QString cod = n(codigo);
    ejecuto(q, {QStringLiteral("delete from IMPTE002 where IDPlantilla = ") + cod});
    ejecuto(q, {QStringLiteral("delete from IMPTE003 where IDPlantilla = ") + cod});
    // Pictures are neither read from nor written to the reference database, so its picture rows
    // are left alone.
    if (!dna)
        ejecuto(q, {QStringLiteral("delete from IMPTE010 where IDPlantilla = ") + cod});
    for (size_t i = 0; i < items.size(); ++i) {
        const CampoPlantilla& c = *items[i];
        // Order numbers are given afresh from the list position, which closes any gaps: objects
        // loaded as 0, 2 and 5 are stored as 0, 1 and 2. Their text and picture rows must use this
        // same number, or the next load could not match them.
        const QString orden = n(static_cast<int>(i));
        ejecuto(q, {QStringLiteral("insert into IMPTE002 (IDPlantilla, orden, TipoCampo, Nombre, CTop, CLeft, Height, "
                                   "Width, FrameWidth, FrameColor, Diagonal, FontCharset, FontColor, FontHeight, "
                                   "FontName, Shape, FontStyle, ParentFont, HAlign, DataField, DataSetName, DataSet)"),
                    QStringLiteral("values(") + cod + QLatin1Char(',') + orden + QLatin1Char(','),
                    q.StrQuoted(c.TipoCampo) + QLatin1Char(','), q.StrQuoted(c.Nombre) + QLatin1Char(','),
                    q.FloatToStr(c.CTop) + QLatin1Char(','), q.FloatToStr(c.CLeft) + QLatin1Char(','),
                    q.FloatToStr(c.Height) + QLatin1Char(','), q.FloatToStr(c.Width) + QLatin1Char(','),
                    q.StrQuoted(c.FrameWidth) + QLatin1Char(','), q.StrQuoted(c.FrameColor) + QLatin1Char(','),
                    b(c.Diagonal) + QLatin1Char(','), n(c.FontCharset) + QLatin1Char(','),
                    n(c.FontColor) + QLatin1Char(','), n(c.FontHeight) + QLatin1Char(','),
                    q.StrQuoted(c.FontName) + QLatin1Char(','), q.StrQuoted(c.Shape) + QLatin1Char(','),
                    n(c.FontStyle) + QLatin1Char(','), b(c.ParentFont) + QLatin1Char(','),
                    q.StrQuoted(c.HAlign) + QLatin1Char(','), q.StrQuoted(c.DataField) + QLatin1Char(','),
                    q.StrQuoted(c.DataSetName) + QLatin1Char(','), q.StrQuoted(c.DataSet) + QLatin1Char(')')});
        // The line index becomes the ordinal, which is what puts the lines back in order on
        // loading. Reference lines get their blanks turned into "~" here, after the width check;
        // the exchange is one character for one, so the length stays the same.
        for (int j = 0; j < c.Texto.size(); ++j)
            ejecuto(q, {QStringLiteral("insert into IMPTE003 (IDPlantilla, Orden, Ordinal, Texto) values (") + cod
                        + QStringLiteral(", ") + orden + QStringLiteral(", ") + n(j) + QStringLiteral(", ")
                        + q.StrQuoted(dna ? a_dna(c.Texto[j]) : c.Texto[j]) + QLatin1Char(')')});
        if (dna)
            continue;
        for (int j = 0; j < c.Img.size(); ++j)
            ejecuto(q, {QStringLiteral("insert into IMPTE010 (IDPlantilla, campo, orden, Linea) values (") + cod
                        + QStringLiteral(", ") + orden + QStringLiteral(", ") + n(j) + QStringLiteral(", ")
                        + q.StrQuoted(c.Img[j]) + QLatin1Char(')')});
    }
}

}  // namespace

// Expects the caller's transaction and an existing header for the code; salvo_en provides both.
void CamposPlantilla::salvo_campos(int codigo)
{
    escribo_campos(consDrav, codigo, m_items, false);
}

// The reference counterpart of salvo_campos: blanks are stored as "~" and pictures are left out.
// It too needs the caller's transaction.
void CamposPlantilla::salvo_campos_dna(int codigo)
{
    escribo_campos(consDNA, codigo, m_items, true);
}

// --- PlantillaImpresion ----------------------------------------------------------------------

PlantillaImpresion::PlantillaImpresion(DBConn& adoDNA, DBConn& dbDrav)
    : Campos(adoDNA, dbDrav), consDNA(adoDNA), consDrav(dbDrav)
{
    // Also when IMPTE001 exists: a database of an older version may lack IMPTE009 and IMPTE010,
    // which every save writes.
    creo_tablas_plantillas();
}

// The condition is never true, so the select returns no rows and its only outcome is whether the
// table can be read.
bool PlantillaImpresion::existe_tabla_plantillas()
{
    DBConn& db = consDrav.Database();
    return intento(db, [&] {
        TVtxQuery q(db);
        q.SQL.Add(QStringLiteral("select codigo from IMPTE001 where 1=0"));
        q.Open();
    });
}

// Makes the template tables that are missing in the main database; the reference database is not
// touched. The constructor calls it each time, so it must be harmless on a complete database.
void PlantillaImpresion::creo_tablas_plantillas()
{
    DBConn& db = consDrav.Database();
    // The type name for real numbers depends on the database. It replaces every %1 in a statement
    // below, as arg() fills all places with the same number at once.
    const QString D = consDrav.DoubleDef();
    struct Tabla { QString nombre; QString creacion; QStringList indices; };
    const Tabla tablas[] = {
        {QStringLiteral("IMPTE001"),
         QStringLiteral("CREATE TABLE IMPTE001(codigo integer, Nombre varchar(100), Ancho %1, Alto %1, TamanoPapel integer, "
                        "MargenIZQ %1, MargenDER %1, MargenARR %1, MargenABA %1, AnchoColumnas %1, "
                        "TextoColumnas varchar(100), GuiasH varchar(100), GuiasV varchar(100))").arg(D),
         {QStringLiteral("create unique index IMPTE001_PK on IMPTE001(codigo)"),
          QStringLiteral("create index IMPTE001_X01 on IMPTE001(Nombre)")}},
        {QStringLiteral("IMPTE002"),
         QStringLiteral("CREATE TABLE IMPTE002(IDPlantilla integer, Orden integer, TipoCampo varchar(20), Nombre varchar(100), "
                        "CTop %1, CLeft %1, Height %1, Width %1, Diagonal integer, FontCharset integer, FontColor integer, "
                        "FontHeight integer, FontName varchar(20), FontStyle integer, ParentFont integer, HAlign varchar(50), "
                        "FrameWidth varchar(50), FrameColor varchar(50), Shape varchar(50), DataField varchar(50), "
                        "DataSetName varchar(50), DataSet varchar(50), CampoDocumento integer)").arg(D),
         {QStringLiteral("create unique index IMPTE002_PK on IMPTE002(IDPlantilla, orden)"),
          QStringLiteral("create index IMPTE002_01 on IMPTE002(nombre)")}},
        {QStringLiteral("IMPTE003"),
         QStringLiteral("CREATE TABLE IMPTE003(IDPlantilla integer, Orden integer, Ordinal integer, Texto varchar(250))"),
         {QStringLiteral("create unique index IMPTE003_PK on IMPTE003(IDPlantilla, orden, ordinal)"),
          QStringLiteral("create index IMPTE003_01 on IMPTE003(texto)")}},
        {QStringLiteral("IMPTE004"), QStringLiteral("CREATE TABLE IMPTE004(codigo integer, Nombre varchar(100), Lineas integer)"),
         {QStringLiteral("create unique index IMPTE004_PK on IMPTE004(codigo)"),
          QStringLiteral("create index IMPTE004_X01 on IMPTE004(Nombre)")}},
        {QStringLiteral("IMPTE005"),
         QStringLiteral("CREATE TABLE IMPTE005(codigoJuego integer, orden integer, Nombre varchar(100), Tipo varchar(100), "
                        "largo integer, TipoDato integer)"),
         {QStringLiteral("create unique index IMPTE005_PK on IMPTE005(codigoJuego, orden)"),
          QStringLiteral("create index IMPTE005_X01 on IMPTE005(Nombre)")}},
        {QStringLiteral("IMPTE006"),
         QStringLiteral("CREATE TABLE IMPTE006(CodigoPlantilla integer, Empresa integer, Pais integer, tipo varchar(10))"),
         {QStringLiteral("create unique index IMPTE006_PK on IMPTE006(CodigoPlantilla, Empresa, Pais, tipo)")}},
        {QStringLiteral("IMPTE009"),
         QStringLiteral("create table IMPTE009 (IDPlantilla integer not null, orden integer not null, Linea varchar(200))"),
         {QStringLiteral("create unique index IMPTE009_PX on IMPTE009 (IDPlantilla, orden)")}},
        {QStringLiteral("IMPTE010"),
         QStringLiteral("create table IMPTE010 (IDPlantilla integer not null, campo integer not null, orden integer not null, "
                        "Linea varchar(200))"),
         {QStringLiteral("create unique index IMPTE010_PX on IMPTE010 (IDPlantilla, campo, orden)")}},
    };
    // Every table with its indexes in one transaction: what is missing is made.
    QStringList sentencias;
    // Each table's creation goes directly before its indexes, since an index can't be made until
    // its table exists.
    for (const Tabla& t : tablas)
        sentencias << t.creacion << t.indices;
    esquema::aseguro_tablas(db, sentencias);
}

// Empties the header, the objects, the assignment and the background. With Codigo at 0, a save
// that follows creates a new template.
void PlantillaImpresion::inicializo()
{
    Codigo = 0;
    Nombre.clear();
    Ancho = Alto = 0;
    TamanoPapel = 0;
    MargenIZQ = MargenDER = MargenARR = MargenABA = 0;
    AnchoColumnas = 0;
    TextoColumnas.clear();
    GuiasH.clear();
    GuiasV.clear();
    Campos.inicializo();
    Pais = 0;
    Tipo.clear();
    Empresa = 0;
    Img.clear();
}

// Gives the text stored in IMPTE006.tipo. Types 3 and 4 share "MICCRT" and therefore the same
// assignments; an unknown type gives an empty string.
QString PlantillaImpresion::Doy_desc_tipo_Doc(int TipoDoc)
{
    switch (TipoDoc) {
    case 1: return QStringLiteral("MIC");
    case 2: return QStringLiteral("CRT");
    case 3:
    case 4: return QStringLiteral("MICCRT");
    default: return QString();
    }
}

// Copies the header columns that both databases share from the current row, so the query must
// stand on one. The code and the assignment are left to the callers, which treat them differently.
void PlantillaImpresion::leo_cabezal(TVtxQuery& q)
{
    auto t = [&](const char* c) { return q.FieldByName(QLatin1String(c)).AsString(); };
    auto r = [&](const char* c) { return q.FieldByName(QLatin1String(c)).AsFloat(); };
    Nombre = t("Nombre").trimmed();
    TextoColumnas = t("TextoColumnas").trimmed();
    GuiasH = t("GuiasH").trimmed();
    GuiasV = t("GuiasV").trimmed();
    Ancho = r("Ancho");
    Alto = r("Alto");
    TamanoPapel = q.FieldByName(QStringLiteral("TamanoPapel")).AsInteger();
    MargenIZQ = r("MargenIZQ");
    MargenDER = r("MargenDER");
    MargenARR = r("MargenARR");
    MargenABA = r("MargenABA");
    AnchoColumnas = r("AnchoColumnas");
}

// Loads a template from the main database by its code, and returns false with the object unchanged
// when it finds none. SoloDatos is not set here, because it belongs to the assignment that
// Cargo_X_Pais_Empresa looked up.
bool PlantillaImpresion::CargoPorCodigo(int cod)
{
    // The join means that a template without any row in IMPTE006 is not found, even if its header
    // exists. With several assignments the order makes the choice steady: the lowest company, then
    // the lowest country, then the first type.
    abro(consDrav, {QStringLiteral("select p.*, EP.empresa, EP.pais, EP.tipo"), QStringLiteral("from IMPTE001 P, IMPTE006 EP"),
                    QStringLiteral("where P.codigo = ") + n(cod), QStringLiteral("and P.codigo=EP.codigoplantilla"),
                    QStringLiteral("order by EP.empresa, EP.pais, EP.tipo")});
    if (consDrav.Eof()) {
        consDrav.Close();
        return false;
    }
    Codigo = cod;
    leo_cabezal(consDrav);
    Pais = consDrav.FieldByName(QStringLiteral("pais")).AsInteger();
    Empresa = consDrav.FieldByName(QStringLiteral("empresa")).AsInteger();
    Tipo = consDrav.FieldByName(QStringLiteral("tipo")).AsString();
    // Every header value must be read before this point, as CargoImagen runs its own select on
    // this same query.
    consDrav.Close();
    Campos.CargoPorIDPlantilla(cod);
    CargoImagen(cod);
    return true;
}

// Loads a template from the reference database as the starting point for a new one. Pais, Empresa
// and Tipo keep their earlier values, and with `cargarCampos` false so do the objects. Nothing is
// changed when the code isn't found.
bool PlantillaImpresion::CargoPorCodigoDNA(int cod, bool cargarCampos)
{
    // A reference database without template tables (a new installation) has no such template.
    bool hay = false;
    if (!leo_referencia(consDNA.Database(), [&] {
            abro(consDNA, {QStringLiteral("select *"), QStringLiteral("from IMPTE001"), QStringLiteral("where codigo = ") + n(cod)});
            hay = !consDNA.Eof();
        }))
        hay = false;
    if (!hay) {
        consDNA.Close();
        return false;
    }
    // Done only once the row is known to exist, so a failed search does not disturb the template
    // already loaded.
    leo_cabezal(consDNA);
    consDNA.Close();
    if (cargarCampos)
        Campos.CargoPorIDPlantillaDNA(cod);
    // Saved with Salvo it becomes a new template of the main database, and a reference
    // template always prints with its form drawing.
    Codigo = 0;
    SoloDatos = false;
    CargoImagenDNA(cod);
    return true;
}

// Finds the template for a company, country and document type. It looks first for the exact
// country, then for country 0 of the same company, and last for the built-in template. SoloDatos
// comes from the assignment found.
bool PlantillaImpresion::Cargo_X_Pais_Empresa(int CPais, int CEmpresa, int CTipo)
{
    const QString tipo = consDrav.StrQuoted(Doy_desc_tipo_Doc(CTipo));
    auto busco = [&](int pais, int& codigo, bool& solo_datos) {
        // When several templates share an assignment the highest code comes first and wins: of
        // templates 4 and 9, 9 is taken.
        abro(consDrav, {QStringLiteral("select CodigoPlantilla, solodatos"), QStringLiteral("from IMPTE006"),
                        QStringLiteral("where empresa = ") + n(CEmpresa), QStringLiteral("and Pais = ") + n(pais),
                        QStringLiteral("and tipo = ") + tipo, QStringLiteral("order by codigoPlantilla desc")});
        const bool hay = !consDrav.Eof();
        if (hay) {
            codigo = consDrav.Fields(0).AsInteger();
            solo_datos = consDrav.Fields(1).AsInteger() == 1;
        }
        consDrav.Close();
        return hay;
    };
    int codigo = 0;
    bool solo_datos = false;
    // The second search runs only if the first finds nothing, so a country's own template goes
    // before the company's general one.
    if (!busco(CPais, codigo, solo_datos) && !busco(0, codigo, solo_datos)) {
        int fijo = 0;
        // The built-in templates of types 1 to 3 are stored under the negated type; for type 2 the
        // code is -2.
        if (CTipo >= 1 && CTipo <= 3)
            fijo = -CTipo;
        const bool r = CargoPorCodigo(fijo);
        // A built-in template is printed with its form drawing, whatever SoloDatos held from an
        // earlier load.
        SoloDatos = false;
        return r;
    }
    // An assignment to a code that is not positive ends the search: nothing is loaded and the
    // built-in template is not tried.
    if (codigo <= 0)
        return false;
    const bool r = CargoPorCodigo(codigo);
    // Set after the load, since CargoPorCodigo leaves this member as it was.
    SoloDatos = solo_datos;
    return r;
}

// Replaces the background with the stored lines in order. A template without a background ends
// with an empty list rather than the one of the template loaded before.
void PlantillaImpresion::cargo_imagen(TVtxQuery& q, int id)
{
    Img.clear();
    abro(q, {QStringLiteral("select Linea from IMPTE009"), QStringLiteral("where idPlantilla = ") + n(id),
             QStringLiteral("order by orden")});
    for (; !q.Eof(); q.Next())
        Img << q.Fields(0).AsString();
    q.Close();
}

void PlantillaImpresion::CargoImagen(int IDImg)
{
    cargo_imagen(consDrav, IDImg);
}

// As CargoImagen but from the reference database; if its tables are missing the background ends
// empty.
void PlantillaImpresion::CargoImagenDNA(int IDImg)
{
    if (!leo_referencia(consDNA.Database(), [&] { cargo_imagen(consDNA, IDImg); }))
        Img.clear();
}

// Updates the header row under Codigo and never inserts it, so proximo_codigo or aseguro_cabezal
// must have run first.
void PlantillaImpresion::escribo_cabezal(TVtxQuery& q)
{
    verifico_ancho(Nombre, kNombrePlantilla, "IMPTE001", "Nombre");
    // The column text and the guides are measured only here, inside salvo_en's transaction. A
    // failure raises before the update and before that transaction is committed.
    verifico_ancho(TextoColumnas, kTextoColumnas, "IMPTE001", "TextoColumnas");
    verifico_ancho(GuiasH, kGuias, "IMPTE001", "GuiasH");
    verifico_ancho(GuiasV, kGuias, "IMPTE001", "GuiasV");
    ejecuto(q, {QStringLiteral("update IMPTE001 set"), QStringLiteral("nombre = ") + q.StrQuoted(Nombre) + QLatin1Char(','),
                QStringLiteral("Ancho = ") + q.FloatToStr(Ancho) + QLatin1Char(','),
                QStringLiteral("Alto = ") + q.FloatToStr(Alto) + QLatin1Char(','),
                QStringLiteral("TamanoPapel = ") + n(TamanoPapel) + QLatin1Char(','),
                QStringLiteral("MargenIZQ = ") + q.FloatToStr(MargenIZQ) + QLatin1Char(','),
                QStringLiteral("MargenDER = ") + q.FloatToStr(MargenDER) + QLatin1Char(','),
                QStringLiteral("MargenARR = ") + q.FloatToStr(MargenARR) + QLatin1Char(','),
                QStringLiteral("MargenABA = ") + q.FloatToStr(MargenABA) + QLatin1Char(','),
                QStringLiteral("AnchoColumnas = ") + q.FloatToStr(AnchoColumnas) + QLatin1Char(','),
                QStringLiteral("TextoColumnas = ") + q.StrQuoted(TextoColumnas) + QLatin1Char(','),
                QStringLiteral("GuiasH = ") + q.StrQuoted(GuiasH) + QLatin1Char(','),
                QStringLiteral("GuiasV = ") + q.StrQuoted(GuiasV), QStringLiteral("where codigo = ") + n(Codigo)});
}

// Replaces the stored background of a template; an empty list leaves it with none. The lines are
// numbered from 0, the order in which cargo_imagen reads them back. Callers provide the
// transaction.
void PlantillaImpresion::escribo_fondo(TVtxQuery& q, int codigo, const QStringList& lineas)
{
    for (const QString& l : lineas)
        verifico_ancho(l, kLineaImagen, "IMPTE009", "Linea");
    ejecuto(q, {QStringLiteral("delete from  IMPTE009 where IDPlantilla=") + n(codigo)});
    for (int i = 0; i < lineas.size(); ++i)
        ejecuto(q, {QStringLiteral("insert into IMPTE009 (IDPlantilla, orden, Linea) values(") + n(codigo)
                    + QStringLiteral(", ") + n(i) + QStringLiteral(", ") + q.StrQuoted(lineas[i]) + QLatin1Char(')')});
}

// The save shared by both databases: check the texts, get or confirm the code, then write header,
// assignment, objects and, if asked, the background in one transaction. `dna` chooses how
// assignments are replaced and which objects' data is stored.
void PlantillaImpresion::salvo_en(TVtxQuery& q, bool dna, bool con_fondo)
{
    // Every text is checked before anything is written.
    verifico_ancho(Nombre, kNombrePlantilla, "IMPTE001", "Nombre");
    verifico_ancho(Tipo, kTipoAsignacion, "IMPTE006", "tipo");
    // The same check as in escribo_campos, made early so that a long text in an object raises
    // before a code is taken or a row written.
    for (int i = 0; i < Campos.Count(); ++i)
        verifico_campo(*Campos.get_item(i), !dna);
    if (con_fondo)
        for (const QString& l : Img)
            verifico_ancho(l, kLineaImagen, "IMPTE009", "Linea");

    DBConn& db = q.Database();
    // Kept for the failure path. Without it, a new template whose save failed would hold a number
    // that was never committed, and the next attempt would treat it as an existing template.
    const int codigo_antes = Codigo;
    try {
        Transaccion tx(db);
        // Both branches end with a header row for Codigo, which the update that follows depends
        // on. Any code but 0 is written in place, a negative one included.
        if (Codigo == 0)
            Codigo = proximo_codigo(db);
        else
            aseguro_cabezal(q, Codigo);
        escribo_cabezal(q);
        // A reference template gives up all its assignments and gets just the one below. In the
        // main database the rows go by company, country and type instead: if template 5 held a
        // combination and template 8 is saved for it, 5 loses that row, while 8 keeps its other
        // assignments.
        if (dna)
            ejecuto(q, {QStringLiteral("delete from IMPTE006 where codigoPlantilla = ") + n(Codigo)});
        else
            // After a save, a company, country and type has exactly one assignment: this template.
            ejecuto(q, {QStringLiteral("delete from IMPTE006"), QStringLiteral("where pais = ") + n(Pais),
                        QStringLiteral("and empresa = ") + n(Empresa),
                        QStringLiteral("and tipo = ") + q.StrQuoted(Tipo)});
        ejecuto(q, {QStringLiteral("insert into IMPTE006 (CodigoPlantilla, Empresa, Pais, tipo, solodatos) values(")
                    + n(Codigo) + QLatin1Char(',') + n(Empresa) + QLatin1Char(',') + n(Pais) + QLatin1Char(',')
                    + q.StrQuoted(Tipo) + QLatin1Char(',') + b(SoloDatos) + QLatin1Char(')')});
        // Runs after the code is settled, as the objects' rows carry it. A reference save leaves
        // the pictures out.
        if (dna)
            Campos.salvo_campos_dna(Codigo);
        else
            Campos.salvo_campos(Codigo);
        // When skipped, the background already stored stays as it is; it is not deleted.
        if (con_fondo)
            escribo_fondo(q, Codigo, Img);
        tx.commit();
    } catch (...) {
        Codigo = codigo_antes;
        // The caller still gets the error; only the code in memory has been put back.
        throw;
    }
}

// Saves to the main database. With SalvarFondo false the stored background is kept, whatever Img
// holds.
void PlantillaImpresion::Salvo(bool SalvarFondo)
{
    salvo_en(consDrav, false, SalvarFondo);
}

// Saves to the reference database, always with the background. The code is taken from that
// database too when Codigo is 0.
void PlantillaImpresion::SalvoDNA()
{
    salvo_en(consDNA, true, true);
}

// Replaces only the background of a template in the main database, in a transaction of its own.
// The list is written as given and the member Img does not change.
void PlantillaImpresion::salvoImagen(int idPla, const QStringList& newImg)
{
    Transaccion tx(consDrav.Database());
    escribo_fondo(consDrav, idPla, newImg);
    tx.commit();
}

void PlantillaImpresion::salvoImagen(int idPla)
{
    salvoImagen(idPla, Img);
}

}  // namespace dravolt

// --- Report definition files -----------------------------------------------------------------

namespace dravolt {

namespace {

// One attribute, leading blank included.
void atributo(QString& linea, const char* nombre, const QString& valor)
{
    linea += QLatin1Char(' ');
    linea += QLatin1String(nombre);
    linea += QLatin1String("=\"");
    // Values pass through the escape here, so callers hand over plain text; one that is already
    // escaped would be escaped twice.
    linea += escapo_atributo_fr3(valor);
    linea += QLatin1Char('"');
}

// An attribute whose value is already written as the file carries it.
void atributo_fijo(QString& linea, const char* nombre, const char* valor)
{
    linea += QLatin1Char(' ');
    linea += QLatin1String(nombre);
    linea += QLatin1String("=\"");
    linea += QLatin1String(valor);
    linea += QLatin1Char('"');
}

// A memo's text: every line followed by CR LF, escaped; in a text holding both brackets every
// blank becomes a double quote, so "[DS. CAMPO ]" reaches the engine as [DS."CAMPO"].
QString texto_memo(const QStringList& lineas)
{
    QString t;
    for (const QString& l : lineas) {
        t += l;
        t += QLatin1String("\r\n");
    }
    // Escaping must come before the blanks are replaced. The other way round, the ampersand of
    // each inserted "&#34;" would itself be escaped and the engine would read the code instead of
    // a quote.
    QString e = escapo_atributo_fr3(t);
    if (t.contains(QLatin1Char('[')) && t.contains(QLatin1Char(']')))
        e.replace(QLatin1Char(' '), QLatin1String("&#34;"));
    return e;
}

// One object's line, without its line end, appended to `l`.
void linea_objeto(QString& l, const CampoPlantilla& c, bool solo_datos)
{
    l += QLatin1String("    <");
    l += escapo_atributo_fr3(c.TipoCampo);
    atributo(l, "Name", c.Nombre);
    atributo(l, "Left", numero_fr3(c.CLeft));
    atributo(l, "Top", numero_fr3(c.CTop));
    atributo(l, "Width", numero_fr3(c.Width));
    atributo(l, "Height", numero_fr3(c.Height));
    // Leaves the attribute out when the value is empty or only blanks; otherwise the value is
    // written as it stands, with its outer blanks.
    auto si_hay = [&](const char* nombre, const QString& valor) {
        if (!valor.trimmed().isEmpty())
            atributo(l, nombre, valor);
    };
    // In a data-only print, for paper that already carries the form, objects without a data field
    // are part of the form and get hidden. Pictures are the exception: their branch never writes
    // Visible.
    const bool oculto = solo_datos && c.DataField.trimmed().isEmpty();
    if (c.TipoCampo == QLatin1String("TfrxShapeView")) {
        si_hay("Frame.Color", c.FrameColor);
        si_hay("Frame.Width", c.FrameWidth);
        si_hay("Shape", c.Shape);
        if (oculto)
            atributo_fijo(l, "Visible", "False");
    } else if (c.TipoCampo == QLatin1String("TfrxLineView")) {
        si_hay("Frame.Color", c.FrameColor);
        si_hay("Frame.Width", c.FrameWidth);
        if (c.Diagonal)
            atributo_fijo(l, "Diagonal", "True");
        if (oculto)
            atributo_fijo(l, "Visible", "False");
    } else if (c.TipoCampo == QLatin1String("TfrxPictureView")) {
        // The picture is kept in pieces that fit the table's lines; joined without a separator
        // they give the original value again.
        atributo(l, "Picture.PropData", c.Img.join(QString()));
    } else {
        // Everything that isn't a shape, line or picture is written as a text object. Since
        // definicion_fr3 filters with es_clase_escrita, only TfrxMemoView gets here.
        atributo_fijo(l, "DisplayFormat.DecimalSeparator", ".");
        atributo(l, "Font.Charset", QString::number(c.FontCharset));
        atributo(l, "Font.Color", QString::number(c.FontColor));
        atributo(l, "Font.Height", QString::number(c.FontHeight));
        atributo(l, "Font.Name", c.FontName);
        atributo(l, "Font.Style", QString::number(c.FontStyle));
        // Objects from the main database have no stored size and rely on Font.Height alone.
        if (c.FontSize > 0)
            atributo(l, "Font.Size", QString::number(c.FontSize));
        si_hay("HAlign", c.HAlign);
        atributo_fijo(l, "ParentFont", c.ParentFont ? "True" : "False");
        si_hay("DataSetName", c.DataSetName);
        si_hay("DataField", c.DataField);
        si_hay("DataSet", c.DataSet);
        if (oculto)
            atributo_fijo(l, "Visible", "False");
        // Written by hand instead of with atributo because texto_memo has already escaped the
        // text.
        l += QLatin1String(" Text=\"");
        l += texto_memo(c.Texto);
        l += QLatin1Char('"');
    }
    l += QLatin1String("/>");
}

// The object classes that go into a definition. Objects of another class may be in the list, for
// instance after reading a file, but are skipped when writing. A new class needs an entry here
// and, unless it is text, a branch in linea_objeto.
bool es_clase_escrita(const QString& clase)
{
    return clase == QLatin1String("TfrxMemoView") || clase == QLatin1String("TfrxShapeView") ||
           clase == QLatin1String("TfrxLineView") || clase == QLatin1String("TfrxPictureView");
}

// A text that isn't a whole number gives 0, so a damaged attribute does not stop the reading of a
// definition.
int entero_fr3(const QString& v)
{
    return v.trimmed().toInt();
}

double real_fr3(const QString& v)
{
    // What Qt's conversion gives, also for a text that is not a finite number (0, or an
    // infinity for one too large).
    double r = 0;
    return leo_numero_fr3(v, r) ? r : v.trimmed().toDouble();
}

}  // namespace

// Builds the whole definition in memory as UTF-8: the fixed opening lines, the page element with
// its attributes, one line for each object in list order, and the closing tags. SoloDatos decides
// whether objects without a data field are hidden.
QByteArray PlantillaImpresion::definicion_fr3() const
{
    QStringList lineas = inicio_definicion_fr3();
    QString p = QStringLiteral("  <TfrxReportPage");
    atributo_fijo(p, "Name", "Page1");
    atributo(p, "PaperWidth", numero_fr3(Ancho));
    atributo(p, "PaperHeight", numero_fr3(Alto));
    atributo(p, "PaperSize", QString::number(TamanoPapel));
    atributo(p, "LeftMargin", numero_fr3(MargenIZQ));
    atributo(p, "RightMargin", numero_fr3(MargenDER));
    atributo(p, "TopMargin", numero_fr3(MargenARR));
    atributo(p, "BottomMargin", numero_fr3(MargenABA));
    atributo(p, "ColumnWidth", numero_fr3(AnchoColumnas));
    atributo(p, "ColumnPositions.Text", TextoColumnas.trimmed());
    atributo(p, "HGuides.Text", GuiasH.trimmed());
    atributo(p, "VGuides.Text", GuiasV.trimmed());
    atributo(p, "BackPicture.PropData", Img.join(QString()));
    p += QLatin1Char('>');
    lineas << p;
    // One text, grown once for the usual object line; every line ends with CR LF.
    QString texto;
    // An estimate of 400 characters per object, used just to reserve memory. Objects with long
    // texts or pictures may exceed it, and the text then simply grows.
    qsizetype largo = qsizetype(Campos.Count()) * 400;
    // The 2 stands for the CR LF that is added to each line.
    for (const QString& l : lineas)
        largo += l.size() + 2;
    texto.reserve(largo);
    for (const QString& l : lineas) {
        texto += l;
        texto += QLatin1String("\r\n");
    }
    for (int i = 0; i < Campos.Count(); ++i) {
        const CampoPlantilla& c = *Campos.get_item(i);
        if (es_clase_escrita(c.TipoCampo)) {
            linea_objeto(texto, c, SoloDatos);
            texto += QLatin1String("\r\n");
        }
    }
    // Closes the page element opened above and the report element around it.
    texto += QLatin1String("  </TfrxReportPage>\r\n</TfrxReport>\r\n");
    return texto.toUtf8();
}

// Writes the definition to a file or, when no file name is given, to the buffer. A file name takes
// precedence and the buffer is then ignored; with neither, nothing happens. A file that can't be
// written raises with the reason.
void PlantillaImpresion::SalvoEnArchivo(const QString& archivo, QBuffer* Stream)
{
    const QByteArray datos = definicion_fr3();
    if (!archivo.isEmpty()) {
        if (const QString error = escribo_archivo_pedido(archivo, datos); !error.isEmpty())
            throw ErrorBase(QStringLiteral("No se pudo escribir la definición de informe %1: %2").arg(archivo, error));
        return;
    }
    if (!Stream)
        return;
    // QBuffer ignores setData while it is open, so an open buffer would keep its old content.
    if (Stream->isOpen())
        Stream->close();
    Stream->setData(datos);
    // The buffer is handed back open and at its start, ready to be read by the caller.
    Stream->open(QIODevice::ReadWrite);
    Stream->seek(0);
}

namespace {

// The definition's bytes, from the file or else from the stream read from its start; none when
// they cannot be read.
std::optional<QByteArray> leo_bytes(const QString& Archivo, QIODevice* Stream)
{
    QByteArray datos;
    bool leido = false;
    if (!Archivo.isEmpty()) {
        QFile f(Archivo);
        if (f.open(QIODevice::ReadOnly)) {
            datos = f.readAll();
            // readAll returns the bytes it got even when reading breaks off, so the error state
            // decides whether the content counts as read.
            leido = f.error() == QFileDevice::NoError;
        }
    } else if (Stream) {
        // A stream that was closed is opened here and stays open for the caller.
        if (!Stream->isOpen())
            Stream->open(QIODevice::ReadOnly);
        // A stream that can't return to its start counts as unreadable, since reading from the
        // middle would give a cut definition.
        if (Stream->isReadable() && Stream->seek(0)) {
            datos = Stream->readAll();
            leido = true;
        }
    }
    // An empty file is not this case: it was read, so its zero bytes go on to the parser, which
    // judges them.
    if (!leido)
        return std::nullopt;
    return datos;
}

// The page's size, margins, columns, guides and background picture.
void leo_pagina(PlantillaImpresion& p, const ElementoFr3& pagina)
{
    // Attributes may come in any order, and those with other names are ignored. A member whose
    // attribute is absent keeps the value it had before.
    for (const auto& [nombre, valor] : pagina.atributos) {
        // Cut to the width of a stored line so that escribo_fondo can save each piece as a row;
        // definicion_fr3 joins the pieces again.
        if (nombre == QLatin1String("BackPicture.PropData"))
            p.Img = divido_texto(valor, kLineaImagen);
        else if (nombre == QLatin1String("PaperWidth"))
            p.Ancho = real_fr3(valor);
        else if (nombre == QLatin1String("PaperHeight"))
            p.Alto = real_fr3(valor);
        else if (nombre == QLatin1String("PaperSize"))
            p.TamanoPapel = entero_fr3(valor);
        else if (nombre == QLatin1String("LeftMargin"))
            p.MargenIZQ = real_fr3(valor);
        else if (nombre == QLatin1String("RightMargin"))
            p.MargenDER = real_fr3(valor);
        else if (nombre == QLatin1String("TopMargin"))
            p.MargenARR = real_fr3(valor);
        else if (nombre == QLatin1String("BottomMargin"))
            p.MargenABA = real_fr3(valor);
        else if (nombre == QLatin1String("ColumnWidth"))
            p.AnchoColumnas = real_fr3(valor);
        else if (nombre == QLatin1String("ColumnPositions"))
            p.TextoColumnas = valor;
        else if (nombre == QLatin1String("HGuides"))
            p.GuiasH = valor;
        else if (nombre == QLatin1String("VGuides"))
            p.GuiasV = valor;
    }
}

// One object's attributes the template keeps; any other is left out.
void leo_campo(CampoPlantilla& c, const ElementoFr3& o)
{
    enum Atributo { Name, Left, Top, Width, Height, Diagonal, FontCharset, FontColor, FontHeight, FontStyle, FontName,
                    ParentFont, HAlign, FrameWidth, FrameColor, Shape, DataField, DataSetName, DataSet, PicturePropData, Text };
    // Built on the first call and shared by all later ones, so each attribute costs one lookup
    // instead of a chain of comparisons. A new attribute needs its enum value, its entry here and
    // its case below.
    static const QHash<QString, Atributo> atributos = {
        {QStringLiteral("Name"), Name}, {QStringLiteral("Left"), Left}, {QStringLiteral("Top"), Top},
        {QStringLiteral("Width"), Width}, {QStringLiteral("Height"), Height}, {QStringLiteral("Diagonal"), Diagonal},
        {QStringLiteral("Font.Charset"), FontCharset}, {QStringLiteral("Font.Color"), FontColor},
        {QStringLiteral("Font.Height"), FontHeight}, {QStringLiteral("Font.Style"), FontStyle},
        {QStringLiteral("Font.Name"), FontName}, {QStringLiteral("ParentFont"), ParentFont}, {QStringLiteral("HAlign"), HAlign},
        {QStringLiteral("Frame.Width"), FrameWidth}, {QStringLiteral("Frame.Color"), FrameColor}, {QStringLiteral("Shape"), Shape},
        {QStringLiteral("DataField"), DataField}, {QStringLiteral("DataSetName"), DataSetName}, {QStringLiteral("DataSet"), DataSet},
        {QStringLiteral("Picture.PropData"), PicturePropData}, {QStringLiteral("Text"), Text}};
    // The class is kept whatever it is; the choice of what to write is made later by
    // es_clase_escrita.
    c.TipoCampo = o.clase;
    for (const auto& [nombre, valor] : o.atributos) {
        const auto a = atributos.constFind(nombre);
        if (a == atributos.cend())
            continue;
        switch (*a) {
        case Name: c.Nombre = valor; break;
        case Left: c.CLeft = real_fr3(valor); break;
        case Top: c.CTop = real_fr3(valor); break;
        case Width: c.Width = real_fr3(valor); break;
        case Height: c.Height = real_fr3(valor); break;
        // Any spelling of "true" in upper or lower case counts; every other text is false.
        case Diagonal: c.Diagonal = valor.toUpper() == QLatin1String("TRUE"); break;
        case FontCharset: c.FontCharset = entero_fr3(valor); break;
        case FontColor: c.FontColor = entero_fr3(valor); break;
        case FontHeight: c.FontHeight = entero_fr3(valor); break;
        case FontStyle: c.FontStyle = entero_fr3(valor); break;
        case FontName: c.FontName = valor; break;
        case ParentFont: c.ParentFont = entero_fr3(valor) == 1; break;
        case HAlign: c.HAlign = valor; break;
        case FrameWidth: c.FrameWidth = valor; break;
        case FrameColor: c.FrameColor = valor; break;
        case Shape: c.Shape = valor; break;
        case DataField: c.DataField = valor; break;
        case DataSetName: c.DataSetName = valor; break;
        case DataSet: c.DataSet = valor; break;
        // Pieces of the width that verifico_campo allows for a picture line, joined again when the
        // object is written.
        case PicturePropData: c.Img = divido_texto(valor, kLineaImagen); break;
        case Text: {
            // The writer ends every line with CR LF; one is dropped so that writing what was
            // read gives the same file again.
            QString t = valor;
            if (t.endsWith(QLatin1String("\r\n")))
                t.chop(2);
            // The text stays one entry with its inner line breaks. For "A", CR LF, "B", CR LF, the
            // entry is "A", CR LF, "B", and texto_memo puts the last CR LF back.
            c.Texto = t.isEmpty() ? QStringList() : QStringList{t};
            break;
        }
        }
    }
}

}  // namespace

// Replaces the page and the objects with those of a definition from a file, or from the stream
// when no file name is given. On failure it shows the error, returns false and leaves the template
// as it was. The code, name and assignment don't change, so a later save goes to the template that
// was loaded before.
bool PlantillaImpresion::CargoDesdeArchivo(const QString& Archivo, QIODevice* Stream)
{
    const std::optional<QByteArray> datos = leo_bytes(Archivo, Stream);
    // The definition is read completely into this local value first, so that an invalid one can't
    // leave the template half replaced.
    DefinicionFr3 d;
    QString motivo;
    if (!datos || !leo_definicion_fr3(*datos, d, &motivo)) {
        // The reason is logged only when there were bytes to parse; when the reading itself failed
        // there is none to report.
        if (datos)
            qCWarning(lcGeneral).noquote() << "Definición de informe no válida:" << motivo;
        muestro_mensaje_error(mensaje_definicion_no_valida());
        return false;
    }
    leo_pagina(*this, d.pagina);
    // Objects are replaced, not added to, so those of the earlier template must go first.
    Campos.inicializo();
    for (const ElementoFr3& o : d.objetos)
        leo_campo(Campos.add(), o);
    return true;
}

}  // namespace dravolt
