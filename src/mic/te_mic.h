#pragma once
// The manifest (MIC/DTA) of one truck trip and its details: the CRTs it carries with the CRT
// lines allocated to the trip, the containers that carry each line, the containers, the seals,
// the countries of passage and the authorised operators. Each detail that customs receives
// carries a change code (operacion): "A" new, "M" modified, "B" removed (kept until customs
// accepts the removal), empty when nothing is pending, and for a CRT also "I" (only its customs
// image changed). The header's pending operation is tipo_reg: "A", "M", "B" or "O"
// (officialization of a ballast manifest).
//
// The manifest owns the manifest tables of the main database (TR600007 header, TR600008 CRTs,
// TR600009 line allocations, TR600012 customs errors, TR600013 seals, TR600015 containers,
// TR600016 countries of passage, TR600019 line-container links, TR600128 CRT images); its
// constructor creates those that are missing, except TR600015 and TR600019, which the numbered
// schema upgrades create together with the later header columns.

#include "base/coleccion.h"
#include "base/lista_items.h"
#include "database/dbobj.h"
#include "database/guardado_confirmado.h"
#include "database/vtxquery.h"
#include "reference/obj_oea.h"
#include "parties/maestros.h"
#include "crt/imagenes_crt_en_mic.h"
#include "crt/te_mic_crt_imagenes.h"

#include <QDate>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace dravolt {

class camiones;
class chofer;
class crt;
class empresa;
class representante;
class semis;
class Tipo_Doc_Personal;

// The change code a save stores for a CRT entry or a line: `operacion_dna`, or `operacion`
// itself when `operacion_dna` is "X" (what loading sets).
QString operacion_a_guardar(const QString& operacion, const QString& operacion_dna);

// ---- Line-container links ----

// One container that carries (part of) a line.
class aso_linea_conten {
public:
    QString contenedor;         // container number, 17
    double bultos = 0;          // packages of the line in that container
    QString operacion;          // change code; stored as it is (links have no override)
    bool numerado = false;
};

// The containers that carry one line.
// add gives a new, empty link at the end; inicializar removes every link.
class asos_Linea_conten : public Coleccion<aso_linea_conten> {
public:
    // A new link to the container with those packages, "A" and not numbered; nothing changes
    // when the line already has a link to that container (its packages stay).
    void agregar_aso(const QString& contenedor, double bultos);
    aso_linea_conten* get_contenedor(const QString& contenedor);   // the last link to it, else none
    // The packages the links declare to customs, leaving out the links to `excepto` and those
    // being removed ("B").
    double bultos_declarados(const QString& excepto = QString()) const;
};

// ---- Lines ----

// One CRT line allocated to the manifest.
class Mic_linea {
public:
    int linea = 0;              // line number within the CRT
    QString descripcion;        // goods description (not stored with the manifest)
    QString tipoBulto;          // package type code, 5
    double bultos = 0;          // packages allocated to this manifest
    double pesobruto = 0;       // gross weight allocated to this manifest
    double volumen = 0;         // not stored with the manifest
    double valor = 0;           // value allocated to this manifest
    int moneda = 0;             // currency code (not stored with the manifest)
    double monto_flete = 0;     // freight allocated to this manifest
    double monto_seguro = 0;    // insurance allocated to this manifest
    bool numerado = false;      // customs has numbered the line
    QString operacion = QStringLiteral("A");
    QString operacion_dna = QStringLiteral("A");    // what the next save stores; "X": operacion
    asos_Linea_conten Asoc_Cont;                    // the containers that carry this line
    // The CRT line's goods as they stood when the line was allocated here (its stored short
    // description and package type); not stored. The save refuses a new allocation whose CRT
    // line no longer holds them. Unknown for lines loaded from a stored manifest.
    bool con_mercaderia_crt = false;
    QString descripcion_crt;
    QString tipobulto_crt;
    // Carried over as it stood in the data of the earlier program (not stored): kept as history
    // even where its CRT line is missing there, so the save does not compare it with the CRT.
    bool historica = false;
};

// The lines of one CRT on the manifest, in their order.
// add gives a new line: every value 0 or empty, "A".
class Mic_lineas : public Coleccion<Mic_linea> {
public:
    Mic_linea* get_linea(int nro_linea);            // the last line with that number, else none
    Mic_linea& agrego_linea(int nro_linea);         // that line, or a new one with the number
    void numero_lineas();                           // every line numbered, nothing pending
    void desnumero_lineas();                        // every line not numbered, "A"
    void marco_alta();                              // the same as desnumero_lineas
    bool tiene_cambios() const;                     // some line has a change code
    bool tiene_lineas_sin_baja() const;             // some line is not "B" (false when empty)

    // Appends the stored lines of the manifest's CRT (each with "X" as its override).
    void cargo(int mic, int crt, TVtxQuery& cons);
    // The rows that store the lines (orden from 0) of the manifest's CRT and their
    // line-container links, appended to `lineas` and `contenedores` as inserto_filas takes them
    // (each row's values written as literals). The caller writes them, with every other CRT's,
    // after deleting the old rows, and recomputes the CRT lines' balance marks.
    void filas_para_guardar(int codigo, int cod_crt, const TVtxQuery& cons, QStringList& lineas,
                            QStringList& contenedores) const;
    // Replaces each line's links with the stored ones; a missing links table leaves them empty.
    void Cargo_Aso_Contenedores(int codigoID, int conoc, TVtxQuery& cons);
};

// ---- CRTs ----

// One CRT carried by the manifest.
class Mic_CRT : public NumerosImagenCrt {
public:
    int cod_crt = 0;            // the CRT's key
    QString numero_crt;         // the CRT's number, read from the CRT when loading
    // CRT header values, filled only by the manifest import (which creates CRTs from them);
    // never stored with the manifest.
    int empresa = 0;
    int paisOrigen = 0;
    int remitente = 0;
    int paisDestino = 0;
    int destino = 0;
    int ciudadDestino = 0;
    int destinatario = 0;
    int destinatario_transito = 0;
    int consignatario = 0;
    int notificar = 0;
    bool transito = false;
    int transito_destinatario = 0;
    double flete = 0;
    double seguro = 0;
    QString operacion = QStringLiteral("A");        // change code of the CRT on the manifest
    QString operacion_dna = QStringLiteral("A");    // what the next save stores; "X": operacion
    int numero_dna = 0;         // order number within the customs manifest; 0 none yet
    int numero_armado = 0;      // order number worked out for the customs message
    // The CRT's customs image numbers (imagen, sec_imagen, imagen_num, sec_imagen_num) are
    // the NumerosImagenCrt it derives from.
    int Prorrateo_Flete = 0;    // apportionment kinds (import only)
    int Prorrateo_Seguro = 0;
    Mic_lineas lineas;          // the CRT lines allocated to this manifest
    mic_crt_imagenes imagenes;  // the customs images of this CRT within this manifest

    // Back to a new entry: key, header copies, amounts, numbers 0, "A", no lines nor images;
    // the CRT number, numero_armado and the four image numbers keep their values.
    void inicializar();
    // Sums over every line, whatever its change code.
    double cant_bultos() const;
    double peso_bruto() const;
    double monto_flete() const;
    double monto_seguro() const;
    // The package type all lines share; empty when two differ or there is no line.
    QString doyTipoDeBultoSiEsUnico() const;
    // False only when img, imagen and imagen_num are all equal.
    bool tiene_cambioImagen(int img) const;
};

// The CRTs of a manifest, in carrying order.
class Mic_CRTS : public Coleccion<Mic_CRT> {
public:
    Mic_CRT& add();                                 // a new, initialized entry at the end
    // The first entry with that CRT key; else a new entry with it, "A" and no customs number.
    Mic_CRT& agrego_crt(int cod_crt);
    Mic_CRT* get_cod_crt(int codigo);               // the first entry with that key, else none
    Mic_CRT* get_numero_crt(const QString& numero); // the first entry with that number, else none
    Mic_CRT* get_numero_dna(int nro_dna);           // the last entry with that order number
    // Every entry "A" without customs number, and its lines new.
    void marco_alta();
    // Some entry, or some line of some entry, has a change code.
    bool tiene_cambios() const;
    // "Modificacion de " and what changed: "Crts" or "Imagen de Crts" (the last entry with a
    // code decides), " y ", "Lineas".
    QString operacion_de_crts() const;
    // Orders the entries by customs order number (those without one last, in their order, a
    // stable order) and gives each its numero_armado: its order number, or for those without
    // one the highest order number plus 1, plus 2 ...
    void ordenar_por_nro_dna();
    // Reorders the entries with a stable sort by `antes`.
    void ordeno(const std::function<bool(const Mic_CRT&, const Mic_CRT&)>& antes);

    // Marks the stored manifest `mic` as modified and stores `oper` as the change code of its
    // CRT `crt`, without touching any collection in memory.
    static void seteo_operacion(int mic, int crt, const QString& oper, TVtxQuery& cons);

    // Adds or refreshes the stored CRTs of the manifest (only CRT `c` for cargo_por_crt), then
    // reloads the lines and images of every entry (each CRT's number is read from the CRT).
    // Always true.
    bool cargo(int mic, TVtxQuery& cons);
    bool cargo_por_crt(int mic, int c, TVtxQuery& cons);
    // Gives back the balance of every CRT line the stored manifest allocated, deletes its CRT,
    // line and link rows (and the images of CRTs no longer carried), and writes the entries
    // (orden from 0) with their lines, links and images. Always true; errors raise. The CRTs
    // are locked first, in key order (as a CRT save locks its own), and every line allocated
    // anew is checked against the stored CRT line after the lock: a line gone, or holding other
    // goods than when it was allocated, refuses the save with a message naming the CRT.
    // The balances go through `c`, the CRT object on the same connection.
    bool salvo(int codigo, TVtxQuery& cons, crt& c);
    // Statements of the caller's other rows that ride in this save's messages where the engine
    // sends several statements together: `antes` (values bound) with the read of what the stored
    // manifest allocates, then `hechas_antes` once they ran; `despues` (no values) with the
    // rows' writes. Whether each went is told back; otherwise the caller writes them its own way.
    struct Acompanantes {
        std::vector<SentenciaConValores> antes;
        std::function<void()> hechas_antes;
        QStringList despues;
        bool antes_escritas = false;
        bool despues_escritas = false;
    };
    // The same with `otras` riding along.
    bool salvo(int codigo, TVtxQuery& cons, crt& c, Acompanantes& otras);

public:
    // A CRT line as stored, by CRT key and line number: its description and package type, trimmed.
    using LineasGuardadas = QHash<QPair<int, int>, QPair<QString, QString>>;

private:
    bool cargo_filas(int mic, int c, TVtxQuery& cons);
    // Refuses a line allocated anew (not in `guardadas`) that `lineas` no longer has, or whose goods
    // changed since it was allocated.
    void verifico_lineas_nuevas(const QSet<QPair<int, int>>& guardadas, const LineasGuardadas& lineas,
                                TVtxQuery& cons) const;
};

// ---- Containers, seals, countries of passage ----

class Contenedor {
public:
    QString numero;             // container number, 17
    QString calificador;        // qualifier code, 3
    QString tamano;             // size code, 10
    QString operacion;          // change code
    double Peso_Bruto = 0;      // gross weight
    bool lleno = false;         // loaded
    QString precinto1, precinto2, precinto3, precinto4, precinto5, precinto6, precinto7, precinto8,
        precinto9;              // the container's seals, 15 each

    QString& precinto_n(int n);             // precinto1 ... precinto9 by number (1 to 9)
    const QString& precinto_n(int n) const;
};

class contenedores : public Coleccion<Contenedor> {
public:
    bool Contenedor_Existe(const QString& Num) const;
    Contenedor* Get_Contenedor(const QString& Num);   // the last one with that number, else none
};

class precinto {
public:
    QString precinto;           // seal number, 25
};

class precintos : public Coleccion<precinto> {
public:
    bool Precinto_Existe(const QString& Num) const;
};

// One country of passage: the country, and the city, customs office and operative place of
// entry and of exit (codes; 0 for none).
class pais_paso {
public:
    int pais = 0;
    int ciudad_entrada = 0;
    int aduana_entrada = 0;
    int lugar_entrada = 0;
    int ciudad_salida = 0;
    int aduana_salida = 0;
    int lugar_salida = 0;
    QString operacion;      // change code: "A" new, "M" modified, "B" removed, empty nothing pending
    bool numerado = false;  // customs has numbered it
};

// The countries of passage of a manifest, in their order; the collection owns its items.
using paises_paso = Coleccion<pais_paso>;

// ---- What the manifest asks of other parts of the program ----

// Lists whose rows also show an image (a state icon). A list view that implements this besides
// ListaItems receives the image index of each row right after the row is added.
class ImagenesDeFilas {
public:
    virtual ~ImagenesDeFilas() = default;
    virtual void imagen_ultima_fila(int indice) = 0;
};

// Printing's part in the manifest: the print-type rule look-up and the setters of the stored
// print values. Printing installs its functions; while a function is missing the print type is
// 0 and nothing is written.
struct ImpresionMic {
    // The print type of the first rule for the document kind, operation, customs office and
    // date; 0 when none.
    std::function<int(int tipoDoc, int tipoOper, int aduana, const QDate& fecha)> doy_tipo;
    std::function<void(int cod, int tipoDoc, const QString& numDNA)> seteo_numDNA_enImpresion;
    std::function<void(int cod, int tipoDoc, const QString& fecEmision)> seteo_fecEmision_enImpresion;
    // Builds and stores a document's printed values (kind 1 manifest, 2 CRT).
    std::function<void(int tipo, int codigo, bool rearmar)> armo_campos_impresion;
    // Runs `trabajo` (several documents' assemblies) as one assembly: what the documents share
    // (rules, reference look-ups) is read once for all of them and forgotten at the end, and what
    // each of the CRTs `crts` needs of its own is read for all of them together. Run inside the
    // caller's transaction, which undoes all of them when any fails: their saves open no
    // savepoints of their own.
    std::function<void(const QList<int>& crts, const std::function<void()>& trabajo)> en_un_armado;
    // Forgets the stored printed values of these documents (kind 1 manifests, 2 CRTs), so that
    // the next print or preview assembles them again from the data.
    std::function<void(int tipo, const QList<int>& codigos)> olvido_campos_impresion;
};
ImpresionMic& impresion_mic();

// The customs error catalogue as the errors list reads it. Customs messaging installs its
// functions; while one is missing every code reads as not in the catalogue.
struct CatalogoErroresMic {
    std::function<QString(int codigo)> doy_nombre;  // "Codigo de error no determinado" when unknown
    std::function<QString(int codigo)> doy_tranca;  // "S" when the code blocks, "N" when unknown
};
CatalogoErroresMic& catalogo_errores_mic();

// The text of a manifest state: 0 "Preparado", 1 "Aceptado", 2 "Enviado a DNA", 3 "Con Errores",
// 4 "Encolado DNA"; empty for any other.
QString doy_texto_estado_mic(int estado);
// The text of a customs error kind: "M" "Manifiesto", "C" "Conocimiento", "L" "Linea", "S" "Pais
// de Paso", "I" "Imagen de CRT"; any other as it is.
QString doy_texto_tipo_error_mic(const QString& tipo);
// The text of a manifest type: 0 "INGRESO", 1 "EGRESO", 2 "INTERNACIONAL"; empty for others.
QString doy_tipo_mic(int codigo);

// What the officialization POST of a ballast manifest came to.
enum class ResultadoOficializacion {
    NoCorresponde,  // not posted: the manifest carries CRTs, is not numbered, or was not asked to
    Enviado,        // a 200 answer without "Error"
    Rechazado,      // a 200 answer holding "Error": the answer is the refusal
    Fallido,        // no answer or another status
};

// What the officialization post reads besides the manifest: the driver, the company and its
// representative, the truck and the trailer, each loaded (cleared first) into the object handed.
struct ObjetosOficializacion {
    // The drivers, the companies, the representatives, the trucks and the trailers, which the
    // builder requires. Without the personal document types the company's document type is sent
    // empty; the other tables are not read.
    MaestrosSiExisten maestros;
};

// What a summary of a stored manifest shows of it (the trip voucher): its numbers, company,
// crossing date, places, vehicles and customs offices, and its CRT entries in the manifest's
// order, each with its customs number and its lines' goods, as a load gives them.
struct ResumenMic {
    struct Linea {
        int linea = 0;
        double bultos = 0;
        double pesobruto = 0;
        double valor = 0;
    };
    struct Crt {
        int cod_crt = 0;
        int numero_dna = 0;
        std::vector<Linea> lineas;
    };
    QString numero;
    QString numero_dna;
    int empresa = 0;
    QDate fecha_cruce;
    int ciudad_partida = 0;
    int ciudad_destino = 0;
    int camion = 0;
    int semi = 0;
    int aduana_ingreso = 0;
    int aduana_partida = 0;
    std::vector<Crt> crts;
};

// ---- The manifest ----

class mic {
public:
    // Creates the object's collections and queries on the connection and makes the manifest
    // tables, indexes and columns exist. When the header table cannot be read for a reason
    // other than its absence, the system-error window "Error al comprobar si existe tabla MIC"
    // is shown first. The tables are created all together or none; a failure raises.
    explicit mic(DBConn& db);
    // The same without looking at the tables: an object that only holds what another path reads
    // of a stored manifest (the print assembly) on a connection whose tables the program made
    // at start.
    struct SinTablas {};
    mic(DBConn& db, SinTablas);
    ~mic();
    mic(const mic&) = delete;
    mic& operator=(const mic&) = delete;

    int id() const { return codigoID; }
    DBConn& base() const { return *m_db; }

    // The CRT object the manifest works with, on the same connection: through it the balances of
    // the CRT lines are given back and recomputed when the manifest is saved or deleted, its
    // CRTs' images dropped when they are unnumbered, and the lines described in the lists. Its
    // creator hands it (the start-up once the CRT object exists); the object is not owned and
    // must outlive its use here. Work that needs it without one raises
    // "El objeto gl_crt no fue creado".
    void uso_crt(crt* c) { m_crt = c; }
    crt* crt_asignado() const { return m_crt; }
    // A carried CRT line's package type and currency (each left as stored when not given)
    // changed with this manifest through the CRT object it works with: refused, naming them,
    // while another manifest carries the line (crt::cambio_mercaderia_linea).
    void cambio_mercaderia_linea(int cod_crt, int linea, const std::optional<QString>& cod_bulto,
                                 const std::optional<int>& cod_moneda);
    // The SQL trace and the change stamps of the object's own statements, as crt::trazo_sentencias.
    void trazo_sentencias(bool traza, bool sellos)
    {
        for (TVtxQuery* q : {&cons, &cons_envio, &cons_err, &cons_cuenta}) {
            q->log = traza;
            q->ValidarUpdate = sellos;
        }
    }

    // ---- load, save, delete, state ----

    // Clears every field for a new manifest: key 0, state 0, modified, crossing and issue date
    // today, arrival tomorrow, one day, no details, no operators, no border crossing, phone or
    // preceding document.
    void inicializo();
    // Loads the manifest with all its details; false when there is none (the object is then as
    // inicializo leaves it). A missing containers or links table gives no containers or links.
    bool cargo(int cod);
    // Loads the manifest for printing: as cargo, then the CRTs again without those marked "B",
    // with their lines (of any code). An object loaded this way cannot be saved.
    bool CargoXImpresion(int cod);
    // The summary of manifest `cod` from one snapshot, the object left as it was; false when
    // there is none. Through statements kept prepared on the connection.
    bool leo_resumen(int cod, ResumenMic& r);
    bool cargo_por_dna(const QString& numero_dna);          // false, untouched, when none
    bool cargo_por_numero_y_empresa(const QString& numero, int empresa);
    // Another manifest (not `codigo`) of the company has that number.
    bool existe_mic(const QString& numero, int empresa, int codigo);
    // The one check of "a manifest number is unique per company", for every writer of a manifest's
    // number (the editor's save, the numbered save, the import): inside the writer's transaction,
    // before it writes anything, it takes the company's manifest-number lock and only then reads
    // whether a manifest other than `codigo` holds the number. Lock order of the writers: this
    // lock first, then the manifests' key allocation (both taken here), then the company's
    // numbering and the CRTs (their keys and numbers, their rows in key order). The unique index
    // on (numero, empresa) is the last guard behind it.
    // True when the number is free.
    bool numero_libre(const QString& numero, int empresa, int codigo);
    // The numbers that more than one manifest of a company holds, as the clerk reads them ("<number>
    // (empresa <company>: <n> manifiestos)"), in number order; empty when there are none. While
    // any is left the unique index on (numero, empresa) is not made: it is made at the first start
    // after they are resolved.
    QStringList numeros_repetidos();
    bool existe_mic_dna(const QString& numero);
    // Writes the manifest in one transaction: a new key while codigoID is 0, the header and the
    // operators, and unless solo_cabezal the CRTs with lines, links and images, the seals, the
    // countries of passage and the containers. Texts longer than their columns are refused
    // before anything is written. True on success; a failure raises with nothing written and
    // codigoID as it was. Never writes `numerado`.
    bool salvo(bool solo_cabezal);
    // The same inside the caller's open transaction, without a savepoint of its own: for a caller
    // that undoes its whole transaction when the save fails and then forgets the manifest's new
    // key (a save of this manifest run through guardo_sellado below, which gives the key back when
    // its transaction is undone; a file's import, which starts the manifest again). Raises when no
    // transaction is open.
    bool salvo_en_la_transaccion(bool solo_cabezal);
    // A new manifest's key (codigoID while it is 0), taken in the caller's open transaction through
    // the save protocol as salvo_en_la_transaccion takes it, stamp included; the header's texts
    // are checked as that save checks them. Its row holds only the key until a save of the
    // manifest in the same transaction writes the header and the rest: for a caller that writes
    // the manifest whole before it commits, and undoes its whole transaction otherwise. Raises
    // when no transaction is open.
    void tomo_clave_en_la_transaccion();
    // A save whose commit lost its answer with the server out of reach: asked again before the
    // next save, so the manifest is never stored twice. Loading or emptying forgets it.
    GuardadoIncierto incierto;
    // Runs `escribo`, a save of this manifest (its key given when new), through the one save
    // protocol with the manifest's key and pending outcome (guardo_sellado).
    bool guardo_sellado(const std::function<bool()>& escribo, PuntoGuardado punto = PuntoGuardado::Propio);
    // Deletes a manifest in one transaction: header, details, errors, images and operators,
    // giving back the balance of every CRT line it allocated.
    void eliminar(int codigo);
    void seteo_estado(int codigo, int Estado);
    void seteo_oficializacion_por_dna(const QString& numero_dna, const QString& fecha);

    // ---- lists and print hooks ----

    // The picker: manifests by number and customs number fragments, company (0 any), state (6
    // any), load type (0 any, 1 loaded, 2 ballast), period (0 to 3: 30, 90, 180, 365 days;
    // other: any) and truck (0 any), newest crossing first. Row: number, customs number,
    // company, state text, crossing date, plate; the code is the manifest key and the image
    // the state. `archivados` and `maximo` have no effect. Names and plates from `maestros`.
    void cargo_lista_leer(const Maestros& maestros, const QString& numero, int empresa, int estado, int tipo_carga,
                          ListaItems& lista, int fecha, const QString& dna, int matricula, bool archivados, int maximo);
    // The company's manifests with unsent changes whose truck is in the truck table, by number:
    // number, plate, customs number, pending change; ticked when `todos`; the code is the key.
    // Loads each listed manifest into this object on the way.
    void cargo_lista_pendientes_de_envio(int empresa, bool todos, ListaItems& lista);
    int doy_cantidad_crts_asociados(int codMic);            // CRT rows, whatever their code
    int doy_tipoImpresion();
    // With print type 1: the customs number (or the own number) and the manifest date (or the
    // issue date) into the stored print values.
    void modifico_datos_impresion();

    // ---- queries and lists ----

    bool esta_Crt_en_las_lineas(int CodCrt, int linea) const;
    int doy_codigo_por_nro_dna(const QString& numero_dna);
    int doy_codigo_por_nro_dna_empresa(const QString& numero_dna, int empresa);
    int doy_codigo_por_numero(const QString& mic_original, int empresa);   // the newest; empresa 0 any
    QString es_consolidado() const;                         // "N" without CRTs, else "S"
    void numero_conocimientos();                            // CRTs by number (text), then 1, 2, 3 ...
    // Numbered manifests for the voucher mail: number, company, customs number; code the key.
    // Loads each row's company into the companies of `maestros`. Numbered means as for printing
    // the voucher (tiene_voucher): customs numbered it or its customs number was typed by hand.
    void cargo_mics_para_enviar(const Maestros& maestros, int aduana, int empresa, int fecha, ListaItems& lsvlineas);
    // A manifest has a trip voucher once customs numbered it or the clerk typed its customs
    // number by hand; condicion_voucher is the same rule on the rows of TR600007.
    bool tiene_voucher() const;
    static QString condicion_voucher();
    // Moves every reference of the manifests to city ciudad_origen onto ciudad_destino (0 clears
    // them), in the header and in the countries of passage, as one transaction.
    void reasigno_ciudad(int ciudad_origen, int ciudad_destino);
    void cargo_dnas_de_empresa(int empresa, bool todos, ListaItems& combo);
    int doy_empresa(int codigo);
    QString doy_numero(int cod);
    QString doy_numero_por_dna(const QString& numero_dna);
    QString doy_numero_dna_por_codigo(int codigo);
    QString doy_numero_dna_por_numMic(const QString& numMic);
    int doy_cantidad_documentos_impresion(int cod);
    int doy_cantidad_continuacion() const;
    int doy_aduana_del_mic() const;
    int frontera_segun_crt(int id_crt);
    static int getTipoDeCarga(int cantCrts);
    int camion_segun_crt(int id_crt);
    bool crt_esta_afectado_solo_a_este_mic(int id_mic, int id_crt);
    // Copies value, packages and gross weight of the CRT's lines into this manifest's lines of
    // that CRT, marking them "M" when numbered and "A" otherwise.
    void modifico_afectaciones_a_totales_crt(crt& _crt);
    // A deleted truck, trailer or driver (first and second) leaves the manifests that named it;
    // their stored printed values are forgotten in the same transaction, so that no print or
    // preview shows it again.
    void eliminar_camion(int cod_camion);
    void eliminar_semi(int cod_semi);
    void elimino_chofer(int cod);
    // The manifests that name the truck, the trailer or the driver (first or second) of that key,
    // as the deletions above would change them: those customs has numbered first, then the
    // others, each group by number.
    enum class UsoFlota { Camion, Semi, Chofer };
    struct ManifiestoQueUsa {
        QString numero;
        QString numero_dna;     // empty until customs numbers it
        bool numerado = false;  // customs has numbered it
    };
    std::vector<ManifiestoQueUsa> manifiestos_que_usan(UsoFlota uso, int cod);
    QString doy_mic_por_crt_afectado(int cod_crt);          // newest first, joined by CR
    void cargo_mics_para_granel(int empresa, int aduana, ListaItems& lista);
    // Names, plates and places from `maestros`.
    void cargo_mics_listado_completo(const Maestros& maestros, int empresa, int estado, const QString& desde,
                                     const QString& hasta, ListaItems& lista, const QString& num);
    QString Doy_lista_crt_por_codigo(int CodMic, QChar separador);
    QString Doy_lista_Mercaderias_por_codigo(int CodMic, QChar separador);
    QStringList lista_envios_pendientes();
    void cargoListaMICListado(ListaItems& lista, int cliente, const QString& desde, const QString& hasta);
    bool micTieneCrt(int codMic);
    void doyDatosDeCrtAfectados(ListaItems& lista, int codMic);
    // Names and plates from `maestros`.
    void cargo_lv_mercaderias_por_camion(const Maestros& maestros, ListaItems& lv, int emp, int cam, int sem, int tip);
    bool existe_campo_lastre();

    // ---- flags, errors, images ----

    bool tiene_errores(int codigo);
    bool borro_errores(int codigo);                         // true when rows were deleted
    void cargo_errores(int codigo, ListaItems& lista);
    // Appends a customs message (orden = highest + 1); the text is cut to the column's width.
    void salvo_error(int cod, int error, const QString& tipo, const QString& texto);
    void seteo_numerado(int codigo, bool numerado);
    void desnumero_crts();
    void seteo_operacion(int codigo, const QString& operacion);   // the stored tipo_reg
    void seteo_modificado(int codigo, bool modif);
    void seteo_valorModificado(int codigo, int valor);
    void marcar_como_alta();
    QString doy_descripcion_operacion() const;
    // Image numbers of the CRT's manifest rows: of manifest cod_mic, or of every manifest when
    // cod_mic is 0 or less.
    void seteo_imagen(int cod_mic, int cod_crt, int imagen, int secuencial);
    void seteo_imagen_numerada(int cod_mic, int cod_crt, int imagen, int secuencial);
    void seteo_imagen_todas(int cod_mic, int cod_crt, int imagen, int secuencial);

    // ---- central web server (servicios_web_mic.h) ----

    // Posts the numbered ballast manifest held in memory to the officialization service when
    // `Oficializa`; nothing is stored. Loads the driver, the company, its representative, the
    // truck and the trailer into the objects handed, each cleared first so that a code without a
    // record sends empty values. With `Notifica` the outcome is shown ("Mic Enviado", the
    // refusal's text, or "No se pudo enviar: Error " and the status); without it the outcome is
    // logged (manifest number and status only).
    ResultadoOficializacion WebServiceOficializacion(const ObjetosOficializacion& o, bool Oficializa, bool Notifica);
    // The 13 lines of the officialization POST for the manifest held in memory, values escaped
    // for XML (loads the objects as above).
    QStringList lineas_oficializacion(const ObjetosOficializacion& o);
    // Looks for the latest earlier ballast manifest of the same truck (crossed on or after
    // 20 June 2021, numbered, not yet officialized) and asks the server for its officialization
    // date: a date (eight digits forming a valid date) is stored with "120000" appended; an empty
    // answer shows "Atencion: el Mic Lastre <n> con la misma matricula se encuentra sin
    // oficializar"; no answer, another status or any other text shows "No se pudo consultar al
    // servidor la oficializacion del Mic Lastre <n>" and stores nothing. Returns that manifest's
    // number, empty when there is none.
    QString Lastre_Anterior_Sin_Oficializar();

    // ---- fields, in the order of the header table ----

    QString numero;             // manifest number, 50
    int empresa = 0;            // own company
    QString numero_dna;         // customs number, 50; empty until customs accepted it
    int tipo = 0;               // 0 INGRESO, 1 EGRESO, 2 INTERNACIONAL
    int tipo_transp = 0;
    int estado = 0;             // 0 Preparado, 1 Aceptado, 3 Con Errores, 5 numbered and changed
    QString deposito;           // customs warehouse, 4
    QString fecha_manif;        // manifest date given by customs, yyyyMMdd; empty until given
    QDate fecha_cruce;          // border crossing
    QDate fecha_llegada;
    QDate fecha_emision;
    int dias = 0;               // days of travel
    QString tipo_reg;           // pending header operation: A, M, B or O
    QString Observaciones;      // 240
    int camion = 0;
    int semi = 0;
    int ciudad_partida = 0;
    int ciudad_destino = 0;
    int ciudad_salida = 0;      // border exit
    int ciudad_entrada = 0;     // border entry
    int aduana_ingreso = 0;
    int aduana_partida = 0;
    int aduana_entrada = 0;
    int aduana_destino = 0;
    int lugar_op_entrada = 0;
    int lugar_op_destino = 0;
    bool transito = false;
    bool modificado = true;     // changes not yet sent to customs
    bool tiene_cambios = false; // the header changed since loading (set by the editor, never stored)
    int pais_origen = 0;
    int pais_destino = 0;
    int chofer = 0;
    int segundoChofer = 0;
    int cantidadPasajeros = 0;
    int mic_aut = 0;            // 1: entered from a customs authorization
    int lastre_aut = 0;         // 1: that authorization is for a ballast trip
    QString ruta1;              // the itinerary in three parts, 240 each
    QString ruta2;
    QString ruta3;
    QString celular;            // 20
    bool numerado = false;      // customs numbered it; stored only by seteo_numerado
    int numero_automatico = 0;  // number counter proposed by the editor; never stored
    int tipo_doc_pre = 0;       // preceding customs document: kind, transport type, manifest type
    int tipo_transp_doc_pre = 0;
    int tipo_mic_doc_pre = 0;
    QString nro_mic_doc_pre;    // 20
    QString depo_mic_doc_pre;   // 4
    QDate fecha_mic_doc_pre;
    QString gex_doc_pre;        // 16
    QString FechaOficializacion;    // yyyyMMddhhnnss; empty when none
    bool OficializaWeb = false; // a ballast manifest to be officialized through the web service

    Mic_CRTS crts;
    precintos Precintos;
    paises_paso Paises_Paso;
    contenedores Contenedores;
    TOperadoresEconomicosAutorizados OEA;

    // Widths of the text columns of the manifest tables.
    static constexpr int kNumero = 50, kNumeroDna = 50, kDeposito = 4, kFechaManif = 8, kTipoReg = 1,
                         kObservaciones = 240, kRuta = 240, kCelular = 20, kTipoDocPre = 2,
                         kTipoTranspDocPre = 3, kTipoMicDocPre = 2, kNroMicDocPre = 20, kDepoMicDocPre = 4,
                         kGexDocPre = 16, kOficializacion = 14, kOperacion = 1, kTipoBulto = 5,
                         kContenedor = 17, kCalificador = 3, kTamano = 10, kPrecintoContenedor = 15,
                         kPrecinto = 25, kTipoError = 1;

private:
    void verifico_tablas();
    bool salvo(bool solo_cabezal, bool con_punto);
    // Raises when the caller has no transaction open (the saves in the caller's transaction).
    void exijo_transaccion_abierta() const;
    // The checks every save makes before it writes: not a manifest loaded for printing, the
    // texts within their columns.
    void verifico_antes_de_guardar(bool solo_cabezal) const;
    // A new manifest's key (codigoID while it is 0), inside guardo_sellado.
    void tomo_clave();
    // The CRT object handed by uso_crt; without one, the error above.
    crt& crt_de_trabajo() const;
    // The statements of the manifest's tables, indexes and columns as they are made today.
    QStringList sentencias_tablas() const;
    void verifico_anchos(bool solo_cabezal) const;
    void escribo_cabezal();
    // The seals, countries of passage and containers, in one message where the engine takes one.
    void salvo_precintos_paises_y_contenedores();
    // The statements of salvo_precintos_paises_y_contenedores gathered as their texts, where the
    // engine sends several in one message; none elsewhere.
    QStringList precintos_paises_y_contenedores_juntos();
    // The manifest's rows of `tabla` (keyed by its column codigo) deleted, as ejecuto runs them.
    void borro_filas_propias(const char* tabla);
    void salvo_precintos();
    void salvo_paises_paso();
    void salvo_contenedores();
    void leo_cabezal();
    void cargo_detalles_de_crts();
    void cargo_precintos();
    void cargo_paises_paso();
    void cargo_contenedores();
    int calculo_tipo_impresion();
    // Runs the statement; while m_juntas is set (see salvo_precintos_paises_y_contenedores), adds
    // its text there instead.
    void ejecuto(const QStringList& lineas);
    int primer_entero(const QStringList& lineas);
    QString primer_texto(const QStringList& lineas);
    bool hay_filas(const QStringList& lineas);

    DBConn* m_db;
    crt* m_crt = nullptr;
    int codigoID = 0;           // key of the manifest; 0 while not stored
    bool m_para_impresion = false;   // loaded by CargoXImpresion
    QStringList* m_juntas = nullptr;   // statements gathered to be sent as one message
    TVtxQuery cons;             // loading, saving, schema, look-ups
    TVtxQuery cons_envio;       // the pending-send list and the joined lists
    TVtxQuery cons_err;         // customs errors
    TVtxQuery cons_cuenta;      // counts made while a list is walked on cons
};

extern std::unique_ptr<mic> gl_mic;

}  // namespace dravolt
