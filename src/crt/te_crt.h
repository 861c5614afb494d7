#pragma once
// The CRT waybill: one consignment's international road waybill with its goods lines, each
// line's long description (stored in pieces of 250 characters) and its customs images; the line
// balances against what the manifests allocate, the freight and insurance shares, and the
// allocation questions of `afectaciones_crt`.
//
// Tables of the main database: TR600004 (header, key `codigo`), TR600003 (lines, `numero` holds
// the CRT key), TR600127 (long descriptions, `cod_crt`, `linea`, `orden`, `texto`) and TR600126
// (line images, `codcrt`). The manifest tables read here (TR600007, TR600008, TR600009) belong to
// the manifest object.

#include "base/coleccion.h"
#include "base/lista_items.h"
#include "database/dbobj.h"
#include "database/dialecto.h"
#include "database/guardado_confirmado.h"
#include "database/vtxquery.h"
#include "parties/maestros.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace dravolt {

// ---- Quantities ----

// A quantity in whole thousandths, cut toward zero after a tolerance far below a thousandth:
// packages and weights are compared with three decimals, so 0.1 + 0.7 and 0.8 are equal while
// 9.9995 and 10 are not.
long long milesimas(double cantidad);

// ---- Rows of lists that carry a record ----

// The record a list row carries as its data: the row's key and what the form needs of it.
struct id_en_lista {
    int codigo = 0;
    int linea = 0;
    int cod_remitente = 0;
    int cod_destinatario = 0;
    int saldo = 0;
    QString tipoDeBulto;
};

// A list view whose rows each carry an id_en_lista record; the list owns the records, and
// emptying it frees them. The forms' list views implement it; tests use the in-memory one.
class ListaRegistros {
public:
    virtual ~ListaRegistros() = default;
    virtual void limpio() = 0;
    // Adds a row of columns (the first is the row's caption) carrying the record.
    virtual void agrego(const QStringList& columnas, const id_en_lista& registro) = 0;
    virtual void comienzo_cambios() {}
    virtual void termino_cambios() {}
};

struct FilaRegistro {
    QStringList columnas;
    id_en_lista registro;
};

class ListaRegistrosEnMemoria : public ListaRegistros {
public:
    void limpio() override { filas.clear(); ++limpiezas; }
    void agrego(const QStringList& columnas, const id_en_lista& registro) override
    {
        filas.push_back({columnas, registro});
    }
    QStringList textos() const;       // the captions, in order
    std::vector<FilaRegistro> filas;
    int limpiezas = 0;
};

// ---- The CRT record ----

// One customs image of a CRT line (TR600126).
class imagen_lin_crt {
public:
    void inicializo_imagen();

    int crt = 0;            // CRT key
    int linea = 0;
    int orden = 0;          // position (stored as the position in the list)
    int imagen = 0;         // image number
    int secuencial = 0;     // sequence of the image
    int estado = 0;
    QString operacion;      // change code: "A" added, or empty
    int numerado = 0;       // 0 while customs has not numbered it
};

// The images of one line, in their order.
// add gives a cleared image at the end; copies copy every image.
class imagenes_lin_crt : public Coleccion<imagen_lin_crt> {
public:
    imagenes_lin_crt() = default;
    imagenes_lin_crt(const imagenes_lin_crt& otra) : Coleccion() { copio(otra); }
    imagenes_lin_crt& operator=(const imagenes_lin_crt& otra)
    {
        copio(otra);
        return *this;
    }
    imagenes_lin_crt(imagenes_lin_crt&&) noexcept = default;
    imagenes_lin_crt& operator=(imagenes_lin_crt&&) noexcept = default;

    imagen_lin_crt* get_item_por_imagen(int num);       // the first of that number
    imagen_lin_crt* get_item_por_ult_alta(int num);     // the first of that number with "A"
    // The image of that number, or a new one: secuencial = the count after adding it,
    // estado 0, operacion "A", numerado 0.
    imagen_lin_crt& AgregoImagen(int num);
    imagen_lin_crt& add_img_por_ult_alta(int num);      // the same, looked up by its last "A"

private:
    imagen_lin_crt& agrego_nueva(int num);
};

// One goods line of a CRT (TR600003).
class crt_lin {
public:
    void inicializo_linea();        // numbers 0, texts empty, saldo off, images and description emptied

    int linea = 0;
    QString tipobulto;              // package type code (3)
    double valor = 0;
    double valorDeclarado = 0;
    double bultos = 0;              // packages (fractions allowed)
    QString descripcionEnvio;       // the stored short description, as loaded
    double pesobruto = 0;
    double pesoneto = 0;
    int moneda = 0;
    bool saldo = false;             // in memory only; the stored mark is TR600003.saldo
    double volumen = 0;
    imagenes_lin_crt imagenes;
    QStringList LineasDescripcion;  // the long description, one entry per text line
    // The number the line is stored under (set by loading and by a save); 0 for a line not yet
    // stored. Manifests point at stored lines by number, so a save checks that a carried line
    // still has its number.
    int linea_guardada = 0;

    // The entries joined, each followed by carriage return and line feed.
    QString descripcion() const;
    // Makes the text the one entry of the description (line breaks stay inside it).
    void setDescripcion(const QString& texto);
    // The short description the line is saved with: the first text line of its trimmed
    // description, cut to 240 characters and cleaned for storage.
    QString descripcion_corta() const;
};

// What a summary of a stored CRT shows of it (the trip voucher): its number, sender and receiver,
// and its lines in the order a load gives them, each with its package type and description.
struct ResumenCrt {
    struct Linea {
        int linea = 0;
        QString tipobulto;
        // The one entry a load puts in the line's LineasDescripcion: the long description read
        // back, or the short one when the line has none.
        QString descripcion;
    };
    QString numero;
    int remitente = 0;
    int destinatario = 0;
    std::vector<Linea> lineas;
};

class afectaciones_crt;

// What the balance marks of CRT lines are computed from, by (CRT key, line number): the lines'
// packages, what the manifests allocate of each, and (when the marks are written only where they
// change) the lowest and highest mark each line's rows hold, -1 for none. A caller that read which
// CRTs are settled under the same locks (crts_saldados) hands them too, with the CRTs it asked:
// a CRT it did not ask is asked again.
struct SumasDeLineas {
    QHash<QPair<int, int>, double> paquetes;
    QHash<QPair<int, int>, double> afectados;
    QHash<QPair<int, int>, QPair<int, int>> marcas;
    bool con_marcas = false;
    QSet<int> saldados_preguntados;
    QSet<int> saldados;
};

// Reads into `sumas` the packages of every line of the CRTs `crts` (and their marks when
// `con_marcas`), in one grouped statement bound to the CRT keys and kept prepared on the
// connection; with `salvo_mic`, the same statement adds to `sumas.afectados` what the manifests
// other than that one allocate of each line. Raises ErrorBD as opening a query does.
void leo_paquetes_de_lineas(TVtxQuery& cons, const QList<int>& crts, bool con_marcas, SumasDeLineas& sumas,
                            std::optional<int> salvo_mic = std::nullopt);

// The condition " in (?,?,...)" for the keys `claves` (at least one), their values appended to
// `valores`: as many places as the next of 8, 16, 32... that holds them, the unused ones repeating
// the last key, so that lists of any length share a few kept statement texts.
QString lugares_en(const QList<int>& claves, QVariantList& valores);

// Whether the balance marks that change are written line by line through kept statements
// (SQLite) rather than in grouped statements.
bool marcas_por_sentencias_guardadas(const TVtxQuery& cons);

// The header fields of a CRT, in the table's order: what the editor keeps aside to give the
// CRT back as it was when a save fails.
struct cabezal_crt {
    int Codigo = 0;                 // the key; 0 for a CRT not yet saved
    double Monto_Flete = 0;
    double Monto_Seguro = 0;
    int Prorrateo_Flete = 0;        // 1 gross weight, 2 packages, 3 value
    int Prorrateo_Seguro = 0;
    QString Numero;                 // the number as printed (25), unique within a company
    int empresa = 0;
    int consignatario = 0;
    int remitente = 0;
    int destinatario = 0;
    int PaisOrigen = 0;
    int PaisDestino = 0;
    int numero_dna = 0;
    bool peligrosa = false;
    int saldo = 0;                  // not used
    int destinatario_transito = 0;
    QString operacion;              // customs change code (3)
    bool transito = false;
    int destino = 0;                // destination city
    int imagen = 0;                 // current customs image
    int imagen_numerada = 0;        // image customs numbered
    int numero_automatico = 0;      // counter proposed by the editor's numbering
    int frontera = 0;
    double pornac = 0;
    double porlim = 0;
    int origen_mercaderia = 0;
    int aduana_destino = 0;
    int aduana_origen = 0;
    int notificar = 0;
    QString lugar_emision;          // (100)
    QString lugar_carga;            // (100)
    QString lugar_flete;            // (100)
    QDate fecha_carga;              // the zero date when unset
    QDate fecha_creado;             // the date the listings filter on
    // Created waiting for its freight split (an import's CRT: its file carries no freight legs):
    // the header row is written with the mark (crt::falta_desglose). Only a new CRT's save reads
    // it; a CRT saved again keeps its mark as it is.
    bool creado_sin_desglose = false;
    QDate fecha_emision;
    double porc_nacional = 0;
    double porc_internacional = 0;
    double porc_cruce = 0;
    QString condicion;              // sale condition (3)
    double decl_valor = 0;
    QString decl_condicion;         // (3)
    double incl_flete = 0;
    double flete_externo = 0;
    double reembolso = 0;
    QString factura;                // (100)
    bool pagorigennac = false;
    bool pagorigenint = false;
    bool pagorigencru = false;
    bool pagdestinonac = false;
    bool pagdestinoint = false;
    bool pagdestinocru = false;
    double val_nac_or = 0;
    double val_nac_dest = 0;
    double val_cru_or = 0;
    double val_cru_dest = 0;
    double val_int_or = 0;
    double val_int_dest = 0;
    int monedaFlete = 0;
    int monedaSeguro = 0;
};

// One CRT with its lines; the lines belong to the object.
// What every place says of a CRT that waits for its freight split (crt::falta_desglose).
inline QString texto_falta_desglose(const QString& numero)
{
    return QStringLiteral("CRT ") + numero.trimmed()
           + QStringLiteral(": falta el desglose del flete (el importe de cada tramo y si se paga en origen o en destino).");
}

class crt : public cabezal_crt {
public:
    explicit crt(DBConn& db);     // creates TR600004 and TR600003 when missing, adds late columns
    ~crt();
    crt(const crt&) = delete;
    crt& operator=(const crt&) = delete;

    DBConn& base() const { return *m_db; }

    // The SQL trace and the change stamps of the object's own statements (TVtxQuery's log and
    // ValidarUpdate), off at creation; nothing in the program turns them on. The saves send the
    // same statements with them on or off.
    void trazo_sentencias(bool traza, bool sellos)
    {
        for (TVtxQuery* q : {&cons, &cons1, &cons2}) {
            q->log = traza;
            q->ValidarUpdate = sellos;
        }
    }
    // The master tables the lists name companies, customers, countries, cities and currencies
    // from, handed by the program once they all exist (nullptr lets go of them). Until then the
    // lists show those names empty.
    void uso_maestros(const Maestros* maestros);

    // ---- The lines ----
    crt_lin& add();                         // a cleared line at the end
    crt_lin* get_item(int i) { return m_lineas.get_item(i); }   // position from 0; none past the end
    const crt_lin* get_item(int i) const { return m_lineas.get_item(i); }
    crt_lin* get_linea(int linea);          // the last line with that number; none when none
    int Count() const { return m_lineas.Count(); }
    int ID() const { return Codigo; }

    // ---- Load and save ----
    bool cargo(int cod);                    // no CRT of that key: false, the object as after inicializo
    // The CRT with that number in that company; no such CRT: false, the object untouched.
    bool cargo_crt(const QString& numCrt, int emp);
    bool cargo_crt_activo();                // cargo_crt with the object's own number and company
    void inicializo();                      // empties every field and removes the lines
    void poner_id_cero();                   // an unsaved copy: key and images 0, no line images
    // Stores the CRT with its lines, descriptions and images and refreshes the lines' balance
    // marks, all in one transaction. A new CRT gets its key here. On failure the error box shows
    // "Ocurrieron errores al intentar guardar el crt. Error: " and the cause, nothing stays
    // written, a new CRT's key is 0 again, and the answer is false. A number already held by
    // another CRT of the company is refused with "Numero de CRT ya existe para esa empresa",
    // checked inside the save's transaction under the company's number lock. Lines that
    // manifests carry keep their number: a save that would delete one, or store it under another
    // number, is refused naming the manifests (lines are matched by linea_guardada).
    // `punto` DelQueLlama: inside a caller's transaction that undoes all its work when this save
    // fails (an import file), no savepoint of its own.
    bool salvo(PuntoGuardado punto = PuntoGuardado::Propio);
    // A save whose commit lost its answer with the server out of reach: asked again before the
    // next save, so the CRT is never stored twice. Loading, emptying or copying forgets it.
    GuardadoIncierto incierto;
    // The legacy data copy stores one copy of a waybill per manifest that names it, all with the
    // same number: while this is on, salvo() skips the number check. inicializo() leaves it.
    bool numero_repetido_permitido = false;
    // Its number was found free by verifico_numeros_crt_libres in the transaction this save runs
    // inside (the caller's): salvo() there skips the number check. inicializo() clears it.
    bool numero_libre_comprobado = false;
    // Asked by a caller that checks the lines' balances right after the save (an import file):
    // salvo() then gives saldos_guardados. inicializo() clears it.
    bool con_saldos_guardados = false;
    // After salvo() with con_saldos_guardados: each line's packages balance as stored (by line
    // number), when the save knows it without reading it back (each line with a number of its
    // own, nothing allocated under its key as the save read it under its locks); none otherwise,
    // and after a failed save. inicializo() clears it.
    std::optional<QHash<int, double>> saldos_guardados;
    // The stored long description of one line, decoded; empty when it has none.
    QString DoyDescLarga(int cod_crt, int linea);
    // Reads into `r` only what a summary shows of the stored CRT `cod` (number, parties, each
    // line's number, package type and description as cargo gives them), in one snapshot, through
    // statements kept prepared on the connection; the object's own CRT is left as it is. No CRT
    // of that key: false, `r` empty.
    bool leo_resumen(int cod, ResumenCrt& r);
    // The summaries of the stored CRTs `cods`, by key, as leo_resumen reads each, in one snapshot:
    // a few keys to a statement, so that many CRTs take three reads instead of three each. A key
    // with no CRT is left out; a key given twice is read once.
    QHash<int, ResumenCrt> leo_resumenes(const QList<int>& cods);

    // ---- Balances, allocations and shares ----
    // The line's value, gross weight and packages minus what every manifest allocates of it.
    void saldo_de_la_linea(int CodCrt, int linea, double& valor, double& peso, double& bultos);
    // Recomputes and writes the balance mark of one line (1 while packages remain to carry).
    void actualizo_saldo_de_la_linea(int codigo, int linea);
    // The same for several lines (CRT key, line number) at once: the sums read grouped, one
    // statement per table, and the marks written with one UPDATE per value. When writing fails
    // the lines are written one by one, so the failure names its line.
    void actualizo_saldos_de_lineas(const std::vector<std::pair<int, int>>& lineas);
    // The same from sums the caller read already under the CRTs' lock (leo_paquetes_de_lineas and
    // what the manifests allocate once its own rows are written): nothing is read again.
    void actualizo_saldos_de_lineas(const std::vector<std::pair<int, int>>& lineas, const SumasDeLineas& sumas);
    // The statements that write those marks on a database server (grouped, only the marks that
    // change; none when none does), for a caller that sends them in a message of its own writes;
    // nothing where the marks go line by line through kept statements (actualizo_saldos_de_lineas
    // writes them then). Once they ran, anoto_saldos_escritos traces and stamps them as
    // actualizo_saldos_de_lineas does.
    std::optional<std::vector<SentenciaConValores>> sentencias_de_saldos(const std::vector<std::pair<int, int>>& lineas,
                                                                         const SumasDeLineas& sumas);
    void anoto_saldos_escritos(const std::vector<SentenciaConValores>& sentencias);
    void seteo_con_saldo_a_la_linea(int CodCrt, int linea);
    // The freight or insurance share of an allocated quantity, over the loaded CRT's lines, by
    // the CRT's proration kind: 1 gross weight, 2 packages, 3 value; 0 for any other kind.
    double flete_prorrateado(double valor, double bultos, double peso) const;
    double seguro_prorrateado(double valor, double bultos, double peso) const;
    // The balance of a whole CRT (LinCrt 0 or less) or of one line; less than a thousandth is 0.
    double Doy_Saldo_Bultos(int crt, int LinCrt);
    double Doy_Saldo_Peso(int crt, int LinCrt);
    double Doy_Saldo_Valor(int crt, int LinCrt);
    bool tiene_saldo(int cod_crt);          // some line is marked with balance

    // ---- Look-ups (the empty value when there is no row) ----
    QString doy_numero(int codigo);
    int doy_imagen(int codigo);
    int doy_empresa(int cod);
    int doy_codigo(const QString& crt, int empresa);        // any company when empresa is 0
    // Another CRT of the company (key other than id) has that number, compared as stored (trimmed).
    bool existe(const QString& crt, int empresa, int id);
    bool existe_dna(const QString& crt, int empresa, int dna, int id);
    int doy_codigo_dna(const QString& crt, int dna, int empresa);
    QString descripcion_de_la_linea(int cod_crt, int linea);   // the stored short description
    int doy_cantidad_mics_afectados(int codCrt);              // manifests carrying the CRT
    QHash<int, int> doy_cantidad_mics_por_linea(int codCrt);  // line -> manifests carrying it
    bool afectado_a_mic_numerado(int cod);
    // Whether the CRT waits for its freight split: an import created it (its files carry no
    // legs) and the CRT editor has not saved it with them yet. Kept in TR600004.falta_desglose.
    bool falta_desglose(int cod);
    void marco_falta_desglose(int cod, bool falta);
    int doy_imagen_por_secuencial(int codCRT, int secuencial);
    QString tipo_de_bulto_de_la_linea(int linea) const;      // of the loaded CRT

    // ---- Checks on the loaded CRT ----
    bool hay_lineas_con_bultos_cero() const;                  // some line with 0.000 packages or less

    // ---- Combos and lists ----
    // The company's CRTs with balance, number with its key.
    void cargo_crts_con_saldo(int empresa, ListaItems& combo);
    void cargo_combo(int emp, ListaItems& combo);             // every number, by number; no codes
    // The CRT picker: newest first, at most `total` rows (0: all); rows carry the key, sender and
    // addressee. A CRT without lines is never listed.
    void cargo_lista_por_empresa(ListaRegistros& lista, const QString& numero, int empresa, int total,
                                 bool con_saldo);
    // The lines of one CRT: line number and short description, carrying the key, the line, its
    // stored balance mark and its package type.
    void cargo_lista_descripciones(int Cod, ListaRegistros& lista);
    // Every CRT line of the CRTs a manifest carries; each row carries the CRT key as its code.
    void cargo_lv_crts_de_mic(ListaItems& lv, int codMic);
    // The CRT listing; a number filter replaces the dates (yyyyMMdd; "18991230" or less: none).
    void cargo_crts_listado_completo(int empresa, const QString& desde, const QString& hasta, ListaItems& lista,
                                     bool con_saldo, const QString& num);
    // Every manifest allocation of one CRT; each row carries the manifest key as its code.
    void cargo_lv_mics_asociados_crt(ListaItems& lv, int codCrt);

    // ---- Changes to stored CRTs ----
    // Header, lines, long descriptions and line images. A CRT that a manifest carries is refused
    // with an error naming the manifests, and nothing is deleted.
    void elimino(int codigo);
    void saldar(int codigo);                // every line of the CRT loses its balance mark
    void reasigno_ciudad(int ciudad_origen, int ciudad_destino);
    // A deleted customer leaves every party of every CRT; the stored printed values of those CRTs
    // and of the manifests that carry them are forgotten in the same transaction.
    void elimino_cliente(int cod_cli);
    void cambio_tipo_bulto_linea(int cod_crt, int linea, const QString& cod_bulto);
    void cambio_moneda_linea(int cod_crt, int linea, int cod_moneda);
    // The one writer of a stored line's goods outside the CRT's own save (the manifest line
    // editor, the import): its package type and currency, each left as stored when not given,
    // changed only as the carried line's rule allows (verifico_mercaderia_lineas, `mic` the
    // manifest that asks, 0 for none) and written through this object's query. The package type
    // is checked against its column first. Runs inside the caller's transaction, or in its own.
    void cambio_mercaderia_linea(int cod_crt, int linea, const std::optional<QString>& cod_bulto,
                                 const std::optional<int>& cod_moneda, int mic = 0);
    void seteo_imagen(int cod, int img);
    void cambio_estado_img(int codCrt, int nroImagen, int nroCambioEstado, int numerado, int secuencial,
                           const QString& operacion);
    // Keeps only the loaded CRT's current image, unnumbered, in state 0 with "A".
    void elimino_imagenes(int codCRT);
    void elimino_imagen(int codCRT, int imagen);
    crt_lin& agrego_lineas_para_aso(int linea_mayor);

    // ---- Copies of the lines ----
    std::vector<crt_lin> copia_lineas() const;
    void reemplazo_lineas(const std::vector<crt_lin>& lineas);   // the object's lines become these

private:
    // Fills a listing of CRT lines (number, line, manifests carrying it, parties, places,
    // amounts) from the statement in `cons`.
    void lleno_listado_lineas(ListaItems& lista);
    void verifico_tablas();
    void creo_tablas();
    // What a new CRT's header write did, on a server, of the save of its rows, in the header's
    // own statement: the rows under its key deleted and, when asked, what the manifests allocate
    // of each line read; and when they could go so, its rows written, with the balance marks they
    // get when nothing is allocated under the key (`marcas_al_dia` false when what was read
    // changes them).
    struct FilasConCabezal {
        bool borradas = false;
        std::optional<QHash<int, double>> afectados;
        bool escritas = false;
        bool marcas_al_dia = true;
    };
    FilasConCabezal escribo_cabezal();
    void salvo_lineas(const FilasConCabezal& con_cabezal);
    // Raises, naming the manifests, when these lines would leave out a stored line that a
    // manifest carries or store it under another number, or change its goods (the carried line's
    // rule, verifico_mercaderia_lineas).
    void verifico_lineas_afectadas();
    void actualizo_saldos_del_crt();
    void leo_cabezal();
    bool cargo_en_un_envio(int cod);   // PostgreSQL: cargo in one message
    double Doy_Saldo(const char* columna, int crt, int LinCrt);
    double prorrateo(int tipo, double monto, double valor, double bultos, double peso) const;

    DBConn* m_db;
    TVtxQuery cons;
    TVtxQuery cons1;    // look-ups made while `cons` walks a list
    TVtxQuery cons2;
    std::unique_ptr<afectaciones_crt> m_afectaciones;   // balances asked on this connection
    Coleccion<crt_lin> m_lineas;
    std::optional<Maestros> m_maestros;                 // see uso_maestros
};

// The allocation questions: balances of CRT lines, partial CRTs, CRTs with balance and CRTs on
// no manifest.
class afectaciones_crt {
public:
    explicit afectaciones_crt(DBConn& db);

    // The master tables the lists name customers from, as crt::uso_maestros.
    void uso_maestros(const Maestros* maestros);

    // The line still has packages to carry (compared in thousandths).
    bool linea_de_crt_con_saldo(int crt, int linea);
    // The CRT is on two or more manifests, or what the manifests allocate differs from its packages.
    bool crt_es_parcial(int cod_crt);
    // The companies that have CRT lines with balance, name with key, by name.
    void cargo_empresas_con_crts_con_saldo(ListaItems& combo);
    // The company's CRTs with balance, by number; rows carry the CRT key.
    void cargo_crts_con_saldo(int empresa, ListaRegistros& lista);
    // The company's CRTs created in the period (yyyyMMdd) that no manifest carries.
    void cargo_crts_no_afectados(int empresa, ListaRegistros& lista, const QString& fechaDesde,
                                 const QString& fechaHasta);

private:
    TVtxQuery cons;
    std::optional<Maestros> m_maestros;
};

// The stored form of a long description: tab, line feed and carriage return written as
// "&amp9;", "&amp10;" and "&amp13;"; an "&" that would read back as one of these is written
// "&amp38;", so that every text reads back as it was written.
QString codifico_descripcion(QStringView texto);
QString decodifico_descripcion(const QString& texto);
QString decodifico_descripcion(QString&& texto);
// The stored pieces of a long description (its entries, each followed by a line break, trimmed
// and coded): consecutive pieces of at most 250 characters, none splitting a character.
QStringList piezas_descripcion(const QStringList& entradas);

// Printing's part in the CRT: the assembly of a CRT's stored print values after the editor
// saved it, and the copy of a CRT's stored print values to a new copy of the CRT. Printing
// installs the functions at start-up; while one is missing nothing is built or copied.
struct ImpresionCrt {
    std::function<void(int tipo, int codigo, bool rearmar)> armo_campos_impresion;
    std::function<void(int cod_viejo, int cod_nuevo, const QString& numero_nuevo)> copio_datos_impresion;
    // Forgets the stored printed values of these documents (kind 1 manifests, 2 CRTs), so that
    // the next print or preview assembles them again from the data.
    std::function<void(int tipo, const QList<int>& codigos)> olvido_campos_impresion;
};
inline ImpresionCrt& impresion_crt()
{
    static ImpresionCrt i;
    return i;
}

extern std::unique_ptr<crt> gl_crt;
extern std::unique_ptr<afectaciones_crt> gl_afectaciones_crt;

// Locks the CRTs whose balance marks a save is about to recompute, until its transaction ends,
// so that concurrent saves recompute them one after another from what the other committed.
void bloqueo_crts_para_saldos(DBConn& db, QList<int> codigos);

}  // namespace dravolt
