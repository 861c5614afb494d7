#pragma once
// The rules of the manifest editor that need no window: the checks of "Aceptar" over the values
// of its controls, the change code and state the save derives, the itinerary split into its
// three stored pieces, and the save itself in one transaction.

#include "base/espacio_casilla.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace dravolt {

class camiones;
class empresa;
class mic;

// The values of the editor's controls that the checks read. A combo is nothing while it has no
// current item; its blank item is 0 (chosen, but empty).
struct ValoresEditorMic {
    QString numero;
    std::optional<int> empresa;
    std::optional<int> pais_origen;
    std::optional<int> pais_destino;
    std::optional<int> tipo_transp;
    bool tipo_transp_visible = true;
    std::optional<QDate> fecha_cruce;       // nothing when the text is not a date
    std::optional<QDate> fecha_emision;
    std::optional<QDate> fecha_llegada;
    QString dias;
    bool numero_existe = false;             // another manifest of the company has the number
    std::optional<int> partida;
    QString destino;                        // the text of the destination city
    std::optional<int> camion;
    std::optional<int> tipo;                // 0 INGRESO, 1 EGRESO, 2 INTERNACIONAL
    std::optional<int> ingreso;
    std::optional<int> salida;
    QString matricula_camion;
    bool camion_sin_propietario = false;
    int semi = 0;
    QString matricula_semi;
    bool semi_sin_propietario = false;
    QString ruta;
    bool ruta_sin_cambios = false;          // the itinerary shown as loaded: kept as stored
    QString ruta_no_entra;                  // why the itinerary does not fit its box on paper; empty when it does
    std::optional<int> ciudad_salida;
    std::optional<int> ciudad_entrada;
    std::optional<int> aduana_entrada;
    std::optional<int> lugar_op_entrada;
    std::optional<int> aduana_destino;
    std::optional<int> lugar_op_destino;
    // The entry and destination offices chosen that have no operative place to choose, by name
    // (empty otherwise): the refusal of the missing place then says why the list is empty.
    QString aduana_entrada_sin_lugares;
    QString aduana_destino_sin_lugares;
    std::optional<int> chofer;
    // Insurance policy (print type 1 only).
    int tipo_impresion = 0;
    bool camion_de_la_empresa = false;      // the truck's owner has the company's document
    QString poliza_empresa;
    QString poliza_camion;
    // Officialization of a numbered ballast manifest.
    bool oficializacion_visible = false;
    QString fecha_ofi;                      // what was typed, blanks for empty places
    QString hora_ofi;
    QString pais_local;                     // the name of country 858
};

// How a check speaks to the user.
enum class PreguntaMic {
    Confirmacion,       // No and OK; OK goes on
    Informacion,        // No and OK in an information box; OK goes on
};

// The checks of "Aceptar", numbered in the order the editor makes them. The import of a
// manifest file reports the same checks over the file's header.
enum class ChequeoMic {
    Ninguno = 0,              // a refusal outside the numbered checks (the containers' packages)
    Numero = 1,
    Empresa,
    PaisOrigen,
    PaisDestino,
    TipoTransporte,
    FechaCruce,
    FechaEmision,
    FechaLlegada,
    Dias,
    LlegadaAntesDelCruce,
    NumeroExiste,
    Partida,
    Destino,
    Camion,
    Tipo,
    ReglasDelTipo,            // the countries and customs offices the manifest's type asks for
    CamionSinPropietario,     // a question
    SemiSinPropietario,       // a question
    Ruta,
    CiudadSalida,
    CiudadEntrada,
    AduanaEntrada,
    LugarOpEntrada,
    AduanaDestino,
    LugarOpDestino,
    Chofer,
    Poliza,
    Oficializacion,
};
inline constexpr int kUltimoChequeoMic = static_cast<int>(ChequeoMic::Oficializacion);

// The texts a check shows, each of its refusals or questions in the order the check tells them
// apart ("%1": the local country's name, a registration); empty for ChequeoMic::Ninguno.
QStringList textos_chequeo_mic(ChequeoMic chequeo);

// A check that stopped "Aceptar": its message (empty when the user answered No to a question),
// the page to make active (empty: none) and the control to focus (empty: none).
struct RechazoMic {
    ChequeoMic chequeo = ChequeoMic::Ninguno;
    QString mensaje;
    QString pagina;
    QString foco;
};

inline const QString kPaginaGenerales = QStringLiteral("Datos generales");
inline const QString kPaginaRuta = QStringLiteral("Ruta del Viaje");
// The most characters the itinerary memo takes from the clerk.
inline constexpr int kLargoMaximoRuta = 300;
// How the editor's messages name the paper the manifest prints on.
inline const QString kPapelMic = QStringLiteral("MIC/DTA");

// ChequeoMic::ReglasDelTipo alone: the rules of the manifest type over the countries and the entry and exit
// customs offices (what the import applies to a file's header too).
std::optional<RechazoMic> chequeo_tipo_mic(const ValoresEditorMic& v,
                                           const std::function<bool(PreguntaMic, const QString&)>& pregunto);

// Every check in its order; `pregunto` answers the questions of the type rules and of the truck
// and trailer without owner.
std::optional<RechazoMic> chequeo_editor_mic(const ValoresEditorMic& v,
                                             const std::function<bool(PreguntaMic, const QString&)>& pregunto);

// Every refusal the checks would make in turn as the clerk completes each field they name: their
// messages in check order, and their questions answered OK. Stops at a refusal no completed field
// answers (the rules of the manifest type). A missing manifest type is reported, and the rules of
// the type are then left unchecked.
QStringList faltas_editor_mic(ValoresEditorMic v, const std::function<void(const QString&)>& pregunta);

// The officialization time stamp yyyyMMddhhmmss of what was typed; nothing when either part
// does not parse (midnight parses).
std::optional<QString> fecha_oficializacion(const QString& fecha, const QString& hora);

// The three pieces a manifest stores an itinerary in (ruta1 to ruta3), from its text as stored
// (encoded, or as an import file writes it): each of at most 240 characters. The paper and the
// customs message join the pieces with a blank, so a piece ends at a blank between two words
// among its last words, and that blank is left out: joined, the pieces give the text back as it
// was. Without one it ends just after a blank or a line break, else at 240 but never inside a
// code. What the three do not hold goes to `resto`.
QStringList piezas_ruta(const QString& texto, QString* resto = nullptr);
// The pieces joined back into the text they were cut from (still encoded): the blank a piece
// was cut at is put back; a piece cut at the limit, or beside a blank or a line break, goes on
// in the next as it stands. Pieces stored by other programs or earlier versions (cut at 240, or
// after a blank) are read the same way.
QString junto_piezas_ruta(const QStringList& piezas);
// The itinerary as stored: line breaks as CR LF, encoded, in its three pieces; nothing when the
// pieces do not hold it all.
std::optional<QStringList> parto_ruta(const QString& texto);
// The itinerary as the memo shows it: the pieces joined (junto_piezas_ruta) and decoded.
QString junto_ruta(const QString& ruta1, const QString& ruta2, const QString& ruta3);
// The pieces to store for the memo's text: the stored pieces themselves while the text is still
// the one shown when they were loaded (`texto_cargado`), so an itinerary saved unchanged keeps
// its stored text exactly; else the text split by parto_ruta.
std::optional<QStringList> ruta_a_guardar(const QString& texto, const QString& texto_cargado, const QStringList& guardada);

// What the manifest's truck lacks that the manifest prints: a truck stored without its towing
// capacity or its year prints boxes 13 and 14 empty. A sentence starting in lower case ("el
// camión ..."); empty when nothing is missing.
QString casillas_vacias_camion(const camiones& cam);
// The carried CRTs, by number, that name no origin of their goods: the manifest prints box 26
// of each empty. A notice for the clerk; empty when there are none.
QString aviso_crts_sin_origen(const QStringList& numeros);

// How an itinerary stands in the box of the cover that prints it, for the manifest as the editor
// holds it: the box is built by its assembly rules, so what else they print there (the countries
// of passage) takes its room too.
using MedidaRuta = std::function<EspacioCasilla(const QString& ruta, const mic& manifiesto)>;
// The measure for the cover that the manifests of a company to a destination country print on,
// by the rules the paper is built and drawn by; printing's services install it. Without it, or
// where no template or box measures it, an empty measure.
using MedidaRutaMic = std::function<MedidaRuta(int empresa, int pais_destino)>;
void instalo_medida_ruta_mic(MedidaRutaMic medida);
MedidaRuta medida_ruta_mic(int empresa, int pais_destino);

// The change code and state the save derives.
struct CodigoMic {
    QString tipo_reg;
    int estado = 0;
    bool modificado = false;
    bool tiene_cambios = false;
    bool desnumero = false;         // the customs numbering is removed
};
struct SituacionMic {
    bool numerado = false;
    bool nro_habilitado = false;    // the user pressed the lightning button
    QString nro;                    // the customs number typed
    QString numero_dna;             // the customs number held
    bool tiene_cambios = false;     // the header changed
    bool crts_cambiaron = false;
    bool oficializar_lastre = false;
    bool oficializacion_visible = false;
    bool fecha_ofi_vacia = true;
    CodigoMic antes;                // as loaded
};
CodigoMic codigo_y_estado_mic(const SituacionMic& s);

// A package type and currency chosen in the line editor, written into the stored CRT line with
// the manifest; a kind not given is left as stored.
struct CambioLineaCrt {
    int cod_crt = 0;
    int linea = 0;
    std::optional<QString> tipo_bulto;
    std::optional<int> moneda;
};
// The change of the CRT line that the line editor shows: the package type and currency shown,
// each only when it differs from the stored line's (`guardado`).
CambioLineaCrt cambio_mostrado(const CambioLineaCrt& mostrado, const QString& bulto_guardado, int moneda_guardada);
// The pending changes with the line's own put to `cambio` (cambio_mostrado): the line's earlier
// change replaced, and none left for it when `cambio` gives no kind, so a value put back takes
// its change away.
void anoto_cambio_linea(std::vector<CambioLineaCrt>& cambios, const CambioLineaCrt& cambio);
// The pending change of that CRT line; null when there is none.
const CambioLineaCrt* cambio_de_linea(const std::vector<CambioLineaCrt>& cambios, int cod_crt, int linea);

// Packages per container. A line is never declared in its containers with more packages than
// it carries.
class Mic_linea;
// Links the line to the container with the packages no other container declares yet; a line
// already linked to it keeps its link. False when nothing was left for it (no link made).
bool asocio_lo_que_queda(Mic_linea& l, const QString& contenedor);
// The message that refuses the first carried line whose links declare more packages than the
// line has; empty when every line is within its packages.
QString exceso_bultos_contenedores(const mic& m);
// Every container of the manifest, in its order, with the packages its links declare.
std::vector<std::pair<QString, double>> bultos_por_contenedor(const mic& m);

// Whether a number the user kept can be recorded in the company's manifest numbering for that
// destination country (its row, else the default row): no row or no format, or the counter read
// back from the number gives the same number again.
bool numero_mic_cumple_formato(empresa& e, const QString& numero, int pais);

enum class GuardadoMic {
    Guardado,
    NumeroExiste,   // another manifest of the company holds the number: nothing written
    Fallo,          // nothing written; `error` says why
};

// Under the manifest key allocation lock and in one transaction: the number checked again, the
// company's numbering record (`numeracion`: a new manifest), the removal of the customs numbering
// (`desnumero`), the manifest with all its details and the CRT line changes (through the CRT
// object the manifest was handed; left out when it has none). Any failure undoes everything and
// leaves the manifest's key as it was.
GuardadoMic salvo_mic_editor(mic& m, empresa* numeracion, bool desnumero, const std::vector<CambioLineaCrt>& cambios,
                             QString* error);

// Takes out of the manifest the carried lines whose CRT line is no longer stored (another
// workstation removed it from its CRT or changed its number), with their pending changes; a CRT
// left without lines goes too. Lines the stored manifest carries and lines carried over as history
// stay, as the save keeps them.
// One text per line taken out: "línea 2 del CRT UY123".
QStringList quito_lineas_inexistentes(mic& m, std::vector<CambioLineaCrt>& cambios);
// What the editor says after taking them out (empty when none).
QString aviso_lineas_quitadas(const QStringList& quitadas);

}  // namespace dravolt
