/*
 * Holds the in-memory collections of a cargo manifest: its CRT entries, their lines, the container
 * shares of each line, and the containers and seals. The `operacion` mark ties them together:
 * empty means nothing pending, "A" is set on what is newly added, and "B" takes a row out of the
 * totals and checks here. Loading runs from the outside in, entries first, then their lines, then
 * the images, while the container links are read by a separate call that needs the lines already
 * present. Saving goes the other way, with the lines turned into SQL value tuples for the caller
 * to insert. The lookups hand back pointers into the collections, which keep ownership, or null
 * when nothing matches.
 */
#include "base/bitacora.h"
#include "base/fechas.h"
#include "base/funciones.h"
#include "base/mensajes.h"
#include "base/reloj.h"
#include "database/dialecto.h"
#include "database/filas_enlazadas.h"
#include "database/filas_sqlite.h"
#include "database/resultados.h"
#include "database/sentencias_preparadas.h"
#include "database/transaccion.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"
#include "reference/utiles_referencia.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "parties/te_semis.h"
#include "crt/lineas_crt.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "mic/te_mic_filas.h"
#include "mic/te_mic_interno.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>

namespace dravolt {

using namespace mic_interno;

// ---- asos_Linea_conten ---------------------------------------------------------------------

void asos_Linea_conten::agregar_aso(const QString& contenedor, double bultos)
{
    // A container already linked to the line keeps its bultos and marks, so a second call with
    // another quantity changes nothing.
    if (get_contenedor(contenedor))
        return;
    aso_linea_conten& a = add();
    a.contenedor = contenedor;
    a.bultos = bultos;
    a.operacion = QStringLiteral("A");
    a.numerado = false;
}

// Adds up the bultos of the line's containers, leaving out `excepto` and those marked "B". With
// C1=10, C2=5 and C3=7 marked "B", passing C1 gives 5; this lets a caller weigh a new quantity for
// one container against what the others already take.
double asos_Linea_conten::bultos_declarados(const QString& excepto) const
{
    double r = 0;
    for (const auto& a : m_items)
        if (a->contenedor != excepto && a->operacion != QLatin1String("B"))
            r += a->bultos;
    return r;
}

// The loop runs to the end, so with duplicates the last match wins. A container marked "B" is
// still found.
aso_linea_conten* asos_Linea_conten::get_contenedor(const QString& contenedor)
{
    aso_linea_conten* r = nullptr;
    for (auto& a : m_items)
        if (a->contenedor == contenedor)
            r = a.get();
    return r;
}

// ---- Mic_lineas ----------------------------------------------------------------------------

Mic_linea* Mic_lineas::get_linea(int nro_linea)
{
    Mic_linea* r = nullptr;
    for (auto& l : m_items)
        if (l->linea == nro_linea)
            r = l.get();
    return r;
}

// Finds or creates by line number. An existing line comes back as it stands, so callers must not
// expect a blank one.
Mic_linea& Mic_lineas::agrego_linea(int nro_linea)
{
    if (Mic_linea* l = get_linea(nro_linea))
        return *l;
    Mic_linea& l = add();
    l.linea = nro_linea;
    return l;
}

// Leaves every line numbered and with no pending operation, after which `tiene_cambios` answers
// false until a line is marked again.
void Mic_lineas::numero_lineas()
{
    for (auto& l : m_items) {
        l->numerado = true;
        l->operacion.clear();
    }
}

// The reverse of `numero_lineas`: every line becomes a pending addition, whatever mark it had
// before, "B" included.
void Mic_lineas::desnumero_lineas()
{
    for (auto& l : m_items) {
        l->numerado = false;
        l->operacion = QStringLiteral("A");
    }
}

void Mic_lineas::marco_alta()
{
    desnumero_lineas();
}

// Any non-empty mark counts as a change, so a line marked "B" does too.
bool Mic_lineas::tiene_cambios() const
{
    return std::any_of(m_items.begin(), m_items.end(), [](const auto& l) { return !l->operacion.isEmpty(); });
}

// False for an empty collection as well as for one where every line is marked "B"; either way no
// line would remain.
bool Mic_lineas::tiene_lineas_sin_baja() const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [](const auto& l) { return l->operacion != QLatin1String("B"); });
}

// Appends to whatever the collection already holds; a caller that wants only the stored lines must
// empty it first.
void Mic_lineas::cargo(int mic, int crt, TVtxQuery& cons)
{
    leo_filas(cons.Database(),
              seleccion(kColumnasLinea) + QLatin1String(" from TR600009 where codigo=? and cod_crt = ? order by orden"),
              {mic, crt}, cons.log, kColumnasLinea,
              [&](const auto& filas, const std::vector<int>& c) { leo_linea(add(), filas, c, true); });
}

// Works on the lines already in memory, with one query per line, so the lines must be loaded
// before this is called.
void Mic_lineas::Cargo_Aso_Contenedores(int codigoID, int conoc, TVtxQuery& cons)
{
    for (auto& l : m_items) {
        l->Asoc_Cont.inicializar();
        // A links table the read refuses (one the upgrades have not made) leaves the line none.
        const bool leido = intento(cons.Database(), [&] {
            leo_filas(
                cons.Database(),
                seleccion(kColumnasAso) +
                    QLatin1String(" from TR600019 where codigo=? and conocimiento=? and linea=? order by contenedor"),
                {codigoID, conoc, l->linea}, cons.log, kColumnasAso,
                [&](const auto& filas, const std::vector<int>& c) { leo_aso(l->Asoc_Cont, filas, c); });
        });
        // The read may have failed after some rows were added, so the links are emptied again
        // instead of leaving a partial set.
        if (!leido)
            l->Asoc_Cont.inicializar();
    }
}

// Builds one parenthesised tuple per line and one per container link, appending to both lists
// without clearing them, so the tuples of several CRTs can be gathered together. The values are
// positional: their order here must match the column list of the insert they are joined to.
void Mic_lineas::filas_para_guardar(int codigo, int cod_crt, const TVtxQuery& cons, QStringList& filas,
                                    QStringList& contenedores) const
{
    for (int i = 0; i < Count(); ++i) {
        const Mic_linea& l = *m_items[static_cast<size_t>(i)];
        // Writes the position `i` as well as `l.linea`: the first follows the current order of the
        // collection, the second is the line's own number, and they can differ. Line numbers 4 and
        // 2 in that order go out with positions 0 and 1.
        filas << QLatin1Char('(') + n(codigo) + QLatin1Char(',') + n(i) + QLatin1Char(',') + n(cod_crt) + QLatin1Char(',')
                     + n(l.linea) + QLatin1Char(',') + cons.FloatToStr(l.valor) + QLatin1Char(',')
                     + cons.FloatToStr(l.bultos) + QLatin1Char(',') + cons.FloatToStr(l.pesobruto) + QLatin1Char(',')
                     + cons.FloatToStr(l.monto_flete) + QLatin1Char(',') + cons.FloatToStr(l.monto_seguro)
                     + QLatin1Char(',') + cons.StrQuoted(operacion_a_guardar(l.operacion, l.operacion_dna))
                     + QLatin1Char(',') + b(l.numerado) + QLatin1Char(',') + cons.StrQuoted(l.tipoBulto)
                     + QLatin1Char(')');
    }
    for (const auto& l : m_items) {
        for (int j = 0; j < l->Asoc_Cont.Count(); ++j) {
            const aso_linea_conten& a = *l->Asoc_Cont.get_item(j);
            contenedores << QLatin1Char('(') + n(codigo) + QLatin1Char(',') + n(cod_crt) + QLatin1Char(',') + n(l->linea)
                                + QLatin1Char(',') + cons.StrQuoted(a.contenedor) + QLatin1Char(',')
                                + cons.StrQuoted(a.operacion) + QLatin1Char(',') + cons.FloatToStr(a.bultos)
                                + QLatin1Char(',') + b(a.numerado) + QLatin1Char(')');
        }
    }
}

// ---- Mic_CRT -------------------------------------------------------------------------------

void Mic_CRT::inicializar()
{
    cod_crt = 0;
    empresa = 0;
    paisOrigen = 0;
    remitente = 0;
    paisDestino = 0;
    destino = 0;
    ciudadDestino = 0;
    destinatario = 0;
    destinatario_transito = 0;
    consignatario = 0;
    notificar = 0;
    transito = false;
    transito_destinatario = 0;
    flete = 0;
    seguro = 0;
    // A fresh entry counts as a pending addition, so `tiene_cambios` on the collection is true
    // until this mark is cleared.
    operacion = QStringLiteral("A");
    operacion_dna = QStringLiteral("A");
    numero_dna = 0;
    Prorrateo_Flete = 0;
    Prorrateo_Seguro = 0;
    lineas.inicializar();
    imagenes.inicializar();
}

namespace {

// Adds one field over all the lines, chosen by the lambda, and gives 0 when there are none. Marks
// are not looked at, so lines marked "B" are included in the entry's totals.
template <typename F>
double suma(const Mic_lineas& lineas, F campo)
{
    double s = 0;
    for (int i = 0; i < lineas.Count(); ++i)
        s += campo(*lineas.get_item(i));
    return s;
}

}  // namespace

double Mic_CRT::cant_bultos() const
{
    return suma(lineas, [](const Mic_linea& l) { return l.bultos; });
}

double Mic_CRT::peso_bruto() const
{
    return suma(lineas, [](const Mic_linea& l) { return l.pesobruto; });
}

double Mic_CRT::monto_flete() const
{
    return suma(lineas, [](const Mic_linea& l) { return l.monto_flete; });
}

double Mic_CRT::monto_seguro() const
{
    return suma(lineas, [](const Mic_linea& l) { return l.monto_seguro; });
}

// Compares every line with the first. Two lines of "CAJAS" give "CAJAS"; "CAJAS" and "PALLETS"
// give a null string, the same answer as an entry without lines.
QString Mic_CRT::doyTipoDeBultoSiEsUnico() const
{
    if (lineas.Count() == 0)
        return QString();
    const QString tipo = lineas.get_item(0)->tipoBulto;
    for (int i = 1; i < lineas.Count(); ++i)
        if (lineas.get_item(i)->tipoBulto != tipo)
            return QString();
    return tipo;
}

// Unchanged only if `img` equals both stored numbers. With `imagen` 3 and `imagen_num` 2, both 3
// and 2 count as a change.
bool Mic_CRT::tiene_cambioImagen(int img) const
{
    return !(img == imagen && img == imagen_num);
}

// ---- Mic_CRTS ------------------------------------------------------------------------------

Mic_CRT& Mic_CRTS::add()
{
    // The base call is qualified because this method hides it; a plain `add()` would call itself
    // without end.
    Mic_CRT& c = Coleccion<Mic_CRT>::add();
    c.inicializar();
    return c;
}

// Finds or creates by CRT code. An entry already present is returned untouched, keeping its
// operation and its `numero_dna`.
Mic_CRT& Mic_CRTS::agrego_crt(int cod_crt)
{
    if (Mic_CRT* c = get_cod_crt(cod_crt))
        return *c;
    Mic_CRT& c = add();
    c.cod_crt = cod_crt;
    c.operacion = QStringLiteral("A");
    c.numero_dna = 0;
    return c;
}

Mic_CRT* Mic_CRTS::get_cod_crt(int codigo)
{
    for (auto& c : m_items)
        if (c->cod_crt == codigo)
            return c.get();
    return nullptr;
}

Mic_CRT* Mic_CRTS::get_numero_crt(const QString& numero)
{
    for (auto& c : m_items)
        if (c->numero_crt == numero)
            return c.get();
    return nullptr;
}

// The last match wins, unlike the two lookups above, which stop at the first. Entries not yet
// numbered hold 0, so asking for 0 returns the last of those.
Mic_CRT* Mic_CRTS::get_numero_dna(int nro_dna)
{
    Mic_CRT* r = nullptr;
    for (auto& c : m_items)
        if (c->numero_dna == nro_dna)
            r = c.get();
    return r;
}

// Turns the whole set into additions: entries lose their `numero_dna` and their lines are marked
// too, as for a manifest not yet registered.
void Mic_CRTS::marco_alta()
{
    for (auto& c : m_items) {
        c->operacion = QStringLiteral("A");
        c->numero_dna = 0;
        c->lineas.marco_alta();
    }
}

bool Mic_CRTS::tiene_cambios() const
{
    for (const auto& c : m_items)
        if (!c->operacion.isEmpty() || c->lineas.tiene_cambios())
            return true;
    return false;
}

// Composes the text that describes the pending changes. When several entries carry a mark, the
// last one decides between "Imagen de Crts" and "Crts"; changed lines in any entry add "Lineas".
// An entry marked "I" with one changed line gives "Modificacion de Imagen de Crts y Lineas".
QString Mic_CRTS::operacion_de_crts() const
{
    QString parte_crts;
    QString parte_lineas;
    for (const auto& c : m_items) {
        if (!c->operacion.isEmpty())
            parte_crts = c->operacion == QLatin1String("I") ? QStringLiteral("Imagen de Crts") : QStringLiteral("Crts");
        if (c->lineas.tiene_cambios())
            parte_lineas = QStringLiteral("Lineas");
    }
    QString r = QStringLiteral("Modificacion de ") + parte_crts;
    if (!parte_lineas.isEmpty())
        r += (parte_crts.isEmpty() ? QString() : QStringLiteral(" y ")) + parte_lineas;
    return r;
}

void Mic_CRTS::ordeno(const std::function<bool(const Mic_CRT&, const Mic_CRT&)>& antes)
{
    // The stable sort keeps entries that tie in their previous relative order, which
    // `ordenar_por_nro_dna` relies on for those without a number.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [&](const std::unique_ptr<Mic_CRT>& a, const std::unique_ptr<Mic_CRT>& c) { return antes(*a, *c); });
}

// Sorts numbered entries by `numero_dna`, with the unnumbered ones behind them, then gives these
// the numbers that follow the highest. For `numero_dna` 2, 0, 1, 0 the sort keys are 2, 999, 1,
// 999; after sorting, `numero_armado` reads 1, 2, 3, 4. `numero_dna` itself is not changed.
void Mic_CRTS::ordenar_por_nro_dna()
{
    int mayor = 0;
    for (auto& c : m_items) {
        c->numero_armado = c->numero_dna > 0 ? c->numero_dna : 999;
        mayor = std::max(mayor, c->numero_dna);
    }
    ordeno([](const Mic_CRT& a, const Mic_CRT& c) { return a.numero_armado < c.numero_armado; });
    // Must come after the sort, so that the new numbers follow the final order.
    for (auto& c : m_items)
        if (c->numero_dna == 0)
            c->numero_armado = ++mayor;
}

// Writes straight to the database and leaves the entries in memory as they were. The manifest's
// `modificado` flag and the entry's operation are updated in one transaction, so neither is stored
// without the other.
void Mic_CRTS::seteo_operacion(int mic, int crt, const QString& oper, TVtxQuery& cons)
{
    verifico_largo(oper, mic::kOperacion, QStringLiteral("El código de operación"));
    Transaccion tx(cons.Database());
    ejecuto_sql(cons, {QStringLiteral("update TR600007 set"), QStringLiteral("modificado=1"),
                       QStringLiteral("where codigo=") + n(mic)});
    ejecuto_sql(cons, {QStringLiteral("update TR600008 set"), QStringLiteral("operacion=") + cons.StrQuoted(oper),
                       QStringLiteral("where codigo=") + n(mic), QStringLiteral("and cod_crt=") + n(crt)});
    tx.commit();
}

void mic_interno::leo_crts_y_lineas(Mic_CRTS& crts, TVtxQuery& cons, const QString& texto, const QVariantList& valores,
                                    int mic, bool completa)
{
    // Bound and kept prepared on the connection: parsed once however many manifests are read. On
    // SQLite the rows are read on SQLite's own handle (leo_guardada), a value made only for the
    // columns used.
    DBConn& db = cons.Database();
    leo_filas(db, texto, valores, cons.log, kColumnasCrt,
              [&](const auto& filas, const std::vector<int>& c) { leo_crt(crts, filas, c, completa); });
    // Lines are added below, so any left from an earlier load must go first or they would appear
    // twice.
    for (auto& m : crts)
        m->lineas.inicializar();
    // Remembers the entry of the previous row. The query sorts by `cod_crt`, so rows for codes 5,
    // 5, 8 need two lookups, not three. The pointer stays good because no entry is added while the
    // lines are read.
    Mic_CRT* de_la_linea = nullptr;
    leo_filas(db, seleccion(kColumnasLinea) + QLatin1String(" from TR600009 where codigo=? order by cod_crt, orden"),
              {mic}, cons.log, kColumnasLinea, [&](const auto& filas, const std::vector<int>& c) {
                  // Relies on `cod_crt` being the first column in `kColumnasLinea`.
                  const int cod_crt = filas.entero(c[0]);
                  if (!de_la_linea || de_la_linea->cod_crt != cod_crt)
                      de_la_linea = crts.get_cod_crt(cod_crt);
                  // The query brings the lines of the whole manifest, so when only one CRT was
                  // loaded the lines of the others find no entry and are skipped.
                  if (de_la_linea)
                      leo_linea(de_la_linea->lineas.add(), filas, c, completa);
              });
}

bool Mic_CRTS::cargo(int mic, TVtxQuery& cons)
{
    // A CRT code of 0 means no filter: every entry of the manifest is read.
    return cargo_filas(mic, 0, cons);
}

bool Mic_CRTS::cargo_por_crt(int mic, int c, TVtxQuery& cons)
{
    return cargo_filas(mic, c, cons);
}

bool Mic_CRTS::cargo_filas(int mic, int c, TVtxQuery& cons)
{
    const QString crts_sql =
        QLatin1String(kCrtsConNumero) +
        (c != 0 ? QLatin1String("where a.codigo = ? and a.cod_crt = ?") : QLatin1String("where a.codigo = ?")) +
        QLatin1String("\norder by a.orden");
    // The bound values follow the same `c != 0` test as the SQL text; the two must change
    // together, or the placeholders and values would no longer match in number.
    leo_crts_y_lineas(*this, cons, crts_sql, c != 0 ? QVariantList{mic, c} : QVariantList{mic}, mic, true);

    // The images of every entry in one read.
    const QHash<int, mic_crt_imagenes> imagenes = imagenes_de_mic(mic, cons);
    // `value` gives a default-constructed set for an entry without images, so whatever it held
    // before is replaced.
    for (auto& m : m_items)
        m->imagenes = imagenes.value(m->cod_crt);
    return true;
}

// ---- containers, seals, countries of passage ------------------------------------------------

QString& Contenedor::precinto_n(int i)
{
    // Maps the seal number, counted from 1, to its field: 1 gives `precinto1` and 9 gives
    // `precinto9`. The returned reference can be written through. The range check must stay ahead
    // of the indexing, since 0 or 10 would read outside the array.
    QString* p[] = {&precinto1, &precinto2, &precinto3, &precinto4, &precinto5,
                    &precinto6, &precinto7, &precinto8, &precinto9};
    if (i < 1 || i > 9)
        throw ErrorBase(QStringLiteral("El contenedor tiene los precintos 1 a 9"));
    return *p[i - 1];
}

const QString& Contenedor::precinto_n(int i) const
{
    // Reuses the range check and mapping of the other overload, which only picks a field and
    // writes nothing, and hands the result back as const.
    return const_cast<Contenedor*>(this)->precinto_n(i);
}

// The comparison is exact, including case and spaces, so numbers must be in the same form on both
// sides.
bool contenedores::Contenedor_Existe(const QString& Num) const
{
    return std::any_of(m_items.begin(), m_items.end(), [&](const auto& c) { return c->numero == Num; });
}

// With repeated numbers the last container is returned, and null when there is none.
Contenedor* contenedores::Get_Contenedor(const QString& Num)
{
    Contenedor* r = nullptr;
    for (auto& c : m_items)
        if (c->numero == Num)
            r = c.get();
    return r;
}

bool precintos::Precinto_Existe(const QString& Num) const
{
    return std::any_of(m_items.begin(), m_items.end(), [&](const auto& p) { return p->precinto == Num; });
}

}  // namespace dravolt
