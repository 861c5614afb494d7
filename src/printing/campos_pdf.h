#pragma once
// PDF import of manifests and CRTs. The program keeps the tables an import would read (the
// positions of the printed fields on a page, TRCamposPDF, and the equivalences of imported texts,
// TRRelImpoPDF) in the main database, and the import's steps: count the documents of the file,
// let the user choose one when there are several, read it into the manifest or CRT object.
// Reading PDF files is not part of the program: the count is always 0, so an import reports that
// nothing was imported, and the font list of a file is empty.

#include "database/dbobj.h"
#include "database/vtxquery.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace dravolt {

class crt;
class mic;

// One document found in a file: its text and its code (above 0 when it can be imported, 0 when
// it is already in the database).
struct DocumentoPDF {
    QString texto;
    int codigo = 0;
};

// The windows of an import: the wait window and the choice among several documents. The default
// shows nothing and chooses nothing.
class VentanasImportacionPDF {
public:
    virtual ~VentanasImportacionPDF() = default;
    virtual void muestro_espera() {}
    virtual void oculto_espera() {}
    // The index of the chosen document; nothing when cancelled. `crt` shows the choice between
    // a total and a partial import.
    virtual std::optional<int> elijo_documento(const QList<DocumentoPDF>&, bool /*crt*/) { return std::nullopt; }
};

class CamposPDF {
public:
    // Customs reference connection first, main connection second. Makes the tables in the main
    // database when either is missing (se_creo_tabla then true); a failure to make them is logged
    // and start-up goes on.
    CamposPDF(DBConn& DNA, DBConn& dbDrav);
    CamposPDF(const CamposPDF&) = delete;
    CamposPDF& operator=(const CamposPDF&) = delete;

    bool existen_tablas_pdf();
    void creo_tablas_pdf();
    // Rewrites the seed positions (the rows valid from "19000101") in one transaction.
    void cargo_coordenadas_pdf();

    // Imports the document of a PDF file into the manifest (cleared first) or the CRT (cleared
    // first); true when one was imported.
    bool Importar_Desde_PDF(const QString& Camino, mic& Mic, VentanasImportacionPDF& ventanas);
    bool Importar_Desde_PDF(const QString& Camino, crt& Crt, VentanasImportacionPDF& ventanas);

    // The fonts a PDF file uses.
    QStringList ListoFuentes(const QString& archivo) const;

    // The reading steps of an import, where a reader of PDF files would go: no documents here.
    virtual ~CamposPDF() = default;
    virtual int cuento_documentos_mic(const QString& archivo) const;
    virtual int cuento_documentos_crt(const QString& archivo) const;
    virtual QList<DocumentoPDF> cargo_documentos_mic(const QString& archivo) const;
    virtual QList<DocumentoPDF> cargo_documentos_crt(const QString& archivo) const;
    virtual bool importo_mic(const QString& archivo, mic& Mic, const QString& elegido, bool total) const;
    virtual bool importo_crt(const QString& archivo, crt& Crt, const QString& elegido, bool total) const;

    TVtxQuery cons;             // customs reference database
    TVtxQuery consGeneral;      // main database
    bool se_creo_tabla = false;

private:
    template <typename Documento>
    bool importo(const QString& camino, Documento& doc, VentanasImportacionPDF& ventanas, bool es_crt);
};

// The seed rows of TRCamposPDF: layout, the rectangle (x1, y1, x2, y2) and the field.
struct PosicionCampoPDF {
    int tipo, x1, y1, x2, y2;
    double campo;
};
const QList<PosicionCampoPDF>& posiciones_campos_pdf();

extern std::unique_ptr<CamposPDF> gl_campos_pdf;

}  // namespace dravolt
