/*
 * Stores, loads, cancels and deletes a consolidation of customs declarations, writes its customs
 * message and applies the acceptance. Accion carries the pending step through all of it: A sends
 * the whole, B cancels it, Q removes declarations, G adds them, and empty means nothing is
 * pending. DAE picks the declarations by that action; once customs accepts, aplico_aceptacion
 * works out the next one and stores it. A save replaces the child rows, which hang from the head
 * by codigo, with declarations, seals and depots kept in order by their positions.
 */
#include "crt/te_consolidado.h"

#include "base/bitacora.h"
#include "base/fechas.h"
#include "base/funciones.h"
#include "base/reloj.h"
#include "database/consultas.h"
#include "database/dialecto.h"
#include "database/filas_sql.h"
#include "database/transaccion.h"
#include "xml/espacio_dae.h"
#include "xml/funciones_xml.h"

#include <QHash>
#include <QSqlQuery>

namespace dravolt {

std::unique_ptr<Consolidado> gl_consolidado;

namespace {

const QString kCabezal = QStringLiteral("TR600121");

// The first declaration number that customs does not count in the order of the message.
constexpr int kDuaSinOrden = 700000;

QString n(int v)
{
    return QString::number(v);
}

bool es(const QString& valor, const char* codigo)
{
    return valor == QLatin1String(codigo);
}

// A text value of the message: characters XML cannot carry dropped, then escaped.
bool caracter_xml(char16_t u)
{
    // Surrogates fail this test one by one, so valor_xml passes a proper pair through before
    // asking, and a lone half is dropped.
    return u == 0x09 || u == 0x0A || u == 0x0D || (u >= 0x20 && u < 0xD800) || (u >= 0xE000 && u < 0xFFFE);
}

// A text that escaping would leave as it is: nothing to escape, drop or trim.
bool sin_cambios_xml(const QString& texto)
{
    if (texto.isEmpty())
        return true;
    if (es_blanco(texto.front()) || es_blanco(texto.back()))
        return false;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == '&' || u == '<' || u == '>' || u == '"' || u == '\'' || u < 0x20 || u >= 0xD800)
            return false;
    }
    return true;
}

// Returns the text as it is when sin_cambios_xml finds nothing to do. Otherwise it drops the
// characters XML cannot carry and escapes what is left.
QString valor_xml(const QString& texto)
{
    if (sin_cambios_xml(texto))
        return texto;
    QString limpio;
    limpio.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            limpio += c;
            limpio += texto.at(++i);
        } else if (caracter_xml(c.unicode())) {
            limpio += c;
        }
    }
    return escapo_xml(limpio);
}

// The message being written, one line at a time, each ended by a carriage return and a line feed.
class Lineas {
public:
    Lineas() { m_texto.reserve(4096); }
    void linea(QLatin1StringView texto) { m_texto += texto; fin(); }
    void linea(const QString& texto) { m_texto += texto; fin(); }
    void elemento(QLatin1StringView nombre, const QString& valor)
    {
        m_texto += QLatin1Char('<');
        m_texto += nombre;
        m_texto += QLatin1Char('>');
        m_texto += valor;
        m_texto += QLatin1String("</");
        m_texto += nombre;
        m_texto += QLatin1Char('>');
        fin();
    }
    // Moves the buffer out, so it can be called only on an object that is finished with, as DAE
    // does in its last line.
    QString texto() && { return std::move(m_texto); }

private:
    void fin() { m_texto += QLatin1String("\r\n"); }
    QString m_texto;
};

// Decides which declarations go in the message of each action. With three declarations marked A, B
// and blank, action Q sends the second, G the first, B none, and A all three.
bool dua_en_mensaje(const TDuaConsolidado& d, const QString& accion)
{
    if (es(accion, "B"))
        return false;
    if (es(accion, "Q"))
        return es(d.operacion, "B");
    if (es(accion, "G"))
        return es(d.operacion, "A");
    return true;
}

// One statement prepared once and run with bound values: texts reach the database whole on
// every driver (characters outside the basic plane included), never inside the SQL text.
class Sentencia {
public:
    Sentencia(DBConn& db, const QString& sql) : m_q(db.base()), m_sql(sql)
    {
        m_q.setForwardOnly(true);
        if (!m_q.prepare(sql))
            throw error_bd(m_q, sql);
    }
    void corro(std::initializer_list<QVariant> valores)
    {
        int i = 0;
        // Values fill the question marks by position, so the list must follow their order and give
        // one for each. Running again rebinds every position, which is what lets a loop reuse one
        // prepared statement.
        for (const QVariant& v : valores) {
            if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)))
                throw ErrorBase(QStringLiteral("El texto contiene un carácter nulo (código 0), que no puede guardarse"));
            // An empty text is stored empty, never NULL.
            m_q.bindValue(i++, v.typeId() == QMetaType::QString && v.toString().isEmpty() ? QVariant(QStringLiteral("")) : v);
        }
        if (!m_q.exec())
            throw error_bd(m_q, m_sql);
    }

    // The first column of the first row of a query run; 0 when there is none.
    int primer_entero() { return m_q.next() ? m_q.value(0).toInt() : 0; }

private:
    QSqlQuery m_q;
    QString m_sql;
};

// Pads and never cuts: 1 becomes 001, 1234 stays as it is, and a negative number is written
// without padding.
QString aduana_tres_digitos(int aduana)
{
    return aduana >= 0 ? QStringLiteral("%1").arg(aduana, 3, 10, QLatin1Char('0')) : n(aduana);
}

QString dua_seis_digitos(int dua)
{
    return dua >= 0 ? QStringLiteral("%1").arg(dua, 6, 10, QLatin1Char('0')) : n(dua);
}

}  // namespace

Consolidado::Consolidado(DBConn& db) : maestro(db)
{
    cons.LeoCompleto = true;
    verifico_tablas();
    inicializar();
}

// Only the head has a unique key. Child rows point to it by codigo, with orden as the position of
// the declaration or depot, and item as the seal's position inside its declaration.
void Consolidado::verifico_tablas()
{
    aseguro_tablas(
                  {QStringLiteral("create table TR600121 (codigo integer, nombre varchar(50), MatriculaTractora varchar(50),  "
                                  "MatriculaRemolque varchar(50), MatriculaSemiRemolque varchar(50),\n"
                                  "InicioViaje varchar(8), Accion varchar(2),  Operacion varchar(5), NumeroViaje "
                                  "varchar(50), numerado integer)"),
                   QStringLiteral("create unique index TR600121PX on TR600121 (codigo)"),
                   QStringLiteral("create table TR600122 (codigo integer, orden integer, dua integer, ano integer, "
                                  "aduana integer, operacion varchar(3))"),
                   QStringLiteral("create table TR600124 (codigo integer, orden integer, item integer, tipo "
                                  "varchar(5), numero varchar(50))"),
                   QStringLiteral("create table TR600123 (codigo integer, orden integer, deposito varchar(10))")});
}

void Consolidado::inicializar()
{
    // Assigning through the base resets the record alone and keeps the rest of the object. Without
    // this, a load would add its declarations to those of the one before.
    static_cast<registro_consolidado&>(*this) = registro_consolidado{};
    InicioViaje = hoy();
    Accion = QStringLiteral("A");
    Operacion = QStringLiteral("CON");
}

// ---- Save ----

void Consolidado::verifico_textos() const
{
    if (Nombre.trimmed().isEmpty())
        throw ErrorBase(QStringLiteral("Debe ingresar la Operacion"));
    verifico_ancho(Nombre, kNombreConsolidado, "nombre");
    verifico_ancho(MatriculaTractora, kMatriculaConsolidado, "MatriculaTractora");
    verifico_ancho(MatriculaRemolque, kMatriculaConsolidado, "MatriculaRemolque");
    verifico_ancho(MatriculaSemiRemolque, kMatriculaConsolidado, "MatriculaSemiRemolque");
    verifico_ancho(Accion, 2, "accion");
    verifico_ancho(Operacion, 5, "Operacion");
    for (const auto& d : Duas) {
        // The message writes six digits, and dua_seis_digitos pads a number but does not shorten
        // it, so one above the limit has to stop here.
        if (d->dua < 0 || d->dua > kMaximoDua)
            throw ErrorBase(QStringLiteral("El numero de Dua %1 no tiene 6 digitos").arg(d->dua));
        verifico_ancho(d->operacion, 3, "operacion");
        for (const auto& p : d->Precintos) {
            verifico_ancho(p->tipo, kTipoPrecinto, "tipo");
            verifico_ancho(p->numero, kNumeroPrecinto, "numero");
        }
    }
    for (const QString& dep : Depositos)
        verifico_ancho(dep, kDepositoConsolidado, "deposito");
}

// Checks the texts, then in one transaction takes a key if there is none, updates the head, looks
// for a repeated name and replaces the children. The head is always an update, since a new key
// already has its row. NumeroViaje is not among the columns, so a save leaves it as stored;
// Numerar is what writes it.
void Consolidado::salvo()
{
    verifico_textos();
    const int antes = codigo;
    try {
        Transaccion t(base());
        if (codigo == 0)
            codigo = cons.ProximoCodigo(kCabezal, 0, QStringLiteral("CODIGO"));
        Sentencia cabezal(base(), QStringLiteral("update TR600121 set nombre=?, MatriculaTractora=?, "
                                                 "MatriculaRemolque=?, MatriculaSemiRemolque=?, numerado=?, accion=?, "
                                                 "Operacion=?, InicioViaje=? where codigo=?"));
        const QDate inicio = InicioViaje.isValid() ? InicioViaje : fecha_cero();
        cabezal.corro({Nombre, MatriculaTractora, MatriculaRemolque, MatriculaSemiRemolque, Numerado ? 1 : 0, Accion,
                       Operacion, inicio.toString(QStringLiteral("yyyyMMdd")), codigo});
        // Checked inside the transaction, so two workstations cannot both take a name.
        if (existe_nombre(Nombre, codigo))
            throw ErrorBase(QStringLiteral("Ya existe un Consolidado con la Operacion ") + Nombre.trimmed());
        // The old rows go first, all of them, so declarations removed or moved since the load
        // leave nothing behind and positions run again from 0.
        borro_hijos(codigo);
        escribo_hijos(codigo);
        t.commit();
    } catch (...) {
        // Everything was undone: a new consolidation has no key, since its key row is gone too.
        codigo = antes;
        throw;
    }
}

// Opens no transaction of its own: salvo and eliminar call it inside theirs, so the children never
// go without the rest of the change.
void Consolidado::borro_hijos(int clave)
{
    for (const char* tabla : {"TR600122", "TR600124", "TR600123"})
        ejecuto({QStringLiteral("delete from ") + QLatin1String(tabla), QStringLiteral("where codigo=") + n(clave)});
}

void Consolidado::escribo_hijos(int clave)
{
    // Both ways store the same rows, so a column added to one must be added to the other.
    if (!dialecto(base()).filas_en_manejador()) {
        escribo_hijos_en_lotes(clave);
        return;
    }
    // SQLite runs in the program: a prepared statement per row costs no round trip.
    Sentencia duas(base(), QStringLiteral("insert into TR600122 (codigo,orden,dua,ano,operacion,aduana) values (?,?,?,?,?,?)"));
    Sentencia precintos(base(), QStringLiteral("insert into TR600124 (codigo,orden,item,tipo,numero) values (?,?,?,?,?)"));
    Sentencia depositos(base(), QStringLiteral("insert into TR600123 (codigo,orden,deposito) values (?,?,?)"));
    // The position in the list becomes orden, which is all that ties a seal to its declaration
    // when Cargo reads them back; the two inserts must use the same i.
    for (int i = 0; i < Duas.Count(); ++i) {
        const TDuaConsolidado& d = *Duas.get_item(i);
        duas.corro({clave, i, d.dua, d.ano, d.operacion, d.aduana});
        for (int j = 0; j < d.Precintos.Count(); ++j)
            precintos.corro({clave, i, j, d.Precintos.get_item(j)->tipo, d.Precintos.get_item(j)->numero});
    }
    for (int i = 0; i < Depositos.size(); ++i)
        depositos.corro({clave, i, Depositos.at(i)});
}

// On a database server each statement is a round trip: the rows go in multi-row statements of
// up to 100 rows, their values bound to statements the connection keeps prepared (texto_ligado
// refuses a NUL with the literal's message and stores an empty text as '', never NULL).
void Consolidado::escribo_hijos_en_lotes(int clave)
{
    const auto texto = [this](const QString& t) { return texto_ligado(cons, t); };
    std::vector<QVariantList> duas, precintos, depositos;
    duas.reserve(size_t(Duas.Count()));
    for (int i = 0; i < Duas.Count(); ++i) {
        const TDuaConsolidado& d = *Duas.get_item(i);
        duas.push_back({clave, i, d.dua, d.ano, texto(d.operacion), d.aduana});
        for (int j = 0; j < d.Precintos.Count(); ++j) {
            const TPrecinto& p = *d.Precintos.get_item(j);
            precintos.push_back({clave, i, j, texto(p.tipo), texto(p.numero)});
        }
    }
    for (int i = 0; i < Depositos.size(); ++i)
        depositos.push_back({clave, i, texto(Depositos.at(i))});
    // The number after each statement is its count of columns and must match the length of every
    // row collected above: 6, 5 and 3.
    inserto_lotes_enlazados(cons, QStringLiteral("insert into TR600122 (codigo,orden,dua,ano,operacion,aduana) values"), 6, duas);
    inserto_lotes_enlazados(cons, QStringLiteral("insert into TR600124 (codigo,orden,item,tipo,numero) values"), 5, precintos);
    inserto_lotes_enlazados(cons, QStringLiteral("insert into TR600123 (codigo,orden,deposito) values"), 3, depositos);
}

// ---- Load and look-ups ----

bool Consolidado::Cargo(int cod)
{
    // The record is cleared before the search, so a key that is not found returns false and leaves
    // a blank consolidation with today's date and action A, not the one loaded before.
    inicializar();
    if (!abro_fila(kCabezal, cod))
        return false;
    // Reads from the row cons stands on, so each field of the head is taken before cons is closed
    // and used again for the children.
    auto campo = [this](const char* c) { return cons.FieldByName(QLatin1String(c)).AsString(); };
    codigo = cod;
    Nombre = campo("nombre");
    MatriculaTractora = campo("MatriculaTractora");
    MatriculaRemolque = campo("MatriculaRemolque");
    MatriculaSemiRemolque = campo("MatriculaSemiRemolque");
    Accion = campo("Accion");
    Operacion = campo("Operacion");
    NumeroViaje = campo("NumeroViaje");
    Numerado = cons.FieldByName(QStringLiteral("numerado")).AsInteger() == 1;
    InicioViaje = doy_fecha_de_texto(campo("InicioViaje"));
    cons.Close();

    // The rows walked forward, each column read by position: a consolidation has thousands.
    const QString donde = QStringLiteral("where codigo=") + n(cod);
    // Keeps a pointer to each declaration under its stored position, which needs Duas.add() to
    // leave earlier elements where they are. The seals then find their declaration without a
    // search through the list.
    QHash<int, TDuaConsolidado*> por_orden;
    {
        FilasSql filas(cons, {QStringLiteral("select orden, aduana, dua, ano, operacion from TR600122"), donde,
                              QStringLiteral("order by orden")});
        while (filas.siguiente()) {
            TDuaConsolidado& d = Duas.add();
            d.aduana = filas.entero(1);
            d.dua = filas.entero(2);
            d.ano = filas.entero(3);
            d.operacion = filas.texto(4);
            por_orden.insert(filas.entero(0), &d);
        }
    }
    // Every seal of the consolidation at once, each to the declaration of its position.
    {
        FilasSql filas(cons, {QStringLiteral("select orden, tipo, numero from TR600124"), donde,
                              QStringLiteral("order by orden, item")});
        while (filas.siguiente()) {
            // A seal whose position has no declaration gives null here and is left out of the
            // load; the next save then drops its row.
            TDuaConsolidado* d = por_orden.value(filas.entero(0));
            if (!d)
                continue;
            TPrecinto& p = d->Precintos.add();
            p.tipo = filas.texto(1);
            p.numero = filas.texto(2);
        }
    }
    {
        FilasSql filas(cons, {QStringLiteral("select deposito from TR600123"), donde, QStringLiteral("order by orden")});
        while (filas.siguiente())
            Depositos << filas.texto(0);
    }
    return true;
}

void Consolidado::cargo_lista(ListaItems& combo, bool solo_pendientes)
{
    combo.limpio();
    QStringList lineas{QStringLiteral("select codigo, nombre from TR600121")};
    // An acceptance that leaves nothing to send clears the action, so a consolidation with one
    // still has a message to go out.
    if (solo_pendientes)
        lineas << QStringLiteral("where accion<>") + comillas(QString());
    lineas << QStringLiteral("order by codigo desc");
    if (!abro_fila(lineas))
        return;
    for (; !cons.Eof(); cons.Next())
        combo.agrego(cons.Fields(1).AsString(), cons.Fields(0).AsInteger());
    cons.Close();
}

void Consolidado::cargo_combo(ListaItems& combo)
{
    cargo_lista(combo, false);
}

void Consolidado::cargo_combo_envios(ListaItems& combo)
{
    cargo_lista(combo, true);
}

int Consolidado::doy_id_por_nombre(const QString& nombre)
{
    Sentencia s(base(), QStringLiteral("select codigo from TR600121 where nombre=?"));
    s.corro({nombre});
    return s.primer_entero();
}

// Reads the names of the other consolidations and compares them trimmed and case-folded, so "
// Norte" and "NORTE" clash. Leaving out clave lets a consolidation be saved again under its own
// name.
bool Consolidado::existe_nombre(const QString& nombre, int clave)
{
    // Compared here rather than in SQL: the engines fold case differently outside ASCII.
    const QString buscado = nombre.trimmed().toCaseFolded();
    if (!abro_fila({QStringLiteral("select nombre from TR600121 where codigo<>") + n(clave)}))
        return false;
    bool hay = false;
    for (; !cons.Eof() && !hay; cons.Next())
        hay = cons.Fields(0).AsString().trimmed().toCaseFolded() == buscado;
    cons.Close();
    return hay;
}

// ---- Customs ----

// One element or tag per line, each line ended by a carriage return and a line feed, no XML
// declaration. Every text value is escaped; numbers are formatted as customs reads them.
QString Consolidado::DAE(const QString& tipo_doc, const QString& Nro_doc) const
{
    using L = QLatin1StringView;
    Lineas l;
    l.linea(QStringLiteral("<DAE xmlns=\"") + valor_xml(espacio_nombres_dae()) + QStringLiteral("\">"));
    l.elemento(L("TipoDocumento"), valor_xml(tipo_doc));
    l.elemento(L("IdDocumento"), valor_xml(Nro_doc));
    l.elemento(L("FechaHoraDocumentoElectronico"), ahora().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
    l.linea(L("<CodigoIntercambio>WS_CONSOLIDA_DUA</CodigoIntercambio>"));
    l.linea(L("<Objeto>"));
    l.elemento(L("MatriculaTractora"), valor_xml(MatriculaTractora));
    l.elemento(L("MatriculaRemolque"), valor_xml(MatriculaRemolque));
    l.elemento(L("MatriculaSemiRemolque"), valor_xml(MatriculaSemiRemolque));
    l.elemento(L("InicioViaje"), InicioViaje.toString(QStringLiteral("yyyy-MM-dd")));
    l.elemento(L("Accion"), valor_xml(Accion));
    l.elemento(L("Operacion"), valor_xml(Operacion));
    l.elemento(L("NumeroViaje"), valor_xml(NumeroViaje));
    l.linea(L("<DUAs>"));
    int orden = 0;
    for (const auto& d : Duas) {
        // Skipped before the counter moves, so declarations left out of the message make no gaps
        // in the order.
        if (!dua_en_mensaje(*d, Accion))
            continue;
        l.linea(L("<DUA>"));
        // Numbers from 700000 up get an empty order and do not use one up: 100, 700001 and 200
        // give 1, empty and 2.
        l.elemento(L("DUAOrden"), d->dua >= kDuaSinOrden ? QString() : n(++orden));
        l.elemento(L("DUAAduana"), aduana_tres_digitos(d->aduana));
        l.elemento(L("DUAAno"), QStringLiteral("%1").arg(d->ano, 4));
        l.elemento(L("DUANumero"), dua_seis_digitos(d->dua));
        l.linea(L("<Precintos>"));
        for (const auto& p : d->Precintos) {
            l.linea(L("<Precinto>"));
            l.elemento(L("PrecintoNumero"), valor_xml(p->numero));
            l.elemento(L("PrecintoTipo"), valor_xml(p->tipo));
            l.linea(L("</Precinto>"));
        }
        l.linea(L("</Precintos>"));
        l.linea(L("</DUA>"));
    }
    l.linea(L("</DUAs>"));
    l.linea(L("<Recorridos>"));
    // A cancellation names no depots, but the empty element is still written, as DUAs is.
    if (!es(Accion, "B"))
        for (int i = 0; i < Depositos.size(); ++i)
            l.linea(QStringLiteral("<Deposito NUM=\"") + n(i + 1) + QStringLiteral("\">") + valor_xml(Depositos.at(i))
                    + QStringLiteral("</Deposito>"));
    l.linea(L("</Recorridos>"));
    l.linea(L("</Objeto>"));
    l.linea(L("</DAE>"));
    return std::move(l).texto();
}

// Changes the stored row alone: the object keeps its own Numerado, NumeroViaje and Accion until it
// is loaded again. Numbering clears the stored action, as nothing is left to send, and taking the
// number away sets it to A, so the consolidation can be sent again as new.
void Consolidado::Numerar(bool numerado, const QString& viaje)
{
    verifico_ancho(viaje, 50, "NumeroViaje");
    cons.Close();
    Sentencia(base(), QStringLiteral("update TR600121 set numeroviaje=?, numerado=?, accion=? where codigo=?"))
        .corro({viaje, numerado ? 1 : 0, numerado ? QString() : QStringLiteral("A"), codigo});
}

void Consolidado::eliminar()
{
    // One that customs has numbered is not deleted but saved with action B, for the cancellation
    // to be sent. Once that is accepted the row is no longer numbered, and after a fresh load
    // another call deletes it.
    if (Numerado) {
        const QString antes = Accion;
        Accion = QStringLiteral("B");
        try {
            salvo();
        } catch (...) {
            Accion = antes;
            throw;
        }
        return;
    }
    Transaccion t(base());
    ejecuto({QStringLiteral("delete from TR600121"), QStringLiteral("where codigo=") + n(codigo)});
    borro_hijos(codigo);
    t.commit();
}

void Consolidado::Eliminar_Duas_de_Baja()
{
    // Goes from the end because each removal moves the later elements down one place, and a
    // forward walk would step over the next one.
    for (int i = Duas.Count() - 1; i >= 0; --i)
        if (es(Duas.get_item(i)->operacion, "B"))
            Duas.elimino(i);
}

void Consolidado::Numerar_Duas_de_Alta()
{
    // A blank mark means the declaration has no change pending, so it no longer goes out with a G
    // message.
    for (auto& d : Duas)
        if (es(d->operacion, "A"))
            d->operacion.clear();
}

QString Consolidado::aplico_aceptacion(const QString& viaje)
{
    // The lists are changed in memory before the save, so the whole record is kept to be put back
    // if any step fails.
    const registro_consolidado antes = *this;
    try {
        Transaccion t(base());
        QString texto;
        // A and B change just the head, so Numerar is enough; Q and G change the declarations and
        // need a full save.
        if (es(Accion, "A")) {
            Numerar(true, viaje);
            texto = QStringLiteral("Alta de Consolidacion Exitosa");
        } else if (es(Accion, "B")) {
            Numerar(false, QString());
            texto = QStringLiteral("Baja de Consolidacion Exitosa");
        } else if (es(Accion, "Q") || es(Accion, "G")) {
            const bool baja = es(Accion, "Q");
            if (baja)
                Eliminar_Duas_de_Baja();
            else
                Numerar_Duas_de_Alta();
            // What the other kind of change left pending goes in the next message.
            auto quedan = [this](const char* marca) {
                for (const auto& d : Duas)
                    if (es(d->operacion, marca))
                        return true;
                return false;
            };
            // After Q no B is left and after G no A, so this finds the other kind. With one
            // declaration marked A and one B, accepting Q removes the second and sets the action
            // to G; accepting that one clears it to empty.
            Accion = quedan("B") ? QStringLiteral("Q") : quedan("A") ? QStringLiteral("G") : QString();
            salvo();
            texto = baja ? QStringLiteral("Baja de Duas Exitosa") : QStringLiteral("Alta de Dua Exitosa");
        } else {
            // Any other action leaves without a commit, with nothing written and an empty message.
            return QString();
        }
        t.commit();
        return texto;
    } catch (...) {
        static_cast<registro_consolidado&>(*this) = antes;
        throw;
    }
}

}  // namespace dravolt
