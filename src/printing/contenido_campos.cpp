// The builders that turn a field's assembly rule into its printed lines.

#include "base/bitacora.h"
#include "base/fechas.h"
#include "base/funciones.h"
#include "database/consultas.h"
#include "database/nombres_sql.h"
#include "database/transaccion.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "printing/armado_campos.h"
#include "printing/crts_del_armado.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <vector>

namespace dravolt {

namespace armado {

namespace {

constexpr int kAnchoLinea = 240;

// The column names of the statements queries have open, kept between look-ups: the fields of a
// sheet look their columns up row after row, in the print query and in the others beside it, and
// asking a query for a column copies its value too. Each query's names are known again by the
// query object while its statement's lines stay the same list; once they change, by its columns
// bearing the names of a statement kept, in the same order (the print query of the next document,
// its key written in, or of the next kind of sheet): what was found under them stands.
struct NombresColumnas {
    const TVtxQuery* q = nullptr;
    QStringList sql;
    int columnas = -1;
    std::vector<QString> nombres;     // each column's name as the driver gives it
    // Changes whenever the names below are read again (never twice the same in a run): a part
    // that found its column under this number finds it there again (TValor_campo's record).
    int version = 0;
    QHash<QString, int> por_nombre;   // each name case-folded, at its first column
    QHash<QString, int> exactos;      // each name as the driver gives it, where no other name folds alike before it

    int busco(const QString& nombre) const
    {
        const auto it = exactos.constFind(nombre);
        return it != exactos.cend() ? *it : por_nombre.value(nombre.toCaseFolded(), -1);
    }
};

// True when the query's columns bear exactly the names kept, in the same order: what was found
// under them is found there again.
bool mismos_nombres(const NombresColumnas& m, const TVtxQuery& q)
{
    if (m.nombres.size() != static_cast<size_t>(q.FieldCount()))
        return false;
    for (size_t i = 0; i < m.nombres.size(); ++i)
        if (q.Fields(static_cast<int>(i)).FieldName() != m.nombres[i])
            return false;
    return true;
}

// The names of the query's open statement; null when it has none open.
const NombresColumnas* nombres_de(const TVtxQuery& q)
{
    if (!q.Active())
        return nullptr;
    // A few statements' names at once: one query object runs the print queries of the cover, the
    // CRT and the continuation sheets in turn, each with its own columns.
    constexpr int kGuardados = 8;
    thread_local NombresColumnas memo[kGuardados];
    static std::atomic<int> ultima_version{0};   // unique across threads too
    thread_local int proximo = 0;
    const int n = q.FieldCount();
    // The statement kept shares the query's own list (a changed list is a new one): the names are
    // compared only when the lists differ (a long statement's text is not read through for it).
    for (NombresColumnas& e : memo)
        if (e.q == &q && e.columnas == n && e.sql.constData() == q.SQL.constData())
            return &e;
    for (NombresColumnas& e : memo)
        if (e.columnas == n && mismos_nombres(e, q)) {
            e.q = &q;
            e.sql = q.SQL;
            return &e;
        }
    NombresColumnas* m = &memo[proximo];
    proximo = (proximo + 1) % kGuardados;
    m->q = &q;
    m->sql = q.SQL;
    m->columnas = n;
    m->version = ++ultima_version;
    m->por_nombre.clear();
    m->exactos.clear();
    m->nombres.clear();
    m->nombres.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const QString fisico = q.Fields(i).FieldName();
        m->nombres.push_back(fisico);
        const QString clave = fisico.toCaseFolded();
        if (!m->por_nombre.contains(clave)) {   // the first column of a name answers
            m->por_nombre.insert(clave, i);
            m->exactos.insert(fisico, i);
        }
    }
    return m;
}

// The current row's column, when the query stands on a row that has it.
bool leo_columna(const TVtxQuery& q, const QString& nombre, Campo& c)
{
    if (!q.Active() || q.Eof())
        return false;
    const NombresColumnas* m = nombres_de(q);
    const int i = m ? m->busco(nombre) : -1;
    if (i < 0)
        return false;
    c = q.Fields(i);
    return true;
}

// The same for a rule part's column, found by name once for the statement's names and then
// taken from the part's record of where it was.
bool leo_columna(const TVtxQuery& q, const QString& nombre, ColumnaHallada& hallada, Campo& c)
{
    if (!q.Active() || q.Eof())
        return false;
    const NombresColumnas* m = nombres_de(q);
    if (!m)
        return false;
    if (hallada.version != m->version) {
        hallada.indice = m->busco(nombre);
        hallada.version = m->version;
    }
    if (hallada.indice < 0)
        return false;
    c = q.Fields(hallada.indice);
    return true;
}

ErrorBase falta_columna(const QString& nro, int parte, const QString& columna)
{
    return ErrorBase(QStringLiteral("No se pudo armar el campo %1, parte %2: la consulta de impresion no tiene la "
                                    "columna \"%3\"")
                         .arg(nro)
                         .arg(parte)
                         .arg(columna));
}

double numero_de(const Campo& c, const QString& nro, int parte)
{
    try {
        return c.AsFloat();
    } catch (const ErrorBase&) {
        throw ErrorBase(QStringLiteral("No se pudo armar el campo %1, parte %2: la columna \"%3\" no tiene un numero")
                            .arg(nro)
                            .arg(parte)
                            .arg(c.FieldName()));
    }
}

// Cuts the pending goods text into lines of at most 240 characters, each ending at its last
// blank when it has one.
void corto_pendiente(QString& pendiente, QStringList& l)
{
    while (pendiente.size() > kAnchoLinea) {
        QString pieza = pendiente.left(kAnchoLinea);
        const int blanco = pieza.lastIndexOf(QLatin1Char(' '));
        if (blanco >= 0)
            pieza.truncate(blanco + 1);
        l << pieza;
        pendiente.remove(0, pieza.size());
    }
}

QString texto_coma(const QStringList& valores)
{
    QStringList r;
    for (const QString& v : valores) {
        if (v.contains(QLatin1Char(' ')) || v.contains(QLatin1Char(',')) || v.contains(QLatin1Char('"'))) {
            QString x = v;
            x.replace(QLatin1String("\""), QLatin1String("\"\""));
            r << QLatin1Char('"') + x + QLatin1Char('"');
        } else {
            r << v;
        }
    }
    return r.join(QLatin1Char(','));
}

// The rows of a list as comma text. A row that holds nothing (a container without a seal) takes
// no place in the list: no empty item between commas or at the end.
QString lista_coma(QStringList valores)
{
    valores.removeIf([](const QString& v) { return v.trimmed().isEmpty(); });
    return texto_coma(valores);
}

// The rows of a list of countries by their names, separated by ", "; a row that is no country
// code prints as it stands.
QString nombres_de_paises(const TPaises& paises, const QStringList& valores)
{
    QStringList nombres;
    for (const QString& v : valores) {
        bool entero = false;
        const int pais = v.trimmed().toInt(&entero);
        nombres << (entero && pais > 0 ? paises.doy_nombre(pais) : v);
    }
    nombres.removeAll(QString());
    return nombres.join(QStringLiteral(", "));
}

// A reference column of a database, and a code looked up in it (a number, or a text when the
// code is none): the keys of what an assembly scope keeps, compared without building a text.
struct ClaveColumna {
    const DBConn* db = nullptr;
    QString tabla;
    QString campo;
    bool operator==(const ClaveColumna&) const = default;
};

size_t qHash(const ClaveColumna& c, size_t semilla = 0)
{
    return qHashMulti(semilla, c.db, c.tabla, c.campo);
}

struct ClaveCodigo {
    ClaveColumna columna;
    int tipo = 0;             // the bound value's type
    qlonglong numero = 0;
    QString texto;
    bool operator==(const ClaveCodigo&) const = default;
};

size_t qHash(const ClaveCodigo& c, size_t semilla = 0)
{
    return qHashMulti(semilla, c.columna, c.tipo, c.numero, c.texto);
}

// What an assembly scope keeps (CacheDescripciones): the long descriptions of each CRT read, by
// line (an imported file's CRT prints them on its own papers and on its manifest's); the reference
// columns checked; the coded values looked up.
struct Descripciones {
    int profundidad = 0;
    int generacion = 0;
    QHash<int, QHash<int, QString>> por_crt;
    QHash<ClaveColumna, bool> columnas;
    QHash<ClaveCodigo, QStringList> codigos;
    // The names of countries, customs offices and places printed, by the object asked and code.
    QHash<QPair<const void*, int>, QString> nombres;
};

Descripciones& descripciones()
{
    static Descripciones d;
    return d;
}

QStringList busco_codigo_en_base(DBConn& db, const QString& tabla, const QString& campo, const QVariant& codigo);

// The name `busco` gives for a code of the object `de`; inside an assembly scope asked once.
template <typename Busco>
QString nombre_una_vez(const void* de, int codigo, Busco&& busco)
{
    Descripciones& cache = descripciones();
    if (cache.profundidad == 0)
        return busco();
    const QPair<const void*, int> clave{de, codigo};
    const auto it = cache.nombres.constFind(clave);
    if (it != cache.nombres.cend())
        return it.value();
    QString r = busco();
    cache.nombres.insert(clave, r);
    return r;
}

// Runs a look-up of a coded value with the code bound; the rows' first column. A statement the
// database refuses (a text code against a number column) gives no rows. Inside an assembly scope
// each value is looked up once.
QStringList busco_codigo(DBConn& db, const QString& tabla, const QString& campo, const QVariant& codigo)
{
    Descripciones& cache = descripciones();
    if (cache.profundidad == 0)
        return busco_codigo_en_base(db, tabla, campo, codigo);
    const int tipo = codigo.typeId();
    const bool numero = tipo == QMetaType::Int || tipo == QMetaType::LongLong;
    const ClaveCodigo clave{{&db, tabla, campo}, tipo, numero ? codigo.toLongLong() : 0,
                            numero ? QString() : codigo.toString()};
    const auto it = cache.codigos.constFind(clave);
    if (it != cache.codigos.cend())
        return it.value();
    const QStringList r = busco_codigo_en_base(db, tabla, campo, codigo);
    cache.codigos.insert(clave, r);
    return r;
}

QStringList busco_codigo_en_base(DBConn& db, const QString& tabla, const QString& campo, const QVariant& codigo)
{
    QStringList r;
    const QString sentencia = QStringLiteral("select ") + campo + QStringLiteral(" from ") + tabla
                              + QStringLiteral(" where codigo = ?");
    try {
        // Only read: outside a transaction none is opened; inside one under a savepoint that
        // travels with the read.
        for (const QVariantList& fila : filas_de_lectura_protegida(db, sentencia, {codigo}))
            r << (fila.value(0).isNull() ? QString() : fila.value(0).toString());
    } catch (const ErrorBase& e) {
        qCInfo(lcGeneral).noquote() << "Valor codificado no encontrado:" << sentencia << ":" << e.texto();
        r.clear();
    }
    return r;
}

// The reference columns found, by connection (its name, new at every opening: a connection opened
// again asks again) and table and column, kept for the run: a column the rules name is asked once.
// Only a found column is kept. A missing one is asked again at the next assembly, so a column an
// upgrade adds meanwhile is seen; one dropped after it was found fails its look-ups, which then
// print nothing, as a missing column does.
bool columna_hallada(DBConn& db, const QString& tabla, const QString& campo)
{
    thread_local QSet<QStringList> halladas;
    const QStringList clave{db.nombre_conexion(), tabla, campo};
    if (halladas.contains(clave))
        return true;
    if (!existe_columna_sql(db, tabla, campo))
        return false;
    halladas.insert(clave);
    return true;
}

bool existe_columna(DBConn& db, const QString& tabla, const QString& campo)
{
    Descripciones& cache = descripciones();
    if (cache.profundidad == 0)
        return columna_hallada(db, tabla, campo);
    const ClaveColumna clave{&db, tabla, campo};
    const auto it = cache.columnas.constFind(clave);
    if (it != cache.columnas.cend())
        return it.value();
    const bool r = columna_hallada(db, tabla, campo);
    cache.columnas.insert(clave, r);
    return r;
}

bool nombres_validos(TVtxQuery& Consulta, const QString& Tabla, const QString& Campo, const QString& nro_campo,
                     int parte)
{
    if (existe_columna(Consulta.Database(), Tabla, Campo))
        return true;
    const QString regla = parte < 0 ? nro_campo : QStringLiteral("%1/%2").arg(nro_campo).arg(parte);
    qCWarning(lcGeneral).noquote() << "Regla de armado" << regla << ": tabla o columna de referencia rechazada:" << Tabla
                                   << "/" << Campo;
    return false;
}

}  // namespace

QString TCampo::Doy_Valor_Codificado(TVtxQuery& Consulta, const QString& Tabla, const QString& Campo,
                                     const QString& codigo, const QString& nro_campo, int parte)
{
    if (!nombres_validos(Consulta, Tabla, Campo, nro_campo, parte))
        return QString();
    bool entero = false;
    const qlonglong n = QStringView(codigo).trimmed().toLongLong(&entero);
    const QStringList r = busco_codigo(Consulta.Database(), Tabla, Campo, entero ? QVariant(n) : QVariant(codigo));
    return r.value(0);
}

QString TCampo::Doy_Lista_Valores(TVtxQuery& Consulta, const QString& Tabla, const QString& Campo, int codigo,
                                  const QString& nro_campo, int parte)
{
    if (!nombres_validos(Consulta, Tabla, Campo, nro_campo, parte))
        return QString();
    return lista_coma(busco_codigo(Consulta.Database(), Tabla, Campo, QVariant(codigo)));
}

QString TCampo::Doy_Lista_Nombres_Paises(const TPaises& paises, TVtxQuery& Consulta, const QString& Tabla,
                                         const QString& Campo, int codigo, const QString& nro_campo, int parte)
{
    if (!nombres_validos(Consulta, Tabla, Campo, nro_campo, parte))
        return QString();
    return nombres_de_paises(paises, busco_codigo(Consulta.Database(), Tabla, Campo, QVariant(codigo)));
}

QString TCampo::Doy_Renglones_CRT(TVtxQuery& Consulta, const QString& Linea, int codigo)
{
    Descripciones& cache = descripciones();
    if (cache.profundidad > 0) {
        auto leidas = cache.por_crt.constFind(codigo);
        if (leidas == cache.por_crt.cend()) {
            std::optional<QHash<int, QString>> lineas = descripciones_anunciadas(Consulta.Database(), codigo);
            if (!lineas) {
                lineas.emplace();
                // Bound, so the statement is parsed once for every CRT of the run.
                lineas_sql(Consulta, {QStringLiteral("select linea, texto from TR600127"), QStringLiteral("where cod_crt = ?"),
                                      QStringLiteral("order by linea, orden")});
                Consulta.AbroPreparada({codigo});
                for (; !Consulta.Eof(); Consulta.Next())
                    (*lineas)[Consulta.Fields(0).AsInteger()] += Consulta.Fields(1).AsString();
                Consulta.Close();
            }
            leidas = cache.por_crt.insert(codigo, std::move(*lineas));
        }
        return decodifico_descripcion(leidas->value(QStringView(Linea).trimmed().toInt()));
    }
    abro_sql(Consulta, {QStringLiteral("select texto from TR600127"),
                        QStringLiteral("where cod_crt = ") + QString::number(codigo),
                        QStringLiteral("and linea = ") + QString::number(Linea.trimmed().toInt()),
                        QStringLiteral("order by orden")});
    QString t;
    for (; !Consulta.Eof(); Consulta.Next())
        t += Consulta.Fields(0).AsString();
    Consulta.Close();
    return decodifico_descripcion(t);
}

QString TCampo::Doy_Renglones_CRTSHORT(TVtxQuery& Consulta, const QString& Linea, int codigo)
{
    abro_sql(Consulta, {QStringLiteral("select descripcion from TR600003"),
                        QStringLiteral("where numero = ") + QString::number(codigo),
                        QStringLiteral("and linea = ") + QString::number(Linea.trimmed().toInt())});
    const QString r = Consulta.Eof() ? QString() : Consulta.Fields(0).AsString();
    Consulta.Close();
    return r;
}

bool TCampo::leo_de_fuente(const Fuente& fuente, const QString& nombre, ColumnaHallada* hallada, Campo& k)
{
    if (fuente.fila) {
        const std::optional<QString> valor = fuente.fila->columna(nombre);
        k = Campo(nombre, valor ? QVariant(*valor) : QVariant());
        return true;
    }
    return fuente.cons
           && (hallada ? leo_columna(*fuente.cons, nombre, *hallada, k) : leo_columna(*fuente.cons, nombre, k));
}

QString TCampo::valor_de_parte(int j, const TValor_campo& v, const Fuente& fuente, const ContextoCampos& ctx) const
{
    const Modo modo = fuente.modo;
    const Mic_linea* linea = fuente.linea;
    // A number mask writes its column from the number (texto_con_formato) and prints nothing of
    // this text unless a reference table codes it: a double's text would be made for nothing.
    if ((modo == Modo::Consulta || modo == Modo::Edicion) && v.tipo_formato == QLatin1String("FLOAT")
        && v.base_referencia != QLatin1String("DNA") && v.base_referencia != QLatin1String("MIC"))
        return QString();
    // A goods line gives its packages, package type and fixed text itself: the print query's
    // column of that name is not read for them.
    const bool de_la_linea = modo == Modo::Mercaderia && linea
                             && (v.campo == QLatin1String("CANT_BULTO") || v.campo == QLatin1String("TIPO_BULTO_DESC")
                                 || v.campo == QLatin1String("VALOR FIJO"));
    // The value: the line's own, the given one, or the column, or the fixed text.
    QString valor;
    Campo c;
    if (de_la_linea) {
        // A number mask of kind FLOAT writes the packages itself (texto_con_formato), from the
        // number: the plain text is made only for a part that prints or codes it.
        const bool por_mascara = v.tipo_formato == QLatin1String("FLOAT") && !v.formato.trimmed().isEmpty()
                                 && v.base_referencia != QLatin1String("DNA") && v.base_referencia != QLatin1String("MIC");
        if (v.campo == QLatin1String("CANT_BULTO"))
            valor = por_mascara ? QString() : formateo_numero(QStringLiteral("0.00"), linea->bultos);
        else if (v.campo == QLatin1String("TIPO_BULTO_DESC"))
            valor = linea->tipoBulto;
        else
            valor = v.valor_fijo;
    } else if (modo == Modo::Dado) {
        valor = *fuente.dado;
    } else if (modo == Modo::Edicion && !fuente.fila->columna(v.campo)) {
        valor = v.valor_fijo;
    } else if (leo_de_fuente(fuente, v.campo, &v.columna_campo, c)) {
        valor = c.AsString();
    } else {
        valor = v.valor_fijo;
    }
    // A coded value.
    if (v.base_referencia == QLatin1String("DNA"))
        valor = Doy_Valor_Codificado(ctx.consultas_dna, v.tabla_referencia, v.campo_referencia, valor, nro_campo, j);
    else if (v.base_referencia == QLatin1String("MIC"))
        valor = Doy_Valor_Codificado(ctx.consultas_mic, v.tabla_referencia, v.campo_referencia, valor, nro_campo, j);
    return valor;
}

std::optional<QString> TCampo::texto_de_referencia(int j, const TValor_campo& v, const Fuente& fuente,
                                                   const ContextoCampos& ctx, int clave_mic, const QString& valor,
                                                   int N) const
{
    TVtxQuery& consMic = ctx.consultas_mic;
    const Modo modo = fuente.modo;
    const Mic_linea* linea = fuente.linea;
    const QString& f = v.tipo_formato;
    const auto codigo_crt = [&](bool obligatorio) {
        Campo k;
        if (leo_de_fuente(fuente, QStringLiteral("codigoC"), nullptr, k))
            return k.AsInteger();
        if (obligatorio)
            throw falta_columna(nro_campo, j, QStringLiteral("codigoC"));
        return -1;
    };
    if (f == QLatin1String("LISTA")) {
        if (fuente.fila) {
            const QStringList filas = fuente.fila->lista(v.tabla_referencia, v.campo_referencia);
            return v.formato == QLatin1String("PAISADUANA") ? nombres_de_paises(ctx.paises, filas) : lista_coma(filas);
        }
        if (clave_mic <= 0)
            return QString();
        // A list of countries (the countries of passage) may be printed by name.
        if (v.formato == QLatin1String("PAISADUANA"))
            return Doy_Lista_Nombres_Paises(ctx.paises, consMic, v.tabla_referencia, v.campo_referencia, clave_mic,
                                            nro_campo, j);
        return Doy_Lista_Valores(consMic, v.tabla_referencia, v.campo_referencia, clave_mic, nro_campo, j);
    }
    if (f == QLatin1String("RENGCRT")) {
        const int crt = codigo_crt(modo == Modo::Dado);
        if (crt < 0)
            return QString();
        return Doy_Renglones_CRT(consMic, modo == Modo::Mercaderia && linea ? QString::number(linea->linea) : valor, crt);
    }
    if (f == QLatin1String("RENGCRTSHORT") && modo == Modo::Mercaderia) {
        const int crt = codigo_crt(false);
        return Doy_Renglones_CRTSHORT(consMic, linea ? QString::number(linea->linea) : valor, crt < 0 ? 0 : crt);
    }
    if (f == QLatin1String("NOMBREADUANA"))
        return nombre_una_vez(&ctx.oficinas_aduana, N, [&] { return ctx.oficinas_aduana.doy_Nombre(N); });
    if (f == QLatin1String("NOMBRELUGAROP"))
        return nombre_una_vez(&ctx.lugares_operativos, N, [&] { return ctx.lugares_operativos.doy_nombre(N); });
    return std::nullopt;
}

std::optional<QString> TCampo::texto_con_formato(int j, const TValor_campo& v, const Fuente& fuente,
                                                 const ContextoCampos& ctx, QString valor, bool es_entero, int N) const
{
    const Modo modo = fuente.modo;
    const Mic_linea* linea = fuente.linea;
    const QString& f = v.tipo_formato;
    // A column the format names; missing, it raises with the field number and the part.
    const auto columna = [&](const QString& nombre, ColumnaHallada& hallada) {
        Campo k;
        if (!leo_de_fuente(fuente, nombre, &hallada, k))
            throw falta_columna(nro_campo, j, nombre);
        return k;
    };
    if (f == QLatin1String("FECHA")) {
        const QDate d = doy_fecha_de_texto(valor.trimmed());
        if (es_fecha_cero(d))
            return QString();
        const QString r = formateo_fecha_hora(v.formato, d);
        return r.isEmpty() ? valor : r;
    }
    if (f == QLatin1String("TRUE") || f == QLatin1String("FALSE")) {
        bool ok = false;
        const int b = columna(v.formato, v.columna_formato).AsString().trimmed().toInt(&ok);
        const int buscado = f == QLatin1String("TRUE") ? 1 : 0;
        return ok && b == buscado ? v.valor_fijo : QString();
    }
    if (f == QLatin1String("BUSCOCHAR")) {
        if (es_entero && N < 0)
            valor = ctx.oficinas_aduana.doy_CodigoDNA(N);
        bool ok = false;
        const int pos = v.formato.trimmed().toInt(&ok);
        if (!ok)
            throw ErrorBase(QStringLiteral("No se pudo armar el campo %1, parte %2: el formato de BUSCOCHAR \"%3\" no es "
                                           "un numero")
                                .arg(nro_campo)
                                .arg(j)
                                .arg(v.formato));
        if (valor.size() < pos)
            return QStringLiteral("0");
        if (pos < 1)
            return QString();
        return QString(valor.at(valor.size() - pos));
    }
    // The goods lines print the line's packages; a number mask, when the rule gives one, writes
    // them as the other quantities of the document.
    if (f == QLatin1String("FLOAT") && modo == Modo::Mercaderia) {
        if (linea && v.campo == QLatin1String("CANT_BULTO") && !v.formato.trimmed().isEmpty())
            return formateo_real(v.formato, linea->bultos);
        return valor;
    }
    if (f == QLatin1String("FLOAT")) {
        const Campo k = columna(v.campo, v.columna_campo);
        // A column without a value (a truck stored without its capacity) prints nothing, not 0.
        if (k.IsNull())
            return QString();
        const double x = numero_de(k, nro_campo, j);
        // The given-value builder writes with the fixed separators; the others honour a mask
        // whose decimal separator is a comma.
        return modo == Modo::Dado ? formateo_numero(v.formato, x) : formateo_real(v.formato, x);
    }
    if (f == QLatin1String("TEXTO_VALOR")) {
        // The words as a person writes them: one blank between words, none at the ends.
        return importe_en_letras(numero_de(columna(v.formato, v.columna_formato), nro_campo, j)).simplified();
    }
    return std::nullopt;
}

QString TCampo::texto_parte(int j, const TValor_campo& v, const Fuente& fuente, const ContextoCampos& ctx,
                            int clave_mic) const
{
    const QString valor = valor_de_parte(j, v, fuente, ctx);
    bool es_entero = false;
    const int N = QStringView(valor).trimmed().toInt(&es_entero);
    // The format kind: a name, a list or a description looked up, or the value written as the
    // kind says.
    if (v.tipo_formato == QLatin1String("PAISADUANA")) {
        if (es_entero && N > 0)
            return nombre_una_vez(&ctx.paises, N, [&] { return ctx.paises.doy_nombre(N); });
        return valor;
    }
    if (std::optional<QString> t = texto_de_referencia(j, v, fuente, ctx, clave_mic, valor, N))
        return *t;
    if (std::optional<QString> t = texto_con_formato(j, v, fuente, ctx, valor, es_entero, N))
        return *t;
    return valor;
}

void TCampo::armo_fila(QStringList& l, TVtxQuery& cons, const ContextoCampos& ctx, int clave_mic) const
{
    QString pendiente;
    for (int j = 0; j < valores.Count(); ++j) {
        const TValor_campo& v = *valores.get_item(j);
        // Each part's text and its blank appended where they go, no text made for the pair.
        pendiente += texto_parte(j, v, Fuente{.modo = Modo::Consulta, .cons = &cons}, ctx, clave_mic);
        pendiente += QLatin1Char(' ');
        if (v.baja_linea || j == valores.Count() - 1) {
            l << pendiente;
            pendiente.clear();
        }
    }
}

void TCampo::armo_contenido(QStringList& l, TVtxQuery& cons, const ContextoCampos& ctx, int clave_mic,
                            bool solo_fila_actual) const
{
    if (!cons.Active() || cons.Eof())
        return;
    armo_fila(l, cons, ctx, clave_mic);
    if (!tieneVariasLineas || solo_fila_actual)
        return;
    for (cons.Next(); !cons.Eof(); cons.Next())
        armo_fila(l, cons, ctx, clave_mic);
    // Back to the first row for the next field: a result held in memory is not run again.
    cons.First();
}

void TCampo::armo_contenido_en_edicion(QStringList& l, const FilaEnEdicion& fila, const ContextoCampos& ctx) const
{
    QString pendiente;
    for (int j = 0; j < valores.Count(); ++j) {
        const TValor_campo& v = *valores.get_item(j);
        pendiente += texto_parte(j, v, Fuente{.modo = Modo::Edicion, .fila = &fila}, ctx, 0);
        pendiente += QLatin1Char(' ');
        if (v.baja_linea || j == valores.Count() - 1) {
            l << pendiente;
            pendiente.clear();
        }
    }
}

void TCampo::armo_contenidoCampo38(QStringList& l, TVtxQuery& cons, const ContextoCampos& ctx, const Mic_CRT* crt,
                                   int clave_mic) const
{
    if (!crt)
        return;
    for (const auto& linea : crt->lineas) {
        QString pendiente;
        for (int j = 0; j < valores.Count(); ++j) {
            const TValor_campo& v = *valores.get_item(j);
            const Fuente fuente{.modo = Modo::Mercaderia, .cons = &cons, .linea = linea.get()};
            pendiente += texto_parte(j, v, fuente, ctx, clave_mic);
            pendiente += QLatin1Char(' ');
            corto_pendiente(pendiente, l);
            if (v.baja_linea || j == valores.Count() - 1) {
                l << pendiente;
                pendiente.clear();
            }
        }
    }
}

void TCampo::armo_contenidoSinUsarConsImpr(const QString& valorCampoBD, QStringList& l, TVtxQuery& cons,
                                           const ContextoCampos& ctx, int clave_mic) const
{
    QString pendiente;
    for (int j = 0; j < valores.Count(); ++j) {
        const TValor_campo& v = *valores.get_item(j);
        pendiente += texto_parte(j, v, Fuente{.modo = Modo::Dado, .cons = &cons, .dado = &valorCampoBD}, ctx, clave_mic)
                     + QLatin1Char(' ');
        pendiente.replace(QLatin1String("\r\n"), QLatin1String(" "));
        corto_pendiente(pendiente, l);
        if (v.baja_linea || j == valores.Count() - 1) {
            l << pendiente;
            pendiente.clear();
        }
    }
}

void FilaEnEdicion::pongo_columna(const QString& nombre, const QString& valor)
{
    m_columnas.insert(nombre.toCaseFolded(), valor);
}

void FilaEnEdicion::pongo_lista(const QString& tabla, const QString& campo, const QStringList& valores)
{
    m_listas.insert(tabla.toCaseFolded() + QLatin1Char('.') + campo.toCaseFolded(), valores);
}

std::optional<QString> FilaEnEdicion::columna(const QString& nombre) const
{
    const auto it = m_columnas.constFind(nombre.toCaseFolded());
    return it == m_columnas.cend() ? std::nullopt : std::optional<QString>(*it);
}

QStringList FilaEnEdicion::lista(const QString& tabla, const QString& campo) const
{
    return m_listas.value(tabla.toCaseFolded() + QLatin1Char('.') + campo.toCaseFolded());
}

int generacion_armado()
{
    const Descripciones& d = descripciones();
    return d.profundidad > 0 ? d.generacion : 0;
}

}  // namespace armado

CacheDescripciones::CacheDescripciones()
{
    auto& d = armado::descripciones();
    if (d.profundidad++ == 0) {
        d.por_crt.clear();
        if (++d.generacion <= 0)
            d.generacion = 1;
    }
}

CacheDescripciones::~CacheDescripciones()
{
    auto& d = armado::descripciones();
    if (--d.profundidad == 0) {
        d.por_crt.clear();
        d.columnas.clear();
        d.codigos.clear();
        d.nombres.clear();
    }
}

}  // namespace dravolt
