#include "printing/armado_campos.h"

#include "base/bitacora.h"
#include "database/consultas.h"
#include "database/sentencias_preparadas.h"
#include "database/transaccion.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace dravolt {

std::unique_ptr<TArmado_campos> gl_armado_campos;

namespace {

QString n(int v) { return QString::number(v); }

// One row of TR600017 as the loading reads it.
struct Regla {
    QString nro_campo;
    int orden = 0;
    TValor_campo parte;
};

const QString kColumnasRegla = QStringLiteral(
    "select nro_campo, orden, campo, baja_linea, valor, tabla_referencia, campo_referencia, base_referencia, "
    "tipo_formato, formato");

// The rule of one row, read from the columns of kColumnasRegla: `columna(i)` is the row's i-th
// column as a Campo.
template <typename Columna>
Regla regla_de(Columna&& columna)
{
    Regla x;
    x.nro_campo = columna(0).AsString();
    x.orden = columna(1).AsInteger();
    x.parte.campo = columna(2).AsString();
    x.parte.baja_linea = columna(3).AsInteger() == 1;
    x.parte.valor_fijo = columna(4).AsString();
    x.parte.tabla_referencia = columna(5).AsString();
    x.parte.campo_referencia = columna(6).AsString();
    x.parte.base_referencia = columna(7).AsString();
    x.parte.tipo_formato = columna(8).AsString();
    x.parte.formato = columna(9).AsString();
    return x;
}

// The rule of the query's current row.
Regla regla_de_fila(TVtxQuery& q)
{
    return regla_de([&q](int i) { return q.Fields(i); });
}

// Reads the rules a statement returns, in the byte order of the field numbers (both engines
// alike), then by part.
std::vector<Regla> leo_reglas(TVtxQuery& q, const QStringList& lineas, const QVariantList& valores = {})
{
    q.Close();
    q.SQL.Clear();
    for (const QString& l : lineas)
        q.SQL.Add(l);
    if (valores.isEmpty())
        q.Open();
    else
        q.AbroPreparada(valores);
    std::vector<Regla> r;
    for (; !q.Eof(); q.Next()) {
        r.push_back(regla_de_fila(q));
    }
    q.Close();
    std::stable_sort(r.begin(), r.end(), [](const Regla& a, const Regla& b) {
        if (a.nro_campo != b.nro_campo)
            return a.nro_campo < b.nro_campo;
        return a.orden < b.orden;
    });
    return r;
}

// Sorts a set of rules in the byte order of the field numbers (both engines alike), then by part.
void ordeno_reglas(std::vector<Regla>& r)
{
    std::stable_sort(r.begin(), r.end(), [](const Regla& a, const Regla& b) {
        if (a.nro_campo != b.nro_campo)
            return a.nro_campo < b.nro_campo;
        return a.orden < b.orden;
    });
}

// The marker list of a statement over these kinds: "(?,?,?)".
QString marcas_de(const QList<int>& tipos)
{
    return QLatin1Char('(') + QStringList(tipos.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
}

// The rules of each of the kinds `tipos` for the company and destination: the rows of (empresa,
// pais), else of (empresa, 0), else of (-1, 0), each set in the order leo_reglas gives. Read with
// one statement. It may fail (a database without the table): inside a transaction it runs under a
// savepoint that travels with it (filas_de_lectura_protegida), so that a failure leaves the
// transaction usable, and the failure is logged and answered with nothing.
std::optional<QHash<int, std::vector<Regla>>> intento_reglas_empresa(DBConn& db, const QList<int>& tipos, int empresa,
                                                                     int pais)
{
    try {
        QVariantList valores;
        for (const int tipo : tipos)
            valores << tipo;
        valores << empresa << pais;
        const QList<QVariantList> filas = filas_de_lectura_protegida(
            db,
            kColumnasRegla + QStringLiteral(", empresa, pais, tipo\nfrom TR600017\nwhere tipo in ") + marcas_de(tipos)
                + QStringLiteral(" and empresa in (?, -1) and pais in (?, 0)\norder by nro_campo,orden"),
            valores);
        QHash<int, std::array<std::vector<Regla>, 3>> conjuntos;   // by kind: (empresa, pais), (empresa, 0), (-1, 0)
        for (const QVariantList& fila : filas) {
            const auto columna = [&fila](int i) { return Campo(QString(), fila.value(i)); };
            const int e = columna(10).AsInteger();
            const int p = columna(11).AsInteger();
            int cual = -1;
            if (e == empresa && p == pais)
                cual = 0;
            else if (e == empresa && p == 0)
                cual = 1;
            else if (e == -1 && p == 0)
                cual = 2;
            if (cual < 0)
                continue;
            conjuntos[columna(12).AsInteger()][static_cast<size_t>(cual)].push_back(regla_de(columna));
        }
        QHash<int, std::vector<Regla>> r;
        for (const int tipo : tipos) {
            std::vector<Regla>& elegidas = r[tipo];
            for (auto& c : conjuntos[tipo]) {
                if (c.empty())
                    continue;
                ordeno_reglas(c);
                elegidas = std::move(c);
                break;
            }
        }
        return r;
    } catch (const ErrorBase& e) {
        qCWarning(lcGeneral).noquote() << "Reglas de armado: falló la consulta de las reglas de tipo" << tipos
                                       << "de la empresa" << empresa << "y el país" << pais << ":" << e.texto();
        return std::nullopt;
    }
}

// The reference database's rules of each of the kinds `tipos`, each in the order leo_reglas gives.
// The values are taken from the statement as it steps: the rows are read once, not kept whole
// first and copied out again.
QHash<int, std::vector<Regla>> leo_reglas_referencia(DBConn& dna, const QList<int>& tipos)
{
    QVariantList valores;
    for (const int tipo : tipos)
        valores << tipo;
    QHash<int, std::vector<Regla>> r;
    for (const int tipo : tipos)
        r[tipo];
    leo_preparada(dna,
                  kColumnasRegla + QStringLiteral(", tipo\nfrom TR600017\nwhere tipo in ") + marcas_de(tipos)
                      + QStringLiteral("\norder by nro_campo,orden"),
                  valores, [&](QSqlQuery& q) {
                      const auto columna = [&q](int i) { return Campo(QString(), q.value(i)); };
                      while (q.next())
                          r[columna(10).AsInteger()].push_back(regla_de(columna));
                  });
    for (auto& reglas : r)
        ordeno_reglas(reglas);
    return r;
}

struct NombreCampo {
    QString nombre;
    bool varias = false;
};

// The rules of kind `tipo` of a company and destination on two databases (main, reference).
struct ClaveReglas {
    const DBConn* db = nullptr;
    const DBConn* dna = nullptr;
    int tipo = 0;
    int empresa = 0;
    int pais = 0;
    bool operator==(const ClaveReglas&) const = default;
};

size_t qHash(const ClaveReglas& c, size_t semilla = 0)
{
    return qHashMulti(semilla, c.db, c.dna, c.tipo, c.empresa, c.pais);
}

// The rules and names a load read, kept while one assembly scope lives (see
// armado::generacion_armado): the documents of one imported file read each rule set once.
struct ReglasLeidas {
    std::vector<Regla> reglas;
    QHash<QString, NombreCampo> nombres;
};

struct CacheReglas {
    int generacion = 0;
    QHash<ClaveReglas, ReglasLeidas> leidas;
    // The rows read, by the kind they were read for: the manifest's continuation sheets (kinds 3
    // and 4) share one.
    QHash<ClaveReglas, std::vector<Regla>> filas;
    // The field names of each kind, by reference database and kind.
    QHash<std::pair<const DBConn*, int>, QHash<QString, NombreCampo>> nombres;
    // What each collection was last loaded with in this scope: the key, how many fields it got and
    // its first one. Loaded again with the same key (the CRTs of one file, one after the other)
    // while it still holds those fields, it is left as it is instead of being built again: the
    // documents of an assembly read the rules and never change them.
    struct Cargada {
        ClaveReglas clave;
        int campos = 0;
        const armado::TCampo* primero = nullptr;
    };
    QHash<const TArmado_campos*, Cargada> cargadas;
};

CacheReglas& cache_reglas()
{
    static CacheReglas c;
    return c;
}

// The fields of the collection from the rules read, each with its name and multi-line flag.
void armo_reglas(TArmado_campos& R, const std::vector<Regla>& reglas, const QHash<QString, NombreCampo>& nombres)
{
    armado::TCampo* actual = nullptr;
    for (const Regla& r : reglas) {
        if (!actual || actual->nro_campo != r.nro_campo) {
            actual = &R.get_campo(r.nro_campo);
            const auto it = nombres.constFind(r.nro_campo);
            if (it != nombres.constEnd()) {
                actual->nombre_campo = it->nombre;
                actual->tieneVariasLineas = it->varias;
            }
        }
        actual->valores.add() = r.parte;
    }
}

void verifico_ancho(const QString& valor, int ancho, const char* columna)
{
    if (valor.size() > ancho)
        throw ErrorBase(QStringLiteral("La columna %1 de TR600017 admite como máximo %2 caracteres (el valor tiene %3)")
                            .arg(QLatin1String(columna))
                            .arg(ancho)
                            .arg(valor.size()));
}

}  // namespace

TArmado_campos::TArmado_campos(DBConn& db, DBConn& DNA)
    : cons(db), consDNA(DNA), consDNA1(DNA), m_db(db), m_dna(DNA)
{
}

TArmado_campos::TCampo& TArmado_campos::get_campo(const QString& nro_campo)
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if ((*it)->nro_campo == nro_campo)
            return **it;
    TCampo& c = add();
    c.nro_campo = nro_campo;
    return c;
}

TArmado_campos::TCampo& TArmado_campos::get_nombre_campo(const QString& nombre)
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if ((*it)->nombre_campo == nombre)
            return **it;
    TCampo& c = add();
    c.nombre_campo = nombre;
    return c;
}

QString TArmado_campos::doy_nombre_campo_por_codigo_campo(int tipo_doc, const QString& nro_campo)
{
    consDNA1.Close();
    consDNA1.SQL.Clear();
    consDNA1.SQL.Add(QStringLiteral("select nombre_campo from impte008"));
    consDNA1.SQL.Add(QStringLiteral("where codigo_campo=") + consDNA1.StrQuoted(nro_campo));
    consDNA1.SQL.Add(QStringLiteral("and documento=") + n(tipo_doc));
    consDNA1.Open();
    const QString r = consDNA1.Eof() ? QString() : consDNA1.Fields(0).AsString();
    consDNA1.Close();
    return r;
}

void TArmado_campos::cargoDatosRestantesDelCampo(int tipo_doc, const QString& nro_campo, TCampo& c)
{
    consDNA1.Close();
    consDNA1.SQL.Clear();
    consDNA1.SQL.Add(QStringLiteral("select nombre_campo, tieneVariasLineas from impte008"));
    consDNA1.SQL.Add(QStringLiteral("where codigo_campo=") + consDNA1.StrQuoted(nro_campo));
    consDNA1.SQL.Add(QStringLiteral("and documento=") + n(tipo_doc));
    consDNA1.Open();
    if (!consDNA1.Eof()) {
        c.nombre_campo = consDNA1.Fields(0).AsString();
        c.tieneVariasLineas = consDNA1.Fields(1).AsInteger() == 1;
    }
    consDNA1.Close();
}

namespace {

// The cache of this assembly scope, emptied when the scope is another one.
CacheReglas& cache_de(int generacion)
{
    CacheReglas& cache = cache_reglas();
    if (cache.generacion != generacion) {
        cache.leidas.clear();
        cache.filas.clear();
        cache.nombres.clear();
        cache.cargadas.clear();
        cache.generacion = generacion;
    }
    return cache;
}

ClaveReglas clave_reglas(const DBConn& db, const DBConn& dna, int tipo, int empresa, int pais)
{
    return {&db, &dna, tipo, empresa, pais};
}

// The rule rows of kind T (3 for 4) of the company and destination: the company's rules for the
// destination, else the company's for any country, else every company's (-1) for any country:
// the three read in one bound statement, and the first set that has rows taken; else the
// reference database's rules of the kind. Inside one assembly the documents of the other printed
// kinds follow (an imported file's CRTs and manifest): the rules of the three kinds are read at
// once and kept.
std::vector<Regla> filas_de_reglas(CacheReglas& cache, int generacion, DBConn& db, DBConn& dna, int T, int E, int P)
{
    if (generacion != 0)
        if (const auto leidas = cache.filas.constFind(clave_reglas(db, dna, T, E, P)); leidas != cache.filas.cend())
            return *leidas;
    std::vector<Regla> reglas;
    const QList<int> tipos = generacion != 0 && T >= 1 && T <= 3 ? QList<int>{1, 2, 3} : QList<int>{T};
    const auto propias = intento_reglas_empresa(db, tipos, E, P);
    std::optional<QHash<int, std::vector<Regla>>> referencia;
    for (const int t : tipos) {
        std::vector<Regla> r;
        if (propias && !propias->value(t).empty()) {
            r = propias->value(t);
        } else {
            if (!referencia)
                referencia = leo_reglas_referencia(dna, tipos);
            r = referencia->value(t);
        }
        if (t == T)
            reglas = r;
        if (generacion != 0)
            cache.filas.insert(clave_reglas(db, dna, t, E, P), std::move(r));
    }
    return reglas;
}

// The field names of each of the documents `documentos` in impte008 (with their multi-line flag,
// or without it), read in one bound statement into `por_documento`, straight from the statement.
void leo_nombres(DBConn& dna, const QList<int>& documentos, bool con_varias,
                 QHash<int, QHash<QString, NombreCampo>>& por_documento)
{
    // Only read: outside a transaction none is opened for it; inside one under a savepoint.
    lectura_protegida(dna, [&] {
        QVariantList valores;
        for (const int d : documentos)
            valores << d;
        leo_preparada(dna,
                      (con_varias ? QStringLiteral("select codigo_campo, nombre_campo, documento, tieneVariasLineas from impte008")
                                  : QStringLiteral("select codigo_campo, nombre_campo, documento from impte008"))
                          + QStringLiteral("\nwhere documento in ") + marcas_de(documentos),
                      valores, [&](QSqlQuery& q) {
                          const auto columna = [&q](int i) { return Campo(QString(), q.value(i)); };
                          while (q.next()) {
                              QHash<QString, NombreCampo>& de_este = por_documento[columna(2).AsInteger()];
                              const QString codigo = columna(0).AsString();
                              if (!de_este.contains(codigo))
                                  de_este.insert(codigo, {columna(1).AsString(), con_varias && columna(3).AsInteger() == 1});
                          }
                      });
    });
}

// The names of the given kind (kind 4 gets the second slot's names), read once; inside one
// assembly those of the four printed kinds at once, and kept.
QHash<QString, NombreCampo> nombres_de_campos(CacheReglas& cache, int generacion, DBConn& dna, int tipo)
{
    const auto clave_nombres = [&](int t) { return std::pair<const DBConn*, int>(&dna, t); };
    const auto guardados = generacion != 0 ? cache.nombres.constFind(clave_nombres(tipo)) : cache.nombres.cend();
    if (guardados != cache.nombres.cend())
        return *guardados;
    const QList<int> documentos = generacion != 0 && tipo >= 1 && tipo <= 4 ? QList<int>{1, 2, 3, 4} : QList<int>{tipo};
    QHash<int, QHash<QString, NombreCampo>> por_documento;
    try {
        leo_nombres(dna, documentos, true, por_documento);
    } catch (const ErrorBase&) {
        por_documento.clear();
        try {
            leo_nombres(dna, documentos, false, por_documento);     // a reference database without the multi-line column
        } catch (const ErrorBase& e) {
            qCWarning(lcGeneral).noquote() << "Reglas de armado: no se leyeron los nombres de impte008:" << e.texto();
        }
    }
    if (generacion != 0)
        for (const int d : documentos)
            cache.nombres.insert(clave_nombres(d), por_documento.value(d));
    return por_documento.value(tipo);
}

}  // namespace

void TArmado_campos::cargo(int tipo, int empresa, int pais_destino, bool /*filtroCamposMic*/)
{
    const int generacion = armado::generacion_armado();
    CacheReglas& cache = cache_de(generacion);
    const int E = empresa > 0 ? empresa : 0;
    const int P = pais_destino > 0 ? pais_destino : 0;
    const ClaveReglas clave = clave_reglas(m_db, m_dna, tipo, E, P);
    if (generacion != 0) {
        const auto cargada = cache.cargadas.constFind(this);
        if (cargada != cache.cargadas.cend() && cargada->clave == clave && cargada->campos == Count()
            && cargada->primero == get_item(0))
            return;
    }
    inicializar();
    const auto recuerdo = [&] {
        if (generacion != 0)
            cache.cargadas.insert(this, {clave, Count(), get_item(0)});
    };
    const auto guardada = generacion != 0 ? cache.leidas.constFind(clave) : cache.leidas.cend();
    if (guardada != cache.leidas.cend()) {
        armo_reglas(*this, guardada->reglas, guardada->nombres);
        recuerdo();
        return;
    }
    const std::vector<Regla> reglas =
        filas_de_reglas(cache, generacion, m_db, m_dna, tipo == 4 ? 3 : tipo, E, P);
    const QHash<QString, NombreCampo> nombres = nombres_de_campos(cache, generacion, m_dna, tipo);
    if (generacion != 0)
        cache.leidas.insert(clave, ReglasLeidas{reglas, nombres});
    armo_reglas(*this, reglas, nombres);
    recuerdo();
}

void TArmado_campos::cargo_dna(int tipo)
{
    const auto reglas = leo_reglas(consDNA, {kColumnasRegla, QStringLiteral("from TR600017"),
                                             QStringLiteral("where tipo=") + n(tipo),
                                             QStringLiteral("order by nro_campo,orden")});
    for (const Regla& r : reglas) {
        TCampo& c = get_campo(r.nro_campo);
        c.nombre_campo = doy_nombre_campo_por_codigo_campo(tipo, r.nro_campo);
        c.valores.add() = r.parte;
    }
}

void TArmado_campos::reescribo(int empresa, int pais, int tipo, const QString* nrocampo)
{
    // Widths first: PostgreSQL refuses what SQLite would store.
    for (const auto& c : m_items) {
        verifico_ancho(nrocampo ? *nrocampo : c->nro_campo, 30, "NRO_CAMPO");
        for (const auto& v : c->valores) {
            verifico_ancho(v->campo, 50, "campo");
            verifico_ancho(v->valor_fijo, 200, "valor");
            verifico_ancho(v->tabla_referencia, 50, "tabla_referencia");
            verifico_ancho(v->campo_referencia, 50, "campo_referencia");
            verifico_ancho(v->base_referencia, 50, "base_referencia");
            verifico_ancho(v->tipo_formato, 250, "Tipo_formato");
            verifico_ancho(v->formato, 250, "formato");
        }
    }
    const QString conjunto = QStringLiteral("where empresa = ") + n(empresa) + QStringLiteral(" and pais = ") + n(pais)
                             + QStringLiteral(" and tipo = ") + n(tipo)
                             + (nrocampo ? QStringLiteral(" and nro_campo = ") + cons.StrQuoted(*nrocampo) : QString());
    Transaccion tx(m_db);
    m_db.ejecuto(QStringLiteral("delete from TR600017\n") + conjunto);
    const QString insercion = QStringLiteral(
        "insert into TR600017 (empresa, pais, tipo, NRO_CAMPO, orden, campo, baja_linea, valor, def, "
        "tabla_referencia, campo_referencia, base_referencia, Tipo_formato, formato) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QSqlQuery q(m_db.base());
    q.setForwardOnly(true);
    if (!q.prepare(insercion))
        throw error_bd(q, insercion);
    const auto texto = [](const QString& s) { return s.isEmpty() ? QStringLiteral("") : s; };   // never NULL
    // A bound value stays for the next execution: the set's own columns are bound once (the
    // field's number once per field), each row binds only what changes.
    q.bindValue(0, empresa);
    q.bindValue(1, pais);
    q.bindValue(2, tipo);
    q.bindValue(8, QStringLiteral(""));
    bool escritas = false;
    for (const auto& c : m_items) {
        q.bindValue(3, texto(nrocampo ? *nrocampo : c->nro_campo));
        int j = 0;
        for (const auto& v : c->valores) {
            q.bindValue(4, j++);
            q.bindValue(5, texto(v->campo));
            q.bindValue(6, v->baja_linea ? 1 : 0);
            q.bindValue(7, texto(v->valor_fijo));
            q.bindValue(9, texto(v->tabla_referencia));
            q.bindValue(10, texto(v->campo_referencia));
            q.bindValue(11, texto(v->base_referencia));
            q.bindValue(12, texto(v->tipo_formato));
            q.bindValue(13, texto(v->formato));
            if (!q.exec())
                throw error_bd(q, insercion);
            escritas = true;
        }
    }
    // Rows just written belong to the set; only a set written without any is looked at.
    bool vacio = !escritas;
    if (vacio) {
        abro_sql(cons, {QStringLiteral("select empresa from TR600017"), conjunto});
        vacio = cons.Eof();
        cons.Close();
    }
    if (vacio) {
        // A set saved empty is still found, so that the defaults are not used for it.
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("insert into TR600017(empresa,pais,tipo,nro_campo,orden,campo,baja_linea, valor)"));
        cons.SQL.Add(QStringLiteral("values(") + n(empresa) + QStringLiteral(", ") + n(pais) + QStringLiteral(", ")
                     + n(tipo) + QStringLiteral(", ") + cons.StrQuoted(nrocampo ? *nrocampo : QStringLiteral("0"))
                     + QStringLiteral(", 0, 'VALOR FIJO', 0, '  ')"));
        cons.ExecSQL();
    }
    tx.commit();
}

void TArmado_campos::salvo(int empresa, int pais, int tipo)
{
    reescribo(empresa, pais, tipo, nullptr);
}

void TArmado_campos::SalvoXEmpDocPais(int empresa, int pais, int tipo, const QString& nrocampo)
{
    reescribo(empresa, pais, tipo, &nrocampo);
}

void TArmado_campos::EliminoCFG(int cod_emp, int tipo)
{
    ejecuto_sql(cons, {QStringLiteral("delete from TR600017"),
                       QStringLiteral("where empresa = ") + n(cod_emp),
                       QStringLiteral("and tipo = ") + n(tipo)});
}

void TArmado_campos::cambio_separador_de_miles(int empresa, int pais, int tipo, const QString& separador)
{
    verifico_ancho(separador, 250, "formato");
    ejecuto_sql(cons, {QStringLiteral("Update TR600017 set"),
                       QStringLiteral("formato = ") + cons.StrQuoted(separador),
                       QStringLiteral("where empresa = ") + n(empresa),
                       QStringLiteral("and pais = ") + n(pais),
                       QStringLiteral("and tipo = ") + n(tipo),
                       QStringLiteral("and tipo_formato = ") + cons.StrQuoted(QStringLiteral("FLOAT"))});
}

void TArmado_campos::cargo_campos(int cod_emp, int cod_pais, int tipo, ListaItems& combo)
{
    combo.limpio();
    abro_sql(cons, {QStringLiteral("select distinct(nro_campo) from TR600017"),
                    QStringLiteral("where tipo=") + n(tipo),
                    QStringLiteral("and empresa=") + n(cod_emp),
                    QStringLiteral("and pais=") + n(cod_pais),
                    QStringLiteral("order by nro_campo")});
    QStringList numeros;
    for (; !cons.Eof(); cons.Next())
        numeros << cons.Fields(0).AsString();
    cons.Close();
    std::sort(numeros.begin(), numeros.end());      // byte order on both engines
    for (const QString& nro : numeros)
        combo.agrego_clave(nro, nro);
}

void TArmado_campos::cargo_lv_descripcion_datos(int tipodoc, ListaItems& lv)
{
    lv.limpio();
    abro_sql(consDNA, {QStringLiteral("select codigo, descripcion"),
                       QStringLiteral("from TR600022"),
                       QStringLiteral("where tipo = ") + n(tipodoc),
                       QStringLiteral("order by descripcion")});
    lv.comienzo_cambios();
    for (; !consDNA.Eof(); consDNA.Next())
        lv.agrego_fila({consDNA.Fields(0).AsString(), consDNA.Fields(1).AsString()}, 0, false);
    lv.termino_cambios();
    consDNA.Close();
}

void TArmado_campos::CargoReferencias(const QString& NomCampo, const QString& nro_campo, int tipodoc, QString& tabla,
                                      QString& campo, QString& base, QString& tipof, QString& formato, QString& valor)
{
    // The column's rows read once, in the order the engine gives them; the first of the field and
    // kind, else (nothing found yet) the first of the kind, else the first of all is taken.
    struct Fila {
        std::optional<QString> nro_campo;      // none for a NULL, which equals nothing
        std::optional<int> tipo;
        std::array<QString, 6> valores;
    };
    std::vector<Fila> filas;
    lineas_sql(consDNA, {QStringLiteral("select nro_campo, tipo, tabla_referencia, campo_referencia, base_referencia, "
                                        "tipo_formato, formato, valor"),
                         QStringLiteral("from TR600017"), QStringLiteral("where campo=?")});
    consDNA.AbroPreparada({NomCampo});
    for (; !consDNA.Eof(); consDNA.Next()) {
        Fila& f = filas.emplace_back();
        if (!consDNA.Fields(0).IsNull())
            f.nro_campo = consDNA.Fields(0).AsString();
        if (!consDNA.Fields(1).IsNull())
            f.tipo = consDNA.Fields(1).AsInteger();
        for (size_t i = 0; i < f.valores.size(); ++i)
            f.valores[i] = consDNA.Fields(static_cast<int>(i) + 2).AsString();
    }
    consDNA.Close();
    const auto vacios = [&] {
        return tabla.isEmpty() && campo.isEmpty() && base.isEmpty() && tipof.isEmpty() && formato.isEmpty();
    };
    const auto tomo = [&](const std::function<bool(const Fila&)>& cumple) {
        for (const Fila& f : filas)
            if (cumple(f)) {
                tabla = f.valores[0];
                campo = f.valores[1];
                base = f.valores[2];
                tipof = f.valores[3];
                formato = f.valores[4];
                valor = f.valores[5];
                return;
            }
    };
    tomo([&](const Fila& f) { return f.nro_campo == nro_campo && f.tipo == tipodoc; });
    if (vacios())
        tomo([&](const Fila& f) { return f.tipo == tipodoc; });
    if (vacios())
        tomo([](const Fila&) { return true; });
}

}  // namespace dravolt
