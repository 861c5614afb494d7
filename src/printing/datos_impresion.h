#pragma once
// The print data sets: the one-row data set in which a printed sheet reaches the report engine
// (its name and fields come from the reference database's IMPTE004 and IMPTE005: 1 the
// manifest cover "XMLCabezalMIC", 2 the CRT "XMLCabezalCRT", 3 the continuation sheet
// "XMLMicCrt"), the data packet file that writes such a row, and the assembly of a document's
// printed values from its print query and the field assembly rules.

#include "base/coleccion.h"
#include "database/dbobj.h"
#include "database/vtxquery.h"
#include "printing/contexto_impresion.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace dravolt {

class mic;

// The writer of a one-row data packet: an XML rowset file, UTF-8 with a byte-order mark, lines
// ended by CR LF.
class TXMLGenDataPacket {
public:
    enum TAttributeTypes { attint, attfloat, attstring, attGraphic };
    struct TAttribute {
        QString attname;
        TAttributeTypes atttype = attstring;
        int attlenght = 0;
    };

    void AddAtribute(const QString& Name, TAttributeTypes AttType, int AttLen);
    void AddData(const QStringList& datos);      // one record, a value per attribute
    // The file's bytes.
    QByteArray contenido() const;
    // Writes the file and returns its name: `tempdir` followed directly by `filename` when a
    // folder is given (the caller passes a folder path ending in its separator), else a fresh
    // name in the program's temporary folder of this run. A file that cannot be written raises.
    QString write_xml(const QString& filename, const QString& tempdir) const;

    std::vector<TAttribute> Attributes;
    std::vector<QStringList> Data;
};

// One field of a print data set.
class DatoImpresion {
public:
    QString Nombre;         // as the stored values name it ("CAMPO4-0"), or "Pie" for the copy legend
    QString Tipo;
    int Largo = 0;          // width
    QString valor;          // the value of the current document
    int tipo_dato = 0;
    bool modificado = false;    // written through Modifico_Valor
};

class DatosImpresion : public Coleccion<DatoImpresion> {
public:
    explicit DatosImpresion(DBConn& db);    // the reference database
    ~DatosImpresion();
    DatosImpresion(const DatosImpresion&) = delete;
    DatosImpresion& operator=(const DatosImpresion&) = delete;

    // Loads the definition of data set ID (the collection is not emptied first). A code without
    // rows keeps an empty name and no fields.
    void CargoPorCodigo(int ID);
    // Takes data set ID's definition (name, lines, fields; no values) from `otro` instead of
    // reading it again, when `otro` read exactly that one set, whole, from the same database
    // and this collection is still empty. False (nothing done) otherwise.
    bool copio_definicion(const DatosImpresion& otro, int ID);
    DatoImpresion* Doy_Item_X_Nombre(const QString& Nom);     // the first of that exact name
    void Modifico_Valor(const QString& nom, const QString& val);
    QString Doy_Valor_x_nombre_campo(const QString& nom) const;
    // Writes the data packet of the current values ("datos.ixml" in the folder DestFile) and
    // returns the file's name. A value longer than its field's width is written whole.
    QString GeneroArchivo(const QString& DestFile) const;

    // Builds and stores the printed values of a document: kind 1 a manifest (its cover, then the
    // continuation sheets of two CRTs each), kind 2 a CRT. The document is read by its key into
    // objects of its own. Without `rearmar`, values already stored stay as they are. One
    // transaction: a failure raises and leaves the previously stored values whole. Works on the
    // objects of `ctx`.
    void armo_campos_impresion(const ContextoImpresion& ctx, int tipo, int codigo, bool rearmar);

    TVtxQuery cons;
    QString Nombre;
    bool Lineas = false;

private:
    void armo_mic(const ContextoImpresion& ctx, int codigo);
    void armo_crt(const ContextoImpresion& ctx, int codigo);

    std::unique_ptr<mic> m_mic;     // the manifest being assembled, made on first use
    int m_juego_leido = 0;          // the one set read whole into an empty collection; 0 none, -1 several
};

// The number in a printed total: the field's text without its line breaks, trimmed, with the
// separators of `mascara` (a number mask whose last separator is a comma uses points for
// thousands and a comma for decimals), read as the longest leading number; 0 when it does not
// start with one.
double leo_numero_impreso(const QString& texto, const QString& mascara);

// The program's three print data sets as a caller hands them: each is optional (null when it was
// not made).
struct JuegosDatosImpresion {
    const DatosImpresion* caratula = nullptr;       // code 1, a manifest's cover
    const DatosImpresion* crt = nullptr;            // code 2, a CRT
    const DatosImpresion* continuacion = nullptr;   // code 3, a manifest's continuation sheet
};

extern std::unique_ptr<DatosImpresion> gl_datos_impresion_mic;
extern std::unique_ptr<DatosImpresion> gl_datos_impresion_crt;
extern std::unique_ptr<DatosImpresion> gl_datos_impresion_miccrt;

}  // namespace dravolt
