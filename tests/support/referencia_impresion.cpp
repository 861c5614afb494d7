/*
 * Writes a small fixed set of print reference data into a customs database. One constant array of
 * rules is walked twice, first for the field names in impte008 and then for the assembly rules in
 * TR600017, so both tables speak of the same fields. The loading function drops and recreates its
 * own tables and can be run again on the same database. The template tables come from a separate
 * function that only creates them, so it expects a database without them.
 */
#include "support/referencia_impresion.h"

#include <QStringList>

namespace dravolt::pruebas {

namespace {

// One part of a printed field; a field made of several parts takes several rows. The texts are
// pasted between quotes into SQL, so none may hold a single quote.
struct Regla {
    int tipo;
    const char* nro;
    const char* campo;
    int baja;
    const char* valor;
    const char* tipo_formato;
    const char* formato;
};

// kind, field, part source, line break, fixed text, format kind, format argument (parts in order)
const Regla kReglas[] = {
    {1, "4", "NUMERO", 0, "", "", ""},
    {1, "5", "VALOR FIJO", 0, "?", "", ""},
    {1, "6", "FECHA", 0, "", "FECHA", "dd/mm/yyyy"},
    {1, "7", "PAIS_DESTINO", 0, "", "PAISADUANA", ""},
    {1, "8", "CHO_NOM", 1, "", "", ""},
    {1, "8", "CHO_DOC", 0, "", "", ""},
    {1, "9", "VALOR FIJO", 0, "", "LISTA", ""},
    {2, "2", "NUMERO", 0, "", "", ""},
    {2, "11", "CANTIDAD", 0, "", "FLOAT", "#,##0.00"},
    {2, "11", "DESCRIPCIONLARGA", 0, "", "RENGCRT", ""},
    {2, "12", "BRUTO", 0, "", "FLOAT", "#,##0.00"},
    {2, "13", "REM_NOMBRE", 0, "", "", ""},
    {2, "14", "VALOR FIJO", 0, "", "LISTA", ""},
    {3, "5", "VALOR FIJO", 0, "?", "", ""},
    {3, "30", "VALOR FIJO", 0, "", "", ""},
    {3, "31", "PESO_BRUTO", 0, "", "FLOAT", "#,##0.00"},
    {3, "32", "FOB", 0, "", "FLOAT", "#.##0,00"},
    {3, "33", "NUM_CONOC", 0, "", "", ""},
    {3, "34", "SIGNO_MONEDA", 0, "", "", ""},
    {3, "38", "CANT_BULTO", 0, "", "", ""},
    {3, "38", "TIPO_BULTO_DESC", 0, "", "", ""},
    {3, "38", "VALOR FIJO", 0, "", "RENGCRT", ""},
    {3, "42", "VALOR FIJO", 0, "", "", ""},
    {3, "43", "VALOR FIJO", 0, "", "", ""},
    {3, "44", "VALOR FIJO", 0, "", "", ""},
    {3, "45", "VALOR FIJO", 0, "", "", ""},
    {3, "46", "VALOR FIJO", 0, "", "", ""},
    {3, "47", "VALOR FIJO", 0, "", "", ""},
};

}  // namespace

void creo_tablas_plantillas_referencia(DBConn& dna)
{
    dna.ejecuto(QStringLiteral("create table IMPTE001 (codigo integer, Nombre varchar(100), Ancho double precision, "
                               "Alto double precision, TamanoPapel integer, MargenIZQ double precision, MargenDER double "
                               "precision, MargenARR double precision, MargenABA double precision, AnchoColumnas double "
                               "precision, TextoColumnas varchar(100), GuiasH varchar(100), GuiasV varchar(100))"));
    dna.ejecuto(QStringLiteral("create table IMPTE002 (IDPlantilla integer, Orden integer, TipoCampo varchar(20), Nombre "
                               "varchar(100), CTop double precision, CLeft double precision, Height double precision, "
                               "Width double precision, Diagonal integer, FontCharset integer, FontColor integer, FontHeight "
                               "integer, FontName varchar(20), FontStyle integer, ParentFont integer, HAlign varchar(50), "
                               "FrameWidth varchar(50), FrameColor varchar(50), Shape varchar(50), DataField varchar(50), "
                               "DataSetName varchar(50), DataSet varchar(50), CampoDocumento integer, FontSize integer)"));
    dna.ejecuto(QStringLiteral("create table IMPTE003 (IDPlantilla integer, Orden integer, Ordinal integer, Texto varchar(250))"));
    dna.ejecuto(QStringLiteral("create table IMPTE006 (CodigoPlantilla integer, Empresa integer, Pais integer, tipo "
                               "varchar(240), solodatos integer)"));
    dna.ejecuto(QStringLiteral("create table IMPTE009 (IDPlantilla integer not null, orden integer not null, Linea varchar(200))"));
}

void cargo_referencia_impresion(DBConn& dna)
{
    // These are the four tables created below; dropping them first is what makes a second call
    // work.
    for (const char* t : {"IMPTE004", "IMPTE005", "impte008", "TR600017"})
        dna.ejecuto(QStringLiteral("drop table if exists ") + QLatin1String(t));
    dna.ejecuto(QStringLiteral("create table IMPTE004 (codigo integer, Nombre varchar(100), Lineas integer)"));
    dna.ejecuto(QStringLiteral("create table IMPTE005 (codigoJuego integer, orden integer, Nombre varchar(100), "
                               "Tipo varchar(100), largo integer, TipoDato integer)"));
    // The first column is the number that codigoJuego refers to in IMPTE005, so the fields of
    // XMLCabezalMIC are the rows there that start with 1.
    dna.ejecuto(QStringLiteral("insert into IMPTE004 values (1, 'XMLCabezalMIC', 0), (2, 'XMLCabezalCRT', 1), "
                               "(3, 'XMLMicCrt', 0)"));
    // The rows of set 2 go in with orden 1 ahead of orden 0, so a query without an order by can
    // give CAMPO11-0 before CAMPO2-0.
    dna.ejecuto(QStringLiteral("insert into IMPTE005 values (1, 0, 'CAMPO4-0', 'String', 60, 1), "
                               "(1, 1, 'CAMPO5-0', 'String', 10, 1), (1, 2, 'Pie', 'String', 85, 1), "
                               "(2, 1, 'CAMPO11-0', 'String', 2000, 1), (2, 0, 'CAMPO2-0', 'String', 30, 1), "
                               "(3, 0, 'CAMPO31-0', 'String', 20, 1), (3, 1, 'CAMPO31-0B', 'String', 20, 1)"));

    dna.ejecuto(QStringLiteral("create table impte008 (codigo_campo varchar(30), documento integer, "
                               "nombre_campo varchar(50), tieneVariasLineas integer)"));
    // First walk over the rules: one name row for each field and document it appears on.
    QStringList nombres;
    for (const Regla& r : kReglas) {
        const QString nro = QString::fromLatin1(r.nro);
        const QString fila = QStringLiteral("('%1', %2, '%3', %4)");
        // Kind 3 covers two documents, 3 with plain names and 4 with the "B" names. Field 31 gives
        // CAMPO31-0 for document 3 and CAMPO31-0B for document 4, fields from 42 up exist only in
        // document 4, and field 5 only in document 3.
        if (r.tipo == 3) {
            const bool solo_b = nro.toInt() >= 42;
            if (!solo_b)
                nombres << fila.arg(nro).arg(3).arg(QStringLiteral("CAMPO%1-0").arg(nro)).arg(0);
            if (nro != QLatin1String("5"))
                nombres << fila.arg(nro).arg(4).arg(QStringLiteral("CAMPO%1-0B").arg(nro)).arg(0);
        } else {
            // For kinds 1 and 2 the document number is the kind itself. Field 11 alone is marked
            // as having several lines, giving ('11', 2, 'CAMPO11-0', 1).
            nombres << fila.arg(nro).arg(r.tipo).arg(QStringLiteral("CAMPO%1-0").arg(nro)).arg(nro == QLatin1String("11") ? 1 : 0);
        }
    }
    // A field with several parts yields the same row once per part: field 38 has three rules, so
    // each of its two names was added three times. Without this step impte008 would hold repeated
    // names.
    nombres.removeDuplicates();
    dna.ejecuto(QStringLiteral("insert into impte008 values ") + nombres.join(QStringLiteral(", ")));

    dna.ejecuto(QStringLiteral(
        "create table TR600017 (empresa integer, pais integer, tipo integer, NRO_CAMPO varchar(30), orden integer, "
        "campo varchar(50), baja_linea integer, valor varchar(200), def varchar(1), tabla_referencia varchar(50), "
        "campo_referencia varchar(50), base_referencia varchar(50), Tipo_formato varchar(250), formato varchar(250))"));
    QStringList filas;
    QString anterior;
    int orden = 0;
    // Second walk: the same rules in the same sequence, now one row per part.
    for (const Regla& r : kReglas) {
        const QString clave = QStringLiteral("%1/%2").arg(r.tipo).arg(QString::fromLatin1(r.nro));
        // Numbers the parts within a field, starting again at 0 when the kind or field changes:
        // the three rules of 3/38 get 0, 1 and 2, and 3/42 gets 0. This compares with the previous
        // rule only, so the parts of a field must stay next to each other in kReglas.
        orden = clave == anterior ? orden + 1 : 0;
        anterior = clave;
        // Only LISTA rules name a reference table and field; in the other rows both columns are
        // empty strings, not nulls.
        const bool lista = QLatin1String(r.tipo_formato) == QLatin1String("LISTA");
        // Each arg() call fills the lowest marker still left, so the calls must keep the order of
        // the markers, and a rule text holding a percent sign and a digit would be taken for a
        // marker by a later call. The insert lists no columns, so the values must also follow the
        // column order of the create table above; def and base_referencia are the two fixed empty
        // strings.
        filas << QStringLiteral("(0, 0, %1, '%2', %3, '%4', %5, '%6', '', '%7', '%8', '', '%9', '%10')")
                     .arg(r.tipo)
                     .arg(QString::fromLatin1(r.nro))
                     .arg(orden)
                     .arg(QString::fromLatin1(r.campo))
                     .arg(r.baja)
                     .arg(QString::fromLatin1(r.valor))
                     .arg(lista ? QStringLiteral("TR600016") : QString())
                     .arg(lista ? QStringLiteral("pais") : QString())
                     .arg(QString::fromLatin1(r.tipo_formato))
                     .arg(QString::fromLatin1(r.formato));
    }
    // All rows go in with one statement, so the set is not left half inserted.
    dna.ejecuto(QStringLiteral("insert into TR600017 values ") + filas.join(QStringLiteral(", ")));
}

}  // namespace dravolt::pruebas
