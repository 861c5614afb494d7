/*
 * Looks up stored manifests, fills on-screen lists from them, and makes a few bulk changes
 * straight on the tables without loading a manifest. Queries are built as lists of SQL pieces and
 * run on query members of the object (cons, cons_envio, cons_cuenta) or through small helpers such
 * as primer_entero. Those members are shared, so code called from inside a reading loop must not
 * reopen the query that loop is walking. Most list fillers follow one path: start a batch of
 * changes, empty the list, add a row per record, and end the batch on success and on exception
 * alike. Changes that unlink a truck, trailer or driver, or replace a city, run inside a
 * transaction.
 */
#include "base/bitacora.h"
#include "base/fechas.h"
#include "base/funciones.h"
#include "base/mensajes.h"
#include "base/reloj.h"
#include "database/consultas.h"
#include "database/filas_sql.h"
#include "database/transaccion.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"
#include "reference/utiles_referencia.h"
#include "parties/maestros.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "parties/te_semis.h"
#include "crt/te_crt.h"
#include "mic/numero_impreso.h"
#include "mic/te_mic.h"
#include "mic/te_mic_filas.h"
#include "mic/te_mic_interno.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <algorithm>

namespace dravolt {

using namespace mic_interno;

// ---- lists and print hooks ----------------------------------------------------------------

void mic::cargo_lista_leer(const Maestros& maestros, const QString& numero_, int empresa_, int estado_, int tipo_carga,
                           ListaItems& lista, int fecha, const QString& dna, int matricula, bool, int)
{
    lista.comienzo_cambios();
    lista.limpio();
    // The limit is text, compared in SQL with fecha_cruce. Cases 0 to 3 go back 30, 90, 180 or 365
    // days. Any other value starts ten days after the zero date, which in practice sets no period
    // but still leaves out rows that hold the zero date itself.
    QString desde;
    switch (fecha) {
    case 0: desde = hace_dias(30); break;
    case 1: desde = hace_dias(90); break;
    case 2: desde = hace_dias(180); break;
    case 3: desde = hace_dias(365); break;
    default: desde = fecha_cero().addDays(10).toString(QStringLiteral("yyyyMMdd")); break;
    }
    // Only the columns the list shows: a picker reads thousands of rows.
    QStringList s = {QStringLiteral("select codigo, numero, numero_dna, empresa, estado, fecha_cruce, camion from TR600007"),
                     QStringLiteral("where 1=1")};
    // The period applies only when nothing specific is searched for. With fecha 0 and a number
    // typed in, a manifest from two years ago is still found; with only a state or a company
    // chosen, the 30 days hold.
    if (dna.isEmpty() && numero_.isEmpty() && matricula == 0)
        s << QStringLiteral("and fecha_cruce>=") + cons.StrQuoted(desde);
    // State 6 is the value that means no filter by state. State 0 is a real filter and gives "and
    // estado=0".
    if (estado_ != 6)
        s << QStringLiteral("and estado=") + n(estado_);
    if (!dna.isEmpty())
        s << QStringLiteral("and ") + condicion_contiene(cons, QStringLiteral("numero_dna"), dna);
    if (!numero_.isEmpty())
        s << QStringLiteral("and ") + condicion_contiene(cons, QStringLiteral("numero"), numero_);
    if (matricula > 0)
        s << QStringLiteral("and camion=") + n(matricula);
    if (empresa_ > 0)
        s << QStringLiteral("and empresa=") + n(empresa_);
    // 1 keeps the rows with lastre=0 and 2 those with lastre=1; any other value adds no condition,
    // so both kinds are listed.
    if (tipo_carga == 1)
        s << QStringLiteral("and lastre=0");
    else if (tipo_carga == 2)
        s << QStringLiteral("and lastre=1");
    s << QStringLiteral("order by fecha_cruce desc");
    Nombres empresas_([&maestros](int c) { return maestros.companias.doy_nombre(c); });
    Nombres matriculas([&maestros](int c) { return maestros.flota.doy_matricula(c); });
    try {
        // The columns by position, in the order of the select above: thousands of rows are read.
        enum { cCodigo, cNumero, cNumeroDna, cEmpresa, cEstado, cFechaCruce, cCamion };
        FilasSql filas(cons, s);
        // Not every list can show row images. The cast gives null for one that does not implement
        // ImagenesDeFilas, and its rows are then added without an image.
        ImagenesDeFilas* imagenes = dynamic_cast<ImagenesDeFilas*>(&lista);
        while (filas.siguiente()) {
            const int est = filas.entero(cEstado);
            lista.agrego_fila({filas.texto(cNumero), filas.texto(cNumeroDna), empresas_(filas.entero(cEmpresa)),
                               doy_texto_estado_mic(est), formateo_fecha(filas.texto(cFechaCruce), QStringLiteral("dd/MM/yyyy")),
                               matriculas(filas.entero(cCamion))},
                              filas.entero(cCodigo), false);
            // The image goes to the last row of the list, so this must come after agrego_fila and
            // before the next row is added.
            if (imagenes)
                imagenes->imagen_ultima_fila(est);
        }
    } catch (...) {
        // The batch opened at the top has to be closed on failure too, or the list would be left
        // in the middle of its changes. The exception then goes on to the caller; rows added
        // before it are not removed here.
        lista.termino_cambios();
        throw;
    }
    lista.termino_cambios();
}

// Lists the manifests of one company that are marked modificado=1. The join with TR600005 means
// that a manifest whose camion matches no truck row, such as 0 after eliminar_camion, does not
// appear.
void mic::cargo_lista_pendientes_de_envio(int empresa_, bool todos, ListaItems& lista)
{
    lista.comienzo_cambios();
    lista.limpio();
    try {
        abro_sql(cons_envio, {QStringLiteral("select m.codigo,m.numero,c.matricula,m.numero_dna,m.tipo_reg from "),
                              QStringLiteral("TR600007 m, TR600005 c "), QStringLiteral("where m.empresa=") + n(empresa_),
                              QStringLiteral("and c.codigo=m.camion"), QStringLiteral("and m.modificado=1"),
                              QStringLiteral("order by m.numero")});
        for (; !cons_envio.Eof(); cons_envio.Next()) {
            const int cod = e(cons_envio, "codigo");
            // doy_descripcion_operacion() takes no code and speaks for the manifest held by this
            // object, so each one is loaded first. The object therefore does not keep what it held
            // before the call. The loop keeps its place in cons_envio meanwhile, so cargo must not
            // reopen that query.
            cargo(cod);
            lista.agrego_fila({t(cons_envio, "numero"), t(cons_envio, "matricula"), t(cons_envio, "numero_dna"),
                               doy_descripcion_operacion()},
                              cod, todos);
        }
        cons_envio.Close();
    } catch (...) {
        lista.termino_cambios();
        throw;
    }
    lista.termino_cambios();
}

// Counts rows of TR600008, one per CRT attached to the manifest. It runs on cons_cuenta, so it
// does not disturb a loop that is reading cons or cons_envio.
int mic::doy_cantidad_crts_asociados(int codMic)
{
    return primer_campo(cons_cuenta, {QStringLiteral("SELECT COUNT(cod_crt)"), QStringLiteral("FROM TR600008"),
                                      QStringLiteral("WHERE codigo = ") + n(codMic)})
        .AsInteger();
}

int mic::calculo_tipo_impresion()
{
    // Type 1 is judged by its departure customs office, every other type by its entry office.
    const int aduana = tipo == 1 ? aduana_partida : aduana_ingreso;
    const auto& ganchos = impresion_mic();
    // The print hook is optional. Without it the answer is 0, and since numero_y_fecha_impresos
    // acts only on 1, no number or date is then worked out.
    return ganchos.doy_tipo ? ganchos.doy_tipo(1, tipo, aduana, hoy()) : 0;
}

int mic::doy_tipoImpresion()
{
    return calculo_tipo_impresion();
}

// Works out the number and date that go on the printed manifest. No value at all means that the
// print type is not 1 and the caller must leave the stored values as they are; that differs from a
// pair with an empty date, which is a valid result.
std::optional<std::pair<QString, QString>> numero_y_fecha_impresos(mic& m)
{
    if (m.doy_tipoImpresion() != 1)
        return std::nullopt;
    // An issue date never given (an imported file's impossible date) leaves the box empty until
    // the clerk gives one, rather than printing the zero date.
    const QString fecha = !m.fecha_manif.isEmpty() ? formateo_fecha(m.fecha_manif, QStringLiteral("dd/MM/yyyy"))
                          : es_fecha_cero(m.fecha_emision) ? QString()
                                                           : formateo_fecha_hora(QStringLiteral("dd/mm/yyyy"), m.fecha_emision);
    // numero_dna is preferred, with the manifest's own numero as the fallback. With numero_dna
    // empty, fecha_manif empty and a zero issue date, the result is numero and an empty date.
    return std::make_pair(m.numero_dna.isEmpty() ? m.numero : m.numero_dna, fecha);
}

// The rule above written into the stored print values (the customs answer, which changes them
// without assembling the papers again; an assembly writes them itself).
void mic::modifico_datos_impresion()
{
    const auto impresos = numero_y_fecha_impresos(*this);
    if (!impresos)
        return;
    // Each hook is tested by itself, so a program that registers only one of them still gets that
    // value written.
    const auto& ganchos = impresion_mic();
    if (ganchos.seteo_numDNA_enImpresion)
        ganchos.seteo_numDNA_enImpresion(codigoID, 1, impresos->first);
    if (ganchos.seteo_fecEmision_enImpresion)
        ganchos.seteo_fecEmision_enImpresion(codigoID, 1, impresos->second);
}

// ---- queries and lists ---------------------------------------------------------------------

bool mic::esta_Crt_en_las_lineas(int CodCrt, int linea) const
{
    for (int i = 0; i < crts.Count(); ++i) {
        const Mic_CRT& m = *crts.get_item(i);
        if (m.cod_crt != CodCrt)
            continue;
        for (int j = 0; j < m.lineas.Count(); ++j)
            if (m.lineas.get_item(j)->linea == linea)
                return true;
    }
    return false;
}

int mic::doy_codigo_por_nro_dna(const QString& numero_dna_)
{
    return primer_entero({QStringLiteral("select codigo from TR600007"),
                          QStringLiteral("where numero_dna = ") + cons.StrQuoted(numero_dna_)});
}

int mic::doy_codigo_por_nro_dna_empresa(const QString& numero_dna_, int empresa_)
{
    return primer_entero({QStringLiteral("select codigo from TR600007"),
                          QStringLiteral("where numero_dna=") + cons.StrQuoted(numero_dna_),
                          QStringLiteral("and empresa=") + n(empresa_)});
}

int mic::doy_codigo_por_numero(const QString& mic_original, int empresa_)
{
    QStringList s = {QStringLiteral("select codigo from TR600007"),
                     QStringLiteral("where numero=") + cons.StrQuoted(mic_original)};
    // A company of 0 or less searches the manifests of all companies.
    if (empresa_ > 0)
        s << QStringLiteral("and empresa=") + n(empresa_);
    // A number can be repeated, and the highest code wins: if codes 12 and 40 share it, 40 is
    // returned.
    s << QStringLiteral("order by codigo desc");
    return primer_entero(s);
}

QString mic::es_consolidado() const
{
    // One CRT is already enough for "S"; only a manifest without CRTs gives "N".
    return crts.Count() == 0 ? QStringLiteral("N") : QStringLiteral("S");
}

// Sorts the CRTs by number and then numbers them from 1 in that order: CRTs 30, 10 and 20 end as
// 10 with 1, 20 with 2 and 30 with 3. The sort is done on crts itself, so positions taken before
// the call no longer point to the same CRT. Adding or removing a CRT calls for a new run to keep
// the sequence without gaps.
void mic::numero_conocimientos()
{
    crts.ordeno([](const Mic_CRT& a, const Mic_CRT& c) { return a.numero_crt < c.numero_crt; });
    for (int i = 0; i < crts.Count(); ++i)
        crts.get_item(i)->numero_dna = i + 1;
}

// A manifest has its voucher when the numerado flag is set or when numero_dna holds something
// other than blanks. condicion_voucher states the same rule in SQL, and the two must change
// together or lists and loaded manifests would disagree.
bool mic::tiene_voucher() const
{
    return numerado || !numero_dna.trimmed().isEmpty();
}

QString mic::condicion_voucher()
{
    // coalesce makes a null number count as blank, as it does in tiene_voucher. The outer
    // parentheses let callers add "and" conditions after it without the "or" taking them in.
    return QStringLiteral("(numerado=1 or coalesce(trim(numero_dna),'')<>'')");
}

void mic::cargo_mics_para_enviar(const Maestros& maestros, int aduana, int empresa_, int fecha, ListaItems& lsvlineas)
{
    QString limite;
    switch (fecha) {
    case 0: limite = hace_dias(30); break;
    case 1: limite = hace_dias(180); break;
    case 2: limite = hace_dias(365); break;
    default: break;
    }
    QStringList s = {QStringLiteral("select * from TR600007 where ") + condicion_voucher(),
                     QStringLiteral("and fecha_cruce>=") + cons.StrQuoted(limite)};
    // The office may be at either end of the trip. The parentheses are needed: without them the
    // "or" would bring in manifests that fail the voucher and date conditions.
    if (aduana > 0)
        s << QStringLiteral(" and (aduana_ingreso=") + n(aduana) + QStringLiteral(" or aduana_partida=") + n(aduana)
                 + QLatin1Char(')');
    if (empresa_ > 0)
        s << QStringLiteral("and empresa=") + n(empresa_);
    s << QStringLiteral(" order by numero");
    lsvlineas.comienzo_cambios();
    lsvlineas.limpio();
    try {
        abro_sql(cons, s);
        for (; !cons.Eof(); cons.Next()) {
            // The company is loaded into the program's company object, which keeps the last one.
            auto& emp = maestros.companias;
            // A company that cannot be loaded leaves its name blank but the manifest is still
            // listed. After the loop the shared company object holds the last company tried, so
            // callers must not count on what it held before.
            const QString nombre = emp.cargo(e(cons, "empresa")) ? emp.nombre : QString();
            lsvlineas.agrego_fila({t(cons, "numero"), nombre, t(cons, "numero_dna")}, e(cons, "codigo"), false);
        }
        cons.Close();
    } catch (...) {
        lsvlineas.termino_cambios();
        throw;
    }
    lsvlineas.termino_cambios();
}

// Replaces one city by another wherever manifests refer to it. Each column has its own update
// because a manifest may have the old city in one column and not in the others. Replacing 5 by 9
// where ciudad_partida is 5 and ciudad_destino is 7 must give 9 and 7.
void mic::reasigno_ciudad(int ciudad_origen, int ciudad_destino)
{
    Transaccion tx(*m_db);
    for (const char* columna : {"ciudad_partida", "ciudad_destino", "ciudad_salida", "ciudad_entrada"})
        ejecuto({QStringLiteral("update TR600007 set "), QLatin1String(columna) + QLatin1Char('=') + n(ciudad_destino),
                 QStringLiteral("where ") + QLatin1String(columna) + QLatin1Char('=') + n(ciudad_origen)});
    // TR600016 has only the entry and exit cities. It is updated before the commit, so both tables
    // change together.
    for (const char* columna : {"ciudad_entrada", "ciudad_salida"})
        ejecuto({QStringLiteral("update TR600016 set "), QLatin1String(columna) + QLatin1Char('=') + n(ciudad_destino),
                 QStringLiteral("where ") + QLatin1String(columna) + QLatin1Char('=') + n(ciudad_origen)});
    tx.commit();
}

void mic::cargo_dnas_de_empresa(int empresa_, bool todos, ListaItems& combo)
{
    combo.limpio();
    QStringList s = {QStringLiteral("select numero_dna from TR600007 where empresa=") + n(empresa_),
                     QStringLiteral("and numero_dna>") + cons.StrQuoted(QString())};
    if (!todos)
        s << QStringLiteral("and fecha_cruce>") + cons.StrQuoted(hace_dias(30));
    abro_sql(cons, s);
    // Each entry carries 0 and not the manifest code, so a caller has to identify the choice by
    // its text, for instance through doy_codigo_por_nro_dna_empresa.
    for (; !cons.Eof(); cons.Next())
        combo.agrego(t(cons, "numero_dna"), 0);
    cons.Close();
}

int mic::doy_empresa(int codigo)
{
    return primer_entero({QStringLiteral("select empresa from TR600007 where codigo=") + n(codigo)});
}

QString mic::doy_numero(int cod)
{
    return primer_texto({QStringLiteral("select numero from TR600007 where codigo = ") + n(cod)});
}

QString mic::doy_numero_por_dna(const QString& numero_dna_)
{
    return primer_texto({QStringLiteral("select numero from TR600007 where numero_dna=") + cons.StrQuoted(numero_dna_)});
}

QString mic::doy_numero_dna_por_codigo(int codigo)
{
    return primer_texto({QStringLiteral("select numero_dna from TR600007 where codigo=") + n(codigo)});
}

QString mic::doy_numero_dna_por_numMic(const QString& numMic)
{
    return primer_texto({QStringLiteral("SELECT numero_dna"), QStringLiteral("FROM TR600007"),
                         QStringLiteral("WHERE numero = ") + cons.StrQuoted(numMic)});
}

// Counts rows of TR600009, one per CRT line allocated to the manifest, so a single CRT with three
// allocated lines counts as 3.
int mic::doy_cantidad_documentos_impresion(int cod)
{
    return primer_entero({QStringLiteral("select count(*) as CantDocs from TR600009"),
                          QStringLiteral("where codigo = ") + n(cod)});
}

int mic::doy_cantidad_continuacion() const
{
    const int c = crts.Count();
    // Whole-number half of the CRTs, with none or one needing no continuation: 2 and 3 give 1, 4
    // and 5 give 2.
    return c <= 1 ? 0 : c / 2;
}

int mic::doy_aduana_del_mic() const
{
    // The entry office wins, and 0 means that it was not given. frontera_segun_crt applies the
    // same preference to stored rows.
    return aduana_ingreso != 0 ? aduana_ingreso : aduana_partida;
}

// Gives the customs office of the newest manifest that carries the CRT. Only the first row, the
// one with the highest code, is looked at: if it has neither office the answer is 0, even when an
// older manifest has one. 0 also means that no manifest carries the CRT.
int mic::frontera_segun_crt(int id_crt)
{
    abro_sql(cons, {QStringLiteral("select m.aduana_ingreso,m.aduana_partida from TR600007 m, TR600008 c"),
                    QStringLiteral("where m.codigo=c.codigo"), QStringLiteral("and c.cod_crt=") + n(id_crt),
                    QStringLiteral("order by m.codigo desc")});
    int r = 0;
    if (!cons.Eof()) {
        r = e(cons, "aduana_ingreso");
        if (r == 0)
            r = e(cons, "aduana_partida");
    }
    cons.Close();
    return r;
}

int mic::getTipoDeCarga(int cantCrts)
{
    return cantCrts <= 0 ? 2 : 1;
}

// A CRT can be on several manifests; the order makes the truck of the one with the highest code
// the answer.
int mic::camion_segun_crt(int id_crt)
{
    return primer_entero({QStringLiteral("select m.camion from TR600007 m, TR600008 c"),
                          QStringLiteral("where m.codigo=c.codigo"), QStringLiteral("and c.cod_crt=") + n(id_crt),
                          QStringLiteral("order by m.codigo desc")});
}

bool mic::crt_esta_afectado_solo_a_este_mic(int id_mic, int id_crt)
{
    // Looks for the CRT on any other manifest. The answer is also true when the CRT is on no
    // manifest at all, since this one is not checked.
    return !hay_filas({QStringLiteral("select * from TR600008"), QStringLiteral("where codigo<>") + n(id_mic),
                       QStringLiteral("and cod_crt=") + n(id_crt)});
}

// Copies the current totals of a CRT's lines into the lines of this manifest that refer to it.
// Value, packages and gross weight are replaced by those of the whole CRT line, so a partial
// allocation is lost. Only the objects in memory change here.
void mic::modifico_afectaciones_a_totales_crt(crt& _crt)
{
    for (int i = 0; i < crts.Count(); ++i) {
        Mic_CRT& m = *crts.get_item(i);
        if (m.cod_crt != _crt.Codigo)
            continue;
        for (int j = 0; j < m.lineas.Count(); ++j) {
            Mic_linea& l = *m.lineas.get_item(j);
            if (l.linea < 1 || l.linea > _crt.Count())
                continue;
            const auto& c = *_crt.get_item(l.linea - 1);
            l.valor = c.valor;
            l.bultos = c.bultos;
            l.pesobruto = c.pesobruto;
            // The mark depends on whether this line was already numbered: "M" if so, "A" if not.
            // Lines skipped above keep their earlier mark.
            l.operacion = l.numerado ? QStringLiteral("M") : QStringLiteral("A");
        }
    }
}

namespace {

// The manifests of the condition, their stored printed values forgotten, then the change run:
// all in one transaction.
void cambio_y_olvido_impresion(DBConn& db, TVtxQuery& q, const QString& donde, const std::function<void()>& cambio)
{
    Transaccion tx(db);
    // The codes must be read before the change runs, because the change clears the very column the
    // condition tests: once camion=7 has become 0, "where camion=7" would find nothing to forget.
    QList<int> codigos;
    abro_sql(q, {QStringLiteral("select codigo from TR600007"), donde});
    for (; !q.Eof(); q.Next())
        codigos << q.Fields(0).AsInteger();
    // The query is closed before cambio() so that the change can use the shared query itself.
    q.Close();
    cambio();
    const auto& ganchos = impresion_mic();
    // Forgetting the printed values comes before the commit, so that they go together with the
    // change. If no manifest matched or no hook is registered, this step is skipped.
    if (!codigos.isEmpty() && ganchos.olvido_campos_impresion)
        ganchos.olvido_campos_impresion(1, codigos);
    tx.commit();
}

}  // namespace

// Unlinks the truck from its manifests without deleting anything: they stay, with camion at 0. The
// stored printed values are forgotten because they may still show the old truck.
void mic::eliminar_camion(int cod_camion)
{
    cambio_y_olvido_impresion(*m_db, cons, QStringLiteral("where camion=") + n(cod_camion), [&] {
        ejecuto({QStringLiteral("update TR600007"), QStringLiteral("set camion=0"),
                 QStringLiteral("where camion=") + n(cod_camion)});
    });
}

void mic::eliminar_semi(int cod_semi)
{
    cambio_y_olvido_impresion(*m_db, cons, QStringLiteral("where semi=") + n(cod_semi), [&] {
        ejecuto({QStringLiteral("update TR600007"), QStringLiteral("set semi=0"), QStringLiteral("where semi=") + n(cod_semi)});
    });
}

void mic::elimino_chofer(int cod)
{
    cambio_y_olvido_impresion(*m_db, cons,
                              QStringLiteral("where chofer=") + n(cod) + QStringLiteral(" or segundoChofer=") + n(cod),
                              [&] {
                                  // The two driver columns are cleared by separate updates. With
                                  // chofer 4 and segundoChofer 9, removing 9 must leave 4 in
                                  // place; a single update over the "or" condition would clear
                                  // both.
                                  ejecuto({QStringLiteral("update TR600007"), QStringLiteral("set chofer=0"),
                                           QStringLiteral("where chofer=") + n(cod)});
                                  ejecuto({QStringLiteral("update TR600007"), QStringLiteral("set segundoChofer=0"),
                                           QStringLiteral("where segundoChofer=") + n(cod)});
                              });
}

// Lists the manifests that refer to a truck, trailer or driver, by the same conditions that
// eliminar_camion, eliminar_semi and elimino_chofer use, so it shows which ones those calls would
// change. The ones with a voucher come first, and each group keeps the order by numero.
std::vector<mic::ManifiestoQueUsa> mic::manifiestos_que_usan(UsoFlota uso, int cod)
{
    QString donde;
    // A new UsoFlota value needs its own case: with donde left empty the query would return every
    // manifest.
    switch (uso) {
    case UsoFlota::Camion:
        donde = QStringLiteral("where camion=") + n(cod);
        break;
    case UsoFlota::Semi:
        donde = QStringLiteral("where semi=") + n(cod);
        break;
    case UsoFlota::Chofer:
        donde = QStringLiteral("where chofer=") + n(cod) + QStringLiteral(" or segundoChofer=") + n(cod);
        break;
    }
    abro_sql(cons, {QStringLiteral("select numero, numero_dna, numerado from TR600007"), donde,
                    QStringLiteral("order by numero")});
    std::vector<ManifiestoQueUsa> numerados;
    std::vector<ManifiestoQueUsa> otros;
    for (; !cons.Eof(); cons.Next()) {
        ManifiestoQueUsa m{t(cons, "numero").trimmed(), t(cons, "numero_dna").trimmed(), e(cons, "numerado") == 1};
        // A numero_dna counts as numbered even when the flag is not set, the same rule as
        // tiene_voucher. The text was trimmed just above, so blanks alone do not count.
        m.numerado = m.numerado || !m.numero_dna.isEmpty();
        (m.numerado ? numerados : otros).push_back(std::move(m));
    }
    cons.Close();
    // Appends the rest after the numbered ones. If A1 is not numbered and B2 and C3 are, the
    // result is B2, C3, A1.
    numerados.insert(numerados.end(), std::make_move_iterator(otros.begin()), std::make_move_iterator(otros.end()));
    return numerados;
}

// Returns the numbers of all the manifests that carry the CRT, highest code first, separated by a
// carriage return alone. With no manifest the text is empty.
QString mic::doy_mic_por_crt_afectado(int cod_crt)
{
    abro_sql(cons, {QStringLiteral("select m.numero"), QStringLiteral("from TR600007 m, TR600008 a"),
                    QStringLiteral("where m.codigo=a.codigo"), QStringLiteral("and a.cod_crt=") + n(cod_crt),
                    QStringLiteral("order by m.codigo desc")});
    QStringList r;
    for (; !cons.Eof(); cons.Next())
        r << t(cons, "numero");
    cons.Close();
    return r.join(QChar(13));
}

void mic::cargo_mics_para_granel(int empresa_, int, ListaItems& lista)
{
    lista.comienzo_cambios();
    lista.limpio();
    try {
        // TR600003 holds the lines of a CRT, with the CRT's code in its numero column. A row comes
        // out for each line with saldo=1, so a CRT with two such lines appears twice. Rows carry 0
        // as their code, so the manifest cannot be recovered from it.
        abro_sql(cons, {QStringLiteral("select m.numero as nmic, m.numero_dna, c.numero as ncrt"),
                        QStringLiteral("from TR600007 m,TR600008 l,TR600004 c,TR600003 s"),
                        QStringLiteral("where m.empresa = ") + n(empresa_), QStringLiteral("and m.codigo = l.codigo"),
                        QStringLiteral("and l.cod_crt = c.codigo"), QStringLiteral("and c.codigo = s.numero"),
                        QStringLiteral("and m.numero_dna <>") + QStringLiteral("''"), QStringLiteral("and s.saldo=1")});
        for (; !cons.Eof(); cons.Next())
            lista.agrego_fila({t(cons, "nmic"), t(cons, "numero_dna"), t(cons, "ncrt")}, 0, false);
        cons.Close();
    } catch (...) {
        lista.termino_cambios();
        throw;
    }
    lista.termino_cambios();
}

void mic::cargo_mics_listado_completo(const Maestros& maestros, int empresa_, int estado_, const QString& desde,
                                      const QString& hasta, ListaItems& lista, const QString& num)
{
    lista.comienzo_cambios();
    lista.limpio();
    // The count of CRTs comes with each row, not from a query per row.
    QStringList s = {QStringLiteral("select m.codigo, m.numero, m.numero_dna, m.empresa, m.pais_origen, m.ciudad_partida, "
                                    "m.pais_destino, m.ciudad_destino, m.camion, m.semi, m.chofer, m.aduana_ingreso, "
                                    "m.aduana_partida, m.ciudad_salida, m.ciudad_entrada, m.aduana_entrada, m.lugar_op_entrada, "
                                    "m.aduana_destino, m.lugar_op_destino, m.fecha_cruce,"),
                     QStringLiteral("(select count(c.cod_crt) from TR600008 c where c.codigo = m.codigo) as cantidad_crts"),
                     QStringLiteral("from TR600007 m"), QStringLiteral("where fecha_cruce >= ") + cons.StrQuoted(desde),
                     QStringLiteral("and fecha_cruce <= ") + cons.StrQuoted(hasta)};
    // As in cargo_lista_leer, 6 leaves the state unfiltered. Here the dates always apply, both
    // ends included, even when a number is searched for. The columns without a prefix belong to
    // TR600007, the only table in the outer "from".
    if (estado_ != 6)
        s << QStringLiteral("and estado=") + n(estado_);
    if (empresa_ > 0)
        s << QStringLiteral("and empresa=") + n(empresa_);
    if (!num.isEmpty())
        s << QStringLiteral("and ") + condicion_contiene(cons, QStringLiteral("numero"), num);
    Nombres empresas_([&maestros](int c) { return maestros.companias.doy_nombre(c); });
    Nombres paises([&maestros](int c) { return maestros.paises.doy_nombre(c); });
    Nombres ciudades([&maestros](int c) { return maestros.ciudades.Doy_nombre(c); });
    Nombres camiones_([&maestros](int c) { return maestros.flota.doy_matricula(c); });
    // Trailer, driver and operating place can be 0 when not given; they then show blank without
    // asking the master.
    Nombres semis_([&maestros](int c) { return c > 0 ? maestros.semirremolques.doy_matricula(c) : QString(); });
    Nombres choferes([&maestros](int c) { return c > 0 ? maestros.choferes.doy_nombre(c) : QString(); });
    Nombres aduanas_([&maestros](int c) { return maestros.oficinas_aduana.doy_Nombre(c); });
    Nombres lugares([&maestros](int c) { return c > 0 ? maestros.lugares_operativos.doy_nombre(c) : QString(); });
    try {
        // The columns by position, in the order of the select above.
        enum {
            cCodigo, cNumero, cNumeroDna, cEmpresa, cPaisOrigen, cCiudadPartida, cPaisDestino, cCiudadDestino, cCamion,
            cSemi, cChofer, cAduanaIngreso, cAduanaPartida, cCiudadSalida, cCiudadEntrada, cAduanaEntrada,
            cLugarOpEntrada, cAduanaDestino, cLugarOpDestino, cFechaCruce, cCantidadCrts
        };
        FilasSql filas(cons, s);
        while (filas.siguiente()) {
            const int cod = filas.entero(cCodigo);
            // The cells go in the order of the list's columns. The empty text after the trailer
            // fills a column that no selected field feeds; removing it would shift the driver and
            // everything after it one place.
            lista.agrego_fila({filas.texto(cNumero),
                               filas.texto(cNumeroDna),
                               n(filas.entero(cCantidadCrts)),
                               empresas_(filas.entero(cEmpresa)),
                               paises(filas.entero(cPaisOrigen)),
                               ciudades(filas.entero(cCiudadPartida)),
                               paises(filas.entero(cPaisDestino)),
                               ciudades(filas.entero(cCiudadDestino)),
                               camiones_(filas.entero(cCamion)),
                               semis_(filas.entero(cSemi)),
                               QString(),
                               choferes(filas.entero(cChofer)),
                               aduanas_(filas.entero(cAduanaIngreso)),
                               aduanas_(filas.entero(cAduanaPartida)),
                               ciudades(filas.entero(cCiudadSalida)),
                               ciudades(filas.entero(cCiudadEntrada)),
                               aduanas_(filas.entero(cAduanaEntrada)),
                               lugares(filas.entero(cLugarOpEntrada)),
                               aduanas_(filas.entero(cAduanaDestino)),
                               lugares(filas.entero(cLugarOpDestino)),
                               formateo_fecha(filas.texto(cFechaCruce), QStringLiteral("dd/MM/yyyy"))},
                              cod, false);
            imagen_fila(lista, cod);
        }
    } catch (...) {
        lista.termino_cambios();
        throw;
    }
    lista.termino_cambios();
}

// Joins the numbers of the manifest's CRTs, in whatever order the database returns them. It uses
// cons_envio, so it can be called while cons is being read, but not from inside a loop over
// cons_envio.
QString mic::Doy_lista_crt_por_codigo(int CodMic, QChar separador)
{
    abro_sql(cons_envio, {QStringLiteral("select c.numero"), QStringLiteral("from TR600004 c, TR600008 a"),
                          QStringLiteral("where a.cod_crt = c.codigo and a.codigo=") + n(CodMic)});
    QStringList v;
    for (; !cons_envio.Eof(); cons_envio.Next())
        v << cons_envio.Fields(0).AsString();
    cons_envio.Close();
    return junto_delimitado(v, separador);
}

QString mic::Doy_lista_Mercaderias_por_codigo(int CodMic, QChar separador)
{
    // Goes through TR600008, the attached CRTs, and not through the allocated lines. Every line of
    // each CRT is therefore described, even one that this manifest does not carry, and repeated
    // descriptions stay repeated.
    abro_sql(cons_envio, {QStringLiteral("select l.descripcion"), QStringLiteral("from TR600003 l, TR600004 c, TR600008 m"),
                          QStringLiteral("where c.codigo=m.cod_crt and c.codigo = l.numero and m.codigo = ") + n(CodMic)});
    QStringList v;
    for (; !cons_envio.Eof(); cons_envio.Next())
        v << cons_envio.Fields(0).AsString();
    cons_envio.Close();
    return junto_delimitado(v, separador);
}

// Returns the codes as text for all companies. It needs no truck row, so it can include manifests
// that cargo_lista_pendientes_de_envio leaves out.
QStringList mic::lista_envios_pendientes()
{
    abro_sql(cons, {QStringLiteral("SELECT codigo"), QStringLiteral("FROM TR600007"), QStringLiteral("WHERE modificado=1")});
    QStringList r;
    for (; !cons.Eof(); cons.Next())
        r << cons.Fields(0).AsString();
    cons.Close();
    return r;
}

void mic::cargoListaMICListado(ListaItems& lista, int cliente, const QString& desde, const QString& hasta)
{
    lista.comienzo_cambios();
    lista.limpio();
    try {
        // The client is matched with the owner of the truck, not with the company of the manifest.
        // There is one row per allocated line: a manifest with two CRTs of three lines each gives
        // six rows, all with the same manifest code.
        abro_sql(cons, {QStringLiteral("SELECT m.codigo, m.numero as mic, m.fecha_cruce, v.matricula, l.linea, l.bultos, "
                                       "l.pesobruto, c.numero as crt"),
                        QStringLiteral("FROM TR600007 m, TR600005 v, TR600009 l, TR600004 c"),
                        QStringLiteral("where m.camion = v.codigo"), QStringLiteral("and m.codigo = l.codigo"),
                        QStringLiteral("and l.cod_crt = c.codigo"), QStringLiteral("and v.propietario = ") + n(cliente),
                        QStringLiteral("and m.fecha_cruce >= ") + cons.StrQuoted(desde),
                        QStringLiteral("and m.fecha_cruce <= ") + cons.StrQuoted(hasta),
                        QStringLiteral("ORDER BY v.matricula, m.fecha_cruce")});
        for (; !cons.Eof(); cons.Next()) {
            const int cod = e(cons, "codigo");
            // Weight goes before packages here, the reverse of the select and of
            // doyDatosDeCrtAfectados.
            lista.agrego_fila({t(cons, "matricula"), formateo_fecha(t(cons, "fecha_cruce"), QStringLiteral("dd/MM/yyyy")),
                               t(cons, "mic"), t(cons, "crt"), t(cons, "linea"),
                               doy_numero_3_decimales(f(cons, "pesobruto")), doy_numero_3_decimales(f(cons, "bultos"))},
                              cod, false);
            imagen_fila(lista, cod);
        }
        cons.Close();
    } catch (...) {
        lista.termino_cambios();
        throw;
    }
    lista.termino_cambios();
}

// Looks at the allocated lines in TR600009. A manifest with a CRT attached in TR600008 but no line
// allocated gives false here, while doy_cantidad_crts_asociados counts it.
bool mic::micTieneCrt(int codMic)
{
    return hay_filas({QStringLiteral("SELECT codigo  FROM TR600009"), QStringLiteral("where codigo = ") + n(codMic)});
}

void mic::doyDatosDeCrtAfectados(ListaItems& lista, int codMic)
{
    lista.comienzo_cambios();
    lista.limpio();
    try {
        abro_sql(cons, {QStringLiteral("SELECT c.numero, l.linea, l.bultos, l.pesobruto FROM TR600004 c, TR600009 l "),
                        QStringLiteral("where l.codigo = ") + n(codMic), QStringLiteral("and c.codigo = l.cod_crt")});
        for (; !cons.Eof(); cons.Next())
            lista.agrego_fila({t(cons, "numero"), t(cons, "linea"), doy_numero_3_decimales(f(cons, "bultos")),
                               doy_numero_3_decimales(f(cons, "pesobruto"))},
                              0, false);
        cons.Close();
    } catch (...) {
        lista.termino_cambios();
        throw;
    }
    lista.termino_cambios();
}

void mic::cargo_lv_mercaderias_por_camion(const Maestros& maestros, ListaItems& lv, int emp, int cam, int sem, int tip)
{
    // Without the match on cod_crt, each CRT of a manifest would be paired with the lines of all
    // the others: two CRTs with two and three lines would give ten rows instead of five.
    QStringList s = {QStringLiteral("SELECT m.codigo,m.numero, m.numero_dna, m.tipo, m.empresa, m.camion, m.semi, "
                                    "mc.orden, mc.cod_crt, mcl.linea"),
                     QStringLiteral("FROM TR600007 m,TR600008 mc,TR600009 mcl"), QStringLiteral("WHERE m.codigo = mc.codigo"),
                     QStringLiteral("AND mc.codigo = mcl.codigo"),
                     // Each allocated line under its own CRT.
                     QStringLiteral("AND mc.cod_crt = mcl.cod_crt")};
    if (emp > 0)
        s << QStringLiteral("AND m.empresa = ") + n(emp);
    // Type 0 can be filtered on, so only a negative value means all types; for company, truck and
    // trailer it is 0 or less.
    if (tip >= 0)
        s << QStringLiteral("AND m.tipo = ") + n(tip);
    if (cam > 0)
        s << QStringLiteral("AND m.camion = ") + n(cam);
    if (sem > 0)
        s << QStringLiteral("AND m.semi = ") + n(sem);
    s << QStringLiteral("ORDER BY m.codigo");
    Nombres empresas_([&maestros](int c) { return maestros.companias.doy_nombre(c); });
    Nombres camiones_([&maestros](int c) { return maestros.flota.doy_matricula(c); });
    Nombres semis_([&maestros](int c) { return maestros.semirremolques.doy_matricula(c); });
    Nombres numeros_crt([this](int c) { return crt_de_trabajo().doy_numero(c); });
    lv.comienzo_cambios();
    lv.limpio();
    try {
        abro_sql(cons, s);
        for (; !cons.Eof(); cons.Next()) {
            const int cod_crt = e(cons, "cod_crt");
            const int linea = e(cons, "linea");
            // The description depends on both the CRT and the line, so it is asked for on each
            // row, unlike the names, which are looked up by a single code through Nombres.
            lv.agrego_fila({camiones_(e(cons, "camion")), semis_(e(cons, "semi")), t(cons, "numero"),
                            t(cons, "numero_dna"), doy_tipo_mic(e(cons, "tipo")), empresas_(e(cons, "empresa")),
                            numeros_crt(cod_crt), n(linea), crt_de_trabajo().descripcion_de_la_linea(cod_crt, linea)},
                           e(cons, "codigo"), false);
        }
        cons.Close();
    } catch (...) {
        lv.termino_cambios();
        throw;
    }
    lv.termino_cambios();
}

}  // namespace dravolt
