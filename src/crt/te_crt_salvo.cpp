#include "base/bitacora.h"
#include "base/fechas.h"
#include "base/funciones.h"
#include "base/mensajes.h"
#include "database/dialecto.h"
#include "database/filas_enlazadas.h"
#include "database/filas_sql.h"
#include "database/filas_sqlite.h"
#include "database/sentencias_preparadas.h"
#include "database/sql_acotado.h"
#include "database/transaccion.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_ciudades.h"
#include "parties/maestro.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "crt/guardado_crt.h"
#include "crt/lineas_crt.h"
#include "crt/te_crt.h"
#include "crt/te_crt_interno.h"
#include "crt/te_crt_saldos.h"
#include "crt/te_crt_salvo_filas.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStringBuilder>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <sqlite3.h>

namespace dravolt {

using namespace crt_interno;

// ---- Save ----

namespace {

// The header's texts as the save stores them: the number trimmed, as the editor stores it, so
// that the number checks compare like with like; each text within its column's width.
void preparo_textos_cabezal(crt& c)
{
    c.Numero = c.Numero.trimmed();
    maestro::verifico_ancho(c.Numero, kNumero, "numero");
    maestro::verifico_ancho(c.operacion, kOperacion, "operacion");
    maestro::verifico_ancho(c.lugar_emision, kLugar, "lugar_emision");
    maestro::verifico_ancho(c.lugar_carga, kLugar, "lugar_carga");
    maestro::verifico_ancho(c.lugar_flete, kLugar, "lugar_flete");
    maestro::verifico_ancho(c.condicion, kCondicion, "condicion");
    maestro::verifico_ancho(c.decl_condicion, kCondicion, "decl_condicion");
    maestro::verifico_ancho(c.factura, kFactura, "factura");
}

// The save opens with a write, so that it holds the database's write intent from its first
// statement on every engine, and the key allocation's savepoint is never the transaction's first
// statement (which the PostgreSQL driver does not keep). A transaction holding SQLite's write
// lock already has both.
// Inside a caller's transaction (`de_otro`) on a server the caller opened it already: its write
// intent is the caller's.
void abro_escribiendo(DBConn& db, TVtxQuery& cons, bool de_otro)
{
    if (de_otro && dialecto(db).es_servidor())
        return;
    if (!sqlite_con_escritura(db)) {
        lineas_sql(cons, {QStringLiteral("delete from TR600004 where 1=0")});
        cons.ExecSQL();
    }
}

// The CRT's number free in its company, checked under the company's number lock. `de_otro`: the
// save runs inside a caller's transaction, which may have checked the number there already.
void verifico_numero_libre(crt& c, bool de_otro)
{
    if (c.numero_repetido_permitido || c.Numero.isEmpty() || (de_otro && c.numero_libre_comprobado))
        return;
    // The key allocation's lock (for a new CRT) before the company's number, as the editor's save
    // with its numbering takes them: a new CRT saved here while another workstation saves through
    // the editor must not wait on each other's lock.
    // One save at a time per company checks and stores a number, so two workstations saving the
    // same number at once cannot both find it free.
    if (numero_tomado_tras_bloqueos(c.base(), {NumeroCrt{c.empresa, c.Numero, c.Codigo}})) {
        // A caller that found the number free in its own transaction (an import file creating the
        // CRT) met another workstation's save of it: it tries its work again and reads it.
        if (de_otro)
            throw ConflictoEstaciones(kNumeroCrtTomado);
        throw ErrorBase(kNumeroCrtTomado);
    }
}

}  // namespace

bool crt::salvo(PuntoGuardado punto)
{
    // Inside a caller's transaction (an import file) another workstation's conflicting work is
    // the caller's to hear: it undoes its whole work and tries it again.
    const bool de_otro = m_db->nivel_transaccion() > 0;
    saldos_guardados.reset();
    try {
        preparo_textos_cabezal(*this);
        guardo_sellado(*m_db, ClaveGuardada{Codigo, incierto}, [&] {
            abro_escribiendo(*m_db, cons, de_otro);
            verifico_numero_libre(*this, de_otro);
            if (Codigo != 0) {
                // The CRT's row is locked before the allocations are read, as a manifest save that
                // allocates its lines locks it before checking them: whichever comes second sees
                // what the first stored.
                bloqueo_crts_para_saldos(*m_db, {Codigo});
                verifico_lineas_afectadas();
            }
            const FilasConCabezal con_cabezal = escribo_cabezal();   // a new CRT gets its key here
            salvo_lineas(con_cabezal);
            return true;
        }, punto);
        for (auto& l : m_lineas)
            l->linea_guardada = l->linea;
        return true;
    } catch (const ErrorBase& e) {
        // Everything was undone: a new CRT has no key, since its key row is gone too.
        saldos_guardados.reset();
        if (de_otro && es_conflicto_estaciones(e))
            throw;
        qCWarning(lcBD).noquote() << "No se guardó el crt" << Numero << ":" << e.texto();
        muestro_mensaje_error(QStringLiteral("Ocurrieron errores al intentar guardar el crt. Error: ") + e.texto());
        return false;
    }
}

void crt::verifico_lineas_afectadas()
{
    MicsPorLinea afectadas;
    try {
        afectadas = lineas_afectadas(*m_db, Codigo);
    } catch (const ErrorBase& e) {
        relanzo_si_es_de_la_base(e);
        const int primera = m_lineas.Count() > 0 ? m_lineas.get_item(0)->linea : 1;
        const QString msg = QStringLiteral("No se pudieron cargar los datos de la linea ") + n(primera)
                            + QStringLiteral(" en la relacion con el crt");
        qCWarning(lcBD).noquote() << msg << ":" << e.texto();
        throw ErrorBase(msg);
    }
    for (auto it = afectadas.cbegin(); it != afectadas.cend(); ++it) {
        const int linea = it.key();
        const bool sigue = std::any_of(m_lineas.begin(), m_lineas.end(), [linea](const auto& l) {
            return l->linea == linea && l->linea_guardada == linea;
        });
        if (!sigue)
            throw ErrorBase(QStringLiteral("La linea %1 del CRT %2 está afectada en los MIC %3: no se puede eliminar "
                                           "ni cambiar su número. Quítela primero de esos manifiestos; no se guardó "
                                           "nada.")
                                .arg(linea)
                                .arg(Numero, nombro_mics(it.value())));
    }
    // The goods the manifests were given stay what they are: the description (short and long),
    // package type and currency of every carried line, by the rule every writer of them calls.
    std::vector<MercaderiaLinea> llevadas;
    for (const auto& l : m_lineas) {
        if (!afectadas.contains(l->linea) || l->linea_guardada != l->linea)
            continue;
        MercaderiaLinea m;
        m.linea = l->linea;
        m.descripcion = l->descripcion_corta();
        m.texto = piezas_descripcion(l->LineasDescripcion).join(QString());
        m.tipobulto = l->tipobulto;
        m.moneda = l->moneda;
        llevadas.push_back(std::move(m));
    }
    static_cast<void>(verifico_mercaderia_lineas(*m_db, Codigo, llevadas, 0));
}

namespace {

// The header's columns in the order of valores_cabezal, the key last.
const QStringList& columnas_cabezal()
{
    static const QStringList c = QStringLiteral(
        "Numero,empresa,remitente,consignatario,destinatario,peligrosa,PaisOrigen,PaisDestino,Monto_Flete,"
        "Monto_Seguro,Prorrateo_Flete,Prorrateo_Seguro,destinatario_transito,Numero_dna,operacion,imagen,"
        "imagen_numerada,transito,notificar,lugar_emision,lugar_carga,lugar_flete,fechacarga,fechaemision,"
        "fecha_creado,porc_nacional,porc_lim,porc_cruce,condicion,decl_valor,decl_condicion,incl_flete,"
        "flete_externo,reembolso,factura,origen_mercaderia,aduana_destino,aduana_origen,pagorigennac,"
        "pagorigenlim,pagorigencru,pagdestinonac,pagdestinolim,pagdestinocru,val_nac_or,val_nac_dest,"
        "val_cru_or,val_cru_dest,val_int_or,val_int_dest,destino,monedaFlete,monedaSeguro")
                                     .split(QLatin1Char(','));
    return c;
}

// The header's statement: one text, its values either bound or written into it as literals.
const QString& sentencia_cabezal()
{
    static const QString s = QStringLiteral("update TR600004 set ") + columnas_cabezal().join(QStringLiteral("=?, "))
                             + QStringLiteral("=?, saldado=0 where codigo = ?");
    return s;
}

// The header's values in the order of its statement: texts and dates (their eight digits) as
// texts, amounts as doubles, flags as 1 or 0, codes as integers.
QVariantList valores_cabezal(const crt& x)
{
    const auto d = [](const QDate& v) { return QVariant(texto_fecha(v)); };
    const auto b = [](bool v) { return QVariant(v ? 1 : 0); };
    return {x.Numero, x.empresa, x.remitente, x.consignatario, x.destinatario, b(x.peligrosa),
            x.PaisOrigen, x.PaisDestino, x.Monto_Flete, x.Monto_Seguro, x.Prorrateo_Flete,
            x.Prorrateo_Seguro, x.destinatario_transito, x.numero_dna, x.operacion, x.imagen,
            x.imagen_numerada, b(x.transito), x.notificar, x.lugar_emision, x.lugar_carga,
            x.lugar_flete, d(x.fecha_carga), d(x.fecha_emision), d(x.fecha_creado), x.porc_nacional,
            x.porc_internacional, x.porc_cruce, x.condicion, x.decl_valor, x.decl_condicion,
            x.incl_flete, x.flete_externo, x.reembolso, x.factura, x.origen_mercaderia,
            x.aduana_destino, x.aduana_origen, b(x.pagorigennac), b(x.pagorigenint), b(x.pagorigencru),
            b(x.pagdestinonac), b(x.pagdestinoint), b(x.pagdestinocru), x.val_nac_or, x.val_nac_dest,
            x.val_cru_or, x.val_cru_dest, x.val_int_or, x.val_int_dest, x.destino,
            x.monedaFlete, x.monedaSeguro, x.Codigo};
}

// The values bound as their literals store them: texts as StrQuoted leaves them, amounts as the
// number FloatToStr's decimal text is (on SQLite that text itself, which the columns make the
// same number). False when a text holds what no literal does: the literal statement says why.
bool enlazo_cabezal(const TVtxQuery& cons, QVariantList& valores)
{
    const bool como_texto = dialecto(cons.Database()).decimales_ligados_como_texto();
    try {
        for (QVariant& v : valores) {
            if (v.typeId() == QMetaType::QString) {
                v = FilasEnlazadas::texto(v.toString());
            } else if (v.typeId() == QMetaType::Double) {
                const QString t = FilasEnlazadas::decimal(cons, v.toDouble());
                v = como_texto ? QVariant(t) : QVariant(t.toDouble());
            }
        }
    } catch (const ErrorBase&) {
        return false;
    }
    return true;
}

// The statement with each value written in as its literal, for the SQL trace and the change
// stamps (which read the statement's text) and for a text no bound value holds.
QString cabezal_literal(const TVtxQuery& cons, const QVariantList& valores)
{
    const QString& s = sentencia_cabezal();
    QString r;
    r.reserve(s.size() + 64 * valores.size());
    qsizetype v = 0;
    for (const QChar c : s) {
        if (c != QLatin1Char('?')) {
            r += c;
            continue;
        }
        const QVariant& x = valores[v++];
        if (x.typeId() == QMetaType::QString)
            r += cons.StrQuoted(x.toString());
        else if (x.typeId() == QMetaType::Double)
            r += cons.FloatToStr(x.toDouble());
        else
            r += QString::number(x.toLongLong());
    }
    return r;
}


// PostgreSQL: a new CRT's header, with its key allocated, and in the same statement the rows
// under that key deleted (kBorrados), with `leo` what the manifests allocate of each line read into
// `afectados` and, with `filas` (FilasDelCrt::con_el_cabezal), the CRT's rows written. The key; 0
// when that statement failed, which left nothing, and the header, the deletes and the rows go
// their own way, each saying what fails in it.
int nuevo_con_sus_filas(TVtxQuery& cons, const QStringList& columnas, const QVariantList& valores, bool leo,
                        const std::vector<TVtxQuery::InsercionConLaClave>& filas,
                        std::optional<QHash<int, double>>& afectados)
{
    std::vector<TVtxQuery::FilasDeLaClave> borrados;
    for (const Borrado& b : kBorrados)
        borrados.push_back({QLatin1String(b.tabla), QLatin1String(b.columna)});
    const auto leidas = cons.NuevoConFilasDeLaClave(QStringLiteral("TR600004"), QStringLiteral("CODIGO"), columnas,
                                                    valores, borrados, leo ? lectura_asignados() : QString(), filas);
    if (!leidas)
        return 0;
    if (leo) {
        QHash<int, double> leidos;
        for (const QVariantList& f : *leidas) {
            if (!f.value(1).isNull())   // the key alone: nothing allocated
                leidos.insert(Campo(QStringLiteral("linea"), f.value(1)).AsInteger(),
                              Campo(QStringLiteral("bultos"), f.value(2)).AsFloat());
        }
        afectados = std::move(leidos);
    }
    return leidas->value(0).value(0).toInt();
}

}  // namespace

crt::FilasConCabezal crt::escribo_cabezal()
{
    // Bound, the statement prepared once per connection; written as literals only for a text no
    // bound value holds, so that the literal statement says why it fails.
    const QVariantList valores = valores_cabezal(*this);
    cons.Close();
    int afectadas = -1;
    QVariantList enlazados = valores;
    const bool enlazado = enlazo_cabezal(cons, enlazados);
    if (Codigo == 0 && enlazado) {
        // A new CRT: its key allocated and its row written whole, with its freight-split mark,
        // in one write (on a server one statement, sent with the allocation lock).
        enlazados.removeLast();   // the key, which the write allocates
        QStringList columnas = columnas_cabezal();
        columnas << QStringLiteral("saldado");
        enlazados << 0;
        if (creado_sin_desglose) {
            columnas << QStringLiteral("falta_desglose");
            enlazados << 1;
        }
        // On a server the rows that may stand under the new key go in the header's statement too,
        // and the CRT's own rows with them when they can (within one message's values).
        FilasConCabezal hecho;
        if (dialecto(*m_db).clave_y_fila_juntas()) {
            const bool leo = numeros_propios(m_lineas);
            FilasDelCrt filas(cons, 0, m_lineas);
            std::optional<std::vector<TVtxQuery::InsercionConLaClave>> propias;
            if (leo)
                propias = filas.con_el_cabezal();
            if (propias && !cons.CabenEnUnEnvio(enlazados.size(), *propias))
                propias.reset();
            const std::vector<TVtxQuery::InsercionConLaClave> ninguna;
            Codigo = nuevo_con_sus_filas(cons, columnas, enlazados, leo, propias ? *propias : ninguna, hecho.afectados);
            hecho.borradas = Codigo != 0;
            hecho.escritas = hecho.borradas && propias;
            hecho.marcas_al_dia = !hecho.escritas || filas.marcas_siguen(hecho.afectados.value_or(QHash<int, double>()));
        }
        if (!hecho.borradas)
            Codigo = cons.GuardoRegistro(QStringLiteral("TR600004"), QStringLiteral("CODIGO"), 0, columnas, enlazados);
        return hecho;
    }
    const bool creado = Codigo == 0;
    if (creado)
        Codigo = cons.ProximoCodigo(QStringLiteral("TR600004"), 0, QStringLiteral("CODIGO"));
    if (enlazado) {
        ejecuto_preparada(*m_db, sentencia_cabezal(), enlazados, &afectadas);
        cons.anoto_escritura(sentencia_cabezal(), enlazados);
    } else {
        cons.SQL.Clear();
        cons.SQL.Add(cabezal_literal(cons, valores));
        cons.ExecSQL();
        afectadas = cons.FilasAfectadas();
    }
    // A CRT another workstation deleted while this one had it open has no row left: its lines
    // would be written for a header that is gone.
    if (afectadas == 0)
        throw ErrorBase(QStringLiteral("El CRT %1 ya no existe: otra estación lo eliminó. No se guardó nada.").arg(Numero));
    if (creado && creado_sin_desglose)
        marco_falta_desglose(Codigo, true);
    return {};
}


void crt::salvo_lineas(const FilasConCabezal& con_cabezal)
{
    if (con_cabezal.escritas) {
        // Written with the header, with the marks of a key under which nothing is allocated: the
        // rows left under a removed CRT's key that the manifests allocate set them as stored.
        if (!con_cabezal.marcas_al_dia)
            actualizo_saldos_del_crt();
        if (con_saldos_guardados) {
            FilasDelCrt escritas(cons, Codigo, m_lineas);
            escritas.borradas_con_cabezal(con_cabezal.afectados);
            saldos_guardados = escritas.saldos_sin_asignaciones();
        }
        return;
    }
    FilasDelCrt filas(cons, Codigo, m_lineas);
    // Also under a key this save allocated: rows may stand under it that no CRT owns any more
    // (a header removed outside the program), and the new CRT must not take them over.
    if (con_cabezal.borradas)
        filas.borradas_con_cabezal(con_cabezal.afectados);
    else
        filas.borro_guardadas();
    // The balance marks go with the rows when they are known beforehand; otherwise, and after the
    // rows went one by one, they are set on the stored rows.
    const bool juntas = filas.guardo_juntas();
    if (!juntas)
        filas.guardo_una_a_una();
    if (!juntas || !filas.marcas_escritas())
        actualizo_saldos_del_crt();
    if (con_saldos_guardados)
        saldos_guardados = filas.saldos_sin_asignaciones();
}

void crt::actualizo_saldos_del_crt()
{
    if (m_lineas.Count() == 0)
        return;
    // The balance marks of every line at once: the lines as stored and what the manifests
    // allocate of each, compared in thousandths.
    const QString K = n(Codigo);
    const int primera = m_lineas.get_item(0)->linea;
    QHash<int, double> paquetes;
    QHash<int, double> afectados;
    try {
        cons.Close();
        const BultosDeLineas bultos = bultos_por_linea(cons.Database(), {Codigo});
        paquetes = bultos.paquetes.value(Codigo);
        afectados = bultos.asignados.value(Codigo);
    } catch (const ErrorBase& e) {
        cons.Close();
        relanzo_si_es_de_la_base(e);
        const QString msg = QStringLiteral("No se pudieron cargar los datos de la linea ") + n(primera)
                            + QStringLiteral(" en la relacion con el crt");
        qCWarning(lcBD).noquote() << msg << ":" << e.texto();
        throw ErrorBase(msg);
    }
    QStringList con_saldo;
    QSet<int> vistas;
    for (const auto& l : m_lineas) {
        if (vistas.contains(l->linea))
            continue;
        vistas.insert(l->linea);
        if (hay_saldo(paquetes.value(l->linea), afectados.value(l->linea)))
            con_saldo << n(l->linea);
    }
    const QString marca = con_saldo.isEmpty()
                              ? QStringLiteral("saldo=0")
                              : QStringLiteral("saldo=case when linea in (") + con_saldo.join(QLatin1Char(','))
                                    + QStringLiteral(") then 1 else 0 end");
    lineas_sql(cons, {QStringLiteral("update TR600003 set "), marca, QStringLiteral("where numero = ") + K});
    ejecuto_o_falla(cons, QStringLiteral("No se pudo actualizar el saldo de la linea ") + n(primera));
}

}  // namespace dravolt
