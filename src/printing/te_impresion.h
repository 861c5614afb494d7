#pragma once
// Print templates: the page layout of one printed document (paper, margins, background picture)
// and its drawn objects (texts bound to print fields, lines, frames, pictures), kept as rows.
// The customs reference database holds the default and back-side templates (codes 1, 2, 3, 5,
// 6, 7); the main database holds the companies' own templates, assigned to a company, a country
// (0: any) and a document type, and the built-in fallbacks -1 (MIC), -2 (CRT) and -3 (MICCRT).

#include "base/lista_items.h"
#include "database/dbobj.h"
#include "database/vtxquery.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QBuffer;
class QIODevice;

namespace dravolt {

// One drawn object of a template. Positions and sizes are in the report engine's screen units
// (3.779 per millimetre); fonts, alignment and frames are kept as the engine names them.
class CampoPlantilla {
public:
    QString TipoCampo;          // "TfrxMemoView", "TfrxShapeView", "TfrxLineView", "TfrxPictureView", ...
    QString Nombre;
    double CTop = 0;
    double CLeft = 0;
    double Height = 0;
    double Width = 0;
    bool Diagonal = false;
    int FontCharset = 0;
    int FontColor = 0;
    int FontHeight = 0;
    QString FontName;
    int FontStyle = 0;
    int FontSize = 0;           // points; 0: not set, the height applies
    bool ParentFont = false;
    QString HAlign;             // e.g. "haBlock"
    QString FrameWidth;
    QString FrameColor;
    QString Shape;
    QString DataField;          // e.g. "CAMPO5-0"
    QString DataSet;
    QString DataSetName;        // e.g. "XMLCabezalMIC"
    QStringList Texto;          // one item may hold line breaks
    QStringList Img;            // picture of a picture object as hexadecimal text, in lines
};

// The objects of a template; an object's position in the collection is its order in the tables.
class CamposPlantilla {
public:
    CamposPlantilla(DBConn& db, DBConn& dbDrav);
    CamposPlantilla(const CamposPlantilla&) = delete;
    CamposPlantilla& operator=(const CamposPlantilla&) = delete;

    CampoPlantilla& add();
    CampoPlantilla* get_item(int i);            // nullptr past the last object
    const CampoPlantilla* get_item(int i) const;
    int Count() const { return static_cast<int>(m_items.size()); }
    void inicializo();                          // no objects

    // The objects of template `codigo` of the main database; when it has none, those of the
    // reference template with the same code (without pictures).
    void CargoPorIDPlantilla(int codigo);
    // The objects of a reference template; the font size of the objects bound to print fields.
    void CargoPorIDPlantillaDNA(int codigo);

    // Every object bound to print field `nom` gets `val` as its only text line.
    void Modifico_Valor(const QString& nom, const QString& val);
    // The text of the last object bound to `nom`, each line followed by a line break.
    QString Doy_Valor(const QString& nom) const;

    // Rewrites the objects, their text lines and (main database) their picture lines, inside
    // the caller's transaction. Texts longer than their column refuse the save before any SQL.
    void salvo_campos(int codigo);
    void salvo_campos_dna(int codigo);

    // The font size of the object named `nom` of reference template `idPlan`; 0 when there is
    // none, or when the reference database has no templates (logged).
    int getFontSizeXPlantillaYNombre(int idPlan, const QString& nom);
    // Stores a new font size for that object; a size below 1 is refused with an error.
    void setFontSizeXPlantillaYNombre(int idPlan, const QString& nom, int fontSizeNew);
    // A font size typed by the user: a whole number of at least 1, else false.
    static bool leo_tamano_letra(const QString& texto, int& tamano);

private:
    void cargo(TVtxQuery& cab, TVtxQuery& lineas, int codigo, bool dna, bool con_imagenes);

    TVtxQuery consDNA;
    TVtxQuery consDNA2;
    TVtxQuery consDrav;
    TVtxQuery consDrav2;
    std::vector<std::unique_ptr<CampoPlantilla>> m_items;
};

class PlantillaImpresion {
public:
    // Reference connection first, main connection second. Creates the template tables of the
    // main database that are missing (IMPTE001 to IMPTE006, and the background and picture
    // lines IMPTE009 and IMPTE010) with their indexes; a failing creation raises.
    PlantillaImpresion(DBConn& adoDNA, DBConn& dbDrav);
    PlantillaImpresion(const PlantillaImpresion&) = delete;
    PlantillaImpresion& operator=(const PlantillaImpresion&) = delete;

    // Everything cleared except SoloDatos.
    void inicializo();
    void SetCodigo(int Cod) { Codigo = Cod; }
    int doyID() const { return Codigo; }
    // The main database, where the templates are stored.
    DBConn& base_principal() const { return consDrav.Database(); }
    // 1 "MIC", 2 "CRT", 3 and 4 "MICCRT"; empty for any other.
    static QString Doy_desc_tipo_Doc(int TipoDoc);

    // A template of the main database with its assignment, objects and background; false (the
    // template untouched) when the code has no header or no assignment.
    bool CargoPorCodigo(int cod);
    // A reference template: loaded as a new template of the main database (Codigo 0, SoloDatos
    // off); its objects only when `cargarCampos`.
    bool CargoPorCodigoDNA(int cod, bool cargarCampos);
    // The template that prints a document of type CTipo (1 MIC, 2 CRT, 3 and 4 continuation)
    // for a company and a destination country: the company's for that country, else the
    // company's for any country (the highest code first at both), else the built-in fallback
    // of the type. False when nothing could be loaded.
    bool Cargo_X_Pais_Empresa(int CPais, int CEmpresa, int CTipo);

    void CargoImagen(int IDImg);
    void CargoImagenDNA(int IDImg);

    // Saves to the main database in one transaction: a new code when Codigo is 0 (any other
    // code is saved in place, its header row made when missing), the header, the one assignment
    // of the company, country and type, the objects and, with SalvarFondo, the background lines.
    // A failure raises with nothing written and Codigo as it was.
    void Salvo(bool SalvarFondo);
    // The same to the reference database, which stores the blanks of text lines as "~"; the
    // template keeps exactly one assignment there, and the background is always rewritten.
    void SalvoDNA();
    // Replaces the background lines of template idPla in the main database.
    void salvoImagen(int idPla, const QStringList& newImg);
    void salvoImagen(int idPla);

    bool existe_tabla_plantillas();
    void creo_tablas_plantillas();

    // Deleting in the main database, each in one transaction.
    // Template `auxcod` with its objects, texts, pictures, background and assignments.
    void EliminoPlantilla(int auxcod);
    // The assignment of a company, country and stored type; the template itself goes only when
    // no other assignment uses it. Raises "No se pudo eliminar la plantilla" on any error.
    void EliminoPlantilla(int CPais, int CEmpresa, const QString& CTipo);
    // Every assignment of a company, country and document type (1 MIC, 2 CRT, 3 MICCRT); the
    // templates stay stored.
    void EliminoTodasLasPlantillas(int CPais, int CEmpresa, int CTipo);
    // Every template row of the main database.
    void EliminaTodo();

    // Lists and lookups. A reference database without template tables gives empty lists and 0
    // (with a log line).
    // The names of the reference templates in code order.
    void cargo_combo(ListaItems& combo);
    // Names of reference templates by their assignment; a negative country or company and an
    // empty type do not filter. Ordered by name.
    void cargo_comboXPaisEmpresa(ListaItems& combo, int Cpais, int CEmpresa, const QString& Tipo);
    // The code of the reference template of that name (trimmed, upper case); 0 when none.
    int doy_codigo(const QString& nombre);
    // The highest template code assigned to a company, country and document type; 0 when none.
    int doy_codigo(int Cempresa, int CPais, int CTipo);
    int doyCantidadDePlantillas(int CTipo, int CPais, int CEmpresa);
    // How many assignments (of any company, country or type) use template `codigo`.
    int asignaciones_de_plantilla(int codigo);
    // The configured assignments: company name, country name and type, in that order.
    void CargoLV(ListaItems& Lv);
    // The country as the assignment list shows it: the partners by name, "PAIS 0" for any
    // country, any other code as its number.
    static QString nombre_pais_asignacion(int pais);
    // The field names of reference data set `tipoDoc`, ordered by name.
    QStringList obtenerCamposDisponiblesDNA(int tipoDoc);
    // The template codes assigned to a stored type, as texts, once per assignment, in code order.
    QStringList obtenerListaDePlantillas(const QString& tipoDoc);

    // Turns the page layouts of the previous version's database `anterior` (TR000024 with its
    // fields TR000021 and their texts TR000017) into templates of the main database.
    void ImportoViejas(DBConn& anterior);

    // Gives the main database the built-in templates -1, -2 and -3 that it lacks, copied from
    // reference templates 1, 2 and 3 in one transaction. Returns how many were made.
    int copio_predeterminadas();

    // The template as a report definition (.fr3): UTF-8 without byte-order mark, CR LF line
    // ends, one report page with the template's memo, shape, line and picture objects (others
    // are left out); with SoloDatos the unbound memos, the shapes and the lines are hidden.
    QByteArray definicion_fr3() const;
    // Writes that definition to the file `archivo` (replaced), or, when `archivo` is empty, into
    // `Stream` (emptied first, left at its start). The template is not changed. Raises when the
    // file cannot be written.
    void SalvoEnArchivo(const QString& archivo, QBuffer* Stream = nullptr);
    // Reads a definition from the file `Archivo`, or from `Stream` from its start when `Archivo`
    // is empty: the page's paper, margins, column width and background, and every direct child
    // of the page as one object (Campos cleared first). Column positions and guides, font sizes
    // and ParentFont are not read back; Codigo, Nombre, Pais, Empresa, Tipo and SoloDatos are
    // never touched. A file that cannot be read or parsed, declares a document type or an
    // entity, or has no report page shows the error message and leaves the template unchanged
    // (false).
    bool CargoDesdeArchivo(const QString& Archivo, QIODevice* Stream = nullptr);

    int Codigo = 0;             // 0: not stored yet; negative: a built-in fallback
    QString Nombre;
    double Ancho = 0;           // paper, millimetres
    double Alto = 0;
    int TamanoPapel = 0;        // printer paper code: 9 A4, 256 user-defined size
    double MargenIZQ = 0;
    double MargenDER = 0;
    double MargenARR = 0;
    double MargenABA = 0;
    double AnchoColumnas = 0;
    QString TextoColumnas;
    QString GuiasH;
    QString GuiasV;
    CamposPlantilla Campos;
    int Pais = 0;               // 0: any country
    int Empresa = 0;
    QString Tipo;               // "MIC", "CRT" or "MICCRT"
    bool SoloDatos = false;     // pre-printed paper: only the data are printed
    QStringList Img;            // background picture as hexadecimal text, in lines

private:
    void leo_cabezal(TVtxQuery& q);
    void escribo_cabezal(TVtxQuery& q);
    void escribo_fondo(TVtxQuery& q, int codigo, const QStringList& lineas);
    void cargo_imagen(TVtxQuery& q, int id);
    // One save on q's database: the reference one (`dna`) keeps one assignment per template and
    // no pictures of objects; the main one one assignment per company, country and type.
    void salvo_en(TVtxQuery& q, bool dna, bool con_fondo);

    TVtxQuery consDNA;
    TVtxQuery consDrav;
};

extern std::unique_ptr<PlantillaImpresion> gl_plantilla_impresion;

}  // namespace dravolt
