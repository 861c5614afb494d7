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

namespace {

// The rows in multi-row INSERTs of up to 100 rows each, the same statements inserto_filas
// writes, each built in one piece and sent straight to the connection: an INSERT needs none of
// ExecSQL's checks, which read the whole text again.
void inserto_lotes(TVtxQuery& q, const QString& cabeza, const QStringList& filas)
{
    constexpr qsizetype kLote = 100;
    for (qsizetype i = 0; i < filas.size(); i += kLote) {
        const qsizetype fin = std::min(filas.size(), i + kLote);
        qsizetype largo = cabeza.size() + 1;
        for (qsizetype j = i; j < fin; ++j)
            largo += filas[j].size() + 2;
        QString sentencia;
        sentencia.reserve(largo);
        sentencia += cabeza;
        sentencia += QLatin1Char('\n');
        for (qsizetype j = i; j < fin; ++j) {
            if (j > i)
                sentencia += QLatin1String(",\n");
            sentencia += filas[j];
        }
        q.Close();
        q.Database().ejecuto(sentencia);
        q.anoto_escritura(sentencia, {}, i == 0);
    }
}

// Whether each line of `lineas` has a number of its own: the balance marks can then be known
// before the rows are written.
bool numeros_propios(const Coleccion<crt_lin>& lineas)
{
    if (lineas.Count() == 0)
        return false;
    QSet<int> numeros;
    for (const auto& l : lineas) {
        if (numeros.contains(l->linea))
            return false;
        numeros.insert(l->linea);
    }
    return true;
}

std::vector<int> marcas_de_saldo_previas(const std::optional<QHash<int, double>>& afectados,
                                         const Coleccion<crt_lin>& lineas, const std::vector<QString>& textos_bultos)
{
    // The balance marks the rows would get after being written (actualizo_saldos_del_crt), known
    // beforehand when the stored packages of each line number are: each number is one line (a
    // repeated number's sum is the engine's, in an order of its own), and each line's packages,
    // the decimal text written for them as the engine reads it back, lie far enough from a
    // thousandth's edge that a reading a few units off in the last digit falls on the same side.
    // What the manifests allocate (`afectados`, read with the old rows' deletes) is as it is
    // there: the save does not change it. Empty when not known.
    std::vector<int> marcas;
    if (!afectados || !numeros_propios(lineas))
        return marcas;
    marcas.reserve(lineas.Count());
    for (int i = 0; i < lineas.Count(); ++i) {
        const crt_lin* l = lineas.get_item(i);
        double paquetes = 0;
        if (!leo_decimal(textos_bultos[i], paquetes) || !std::isfinite(paquetes))
            return {};
        // About 45 units in the last place either side, far more than any engine's reading of a
        // decimal text is off; milesimas never decreases as the quantity grows, so both ends on
        // one side put every reading in between on it too.
        constexpr double kMargen = 1e-14;
        const long long m = milesimas(paquetes);
        if (milesimas(paquetes * (1 - kMargen)) != m || milesimas(paquetes * (1 + kMargen)) != m)
            return {};
        marcas.push_back(hay_saldo(paquetes, afectados->value(l->linea)) ? 1 : 0);
    }
    return marcas;
}

}  // namespace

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

// The deletes of a CRT's rows, each with the message its failure says.
struct Borrado {
    const char* tabla;
    const char* columna;
    const char* mensaje;
};
constexpr Borrado kBorrados[] = {{"TR600003", "numero", "No se pueden eliminar las lineas"},
                                 {"TR600127", "cod_crt", "No se pudo borrar la descripcion de la mercaderia"},
                                 {"TR600126", "codcrt", "No se pudieron borrar las imagenes"}};
constexpr qsizetype kCuantosBorrados = qsizetype(std::size(kBorrados));

// What the manifests allocate of each line of a CRT, %1 standing for its key; with `ligada` the
// key bound ('?').
const QString& lectura_asignados(bool ligada = false)
{
    static const QString s = QStringLiteral("select linea, sum(bultos) from TR600009 where cod_crt = %1 group by linea");
    static const QString l = s.arg(QLatin1Char('?'));
    return ligada ? l : s;
}

// PostgreSQL: a new CRT's header, with its key allocated, and in the same statement the rows
// under that key deleted (kBorrados) and, with `leo`, what the manifests allocate of each line
// read into `afectados`. The key; 0 when that statement failed, which left nothing, and the
// header and the deletes go their own way, each saying what fails in it.
int nuevo_con_sus_filas(TVtxQuery& cons, const QStringList& columnas, const QVariantList& valores, bool leo,
                        std::optional<QHash<int, double>>& afectados)
{
    std::vector<TVtxQuery::FilasDeLaClave> borrados;
    for (const Borrado& b : kBorrados)
        borrados.push_back({QLatin1String(b.tabla), QLatin1String(b.columna)});
    const auto filas = cons.NuevoConFilasDeLaClave(QStringLiteral("TR600004"), QStringLiteral("CODIGO"), columnas,
                                                   valores, borrados, leo ? lectura_asignados() : QString());
    if (!filas)
        return 0;
    if (leo) {
        QHash<int, double> leidos;
        for (const QVariantList& f : *filas) {
            if (!f.value(1).isNull())   // the key alone: nothing allocated
                leidos.insert(Campo(QStringLiteral("linea"), f.value(1)).AsInteger(),
                              Campo(QStringLiteral("bultos"), f.value(2)).AsFloat());
        }
        afectados = std::move(leidos);
    }
    return filas->value(0).value(0).toInt();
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
        // On a server the rows that may stand under the new key go in the header's statement too.
        FilasConCabezal hecho;
        if (dialecto(*m_db).clave_y_fila_juntas()) {
            Codigo = nuevo_con_sus_filas(cons, columnas, enlazados, numeros_propios(m_lineas), hecho.afectados);
            hecho.borradas = Codigo != 0;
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

namespace {

// The heads of the statements that write the rows, as inserto_filas takes them.
const QString& cabeza_lineas(bool con_saldo)
{
    static const QString columnas = QStringLiteral("numero,linea,tipobulto,moneda,valor,bultos,descripcion,pesobruto,"
                                                   "volumen,pesoneto,valorDeclarado");
    static const QString sin_marca = QStringLiteral("insert into TR600003 (") + columnas + QStringLiteral(") values");
    // With the balance marks, when they are known before the rows are written.
    static const QString con_marca =
        QStringLiteral("insert into TR600003 (") + columnas + QStringLiteral(",saldo) values");
    return con_saldo ? con_marca : sin_marca;
}
int columnas_lineas(bool con_saldo)
{
    return con_saldo ? 12 : 11;
}
const QString& cabeza_piezas()
{
    static const QString s = QStringLiteral("insert into TR600127 (cod_crt,linea,orden,texto) values");
    return s;
}
const QString& cabeza_imagenes()
{
    static const QString s = QStringLiteral("insert into TR600126 (linea,orden,imagen,secuencial,estado,"
                                            "operacion,codcrt,numerado) values");
    return s;
}

// A text no row of its column holds: the rows go one by one, which says which row it is. Raised
// with no text, so nothing is logged for it.
void sin_lugar_si(bool demasiado_largo)
{
    if (demasiado_largo)
        throw ErrorBase(QString());
}

// The rows a CRT keeps under its header: its lines (with their balance marks when known before
// they are written), the stored pieces of their long descriptions and their images. They go
// together in the connection's way (bound on SQLite's own handle, in multi-row statements
// elsewhere) or, when that fails, one statement per row, which names the row that cannot be
// saved.
class FilasDelCrt {
public:
    FilasDelCrt(TVtxQuery& cons, int codigo, const Coleccion<crt_lin>& lineas);
    // The CRT's rows are rewritten whole: its lines, and the descriptions and images of every
    // line number, so that none is left behind for a line the CRT no longer has, are deleted
    // together under one savepoint (on a server one message), which also reads what the
    // manifests allocate of each line when the balance marks can be known beforehand. A delete
    // that fails raises its own message.
    void borro_guardadas();
    // The same deletes and read done already, in the header's statement.
    void borradas_con_cabezal(const std::optional<QHash<int, double>>& afectados) { m_afectados = afectados; }
    // In a savepoint, so that a failed attempt leaves nothing before the rows go one by one.
    // False when they must go one by one.
    bool guardo_juntas();
    void guardo_una_a_una();
    // The balance marks went with the rows.
    bool marcas_escritas() const { return !m_marcas.empty(); }

private:
    // SQLite: through three statements prepared once and kept by the connection.
    void enlazadas();
    void lineas_enlazadas(QVariantList& valores);
    void piezas_enlazadas(QVariantList& valores);
    void imagenes_enlazadas();
    // PostgreSQL: multi-row statements with their values bound.
    void en_lotes_enlazados();
    // Any other engine: multi-row statements with their values as literals.
    void en_lotes();
    // One statement per row.
    void linea_sola(int i);
    void piezas_solas(const crt_lin& l);
    void imagenes_solas(const crt_lin& l);
    // Each row's literal list, built in one allocation.
    QString valores_linea(const crt_lin& l, int marca = -1) const;
    QString valores_pieza(const QString& L, int orden, const QString& texto) const;
    QString valores_imagen(const QString& L, int j, const imagen_lin_crt& im) const;

    TVtxQuery& m_cons;
    const int m_codigo;
    const QString m_k;
    const Coleccion<crt_lin>& m_lineas;
    // Each line's packages as written, once: the balance marks are reckoned from this text.
    std::vector<QString> m_textos_bultos;
    // What the manifests allocate of each line number, when read with the deletes.
    std::optional<QHash<int, double>> m_afectados;
    // The balance marks written with the rows, one per line; empty when they are not known
    // beforehand.
    std::vector<int> m_marcas;
    QString m_paso = QStringLiteral("No se pudieron guardar las lineas");   // what the statement running stores
};

FilasDelCrt::FilasDelCrt(TVtxQuery& cons, int codigo, const Coleccion<crt_lin>& lineas)
    : m_cons(cons), m_codigo(codigo), m_k(n(codigo)), m_lineas(lineas)
{
    m_textos_bultos.reserve(lineas.Count());
    for (const auto& l : lineas)
        m_textos_bultos.push_back(FilasEnlazadas::decimal(cons, l->bultos));
}

bool FilasDelCrt::guardo_juntas()
{
    m_marcas = marcas_de_saldo_previas(m_afectados, m_lineas, m_textos_bultos);
    try {
        if (dialecto(m_cons.Database()).filas_en_lotes() && !FilasEnlazadas::se_usan(m_cons)) {
            en_lotes_enlazados();   // under the savepoint its message carries
            return true;
        }
        Transaccion lote(m_cons.Database());
        if (FilasEnlazadas::se_usan(m_cons))
            enlazadas();
        else
            en_lotes();
        lote.commit();
        return true;
    } catch (const ErrorBase& e) {
        relanzo_si_es_de_la_base(e);
        // SQLite may end the whole transaction itself when its disk is full: nothing more may run
        // then, or it would be stored outside the save's transaction.
        const auto* bd = dynamic_cast<const ErrorBD*>(&e);
        if (bd && bd->es_sin_espacio() && dialecto(m_cons.Database()).sin_espacio_termina_la_transaccion())
            throw ErrorBase(con_motivo(m_paso, e));
        if (!e.texto().isEmpty())
            qCWarning(lcBD).noquote() << "Las lineas se guardan una por una:" << e.texto();
        return false;
    }
}

void FilasDelCrt::enlazadas()
{
    // Each row's values bound as its literal stores it (FilasEnlazadas).
    for (const auto& l : m_lineas) {
        sin_lugar_si(l->tipobulto.size() > kTipoBulto);
        for (int j = 0; j < l->imagenes.Count(); ++j)
            sin_lugar_si(l->imagenes.get_item(j)->operacion.size() > kOperacionImagen);
    }
    QVariantList valores;   // one row's values, its room kept from row to row
    lineas_enlazadas(valores);
    m_paso = QStringLiteral("No se pudieron guardar las descripciones de la mercaderia");
    piezas_enlazadas(valores);
    m_paso = QStringLiteral("No se pudieron guardar las imagenes de las lineas");
    // Prepared only for lines that have images.
    if (std::any_of(m_lineas.begin(), m_lineas.end(), [](const auto& l) { return l->imagenes.Count() > 0; }))
        imagenes_enlazadas();
}

void FilasDelCrt::lineas_enlazadas(QVariantList& valores)
{
    using F = FilasEnlazadas;
    const bool con_saldo = marcas_escritas();
    const F lineas(m_cons, cabeza_lineas(con_saldo), columnas_lineas(con_saldo));
    for (int i = 0; i < m_lineas.Count(); ++i) {
        const crt_lin& l = *m_lineas.get_item(i);
        valores.clear();
        valores << m_codigo << l.linea << F::texto(l.tipobulto) << l.moneda << lineas.numero(l.valor)
                << m_textos_bultos[i] << F::texto(l.descripcion_corta()) << lineas.numero(l.pesobruto)
                << lineas.numero(l.volumen) << lineas.numero(l.pesoneto) << lineas.numero(l.valorDeclarado);
        if (con_saldo)
            valores << m_marcas[i];
        m_paso = QStringLiteral("No se pudo guardar la linea nro ") + n(i + 1);
        lineas.inserto(valores);
    }
}

void FilasDelCrt::piezas_enlazadas(QVariantList& valores)
{
    using F = FilasEnlazadas;
    const F piezas_(m_cons, cabeza_piezas(), 4);
    for (const auto& l : m_lineas) {
        const QStringList piezas = piezas_descripcion(l->LineasDescripcion);
        for (int orden = 0; orden < piezas.size(); ++orden) {
            valores.clear();
            valores << m_codigo << l->linea << orden << F::texto(piezas[orden]);
            piezas_.inserto(valores);
        }
    }
}

void FilasDelCrt::imagenes_enlazadas()
{
    using F = FilasEnlazadas;
    const F imagenes(m_cons, cabeza_imagenes(), 8);
    for (const auto& l : m_lineas) {
        for (int j = 0; j < l->imagenes.Count(); ++j) {
            const imagen_lin_crt& im = *l->imagenes.get_item(j);
            imagenes.inserto({l->linea, j, im.imagen, im.secuencial, im.estado, F::texto(im.operacion), m_codigo,
                              im.numerado});
        }
    }
}

// The same rows in multi-row statements, only when every row's values can be written; otherwise
// the rows go one by one, which fails with the message of the first row that cannot be saved.
// On PostgreSQL their values are bound as the literals store them, as the header's.
void FilasDelCrt::en_lotes_enlazados()
{
    using F = FilasEnlazadas;
    const auto numero = [&](double v) { return F::numero_ligado(m_cons, v); };
    std::vector<QVariantList> lineas;
    std::vector<QVariantList> descripciones;
    std::vector<QVariantList> imagenes;
    lineas.reserve(size_t(m_lineas.Count()));
    for (int i = 0; i < m_lineas.Count(); ++i) {
        const crt_lin& l = *m_lineas.get_item(i);
        sin_lugar_si(l.tipobulto.size() > kTipoBulto);
        QVariantList v{m_codigo, l.linea, F::texto(l.tipobulto), l.moneda, numero(l.valor),
                       numero(l.bultos), F::texto(l.descripcion_corta()),
                       numero(l.pesobruto), numero(l.volumen), numero(l.pesoneto), numero(l.valorDeclarado)};
        if (marcas_escritas())
            v << m_marcas[size_t(i)];
        lineas.push_back(std::move(v));
        const QStringList piezas = piezas_descripcion(l.LineasDescripcion);
        for (int orden = 0; orden < piezas.size(); ++orden)
            descripciones.push_back({m_codigo, l.linea, orden, F::texto(piezas[orden])});
        for (int j = 0; j < l.imagenes.Count(); ++j) {
            const imagen_lin_crt& im = *l.imagenes.get_item(j);
            sin_lugar_si(im.operacion.size() > kOperacionImagen);
            imagenes.push_back({l.linea, j, im.imagen, im.secuencial, im.estado, F::texto(im.operacion), m_codigo,
                                im.numerado});
        }
    }
    m_paso = QStringLiteral("No se pudieron guardar las lineas");
    // The three tables' statements together; each table's first statement stamps the change.
    std::vector<SentenciaConValores> sentencias;
    std::vector<bool> estampa;
    const auto agrego = [&](const QString& cabeza, int columnas, const std::vector<QVariantList>& filas) {
        const size_t antes = sentencias.size();
        agrego_lotes_enlazados(sentencias, cabeza, columnas, filas);
        for (size_t i = antes; i < sentencias.size(); ++i)
            estampa.push_back(i == antes);
    };
    agrego(cabeza_lineas(marcas_escritas()), columnas_lineas(marcas_escritas()), lineas);
    agrego(cabeza_piezas(), 4, descripciones);
    agrego(cabeza_imagenes(), 8, imagenes);
    m_cons.Close();
    dialecto(m_cons.Database()).ejecuto_bajo_un_punto(m_cons.Database(), sentencias);
    for (size_t i = 0; i < sentencias.size(); ++i)
        m_cons.anoto_escritura(sentencias[i].texto, sentencias[i].valores, estampa[i]);
}

void FilasDelCrt::en_lotes()
{
    QStringList lineas;
    QStringList descripciones;
    QStringList imagenes;
    for (int i = 0; i < m_lineas.Count(); ++i) {
        const crt_lin& l = *m_lineas.get_item(i);
        const QString L = n(l.linea);
        sin_lugar_si(l.tipobulto.size() > kTipoBulto);
        lineas << valores_linea(l, marcas_escritas() ? m_marcas[i] : -1);
        const QStringList piezas = piezas_descripcion(l.LineasDescripcion);
        for (int orden = 0; orden < piezas.size(); ++orden)
            descripciones << valores_pieza(L, orden, piezas[orden]);
        for (int j = 0; j < l.imagenes.Count(); ++j) {
            const imagen_lin_crt& im = *l.imagenes.get_item(j);
            sin_lugar_si(im.operacion.size() > kOperacionImagen);
            imagenes << valores_imagen(L, j, im);
        }
    }
    m_paso = QStringLiteral("No se pudieron guardar las lineas");
    inserto_lotes(m_cons, cabeza_lineas(marcas_escritas()), lineas);
    inserto_lotes(m_cons, cabeza_piezas(), descripciones);
    inserto_lotes(m_cons, cabeza_imagenes(), imagenes);
}

namespace {

// `sentencias`, the deletes and maybe a read after them, under one savepoint; the read's rows in
// `filas`. A failed delete raises its own message; false when the read failed, which undid the
// deletes with it.
bool borro_bajo_un_punto(DBConn& db, const std::vector<SentenciaConValores>& sentencias, QList<QVariantList>& filas)
{
    qsizetype fallida = -1;
    try {
        filas = dialecto(db).ejecuto_bajo_un_punto(db, sentencias, &fallida);
        return true;
    } catch (const ErrorBase& e) {
        relanzo_si_es_de_la_base(e);
        if (fallida < 0)
            throw;
        if (fallida >= kCuantosBorrados) {
            qCWarning(lcBD).noquote() << "Lo asignado a las lineas se lee tras guardarlas:" << e.texto();
            return false;
        }
        const QString mensaje = QString::fromLatin1(kBorrados[fallida].mensaje);
        qCWarning(lcBD).noquote() << mensaje << ":" << e.texto();
        throw ErrorBase(con_motivo(mensaje, e));
    }
}

}  // namespace

void FilasDelCrt::borro_guardadas()
{
    std::vector<SentenciaConValores> sentencias;
    for (const Borrado& b : kBorrados)
        sentencias.push_back({QStringLiteral("delete from ") + QLatin1String(b.tabla) + QStringLiteral(" where ")
                                  + QLatin1String(b.columna) + QStringLiteral(" = ?"),
                              {m_codigo}});
    const bool leo = numeros_propios(m_lineas);
    if (leo)
        sentencias.push_back({lectura_asignados(true), {m_codigo}});
    DBConn& db = m_cons.Database();
    m_cons.Close();
    QList<QVariantList> filas;
    const bool leidas = borro_bajo_un_punto(db, sentencias, filas) && leo;
    if (leo && !leidas) {
        // The deletes again, alone: the marks are then set on the stored rows.
        sentencias.pop_back();
        borro_bajo_un_punto(db, sentencias, filas);
    }
    for (qsizetype i = 0; i < kCuantosBorrados; ++i)
        m_cons.anoto_escritura(sentencias[size_t(i)].texto, sentencias[size_t(i)].valores);
    if (!leidas)
        return;
    QHash<int, double> afectados;
    for (const QVariantList& f : std::as_const(filas))
        afectados.insert(Campo(QStringLiteral("linea"), f.value(0)).AsInteger(),
                         Campo(QStringLiteral("bultos"), f.value(1)).AsFloat());
    m_afectados = std::move(afectados);
}

// One statement per row: each failure names its line, description piece or image.
void FilasDelCrt::guardo_una_a_una()
{
    for (int i = 0; i < m_lineas.Count(); ++i) {
        linea_sola(i);
        piezas_solas(*m_lineas.get_item(i));
        imagenes_solas(*m_lineas.get_item(i));
    }
}

void FilasDelCrt::linea_sola(int i)
{
    const crt_lin& l = *m_lineas.get_item(i);
    // The whole line in one row, so two lines of one number never overwrite each other.
    const QString msg_linea = QStringLiteral("No se pudo guardar la linea nro ") + n(i + 1);
    if (l.tipobulto.size() > kTipoBulto) {
        qCWarning(lcBD).noquote() << msg_linea << ": el tipo de bulto tiene" << l.tipobulto.size() << "caracteres";
        throw ErrorBase(msg_linea);
    }
    try {
        lineas_sql(m_cons, {cabeza_lineas(false), valores_linea(l)});
    } catch (const ErrorBase& e) {
        qCWarning(lcBD).noquote() << msg_linea << ":" << e.texto();
        throw ErrorBase(msg_linea);
    }
    ejecuto_o_falla(m_cons, msg_linea);
}

void FilasDelCrt::piezas_solas(const crt_lin& l)
{
    const QString L = n(l.linea);
    const QStringList piezas = piezas_descripcion(l.LineasDescripcion);
    for (int orden = 0; orden < piezas.size(); ++orden) {
        const QString msg = QStringLiteral("No se pudo guardar la posicion ") + n(orden + 1)
                            + QStringLiteral(" de la descripcion de la mercaderia");
        try {
            lineas_sql(m_cons, {cabeza_piezas(), valores_pieza(L, orden, piezas[orden])});
        } catch (const ErrorBase& e) {
            qCWarning(lcBD).noquote() << msg << ":" << e.texto();
            relanzo_si_es_de_la_base(e);
            throw ErrorBase(msg);
        }
        ejecuto_o_falla(m_cons, msg);
    }
}

void FilasDelCrt::imagenes_solas(const crt_lin& l)
{
    const QString L = n(l.linea);
    for (int j = 0; j < l.imagenes.Count(); ++j) {
        const imagen_lin_crt& im = *l.imagenes.get_item(j);
        const QString msg = QStringLiteral("No se pudo guardar la imagen ") + n(im.imagen)
                            + QStringLiteral(" de la linea ") + L;
        if (im.operacion.size() > kOperacionImagen) {
            qCWarning(lcBD).noquote() << msg << ": la operacion tiene" << im.operacion.size() << "caracteres";
            throw ErrorBase(msg);
        }
        try {
            // The stored position is the image's place in the list.
            lineas_sql(m_cons, {cabeza_imagenes(), valores_imagen(L, j, im)});
        } catch (const ErrorBase& e) {
            qCWarning(lcBD).noquote() << msg << ":" << e.texto();
            relanzo_si_es_de_la_base(e);
            throw ErrorBase(msg);
        }
        ejecuto_o_falla(m_cons, msg);
    }
}

QString FilasDelCrt::valores_linea(const crt_lin& l, int marca) const
{
    const QLatin1Char c(',');
    const TVtxQuery& q = m_cons;
    const QString cierre = marca < 0 ? QStringLiteral(")") : c + n(marca) + QLatin1Char(')');
    return QLatin1Char('(') % m_k % c % n(l.linea) % c % q.StrQuoted(l.tipobulto) % c % n(l.moneda) % c
           % q.FloatToStr(l.valor) % c % q.FloatToStr(l.bultos) % c % q.StrQuoted(l.descripcion_corta()) % c
           % q.FloatToStr(l.pesobruto) % c % q.FloatToStr(l.volumen) % c % q.FloatToStr(l.pesoneto) % c
           % q.FloatToStr(l.valorDeclarado) % cierre;
}

QString FilasDelCrt::valores_pieza(const QString& L, int orden, const QString& texto) const
{
    const QLatin1String cs(", ");
    return QLatin1Char('(') % m_k % cs % L % cs % n(orden) % cs % m_cons.StrQuoted(texto) % QLatin1Char(')');
}

QString FilasDelCrt::valores_imagen(const QString& L, int j, const imagen_lin_crt& im) const
{
    const QLatin1String cs(", ");
    return QLatin1Char('(') % L % cs % n(j) % cs % n(im.imagen) % cs % n(im.secuencial) % cs % n(im.estado) % cs
           % m_cons.StrQuoted(im.operacion) % cs % m_k % cs % n(im.numerado) % QLatin1Char(')');
}

}  // namespace

void crt::salvo_lineas(const FilasConCabezal& con_cabezal)
{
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
