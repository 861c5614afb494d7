/*
 * Holds the customs images of each CRT in a manifest as ordered lists, and moves them to and from
 * table TR600128. cargo reads one manifest and CRT pair and imagenes_de_mic reads a whole
 * manifest; salvo replaces a pair's rows, while mics_lista::salvo_imagenes adds only rows whose
 * position is not stored yet. List order is what `orden` keeps, so the last item stands for the
 * current image when the lists are shown or tested for changes. mics_lista works across the
 * manifests of one CRT through two queries of its own, so that one list of keys can drive several
 * loads.
 */
#include "crt/te_mic_crt_imagenes.h"

#include "base/bitacora.h"
#include "database/consultas.h"
#include "database/transaccion.h"
#include "parties/maestro.h"

namespace dravolt {

// Empty until someone creates the list, so it must be set before it is dereferenced.
std::unique_ptr<mics_lista> gl_mics_lista;

namespace {

// Limit handed to verifico_ancho; "A", "B" and the empty operation all fit in it.
constexpr int kOperacion = 1;

QString n(int v)
{
    return QString::number(v);
}

// Inserts one image row whole (the pair, its position and its values).
// The image's values as a parenthesised literal list, its operation's width checked.
QString valores_imagen(const TVtxQuery& cons, const mic_crt_imagen& i)
{
    maestro::verifico_ancho(i.operacion, kOperacion, "operacion");
    // The order must match the columns named in cabeza_insercion. Image 3005 with sequence 1,
    // first in the list of CRT 7 in manifest 12, gives (12,7,0,3005,1,'A'). The operation is the
    // one text among the values, hence the one that is quoted.
    return QLatin1Char('(') + n(i.mic) + QLatin1Char(',') + n(i.crt) + QLatin1Char(',') + n(i.orden) + QLatin1Char(',')
           + n(i.imagen) + QLatin1Char(',') + n(i.secuencial) + QLatin1Char(',') + cons.StrQuoted(i.operacion)
           + QLatin1Char(')');
}

}  // namespace

QString texto_operacion_imagen(const QString& operacion)
{
    if (operacion == QLatin1String("A"))
        return QStringLiteral("Alta");
    if (operacion == QLatin1String("B"))
        return QStringLiteral("Baja");
    if (operacion.isEmpty())
        return QStringLiteral("Procesado");
    // A code other than the known ones is shown as stored instead of being hidden behind a
    // caption.
    return operacion;
}

// ---- mic_crt_imagenes ----

mic_crt_imagen& mic_crt_imagenes::add_imagen(int imagen)
{
    // A listed number comes back with its sequence and operation untouched, so asking again does
    // not turn an image marked "B" into "A".
    if (mic_crt_imagen* i = get_imagen(imagen))
        return *i;
    mic_crt_imagen& i = add();
    i.imagen = imagen;
    // The new image is already in the list and counts itself: the third one gets 3, though its
    // `orden` will be saved as 2.
    i.secuencial = Count();
    i.operacion = QStringLiteral("A");
    return i;
}

mic_crt_imagen* mic_crt_imagenes::get_imagen(int imagen)
{
    for (auto& i : m_items)
        if (i->imagen == imagen)
            return i.get();
    return nullptr;
}

mic_crt_imagen* mic_crt_imagenes::get_imagen_ultima()
{
    return m_items.empty() ? nullptr : m_items.back().get();
}

const mic_crt_imagen* mic_crt_imagenes::get_imagen_ultima() const
{
    return m_items.empty() ? nullptr : m_items.back().get();
}

mic_crt_imagen* mic_crt_imagenes::get_imagen_ultima_baja()
{
    // Walks from the end: with operations "B", "A", "B", "A" the answer is the third image, not
    // the first.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if ((*it)->operacion == QLatin1String("B"))
            return it->get();
    return nullptr;
}

mic_crt_imagen* mic_crt_imagenes::get_imagen_por_datos(int imagen, int sec, const QString& oper)
{
    // Nothing in cargo stops a number from repeating in a list, so the three values together pick
    // the image; the first match wins.
    for (auto& i : m_items)
        if (i->imagen == imagen && i->secuencial == sec && i->operacion == oper)
            return i.get();
    return nullptr;
}

mic_crt_imagen* mic_crt_imagenes::get_imagen_por_secuencial(int sec)
{
    for (auto& i : m_items)
        if (i->secuencial == sec)
            return i.get();
    return nullptr;
}

int mic_crt_imagenes::get_numero_ultimaSegunSecuencial() const
{
    int r = 0;
    const mic_crt_imagen* anterior = nullptr;
    for (const auto& i : m_items) {
        // Each image is compared with its direct neighbour, not with the highest sequence so far.
        // Images 10, 11 and 12 with sequences 1, 2 and 2 give 11, because the step to 12 does not
        // rise.
        if (anterior && i->secuencial > anterior->secuencial)
            r = i->imagen;
        anterior = i.get();
    }
    return r;
}

namespace {

// The image of the current row of a TR600128 read.
void leo_imagen(const TVtxQuery& cons, mic_crt_imagen& i)
{
    // Fields are taken by name, so the readers' SELECT * does not depend on the column order of
    // the table.
    i.mic = cons.FieldByName(QStringLiteral("mic")).AsInteger();
    i.crt = cons.FieldByName(QStringLiteral("crt")).AsInteger();
    i.orden = cons.FieldByName(QStringLiteral("orden")).AsInteger();
    i.imagen = cons.FieldByName(QStringLiteral("imagen")).AsInteger();
    i.secuencial = cons.FieldByName(QStringLiteral("secuencial")).AsInteger();
    i.operacion = cons.FieldByName(QStringLiteral("operacion")).AsString();
}

}  // namespace

bool mic_crt_imagenes::cargo(int mic, int crt, TVtxQuery& cons)
{
    lineas_sql(cons, {QStringLiteral("SELECT *"), QStringLiteral("FROM TR600128"), QStringLiteral("WHERE mic = ") + n(mic),
                      QStringLiteral("AND crt = ") + n(crt), QStringLiteral("ORDER BY orden")});
    // Appending in `orden` order makes the last stored row the one get_imagen_ultima returns. A
    // pair without rows adds nothing and still answers true.
    for (cons.Open(); !cons.Eof(); cons.Next())
        leo_imagen(cons, add());
    cons.Close();
    return true;
}

QHash<int, mic_crt_imagenes> imagenes_de_mic(int mic, TVtxQuery& cons)
{
    // Bound and kept prepared on the connection: parsed once however many manifests are read.
    lineas_sql(cons, {QStringLiteral("SELECT * FROM TR600128 WHERE mic = ? ORDER BY crt, orden")});
    QHash<int, mic_crt_imagenes> r;
    mic_crt_imagenes* actual = nullptr;
    int crt_actual = 0;
    for (cons.AbroPreparada({mic}); !cons.Eof(); cons.Next()) {
        const int c = cons.FieldByName(QStringLiteral("crt")).AsInteger();
        // The rows come sorted by CRT, so the hash is looked up only when the CRT changes: rows of
        // CRTs 7, 7, 9 take two lookups. The pointer is renewed at each insertion, since inserting
        // may move the hash's values; the null test covers the first row even if its CRT is 0.
        if (!actual || c != crt_actual) {
            actual = &r[c];
            crt_actual = c;
        }
        leo_imagen(cons, actual->add());
    }
    cons.Close();
    return r;
}

bool mic_crt_imagenes::salvo(int mic, int crt, TVtxQuery& cons)
{
    // The delete and the inserts stand or fall together: if an insert raises, commit is not
    // reached and the old rows stay.
    Transaccion tx(cons.Database());
    lineas_sql(cons, {QStringLiteral("DELETE"), QStringLiteral("FROM TR600128"), QStringLiteral("WHERE mic = ") + n(mic),
                      QStringLiteral("AND crt = ") + n(crt)});
    cons.ExecSQL();
    QStringList filas;
    filas_para_guardar(mic, crt, cons, filas);
    inserto_filas(cons, cabeza_insercion(), filas);
    tx.commit();
    return true;
}

void mic_crt_imagenes::filas_para_guardar(int mic, int crt, const TVtxQuery& cons, QStringList& filas)
{
    for (int j = 0; j < Count(); ++j) {
        mic_crt_imagen& i = *m_items[static_cast<size_t>(j)];
        // The list's own images are stamped, not copies of them. Positions are counted afresh, so
        // an image removed from the middle leaves no gap in `orden`.
        i.mic = mic;
        i.crt = crt;
        i.orden = j;
        filas << valores_imagen(cons, i);
    }
}

QString mic_crt_imagenes::cabeza_insercion()
{
    return QStringLiteral("INSERT INTO TR600128 (mic,crt,orden,imagen,secuencial,operacion) VALUES");
}

void mic_crt_imagenes::cargo_lv(ListaItems& lv) const
{
    lv.comienzo_cambios();
    lv.limpio();
    for (const auto& i : m_items)
        lv.agrego_fila({QString(), n(i->imagen), n(i->secuencial), i->operacion}, i->imagen, false);
    lv.termino_cambios();
}

// ---- mic_lista ----

bool mic_lista::cambio_imagenes() const
{
    // An empty list counts as unchanged, and a pending operation on an earlier image is ignored.
    const mic_crt_imagen* u = imagenes.get_imagen_ultima();
    return u && !u->operacion.isEmpty();
}

// ---- mics_lista ----

mics_lista::mics_lista(DBConn& db, ManifiestosDelCrt& manifiestos)
    : m_db(&db), m_manifiestos(&manifiestos), cons(db), cons2(db)
{
    cons.LeoCompleto = true;
    cons2.LeoCompleto = true;
}

mic_lista& mics_lista::add_mic(int cod)
{
    if (mic_lista* m = get_mic(cod))
        return *m;
    mic_lista& m = add();
    m.codigo = cod;
    return m;
}

mic_lista* mics_lista::get_mic(int cod)
{
    for (auto& m : m_items)
        if (m->codigo == cod)
            return m.get();
    return nullptr;
}

mic_lista* mics_lista::get_mic_por_num(const QString& num)
{
    for (auto& m : m_items)
        if (m->numero == num)
            return m.get();
    return nullptr;
}

void mics_lista::cargo_por_crt_imagenes(int crt)
{
    // A manifest has one row per image of the CRT, so without distinct its key would come back
    // once for each image.
    lineas_sql(cons, {QStringLiteral("select distinct mic"), QStringLiteral("from TR600128"),
                      QStringLiteral("where crt = ") + n(crt), QStringLiteral("order by mic")});
    std::vector<int> mics;
    for (cons.Open(); !cons.Eof(); cons.Next())
        mics.push_back(cons.FieldByName(QStringLiteral("mic")).AsInteger());
    cons.Close();
    for (const int cod : mics) {
        mic_lista& m = add_mic(cod);
        m.numero = m_manifiestos->doy_numero(cod);
        // cargo appends, so a manifest already loaded would end up with its images twice; this is
        // why the list must be empty beforehand. The two copies are read separately and share no
        // image, so editing one leaves the other as stored.
        m.imagenes.cargo(cod, crt, cons2);
        m.imagenesAux.cargo(cod, crt, cons2);
    }
}

void mics_lista::cargo_lv_ultima_imagen(ListaItems& lv) const
{
    lv.comienzo_cambios();
    lv.limpio();
    for (const auto& m : m_items) {
        const mic_crt_imagen* u = m->imagenes.get_imagen_ultima();
        lv.agrego_fila({m->numero, u ? n(u->imagen) : QStringLiteral("0"),
                        u && u->secuencial > 0 ? n(u->secuencial) : QString(),
                        u ? texto_operacion_imagen(u->operacion) : QString()},
                       m->codigo, false);
    }
    lv.termino_cambios();
}

bool mics_lista::salvo_imagenes()
{
    m_ultimo_error.clear();
    try {
        // Declared inside the try, so a failure ends the transaction before the handler below
        // runs.
        Transaccion tx(*m_db);
        for (auto& m : m_items) {
            for (int j = 0; j < m->imagenes.Count(); ++j) {
                mic_crt_imagen& i = *m->imagenes.get_item(j);
                i.mic = m->codigo;
                // The position decides whether an image is stored, whatever its number: with rows
                // at 0 and 1, a third image is inserted at 2. The crt is used as the image holds
                // it, so it has to be set before this call.
                i.orden = j;
                // A row already stored keeps its values.
                const bool existe =
                    primer_campo(cons, {QStringLiteral("select count(*) from TR600128"),
                                        QStringLiteral("where mic = ") + n(i.mic) + QStringLiteral(" and crt = ")
                                            + n(i.crt) + QStringLiteral(" and orden = ") + n(i.orden)})
                        .AsInteger()
                    > 0;
                if (!existe)
                    ejecuto_sql(cons, {mic_crt_imagenes::cabeza_insercion(), valores_imagen(cons, i)});
            }
        }
        tx.commit();
        return true;
    } catch (const ErrorBase& e) {
        // The failure may have left the shared query open; closing it readies it for the next
        // call.
        cons.Close();
        m_ultimo_error = e.texto();
        qCWarning(lcBD).noquote() << "No se guardaron las imagenes de los manifiestos:" << e.texto();
        return false;
    }
}

void mics_lista::borro_imagenes(int mic, int crt)
{
    // Only the stored rows go. Images still in the loaded list stay there, and a later
    // salvo_imagenes would write them again.
    lineas_sql(cons, {QStringLiteral("DELETE"), QStringLiteral("FROM TR600128"), QStringLiteral("WHERE mic = ") + n(mic),
                      QStringLiteral("and crt = ") + n(crt)});
    cons.ExecSQL();
}

void mics_lista::seteo_operacion_de_envio(int mic, int crt, const QString& oper)
{
    m_manifiestos->seteo_operacion_crt(mic, crt, oper, cons);
}

}  // namespace dravolt
