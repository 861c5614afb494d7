#pragma once
// The import of manifests prepared by another system: one XML file per manifest in an import
// folder. Each file builds the manifest in the manifest object it is handed, creates the CRTs it
// lists that do not exist yet (through the CRT object it is handed), allocates the CRT lines of its
// associations and saves the manifest as new ("Preparado", change code "A", modified), with the
// printed values of the manifest and of the CRTs it created. Everything one file writes is one
// transaction: a file with any error leaves nothing behind and keeps its messages; a file imported
// without messages is copied byte for byte to procesados/<name>.pro and removed. A name, plate or
// code the file gives that the database does not know is an error of the file (with its element's
// name), and so is a CRT to create that the CRT editor would refuse (with the editor's message),
// both found before anything is written. The manifest editor's checks of "Aceptar" run over the
// header read: an entry (exit) customs office on an exit (entry) manifest is left out, and that,
// what the editor would refuse first and the questions it would ask are noted in the file's row.
// The route is stored as written. The file carries no freight split: every CRT it creates is stored
// as waiting for its split (crt::falta_desglose), and the file's row says so.  The file (root of
// any name; lists: every child element is one entry, whatever its name; a child is found by its
// exact name, else as the last one whose local name matches in any case):   NUMERO, EMPRESA
// (foreign document number of the own company), TIPO (INGRESO, EGRESO,   OPCIONAL), FCHCRUCE,
// FCHLLEGADA, FCHEMISION (dd/MM/yyyy), PAISORIGEN, LUGARPARTIDA,   CIUDADSALIDA, PAISDESTINO,
// LUGARDESTINO, CIUDADENTRADA, ADUANAENTRADA, LUGAR_OPERENTRADA,   ADUANADESTINO,
// LUGAR_OPERDESTINO, MAT_TRACTOR, CHOFER, MAT_SEMI, ADUANAINGRESO,   ADUANASALIDA, RUTA,
// OficializaWeb,   CRTS: NUMCRT, EMPRESA, PAISEMBARQUE, REMITENTE, PAISDESTINO, CIUDADDESTINO,
// DESTINATARIO,         CONSIGNATARIO, ESTRANSITO, DESTINATARIOTRANSITO, FLETE, SEGURO,
// PRORRATEOFLETE,         PRORRATEOSEGURO,         LINEAS: DESCRIPCION, TIPOBULTO, BULTOS, BRUTO,
// VALOR, VOLUMEN, MONEDA         IMAGENES: IMAGENNUMERO, IMAGENNUMSECUENCIAL, REGISTROTIPO
// ASOCIACIONES: EMPRESA, CRT, LINEA, BULTOS, VALOR, BRUTO, FLETE, SEGURO, MONEDA, TIPOBULTO  The
// objects it works through are handed to it (ContextoImportacionMic), besides the printing hooks of
// the manifest and the CRT. Its manifest, CRT and company objects hold the records of the last file
// afterwards.

#include "base/coleccion.h"
#include "parties/maestros.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace dravolt {

class crt;
class ElementoXml;
class HijosXml;
class mic;
class Mic_linea;
class prorrateos;
class tipo_transp;

// The objects an import works through, named for what the import does with them.
// The manifest and CRT objects are the ones the import builds and saves the documents in; the
// rest look up the names a file gives.
struct ContextoImportacionMic {
    mic& manifiesto;
    crt& carta_porte;
    Maestros maestros;             // the companies, vehicles, drivers, customers, places, currencies
                                   // and kinds of package a file names
    tipo_transp& tipos_transporte;
    prorrateos& tipos_prorrateo;   // the apportionment kinds a CRT to create may name
};

// One XML file of a listing.
class TArchivoImportar {
public:
    QString nombre;             // the file name without its folder
    QString extension;          // with its dot, as written
    QStringList errores;        // the messages of its imports while the list lives
    // What the clerk must still complete in what an import of it saved (a CRT's freight split, a
    // field the editor would refuse, a box its papers would print empty), while the list lives.
    QStringList avisos;
    // What the clerk should look at, though nothing is missing: what the editor would have asked
    // (said as a fact, not as a question) and what the import left out.
    QStringList revisar;
};

class TListaArchivos : public Coleccion<TArchivoImportar> {
public:
    TArchivoImportar& add() { return Coleccion<TArchivoImportar>::add(); }
    TArchivoImportar* get_archivo(int i) { return get_item(i); }
};

// Files over this size are refused as not well formed, and so are documents nested deeper than
// kProfundidadMaxima elements.
inline constexpr qint64 kTamanoMaximoImportacion = 20 * 1024 * 1024;
inline constexpr int kProfundidadMaxima = 100;

class ImportacionMic {
public:
    explicit ImportacionMic(const ContextoImportacionMic& contexto) : ctx(contexto) {}

    TListaArchivos archivos;

    // Lists the ordinary files of the folder whose name ends in ".xml" (any case), by name. The
    // list is emptied first; a file already listed keeps its messages. False, with the list
    // untouched, when the folder does not exist.
    bool listo_archivos(const QString& carpeta);

    // Imports one file of the folder. Its messages of this import are added to the file's list;
    // true when it was saved and moved (this import gave it no message).
    bool importo_archivo(const QString& carpeta, TArchivoImportar& archivo);
    void olvido_archivo_anterior();

    // Imports every listed file with the extension ".xml" (any case), in order, telling after each
    // one how many are done of how many. Returns how many were imported.
    int importo_todos(const QString& carpeta,
                      const std::function<void(int hechos, int total, const QString& nombre)>& progreso = {});

private:
    // The manifest of one parsed file, inside the file's transaction; true when it was saved.
    bool importo_documento(const ElementoXml& raiz);
    // Each returns true when it met an error (its messages are in m_errores).
    bool importo_crts(const ElementoXml& lista);
    // The positions (from 1) of the entries of CRTS whose CRT is stored, asked in one statement
    // (or as busco_nombres_juntos found them); asked under the numbers' locks, it keeps what it
    // found as m_crts_tomados_bajo_bloqueos.
    QSet<int> crts_guardados(const ElementoXml& lista);
    // The (company, number) of each entry of CRTS the loop of importo_crts asks about (one with a
    // number of a CRT's width and a known company), and its position from 1.
    void numeros_de_crts(const ElementoXml& lista, QList<QPair<int, QString>>& numeros, QList<int>& posiciones);
    // The header's driver and the customers, destination cities and kinds of package the entries
    // of CRTS and ASOCIACIONES name, asked together (one statement per connection) as their owners
    // ask each, their answers kept in the file's names; a customer not found so is left to its
    // owner, which looks further. On the CRTs' connection the same statement also finds which
    // entries of CRTS are stored, as crts_guardados would, and the same message takes the locks
    // of their numbers and reads them again (held until the file's transaction ends). Only on a
    // server, where each statement is a round trip.
    void busco_nombres_juntos(const ElementoXml& raiz, const ElementoXml& crts, const ElementoXml& asociaciones);
    bool importo_lineas(const ElementoXml& lista, int posicion_crt);
    bool importo_imagenes(const ElementoXml& lista, int posicion_crt);
    bool importo_asociaciones(const ElementoXml& lista);
    // Looks every name of the header up; a name the database does not know adds its message.
    void leo_cabezal(const ElementoXml& raiz);
    // The manifest editor's checks of "Aceptar" over the header read: a customs office the
    // manifest's type does not take is left out, and that, the first refusal and every question
    // are noted for the file's row.
    void reviso_cabezal(const ElementoXml& raiz);
    // The printed values of the saved manifest and of the CRTs the file created; false, with the
    // message, when they could not be built.
    bool armo_impresion();
    void armo_documentos();     // the assemblies armo_impresion runs; errors raise
    int creo_crts();            // -1 when a CRT could not be saved
    void muevo_a_procesados(const QString& carpeta, const QString& nombre);

    ContextoImportacionMic ctx;
    QStringList m_errores;      // the messages of the file being imported
    QStringList m_avisos;       // what the clerk must complete in what the file saved
    QStringList m_revisar;      // what the clerk should look at in what the file saved
    // For each entry of CRTS, in order: whether its CRT was not stored when the file was read
    // (the save of one that another workstation stored since refuses its number, and the file
    // is tried again).
    std::vector<bool> m_crts_nuevos;
    // The positions of the entries of CRTS found stored by busco_nombres_juntos; none when it did
    // not ask (crts_guardados then asks).
    std::optional<QSet<int>> m_crts_guardados_leidos;
    // The (company, number) of those entries found stored when read again under the locks of
    // their numbers, in the same message, or by crts_guardados in a transaction that keeps every
    // other writer out; none when the locks were not taken there (the new ones' numbers are then
    // checked under the locks before they are created).
    std::optional<QSet<QPair<int, QString>>> m_crts_tomados_bajo_bloqueos;
    QList<int> m_crts_creados;  // keys of the CRTs this file created
    QStringList m_numeros_creados;   // and their numbers as saved, in the same order
    QStringList m_casillas_vacias;   // for each CRT it created, the boxes its papers print empty
    QHash<QString, int> m_empresas;   // companies by foreign document number, within one file
    // Customers, cities and package types the file names, as found (0: none), within one file:
    // a name is looked up once however many CRTs and lines give it.
    QHash<QString, int> m_vistos;
    // The customs reference data every file of a run asks alike, read once per run (importo_todos,
    // or a file imported alone): the code of the transport kind "VIA CARRETERA" and whether each
    // apportionment kind a CRT names is known. A later run reads them again.
    struct ReferenciaDeLaCorrida {
        std::optional<int> via_carretera;
        QHash<int, bool> prorrateos;
    };
    bool m_camion_cargado = false;   // the truck object holds the header's truck, read by its plate
    ReferenciaDeLaCorrida m_referencia;
    bool m_en_corrida = false;   // inside importo_todos
    // A CRT the file names, as found or created (by company and number): its key, number and
    // image, and once asked the packages balance of its lines. Within one file nothing else
    // changes them: the associations are written only by the manifest's save at the end.
    struct CrtDelArchivo {
        int codigo = 0;
        QString numero;
        int imagen = 0;
        bool con_saldos = false;
        QHash<int, double> saldos;   // by line number; a line missing here has none
        // For a CRT the file created: the currency and package type each line was written with.
        QHash<int, QPair<int, QString>> escritas;
    };
    QHash<QPair<int, QString>, CrtDelArchivo> m_crts_archivo;
    // Remembers the CRT object, just loaded or saved, as the file's CRT of that company and number.
    QHash<QPair<int, QString>, CrtDelArchivo>::iterator recuerdo_crt(int empresa, const QString& numero);

    // The associations, one by one: the stored CRTs they name locked first, in key order; the
    // file's CRT an association names (null, with its message, when it cannot be loaded); the
    // balances of the file's CRTs not read yet, at once; one association checked and added to
    // the manifest (true when it met an error); its CRT entry and line added, change code "A".
    void bloqueo_crts_de_asociaciones(const std::vector<HijosXml>& entradas);
    CrtDelArchivo* crt_de_asociacion(const QString& numero_crt, int empresa);
    void leo_saldos_del_archivo();
    bool importo_asociacion(const HijosXml& asociacion);
    Mic_linea& agrego_linea_asociada(const CrtDelArchivo& crt_del_archivo, int linea);
};

}  // namespace dravolt
