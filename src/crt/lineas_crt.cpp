/*
 * Reads CRT lines and their allocations to manifests, to give package balances and to keep a
 * carried line's goods and number from changing. Line quantities come from TR600003 and
 * allocations from TR600009, matched by CRT key and line number. A writer goes through
 * verifico_mercaderia_lineas inside a transaction: it locks the CRT, compares, and asks
 * lineas_afectadas who carries the lines that change. The deletion check and the question before
 * an edit work on a MicsPorLinea read beforehand, so they take no lock and see nothing stored
 * later.
 */
#include "crt/lineas_crt.h"

#include "database/sentencias_preparadas.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "parties/maestro.h"
#include "crt/te_crt.h"
#include "crt/te_crt_interno.h"

#include <QMap>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace dravolt {

using namespace crt_interno;

QHash<int, double> saldos_bultos_de_lineas(DBConn& db, int cod_crt)
{
    return saldos_bultos_de_lineas(db, QList<int>{cod_crt}).value(cod_crt);
}

QHash<int, QHash<int, double>> saldos_bultos_de_lineas(DBConn& db, const QList<int>& crts)
{
    QHash<int, QHash<int, double>> saldos;
    // Reading through operator[] creates the entry, so a CRT with no rows in either table still
    // comes back, with an empty balance set.
    for (const int c : crts)
        saldos[c];
    const BultosDeLineas bultos = bultos_por_linea(db, crts);
    for (auto s = saldos.begin(); s != saldos.end(); ++s) {
        const QHash<int, double> suyos = bultos.paquetes.value(s.key());
        const QHash<int, double> asignados = bultos.asignados.value(s.key());
        // A line nobody has allocated reads 0 from value(), so 10 packages stay 10, and with 4
        // allocated the balance is 6.
        for (auto it = suyos.cbegin(); it != suyos.cend(); ++it)
            s->insert(it.key(), sin_ruido(it.value() - asignados.value(it.key())));
        // Allocations against a line with no stored packages show as a negative balance: 3
        // allocated gives -3.
        for (auto it = asignados.cbegin(); it != asignados.cend(); ++it)
            if (!suyos.contains(it.key()))
                s->insert(it.key(), sin_ruido(-it.value()));
    }
    return saldos;
}

double bultos_libres_de_linea(DBConn& db, int cod_crt, int linea, int mic)
{
    TVtxQuery q(db);
    const QString K = n(cod_crt);
    const QString L = n(linea);
    lineas_sql(q, {QStringLiteral("select (select sum(bultos) from TR600003 where numero = ") + K
                       + QStringLiteral(" and linea = ") + L + QStringLiteral("),"),
                   QStringLiteral("(select sum(bultos) from TR600009 where cod_crt = ") + K + QStringLiteral(" and linea = ")
                       + L + QStringLiteral(" and codigo <> ") + n(mic) + QLatin1Char(')')});
    q.Open();
    // The difference is taken in whole thousandths, which keeps binary fractions out of it: 0.3
    // less 0.1 is 300 - 100 = 200, so 0.2. It goes below zero when the other manifests allocate
    // more than the line has.
    const long long libres = milesimas(q.Fields(0).AsFloat()) - milesimas(q.Fields(1).AsFloat());
    q.Close();
    return static_cast<double>(libres) / 1000.0;
}

// Works in two passes: the first collects the lines whose given fields differ from the stored
// ones, the second refuses if another manifest carries one of them. It writes nothing itself, so
// the caller stores the goods in the same transaction, while what was compared still holds.
QList<int> verifico_mercaderia_lineas(DBConn& db, int cod_crt, const std::vector<MercaderiaLinea>& lineas, int mic)
{
    QList<int> cambian;
    if (lineas.empty())
        return cambian;
    // As every writer of the CRT's lines and their allocations: the CRT's row first, then what
    // is checked is read.
    bloqueo_crts_para_saldos(db, {cod_crt});
    QStringList numeros;
    bool con_texto = false;
    for (const MercaderiaLinea& l : lineas) {
        numeros << n(l.linea);
        con_texto = con_texto || l.texto.has_value();
    }
    const QString K = n(cod_crt);
    const QString en = QStringLiteral(" in (") + numeros.join(QLatin1Char(',')) + QLatin1Char(')');
    struct Guardada {
        QString descripcion;
        QString tipobulto;
        int moneda = 0;
        QString texto;   // the long description's stored pieces, joined
    };
    // Holds the stored lines alone, so a requested line missing here is passed over below as not
    // stored.
    QHash<int, Guardada> guardadas;
    QString numero_crt;
    TVtxQuery q(db);
    lineas_sql(q, {QStringLiteral("select l.linea, l.descripcion, l.tipobulto, l.moneda, c.numero from TR600003 l, "
                                  "TR600004 c"),
                   QStringLiteral("where l.numero = ") + K + QStringLiteral(" and l.linea") + en,
                   QStringLiteral("and c.codigo = l.numero")});
    for (q.Open(); !q.Eof(); q.Next()) {
        guardadas.insert(q.Fields(0).AsInteger(), {q.Fields(1).AsString().trimmed(), q.Fields(2).AsString().trimmed(),
                                                   q.Fields(3).AsInteger(), QString()});
        numero_crt = q.Fields(4).AsString().trimmed();
    }
    q.Close();
    if (con_texto && !guardadas.isEmpty()) {
        // The order by orden matters because the pieces are joined as they arrive, and joined in
        // another order they would pass for a changed text.
        lineas_sql(q, {QStringLiteral("select linea, texto from TR600127 where cod_crt = ") + K
                           + QStringLiteral(" and linea") + en,
                       QStringLiteral("order by linea, orden")});
        for (q.Open(); !q.Eof(); q.Next()) {
            const auto g = guardadas.find(q.Fields(0).AsInteger());
            if (g != guardadas.end())
                g->texto += q.Fields(1).AsString();
        }
        q.Close();
    }
    for (const MercaderiaLinea& l : lineas) {
        const auto g = guardadas.constFind(l.linea);
        // A line given twice is reported once, even when both entries differ from what is stored.
        if (g == guardadas.cend() || cambian.contains(l.linea))
            continue;
        // A field not given never counts as a change. Short texts are compared trimmed on both
        // sides, so "CAJA " equals "CAJA", while the long text must match to the character.
        const bool cambia = (l.descripcion && l.descripcion->trimmed() != g->descripcion)
                            || (l.texto && !g->texto.isEmpty() && *l.texto != g->texto)
                            || (l.tipobulto && l.tipobulto->trimmed() != g->tipobulto)
                            || (l.moneda && *l.moneda != g->moneda);
        if (cambia)
            cambian << l.linea;
    }
    if (cambian.isEmpty())
        return cambian;
    const MicsPorLinea afectadas = lineas_afectadas(db, cod_crt);
    for (const int linea : std::as_const(cambian)) {
        std::vector<MicQueLleva> otros = afectadas.value(linea);
        // The manifest doing the edit does not block itself: a line carried by 5 and 8 and edited
        // from 5 is still refused for 8, and one carried by 5 alone goes through. With mic 0 none
        // is set aside.
        std::erase_if(otros, [mic](const MicQueLleva& m) { return mic > 0 && m.codigo == mic; });
        if (!otros.empty())
            throw ErrorBase(QStringLiteral("La linea %1 del CRT %2 está afectada en los MIC %3: no se puede cambiar su "
                                           "descripción, su tipo de bulto ni su moneda. Quítela primero de esos "
                                           "manifiestos; no se guardó nada.")
                                .arg(linea)
                                .arg(numero_crt, nombro_mics(otros)));
    }
    return cambian;
}

void crt::cambio_mercaderia_linea(int cod_crt, int linea, const std::optional<QString>& cod_bulto,
                                  const std::optional<int>& cod_moneda, int mic)
{
    if (cod_bulto) {
        maestro::verifico_ancho(*cod_bulto, kTipoBulto, "tipobulto");
        // The text bound as its literal would store it, and refused where the literal is.
        static_cast<void>(literal_texto_sql(*cod_bulto, m_db->TipoMotor));
    }
    if (!cod_bulto && !cod_moneda)
        return;
    Transaccion tx(*m_db);
    MercaderiaLinea pedida;
    pedida.linea = linea;
    pedida.tipobulto = cod_bulto;
    pedida.moneda = cod_moneda;
    // An empty answer means the line is not stored or already has these values, and then no update
    // runs. When one of two given fields differs, both are written.
    if (!verifico_mercaderia_lineas(*m_db, cod_crt, {pedida}, mic).isEmpty()) {
        QStringList columnas;
        QVariantList valores;
        if (cod_moneda) {
            columnas << QStringLiteral("moneda = ?");
            valores << *cod_moneda;
        }
        if (cod_bulto) {
            columnas << QStringLiteral("tipobulto = ?");
            valores << texto_para_sql(*cod_bulto);
        }
        // The keys go last because the values fill the question marks from left to right.
        valores << cod_crt << linea;
        cons.EjecutoPreparada(QStringLiteral("update TR600003 set ") + columnas.join(QStringLiteral(", "))
                                  + QStringLiteral(" where numero = ? and linea = ?"),
                              valores);
    }
    tx.commit();
}

QString sentencia_crts_saldados(const QList<int>& crts)
{
    QStringList claves;
    for (const int c : crts)
        claves << n(c);
    // An empty list would leave "in ()", which is why crts_saldados returns before calling this.
    return QStringLiteral("select codigo from TR600004 where codigo in (") + claves.join(QLatin1Char(','))
           + QStringLiteral(") and saldado = 1");
}

QSet<int> crts_saldados(DBConn& db, const QList<int>& crts)
{
    QSet<int> r;
    if (crts.isEmpty())
        return r;
    TVtxQuery q(db);
    lineas_sql(q, {sentencia_crts_saldados(crts)});
    for (q.Open(); !q.Eof(); q.Next())
        r.insert(q.Fields(0).AsInteger());
    q.Close();
    return r;
}

}  // namespace dravolt

namespace dravolt {

namespace {

// Customs-numbered manifests first, by customs number; then the others by number.
void ordeno_mics(std::vector<MicQueLleva>& mics)
{
    // Numbers are compared as text, so M-10 comes before M-2. The key settles ties, which keeps
    // the order the same from one call to the next.
    std::stable_sort(mics.begin(), mics.end(), [](const MicQueLleva& a, const MicQueLleva& b) {
        const bool na = !a.numero_dna.isEmpty();
        const bool nb = !b.numero_dna.isEmpty();
        if (na != nb)
            return na;
        if (na && a.numero_dna != b.numero_dna)
            return a.numero_dna < b.numero_dna;
        if (a.numero != b.numero)
            return a.numero < b.numero;
        return a.codigo < b.codigo;
    });
}

// The manifests of these keys, by key.
QHash<int, MicQueLleva> mics_por_codigo(DBConn& db, const QList<int>& codigos)
{
    QHash<int, MicQueLleva> r;
    if (codigos.isEmpty())
        return r;
    QStringList claves;
    for (const int c : codigos)
        claves << n(c);
    TVtxQuery q(db);
    lineas_sql(q, {QStringLiteral("select codigo, numero, numero_dna from TR600007"),
                   QStringLiteral("where codigo in (") + claves.join(QLatin1Char(',')) + QLatin1Char(')')});
    for (q.Open(); !q.Eof(); q.Next()) {
        MicQueLleva m;
        m.codigo = q.Fields(0).AsInteger();
        m.numero = q.Fields(1).AsString().trimmed();
        m.numero_dna = q.Fields(2).AsString().trimmed();
        r.insert(m.codigo, m);
    }
    q.Close();
    // Every key asked gets an entry, so callers can take value() without checking that it is
    // there.
    for (const int c : codigos)
        if (!r.contains(c)) {
            // An allocation whose manifest row is gone still holds the line: named by its key.
            MicQueLleva m;
            m.codigo = c;
            m.numero = QStringLiteral("(código %1)").arg(c);
            r.insert(c, m);
        }
    return r;
}

}  // namespace

MicsPorLinea lineas_afectadas(DBConn& db, int cod_crt)
{
    MicsPorLinea r;
    if (cod_crt <= 0)
        return r;
    const QString K = n(cod_crt);
    // Only lines the CRT still has: an allocation left pointing at a line that is gone holds
    // nothing up.
    TVtxQuery q(db);
    // With distinct, a manifest holding several rows for one line is named once for it.
    lineas_sql(q, {QStringLiteral("select distinct a.linea, a.codigo from TR600009 a, TR600003 l"),
                   QStringLiteral("where a.cod_crt = ") + K, QStringLiteral("and l.numero = ") + K,
                   QStringLiteral("and l.linea = a.linea")});
    QMap<int, QList<int>> por_linea;
    QList<int> codigos;
    for (q.Open(); !q.Eof(); q.Next()) {
        const int mic = q.Fields(1).AsInteger();
        por_linea[q.Fields(0).AsInteger()] << mic;
        // One manifest can carry several lines, and its data is asked for once.
        if (!codigos.contains(mic))
            codigos << mic;
    }
    q.Close();
    const QHash<int, MicQueLleva> mics = mics_por_codigo(db, codigos);
    for (auto it = por_linea.cbegin(); it != por_linea.cend(); ++it) {
        std::vector<MicQueLleva>& v = r[it.key()];
        for (const int c : it.value())
            v.push_back(mics.value(c));
        ordeno_mics(v);
    }
    return r;
}

std::vector<MicQueLleva> mics_del_crt(DBConn& db, int cod_crt)
{
    std::vector<MicQueLleva> r;
    QList<int> codigos;
    TVtxQuery q(db);
    // Both tables are read because either may name a manifest the other lacks. No join to the
    // stored lines is made, so, unlike in lineas_afectadas, an allocation to a line that is gone
    // still counts here.
    for (const char* tabla : {"TR600008", "TR600009"}) {
        lineas_sql(q, {QStringLiteral("select distinct codigo from ") + QLatin1String(tabla),
                       QStringLiteral("where cod_crt = ") + n(cod_crt)});
        for (q.Open(); !q.Eof(); q.Next())
            if (!codigos.contains(q.Fields(0).AsInteger()))
                codigos << q.Fields(0).AsInteger();
        q.Close();
    }
    const QHash<int, MicQueLleva> mics = mics_por_codigo(db, codigos);
    for (const int c : codigos)
        r.push_back(mics.value(c));
    ordeno_mics(r);
    return r;
}

QString nombro_mics(const std::vector<MicQueLleva>& mics)
{
    QStringList nombres;
    for (const MicQueLleva& m : mics)
        nombres << (m.numero_dna.isEmpty() ? m.numero : m.numero + QStringLiteral(" (DNA ") + m.numero_dna + QLatin1Char(')'));
    return nombres.join(QStringLiteral(", "));
}

QString motivo_para_no_eliminar_linea(const MicsPorLinea& afectadas, const std::vector<crt_lin>& lineas,
                                      std::size_t indice)
{
    if (indice >= lineas.size())
        return QString();
    const int numero = static_cast<int>(indice) + 1;
    const crt_lin& l = lineas[indice];
    if (l.linea_guardada > 0 && afectadas.contains(l.linea_guardada))
        return QStringLiteral("No se puede eliminar la linea %1: está afectada en los MIC %2.")
            .arg(numero)
            .arg(nombro_mics(afectadas.value(l.linea_guardada)));
    // The lines after it move up one place: none that a manifest carries may change its number.
    for (std::size_t j = indice + 1; j < lineas.size(); ++j) {
        const int guardada = lineas[j].linea_guardada;
        if (guardada > 0 && afectadas.contains(guardada) && guardada != static_cast<int>(j))
            return QStringLiteral("No se puede eliminar la linea %1: la linea %2 está afectada en los MIC %3 y "
                                  "cambiaría de número.")
                .arg(numero)
                .arg(static_cast<int>(j) + 1)
                .arg(nombro_mics(afectadas.value(guardada)));
    }
    return QString();
}

// Text made of blanks alone counts as nothing, and the currency is not looked at, so a line with
// just a currency is taken as empty.
bool linea_con_datos(const crt_lin& l)
{
    const bool texto = std::any_of(l.LineasDescripcion.cbegin(), l.LineasDescripcion.cend(),
                                   [](const QString& t) { return !t.trimmed().isEmpty(); });
    return texto || !l.tipobulto.trimmed().isEmpty() || l.bultos != 0 || l.pesobruto != 0 || l.pesoneto != 0
           || l.valor != 0 || l.volumen != 0 || l.valorDeclarado != 0;
}

QString pregunta_cambio_linea_afectada(const MicsPorLinea& afectadas, const crt_lin& antes, const crt_lin& despues)
{
    if (antes.linea_guardada <= 0 || !afectadas.contains(antes.linea_guardada))
        return QString();
    // Compared as stored and shown: packages and weight in thousandths, the value in cents.
    const bool cambia = milesimas(antes.bultos) != milesimas(despues.bultos)
                        || milesimas(antes.pesobruto) != milesimas(despues.pesobruto)
                        || std::llround(antes.valor * 100) != std::llround(despues.valor * 100);
    // A difference lost in the rounding asks nothing: a value going from 10.001 to 10.004 is 1000
    // cents both times.
    if (!cambia)
        return QString();
    return QStringLiteral("La linea %1 está afectada en los MIC %2. ¿Desea cambiar sus bultos, su peso o su valor?")
        .arg(antes.linea)
        .arg(nombro_mics(afectadas.value(antes.linea_guardada)));
}

}  // namespace dravolt
