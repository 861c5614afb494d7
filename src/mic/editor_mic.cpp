/*
 * Holds the rules behind the editing of a MIC/DTA manifest, working on plain values and model
 * objects instead of widgets. The checks run in a fixed order and return the first refusal; the
 * listing of what is lacking reruns them on a copy, filling in one answer per pass. Route text is
 * encoded, cut into three stored pieces and joined back by rules that mirror each other, so the
 * cutting and joining functions must change together. The rest works out the registry code and
 * state, compares packages with containers, saves inside one sealed transaction, and tracks edits
 * to CRT lines, dropping those that no longer exist. The only state kept between calls is the
 * installed route measure.
 */
#include "mic/editor_mic.h"

#include "base/bitacora.h"
#include "base/errores.h"
#include "base/funciones.h"
#include "database/consultas.h"
#include "database/transaccion.h"
#include "parties/te_camiones.h"
#include "parties/te_empresa.h"
#include "crt/lineas_crt.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QTime>

namespace dravolt {

namespace {

// The type rules compare both countries with this code, while their messages show the name in
// pais_local, so the two must speak of the same country.
constexpr int kPaisLocal = 858;
using C = ChequeoMic;

// How the import takes a check as answered when it lists what the clerk must complete, so that
// the next check can speak.
using Completo = void (*)(ValoresEditorMic&);

// Each check once: its texts and how the import takes it as answered (nullptr: no field answers
// it, and the list stops there).
struct DefinicionChequeo {
    ChequeoMic chequeo;
    std::initializer_list<const char*> textos;
    Completo completo;
};

// Used only to fill a missing date while listing. The crossing and arrival dates copy each other
// when one is known, so a filled date never sets off the check that arrival comes before crossing.
const QDate kAlgunDia(2000, 1, 1);

// The order here does not decide the order of the checks, which is that of chequeo_editor_mic. The
// position of each text does matter, because callers pick it by index: inserting one in the middle
// shifts the messages after it. A completo function must make its own check pass, otherwise
// faltas_editor_mic would meet the same check again and list it twice. Ruta for that reason also
// sets ruta_sin_cambios, which skips the two size checks.
const DefinicionChequeo kChequeos[] = {
    {C::Numero, {"Debe declarar Nro de MIC/DTA"}, [](ValoresEditorMic& v) { v.numero = QStringLiteral("-"); }},
    {C::Empresa, {"Debe declarar Empresa de MIC/DTA"}, [](ValoresEditorMic& v) { v.empresa = 1; }},
    {C::PaisOrigen, {"Debe seleccionar pais de Origen"}, [](ValoresEditorMic& v) { v.pais_origen = 1; }},
    {C::PaisDestino, {"Debe seleccionar pais de Destino"}, [](ValoresEditorMic& v) { v.pais_destino = 1; }},
    {C::TipoTransporte,
     {"Debe declarar tipo de MIC/DTA", "Falta el tipo de Manifiesto. Comunicarse con Veltrasco Ltda."},
     [](ValoresEditorMic& v) { v.tipo_transp = 1; }},
    {C::FechaCruce, {"Fecha de Cruce Incorrecta"},
     [](ValoresEditorMic& v) { v.fecha_cruce = v.fecha_llegada.value_or(kAlgunDia); }},
    {C::FechaEmision, {"Fecha de Emision Incorrecta"}, [](ValoresEditorMic& v) { v.fecha_emision = kAlgunDia; }},
    {C::FechaLlegada, {"Fecha de Llegada Incorrecta"},
     [](ValoresEditorMic& v) { v.fecha_llegada = v.fecha_cruce.value_or(kAlgunDia); }},
    {C::Dias, {"Dias de duracion del viaje Incorrecto"}, [](ValoresEditorMic& v) { v.dias = QStringLiteral("1"); }},
    {C::LlegadaAntesDelCruce, {"Fecha de llegada menor a fecha de cruce"},
     [](ValoresEditorMic& v) { v.fecha_llegada = v.fecha_cruce; }},
    {C::NumeroExiste, {"Nro de MIC/DTA ya existe"}, [](ValoresEditorMic& v) { v.numero_existe = false; }},
    {C::Partida, {"Debe indicar Lugar de partida del viaje"}, [](ValoresEditorMic& v) { v.partida = 1; }},
    {C::Destino, {"Debe indicar Lugar de Destino del viaje"}, [](ValoresEditorMic& v) { v.destino = QStringLiteral("-"); }},
    {C::Camion, {"Debe declarar Matricula del Tractor"}, [](ValoresEditorMic& v) { v.camion = 1; }},
    // A type no rule speaks of: the rules of the type have nothing to check.
    {C::Tipo, {"Debe declarar Tipo de Manifiesto"}, [](ValoresEditorMic& v) { v.tipo = -1; }},
    {C::ReglasDelTipo,
     {"Si es MIC de ingreso Pais de origen no puede ser %1", "Si es MIC de ingreso Pais de Destino debe ser %1",
      "Debe seleccionar aduana de Ingreso", "En manifiesto de Ingreso no se debe seleccionar aduana de salida",
      "Si es MIC de egreso Pais de origen debe ser %1, continua?", "Si es MIC de egreso Pais de Destino no puede ser %1",
      "Debe seleccionar aduana de Salida", "En manifiesto de Salida no se debe seleccionar aduana de Ingreso",
      "Atencion: MIC de Transito Internacional - Pais de origen no deberia ser %1 Continua?",
      "Atencion: MIC de Transito Internacional - Pais de destino no deberia ser %1 Continua?"},
     nullptr},
    {C::CamionSinPropietario, {"Camion %1 no tiene propietario. Continua?"},
     [](ValoresEditorMic& v) { v.camion_sin_propietario = false; }},
    {C::SemiSinPropietario, {"Semi/Acoplado %1 no tiene propietario. Continua?"},
     [](ValoresEditorMic& v) { v.semi_sin_propietario = false; }},
    {C::Ruta, {"Debe indicar la Ruta", "La Ruta excede el largo permitido"},
     [](ValoresEditorMic& v) { v.ruta = QStringLiteral("-"); v.ruta_sin_cambios = true; }},
    {C::CiudadSalida, {"Debe indicar ciudad de Salida"}, [](ValoresEditorMic& v) { v.ciudad_salida = 1; }},
    {C::CiudadEntrada, {"Debe indicar ciudad de Entrada"}, [](ValoresEditorMic& v) { v.ciudad_entrada = 1; }},
    {C::AduanaEntrada, {"Debe indicar Aduana de Entrada"}, [](ValoresEditorMic& v) { v.aduana_entrada = 1; }},
    {C::LugarOpEntrada, {"Debe indicar Lugar operativo de Entrada"}, [](ValoresEditorMic& v) { v.lugar_op_entrada = 1; }},
    {C::AduanaDestino, {"Debe indicar Aduana de Destino"}, [](ValoresEditorMic& v) { v.aduana_destino = 1; }},
    {C::LugarOpDestino, {"Debe indicar Lugar operativo de Destino"}, [](ValoresEditorMic& v) { v.lugar_op_destino = 1; }},
    {C::Chofer, {"Debe seleccionar un chofer"}, [](ValoresEditorMic& v) { v.chofer = 1; }},
    {C::Poliza, {"Faltan datos de poliza en la empresa", "Faltan datos de poliza en el camion"},
     [](ValoresEditorMic& v) { v.tipo_impresion = 0; }},
    {C::Oficializacion, {"Fecha de Oficializacion Invalida", "Hora de Oficializacion Invalida"},
     [](ValoresEditorMic& v) { v.oficializacion_visible = false; }},
};

// A check without an entry gives nullptr, and both callers cope with it: textos_chequeo_mic
// returns an empty list and faltas_editor_mic stops.
const DefinicionChequeo* definicion(ChequeoMic c)
{
    for (const DefinicionChequeo& d : kChequeos)
        if (d.chequeo == c)
            return &d;
    return nullptr;
}

// Text `n` of check `c`, "%1" filled with `dato` when given.
QString texto(ChequeoMic c, int n = 0, const QString& dato = QString())
{
    const QStringList t = textos_chequeo_mic(c);
    // An index past the last text gives an empty message instead of an out-of-range access.
    const QString r = n < t.size() ? t.at(n) : QString();
    // The marker is looked for first because QString::arg warns at run time when the text has no
    // place for its argument.
    return r.contains(QLatin1String("%1")) ? r.arg(dato) : r;
}

// The focus is the name of the field the editor should go to, on the general page; n picks the
// text among those of the check.
RechazoMic general(ChequeoMic c, const char* foco, int n = 0, const QString& dato = QString())
{
    return {c, texto(c, n, dato), kPaginaGenerales, QString::fromLatin1(foco)};
}

RechazoMic de_ruta(ChequeoMic c, const char* foco, int n = 0)
{
    return {c, texto(c, n), kPaginaRuta, QString::fromLatin1(foco)};
}

// A missing operative place of an office that has none to choose: the message says why, and
// what the clerk can do.
RechazoMic sin_lugar_operativo(ChequeoMic c, const char* foco, const QString& aduana, const char* cual)
{
    RechazoMic r = de_ruta(c, foco);
    // The explanation is added only when the caller names the office that has no places; otherwise
    // the plain text of the check stands. Both markers are filled in one call, so a "%2" inside
    // the office's name would not be taken for a marker.
    if (!aduana.trimmed().isEmpty())
        r.mensaje += QStringLiteral(". La aduana %1 no tiene lugares operativos en la base de referencia de Aduana, por eso "
                                    "la lista está vacía: actualice esa base para que los traiga, o elija otra %2.")
                         .arg(aduana.trimmed(), QLatin1String(cual));
    return r;
}

// A combo with nothing selected and one whose selected key is 0 both count as not chosen.
bool vacio(const std::optional<int>& combo)
{
    return !combo || *combo == 0;
}

// Applies the rules of types 0, 1 and 2 and returns the first one broken. A rule that only asks
// becomes a refusal when pregunto returns false, and then carries an empty message, since the
// clerk has already read the text in the question. For example, type 0 with origin 5, destination
// 858, ingreso 3 and salida 0 passes, while the same with salida 2 is refused with text 3.
std::optional<RechazoMic> reglas_tipo(const ValoresEditorMic& v,
                                      const std::function<bool(PreguntaMic, const QString&)>& pregunto)
{
    constexpr C r = C::ReglasDelTipo;
    const QString& pais = v.pais_local;
    // A country not chosen becomes 0 and so counts as not local. That matters for
    // chequeo_tipo_mic, which can get here without the earlier checks on the countries.
    const bool origen_local = v.pais_origen.value_or(0) == kPaisLocal;
    const bool destino_local = v.pais_destino.value_or(0) == kPaisLocal;
    // No type, or the -1 that the listing fills in, falls to the default branch, where nothing is
    // checked.
    switch (v.tipo.value_or(-1)) {
    case 0:
        if (origen_local)
            return general(r, "paisorigen", 0, pais);
        if (!destino_local)
            return general(r, "paisdestino", 1, pais);
        if (vacio(v.ingreso))
            return general(r, "ingreso", 2);
        if (!vacio(v.salida))
            return general(r, "salida", 3);
        break;
    case 1:
        // The question is asked only when the origin is not local, because && stops at its first
        // operand; an origin of 858 goes on without bothering the clerk.
        if (!origen_local && !pregunto(PreguntaMic::Confirmacion, texto(r, 4, pais)))
            return RechazoMic{r, QString(), kPaginaGenerales, QStringLiteral("paisorigen")};
        if (destino_local)
            return general(r, "paisdestino", 5, pais);
        if (vacio(v.salida))
            return general(r, "salida", 6);
        if (!vacio(v.ingreso))
            return general(r, "ingreso", 7);
        break;
    case 2:
        // For this type a local country at either end is only questioned, never refused outright.
        if (origen_local && !pregunto(PreguntaMic::Informacion, texto(r, 8, pais)))
            return RechazoMic{r, QString(), kPaginaGenerales, QStringLiteral("paisorigen")};
        if (destino_local && !pregunto(PreguntaMic::Informacion, texto(r, 9, pais)))
            return RechazoMic{r, QString(), QString(), QStringLiteral("paisdestino")};
        // Both offices are required here, whereas types 0 and 1 require one and demand that the
        // other be blank.
        if (vacio(v.ingreso))
            return general(r, "ingreso", 2);
        if (vacio(v.salida))
            return general(r, "salida", 6);
        break;
    default:
        break;
    }
    return std::nullopt;
}

}  // namespace

QStringList textos_chequeo_mic(ChequeoMic chequeo)
{
    QStringList r;
    if (const DefinicionChequeo* d = definicion(chequeo))
        for (const char* t : d->textos)
            r << QString::fromUtf8(t);
    return r;
}

// Runs the rules of the type alone, without requiring that the checks that come before them in
// chequeo_editor_mic have passed.
std::optional<RechazoMic> chequeo_tipo_mic(const ValoresEditorMic& v,
                                           const std::function<bool(PreguntaMic, const QString&)>& pregunto)
{
    return reglas_tipo(v, pregunto);
}

// Joins both texts into fourteen digits, year first: a time of 08:05:09 adds 080509 after the
// eight digits of the day. An invalid date and an invalid time both give nullopt, so a caller that
// must tell them apart has to test the date by itself.
std::optional<QString> fecha_oficializacion(const QString& fecha, const QString& hora)
{
    const QDate d = QDate::fromString(fecha.trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QTime t = QTime::fromString(hora.trimmed(), QStringLiteral("HH:mm:ss"));
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return d.toString(QStringLiteral("yyyyMMdd")) + t.toString(QStringLiteral("HHmmss"));
}

// Returns the first check that fails, or nullopt when all pass. Order matters: later steps rely on
// earlier ones, as the comparison of dates does on both being present, and the questions are
// reached only once the plain fields before them are complete. Since pregunto may be called in the
// middle, a refusal can come after the clerk has already answered earlier questions.
std::optional<RechazoMic> chequeo_editor_mic(const ValoresEditorMic& v,
                                             const std::function<bool(PreguntaMic, const QString&)>& pregunto)
{
    if (v.numero.trimmed().isEmpty())
        return general(C::Numero, "numero");
    if (vacio(v.empresa))
        return general(C::Empresa, "empresa");
    if (vacio(v.pais_origen))
        return general(C::PaisOrigen, "paisorigen");
    if (vacio(v.pais_destino))
        return general(C::PaisDestino, "paisdestino");
    if (vacio(v.tipo_transp)) {
        if (v.tipo_transp_visible)
            return general(C::TipoTransporte, "tipotransporte");
        // With the type field hidden the clerk cannot choose one, so the second text is used and
        // no page or field is pointed to.
        return RechazoMic{C::TipoTransporte, texto(C::TipoTransporte, 1), {}, {}};
    }
    if (!v.fecha_cruce)
        return general(C::FechaCruce, "fecha");
    if (!v.fecha_emision)
        return general(C::FechaEmision, "fecha_emision");
    if (!v.fecha_llegada)
        return general(C::FechaLlegada, "fecha_llegada");
    bool es_numero = false;
    const int dias = v.dias.trimmed().toInt(&es_numero);
    // The flag is needed to tell text that is not a number from a real value, though 0 is refused
    // as well: " 12 " passes, "1,5" and "0" do not.
    if (!es_numero || dias == 0)
        return general(C::Dias, "dias");
    // Both dates were proved present above, so they can be dereferenced. Arriving on the day of
    // the crossing is accepted.
    if (*v.fecha_cruce > *v.fecha_llegada)
        return general(C::LlegadaAntesDelCruce, "fecha_llegada");
    // The answer comes already worked out in the values; nothing is looked up here. The save
    // checks the number again under its lock, since another station may take it meanwhile.
    if (v.numero_existe)
        return RechazoMic{C::NumeroExiste, texto(C::NumeroExiste), {}, QStringLiteral("numero")};
    if (vacio(v.partida))
        return general(C::Partida, "partida");
    if (v.destino.trimmed().isEmpty())
        return general(C::Destino, "destino");
    if (vacio(v.camion))
        return general(C::Camion, "mat_trac");
    if (!v.tipo)
        return general(C::Tipo, "tipo");
    if (auto r = reglas_tipo(v, pregunto))
        return r;
    // A "no" stops the check with an empty message and no field to go to, as the question itself
    // was the notice.
    if (v.camion_sin_propietario
        && !pregunto(PreguntaMic::Confirmacion, texto(C::CamionSinPropietario, 0, v.matricula_camion)))
        return RechazoMic{C::CamionSinPropietario, {}, {}, {}};
    if (v.semi > 0 && v.semi_sin_propietario
        && !pregunto(PreguntaMic::Confirmacion, texto(C::SemiSinPropietario, 0, v.matricula_semi)))
        return RechazoMic{C::SemiSinPropietario, {}, {}, {}};
    if (v.ruta.trimmed().isEmpty())
        return de_ruta(C::Ruta, "ruta");
    // A route left as it was loaded skips both size checks, in step with ruta_a_guardar, which
    // writes its stored pieces back uncut. Without this, an old route that the present rules
    // cannot cut into three would block every other edit.
    if (!v.ruta_sin_cambios && !parto_ruta(v.ruta))
        return de_ruta(C::Ruta, "ruta", 1);
    // Here the text of the refusal is the value itself, not one from the table.
    if (!v.ruta_sin_cambios && !v.ruta_no_entra.isEmpty())
        return RechazoMic{C::Ruta, v.ruta_no_entra, kPaginaRuta, QStringLiteral("ruta")};
    if (vacio(v.ciudad_salida))
        return de_ruta(C::CiudadSalida, "ciudad_salida");
    if (vacio(v.ciudad_entrada))
        return de_ruta(C::CiudadEntrada, "ciudad_entrada");
    // Only a missing selection fails for the offices and operative places; unlike with vacio, a
    // selected key of 0 passes.
    if (!v.aduana_entrada)
        return de_ruta(C::AduanaEntrada, "aduana_entrada");
    if (!v.lugar_op_entrada)
        return sin_lugar_operativo(C::LugarOpEntrada, "lugar_op_entrada", v.aduana_entrada_sin_lugares, "Aduana de Entrada");
    if (!v.aduana_destino)
        return de_ruta(C::AduanaDestino, "aduana_destino");
    if (!v.lugar_op_destino)
        return sin_lugar_operativo(C::LugarOpDestino, "lugar_op_destino", v.aduana_destino_sin_lugares, "Aduana de Destino");
    if (vacio(v.chofer))
        return general(C::Chofer, "choferes");
    // The policy is demanded only for this kind of printing, from the company when the truck is
    // its own and from the truck otherwise. The focus goes to whichever of them lacks it.
    if (v.tipo_impresion == 1) {
        if (v.camion_de_la_empresa && v.poliza_empresa.trimmed().isEmpty())
            return general(C::Poliza, "empresa");
        if (!v.camion_de_la_empresa && v.poliza_camion.trimmed().isEmpty())
            return general(C::Poliza, "mat_trac", 1);
    }
    // An untouched date mask such as "  /  /    " counts as empty: once the slashes are removed
    // only blanks remain, and the second trim takes those away.
    if (v.oficializacion_visible && !v.fecha_ofi.trimmed().remove(QLatin1Char('/')).trimmed().isEmpty()) {
        // The date is tested alone first, so when the combined conversion below fails the fault
        // can only be in the time.
        if (!QDate::fromString(v.fecha_ofi.trimmed(), QStringLiteral("dd/MM/yyyy")).isValid())
            return general(C::Oficializacion, "fecha_ofi");
        if (!fecha_oficializacion(v.fecha_ofi, v.hora_ofi))
            return general(C::Oficializacion, "hora_ofi", 1);
    }
    return std::nullopt;
}

// Lists the messages of the refusals met on the way, not just the first. The values are taken by
// copy because each pass fills in the answer to the check that failed: with a blank number and
// company 0, the first pass lists the number and sets "-", and the second gets as far as the
// company. The caller's values stay as they were.
QStringList faltas_editor_mic(ValoresEditorMic v, const std::function<void(const QString&)>& pregunta)
{
    QStringList faltas;
    QStringList preguntas;
    // Each pass gets one check further: at most one pass per check.
    for (int vuelta = 0; vuelta <= kUltimoChequeoMic; ++vuelta) {
        const auto r = chequeo_editor_mic(v, [&](PreguntaMic, const QString& texto) {
            // Every pass starts from the first check, so a question already met comes up again on
            // later passes; remembering its text reports it once.
            if (!preguntas.contains(texto)) {
                preguntas << texto;
                pregunta(texto);
            }
            // Taking each question as answered yes lets the listing go on to the checks behind it.
            return true;
        });
        if (!r)
            break;
        if (!r->mensaje.isEmpty())
            faltas << r->mensaje;
        const DefinicionChequeo* d = definicion(r->chequeo);
        // A check that no field answers would refuse again in the same way on the next pass, so
        // the list ends with it.
        if (!d || !d->completo)
            break;
        d->completo(v);
    }
    return faltas;
}

namespace {

// One measure for the whole process, built on the first call, so it already exists if it is
// installed while other static objects are being set up.
MedidaRutaMic& medida_ruta()
{
    static MedidaRutaMic m;
    return m;
}

}  // namespace

// Replaces whatever measure was installed before.
void instalo_medida_ruta_mic(MedidaRutaMic medida)
{
    medida_ruta() = std::move(medida);
}

MedidaRuta medida_ruta_mic(int empresa, int pais_destino)
{
    // With no measure installed the caller gets a default-built MedidaRuta.
    return medida_ruta() ? medida_ruta()(empresa, pais_destino) : MedidaRuta();
}

// Returns exactly three pieces, some possibly empty, or nullopt when the text does not fit in
// them. chequeo_editor_mic uses that nullopt to refuse a route that is too long before
// ruta_a_guardar cuts it for saving.
std::optional<QStringList> parto_ruta(const QString& texto)
{
    // Every line break is stored as CR LF, whichever of CR LF, LF or CR the text holds.
    QString t = texto.trimmed();
    // The pairs are reduced first; otherwise the next step would turn the CR of a pair into a
    // second break. "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QString resto;
    // The cut is made on the encoded text, so the limit of each piece counts the characters that
    // are stored, codes included.
    const QStringList piezas = piezas_ruta(codifico_saltos(QStringLiteral("OUT"), t), &resto);
    if (!resto.isEmpty())
        return std::nullopt;
    return piezas;
}

namespace {

// The blank or line break (a tab, CR or LF) that ends at `fin` (exclusive), as typed or as its
// stored code: its length, 0 when there is none. `blanco` tells a blank from a break.
qsizetype espacio_hasta(const QString& t, qsizetype fin, bool* blanco = nullptr)
{
    // Positions outside the text give 0, so callers can probe the edges without testing them
    // first.
    if (fin <= 0 || fin > t.size())
        return 0;
    const QChar c = t.at(fin - 1);
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
        // Written only when something is found, so callers must set it to false beforehand. A tab
        // counts as a break here, not as a blank.
        if (blanco)
            *blanco = c == QLatin1Char(' ');
        return 1;
    }
    // A code takes four characters, from "#" to ";". In "ab#10;" with fin 6, the ";" is at 5, the
    // "#" at 2 and the digits at 3 and 4, so the length is 4.
    if (fin < 4 || c != QLatin1Char(';') || t.at(fin - 4) != QLatin1Char('#'))
        return 0;
    const QStringView codigo = QStringView(t).mid(fin - 3, 2);
    if (codigo != u"32" && codigo != u"09" && codigo != u"10" && codigo != u"13")
        return 0;
    if (blanco)
        *blanco = codigo == u"32";
    return 4;
}

// The same, beginning at `desde`.
qsizetype espacio_desde(const QString& t, qsizetype desde)
{
    // The length found must equal the one tried. Starting on the ";" of "#32;", a length of 1
    // finds a code of 4 that began earlier, which is not a space beginning at desde.
    for (const qsizetype largo : {1, 4})
        if (desde + largo <= t.size() && espacio_hasta(t, desde + largo) == largo)
            return largo;
    return 0;
}

// Where the piece that starts at `desde` ends, and where the next one starts: they differ by the
// blank the pieces are joined with (junto_piezas_ruta), left out of both.
std::pair<qsizetype, qsizetype> corte_de_pieza(const QString& t, qsizetype desde)
{
    const qsizetype tope = desde + mic::kRuta;
    // What is left fits whole, so the next piece starts at the end of the text and comes out
    // empty.
    if (t.size() <= tope)
        return {t.size(), t.size()};
    // Among the last words: at a blank between two words, which the join gives back, so that the
    // paper, which joins the pieces with one blank, prints the text as typed...
    constexpr qsizetype kUltimasPalabras = 40;
    // The search goes back at most 40 characters from the limit, and never before the start of the
    // piece.
    const qsizetype hasta = std::max(desde, tope - kUltimasPalabras);
    // Going backwards takes the last suitable blank. If the limit were 10, "abc defg hijk" would
    // cut at the blank in position 8, giving "abc defg" and then "hijk".
    for (qsizetype fin = tope; fin > hasta; --fin) {
        bool blanco = false;
        const qsizetype largo = espacio_hasta(t, fin, &blanco);
        // Only a lone blank will do, with text on both sides. The join restores a blank just when
        // neither edge has a space, so dropping one of two in a row would lose it for good.
        // Leaving the blank out also keeps the piece shorter than the limit, which the join
        // requires.
        if (blanco && fin - largo > desde && espacio_hasta(t, fin - largo) == 0 && espacio_desde(t, fin) == 0)
            return {fin - largo, fin};
    }
    // ...else just after a blank or a line break (not between CR and LF), where the join adds
    // nothing...
    const auto entre_cr_y_lf = [&](qsizetype fin) {
        // Reading the character at fin is within bounds because the text is longer than the limit
        // at this point, and fin never passes the limit.
        return (t.at(fin - 1) == QLatin1Char('\r') && t.at(fin) == QLatin1Char('\n'))
               || (fin >= 4 && QStringView(t).sliced(fin - 4).startsWith(u"#13;#10;"));
    };
    for (qsizetype fin = tope; fin > hasta; --fin)
        if (espacio_hasta(t, fin) > 0 && !entre_cr_y_lf(fin))
            return {fin, fin};
    // ...else at the limit, unless a code runs across it: then before the code.
    for (qsizetype i = tope - 1; i > tope - 4; --i)
        if (t.at(i) == QLatin1Char('#') && i + 3 < t.size() && t.at(i + 3) == QLatin1Char(';'))
            return {i, i};
    // A piece of exactly the full length is what tells junto_piezas_ruta that nothing was dropped
    // at the cut.
    return {tope, tope};
}

}  // namespace

QStringList piezas_ruta(const QString& texto, QString* resto)
{
    QStringList piezas;
    qsizetype desde = 0;
    // Always three pieces, the last ones empty for a short text, so callers may index them without
    // looking at the count.
    for (int i = 0; i < 3; ++i) {
        const auto [fin, siguiente] = corte_de_pieza(texto, desde);
        piezas << texto.mid(desde, fin - desde);
        desde = siguiente;
    }
    // Whatever the third piece could not take; a caller that does not pass resto gets no sign that
    // text was left over.
    if (resto)
        *resto = texto.mid(desde);
    return piezas;
}

// Undoes the cuts of corte_de_pieza, judging by the length of the previous piece. If the limit
// were 10, "abc defg" and "hijk" would get a blank between them, as 8 is below it, while a first
// piece of 10 characters would run straight into the next.
QString junto_piezas_ruta(const QStringList& piezas)
{
    QString r;
    qsizetype anterior = 0;
    for (const QString& p : piezas) {
        if (p.isEmpty())
            continue;
        // A piece cut at the limit (as other programs cut), or beside a blank or a line break,
        // goes on in the next as it stands; one cut at a blank gets it back.
        if (anterior > 0 && anterior < mic::kRuta && espacio_hasta(r, r.size()) == 0 && espacio_desde(p, 0) == 0)
            r += QLatin1Char(' ');
        r += p;
        // Keeps the length of the last piece that was not empty; 0 means none has been added yet,
        // so no blank is put in front of the first.
        anterior = p.size();
    }
    return r;
}

QString junto_ruta(const QString& ruta1, const QString& ruta2, const QString& ruta3)
{
    // The pieces are joined while still encoded and decoded afterwards: the limit is measured on
    // stored characters, and decoding first would shorten a full piece and bring in a blank that
    // was never there.
    return codifico_saltos(QStringLiteral("IN"), junto_piezas_ruta({ruta1, ruta2, ruta3}));
}

// An untouched text gives back the stored pieces as they are, so opening and saving a manifest
// does not move cuts made by other rules. When there are not three stored pieces the text is cut
// anew, which may yield nullopt.
std::optional<QStringList> ruta_a_guardar(const QString& texto, const QString& texto_cargado, const QStringList& guardada)
{
    if (texto == texto_cargado && guardada.size() == 3)
        return guardada;
    return parto_ruta(texto);
}

QString casillas_vacias_camion(const camiones& cam)
{
    QStringList faltan;
    // Zero and negative values both count as not filled in, here and for the year.
    if (cam.arrastre <= 0)
        faltan << QStringLiteral("capacidad de arrastre (casilla 13)");
    if (cam.ano <= 0)
        faltan << QStringLiteral("año (casilla 14)");
    // An empty text means there is nothing to warn of.
    if (faltan.isEmpty())
        return QString();
    return QStringLiteral("el camión ") + cam.matricula.trimmed() + QStringLiteral(" no tiene ") + faltan.join(QStringLiteral(" ni "))
           + (faltan.size() > 1 ? QStringLiteral("; el MIC las imprime vacías hasta completarlas en el camión.")
                                : QStringLiteral("; el MIC la imprime vacía hasta completarla en el camión."));
}

QString aviso_crts_sin_origen(const QStringList& numeros)
{
    if (numeros.isEmpty())
        return QString();
    if (numeros.size() == 1)
        return QStringLiteral("El CRT ") + numeros.front()
               + QStringLiteral(" no indica el origen de las mercaderías: el MIC imprime vacía su casilla 26 hasta "
                                "completarlo (ábralo con \"Modificar CRT\").");
    return QStringLiteral("Los CRT ") + numeros.join(QStringLiteral(", "))
           + QStringLiteral(" no indican el origen de las mercaderías: el MIC imprime vacía su casilla 26 hasta "
                            "completarlo (ábralos con \"Modificar CRT\").");
}

CodigoMic codigo_y_estado_mic(const SituacionMic& s)
{
    // Starts from the earlier code and state, so whatever no rule below touches is kept.
    CodigoMic r = s.antes;
    r.tiene_cambios = s.tiene_cambios;
    QString dna = s.numero_dna;
    if (s.oficializacion_visible && s.fecha_ofi_vacia && s.oficializar_lastre) {
        r.tipo_reg = QStringLiteral("O");
        r.modificado = true;
    }
    // A manifest not yet numbered is treated as changed even if the clerk altered nothing.
    if (!s.numerado)
        r.tiene_cambios = true;
    // With the number field enabled, what is typed there replaces the stored number. Blank or "0"
    // asks for the number to be removed: desnumero is set and the emptied dna leads to "A" and
    // state 0 below.
    if (s.nro_habilitado) {
        r.tiene_cambios = true;
        dna = s.nro.trimmed();
        if (dna.isEmpty() || dna == QLatin1String("0")) {
            r.desnumero = true;
            r.estado = 0;
            dna.clear();
        }
    }
    if (r.tiene_cambios) {
        // The number decides between "A" with state 0 and "M" with state 5. Within this branch an
        // "O" set above survives only when there is a number, since without one it is overwritten
        // by "A".
        if (dna.isEmpty()) {
            r.tipo_reg = QStringLiteral("A");
            r.estado = 0;
        } else if (!s.oficializar_lastre) {
            r.tipo_reg = QStringLiteral("M");
            r.estado = 5;
        }
        r.modificado = true;
    } else if (s.crts_cambiaron) {
        // When only the CRTs changed, the state follows the number but tipo_reg keeps its earlier
        // value.
        r.estado = dna.isEmpty() ? 0 : 5;
        r.modificado = true;
    }
    return r;
}

namespace {

// Packages as the clerk reads them: no decimals unless the amount has them.
QString bultos_texto(double v)
{
    return QLocale().toString(v, 'f', QLocale::FloatingPointShortest);
}

// Packages compared to a thousandth: what the editors keep and customs receives.
bool mayor(double a, double b)
{
    // Half a thousandth of slack absorbs the rounding of sums of doubles: 10.0004 is not greater
    // than 10, but 10.001 is.
    return a - b > 0.0005;
}

}  // namespace

// Returns true when the line is associated with the container at the end, whether it already was
// or is added now with the remaining packages. If the line has 10 and bultos_declarados gives 6,
// it is added with 4; if nothing remains, it returns false and the line is unchanged.
bool asocio_lo_que_queda(Mic_linea& l, const QString& contenedor)
{
    if (l.Asoc_Cont.get_contenedor(contenedor))
        return true;
    const double resto = l.bultos - l.Asoc_Cont.bultos_declarados(contenedor);
    if (!mayor(resto, 0))
        return false;
    l.Asoc_Cont.agregar_aso(contenedor, resto);
    return true;
}

// Reports the first line whose containers declare more packages than it carries, or an empty text
// when there is none. Declaring fewer is not an error here.
QString exceso_bultos_contenedores(const mic& m)
{
    for (const auto& c : m.crts)
        for (const auto& l : c->lineas) {
            const double declarados = l->Asoc_Cont.bultos_declarados();
            if (mayor(declarados, l->bultos))
                return QStringLiteral("La línea %1 del CRT %2 lleva %3 bultos y sus contenedores declaran %4. "
                                      "Corrija los bultos de sus asociaciones con contenedores.")
                    .arg(l->linea)
                    .arg(c->numero_crt.trimmed(), bultos_texto(l->bultos), bultos_texto(declarados));
        }
    return QString();
}

// Gives one entry per container of the manifest, in its order, with 0 for those no line uses.
// Associations whose operation is "B" are left out of the sum.
std::vector<std::pair<QString, double>> bultos_por_contenedor(const mic& m)
{
    std::vector<std::pair<QString, double>> r;
    for (const auto& k : m.Contenedores) {
        double total = 0;
        for (const auto& c : m.crts)
            for (const auto& l : c->lineas)
                for (const auto& a : l->Asoc_Cont)
                    if (a->contenedor == k->numero && a->operacion != QLatin1String("B"))
                        total += a->bultos;
        r.emplace_back(k->numero, total);
    }
    return r;
}

bool numero_mic_cumple_formato(empresa& e, const QString& numero, int pais)
{
    // The row of the manifest's country comes first, then the one for country 0. With neither row,
    // or with a blank format, any number is accepted.
    const Numeracion* fila = e.Numeraciones.doy_numeracion_para_pais(pais);
    if (!fila)
        fila = e.Numeraciones.doy_numeracion_para_pais(0);
    if (!fila || fila->formato_mic.trimmed().isEmpty())
        return true;
    const int n = empresa::extraigo_numero(fila->formato_mic, numero, 1);
    // The number is taken apart and written again with the same format, and must come out
    // identical, so differences in padding or stray characters are refused even when the digits
    // can be read.
    return n > 0 && empresa::formateo_numero(n, fila->formato_mic) == numero;
}

// Everything happens inside one sealed transaction. The work function can only return a bool, so
// the reason for giving up on a taken number travels in r. Errors derived from ErrorBase become
// Fallo with their text; any other exception goes through to the caller.
GuardadoMic salvo_mic_editor(mic& m, empresa* numeracion, bool desnumero, const std::vector<CambioLineaCrt>& cambios,
                             QString* error)
{
    GuardadoMic r = GuardadoMic::Guardado;
    try {
        m.guardo_sellado([&] {
            // Trimmed before anything else, so the number that is looked up, registered and saved
            // is the same text.
            m.numero = m.numero.trimmed();
            // The number's lock first of all this save's locks, as every writer of a number takes it.
            if (!m.numero_libre(m.numero, m.empresa, m.id())) {
                r = GuardadoMic::NumeroExiste;
                return false;
            }
            if (numeracion)
                numeracion->registro_numero(QStringLiteral("MIC"), m.numero, m.pais_destino, m.numero_automatico);
            // The number is removed before the save so that the cleared fields are what gets
            // written. Only a manifest that already has a key has a stored mark to update.
            if (desnumero) {
                m.desnumero_crts();
                m.fecha_manif.clear();
                m.deposito.clear();
                m.numero_dna.clear();
                if (m.id() > 0)
                    m.seteo_numerado(m.id(), false);
                m.numerado = false;
            }
            // A failure undoes this whole transaction below: no savepoint of the save's own.
            m.salvo_en_la_transaccion(false);
            // The goods of a line the manifest carries change with it alone: the CRT line's owner
            // refuses when another manifest carries it too (its row is already locked by the save).
            for (const CambioLineaCrt& c : cambios)
                m.cambio_mercaderia_linea(c.cod_crt, c.linea, c.tipo_bulto, c.moneda);
            return true;
        });
        return r;
    } catch (const ErrorBase& e) {
        // Undone whole: a new manifest's key is gone with it.
        qCWarning(lcBD).noquote() << "No se guardó el manifiesto" << m.numero << ":" << e.texto();
        if (error)
            *error = e.texto();
        return GuardadoMic::Fallo;
    }
}

// Keeps just the fields whose displayed value differs from the stored one. When neither differs
// both stay empty, which anoto_cambio_linea takes as having no change to record.
CambioLineaCrt cambio_mostrado(const CambioLineaCrt& mostrado, const QString& bulto_guardado, int moneda_guardada)
{
    CambioLineaCrt r{mostrado.cod_crt, mostrado.linea, std::nullopt, std::nullopt};
    // Compared as the stored line's owner compares them.
    if (mostrado.tipo_bulto && mostrado.tipo_bulto->trimmed() != bulto_guardado.trimmed())
        r.tipo_bulto = mostrado.tipo_bulto;
    if (mostrado.moneda && *mostrado.moneda != moneda_guardada)
        r.moneda = mostrado.moneda;
    return r;
}

// Keeps at most one change per CRT line, the latest. An empty change only removes the earlier one,
// so going back to the stored values cancels the edit.
void anoto_cambio_linea(std::vector<CambioLineaCrt>& cambios, const CambioLineaCrt& cambio)
{
    std::erase_if(cambios, [&](const CambioLineaCrt& x) { return x.cod_crt == cambio.cod_crt && x.linea == cambio.linea; });
    if (cambio.tipo_bulto || cambio.moneda)
        cambios.push_back(cambio);
}

// The pointer refers to an element of the vector and must not be kept across a call that alters
// it, such as anoto_cambio_linea.
const CambioLineaCrt* cambio_de_linea(const std::vector<CambioLineaCrt>& cambios, int cod_crt, int linea)
{
    for (const CambioLineaCrt& c : cambios)
        if (c.cod_crt == cod_crt && c.linea == linea)
            return &c;
    return nullptr;
}

// Compares the lines in memory with those stored and takes out of the manifest, and out of the
// pending changes, the ones that no longer exist. Returns their descriptions in the order of the
// manifest, for aviso_lineas_quitadas to show; an empty list means nothing was removed.
QStringList quito_lineas_inexistentes(mic& m, std::vector<CambioLineaCrt>& cambios)
{
    QStringList claves;
    for (int i = 0; i < m.crts.Count(); ++i)
        if (m.crts.get_item(i)->cod_crt > 0 && !claves.contains(QString::number(m.crts.get_item(i)->cod_crt)))
            claves << QString::number(m.crts.get_item(i)->cod_crt);
    // With no stored CRT there is nothing to compare, and an empty "in ()" list would not be valid
    // SQL.
    if (claves.isEmpty())
        return {};
    QSet<QPair<int, int>> guardadas;
    QHash<int, QString> numeros;
    TVtxQuery cons(m.base());
    for (abro_sql(cons, {QStringLiteral("select numero, linea from TR600003"),
                         QStringLiteral("where numero in (") + claves.join(QLatin1Char(',')) + QLatin1Char(')')});
         !cons.Eof(); cons.Next())
        guardadas.insert({cons.Fields(0).AsInteger(), cons.Fields(1).AsInteger()});
    cons.Close();
    for (abro_sql(cons, {QStringLiteral("select codigo, numero from TR600004"),
                         QStringLiteral("where codigo in (") + claves.join(QLatin1Char(',')) + QLatin1Char(')')});
         !cons.Eof(); cons.Next())
        numeros.insert(cons.Fields(0).AsInteger(), cons.Fields(1).AsString().trimmed());
    cons.Close();
    // What the stored manifest already carries is held by the CRT's own save: never gone.
    QSet<QPair<int, int>> del_manifiesto;
    // A new manifest has no stored lines of its own, so the set stays empty.
    if (m.id() > 0) {
        for (abro_sql(cons, {QStringLiteral("select cod_crt, linea from TR600009 where codigo=") + QString::number(m.id())});
             !cons.Eof(); cons.Next())
            del_manifiesto.insert({cons.Fields(0).AsInteger(), cons.Fields(1).AsInteger()});
        cons.Close();
    }

    QStringList quitadas;
    // Both loops run backwards so that removing an element does not shift the ones still to be
    // visited.
    for (int i = m.crts.Count() - 1; i >= 0; --i) {
        Mic_CRT& c = *m.crts.get_item(i);
        // The number in memory is preferred, then the one just read; if neither is there, the text
        // says that another station deleted the CRT.
        const QString numero = !c.numero_crt.trimmed().isEmpty() ? c.numero_crt.trimmed()
                               : numeros.contains(c.cod_crt)      ? numeros.value(c.cod_crt)
                                                                  : QStringLiteral("que otra estación eliminó");
        QStringList de_este;
        for (int j = c.lineas.Count() - 1; j >= 0; --j) {
            const Mic_linea& l = *c.lineas.get_item(j);
            if (l.historica || guardadas.contains({c.cod_crt, l.linea}) || del_manifiesto.contains({c.cod_crt, l.linea}))
                continue;
            // Prepending makes up for the backward walk, so the clerk reads the lines in their
            // usual order.
            de_este.prepend(QStringLiteral("línea %1 del CRT %2").arg(l.linea).arg(numero));
            const int linea = l.linea;
            // A pending change for a removed line must go too, or the save would try to apply it
            // to a line that is not there.
            std::erase_if(cambios, [&](const CambioLineaCrt& x) { return x.cod_crt == c.cod_crt && x.linea == linea; });
            c.lineas.elimino(j);
        }
        quitadas = de_este + quitadas;
        // Only a CRT emptied by this removal is dropped; one that had no lines to begin with
        // stays.
        if (!de_este.isEmpty() && c.lineas.Count() == 0)
            m.crts.elimino(i);
    }
    return quitadas;
}

// The text states that nothing was saved and asks the clerk to accept again, so it fits only where
// the save was stopped after lines were removed.
QString aviso_lineas_quitadas(const QStringList& quitadas)
{
    if (quitadas.isEmpty())
        return QString();
    if (quitadas.size() == 1)
        return QStringLiteral("No se guardó nada: la ") + quitadas.front()
               + QStringLiteral(" ya no existe (otra estación la quitó del CRT o cambió su número) y se quitó de este "
                                "manifiesto. Revise el manifiesto y pulse Aceptar para guardarlo.");
    return QStringLiteral("No se guardó nada: estas líneas ya no existen (otra estación las quitó de su CRT o cambió su "
                          "número) y se quitaron de este manifiesto: ")
           + quitadas.join(QStringLiteral("; "))
           + QStringLiteral(". Revise el manifiesto y pulse Aceptar para guardarlo.");
}

}  // namespace dravolt
