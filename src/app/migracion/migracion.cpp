/*
 * Copies the previous version's records into the current tables, saving them through the program's
 * own global objects. hay_migracion_pendiente decides whether there is anything to copy, and
 * migracion_de_datos runs the copy, in the installed window or without one.
 * Migracion::migro_tablas fixes the order of the parts: most of them empty their target tables and
 * then walk the old rows with the shared query cons. The old data refers to records by name, so
 * earlier parts leave indexes from name to new key that later parts look up. Each part has its own
 * transaction, and an error in one stops the copy there.
 */
#include "app/migracion/migracion.h"

#include "base/bitacora.h"
#include "base/mensajes.h"
#include "database/transaccion.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"
#include "reference/te_tipo_doc_personal.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"
#include "crt/te_crt.h"
#include "mic/numero_unico_mic.h"
#include "mic/te_mic.h"
#include "app/numeros_mic_repetidos.h"
#include "app/trabajo_inicio.h"

#include <QSet>

namespace dravolt {

bool gl_migracion_pendiente = false;

namespace {

// The total of the tables bar. Nine parts move its index forward, so the bar ends at 81 per cent.
constexpr int kTotalTablas = 11;

// Built on first use, so a window can be installed without depending on the order in which globals
// are initialised. It stays empty until instalo_ventana_migracion fills it.
VentanaMigracion& ventana()
{
    static VentanaMigracion v;
    return v;
}

void log_inicio(const QString& linea)
{
    qCInfo(lcInicio).noquote() << linea;
    if (t)
        t->log(linea);
}

// The same query objects serve many statements, so the previous result is closed and its text
// cleared before the new lines go in. A caller must have finished walking that query.
void lineas(TVtxQuery& q, const QStringList& sql)
{
    q.Close();
    q.SQL.Clear();
    for (const QString& l : sql)
        q.SQL.Add(l);
}

// A read that the copy lets fail: a missing column, or a value that cannot be read, leaves the
// field as it was cleared.
template <typename F>
void protegido(F&& lectura)
{
    // ErrorBase alone is swallowed; any other exception goes on up. The read throws before the
    // assignment in the lambda takes place, so the field keeps what inicializo gave it.
    try {
        lectura();
    } catch (const ErrorBase&) {
    }
}

// This and the three readers below take the column from the current row. Columns that may be
// missing are read inside protegido; an error in an unprotected read ends the part.
QString texto(const TVtxQuery& q, const char* columna)
{
    return q.FieldByName(QLatin1String(columna)).AsString();
}

int entero(const TVtxQuery& q, const char* columna)
{
    return q.FieldByName(QLatin1String(columna)).AsInteger();
}

double real(const TVtxQuery& q, const char* columna)
{
    return q.FieldByName(QLatin1String(columna)).AsFloat();
}

QDate fecha(const TVtxQuery& q, const char* columna)
{
    return q.FieldByName(QLatin1String(columna)).AsDateTime().date();
}

// Gives 0 when the name is unknown, which the callers take as no record. The name is normalised
// here, so old text can be passed in as it was read.
int busco(const QHash<QString, int>& nombres, const QString& nombre)
{
    return nombres.value(clave_nombre(nombre), 0);
}

// The table a probe answers for exists (a failure counts as missing and is undone on its own).
bool tabla_existe(DBConn& db, const QString& tabla)
{
    return intento(db, [&] {
        TVtxQuery q(db);
        // The condition is never true, so the probe tests the table's existence without fetching
        // rows, whatever its size.
        q.SQL.Add(QStringLiteral("select * from ") + tabla + QStringLiteral(" where 1=0"));
        q.Open();
    });
}

// Also false when the table itself is missing. preparo_tablas relies on that to decide which
// tables it has to create.
bool columna_existe(DBConn& db, const QString& tabla, const QString& columna)
{
    return intento(db, [&] {
        TVtxQuery q(db);
        q.SQL.Add(QStringLiteral("select ") + columna + QStringLiteral(" from ") + tabla + QStringLiteral(" where 1=0"));
        q.Open();
    });
}

bool tabla_con_filas(DBConn& db, const QString& tabla)
{
    // Stays false if the count fails, so a missing table counts as empty and the result of intento
    // needs no check.
    bool con_filas = false;
    intento(db, [&] {
        TVtxQuery q(db);
        q.SQL.Add(QStringLiteral("select count(*) from ") + tabla);
        q.Open();
        con_filas = !q.Eof() && q.Fields(0).AsInteger() > 0;
    });
    return con_filas;
}

}  // namespace

// ---- Small pieces ----

QString clave_nombre(const QString& nombre)
{
    // The single form in which names are compared: " Acme " and "ACME" both become "ACME", while
    // spaces inside the name stay. Indexes must be filled and searched through it, or equal names
    // stop matching.
    return nombre.trimmed().toUpper();
}

void TCiudades::agrego(const QString& texto_lugar, int codigo)
{
    TCiudad c;
    c.texto = clave_nombre(texto_lugar);
    c.codigo = codigo;
    // The position is taken before the push, so it is the index of the entry about to be added:
    // with two items present it is 2. A repeated text overwrites the position, so the latest entry
    // answers for it.
    m_ultimo.insert(c.texto, static_cast<int>(m_items.size()));
    m_items.push_back(c);
}

bool TCiudades::existe(const QString& texto_lugar) const
{
    return m_ultimo.contains(clave_nombre(texto_lugar));
}

int TCiudades::doy_codigo(const QString& texto_lugar) const
{
    const auto it = m_ultimo.constFind(clave_nombre(texto_lugar));
    // 0 stands for a place that was not registered.
    return it == m_ultimo.constEnd() ? 0 : m_items[static_cast<size_t>(*it)].codigo;
}

// Both containers go together, since the positions in m_ultimo point into m_items.
void TCiudades::limpio()
{
    m_items.clear();
    m_ultimo.clear();
}

// Must be applied once to each old value: 4 becomes 3, and a second pass would turn that 3 into 1.
// Other values pass unchanged.
int convierto_estado(int estado)
{
    switch (estado) {
    case 3: return 1;
    case 4: return 3;
    default: return estado;
    }
}

// Strips the country from a place: "Salto - Uruguay" with the country "Uruguay" loses the name,
// then the hyphen, then the outer spaces, and gives "Salto". Hyphens go only when the country
// occurs in the text, so "Villa-Sur" alone keeps its own. A place that is just the country's name
// gives an empty text, which agrego_lugar skips.
QString nombre_de_lugar(const QString& lugar, const QString& nombre_pais)
{
    QString t = lugar;
    const QString n = nombre_pais.trimmed();
    if (!n.isEmpty() && t.contains(n, Qt::CaseInsensitive)) {
        t.remove(n, Qt::CaseInsensitive);
        t.remove(QLatin1Char('-'));
    }
    return t.trimmed();
}

QString texto_faltan(double segundos)
{
    // Written as a negation so that a NaN gives an empty text too, along with zero and negative
    // times.
    if (!(segundos > 0))
        return QString();
    // Fractions of a second are dropped: 3725.9 becomes 3725 and reads "Faltan 01:02:05". Because
    // of the day limit below, 90000 seconds, which is 25 hours, reads 01:00:00.
    const qint64 s = static_cast<qint64>(segundos);
    // Hours are shown as the hours of a day, as a time of day would show them.
    const qint64 h = (s / 3600) % 24, m = (s / 60) % 60, r = s % 60;
    return QStringLiteral("Faltan %1:%2:%3")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(r, 2, 10, QLatin1Char('0'));
}

// One list serves two purposes: estado_migracion looks in these tables for current data, and vacio
// empties them. A table added here is therefore both checked before the warning and deleted by the
// copy. The part names must equal the strings passed to vacio, and the first table of each part is
// deleted from without testing that it exists.
const std::vector<TablasDeParte>& tablas_que_se_vacian()
{
    // Customers keep their invoicing file (iclientes): its keys are the customers' keys, so the
    // copied customers take new ones after those already there.
    static const std::vector<TablasDeParte> tablas = {
        {QStringLiteral("Clientes"), {QStringLiteral("TR600001")}},
        {QStringLiteral("Propietarios"), {QStringLiteral("TR600006")}},
        {QStringLiteral("Choferes"), {QStringLiteral("TR600028")}},
        {QStringLiteral("Semis y Acoplados"), {QStringLiteral("TR600011")}},
        {QStringLiteral("Camiones"), {QStringLiteral("TR600005")}},
        // Companies of every category, their categories, customs data and numbering rows.
        {QStringLiteral("Empresas"),
         {QStringLiteral("TR600110"), QStringLiteral("TR600111"), QStringLiteral("TR600010"), QStringLiteral("TR600018")}},
        // Waybills, their lines, long descriptions and line images.
        {QStringLiteral("Conocimientos"),
         {QStringLiteral("TR600004"), QStringLiteral("TR600003"), QStringLiteral("TR600127"), QStringLiteral("TR600126")}},
        // Cities, the distances and the itinerary texts between them.
        {QStringLiteral("Ciudades"), {QStringLiteral("TR600098"), QStringLiteral("TR600113"), QStringLiteral("TR600117")}},
        // Manifests and every detail kept under a manifest's key.
        {QStringLiteral("Manifiestos"),
         {QStringLiteral("TR600007"), QStringLiteral("TR600008"), QStringLiteral("TR600009"), QStringLiteral("TR600012"),
          QStringLiteral("TR600013"), QStringLiteral("TR600015"), QStringLiteral("TR600016"), QStringLiteral("TR600019"),
          QStringLiteral("TR600128"), QStringLiteral("DUA00207")}},
    };
    return tablas;
}

EstadoMigracion estado_migracion(DBConn& M)
{
    // The old customers table is the mark of a previous version; without it the other old tables
    // are not looked at.
    if (!tabla_existe(M, QStringLiteral("TR000001")))
        return EstadoMigracion::SinVersionAnterior;
    // One row in any table the copy would empty is enough to call the data current. The search
    // stops at the first one found.
    for (const TablasDeParte& p : tablas_que_se_vacian())
        for (const QString& tabla : p.tablas)
            if (tabla_con_filas(M, tabla))
                return EstadoMigracion::ConDatosActuales;
    return EstadoMigracion::Pendiente;
}

bool hay_migracion_pendiente(DBConn& M)
{
    switch (estado_migracion(M)) {
    case EstadoMigracion::SinVersionAnterior:
        log_inicio(QStringLiteral("Migracion omitida: no hay datos de la version anterior"));
        return false;
    case EstadoMigracion::ConDatosActuales:
        // The user is asked only in this case, because here the copy would delete existing rows.
        // Declining leaves the data alone and logs why the copy was skipped.
        if (!pregunto_advertencia(
                QStringLiteral("La base de datos tiene datos de la version anterior para migrar, pero tambien "
                               "tiene datos actuales. Si continua, se borraran los clientes, propietarios, "
                               "choferes, semis, camiones, empresas (propias, transportistas y despachantes) con "
                               "sus numeraciones, conocimientos, ciudades con sus distancias y rutas, y "
                               "manifiestos actuales, y se copiaran los de la version anterior. ¿Continua?"))) {
            log_inicio(QStringLiteral("Migracion omitida: la base de datos ya tiene datos"));
            return false;
        }
        return true;
    case EstadoMigracion::Pendiente:
        return true;
    }
    // Reached only by a value outside the three cases above; it counts as nothing to copy.
    return false;
}

void instalo_ventana_migracion(VentanaMigracion v)
{
    ventana() = std::move(v);
}

bool migracion_de_datos(DBConn& M, DBConn& D)
{
    // Cleared before the work starts, so the copy no longer counts as pending even if it fails.
    gl_migracion_pendiente = false;
    bool ok = false;
    // An installed window runs the copy and reports its outcome through the return value. The
    // branch below is the same work without progress reports, with errors turned into a message
    // and a false result.
    if (ventana()) {
        ok = ventana()(M, D);
    } else {
        try {
            Migracion m(M, D);
            m.migro_tablas();
            ok = true;
        } catch (const std::exception& e) {
            // The program's own errors carry their text as a QString; other exceptions offer only
            // what(), read here as UTF-8.
            const auto* propio = dynamic_cast<const ErrorBase*>(&e);
            muestro_mensaje_error(propio ? propio->texto() : QString::fromUtf8(e.what()));
        }
    }
    log_inicio(ok ? QStringLiteral("Migracion Ok") : QStringLiteral("Migracion con errores"));
    // Called after a failed copy as well as after a complete one.
    aviso_numeros_mic_repetidos();
    return ok;
}

// ---- The copy ----

Migracion::Migracion(DBConn& M, DBConn& D) : cons(M), consItems(M), cons_DNA(D), m_M(&M)
{
    // Results are read whole, so the copy may write while it walks them.
    cons.LeoCompleto = true;
    // consItems is opened for each waybill or manifest while cons still stands on its row, so the
    // two cannot be one query.
    consItems.LeoCompleto = true;
    // Works on the second connection, D, where leo_prefijos reads the prefixes; the other two
    // queries share M.
    cons_DNA.LeoCompleto = true;
}

// Runs through cons and so replaces its statement. vacio is therefore called before a part opens
// its own read, not during it.
void Migracion::limpio_tabla(const QString& tabla)
{
    lineas(cons, {QStringLiteral("delete from ") + tabla});
    cons.ExecSQL();
}

bool Migracion::existe_tabla(const QString& tabla)
{
    return tabla_existe(*m_M, tabla);
}

void Migracion::vacio(const QString& parte_nombre)
{
    for (const TablasDeParte& p : tablas_que_se_vacian()) {
        // The comparison is exact, so a part name that is not in the list empties nothing and
        // raises no error.
        if (p.parte != parte_nombre)
            continue;
        // The first table of a part always exists (its object created it); the others are
        // emptied when they are there.
        for (int i = 0; i < p.tablas.size(); ++i)
            if (i == 0 || existe_tabla(p.tablas[i]))
                limpio_tabla(p.tablas[i]);
    }
}

void Migracion::verifico_objetos() const
{
    // Checked before the copy changes the database: a missing object stops it while the current
    // rows are still there. The untyped pointers let objects of different classes share one table,
    // as only null matters here.
    const std::pair<const void*, const char*> objetos[] = {
        {gl_clientes.get(), "gl_clientes"},   {gl_propietarios.get(), "gl_propietarios"},
        {gl_chofer.get(), "gl_chofer"},       {gl_semis.get(), "gl_semis"},
        {gl_camiones.get(), "gl_camiones"},   {gl_empresa.get(), "gl_empresa"},
        {gl_crt.get(), "gl_crt"},             {gl_mic.get(), "gl_mic"},
        {gl_ciudades.get(), "gl_ciudades"},   {gl_paises.get(), "gl_paises"},
        {gl_tipo_doc_personal.get(), "gl_tipo_doc_personal"},
        {gl_deposito_def.get(), "gl_deposito_def"},
    };
    for (const auto& [objeto, nombre] : objetos)
        if (!objeto)
            throw ErrorBase(QStringLiteral("Falta el objeto %1 para la migracion de datos").arg(QLatin1String(nombre)));
}

void Migracion::preparo_tablas()
{
    // The current saves of waybills, manifests, trucks and own companies write these columns and
    // tables, which a database of the previous version receives only from the numbered schema
    // upgrades that run after the copy. Each is added when missing, as those upgrades define it;
    // the upgrades then find it in place.
    const QString dbl = cons.DoubleDef();
    // tipo goes into the "alter table" text as it stands, so it holds a complete SQL column type.
    struct Columna { const char* tabla; const char* columna; QString tipo; };
    const Columna columnas[] = {
        {"TR600004", "fechacarga", QStringLiteral("varchar(8)")},
        {"TR600004", "fechaemision", QStringLiteral("varchar(8)")},
        {"TR600004", "fecha_creado", QStringLiteral("varchar(8)")},
        {"TR600005", "nro_seguro", QStringLiteral("varchar(50)")},
        {"TR600005", "vencimiento_seguro", QStringLiteral("varchar(8)")},
        {"TR600007", "celular", QStringLiteral("varchar(20)")},
        {"TR600007", "tipo_doc_pre", QStringLiteral("varchar(2)")},
        {"TR600007", "tipo_transp_doc_pre", QStringLiteral("varchar(3)")},
        {"TR600007", "tipo_mic_doc_pre", QStringLiteral("varchar(2)")},
        {"TR600007", "nro_mic_doc_pre", QStringLiteral("varchar(20)")},
        {"TR600007", "depo_mic_doc_pre", QStringLiteral("varchar(4)")},
        {"TR600007", "fecha_mic_doc_pre", QStringLiteral("varchar(8)")},
        {"TR600007", "gex_doc_pre", QStringLiteral("varchar(16)")},
        {"TR600010", "celular", QStringLiteral("varchar(20)")},
        {"TR600010", "oea", QStringLiteral("integer")},
        {"TR600010", "nro_permiso", QStringLiteral("varchar(50)")},
        {"TR600010", "nro_seguro", QStringLiteral("varchar(50)")},
        {"TR600010", "vencimiento_seguro", QStringLiteral("varchar(8)")},
    };
    // Builds nine column definitions, ", precinto1 varchar(15)" to ", precinto9 varchar(15)". Each
    // brings its leading comma, so the text can follow the peso column directly.
    QString precintos;
    for (int i = 1; i <= 9; ++i)
        precintos += QStringLiteral(", precinto%1 varchar(15)").arg(i);
    // columna is only the probe: if it cannot be selected, the table is taken as missing and
    // creacion is run.
    struct Tabla { const char* tabla; const char* columna; QString creacion; };
    const Tabla tablas[] = {
        {"TR600015", "codigo",
         QStringLiteral("create table TR600015 (codigo integer, orden integer, numero varchar(17), operacion varchar(1), "
                        "calificador varchar(3), tamano varchar(10), lleno integer, peso ")
             + dbl + precintos + QLatin1Char(')')},
        {"TR600019", "codigo",
         QStringLiteral("create table TR600019 (codigo integer, conocimiento integer, linea integer, "
                        "contenedor varchar(17), operacion varchar(1), bultos ")
             + dbl + QStringLiteral(", numerado integer)")},
        {"TR600126", "linea",
         QStringLiteral("create table TR600126 (linea integer, orden integer, imagen integer, secuencial integer, "
                        "estado integer, operacion varchar(1))")},
        {"TR600127", "cod_crt",
         QStringLiteral("create table TR600127 (cod_crt integer, linea integer, orden integer, texto varchar(250))")},
    };
    // Kept apart from the first list because TR600126 may not exist until the loop over tablas has
    // created it, and that statement does not include these two columns.
    const Columna columnas_imagenes[] = {
        {"TR600126", "codcrt", QStringLiteral("integer")},
        {"TR600126", "numerado", QStringLiteral("integer")},
    };

    Transaccion tx(*m_M);
    // Tests before altering, so the preparation can run again on a database that already has some
    // of the columns.
    auto agrego = [&](const Columna& c) {
        const QString tabla = QLatin1String(c.tabla), columna = QLatin1String(c.columna);
        if (columna_existe(*m_M, tabla, columna))
            return;
        lineas(cons, {QStringLiteral("alter table ") + tabla + QStringLiteral(" add ") + columna + QLatin1Char(' ') + c.tipo});
        cons.ExecSQL();
    };
    for (const Columna& c : columnas)
        agrego(c);
    for (const Tabla& tb : tablas) {
        // Asks for the column rather than the table; one query answers both questions.
        if (columna_existe(*m_M, QLatin1String(tb.tabla), QLatin1String(tb.columna)))
            continue;
        lineas(cons, {tb.creacion});
        cons.ExecSQL();
    }
    for (const Columna& c : columnas_imagenes)
        agrego(c);
    tx.commit();
}

void Migracion::leo_prefijos()
{
    m_prefijos.clear();
    // The query has no "order by", so the prefixes keep the order in which the database returns
    // them. That order matters, because pais_de_numero lets a later prefix win.
    lineas(cons_DNA, {QStringLiteral("SELECT * from DUA00007 where tipo=1")});
    cons_DNA.Open();
    QStringList prefijos;
    for (; !cons_DNA.Eof(); cons_DNA.Next())
        prefijos << texto(cons_DNA, "prefijo").trimmed().toUpper();
    cons_DNA.Close();
    // The list is in capitals by now, as pais_de_numero and migro_ciudades put the numbers in
    // capitals before searching them.
    for (const QString& p : std::as_const(prefijos)) {
        // An empty prefix occurs in no number.
        if (!p.isEmpty())
            m_prefijos.emplace_back(p, gl_paises->doy_codigo_por_prefijo(p));
    }

    m_paises.clear();
    TVtxClientDataset& d = gl_paises->getData();
    for (int f = 0; f < d.RecordCount(); ++f) {
        // A row lacking either value is passed over, as it could not give a usable entry.
        const auto nombre = d.valor(f, QStringLiteral("nombre"));
        const auto codigo = d.valor(f, QStringLiteral("codigo"));
        if (!nombre || !codigo)
            continue;
        const QString clave = clave_nombre(nombre->AsString());
        // The first row of a repeated name keeps its code; later ones are ignored.
        if (!m_paises.contains(clave))
            m_paises.insert(clave, codigo->AsInteger());
    }
}

// Gives 0 for a name that no country has, unlike pais_de_numero, which reports a miss as -1.
int Migracion::pais_de_nombre(const QString& nombre) const
{
    return busco(m_paises, nombre);
}

int Migracion::tipo_documento(int legado) const
{
    // Each old number is looked up once and its answer remembered, whatever it is, so thousands of
    // rows with the same type cost one search. The index is filled from a const method, as it is
    // only a cache.
    const auto it = m_tipos_doc.constFind(legado);
    if (it != m_tipos_doc.constEnd())
        return *it;
    const int r = gl_tipo_doc_personal->doy_codigo_por_cod_doc(QString::number(legado));
    m_tipos_doc.insert(legado, r);
    return r;
}

int Migracion::pais_de_numero(const QString& numero) const
{
    // The last prefix, in table order, that occurs in the number gives its country.
    const QString n = numero.toUpper();
    // The prefix may stand anywhere in the number. With "AR" and then "UY" in the list, a number
    // holding both gets the country of "UY". -1 means that no prefix occurs, while 0 can be the
    // answer for a prefix that does; the callers test for >= 0 and otherwise leave the country as
    // it was.
    int pais = 0;
    bool hallado = false;
    for (const auto& [prefijo, codigo] : m_prefijos) {
        if (n.contains(prefijo)) {
            pais = codigo;
            hallado = true;
        }
    }
    return hallado ? pais : -1;
}

// Reads back what a part has saved, to learn the keys the new records received. It uses cons, so
// the part must have closed its own walk first.
QHash<QString, int> Migracion::nombres(const QString& tabla, const QString& columna)
{
    // The lowest key of each name, so that a repeated name always gives the same record.
    QHash<QString, int> r;
    lineas(cons, {QStringLiteral("select codigo, ") + columna + QStringLiteral(" from ") + tabla,
                  QStringLiteral("order by codigo")});
    cons.Open();
    for (; !cons.Eof(); cons.Next()) {
        const QString clave = clave_nombre(cons.Fields(1).AsString());
        // Rows come in ascending key order, so the first one seen is the lowest: with keys 4 and 9
        // for the same name, 4 is kept. Empty names are left out, so a blank reference finds
        // nothing and gives 0.
        if (!clave.isEmpty() && !r.contains(clave))
            r.insert(clave, cons.Fields(0).AsInteger());
    }
    cons.Close();
    return r;
}

// Restarts the records bar and reports at once, so that the window shows the new part before its
// first record. A part may call it again for another list, as migro_ciudades does; the start time
// of the part is not touched.
void Migracion::comienzo_lectura(int total)
{
    m_avance.registro = 0;
    m_avance.total_registros = total;
    m_avance.segundos_restantes = 0;
    if (m_aviso)
        m_aviso(m_avance);
}

void Migracion::avanzo()
{
    ++m_avance.registro;
    m_avance.segundos_restantes = 0;
    if (m_con_tiempo && m_avance.registro > 0) {
        // Time per finished record times the records left: 200 of 1000 after 10 seconds gives 10 /
        // 200 * 800 = 40 seconds. The count begins with the part, so emptying the tables and
        // opening the query are included.
        const double transcurrido = static_cast<double>(m_reloj.elapsed() - m_inicio_parte) / 1000.0;
        m_avance.segundos_restantes =
            transcurrido / m_avance.registro * (m_avance.total_registros - m_avance.registro);
    }
    if (m_aviso)
        m_aviso(m_avance);
}

// Frames one part: it names the part for the window, runs it in a transaction and adds its name to
// an error. suma_tabla moves the tables bar; con_tiempo turns on the estimate in avanzo.
void Migracion::parte(const QString& nombre, bool suma_tabla, bool con_tiempo, const std::function<void()>& trabajo)
{
    if (suma_tabla)
        ++m_avance.indice_tabla;
    m_avance.tabla = nombre;
    m_con_tiempo = con_tiempo;
    m_inicio_parte = m_reloj.elapsed();
    // The total is unknown until the part has opened its query, so the bar stands at 0 meanwhile.
    comienzo_lectura(0);
    try {
        // Declared inside the try, so it leaves scope before the handler runs. An exception in
        // trabajo skips the commit.
        Transaccion tx(*m_M);
        trabajo();
        tx.commit();
    } catch (const ErrorBase& e) {
        qCWarning(lcInicio).noquote() << "La migracion se detuvo en" << nombre << ":" << e.texto();
        // The new error names the part for the user. It leaves migro_tablas, so the parts after
        // this one do not run.
        throw ErrorBase(QStringLiteral("La migracion de datos se detuvo en %1. Error: %2").arg(nombre, e.texto()));
    }
}

void Migracion::migro_tablas(const AvisoMigracion& aviso)
{
    // The checks come first, while nothing has been changed.
    verifico_objetos();
    m_aviso = aviso;
    // Counters, progress and places start afresh, so that figures from an earlier call on the same
    // object do not mix with these.
    m_avance = AvanceMigracion{};
    m_avance.total_tablas = kTotalTablas;
    clientes_rechazados = 0;
    conocimientos_rechazados = 0;
    ciudades.limpio();
    // Must run before the first part, which reads the clock to note its start.
    m_reloj.start();
    qCInfo(lcInicio).noquote() << "Migracion de datos de la version anterior";

    try {
        preparo_tablas();
    } catch (const ErrorBase& e) {
        throw ErrorBase(QStringLiteral("No se pudieron preparar las tablas para la migracion de datos. Error: ")
                        + e.texto());
    }
    // Loads the prefixes and the country names. The first part already needs the names, so this
    // comes before it.
    leo_prefijos();

    // The order follows the references. Owners come before trailers and trucks, and trailers and
    // drivers before trucks. Customers and companies precede waybills; waybills and cities precede
    // manifests, which look up both. Balances come last because they compare waybill lines with
    // what the manifests carry. Moving a part ahead of one it depends on leaves its lookups at 0.
    parte(QStringLiteral("Clientes"), true, false, [this] { migro_clientes(); });
    parte(QStringLiteral("Propietarios"), true, false, [this] { migro_propietarios(); });
    parte(QStringLiteral("Choferes"), true, false, [this] { migro_choferes(); });
    parte(QStringLiteral("Semis y Acoplados"), true, false, [this] { migro_semis(); });
    parte(QStringLiteral("Camiones"), true, false, [this] { migro_camiones(); });
    parte(QStringLiteral("Empresas"), true, false, [this] { migro_empresas(); });
    parte(QStringLiteral("Numeraciones"), false, false, [this] { migro_numeraciones(); });
    parte(QStringLiteral("Conocimientos"), true, true, [this] { migro_conocimientos(); });
    parte(QStringLiteral("Ciudades"), true, false, [this] { migro_ciudades(); });
    parte(QStringLiteral("Manifiestos"), true, true, [this] { migro_manifiestos(); });
    parte(QStringLiteral("Actualizando Saldos..."), false, true, [this] { actualizo_saldos(); });
    // Follows quito_numero_unico_mic in migro_manifiestos, and is reached only when no part has
    // thrown.
    repongo_numero_unico_mic(*m_M);

    qCInfo(lcInicio).noquote() << "Migracion terminada:" << clientes_rechazados << "clientes y"
                               << conocimientos_rechazados << "conocimientos no se pudieron guardar";
}

void Migracion::migro_clientes()
{
    vacio(QStringLiteral("Clientes"));
    lineas(cons, {QStringLiteral("select * from TR000001"), QStringLiteral("order by nombre")});
    cons.Open();
    comienzo_lectura(cons.RecordCount());
    clientes& c = *gl_clientes;
    for (; !cons.Eof(); cons.Next()) {
        // One global object is reused for all the rows. Without this reset, a field whose
        // protected read fails would keep the value of the previous customer.
        c.inicializo();
        c.Nombre = texto(cons, "nombre");
        c.Direccion = texto(cons, "domicilio");
        protegido([&] { c.telefono2 = texto(cons, "telefono"); });
        protegido([&] { c.fax = texto(cons, "fax"); });
        protegido([&] { c.ciudad = texto(cons, "ciunom"); });
        // Kept as the old number, because the choice of country below tests it rather than the
        // converted type.
        const int tipo_doc = entero(cons, "tipo_doc");
        c.TipoDocumento = tipo_documento(tipo_doc);
        c.NumeroDocumento = texto(cons, "nro_doc");
        protegido([&] { c.email = texto(cons, "mail"); });
        protegido([&] { c.contacto1 = texto(cons, "CONTACTO"); });
        protegido([&] { c.facturacion = entero(cons, "facturacion"); });
        // A document type below 1 takes the country from the old row; from 1 upwards the customer
        // belongs to URUGUAY, whatever the row says.
        if (tipo_doc < 1)
            protegido([&] { c.Pais = pais_de_nombre(texto(cons, "pais")); });
        else
            c.Pais = pais_de_nombre(QStringLiteral("URUGUAY"));
        // A refused customer is counted and logged, and the loop goes on. An exception, by
        // contrast, ends the whole part.
        if (!c.salvo(true)) {
            ++clientes_rechazados;
            qCWarning(lcInicio).noquote() << "No se copio el cliente" << c.Nombre << ":" << c.error_guardado();
        }
        avanzo();
    }
    cons.Close();
    // Taken from iclientes, which is not emptied, so the index also covers customers who were
    // there before the copy.
    m_clientes = nombres(QStringLiteral("iclientes"), QStringLiteral("nombre"));
}

void Migracion::migro_propietarios()
{
    vacio(QStringLiteral("Propietarios"));
    lineas(cons, {QStringLiteral("select * from TR000006"), QStringLiteral("order by nombre")});
    cons.Open();
    comienzo_lectura(cons.RecordCount());
    propietarios& p = *gl_propietarios;
    for (; !cons.Eof(); cons.Next()) {
        p.inicializo();
        p.nombre = texto(cons, "nombre");
        p.direccion = texto(cons, "direccion");
        p.pais = pais_de_nombre(texto(cons, "pais"));
        // The owner and the representative each have an old document type, and both go through the
        // same conversion.
        p.tipo_doc = tipo_documento(entero(cons, "tipodoc"));
        p.nro_doc = texto(cons, "ruc");
        p.tipo_doc_rep = tipo_documento(entero(cons, "tipodocrep"));
        p.nro_doc_rep = texto(cons, "nrodocrep");
        p.salvo();
        avanzo();
    }
    cons.Close();
    // Trailers and trucks name their owner in the old data; this index turns that name into a key.
    m_propietarios = nombres(QStringLiteral("TR600006"), QStringLiteral("nombre"));
}

void Migracion::migro_choferes()
{
    vacio(QStringLiteral("Choferes"));
    // A previous version without drivers has nothing to copy here.
    const bool leido = intento(*m_M, [&] {
        // The table may be absent, so the read runs under intento: a failure is reported as false
        // instead of ending the part.
        lineas(cons, {QStringLiteral("select * from TR000028"), QStringLiteral("order by chonom")});
        cons.Open();
    });
    if (!leido) {
        cons.Close();
        // With an empty index, the trucks copied later get driver 0. The function then returns
        // normally, and parte commits the emptied drivers table.
        m_choferes.clear();
        return;
    }
    comienzo_lectura(cons.RecordCount());
    chofer& c = *gl_chofer;
    for (; !cons.Eof(); cons.Next()) {
        c.inicializo();
        // Names are cut to 240 characters, and the document number below to 15.
        c.nombre = texto(cons, "Chonom").left(240);
        c.direccion = texto(cons, "chodir");
        // The old row is not asked for a country or a document type: each driver gets the same
        // fixed 0 and 1.
        c.pais = 0;
        c.tipo_doc = 1;
        c.nro_doc = texto(cons, "chocid").left(15);
        c.telefono1 = texto(cons, "chotel");
        c.salvo();
        avanzo();
    }
    cons.Close();
    m_choferes = nombres(QStringLiteral("TR600028"), QStringLiteral("nombre"));
}

void Migracion::migro_semis()
{
    vacio(QStringLiteral("Semis y Acoplados"));
    lineas(cons, {QStringLiteral("select * from TR000011"), QStringLiteral("order by matricula")});
    cons.Open();
    comienzo_lectura(cons.RecordCount());
    semis& s = *gl_semis;
    for (; !cons.Eof(); cons.Next()) {
        s.inicializo();
        s.matricula = texto(cons, "matricula");
        // 0 when the owner's name is not among those copied; the trailer is saved all the same.
        s.propietario = busco(m_propietarios, texto(cons, "propietario"));
        s.marca = texto(cons, "marca");
        s.salvo();
        avanzo();
    }
    cons.Close();
    // Indexed by plate, since the trucks and the manifests refer to a trailer that way.
    m_semis = nombres(QStringLiteral("TR600011"), QStringLiteral("matricula"));
}

void Migracion::migro_camiones()
{
    vacio(QStringLiteral("Camiones"));
    lineas(cons, {QStringLiteral("select * from TR000005"), QStringLiteral("order by matricula")});
    cons.Open();
    comienzo_lectura(cons.RecordCount());
    camiones& c = *gl_camiones;
    for (; !cons.Eof(); cons.Next()) {
        c.inicializo();
        c.matricula = texto(cons, "matricula");
        c.propietario = busco(m_propietarios, texto(cons, "propietario"));
        c.marca = texto(cons, "marca");
        c.modelo = texto(cons, "modelo");
        c.ano = entero(cons, "ano");
        c.chassis = texto(cons, "chassis");
        // The trailer and driver come from the indexes of the two earlier parts. These columns and
        // the capacities below are optional, and a missing one leaves the field as inicializo set
        // it.
        protegido([&] { c.acoplado = busco(m_semis, texto(cons, "matriculaac")); });
        protegido([&] { c.chofer = busco(m_choferes, texto(cons, "chofer")); });
        protegido([&] { c.arrastre = real(cons, "caparrastre"); });
        protegido([&] { c.cap_carga = real(cons, "capcarga"); });
        protegido([&] { c.vol_carga = real(cons, "volcarga"); });
        c.salvo();
        avanzo();
    }
    cons.Close();
    m_camiones = nombres(QStringLiteral("TR600005"), QStringLiteral("matricula"));
}

void Migracion::migro_empresas()
{
    // Takes the numbering rows with it as well, so migro_numeraciones starts from companies that
    // have none.
    vacio(QStringLiteral("Empresas"));
    lineas(cons, {QStringLiteral("select * from TR000010"), QStringLiteral("order by nombre")});
    cons.Open();
    comienzo_lectura(cons.RecordCount());
    empresa& e = *gl_empresa;
    for (; !cons.Eof(); cons.Next()) {
        e.inicializo();
        e.nombre = texto(cons, "nombre");
        e.pais = pais_de_nombre(texto(cons, "pais"));
        e.direccion = texto(cons, "direccion");
        e.tipo_doc = tipo_documento(entero(cons, "tipo_doc"));
        e.nro_doc = texto(cons, "nro_doc");
        e.tipo_doc_rep = tipo_documento(entero(cons, "tipo_doc_rep"));
        e.nro_doc_rep = texto(cons, "nro_doc_rep");
        // For this country code the document is stored in the second pair of fields as well. The
        // block has to stay below the lines that fill pais, tipo_doc and nro_doc.
        if (e.pais == 858) {
            e.tipo_doc_ex = e.tipo_doc;
            e.nro_doc_ex = e.nro_doc;
        }
        e.lugar = texto(cons, "lugar");
        e.salvo();
        avanzo();
    }
    cons.Close();
    // Waybills, manifests and numberings name their company in the old data and find its key here.
    m_empresas = nombres(QStringLiteral("TR600110"), QStringLiteral("nombre"));
}

void Migracion::migro_numeraciones()
{
    const bool leido = intento(*m_M, [&] {
        lineas(cons, {QStringLiteral("select * from TR000018"), QStringLiteral("order by empresa")});
        cons.Open();
    });
    // A database without this table simply has no numberings to copy; the companies stay as they
    // were saved.
    if (!leido) {
        cons.Close();
        return;
    }
    comienzo_lectura(cons.RecordCount());
    empresa& e = *gl_empresa;
    for (; !cons.Eof(); cons.Next()) {
        const int codigo = busco(m_empresas, texto(cons, "empresa"));
        // The company must be loaded before the numbering is added, because salvo writes the
        // object as a whole. A company with three old rows is loaded, extended and saved three
        // times.
        if (codigo > 0 && e.cargo(codigo)) {
            Numeracion& n = e.Numeraciones.add();
            n.pais = entero(cons, "pais");
            n.mic = entero(cons, "ultimo_mic");
            n.crt = entero(cons, "ultimo_crt");
            n.formato_mic = texto(cons, "formato_mic");
            n.formato_crt = texto(cons, "formato_crt");
            e.salvo();
        }
        avanzo();
    }
    cons.Close();
}

void Migracion::migro_conocimientos()
{
    vacio(QStringLiteral("Conocimientos"));
    // The join gives one row for each entry in tr000008 with the waybill's number: a waybill
    // entered under two manifests comes twice and is saved twice. The records bar counts these
    // rows, not distinct waybills.
    lineas(cons, {QStringLiteral("SELECT c.* FROM TR000004 c, tr000008 a"), QStringLiteral("where c.crt=a.crt")});
    cons.Open();
    comienzo_lectura(cons.RecordCount());
    crt& w = *gl_crt;
    clientes& cli = *gl_clientes;
    // One copy of the waybill per manifest that names it, each with the waybill's number.
    struct NumerosRepetidos {
        crt& c;
        // The flag belongs to the global waybill object, so it would outlive this function.
        // Setting it in a constructor and clearing it in the destructor restores it on an
        // exception too.
        explicit NumerosRepetidos(crt& x) : c(x) { c.numero_repetido_permitido = true; }
        ~NumerosRepetidos() { c.numero_repetido_permitido = false; }
    } repetidos(w);
    for (; !cons.Eof(); cons.Next()) {
        w.inicializo();
        const QString numero_legado = texto(cons, "crt");
        w.Numero = numero_legado;
        w.empresa = busco(m_empresas, texto(cons, "empresa"));
        // First guess of the origin, from the prefix in the number. A sender who is found below
        // replaces it with his own country.
        if (const int pais = pais_de_numero(w.Numero); pais >= 0)
            w.PaisOrigen = pais;
        // A party that is not found gives no country: the waybill keeps what it had.
        w.remitente = busco(m_clientes, texto(cons, "remitente"));
        // cli is the shared customers object, and the recipient is loaded into it a few lines
        // later, so the country is taken straight after each load.
        if (w.remitente > 0 && cli.cargo_por_id(w.remitente, true))
            w.PaisOrigen = cli.Pais;
        w.destinatario = busco(m_clientes, texto(cons, "destinatario"));
        // The consignee is not read from the old row; it is set to the recipient.
        w.consignatario = w.destinatario;
        if (w.destinatario > 0 && cli.cargo_por_id(w.destinatario, true))
            w.PaisDestino = cli.Pais;
        // Only a capital "S" counts, after trimming; an empty or other text gives false.
        w.peligrosa = texto(cons, "peligrosa").trimmed() == QLatin1String("S");
        w.transito = entero(cons, "transito") == 1;
        w.Prorrateo_Flete = 1;
        w.Prorrateo_Seguro = 1;
        protegido([&] { w.notificar = busco(m_clientes, texto(cons, "notificar")); });
        protegido([&] { w.lugar_carga = texto(cons, "lugcarga"); });
        protegido([&] { w.lugar_emision = texto(cons, "lugemision"); });
        protegido([&] { w.fecha_carga = fecha(cons, "fechacarga"); });
        protegido([&] { w.condicion = texto(cons, "condicion"); });
        protegido([&] { w.porc_nacional = real(cons, "PorNac"); });
        protegido([&] { w.porc_internacional = real(cons, "PorLim"); });
        protegido([&] { w.porc_cruce = real(cons, "PorCru"); });
        protegido([&] { w.decl_condicion = texto(cons, "declcond"); });
        protegido([&] { w.decl_valor = real(cons, "declvalor"); });
        protegido([&] { w.reembolso = real(cons, "reembolso"); });
        protegido([&] { w.flete_externo = real(cons, "fleteext"); });
        protegido([&] { w.incl_flete = real(cons, "incfle"); });

        // A waybill whose company is not found is not saved, nor counted among the refused ones.
        // The lines are read only inside this block, so nothing is fetched for it.
        if (w.empresa > 0) {
            // The lines of the waybill's number under its company, the company's name compared
            // trimmed and without regard to case.
            const QString empresa_nombre = clave_nombre(gl_empresa->doy_nombre(w.empresa));
            // StrQuoted turns the number into an SQL literal, which a number containing a quote
            // needs. The company is not part of the condition, as its name is compared in the
            // loop.
            lineas(consItems, {QStringLiteral("select * from TR000003 where numero = ") + consItems.StrQuoted(numero_legado),
                               QStringLiteral("order by linea")});
            consItems.Open();
            for (; !consItems.Eof(); consItems.Next()) {
                // Two companies may share a waybill number; lines of the other one are skipped.
                if (clave_nombre(texto(consItems, "empresa")) != empresa_nombre)
                    continue;
                crt_lin& l = w.add();
                l.tipobulto = texto(consItems, "codbulto");
                l.linea = entero(consItems, "linea");
                l.valor = real(consItems, "valor");
                l.bultos = real(consItems, "bultos");
                l.setDescripcion(texto(consItems, "descripcion"));
                l.pesobruto = real(consItems, "bruto");
                // The net weight is optional, while the gross weight above must be readable.
                protegido([&] { l.pesoneto = real(consItems, "neto"); });
                l.moneda = entero(consItems, "codmoneda");
            }
            consItems.Close();
            // The waybill reports a save it refuses itself; the copy goes on without it.
            if (!w.salvo())
                ++conocimientos_rechazados;
        }
        // Called for unsaved waybills too, so the bar reaches its total.
        avanzo();
    }
    cons.Close();
}

void Migracion::agrego_lugar(const QString& lugar, int pais)
{
    // Two texts for one place: U is the place as the old manifests write it, and T the name
    // without the country, which the city is saved under. migro_manifiestos looks up by the full
    // text, so U is what ciudades has to hold.
    const QString U = clave_nombre(lugar);
    const QString T = nombre_de_lugar(lugar, gl_paises->doy_nombre(pais));
    if (T.isEmpty())
        return;
    // The country is part of the key, so equal names in two countries stay two cities: "Salto" in
    // country 5 gives "5|SALTO". "Salto" and "Salto - Uruguay" under Uruguay share one key and so
    // one city.
    const QString clave = QString::number(pais) + QLatin1Char('|') + clave_nombre(T);
    int codigo = m_ciudades.value(clave, 0);
    if (codigo == 0) {
        Ciudades& c = *gl_ciudades;
        c.inicializo();
        c.Pais = pais;
        c.Nombre = T;
        c.SalvoCiudad();
        // Read after the save, as inicializo has reset the object and the key belongs to the new
        // record.
        codigo = c.Codigo;
        m_ciudades.insert(clave, codigo);
    }
    // A place whose city exists already names that city.
    if (!ciudades.existe(U))
        ciudades.agrego(U, codigo);
}

void Migracion::migro_ciudades()
{
    vacio(QStringLiteral("Ciudades"));
    // The cities have just been deleted, so keys remembered from before would point at nothing.
    m_ciudades.clear();
    // Destinations carry their own country in the row and go first. A departure with the same text
    // later finds it registered and keeps that city.
    lineas(cons, {QStringLiteral("SELECT destino,paisdestino from tr000007 group by destino,paisdestino")});
    cons.Open();
    comienzo_lectura(cons.RecordCount());
    for (; !cons.Eof(); cons.Next()) {
        agrego_lugar(cons.Fields(0).AsString(), cons.Fields(1).AsInteger());
        avanzo();
    }
    cons.Close();

    // Departures: the manifests whose number holds a country's prefix (compared in capitals, as
    // the numbers are everywhere) depart from a place of that country.
    struct Salida { QString mic; QString partida; };
    // The manifests are read once into memory, and each prefix then searches this list instead of
    // querying again.
    std::vector<Salida> salidas;
    lineas(cons, {QStringLiteral("SELECT mic, partida from tr000007")});
    cons.Open();
    for (; !cons.Eof(); cons.Next())
        salidas.push_back({cons.Fields(0).AsString().toUpper(), cons.Fields(1).AsString()});
    cons.Close();
    // A manifest whose number holds two prefixes offers its departure to both countries, in the
    // order of the prefix list.
    for (const auto& [prefijo, pais] : m_prefijos) {
        QStringList partidas;
        // The set drops repeated departures while the list keeps the order in which they were
        // found. Texts are compared exactly here; agrego_lugar later joins those that differ only
        // in case or outer spaces.
        QSet<QString> vistas;
        for (const Salida& s : salidas)
            if (s.mic.contains(prefijo) && !vistas.contains(s.partida)) {
                vistas.insert(s.partida);
                partidas << s.partida;
            }
        // The records bar starts again for each prefix, with the number of distinct departures as
        // its total.
        comienzo_lectura(static_cast<int>(partidas.size()));
        for (const QString& p : std::as_const(partidas)) {
            agrego_lugar(p, pais);
            avanzo();
        }
    }
}

void Migracion::migro_manifiestos()
{
    vacio(QStringLiteral("Manifiestos"));
    // The previous version let a company hold one manifest number twice: every manifest is
    // copied, and the clerk is told which numbers repeat once the copy is done.
    quito_numero_unico_mic(*m_M);
    lineas(cons, {QStringLiteral("select * from TR000007")});
    cons.Open();
    comienzo_lectura(cons.RecordCount());
    mic& m = *gl_mic;
    for (; !cons.Eof(); cons.Next()) {
        m.inicializo();
        // The old number and company are kept as read, because the search in tr000008 below needs
        // the exact old texts, not the new key.
        const QString numero_legado = texto(cons, "mic");
        const QString empresa_legado = texto(cons, "empresa");
        m.numero = numero_legado;
        m.empresa = busco(m_empresas, empresa_legado);
        const int dna = entero(cons, "dna");
        // A positive number marks the manifest as numbered, and that later decides how its
        // waybills are entered. With 0 or less, both fields stay as inicializo left them.
        if (dna > 0) {
            m.numero_dna = QString::number(dna).trimmed();
            m.numerado = true;
        }
        m.tipo = entero(cons, "tipo");
        m.tipo_transp = entero(cons, "tipomic");
        m.fecha_cruce = fecha(cons, "fecha");
        m.tipo_reg = texto(cons, "tipo_modif");
        m.camion = busco(m_camiones, texto(cons, "matricula"));
        m.semi = busco(m_semis, texto(cons, "acoplado"));
        // Uses the full old text, the form agrego_lugar registered. A departure that was not
        // registered gives 0.
        m.ciudad_partida = ciudades.doy_codigo(texto(cons, "partida"));
        m.ciudad_destino = ciudades.doy_codigo(texto(cons, "destino"));
        m.aduana_ingreso = entero(cons, "ingreso");
        m.aduana_partida = entero(cons, "salida");
        m.pais_destino = entero(cons, "paisdestino");
        // The warehouse is derived from both customs offices, so they must be read first.
        m.deposito = gl_deposito_def->doy_codigo(m.aduana_ingreso, m.aduana_partida);
        m.estado = convierto_estado(entero(cons, "estado"));
        m.modificado = entero(cons, "modificado") == 1;
        if (const int pais = pais_de_numero(m.numero); pais >= 0)
            m.pais_origen = pais;

        // As with waybills, a manifest whose company is not found is neither given its waybills
        // nor saved.
        if (m.empresa > 0) {
            lineas(consItems, {QStringLiteral("select * from tr000008 where mic = ") + consItems.StrQuoted(numero_legado),
                               QStringLiteral("and empresa = ") + consItems.StrQuoted(empresa_legado),
                               QStringLiteral("order by crt")});
            consItems.Open();
            for (; !consItems.Eof(); consItems.Next()) {
                // The waybill is found by number and company. Where several copies of it were
                // saved, doy_codigo returns one key for them.
                const int cod_crt = gl_crt->doy_codigo(texto(consItems, "crt").trimmed(),
                                                       busco(m_empresas, texto(consItems, "empresa_crt")));
                // A waybill that was refused or not saved has no key, so the manifest is copied
                // without it.
                if (cod_crt <= 0)
                    continue;
                Mic_CRT& e = m.crts.agrego_crt(cod_crt);
                int posicion = 0;
                // Finds the place of the entry by comparing addresses. It ends only because
                // agrego_crt returns an entry that the list itself holds, so that has to stay
                // true.
                while (m.crts.get_item(posicion) != &e)
                    ++posicion;
                if (m.numerado) {
                    // Positions count from 0 and these numbers from 1: the third waybill of the
                    // manifest has posicion 2 and gets 3.
                    e.numero_dna = posicion + 1;
                } else {
                    e.numero_dna = 0;
                    e.operacion = QStringLiteral("A");
                }
                // The old row is one waybill line under the manifest, so its quantities go to the
                // line and not to the waybill entry.
                Mic_linea& l = e.lineas.agrego_linea(entero(consItems, "linea"));
                l.valor = real(consItems, "valor");
                l.bultos = real(consItems, "bultos");
                l.pesobruto = real(consItems, "bruto");
                l.numerado = m.numerado;
                l.historica = true;
            }
            consItems.Close();
            m.salvo(false);
            if (m.numerado)
                m.seteo_numerado(m.id(), true);
        }
        // Stands outside the company test, so skipped manifests move the bar as well.
        avanzo();
    }
    cons.Close();
}

void Migracion::actualizo_saldos()
{
    // Lists the waybill lines that the manifests have touched and whose saldo is above 0. The join
    // leaves out lines without allocations. A line of 10 packages allocated as 4 and 3 gives 3,
    // and one allocated as 4 and 6 gives 0. That column is not read here: the loop passes on the
    // waybill and line numbers, and gl_crt sets the mark.
    lineas(cons, {QStringLiteral("SELECT l.numero, l.linea, l.bultos - sum(a.bultos) as saldo"),
                  QStringLiteral("from TR600009 a, TR600003 l"), QStringLiteral("where l.numero=a.cod_crt"),
                  QStringLiteral("and l.linea=a.linea"), QStringLiteral("and l.saldo>0"),
                  QStringLiteral("group by l.numero, l.linea, l.bultos")});
    cons.Open();
    comienzo_lectura(cons.RecordCount());
    for (; !cons.Eof(); cons.Next()) {
        // Each allocated line's mark follows what its allocations leave: set while packages
        // remain, cleared when the manifests carry them all.
        gl_crt->actualizo_saldo_de_la_linea(cons.Fields(0).AsInteger(), cons.Fields(1).AsInteger());
        avanzo();
    }
    cons.Close();
}

}  // namespace dravolt
