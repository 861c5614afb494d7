#include "base/bitacora.h"
#include "base/fechas.h"
#include "base/funciones.h"
#include "base/mensajes.h"
#include "database/dialecto.h"
#include "database/filas_enlazadas.h"
#include "database/filas_sql.h"
#include "database/filas_sqlite.h"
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
#include "crt/te_crt_interno.h"
#include "crt/te_crt_saldos.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace dravolt {

using namespace crt_interno;

// ---- Balances and shares ----

void crt::saldo_de_la_linea(int CodCrt, int linea, double& valor, double& peso, double& bultos)
{
    lineas_sql(cons, {QStringLiteral("select sum(bultos) as bultos, sum(valor) as valor, sum(pesobruto) as pesobruto "
                                     "from TR600003"),
                      QStringLiteral("where numero=") + n(CodCrt), QStringLiteral("and linea=") + n(linea)});
    cons.Open();
    const double b = cons.FieldByName(QStringLiteral("bultos")).AsFloat();
    const double v = cons.FieldByName(QStringLiteral("valor")).AsFloat();
    const double p = cons.FieldByName(QStringLiteral("pesobruto")).AsFloat();
    lineas_sql(cons, {QStringLiteral("select sum(valor) as valor, sum(bultos) as bultos, sum(pesobruto) as pesobruto "
                                     "from TR600009"),
                      QStringLiteral("where cod_crt=") + n(CodCrt), QStringLiteral("and linea=") + n(linea)});
    cons.Open();
    valor = sin_ruido(v - cons.FieldByName(QStringLiteral("valor")).AsFloat());
    peso = sin_ruido(p - cons.FieldByName(QStringLiteral("pesobruto")).AsFloat());
    bultos = sin_ruido(b - cons.FieldByName(QStringLiteral("bultos")).AsFloat());
    cons.Close();
}

void crt::actualizo_saldo_de_la_linea(int codigo, int linea)
{
    // Asked on this object's own connection, so that a save in progress sees its own rows. A
    // settled CRT keeps its lines without balance.
    const bool con_saldo = m_afectaciones->linea_de_crt_con_saldo(codigo, linea)
                           && crts_saldados(*m_db, {codigo}).isEmpty();
    lineas_sql(cons, {QStringLiteral("update TR600003 set "),
                      con_saldo ? QStringLiteral("saldo=1") : QStringLiteral("saldo=0"),
                      QStringLiteral("where numero = ") + n(codigo), QStringLiteral("and linea=") + n(linea)});
    ejecuto_o_falla(cons, QStringLiteral("No se pudo actualizar el saldo de la linea ") + n(linea));
}

QString lugares_en(const QList<int>& claves, QVariantList& valores)
{
    qsizetype lugares = 8;
    while (lugares < claves.size())
        lugares *= 2;
    for (const int c : claves)
        valores << c;
    while (valores.size() < lugares)
        valores << claves.back();
    return QStringLiteral(" in (") + QStringList(lugares, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
}

bool marcas_por_sentencias_guardadas(const TVtxQuery& cons)
{
    return FilasEnlazadas::se_usan(cons);
}

namespace {

// The packages read: each row says its part, 0 the lines' packages (with their marks when
// `con_marcas`), 1 what the manifests other than `salvo` allocate (no such part when `salvo` is
// empty). `en` is the condition on the CRT keys.
QString texto_paquetes(const QString& en, bool con_marcas, const QString& salvo)
{
    QString s = QStringLiteral("select 0, numero, linea, sum(bultos)")
                + (con_marcas ? QStringLiteral(", min(coalesce(saldo,-1)), max(coalesce(saldo,-1))") : QString())
                + QStringLiteral(" from TR600003 where numero") + en + QStringLiteral(" group by numero, linea");
    if (!salvo.isEmpty())
        s += QStringLiteral("\nunion all select 1, cod_crt, linea, sum(bultos)")
             + (con_marcas ? QStringLiteral(", 0, 0") : QString()) + QStringLiteral(" from TR600009 where cod_crt") + en
             + QStringLiteral(" and codigo <> ") + salvo + QStringLiteral(" group by cod_crt, linea");
    return s;
}

// One row of that read, its columns given by `campo`, added to `sumas`.
template <typename Columna>
void anoto_paquetes(SumasDeLineas& sumas, Columna&& campo)
{
    const QPair<int, int> p(campo(1).AsInteger(), campo(2).AsInteger());
    if (campo(0).AsInteger() != 0) {
        sumas.afectados[p] += campo(3).AsFloat();
        return;
    }
    sumas.paquetes.insert(p, campo(3).AsFloat());
    if (sumas.con_marcas)
        sumas.marcas.insert(p, {campo(4).AsInteger(), campo(5).AsInteger()});
}

}  // namespace

void leo_paquetes_de_lineas(TVtxQuery& cons, const QList<int>& crts, bool con_marcas, SumasDeLineas& sumas,
                            std::optional<int> salvo_mic)
{
    sumas.con_marcas = con_marcas;
    if (crts.isEmpty())
        return;
    QVariantList claves;
    const QString en = lugares_en(crts, claves);
    QVariantList valores = claves;
    if (salvo_mic) {
        valores += claves;
        valores << *salvo_mic;
    }
    lineas_sql(cons, {texto_paquetes(en, con_marcas, salvo_mic ? QStringLiteral("?") : QString())});
    cons.AbroPreparada(valores);
    for (; !cons.Eof(); cons.Next())
        anoto_paquetes(sumas, [&cons](int i) { return cons.Fields(i); });
    cons.Close();
}

QString sentencia_paquetes_de_lineas(const QList<int>& crts, bool con_marcas, int salvo_mic)
{
    QStringList claves;
    for (const int c : crts)
        claves << QString::number(c);
    return texto_paquetes(QStringLiteral(" in (") + claves.join(QLatin1Char(',')) + QLatin1Char(')'), con_marcas,
                          QString::number(salvo_mic));
}

void anoto_paquetes_de_lineas(Resultado& filas, SumasDeLineas& sumas)
{
    while (filas.siguiente())
        anoto_paquetes(sumas, [&filas](int i) { return filas.campo(i); });
}

void crt::actualizo_saldos_de_lineas(const std::vector<std::pair<int, int>>& lineas)
{
    using Par = QPair<int, int>;
    QList<int> crts;
    for (const auto& [c, l] : lineas)
        if (!crts.contains(c))
            crts << c;
    if (crts.isEmpty())
        return;
    QStringList claves;
    for (const int c : crts)
        claves << n(c);
    const QString en = QStringLiteral(" in (") + claves.join(QLatin1Char(',')) + QLatin1Char(')');
    // On SQLite a line whose stored mark is already the right one is left as it is, and the
    // others are written through one kept prepared statement, line by line: the engine runs inside
    // the program and its write lock already covers the whole database, while the many-term
    // condition below costs it more than the rows. Elsewhere every line is written, in statements
    // of up to 100 CRTs.
    const bool en_sqlite = marcas_por_sentencias_guardadas(cons);
    // The packages of each line and what the manifests allocate of it, as the one-line rule sums
    // them; on SQLite also the lowest and highest mark its rows hold (-1 for none).
    SumasDeLineas sumas;
    sumas.con_marcas = en_sqlite;
    try {
        // Read forward only, without a record kept per row.
        FilasSql lineas_crt(cons, {QStringLiteral("select numero, linea, sum(bultos)")
                                       + (en_sqlite ? QStringLiteral(", min(coalesce(saldo,-1)), max(coalesce(saldo,-1))")
                                                    : QString())
                                       + QStringLiteral(" from TR600003 where numero") + en
                                       + QStringLiteral(" group by numero, linea")});
        while (lineas_crt.siguiente()) {
            const Par p(lineas_crt.entero(0), lineas_crt.entero(1));
            sumas.paquetes.insert(p, lineas_crt.campo(2).AsFloat());
            if (en_sqlite)
                sumas.marcas.insert(p, {lineas_crt.entero(3), lineas_crt.entero(4)});
        }
        FilasSql asignadas(cons, {QStringLiteral("select cod_crt, linea, sum(bultos) from TR600009 where cod_crt") + en
                                      + QStringLiteral(" group by cod_crt, linea")});
        while (asignadas.siguiente())
            sumas.afectados.insert(Par(asignadas.entero(0), asignadas.entero(1)), asignadas.campo(2).AsFloat());
    } catch (const ErrorBase& e) {
        cons.Close();
        relanzo_si_es_de_la_base(e);
        const QString msg = QStringLiteral("No se pudieron cargar los datos de la linea ") + n(lineas.front().second)
                            + QStringLiteral(" en la relacion con el crt");
        qCWarning(lcBD).noquote() << msg << ":" << e.texto();
        throw ErrorBase(msg);
    }
    actualizo_saldos_de_lineas(lineas, sumas);
}

namespace {

// The lines once each, in the order first met.
std::vector<QPair<int, int>> lineas_unicas(const std::vector<std::pair<int, int>>& lineas)
{
    using Par = QPair<int, int>;
    std::vector<Par> unicas;
    QSet<Par> vistas;
    for (const auto& [c, l] : lineas) {
        if (vistas.contains(Par(c, l)))
            continue;
        vistas.insert(Par(c, l));
        unicas.emplace_back(c, l);
    }
    return unicas;
}

// On SQLite, each line's mark through a kept statement.
void escribo_marcas_guardadas(TVtxQuery& cons, const std::vector<std::pair<QPair<int, int>, int>>& a_escribir)
{
    cons.Close();
    // Consecutive lines of one CRT that take the same mark go up to eight at a time
    // through a second kept statement (its unused places repeat the last line).
    constexpr size_t kPorSentencia = 8;
    for (size_t i = 0; i < a_escribir.size();) {
        const auto& [p, marca] = a_escribir[i];
        size_t fin = i + 1;
        while (fin < a_escribir.size() && fin - i < kPorSentencia && a_escribir[fin].first.first == p.first
               && a_escribir[fin].second == marca)
            ++fin;
        if (fin - i == 1) {
            const QString sentencia = QStringLiteral("update TR600003 set saldo=? where numero=? and linea=?");
            const QVariantList valores{marca, p.first, p.second};
            ejecuto_preparada(cons.Database(), sentencia, valores);
            cons.anoto_escritura(sentencia, valores, i == 0);
        } else {
            QVariantList valores{marca, p.first};
            for (size_t j = i; j < fin; ++j)
                valores << a_escribir[j].first.second;
            while (valores.size() < qsizetype(2 + kPorSentencia))
                valores << a_escribir[fin - 1].first.second;
            const QString sentencia =
                QStringLiteral("update TR600003 set saldo=? where numero=? and linea in (?,?,?,?,?,?,?,?)");
            ejecuto_preparada(cons.Database(), sentencia, valores);
            cons.anoto_escritura(sentencia, valores, i == 0);
        }
        i = fin;
    }
}

// Per mark, the lines grouped by CRT, in statements of up to 100 CRTs.
std::vector<SentenciaConValores> marcas_agrupadas(const QList<int> (&orden)[2], const QHash<int, QStringList> (&grupos)[2])
{
    std::vector<SentenciaConValores> sentencias;
    for (int marca = 0; marca < 2; ++marca) {
        constexpr int kCrtsPorSentencia = 100;
        for (qsizetype i = 0; i < orden[marca].size(); i += kCrtsPorSentencia) {
            QStringList condiciones;
            for (const int c : orden[marca].mid(i, kCrtsPorSentencia))
                condiciones << QStringLiteral("(numero = ") + n(c) + QStringLiteral(" and linea in (")
                                   + grupos[marca].value(c).join(QLatin1Char(',')) + QStringLiteral("))");
            sentencias.push_back({QStringLiteral("update TR600003 set saldo=") + n(marca) + QStringLiteral("\nwhere ")
                                      + condiciones.join(QStringLiteral("\n or ")),
                                  {}});
        }
    }
    return sentencias;
}

// The marks under one savepoint of the caller's transaction (a transaction of their own outside
// one). Where statements travel together, the grouped ones go in one message that carries the
// savepoint. Elsewhere each runs as it is, after the kept statements' lines: the grouped texts
// differ from one save to the next, and keeping them prepared would push out the statements the
// connection runs again and again.
void escribo_marcas(TVtxQuery& cons, const std::vector<std::pair<QPair<int, int>, int>>& a_escribir,
                    const std::vector<SentenciaConValores>& agrupadas)
{
    DBConn& db = cons.Database();
    cons.Close();
    if (a_escribir.empty() && dialecto(db).sentencias_en_un_envio()) {
        dialecto(db).ejecuto_bajo_un_punto(db, agrupadas);
        for (size_t i = 0; i < agrupadas.size(); ++i)
            cons.anoto_escritura(agrupadas[i].texto, {}, i == 0);
        return;
    }
    Transaccion tx(db);
    if (!a_escribir.empty())
        escribo_marcas_guardadas(cons, a_escribir);
    for (const SentenciaConValores& s : agrupadas)
        ejecuto_sql(cons, {s.texto});
    tx.commit();
}

}  // namespace

namespace {

// The marks of a set of lines, as computed from the sums: the lines once each, and the marks to
// write, either line by line (kept statements, SQLite) or grouped per mark and CRT.
struct MarcasCalculadas {
    std::vector<QPair<int, int>> unicas;
    std::vector<std::pair<QPair<int, int>, int>> a_escribir;
    QList<int> orden[2];
    QHash<int, QStringList> grupos[2];
    bool en_sqlite = false;
    bool nada = true;     // nothing to write
};

MarcasCalculadas calculo_marcas(TVtxQuery& cons, const std::vector<std::pair<int, int>>& lineas,
                                const SumasDeLineas& sumas)
{
    using Par = QPair<int, int>;
    MarcasCalculadas r;
    r.unicas = lineas_unicas(lineas);
    if (r.unicas.empty())
        return r;
    // With the marks read, only a line whose stored mark is not already the right one is written:
    // on SQLite through kept statements, on a database server in grouped statements.
    const bool solo_cambiadas = sumas.con_marcas;
    r.en_sqlite = solo_cambiadas && marcas_por_sentencias_guardadas(cons);
    const QHash<Par, double>& paquetes = sumas.paquetes;
    const QHash<Par, double>& afectados = sumas.afectados;
    const QHash<Par, QPair<int, int>>& marcas = sumas.marcas;
    // The lines of a settled CRT keep no balance, whatever the manifests allocate of them, until a
    // save of the CRT opens it again (read under the CRTs' locks its callers hold).
    QList<int> crts;
    for (const Par& p : r.unicas)
        if (!crts.contains(p.first))
            crts << p.first;
    const bool preguntados = std::all_of(crts.cbegin(), crts.cend(),
                                         [&sumas](int c) { return sumas.saldados_preguntados.contains(c); });
    const QSet<int> saldados = preguntados ? sumas.saldados : crts_saldados(cons.Database(), crts);
    // Per mark, the lines grouped by CRT in the order first met.
    for (const Par& p : r.unicas) {
        const int marca = !saldados.contains(p.first) && hay_saldo(paquetes.value(p), afectados.value(p)) ? 1 : 0;
        if (solo_cambiadas) {
            // A line without rows has nothing to write either.
            const auto m = marcas.constFind(p);
            if (m == marcas.constEnd() || (m->first == marca && m->second == marca))
                continue;
        }
        if (r.en_sqlite) {
            r.a_escribir.emplace_back(p, marca);
            continue;
        }
        if (!r.grupos[marca].contains(p.first))
            r.orden[marca] << p.first;
        r.grupos[marca][p.first] << n(p.second);
    }
    r.nada = solo_cambiadas && r.a_escribir.empty() && r.orden[0].isEmpty() && r.orden[1].isEmpty();
    return r;
}

}  // namespace

void crt::actualizo_saldos_de_lineas(const std::vector<std::pair<int, int>>& lineas, const SumasDeLineas& sumas)
{
    const MarcasCalculadas m = calculo_marcas(cons, lineas, sumas);
    if (m.unicas.empty() || m.nada)
        return;
    try {
        escribo_marcas(cons, m.a_escribir, marcas_agrupadas(m.orden, m.grupos));
    } catch (const ErrorBase& e) {
        relanzo_si_es_de_la_base(e);
        qCWarning(lcBD).noquote() << "Las marcas de saldo se escriben línea por línea:" << e.texto();
        for (const auto& p : m.unicas)
            actualizo_saldo_de_la_linea(p.first, p.second);
    }
}

std::optional<std::vector<SentenciaConValores>> crt::sentencias_de_saldos(const std::vector<std::pair<int, int>>& lineas,
                                                                          const SumasDeLineas& sumas)
{
    const MarcasCalculadas m = calculo_marcas(cons, lineas, sumas);
    if (m.en_sqlite)
        return std::nullopt;
    if (m.unicas.empty() || m.nada)
        return std::vector<SentenciaConValores>();
    return marcas_agrupadas(m.orden, m.grupos);
}

void crt::anoto_saldos_escritos(const std::vector<SentenciaConValores>& sentencias)
{
    cons.Close();
    for (size_t i = 0; i < sentencias.size(); ++i)
        cons.anoto_escritura(sentencias[i].texto, sentencias[i].valores, i == 0);
}

// The one lock of every writer of CRT lines, their allocations to manifests and their balance
// marks (the CRT save, every CRT deletion, settlement, the manifest save and delete, the import,
// and cambio_mercaderia_linea, the one writer of a carried line's goods outside the CRT save):
// the rows of these CRTs in key order, until the enclosing transaction ends, taken before the
// writer reads what it checks. Whoever comes second waits and then reads what the first
// committed, and recomputes the marks from the allocations it sees. A manifest writer holds its
// own manifest's row first (its header); nothing that holds CRT rows then waits on a manifest.
// On SQLite the writing transaction holds the whole database; one that has not written yet takes
// the write lock here. Must run inside a Transaccion.
void bloqueo_crts_para_saldos(DBConn& db, QList<int> codigos)
{
    if (codigos.isEmpty())
        return;
    // Row locks taken in key order, so two writers never wait on each other in a circle.
    dialecto(db).bloqueo_filas(db, QStringLiteral("TR600004"), QStringLiteral("codigo"), codigos);
}

void crt::seteo_con_saldo_a_la_linea(int CodCrt, int linea)
{
    lineas_sql(cons, {QStringLiteral("update TR600003"), QStringLiteral("set saldo = 1"),
                      QStringLiteral("where numero=") + n(CodCrt), QStringLiteral("and linea=") + n(linea)});
    cons.ExecSQL();
}

double crt::prorrateo(int tipo, double monto, double valor, double bultos, double peso) const
{
    double W = 0, P = 0, V = 0;
    for (const auto& l : m_lineas) {
        W += l->pesobruto;
        P += l->bultos;
        V += l->valor;
    }
    double factor = 0;
    if (tipo == 1 && milesimas(W) > 0)
        factor = peso / W;
    else if (tipo == 2 && milesimas(P) > 0)
        factor = bultos / P;
    else if (tipo == 3 && milesimas(V) > 0)
        factor = valor / V;
    return monto * factor;
}

double crt::flete_prorrateado(double valor, double bultos, double peso) const
{
    return prorrateo(Prorrateo_Flete, Monto_Flete, valor, bultos, peso);
}

double crt::seguro_prorrateado(double valor, double bultos, double peso) const
{
    return prorrateo(Prorrateo_Seguro, Monto_Seguro, valor, bultos, peso);
}

double crt::Doy_Saldo(const char* columna, int crt, int LinCrt)
{
    const QString c = QLatin1String(columna);
    auto suma = [&](const QString& tabla, const QString& clave) {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select sum(") + c + QStringLiteral(") as Suma from ") + tabla);
        cons.SQL.Add(QStringLiteral("where ") + clave + QStringLiteral("=") + n(crt));
        if (LinCrt > 0)
            cons.SQL.Add(QStringLiteral("and linea=") + n(LinCrt));
        cons.Open();
        const double r = cons.FieldByName(QStringLiteral("Suma")).AsFloat();
        cons.Close();
        return r;
    };
    const double total = suma(QStringLiteral("TR600003"), QStringLiteral("numero"));
    const double afectado = suma(QStringLiteral("TR600009"), QStringLiteral("cod_Crt"));
    const double r = total - afectado;
    return milesimas(r) < 1 ? 0.0 : sin_ruido(r);
}

double crt::Doy_Saldo_Bultos(int crt, int LinCrt)
{
    return Doy_Saldo("bultos", crt, LinCrt);
}

double crt::Doy_Saldo_Peso(int crt, int LinCrt)
{
    return Doy_Saldo("pesobruto", crt, LinCrt);
}

double crt::Doy_Saldo_Valor(int crt, int LinCrt)
{
    return Doy_Saldo("valor", crt, LinCrt);
}

bool crt::tiene_saldo(int cod_crt)
{
    return hay_fila(cons2, {QStringLiteral("select * from TR600004 c, TR600003 l"),
                            QStringLiteral("where c.codigo=") + n(cod_crt), QStringLiteral("and l.numero=c.codigo"),
                            QStringLiteral("and l.saldo=1")});
}

// ---- afectaciones_crt ----

afectaciones_crt::afectaciones_crt(DBConn& db) : cons(db)
{
    cons.LeoCompleto = true;
}

void afectaciones_crt::uso_maestros(const Maestros* maestros)
{
    if (maestros)
        m_maestros.emplace(*maestros);
    else
        m_maestros.reset();
}

bool afectaciones_crt::linea_de_crt_con_saldo(int crt, int linea)
{
    double paquetes = 0;
    double afectados = 0;
    try {
        lineas_sql(cons, {QStringLiteral("select sum(valor) as valor, sum(bultos) as bultos, "
                                         "sum(pesobruto) as pesobruto from TR600003"),
                          QStringLiteral("where numero=") + n(crt), QStringLiteral("and linea=") + n(linea)});
        cons.Open();
        paquetes = cons.FieldByName(QStringLiteral("bultos")).AsFloat();
        cons.Close();
        lineas_sql(cons, {QStringLiteral("select sum(valor) as valor, sum(bultos) as bultos, "
                                         "sum(pesobruto) as pesobruto from TR600009"),
                          QStringLiteral("where cod_crt=") + n(crt), QStringLiteral("and linea=") + n(linea)});
        cons.Open();
        afectados = cons.FieldByName(QStringLiteral("bultos")).AsFloat();
        cons.Close();
    } catch (const ErrorBase& e) {
        cons.Close();
        relanzo_si_es_de_la_base(e);
        const QString msg = QStringLiteral("No se pudieron cargar los datos de la linea ") + n(linea)
                            + QStringLiteral(" en la relacion con el crt");
        qCWarning(lcBD).noquote() << msg << ":" << e.texto();
        throw ErrorBase(msg);
    }
    return hay_saldo(paquetes, afectados);
}

bool afectaciones_crt::crt_es_parcial(int cod_crt)
{
    // The manifests that carry it, the packages they carry and the CRT's own, in one statement
    // (one trip to a server, one snapshot).
    const QString K = n(cod_crt);
    lineas_sql(cons, {QStringLiteral("select (select count(*) from TR600008 where cod_crt=") + K + QStringLiteral("),"),
                      QStringLiteral("(select sum(bultos) from TR600009 where cod_crt=") + K + QStringLiteral("),"),
                      QStringLiteral("(select sum(bultos) from TR600003 where numero=") + K + QStringLiteral(")")});
    cons.Open();
    const int manifiestos = cons.Fields(0).AsInteger();
    const double afectado = cons.Fields(1).AsFloat();
    const double total = cons.Fields(2).AsFloat();
    cons.Close();
    if (manifiestos > 1)
        return true;
    return milesimas(afectado) != milesimas(total);
}

void afectaciones_crt::cargo_empresas_con_crts_con_saldo(ListaItems& combo)
{
    combo.limpio();
    // Each CRT asked only whether one of its lines has a balance (its first such line answers),
    // rather than every line with balance joined and grouped back to its company.
    lineas_sql(cons, {QStringLiteral("select e.codigo,e.nombre"), QStringLiteral("from TR600110 e"),
                      QStringLiteral("where e.codigo in (select c.empresa from TR600004 c where exists"),
                      QStringLiteral("(select 1 from TR600003 l where l.numero = c.codigo and l.saldo = 1))"),
                      QStringLiteral("order by e.nombre")});
    // Parsed once per connection: the manifest editor reads the list at every opening.
    for (cons.AbroPreparada({}); !cons.Eof(); cons.Next())
        agrego_item_combo(combo, cons.FieldByName(QStringLiteral("nombre")).AsString(),
                          cons.FieldByName(QStringLiteral("codigo")).AsInteger());
    cons.Close();
}

void afectaciones_crt::cargo_crts_con_saldo(int empresa, ListaRegistros& lista)
{
    lista.comienzo_cambios();
    lista.limpio();
    lineas_sql(cons, {QStringLiteral("select c.codigo,c.numero,c.remitente,c.destinatario from TR600004 c, TR600003 l"),
                      QStringLiteral("where c.empresa=") + n(empresa), QStringLiteral("and c.codigo=l.numero"),
                      QStringLiteral("and l.saldo=1"),
                      QStringLiteral("group by c.codigo,c.numero,c.remitente,c.destinatario"),
                      QStringLiteral("order by c.numero")});
    CacheNombres clientes_([this](int c) { return nombre_cliente(m_maestros, c); });
    for (cons.Open(); !cons.Eof(); cons.Next()) {
        id_en_lista r;
        r.codigo = cons.FieldByName(QStringLiteral("codigo")).AsInteger();
        lista.agrego({cons.FieldByName(QStringLiteral("numero")).AsString(),
                      clientes_(cons.FieldByName(QStringLiteral("remitente")).AsInteger()),
                      clientes_(cons.FieldByName(QStringLiteral("destinatario")).AsInteger())},
                     r);
    }
    cons.Close();
    lista.termino_cambios();
}

void afectaciones_crt::cargo_crts_no_afectados(int empresa, ListaRegistros& lista, const QString& fechaDesde,
                                               const QString& fechaHasta)
{
    lista.comienzo_cambios();
    lista.limpio();
    lineas_sql(cons, {QStringLiteral("select c.codigo, c.numero, c.remitente, c.destinatario, c.fecha_creado"),
                      QStringLiteral("from TR600004 c"), QStringLiteral("where c.empresa =") + n(empresa),
                      QStringLiteral("and c.fecha_creado >=") + cons.StrQuoted(fechaDesde),
                      QStringLiteral("and c.fecha_creado <=") + cons.StrQuoted(fechaHasta),
                      QStringLiteral("group by c.codigo, c.numero, c.remitente, c.destinatario, c.fecha_creado"),
                      QStringLiteral("HAVING (SELECT count(cod_crt) FROM TR600008 WHERE cod_crt = c.codigo) = 0"),
                      QStringLiteral("order by c.numero")});
    CacheNombres clientes_([this](int c) { return nombre_cliente(m_maestros, c); });
    for (cons.Open(); !cons.Eof(); cons.Next()) {
        id_en_lista r;
        r.codigo = cons.FieldByName(QStringLiteral("codigo")).AsInteger();
        lista.agrego({cons.FieldByName(QStringLiteral("numero")).AsString(),
                      clientes_(cons.FieldByName(QStringLiteral("remitente")).AsInteger()),
                      clientes_(cons.FieldByName(QStringLiteral("destinatario")).AsInteger()),
                      formateo_fecha(cons.FieldByName(QStringLiteral("fecha_creado")).AsString(),
                                     QStringLiteral("dd/MM/yyyy"))},
                     r);
    }
    cons.Close();
    lista.termino_cambios();
}

}  // namespace dravolt
