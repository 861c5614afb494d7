// The save of a manifest's CRTs and their lines: what the stored manifest allocated read, the
// CRTs concerned locked, the balances checked under the locks, the rows rewritten and the lines'
// balance marks recomputed.
#include "base/bitacora.h"
#include "base/fechas.h"
#include "base/funciones.h"
#include "base/mensajes.h"
#include "base/reloj.h"
#include "database/consultas.h"
#include "database/dialecto.h"
#include "database/esquema.h"
#include "database/filas_enlazadas.h"
#include "database/filas_sqlite.h"
#include "database/resultados.h"
#include "database/sentencias_preparadas.h"
#include "database/transaccion.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"
#include "reference/utiles_referencia.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "parties/te_semis.h"
#include "crt/lineas_crt.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "mic/te_mic_filas.h"
#include "mic/te_mic_interno.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>

namespace dravolt {

using namespace mic_interno;

namespace {

// The heads of the manifest's row inserts, for the multi-row statements and the prepared ones.
constexpr const char* kCabezaCrts =
    "insert into TR600008 (codigo,orden,cod_crt,numero_dna,imagen,sec_imagen,imagen_num,sec_imagen_num,operacion) values";
constexpr const char* kCabezaLineas = "insert into TR600009 (codigo,orden,cod_crt,linea,valor,bultos,pesobruto,"
                                      "monto_flete,monto_seguro,operacion,numerado,tipobulto) values";
constexpr const char* kCabezaContenedores =
    "insert into TR600019 (codigo,conocimiento,linea,contenedor,operacion,bultos,numerado) values";

// The rows of the manifest's CRTs, their lines, the lines' containers and the CRTs' images, each
// with the values of the literal rows Mic_CRTS::salvo writes otherwise, in the same order. Made
// whole before any is written, so that a value no bound row takes (a text with a NUL) is found
// before the first row: the rows then go the literal way, with nothing to undo.
struct FilasDelManifiesto {
    std::vector<QVariantList> crts, lineas, contenedores, imagenes;
};

FilasDelManifiesto armo_filas_enlazadas(int codigo, const TVtxQuery& cons, Mic_CRTS& crts)
{
    using F = FilasEnlazadas;
    // The engine's way with bound decimals, asked once for the rows' hundreds of numbers.
    const bool como_texto = dialecto(cons.Database()).decimales_ligados_como_texto();
    const auto numero = [&](double v) { return F::numero_ligado(cons, v, como_texto); };
    FilasDelManifiesto r;
    r.crts.reserve(crts.Count());
    for (int i = 0; i < crts.Count(); ++i) {
        const Mic_CRT& m = *crts.get_item(i);
        r.crts.push_back({codigo, i, m.cod_crt, m.numero_dna, m.imagen, m.sec_imagen, m.imagen_num, m.sec_imagen_num,
                          F::texto(operacion_a_guardar(m.operacion, m.operacion_dna))});
    }
    // Per CRT, in the order first met, the entry whose images are written: an entry repeated
    // later replaces them, as rewriting did. Every entry's images are numbered for the save.
    QList<int> con_imagenes;
    QHash<int, const Mic_CRT*> de_imagenes;
    QStringList numeradas;
    for (int i = 0; i < crts.Count(); ++i) {
        Mic_CRT& m = *crts.get_item(i);
        for (int j = 0; j < m.lineas.Count(); ++j) {
            const Mic_linea& l = *m.lineas.get_item(j);
            r.lineas.push_back({codigo, j, m.cod_crt, l.linea, numero(l.valor), numero(l.bultos), numero(l.pesobruto),
                                numero(l.monto_flete), numero(l.monto_seguro),
                                F::texto(operacion_a_guardar(l.operacion, l.operacion_dna)), l.numerado ? 1 : 0,
                                F::texto(l.tipoBulto)});
        }
        for (int j = 0; j < m.lineas.Count(); ++j) {
            const Mic_linea& l = *m.lineas.get_item(j);
            for (int k = 0; k < l.Asoc_Cont.Count(); ++k) {
                const aso_linea_conten& a = *l.Asoc_Cont.get_item(k);
                r.contenedores.push_back({codigo, m.cod_crt, l.linea, F::texto(a.contenedor), F::texto(a.operacion),
                                          numero(a.bultos), a.numerado ? 1 : 0});
            }
        }
        if (!de_imagenes.contains(m.cod_crt))
            con_imagenes << m.cod_crt;
        de_imagenes[m.cod_crt] = &m;
        numeradas.clear();
        m.imagenes.filas_para_guardar(codigo, m.cod_crt, cons, numeradas);
    }
    for (const int c : con_imagenes) {
        const mic_crt_imagenes& imagenes = de_imagenes.value(c)->imagenes;
        for (int j = 0; j < imagenes.Count(); ++j) {
            const mic_crt_imagen& x = *imagenes.get_item(j);
            r.imagenes.push_back({x.mic, x.crt, x.orden, x.imagen, x.secuencial, F::texto(x.operacion)});
        }
    }
    return r;
}

// The rows written: on SQLite each bound to the connection's kept prepared statement of its
// table; on a server in multi-row statements of up to 100 rows with their values bound, each
// statement prepared once per connection (the server neither reads nor plans the rows' literals
// again at every save).
void inserto_enlazadas(TVtxQuery& cons, const FilasDelManifiesto& filas)
{
    using F = FilasEnlazadas;
    const std::pair<QString, const std::vector<QVariantList>*> tablas[] = {
        {QLatin1String(kCabezaCrts), &filas.crts},
        {QLatin1String(kCabezaLineas), &filas.lineas},
        {QLatin1String(kCabezaContenedores), &filas.contenedores},
        {mic_crt_imagenes::cabeza_insercion(), &filas.imagenes},
    };
    const bool en_manejador = F::se_usan(cons);
    for (const auto& [cabeza, de_la_tabla] : tablas) {
        if (de_la_tabla->empty())
            continue;
        const int columnas = static_cast<int>(de_la_tabla->front().size());
        if (!en_manejador) {
            inserto_lotes_enlazados(cons, cabeza, columnas, *de_la_tabla);
            continue;
        }
        const F escritor(cons, cabeza, columnas);
        for (const QVariantList& fila : *de_la_tabla)
            escritor.inserto(fila);
    }
}

}  // namespace

namespace {

// The lines the manifest carries, of all its CRTs: the sets and sums kept by line are made that
// large at once instead of growing (and rehashing) line by line.
qsizetype lineas_llevadas(const Mic_CRTS& crts)
{
    qsizetype n = 0;
    for (const auto& m : crts)
        n += m->lineas.Count();
    return n;
}

// The CRT's number as the messages name it.
QString numero_de_crt(const Mic_CRT& m, TVtxQuery& cons)
{
    if (!m.numero_crt.trimmed().isEmpty())
        return m.numero_crt.trimmed();
    abro_sql(cons, {QStringLiteral("select numero from TR600004 where codigo=") + n(m.cod_crt)});
    // A CRT deleted before its number was ever read is named by what happened to it, never by its key.
    const QString numero = cons.Eof() ? QStringLiteral("que otra estación eliminó") : cons.Fields(0).AsString().trimmed();
    cons.Close();
    return numero;
}

// A line of which all manifests would allocate more packages than it has, once this manifest
// (key `codigo`) stores `crts`, refuses the save when the manifest allocates more of it than it
// did. `paquetes` are the lines' packages, `otros` what the other manifests allocate of them and
// `propios` what the stored manifest did, read under the CRTs' locks.
void verifico_saldos(const Mic_CRTS& crts_mic, const QHash<QPair<int, int>, double>& paquetes,
                     const QHash<QPair<int, int>, double>& otros, const QHash<QPair<int, int>, double>& propios,
                     TVtxQuery& cons)
{
    // What this save allocates of each CRT line, by line.
    using Par = QPair<int, int>;
    QHash<Par, double> pedidos;
    QList<Par> orden;
    const qsizetype llevadas = lineas_llevadas(crts_mic);
    pedidos.reserve(llevadas);
    orden.reserve(llevadas);
    for (const auto& m : crts_mic)
        for (int j = 0; j < m->lineas.Count(); ++j) {
            // A line brought over from the earlier program's data is kept as that program stored
            // it, as the check of removed lines keeps it.
            if (m->lineas.get_item(j)->historica)
                continue;
            const Par p(m->cod_crt, m->lineas.get_item(j)->linea);
            if (!pedidos.contains(p))
                orden << p;
            pedidos[p] += m->lineas.get_item(j)->bultos;
        }
    for (const Par& p : std::as_const(orden)) {
        const double pedido = pedidos.value(p);
        // Only what this save adds is refused: a manifest saved again with what it already had
        // is not held up by a CRT line made smaller since.
        if (milesimas(pedido) <= milesimas(propios.value(p)))
            continue;
        const long long resto = milesimas(paquetes.value(p)) - milesimas(otros.value(p));
        if (milesimas(pedido) <= resto)
            continue;
        const double queda = static_cast<double>(resto) / 1000.0;
        const Mic_CRT* m = nullptr;
        for (const auto& e : crts_mic)
            if (e->cod_crt == p.first)
                m = e.get();
        throw ErrorBase(QStringLiteral("La linea %1 del CRT %2 tiene un saldo de %3 bultos y el manifiesto le asigna %4. "
                                       "Ajuste los bultos de la linea; no se guardó nada.")
                            .arg(p.second)
                            .arg(numero_de_crt(*m, cons), QString::number(std::max(0.0, queda), 'f', 3),
                                 QString::number(pedido, 'f', 3)));
    }
}

using Par = QPair<int, int>;

// What the stored manifest allocates, read before this save changes anything.
struct AsignadoGuardado {
    QSet<Par> guardadas;                            // the lines it allocates
    QHash<Par, double> propios;                     // and how many packages of each
    std::vector<std::pair<int, int>> anteriores;    // those this save no longer carries, once each
};

// One row of the read of what the stored manifest allocates (CRT, line, packages), added to `r`.
void anoto_asignado(AsignadoGuardado& r, QSet<Par>& hechas, const Par& par, double bultos)
{
    r.guardadas.insert(par);
    r.propios[par] += bultos;
    if (!hechas.contains(par)) {
        hechas.insert(par);
        r.anteriores.emplace_back(par.first, par.second);
    }
}

// What the stored manifest allocates. `otras.antes`, when there are any, run first in the same
// message (under one savepoint; a failure undoes them and raises).
AsignadoGuardado leo_asignado_guardado(const Mic_CRTS& crts, int codigo, TVtxQuery& cons, Mic_CRTS::Acompanantes& otras)
{
    // A line the manifest still carries has its mark recomputed below, which decides it
    // whatever it was set to here; each of the others is given its balance back once.
    const qsizetype llevadas = lineas_llevadas(crts);
    QSet<Par> hechas;
    hechas.reserve(llevadas);
    for (const auto& m : crts)
        for (int j = 0; j < m->lineas.Count(); ++j)
            hechas.insert({m->cod_crt, m->lineas.get_item(j)->linea});
    AsignadoGuardado r;
    // Mostly the lines it carries now, saved again.
    r.guardadas.reserve(llevadas);
    r.propios.reserve(llevadas);
    const QString lectura = QStringLiteral("select cod_crt,linea,bultos from TR600009 where codigo=?");
    if (!otras.antes.empty()) {
        DBConn& db = cons.Database();
        std::vector<SentenciaConValores> sentencias = otras.antes;
        sentencias.push_back({lectura, {codigo}});
        cons.Close();
        const QList<QVariantList> filas = dialecto(db).ejecuto_bajo_un_punto(db, sentencias);
        otras.antes_escritas = true;
        if (otras.hechas_antes)
            otras.hechas_antes();
        if (cons.log)
            agrego_traza_sql(lectura);
        // Each value as the rows read one by one give it (Resultado).
        const auto entero = [](const QVariant& v) {
            const int tipo = v.typeId();
            return (tipo == QMetaType::Int || tipo == QMetaType::LongLong) && !v.isNull()
                       ? static_cast<int>(v.toLongLong())
                       : Campo(QString(), v).AsInteger();
        };
        const auto real = [](const QVariant& v) {
            return v.typeId() == QMetaType::Double && !v.isNull() ? v.toDouble() : Campo(QString(), v).AsFloat();
        };
        for (const QVariantList& f : filas)
            anoto_asignado(r, hechas, Par(entero(f.value(0)), entero(f.value(1))), real(f.value(2)));
        return r;
    }
    // Kept prepared on the connection; on SQLite read on its own handle (leo_guardada).
    leo_guardada(cons.Database(), lectura, {codigo}, cons.log, [&](auto& filas) {
        while (filas.siguiente())
            anoto_asignado(r, hechas, Par(filas.entero(0), filas.entero(1)), filas.real(2));
    });
    return r;
}

// The CRTs the save concerns, as their locks are asked for: the ones it carries, then the ones
// of the lines it gives back.
QList<int> crts_concernidos(const Mic_CRTS& crts, const AsignadoGuardado& guardado)
{
    QList<int> concernidos;
    for (const auto& m : crts)
        concernidos << m->cod_crt;
    for (const auto& a : guardado.anteriores)
        concernidos << a.first;
    return concernidos;
}

// The CRTs of which the save allocates something else than the stored manifest (a line it adds,
// drops or gives other packages), and of them the ones of which it allocates more of a line.
struct CrtsCambiados {
    QSet<int> cambiados;
    QList<int> piden_mas;
};

CrtsCambiados crts_cambiados(const Mic_CRTS& crts, const AsignadoGuardado& guardado, const TVtxQuery& cons)
{
    // What this save allocates of each line, as its rows store it (their six-decimal text). The
    // balance check and the marks concern only the CRTs changed: a CRT whose every line keeps
    // what the stored manifest allocated keeps its lines' balances, and so their marks (every
    // writer of lines and allocations sets them, under these locks).
    CrtsCambiados r;
    QHash<Par, double> nuevos;
    nuevos.reserve(lineas_llevadas(crts));
    for (const auto& m : crts)
        for (int j = 0; j < m->lineas.Count(); ++j) {
            const Mic_linea& l = *m->lineas.get_item(j);
            nuevos[{m->cod_crt, l.linea}] += FilasEnlazadas::guardado(cons, l.bultos);
        }
    for (auto i = nuevos.cbegin(); i != nuevos.cend(); ++i) {
        const auto p = guardado.propios.constFind(i.key());
        if (p == guardado.propios.cend() || *p != i.value())
            r.cambiados.insert(i.key().first);
    }
    for (const auto& a : guardado.anteriores)
        r.cambiados.insert(a.first);
    // And every CRT of a line the balance check weighs (one the save allocates more of than the
    // stored manifest did, as verifico_saldos counts it).
    QHash<Par, double> pedidos;
    pedidos.reserve(lineas_llevadas(crts));
    for (const auto& m : crts)
        for (int j = 0; j < m->lineas.Count(); ++j)
            if (!m->lineas.get_item(j)->historica)
                pedidos[{m->cod_crt, m->lineas.get_item(j)->linea}] += m->lineas.get_item(j)->bultos;
    for (auto i = pedidos.cbegin(); i != pedidos.cend(); ++i)
        if (milesimas(i.value()) > milesimas(guardado.propios.value(i.key()))) {
            r.cambiados.insert(i.key().first);
            if (!r.piden_mas.contains(i.key().first))
                r.piden_mas << i.key().first;
        }
    return r;
}

// A CRT settled since the clerk opened the manifest gives it nothing more (`saldados` is read
// by the caller under the CRTs' locks, which the settlement takes to write it).
void rechazo_saldados(const Mic_CRTS& crts, const QList<int>& piden_mas, const QSet<int>& saldados, TVtxQuery& cons)
{
    for (const auto& m : crts)
        if (saldados.contains(m->cod_crt) && piden_mas.contains(m->cod_crt))
            throw ErrorBase(QStringLiteral("El CRT %1 fue saldado por otra estación: no se le puede asignar más "
                                           "mercadería. Quítelo del manifiesto, o guarde el CRT para abrirlo de nuevo; "
                                           "no se guardó nada.")
                                .arg(numero_de_crt(*m, cons)));
}

// The CRTs changed (`cambiados`), in the order `concernidos` gives them, once each.
QList<int> lista_de_cambiados(const QList<int>& concernidos, const QSet<int>& cambiados)
{
    QList<int> r;
    for (const int c : concernidos)
        if (cambiados.contains(c) && !r.contains(c))
            r << c;
    return r;
}

// A line allocated anew: one the stored manifest did not allocate (a line brought over from the
// earlier program's data is kept as it was stored). It is compared with the CRT line as stored now.
bool linea_nueva(const QSet<Par>& guardadas, const Mic_CRT& m, const Mic_linea& l)
{
    return !guardadas.contains({m.cod_crt, l.linea}) && !l.historica;
}

QList<int> crts_con_lineas_nuevas(const Mic_CRTS& crts, const QSet<Par>& guardadas)
{
    QList<int> r;
    for (const auto& m : crts)
        for (int j = 0; j < m->lineas.Count(); ++j)
            if (linea_nueva(guardadas, *m, *m->lineas.get_item(j)) && !r.contains(m->cod_crt))
                r << m->cod_crt;
    return r;
}

QString sentencia_lineas_guardadas(const QList<int>& crts)
{
    QStringList claves;
    for (const int c : crts)
        claves << n(c);
    return QStringLiteral("select numero, linea, descripcion, tipobulto from TR600003\nwhere numero in (")
           + claves.join(QLatin1Char(',')) + QLatin1Char(')');
}

template <typename Columna>
void anoto_linea_guardada(Mic_CRTS::LineasGuardadas& lineas, Columna&& campo)
{
    lineas.insert({campo(0).AsInteger(), campo(1).AsInteger()}, {campo(2).AsString().trimmed(), campo(3).AsString().trimmed()});
}

// What the save reads under the CRTs' locks, each once, for its checks and the balance marks: the
// stored lines of the CRTs with lines allocated anew, which CRTs of `preguntados` are settled,
// and the packages of the lines of every CRT changed (with their marks) with what the other
// manifests (not `codigo`) allocate of them. Nobody else writes them until the save ends.
struct LeidoBajoBloqueos {
    Mic_CRTS::LineasGuardadas lineas;
    QSet<int> saldados;
    SumasDeLineas sumas;
};

// Where the engine takes several statements in one message, the three reads go in one (each
// would be a round trip); elsewhere one by one.
LeidoBajoBloqueos leo_bajo_bloqueos(const QList<int>& con_nuevas, const QList<int>& preguntados,
                                    const QList<int>& cambiados, int codigo, TVtxQuery& cons)
{
    LeidoBajoBloqueos r;
    DBConn& db = cons.Database();
    if (!dialecto(db).sentencias_en_un_envio()) {
        if (!con_nuevas.isEmpty()) {
            for (abro_sql(cons, {sentencia_lineas_guardadas(con_nuevas)}); !cons.Eof(); cons.Next())
                anoto_linea_guardada(r.lineas, [&cons](int i) { return cons.Fields(i); });
            cons.Close();
        }
        r.saldados = crts_saldados(db, preguntados);
        leo_paquetes_de_lineas(cons, cambiados, true, r.sumas, codigo);
        return r;
    }
    r.sumas.con_marcas = true;
    QStringList sentencias;
    std::vector<int> partes;
    if (!con_nuevas.isEmpty()) {
        sentencias << sentencia_lineas_guardadas(con_nuevas);
        partes.push_back(0);
    }
    if (!preguntados.isEmpty()) {
        sentencias << sentencia_crts_saldados(preguntados);
        partes.push_back(1);
    }
    if (!cambiados.isEmpty()) {
        sentencias << sentencia_paquetes_de_lineas(cambiados, true, codigo);
        partes.push_back(2);
    }
    if (partes.empty())
        return r;
    const QString texto = sentencias.join(QStringLiteral(";\n"));
    const std::unique_ptr<QSqlQuery> q = abro_lectura(db, texto_para_sql(texto), cons.log);
    leo_resultados(db, *q, texto, int(partes.size()),
                   QStringLiteral("Las lecturas del manifiesto bajo sus bloqueos no devolvieron todas sus filas"),
                   [&](int parte, Resultado& filas) {
                       switch (partes[size_t(parte)]) {
                       case 0:
                           while (filas.siguiente())
                               anoto_linea_guardada(r.lineas, [&filas](int i) { return filas.campo(i); });
                           break;
                       case 1:
                           while (filas.siguiente())
                               r.saldados.insert(filas.campo(0).AsInteger());
                           break;
                       default: anoto_paquetes_de_lineas(filas, r.sumas); break;
                       }
                   });
    return r;
}

// The tables of the manifest's CRTs, lines, line-container links and CRT images, by the column
// that holds the manifest's key.
constexpr std::pair<const char*, const char*> kBorrados[] = {
    {"TR600008", "codigo"}, {"TR600009", "codigo"}, {"TR600019", "codigo"}, {"TR600128", "mic"}};

// The manifest's CRTs, lines and line-container links go, and every image row of the manifest:
// each CRT it still carries has its images written again. On SQLite through kept statements; on
// PostgreSQL in one message (each statement is a round trip); on the other engines one by one
// through the query object.
void borro_filas_del_manifiesto(int codigo, TVtxQuery& cons)
{
    const auto& borrados = kBorrados;
    DBConn& db = cons.Database();
    if (FilasEnlazadas::se_usan(cons)) {
        for (const auto& [tabla, clave] : borrados) {
            const QString sentencia = QStringLiteral("delete from %1 where %2=?").arg(QLatin1String(tabla), QLatin1String(clave));
            ejecuto_preparada(db, sentencia, {codigo});
            cons.anoto_escritura(sentencia, {codigo});
        }
    } else if (dialecto(db).sentencias_en_un_envio()) {
        QStringList sentencias;
        for (const auto& [tabla, clave] : borrados)
            sentencias << QStringLiteral("delete from %1 where %2=%3").arg(QLatin1String(tabla), QLatin1String(clave), n(codigo));
        ejecuto_varias(db, sentencias.join(QLatin1Char(';')));
        for (const QString& sentencia : std::as_const(sentencias))
            cons.anoto_escritura(sentencia);
    } else {
        for (const auto& [tabla, clave] : borrados)
            ejecuto_sql(cons, {QStringLiteral("delete"), QStringLiteral("from ") + QLatin1String(tabla),
                               QStringLiteral("where ") + QLatin1String(clave) + QStringLiteral(" = ") + n(codigo)});
    }
}

// The lines whose balance marks are recomputed once the manifest's lines are written: every line
// of a changed CRT it carries, then the lines it no longer carries, which get their mark from what
// the others allocate. What the manifests allocate then is the others' and the lines written,
// each as stored (its decimal text), added to `sumas`.
std::vector<std::pair<int, int>> lineas_a_marcar(const Mic_CRTS& crts, const QSet<int>& cambiados,
                                                 const AsignadoGuardado& guardado, const TVtxQuery& cons,
                                                 SumasDeLineas& sumas)
{
    std::vector<std::pair<int, int>> lineas;
    for (const auto& m : crts) {
        if (!cambiados.contains(m->cod_crt))
            continue;
        for (int j = 0; j < m->lineas.Count(); ++j) {
            const Mic_linea& l = *m->lineas.get_item(j);
            lineas.emplace_back(m->cod_crt, l.linea);
            sumas.afectados[{m->cod_crt, l.linea}] += FilasEnlazadas::guardado(cons, l.bultos);
        }
    }
    lineas.insert(lineas.end(), guardado.anteriores.begin(), guardado.anteriores.end());
    return lineas;
}

// The rows with their values bound, where the engine writes rows on its own handle or in
// batches; nothing where it does not, or where a value no bound row takes is found while the
// rows are made, before any is written: the caller then writes them as multi-row statements of
// literals, failing with their own message.
std::optional<FilasDelManifiesto> filas_enlazadas_o_nada(int codigo, TVtxQuery& cons, Mic_CRTS& crts)
{
    if (!FilasEnlazadas::se_usan(cons) && !dialecto(cons.Database()).filas_en_lotes())
        return std::nullopt;
    try {
        return armo_filas_enlazadas(codigo, cons, crts);
    } catch (const ErrorBase& e) {
        if (!e.texto().isEmpty())
            qCWarning(lcBD).noquote() << "Las filas del manifiesto se guardan con sentencias de varias filas:"
                                      << e.texto();
    }
    return std::nullopt;
}

// The rows with their values bound (inserto_enlazadas); whether they were. A failure of the
// database while they are written fails the save (the caller's transaction undoes it).
bool inserto_filas_enlazadas(int codigo, TVtxQuery& cons, Mic_CRTS& crts)
{
    const std::optional<FilasDelManifiesto> filas = filas_enlazadas_o_nada(codigo, cons, crts);
    if (!filas)
        return false;
    inserto_enlazadas(cons, *filas);
    return true;
}

// What escribo_en_un_envio sends, in order, with whether each statement stamps its table (the
// first of each table's, as the rows written one table at a time stamp them).
struct EnvioDelManifiesto {
    std::vector<SentenciaConValores> sentencias;
    std::vector<bool> estampa;
    void agrego(SentenciaConValores s, bool estampa_)
    {
        sentencias.push_back(std::move(s));
        estampa.push_back(estampa_);
    }
    void agrego_filas(const QString& cabeza, const std::vector<QVariantList>& filas)
    {
        if (filas.empty())
            return;
        const size_t antes = sentencias.size();
        agrego_lotes_enlazados(sentencias, cabeza, int(filas.front().size()), filas);
        for (size_t i = antes; i < sentencias.size(); ++i)
            estampa.push_back(i == antes);
    }
};

// The most values of the new rows that travel written into the message: a larger manifest's rows
// go after it in their statements kept prepared, which the server does not read and plan again
// at every save (a message's values are written into its text).
constexpr size_t kValoresEnElEnvio = 1200;

size_t valores_de(const FilasDelManifiesto& filas)
{
    size_t r = 0;
    for (const auto* tabla : {&filas.crts, &filas.lineas, &filas.contenedores, &filas.imagenes})
        if (!tabla->empty())
            r += tabla->size() * size_t(tabla->front().size());
    return r;
}

// The stored rows' deletes (those of borro_filas_del_manifiesto) and, `con_filas`, the new rows
// (those of inserto_enlazadas), in that order.
EnvioDelManifiesto borrados_y_filas(int codigo, const FilasDelManifiesto& filas, bool con_filas)
{
    EnvioDelManifiesto r;
    for (const auto& [tabla, clave] : kBorrados)
        r.agrego({QStringLiteral("delete from %1 where %2=%3").arg(QLatin1String(tabla), QLatin1String(clave), n(codigo)), {}},
                 true);
    if (!con_filas)
        return r;
    r.agrego_filas(QLatin1String(kCabezaCrts), filas.crts);
    r.agrego_filas(QLatin1String(kCabezaLineas), filas.lineas);
    r.agrego_filas(QLatin1String(kCabezaContenedores), filas.contenedores);
    r.agrego_filas(mic_crt_imagenes::cabeza_insercion(), filas.imagenes);
    return r;
}

// Where the engine takes several statements in one message and rows in bound batches, the
// stored rows go, the new ones are written, the balance marks of `lineas` are set and then
// `despues` (the caller's other rows, statements without values) run, all in one message under
// one savepoint (each would be a round trip): a failure undoes all of it and raises, naming the
// statement that failed. The rows of a large manifest are written after that message, bound
// (the marks and `despues` do not depend on them). When `despues` names a table the database lacks (one the upgrades have
// not reached), the rest goes again alone and `despues` is left to the caller. Whether this ran
// (false, with nothing written, where the rows or the marks go another way); `despues_escritas`
// tells whether `despues` went with it.
bool escribo_en_un_envio(int codigo, TVtxQuery& cons, Mic_CRTS& crts, crt& saldos,
                         const std::vector<std::pair<int, int>>& lineas, const SumasDeLineas& sumas,
                         const QStringList& despues, bool& despues_escritas)
{
    DBConn& db = cons.Database();
    if (FilasEnlazadas::se_usan(cons) || !dialecto(db).sentencias_en_un_envio())
        return false;
    const std::optional<FilasDelManifiesto> filas = filas_enlazadas_o_nada(codigo, cons, crts);
    if (!filas)
        return false;
    const std::optional<std::vector<SentenciaConValores>> marcas = saldos.sentencias_de_saldos(lineas, sumas);
    if (!marcas)
        return false;
    const bool filas_en_el_envio = valores_de(*filas) <= kValoresEnElEnvio;
    EnvioDelManifiesto envio = borrados_y_filas(codigo, *filas, filas_en_el_envio);
    const size_t propias = envio.sentencias.size();
    envio.sentencias.insert(envio.sentencias.end(), marcas->begin(), marcas->end());
    const size_t sin_despues = envio.sentencias.size();
    for (const QString& sentencia : despues)
        envio.sentencias.push_back({sentencia, {}});
    cons.Close();
    try {
        dialecto(db).ejecuto_bajo_un_punto(db, envio.sentencias);
        despues_escritas = true;
    } catch (const ErrorBD& e) {
        if (despues.isEmpty() || !tabla_inexistente(e))
            throw;
        envio.sentencias.resize(sin_despues);
        dialecto(db).ejecuto_bajo_un_punto(db, envio.sentencias);
    }
    for (size_t i = 0; i < propias; ++i)
        cons.anoto_escritura(envio.sentencias[i].texto, envio.sentencias[i].valores, envio.estampa[i]);
    saldos.anoto_saldos_escritos(*marcas);
    if (despues_escritas)
        for (const QString& sentencia : despues)
            cons.anoto_escritura(sentencia);
    if (!filas_en_el_envio)
        inserto_enlazadas(cons, *filas);
    return true;
}

// The manifest's CRT rows (orden from 0), then every CRT's lines and line-container links, in
// multi-row statements of up to 100 rows: on a database server each statement is a round trip.
void inserto_crts_y_lineas_literales(int codigo, TVtxQuery& cons, const Mic_CRTS& crts)
{
    QStringList filas;
    for (int i = 0; i < crts.Count(); ++i) {
        const Mic_CRT& m = *crts.get_item(i);
        filas << QLatin1Char('(') + n(codigo) + QLatin1Char(',') + n(i) + QLatin1Char(',') + n(m.cod_crt)
                     + QLatin1Char(',') + n(m.numero_dna) + QLatin1Char(',') + n(m.imagen) + QLatin1Char(',')
                     + n(m.sec_imagen) + QLatin1Char(',') + n(m.imagen_num) + QLatin1Char(',') + n(m.sec_imagen_num)
                     + QLatin1Char(',') + cons.StrQuoted(operacion_a_guardar(m.operacion, m.operacion_dna))
                     + QLatin1Char(')');
    }
    inserto_filas(cons, QLatin1String(kCabezaCrts), filas);
    QStringList lineas_filas, contenedores;
    for (const auto& m : crts)
        m->lineas.filas_para_guardar(codigo, m->cod_crt, cons, lineas_filas, contenedores);
    inserto_filas(cons, QLatin1String(kCabezaLineas), lineas_filas);
    inserto_filas(cons, QLatin1String(kCabezaContenedores), contenedores);
}

// The literal image rows of the CRTs the manifest carries, numbered for the save, per CRT in the
// order first met: an entry repeated later replaces them, as rewriting did. Nothing is written.
QStringList filas_de_imagenes_literales(int codigo, const TVtxQuery& cons, Mic_CRTS& crts)
{
    QList<int> con_imagenes;
    QHash<int, QStringList> imagenes;
    for (auto& m : crts) {
        if (!imagenes.contains(m->cod_crt))
            con_imagenes << m->cod_crt;
        QStringList& filas = imagenes[m->cod_crt];
        filas.clear();
        m->imagenes.filas_para_guardar(codigo, m->cod_crt, cons, filas);
    }
    QStringList todas;
    for (const int c : con_imagenes)
        todas << imagenes.value(c);
    return todas;
}

}  // namespace

bool Mic_CRTS::salvo(int codigo, TVtxQuery& cons, crt& saldos)
{
    Acompanantes ninguna;
    return salvo(codigo, cons, saldos, ninguna);
}

bool Mic_CRTS::salvo(int codigo, TVtxQuery& cons, crt& saldos, Acompanantes& otras)
{
    otras.antes_escritas = false;
    otras.despues_escritas = false;
    // The balance of every line the stored manifest allocated comes back first: read, then the
    // CRTs concerned locked, and every line allocated anew checked against its CRT line.
    const AsignadoGuardado guardado = leo_asignado_guardado(*this, codigo, cons, otras);
    const QList<int> concernidos = crts_concernidos(*this, guardado);
    bloqueo_crts_para_saldos(cons.Database(), concernidos);

    // The balances of the CRTs this save changes, checked under their locks. Which CRTs are
    // settled is asked once for the check and for the marks when the check needs it.
    const CrtsCambiados cambios = crts_cambiados(*this, guardado, cons);
    const QList<int> preguntados = cambios.piden_mas.isEmpty() ? QList<int>() : concernidos;
    LeidoBajoBloqueos leido = leo_bajo_bloqueos(crts_con_lineas_nuevas(*this, guardado.guardadas), preguntados,
                                                lista_de_cambiados(concernidos, cambios.cambiados), codigo, cons);
    verifico_lineas_nuevas(guardado.guardadas, leido.lineas, cons);
    rechazo_saldados(*this, cambios.piden_mas, leido.saldados, cons);
    SumasDeLineas& sumas = leido.sumas;
    sumas.saldados_preguntados = QSet<int>(preguntados.cbegin(), preguntados.cend());
    sumas.saldados = leido.saldados;
    verifico_saldos(*this, sumas.paquetes, sumas.afectados, guardado.propios, cons);

    // The stored rows go, the new ones are written, and the balance marks of every line the
    // manifest carries or carried are recomputed from them.
    const std::vector<std::pair<int, int>> lineas = lineas_a_marcar(*this, cambios.cambiados, guardado, cons, sumas);
    if (escribo_en_un_envio(codigo, cons, *this, saldos, lineas, sumas, otras.despues, otras.despues_escritas))
        return true;
    borro_filas_del_manifiesto(codigo, cons);
    if (inserto_filas_enlazadas(codigo, cons, *this)) {
        saldos.actualizo_saldos_de_lineas(lineas, sumas);
        return true;
    }
    inserto_crts_y_lineas_literales(codigo, cons, *this);
    const QStringList imagenes = filas_de_imagenes_literales(codigo, cons, *this);
    saldos.actualizo_saldos_de_lineas(lineas, sumas);
    inserto_filas(cons, mic_crt_imagenes::cabeza_insercion(), imagenes);
    return true;
}

void Mic_CRTS::verifico_lineas_nuevas(const QSet<QPair<int, int>>& guardadas, const LineasGuardadas& lineas,
                                       TVtxQuery& cons) const
{
    // The allocations the stored manifest already had are held by the CRT save's own check; the
    // new ones are compared with the CRT lines as stored now (`lineas`, read under the CRTs' locks;
    // on SQLite the save's write transaction).
    auto a_verificar = [&](const Mic_CRT& m, const Mic_linea& l) { return linea_nueva(guardadas, m, l); };
    auto numero_crt = [&](const Mic_CRT& m) { return numero_de_crt(m, cons); };
    const QString que_hacer = QStringLiteral(" Quite la linea del manifiesto, vuelva a asignarla desde el CRT y guarde "
                                             "nuevamente; no se guardó nada.");
    for (const auto& m : m_items)
        for (int j = 0; j < m->lineas.Count(); ++j) {
            const Mic_linea& l = *m->lineas.get_item(j);
            if (!a_verificar(*m, l))
                continue;
            const auto guardada = lineas.constFind({m->cod_crt, l.linea});
            if (guardada == lineas.cend())
                throw ErrorBase(QStringLiteral("La linea %1 del CRT %2 ya no existe: otra estación la quitó o cambió su "
                                               "número. Quítela del manifiesto y guarde nuevamente; no se guardó nada.")
                                    .arg(l.linea)
                                    .arg(numero_crt(*m)));
            if (l.con_mercaderia_crt
                && (guardada->first != l.descripcion_crt.trimmed() || guardada->second != l.tipobulto_crt.trimmed()))
                throw ErrorBase(QStringLiteral("La linea %1 del CRT %2 ya no tiene la mercadería que se asignó al "
                                               "manifiesto: otra estación cambió el CRT.")
                                    .arg(l.linea)
                                    .arg(numero_crt(*m))
                                + que_hacer);
        }
}

}  // namespace dravolt
