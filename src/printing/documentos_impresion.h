#pragma once
// The print bundles: a private set of the objects that printing a CRT or a manifest needs (a
// template, the three data sets, the stored print values, a manifest and a CRT), so that
// printing never disturbs the global objects the editors work on. The program keeps one list,
// gl_documentos, made at start-up with one bundle; the print routines use its first bundle.

#include "database/dbobj.h"

#include <QString>

#include <memory>
#include <vector>

namespace dravolt {

class PlantillaImpresion;
class DatosImpresion;
struct JuegosDatosImpresion;
class Tdatos;
class mic;
class crt;

class TDocumento {
public:
    // Reference connection first, main connection second. Loads the three data sets (1 cover,
    // 2 CRT, 3 continuation sheet); a set whose model in `modelos` (the program's own data sets)
    // was read whole from the same database is copied from it instead.
    TDocumento(DBConn& dna, DBConn& drav, const JuegosDatosImpresion& modelos);
    ~TDocumento();
    TDocumento(const TDocumento&) = delete;
    TDocumento& operator=(const TDocumento&) = delete;

    int Copia = 0;              // the copy pass being printed, from 1
    int TotMarcadas = 0;        // legends ticked in the print dialog
    int TotImpresiones = 0;     // passes: TotMarcadas, plus one when extra copies were asked for

    std::unique_ptr<PlantillaImpresion> Plantilla;
    std::unique_ptr<DatosImpresion> JuegoDatosMic;
    std::unique_ptr<DatosImpresion> JuegoDatosCrt;
    std::unique_ptr<DatosImpresion> JuegoDatosMicCrt;
    std::unique_ptr<Tdatos> Datos_Impresion;
    std::unique_ptr<dravolt::mic> mic;
    std::unique_ptr<dravolt::crt> crt;
};

class TDocumentos {
public:
    // Reference connection first, main connection second; one bundle is added, its data sets
    // copied from the program's own (`modelos`) when those were read from the same database.
    // Later bundles read their data sets.
    TDocumentos(DBConn& dna, DBConn& drav, const JuegosDatosImpresion& modelos);
    ~TDocumentos();
    TDocumentos(const TDocumentos&) = delete;
    TDocumentos& operator=(const TDocumentos&) = delete;

    TDocumento& agrego_documento();
    // The first bundle.
    TDocumento& get_Doc() { return *m_documentos.front(); }
    int Count() const { return static_cast<int>(m_documentos.size()); }

    DBConn& BaseDNA;
    DBConn& BaseDrav;

private:
    std::vector<std::unique_ptr<TDocumento>> m_documentos;
};

extern std::unique_ptr<TDocumentos> gl_documentos;

// One document of the batch-print queue.
struct TDocumentoImprimir {
    int codigo = 0;             // the document's key
    int tipo = 0;               // 1 manifest, 2 CRT
    QString Numero;             // the number as the picker showed it
};

// The batch-print queue, in queue order.
class TDocumentosImprimir {
public:
    TDocumentoImprimir& add();
    TDocumentoImprimir& addItem(int codigo, int TipoDoc, const QString& Numero);
    const TDocumentoImprimir& get_item(int i) const { return m_items.at(i); }
    int Count() const { return static_cast<int>(m_items.size()); }

private:
    std::vector<TDocumentoImprimir> m_items;
};

}  // namespace dravolt
