/*
 * Looks up stored CRTs by key or number, fills lists and combos with them, and changes them by
 * direct SQL without loading a whole CRT into the object. Three checks for a taken number share
 * the condition numero_tomado; the locked one hands its locks and its query to the dialect
 * together. The two line listings put different selects on cons and leave running them to
 * lleno_listado_lineas, which counts manifests through cons1 while cons is still open. Deleting,
 * settling and clearing a customer each run inside one transaction, and the first two also take
 * the CRT's balance lock.
 */
#include "base/bitacora.h"
#include "base/fechas.h"
#include "base/funciones.h"
#include "base/mensajes.h"
#include "database/dialecto.h"
#include "database/filas_enlazadas.h"
#include "database/nivel_datos.h"
#include "database/sentencias_preparadas.h"
#include "database/transaccion.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_ciudades.h"
#include "parties/maestro.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "crt/lineas_crt.h"
#include "crt/te_crt.h"
#include "crt/numeros_crt.h"
#include "crt/te_crt_interno.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace dravolt {

using namespace crt_interno;

// ---- Look-ups ----

QString crt::doy_numero(int codigo)
{
    return primer_campo(cons, {QStringLiteral("select numero"), QStringLiteral("from TR600004"), QStringLiteral("where codigo = ?")},
                        {codigo})
        .AsString();
}

int crt::doy_imagen(int codigo)
{
    return primer_campo(cons, {QStringLiteral("select imagen"), QStringLiteral("from TR600004"),
                               QStringLiteral("where codigo = ") + n(codigo)}).AsInteger();
}

int crt::doy_empresa(int cod)
{
    return primer_campo(cons, {QStringLiteral("select empresa"), QStringLiteral("from TR600004"),
                               QStringLiteral("where codigo = ") + n(cod)}).AsInteger();
}

// The number alone may belong to CRTs of several companies. With empresa 0 or below every company
// is searched, and the ascending order makes the lowest key the answer: keys 8 and 21 under the
// same number give 8.
int crt::doy_codigo(const QString& crt, int empresa)
{
    QStringList lineas{QStringLiteral("select codigo from TR600004 where numero=?")};
    QVariantList valores{texto_ligado(cons, crt)};
    if (empresa > 0) {
        lineas << QStringLiteral("and empresa=?");
        valores << empresa;
    }
    lineas << QStringLiteral("order by codigo");
    return primer_campo(cons, lineas, valores).AsInteger();
}

namespace {

// A CRT number taken: the company's CRT of that number, other than the one being saved (key 0 for
// none). Bound in this order: company, number, key.
QString numero_tomado()
{
    // The text starts at "from" so that each caller puts its own select list before it: the key to
    // test for a row, or a literal position to tell which number was found.
    return QStringLiteral("from TR600004 where empresa=? and numero=? and codigo<>?");
}

} // namespace

// Asks about all the numbers in one statement, one select per number joined with union all, so a
// single row in the answer means that at least one is taken. It does not tell which one. The
// numbers are compared with the stored rows, not with one another.
bool crt_interno::numero_tomado_tras_bloqueos(DBConn& db, const QList<NumeroCrt>& numeros)
{
    if (numeros.isEmpty())
        return false;
    QList<int> empresas;
    bool nuevo = false;
    for (const NumeroCrt& x : numeros) {
        // Key 0 marks a CRT not saved yet. One of them in the list is enough to keep the key
        // allocation's lock for the whole batch.
        nuevo = nuevo || x.codigo == 0;
        empresas << x.empresa;
    }
    QList<Bloqueo> bloqueos = bloqueos_numeros_crt(empresas);
    // Relies on bloqueos_numeros_crt putting the key allocation's lock first. If that order
    // changed, this would drop a company's lock instead.
    if (!nuevo)
        bloqueos.removeFirst();   // no key is allocated
    // No statement is run on this query object; it is here because texto_ligado needs one to
    // prepare the text for binding.
    const TVtxQuery cons(db);
    QStringList partes;
    QVariantList valores;
    for (const NumeroCrt& x : numeros) {
        partes << QStringLiteral("select codigo ") + numero_tomado();
        // The three values follow the placeholders of numero_tomado, and the groups follow the
        // order of the selects, so both lists must grow together in this loop.
        valores << x.empresa << texto_ligado(cons, x.numero.trimmed()) << x.codigo;
    }
    return !dialecto(db)
                .consulta_tras_bloqueos(db, bloqueos, partes.join(QStringLiteral(" union all ")), valores)
                .isEmpty();
}

// The list is taken by value because it is sorted and reduced here. Companies 7, 3, 7 give three
// locks in this order: the keys of TR600004, crt.numero.3 and crt.numero.7.
QList<Bloqueo> bloqueos_numeros_crt(QList<int> empresas)
{
    // Locks are always taken in one order: the key allocation's before the companies' numbers,
    // and those by company code, so that two workstations never wait on each other in a circle.
    std::sort(empresas.begin(), empresas.end());
    // std::unique drops only neighbouring repeats, so it depends on the sort just above.
    empresas.erase(std::unique(empresas.begin(), empresas.end()), empresas.end());
    QList<Bloqueo> bloqueos{Bloqueo::claves(QStringLiteral("TR600004"))};
    for (const int e : std::as_const(empresas))
        bloqueos << Bloqueo::nombrado(QStringLiteral("crt.numero.") + n(e));
    return bloqueos;
}

void rechazo_numero_crt_tomado()
{
    throw ConflictoEstaciones(crt_interno::kNumeroCrtTomado);
}

// The fragment ends at "numero=", so the caller has to append the number, as a literal or a
// placeholder, straight after it.
QString desde_crt_existente(int empresa)
{
    // numero_tomado's condition for a CRT not yet saved (key 0).
    return QStringLiteral("TR600004 where empresa=") + n(empresa) + QStringLiteral(" and codigo<>0 and numero=");
}

// Each pair is a company and a number. They all go in with key 0, as CRTs not saved yet, so no
// stored CRT is left out of the comparison and the key allocation's lock is among those requested.
// It returns quietly when all are free and throws when one is taken.
void verifico_numeros_crt_libres(DBConn& db, const QList<QPair<int, QString>>& crts)
{
    QList<NumeroCrt> numeros;
    for (const auto& [empresa, numero] : crts)
        numeros << NumeroCrt{empresa, numero, 0};
    if (numero_tomado_tras_bloqueos(db, numeros))
        rechazo_numero_crt_tomado();
}

// The id keeps a stored CRT from clashing with itself when it is saved again under its own number;
// 0 stands for a CRT with no key yet. The number is trimmed first, so blanks around it do not make
// it look free. No lock is taken here, so the answer can be out of date by the time of a save.
bool crt::existe(const QString& crt, int empresa, int id)
{
    return hay_fila(cons, {QStringLiteral("select codigo ") + numero_tomado()}, {empresa, texto_ligado(cons, crt.trimmed()), id});
}

// The result holds positions in the given list, counted from 0, not CRT keys. For three pairs of
// which only the second is stored, the answer is {1}.
QSet<int> crts_existentes(DBConn& db, const QList<QPair<int, QString>>& crts)
{
    // One row per position found, by crt::existe's condition for a CRT not yet saved.
    TVtxQuery cons(db);
    QSet<int> r;
    QStringList partes;
    QVariantList valores;
    for (qsizetype i = 0; i < crts.size(); ++i) {
        if (i > 0)
            partes << QStringLiteral("union all");
        // The position goes into the select list as a literal, so each returned row names the pair
        // it came from. Several rows for one pair collapse in the set.
        partes << QStringLiteral("select ") + n(int(i)) + QLatin1Char(' ') + numero_tomado();
        valores << crts[i].first << texto_ligado(cons, crts[i].second.trimmed()) << 0;
    }
    // Without a single select there is no statement to run, so an empty list is answered before
    // cons is opened.
    if (partes.isEmpty())
        return r;
    lineas_sql(cons, partes);
    cons.AbroPreparada(valores);
    for (; !cons.Eof(); cons.Next())
        r.insert(cons.Fields(0).AsInteger());
    cons.Close();
    return r;
}

bool numeros_crt_leidos_bajo_bloqueos(DBConn& db)
{
    return dialecto(db).clave_bajo_escritura_propia(db);
}

// Narrower than existe: another CRT of the same company and number counts only when its numero_dna
// matches as well. The CRT with key id is left out, so it does not clash with itself.
bool crt::existe_dna(const QString& crt, int empresa, int dna, int id)
{
    return hay_fila(cons, {QStringLiteral("select codigo from TR600004 where empresa=") + n(empresa)
                               + QStringLiteral(" and numero=") + cons.StrQuoted(crt.trimmed()),
                           QStringLiteral("and codigo<>") + n(id), QStringLiteral("and numero_dna=") + n(dna)});
}

int crt::doy_codigo_dna(const QString& crt, int dna, int empresa)
{
    return primer_campo(cons, {QStringLiteral("select codigo from TR600004 where numero=") + cons.StrQuoted(crt),
                               QStringLiteral("and empresa=") + n(empresa), QStringLiteral("and numero_dna=") + n(dna)})
        .AsInteger();
}

// Reads the short description kept in the line's own row. The long text lives in pieces in
// TR600127 and is put together by DoyDescLarga.
QString crt::descripcion_de_la_linea(int cod_crt, int linea)
{
    return primer_campo(cons, {QStringLiteral("select descripcion from TR600003"), QStringLiteral("where numero=") + n(cod_crt),
                               QStringLiteral("and linea=") + n(linea)}).AsString();
}

int crt::doy_cantidad_mics_afectados(int codCrt)
{
    return primer_campo(cons1, {QStringLiteral("SELECT COUNT(codigo)"), QStringLiteral("FROM TR600008"),
                                QStringLiteral("WHERE cod_crt = ") + n(codCrt)}).AsInteger();
}

// Runs on cons1 because lleno_listado_lineas calls it while it is still walking the rows of cons;
// opening it on cons would replace that result. A manifest that holds the same line in several
// rows counts once, through DISTINCT.
QHash<int, int> crt::doy_cantidad_mics_por_linea(int codCrt)
{
    // The manifests that carry each line, as the list shows them line by line: a line no
    // manifest carries is not in the answer.
    lineas_sql(cons1, {QStringLiteral("SELECT linea, COUNT(DISTINCT codigo) AS cantidad"), QStringLiteral("FROM TR600009"),
                       QStringLiteral("WHERE cod_crt = ") + n(codCrt), QStringLiteral("GROUP BY linea")});
    QHash<int, int> r;
    for (cons1.Open(); !cons1.Eof(); cons1.Next())
        r.insert(cons1.FieldByName(QStringLiteral("linea")).AsInteger(),
                 cons1.FieldByName(QStringLiteral("cantidad")).AsInteger());
    cons1.Close();
    return r;
}

// True as soon as one of the manifests that name the CRT is marked as numbered; manifests not
// numbered yet do not count.
bool crt::afectado_a_mic_numerado(int cod)
{
    return hay_fila(cons, {QStringLiteral("SELECT mc.codigo,m.numerado"), QStringLiteral("FROM TR600008 mc, TR600007 m"),
                           QStringLiteral("WHERE m.codigo = mc.codigo"), QStringLiteral("AND mc.cod_crt = ") + n(cod),
                           QStringLiteral("AND m.numerado = 1")});
}

// A key with no header gives false, the same as a CRT that is not marked. The mark is the one
// marco_falta_desglose writes.
bool crt::falta_desglose(int cod)
{
    return hay_fila(cons, {QStringLiteral("select codigo from TR600004"), QStringLiteral("where codigo = ") + n(cod),
                           QStringLiteral("and falta_desglose = 1")});
}

// Besides falta_desglose, cargo_lista_por_empresa reads this mark: while it is 1 the CRT stays in
// the list of those with a balance, even if no line has one.
void crt::marco_falta_desglose(int cod, bool falta)
{
    if (FilasEnlazadas::se_usan(cons)) {
        // SQLite: bound, parsed once for every CRT an import creates.
        const QString sentencia = QStringLiteral("update TR600004 set falta_desglose = ? where codigo = ?");
        const QVariantList valores{falta ? 1 : 0, cod};
        ejecuto_preparada(cons.Database(), sentencia, valores);
        // The update was run through the prepared statement on the connection and not through
        // cons, so it is reported to cons separately, with the values it was run with.
        cons.anoto_escritura(sentencia, valores);
        return;
    }
    lineas_sql(cons, {QStringLiteral("update TR600004 set"), QStringLiteral("falta_desglose = ") + n(falta ? 1 : 0),
                      QStringLiteral("where codigo = ") + n(cod)});
    cons.ExecSQL();
}

// When several line images share the sequence number, the order decides: the one on the lowest
// line, and within it the lowest orden, is returned.
int crt::doy_imagen_por_secuencial(int codCRT, int secuencial)
{
    return primer_campo(cons, {QStringLiteral("select imagen from TR600126"), QStringLiteral("where codcrt = ") + n(codCRT),
                               QStringLiteral("and secuencial = ") + n(secuencial), QStringLiteral("order by linea, orden")})
        .AsInteger();
}

// ---- Combos and lists ----

void crt::cargo_crts_con_saldo(int empresa, ListaItems& combo)
{
    combo.limpio();
    // The join yields one row for each line with a balance, and the grouping folds them into one
    // item per CRT: three open lines still give a single entry.
    lineas_sql(cons1, {QStringLiteral("select c.codigo,c.numero"), QStringLiteral("from TR600004 c, TR600003 l"),
                       QStringLiteral("where c.codigo = l.numero"), QStringLiteral("and c.empresa = ?"),
                       QStringLiteral("and l.saldo = 1"), QStringLiteral("group by c.codigo,c.numero"),
                       QStringLiteral("ORDER BY c.numero")});
    // Parsed once per connection: the manifest editor reads the list at every opening.
    for (cons1.AbroPreparada({empresa}); !cons1.Eof(); cons1.Next())
        agrego_item_combo(combo, cons1.FieldByName(QStringLiteral("numero")).AsString(),
                          cons1.FieldByName(QStringLiteral("codigo")).AsInteger());
    cons1.Close();
}

// A company of 0 or below lists the CRTs of all companies. The items carry 0 instead of the CRT's
// key, so a caller has to find the CRT from the number shown.
void crt::cargo_combo(int emp, ListaItems& combo)
{
    combo.limpio();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from TR600004"));
    if (emp > 0)
        cons.SQL.Add(QStringLiteral("where empresa=") + n(emp));
    cons.SQL.Add(QStringLiteral(" order by numero"));
    for (cons.Open(); !cons.Eof(); cons.Next())
        agrego_item_combo(combo, cons.FieldByName(QStringLiteral("numero")).AsString(), 0);
    cons.Close();
}

void crt::cargo_lista_por_empresa(ListaRegistros& lista, const QString& numero, int empresa, int total,
                                  bool con_saldo)
{
    lista.comienzo_cambios();
    lista.limpio();
    cons.Close();
    cons.SQL.Clear();
    // The CRTs with a line (with a balance, when asked), newest first: each CRT's lines are only
    // probed through their index, and only as many CRTs as the list shows are read. An imported
    // CRT that waits for its freight split is listed with the balances even when its lines are
    // fully carried: the clerk opens it from here to complete it.
    cons.SQL.Add(QStringLiteral("select distinct c.codigo, c.numero, c.remitente, c.destinatario"));
    cons.SQL.Add(QStringLiteral("from TR600004 c"));
    // Both branches open the WHERE, which lets the filters below be added with a plain "and". The
    // outer parentheses around the "or" are needed because "and" binds tighter: without them a
    // company filter would apply only to the falta_desglose half, and other companies' CRTs with a
    // balance would be listed.
    if (con_saldo)
        cons.SQL.Add(QStringLiteral("where (exists (select 1 from TR600003 l where l.numero = c.codigo and l.saldo = 1)"
                                    " or c.falta_desglose = 1)"));
    else
        cons.SQL.Add(QStringLiteral("where exists (select 1 from TR600003 l where l.numero = c.codigo)"));
    if (empresa > 0)
        cons.SQL.Add(QStringLiteral("and c.empresa=") + n(empresa));
    // Matched without regard to case or accents, every character literal, on every engine.
    if (!numero.isEmpty())
        cons.SQL.Add(QStringLiteral("and ") + condicion_contiene(cons, QStringLiteral("c.numero"), numero));
    cons.SQL.Add(QStringLiteral("order by c.codigo desc"));
    if (total > 0) {
        // The dialect may answer with an empty text, in which case nothing is added to the
        // statement and the row count in the loop below does the limiting.
        const QString limite = dialecto(cons.Database()).limite_filas(total);
        if (!limite.isEmpty())
            cons.SQL.Add(limite);
    }
    CacheNombres clientes_([this](int c) { return nombre_cliente(m_maestros, c); });
    int fila = 0;
    for (cons.Open(); !cons.Eof(); cons.Next()) {
        ++fila;
        // A total of 0 means no limit. With a total of 2 the third row ends the loop before it is
        // added.
        if (total != 0 && fila > total)
            break;
        id_en_lista r;
        r.codigo = cons.FieldByName(QStringLiteral("codigo")).AsInteger();
        r.cod_remitente = cons.FieldByName(QStringLiteral("remitente")).AsInteger();
        r.cod_destinatario = cons.FieldByName(QStringLiteral("destinatario")).AsInteger();
        lista.agrego({cons.FieldByName(QStringLiteral("numero")).AsString(), clientes_(r.cod_remitente),
                      clientes_(r.cod_destinatario)},
                     r);
    }
    cons.Close();
    lista.termino_cambios();
}

// Each row shows only the line number and short description, while the record attached to it
// carries the CRT's key, the balance mark and the package type.
void crt::cargo_lista_descripciones(int Cod, ListaRegistros& lista)
{
    lista.comienzo_cambios();
    lista.limpio();
    lineas_sql(cons, {QStringLiteral("select *"), QStringLiteral("from TR600003"),
                      QStringLiteral("where numero = ") + n(Cod), QStringLiteral("order by linea")});
    for (cons.Open(); !cons.Eof(); cons.Next()) {
        id_en_lista r;
        r.codigo = Cod;
        r.linea = cons.FieldByName(QStringLiteral("linea")).AsInteger();
        r.saldo = cons.FieldByName(QStringLiteral("saldo")).AsInteger();
        r.tipoDeBulto = cons.FieldByName(QStringLiteral("tipobulto")).AsString();
        lista.agrego({n(r.linea), cons.FieldByName(QStringLiteral("descripcion")).AsString()}, r);
    }
    cons.Close();
    lista.termino_cambios();
}

namespace {

// The row of a CRT line in the listings: the CRT number, then its line, manifests, parties,
// places and goods; the row carries the CRT key.
struct NombresListado {
    // The functions hold m by reference, so the Maestros object given here must outlive this one.
    // In lleno_listado_lineas it is a member of the CRT and the names are a local, which keeps
    // that order.
    explicit NombresListado(const std::optional<Maestros>& m)
        : empresas([&m](int c) { return nombre_empresa(m, c); }),
          paises([&m](int c) { return nombre_pais(m, c); }),
          clientes([&m](int c) { return nombre_cliente(m, c); }),
          ciudades([&m](int c) { return nombre_ciudad(m, c); }),
          monedas([&m](int c) { return nombre_moneda(m, c); })
    {
    }
    CacheNombres empresas;
    CacheNombres paises;
    CacheNombres clientes;
    CacheNombres ciudades;
    CacheNombres monedas;
};

}  // namespace

// TR600008 ties a manifest to whole CRTs, so every line of each CRT it names is listed, even a
// line this manifest does not carry. The selected columns must cover all those
// lleno_listado_lineas reads by name.
void crt::cargo_lv_crts_de_mic(ListaItems& lv, int codMic)
{
    lineas_sql(cons, {QStringLiteral("SELECT c.codigo,c.numero, l.linea, c.empresa, c.paisorigen, c.remitente, "
                                     "c.paisdestino,"),
                      QStringLiteral("c.destino, c.destinatario, c.consignatario, c.monto_flete,"),
                      QStringLiteral("c.lugar_flete, l.descripcion, l.tipobulto, l.bultos, l.pesobruto,"),
                      QStringLiteral("l.pesoneto, l.valor, l.moneda"),
                      QStringLiteral("FROM TR600004 c, TR600003 l,TR600008 mc"),
                      QStringLiteral("WHERE mc.cod_crt = c.codigo"), QStringLiteral("AND c.codigo = l.numero"),
                      QStringLiteral("AND mc.codigo = ") + n(codMic),
                      QStringLiteral("ORDER BY mc.orden, l.linea")});
    lleno_listado_lineas(lv);
}

// Only prepares the statement on cons; lleno_listado_lineas runs it. A number to search for takes
// the place of the two dates, so a CRT is found by number whatever its creation date, while the
// company and balance filters still apply.
void crt::cargo_crts_listado_completo(int empresa, const QString& desde, const QString& hasta, ListaItems& lista,
                                      bool con_saldo, const QString& num)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("SELECT c.codigo, c.numero, l.linea, c.empresa, c.paisorigen, c.remitente, "
                                "c.paisdestino,"));
    cons.SQL.Add(QStringLiteral("c.destino, c.destinatario, c.consignatario, c.monto_flete,"));
    cons.SQL.Add(QStringLiteral("c.lugar_flete, l.descripcion, l.tipobulto, l.bultos, l.pesobruto,"));
    cons.SQL.Add(QStringLiteral("l.pesoneto, l.valor, l.moneda"));
    cons.SQL.Add(QStringLiteral("FROM TR600004 c, TR600003 l"));
    cons.SQL.Add(QStringLiteral("WHERE c.codigo = l.numero"));
    const QString cero = QStringLiteral("18991230");
    if (!num.isEmpty()) {
        cons.SQL.Add(QStringLiteral("AND ") + condicion_contiene(cons, QStringLiteral("c.numero"), num));
    } else {
        // The dates are compared as text, which works because year, month and day stand in that
        // order at a fixed width. A bound not greater than 18991230 adds no condition, so either
        // end of the range can be left open.
        if (desde > cero)
            cons.SQL.Add(QStringLiteral("and c.fecha_creado >= ") + cons.StrQuoted(desde));
        if (hasta > cero)
            cons.SQL.Add(QStringLiteral("and c.fecha_creado <= ") + cons.StrQuoted(hasta));
    }
    if (empresa > 0)
        cons.SQL.Add(QStringLiteral("and c.empresa=") + n(empresa));
    // Filters single lines: a CRT with one open line out of three shows just that one. Unlike
    // cargo_lista_por_empresa, it makes no exception for a CRT that waits for its freight split.
    if (con_saldo)
        cons.SQL.Add(QStringLiteral("and l.saldo = 1"));
    // The key comes after the number so that the lines of two CRTs with the same number, for
    // instance in different companies, are not mixed.
    cons.SQL.Add(QStringLiteral("order by c.numero, c.codigo, l.linea"));
    lleno_listado_lineas(lista);
}

// Expects cons to hold a complete statement that has not been opened, with the column names read
// below, and closes it at the end. Both callers select the same columns, so a column added here
// has to be added to both of their selects.
void crt::lleno_listado_lineas(ListaItems& lista)
{
    lista.comienzo_cambios();
    lista.limpio();
    NombresListado nombres(m_maestros);
    // "Mics afectados" counts, for each row, the manifests that carry that line of the CRT.
    QHash<int, QHash<int, int>> mics;
    for (cons.Open(); !cons.Eof(); cons.Next()) {
        auto e = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsInteger(); };
        auto f = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsFloat(); };
        auto t = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsString(); };
        const int codigo = e("codigo");
        // The counts of all lines of a CRT are read at its first row and reused for the rest, so a
        // CRT with four lines costs one extra query, not four.
        if (!mics.contains(codigo))
            mics.insert(codigo, doy_cantidad_mics_por_linea(codigo));
        // A line no manifest carries is missing from the counts, and QHash::value then gives 0,
        // which is the figure shown.
        lista.agrego_fila({t("numero"), n(e("linea")), n(mics.value(codigo).value(e("linea"))), nombres.empresas(e("empresa")),
                           nombres.paises(e("paisorigen")), nombres.clientes(e("remitente")),
                           nombres.paises(e("paisdestino")), nombres.ciudades(e("destino")),
                           nombres.clientes(e("destinatario")), nombres.clientes(e("consignatario")),
                           dos_decimales(f("monto_flete")), t("lugar_flete"), t("descripcion"), t("tipobulto"),
                           dos_decimales(f("bultos")), dos_decimales(f("pesobruto")), dos_decimales(f("valor")),
                           nombres.monedas(e("moneda"))},
                          codigo, false);
    }
    cons.Close();
    lista.termino_cambios();
}

void crt::cargo_lv_mics_asociados_crt(ListaItems& lv, int codCrt)
{
    // One row comes out for each manifest and line, so a manifest that carries two lines of the
    // CRT appears twice. The amounts are those of the manifest's own row in TR600009, not the
    // totals of the CRT's line.
    lineas_sql(cons, {QStringLiteral("SELECT m.numero,m.empresa,mcl.*"), QStringLiteral("FROM TR600007 m, TR600009 mcl"),
                      QStringLiteral("WHERE m.codigo = mcl.codigo"), QStringLiteral("AND mcl.cod_crt = ") + n(codCrt),
                      QStringLiteral("ORDER BY m.codigo, mcl.linea")});
    lv.comienzo_cambios();
    lv.limpio();
    CacheNombres empresas([this](int c) { return nombre_empresa(m_maestros, c); });
    const QString dos = QStringLiteral("0.00");
    for (cons.Open(); !cons.Eof(); cons.Next()) {
        auto f = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsFloat(); };
        lv.agrego_fila({cons.FieldByName(QStringLiteral("numero")).AsString(),
                        n(cons.FieldByName(QStringLiteral("linea")).AsInteger()),
                        empresas(cons.FieldByName(QStringLiteral("empresa")).AsInteger()),
                        formateo_numero(dos, f("valor")), formateo_numero(QStringLiteral("0"), f("bultos")),
                        formateo_numero(dos, f("monto_flete")), formateo_numero(dos, f("pesobruto")),
                        formateo_numero(dos, f("monto_seguro"))},
                       cons.FieldByName(QStringLiteral("codigo")).AsInteger(), false);
    }
    cons.Close();
    lv.termino_cambios();
}

// ---- Changes to stored CRTs ----

void crt::elimino(int codigo)
{
    const QString K = n(codigo);
    Transaccion tx(*m_db);
    // Under the CRT's lock, as a manifest save that allocates its lines: whichever comes second
    // sees what the first did.
    bloqueo_crts_para_saldos(*m_db, {codigo});
    // A manifest that names the CRT or one of its lines would be left pointing at nothing.
    const std::vector<MicQueLleva> mics = mics_del_crt(*m_db, codigo);
    // The refusal comes before the first delete, so a CRT that some manifest uses is left whole.
    if (!mics.empty())
        throw ErrorBase(QStringLiteral("El CRT %1 está afectado en los MIC %2: no se puede eliminar.")
                            .arg(doy_numero(codigo), nombro_mics(mics)));
    // The header and the lines must go together, so these two deletes run directly and an error in
    // either ends the method before the commit. Only the two tables below are allowed to be
    // absent.
    lineas_sql(cons, {QStringLiteral("delete from TR600004 where codigo=") + K});
    cons.ExecSQL();
    lineas_sql(cons, {QStringLiteral("delete from TR600003 where numero=") + K});
    cons.ExecSQL();
    // The long descriptions and line images go too, so that a later CRT given the same key never
    // inherits them. A database whose upgrades have not made these tables yet has none to delete.
    intento(*m_db, [&] {
        lineas_sql(cons, {QStringLiteral("delete from TR600127 where cod_crt=") + K});
        cons.ExecSQL();
    });
    intento(*m_db, [&] {
        lineas_sql(cons, {QStringLiteral("delete from TR600126 where codcrt=") + K});
        cons.ExecSQL();
    });
    tx.commit();
}

void crt::saldar(int codigo)
{
    Transaccion tx(*m_db);
    bloqueo_crts_para_saldos(*m_db, {codigo});
    // Settled stays settled: the manifests' saves and deletions recompute no mark of its lines
    // until a save of the CRT opens it again.
    lineas_sql(cons, {QStringLiteral("update TR600004 set saldado=1 where codigo=") + n(codigo)});
    cons.ExecSQL();
    // With the balance at 0 the lines leave cargo_crts_con_saldo and the listings filtered by
    // balance. A CRT still marked with falta_desglose remains in cargo_lista_por_empresa.
    lineas_sql(cons, {QStringLiteral("update TR600003 set saldo=0 where numero=") + n(codigo)});
    cons.ExecSQL();
    tx.commit();
}

void crt::reasigno_ciudad(int ciudad_origen, int ciudad_destino)
{
    // Only the destination column is moved to the other city; the remaining places of the CRT are
    // not touched.
    lineas_sql(cons, {QStringLiteral("update TR600004 set "), QStringLiteral("destino=") + n(ciudad_destino),
                      QStringLiteral("where destino=") + n(ciudad_origen)});
    cons.ExecSQL();
}

void crt::elimino_cliente(int cod_cli)
{
    // Every party column, the consignee and the party to notify included: a customer created
    // later under the same key must not appear on these CRTs.
    const char* columnas[] = {"destinatario", "remitente", "destinatario_transito", "Consignatario", "notificar"};
    Transaccion tx(*m_db);
    // The printed CRTs and manifests that show the customer.
    QStringList donde;
    for (const char* c : columnas)
        donde << QLatin1String(c) + QStringLiteral("=") + n(cod_cli);
    // The keys are collected before any update, because once the columns are set to 0 nothing ties
    // these CRTs to the customer any more. The "or" returns a CRT once even if the customer fills
    // several of its columns.
    QList<int> crts;
    QList<int> mics;
    lineas_sql(cons2, {QStringLiteral("select codigo from TR600004 where ") + donde.join(QStringLiteral(" or "))});
    for (cons2.Open(); !cons2.Eof(); cons2.Next())
        crts << cons2.Fields(0).AsInteger();
    cons2.Close();
    // With no CRT found the key list would be empty and "in ()" is not valid standard SQL; there
    // would be no manifests to look for either.
    if (!crts.isEmpty()) {
        QStringList claves;
        for (const int c : crts)
            claves << n(c);
        lineas_sql(cons2, {QStringLiteral("select distinct codigo from TR600008 where cod_crt in (")
                           + claves.join(QLatin1Char(',')) + QLatin1Char(')')});
        for (cons2.Open(); !cons2.Eof(); cons2.Next())
            mics << cons2.Fields(0).AsInteger();
        cons2.Close();
    }
    // One update per column, each with its own condition, so the other parties of a CRT survive.
    // If customer 12 is both sender and party to notify and customer 30 is the recipient, the
    // first two become 0 and 30 stays.
    for (const char* c : columnas) {
        const QString col = QLatin1String(c);
        lineas_sql(cons2, {QStringLiteral("update TR600004 set ") + col + QStringLiteral("=0"),
                           QStringLiteral("where ") + col + QStringLiteral("=") + n(cod_cli)});
        cons2.ExecSQL();
    }
    // The function is optional and is skipped when none has been set. It gets 2 with CRT keys and
    // 1 with manifest keys, and is not called with an empty list. It runs before the commit,
    // within the same transaction as the updates.
    if (const auto& olvido = impresion_crt().olvido_campos_impresion) {
        if (!crts.isEmpty())
            olvido(2, crts);
        if (!mics.isEmpty())
            olvido(1, mics);
    }
    tx.commit();
}

void crt::cambio_tipo_bulto_linea(int cod_crt, int linea, const QString& cod_bulto)
{
    // The currency is passed as absent and not as 0, since 0 would itself be a value to store.
    cambio_mercaderia_linea(cod_crt, linea, cod_bulto, std::nullopt);
}

void crt::cambio_moneda_linea(int cod_crt, int linea, int cod_moneda)
{
    cambio_mercaderia_linea(cod_crt, linea, std::nullopt, cod_moneda);
}

// Changes the header's image, the one doy_imagen reads. The line images in TR600126 are separate
// rows and keep theirs.
void crt::seteo_imagen(int cod, int img)
{
    lineas_sql(cons, {QStringLiteral("update TR600004 set"), QStringLiteral("imagen = ") + n(img),
                      QStringLiteral("where codigo = ") + n(cod)});
    cons.ExecSQL();
}

void crt::cambio_estado_img(int codCrt, int nroImagen, int nroCambioEstado, int numerado, int secuencial,
                            const QString& operacion)
{
    // The width is checked before the statement is built, so a text too long for the column is
    // refused with no row changed.
    maestro::verifico_ancho(operacion, kOperacionImagen, "operacion");
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("UPDATE TR600126 SET"));
    cons.SQL.Add(QStringLiteral("estado = ") + n(nroCambioEstado) + QLatin1Char(','));
    cons.SQL.Add(QStringLiteral("operacion = ") + cons.StrQuoted(operacion) + QLatin1Char(','));
    cons.SQL.Add(QStringLiteral("numerado = ") + n(numerado));
    cons.SQL.Add(QStringLiteral("WHERE codcrt = ") + n(codCrt));
    cons.SQL.Add(QStringLiteral("AND imagen = ") + n(nroImagen));
    // The sequence number only narrows the update and is never written. With 0 every row of the
    // CRT that holds this image gets the new state, whichever line it belongs to.
    if (secuencial > 0)
        cons.SQL.Add(QStringLiteral("AND secuencial = ") + n(secuencial));
    cons.ExecSQL();
}

void crt::elimino_imagenes(int codCRT)
{
    Transaccion tx(*m_db);
    // The image kept is the one in this object's own field, not one read for codCRT, so the object
    // must already hold the right image. If it is 6 and the CRT's rows have 5, 6 and 7, the rows
    // with 5 and 7 go.
    lineas_sql(cons, {QStringLiteral("delete from TR600126"), QStringLiteral("where codcrt = ") + n(codCRT),
                      QStringLiteral("and imagen <> ") + n(imagen)});
    cons.ExecSQL();
    // The rows that remain are put back to state 0, not numbered, with operation "A". The sequence
    // number 0 makes this reach all of them; sharing the transaction keeps the deletion from being
    // stored without it.
    cambio_estado_img(codCRT, imagen, 0, 0, 0, QStringLiteral("A"));
    tx.commit();
}

// Removes the image from every line of the CRT that has it. The header's image column is left as
// it is, even when it holds the same number.
void crt::elimino_imagen(int codCRT, int imagen_)
{
    lineas_sql(cons, {QStringLiteral("delete from TR600126"), QStringLiteral("where codcrt = ") + n(codCRT),
                      QStringLiteral("and imagen = ") + n(imagen_)});
    cons.ExecSQL();
}

}  // namespace dravolt
