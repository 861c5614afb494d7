/*
 * Reads the menu tree of TRMENU01 into a flat list, with captions from TRMENU02, and adds the
 * web-officialization row when it is missing. The constructor makes that check; cargo is then
 * called to fill the list, and cargo_rama goes down the tree one parent at a time, asking
 * caption_de for the text of the rows it keeps. Tree rows come through cons, which is reused at
 * every level, and captions through cons1. The lookups search what has been loaded so far, so they
 * find nothing before the first cargo.
 */
#include "app/ob_menues.h"

#include "base/bitacora.h"
#include "database/transaccion.h"

#include <algorithm>

namespace dravolt {

std::unique_ptr<menu> gl_menu;

namespace {

const QString kEventoOfiWeb = QStringLiteral("EnvioOfiWeb");
const QString kCaptionOfiWeb = QStringLiteral("Envio Oficializacion Web");
constexpr int kIdOfiWeb = 2000;

// An integer column; NULL, and a text that is not a whole number, read as 0.
int entero(const TVtxQuery& q, const QString& columna)
{
    try {
        return q.FieldByName(columna).AsInteger();
    } catch (const ErrorBase&) {
        return 0;
    }
}

}  // namespace

// --- items_menu ------------------------------------------------------------------------------

item_menu& items_menu::add()
{
    // A deque keeps references to its elements valid when one is added at the end, so the
    // reference returned here survives later calls until Clear.
    m_items.emplace_back();
    return m_items.back();
}

const item_menu* items_menu::get_item_por_evento(const QString& evento) const
{
    const QString buscado = evento.toUpper();
    // The scan has no early exit, so among duplicates the later row wins; loading twice without
    // Clear makes such duplicates.
    const item_menu* r = nullptr;
    for (const item_menu& i : m_items)
        if (i.accion == buscado)
            r = &i;
    return r;
}

const item_menu* items_menu::get_item_por_id(int id) const
{
    const item_menu* r = nullptr;
    for (const item_menu& i : m_items)
        if (i.id == id)
            r = &i;
    return r;
}

QString items_menu::nombre_del_padre(int id_padre) const
{
    const item_menu* p = get_item_por_id(id_padre);
    return p ? p->nombre : QString();
}

// --- menu ------------------------------------------------------------------------------------

menu::menu(DBConn& db) : cons(db), cons1(db)
{
    verifico_envio_oficializacion_web();
}

int menu::verifico_envio_oficializacion_web()
{
    bool existe = false;
    int id = kIdOfiWeb;
    const bool leido = intento_lectura(cons.Database(), [&] {
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select * from TRMENU01"));
        cons.SQL.Add(QStringLiteral("where evento=") + cons.StrQuoted(kEventoOfiWeb));
        cons.Open();
        existe = !cons.Eof();
        cons.Close();
        if (existe)
            return;
        // The first id from 2000 up that no row holds.
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select id from TRMENU01"));
        cons.SQL.Add(QStringLiteral("where id>=") + QString::number(kIdOfiWeb));
        cons.SQL.Add(QStringLiteral("order by id"));
        cons.Open();
        // With rows 2000, 2001 and 2003, id moves to 2001, then to 2002, and 2003 ends the search
        // with 2002 free. A repeated id is lower than the current one and is passed over.
        for (; !cons.Eof(); cons.Next()) {
            const int usado = entero(cons, QStringLiteral("id"));
            if (usado == id)
                ++id;
            else if (usado > id)
                break;
        }
        cons.Close();
    });
    if (!leido) {
        cons.Close();
        qCWarning(lcInicio) << "Menú: no se puede leer TRMENU01";
        return 0;
    }
    if (existe)
        return 0;

    const QString n = QString::number(id);
    auto ejecuto = [this](const QStringList& lineas) {
        const bool ok = intento(cons.Database(), [&] {
            cons.SQL.Clear();
            for (const QString& l : lineas)
                cons.SQL.Add(l);
            cons.ExecSQL();
        });
        if (!ok)
            qCDebug(lcBD).noquote() << "Menú: no se pudo ejecutar" << lineas.join(QLatin1Char(' '));
    };
    // The row starts with its id alone and the update fills it in; each statement is tried
    // separately, so a failed one does not stop those after it.
    ejecuto({QStringLiteral("insert into TRMENU01 (id) values (") + n + QStringLiteral(")")});
    // cargo_rama upper-cases evento and tipo on reading, so the mixed case written here still
    // matches kTipoItemMenu; visible must be 1, as any other value reads as hidden.
    ejecuto({QStringLiteral("update TRMENU01 set"),
             QStringLiteral("padre=2,"),
             QStringLiteral("caption=") + cons.StrQuoted(kCaptionOfiWeb) + QStringLiteral(","),
             QStringLiteral("idioma=") + cons.StrQuoted(QStringLiteral("ES")) + QStringLiteral(","),
             QStringLiteral("nombre=") + cons.StrQuoted(QStringLiteral("mnEnvioOfiWeb")) + QStringLiteral(","),
             QStringLiteral("evento=") + cons.StrQuoted(kEventoOfiWeb) + QStringLiteral(","),
             QStringLiteral("visible=1,"),
             QStringLiteral("imagen=-1,"),
             QStringLiteral("tipo=") + cons.StrQuoted(QStringLiteral("TMenuItem")),
             QStringLiteral("where id=") + n});
    ejecuto({QStringLiteral("insert into TRMENU02 (id) values (") + n + QStringLiteral(")")});
    ejecuto({QStringLiteral("update TRMENU02 set"),
             QStringLiteral("caption=") + cons.StrQuoted(kCaptionOfiWeb) + QStringLiteral(","),
             QStringLiteral("idioma=") + cons.StrQuoted(QStringLiteral("ES")),
             QStringLiteral("where id=") + n});
    qCInfo(lcInicio).noquote() << "Menú: agregado" << kCaptionOfiWeb << "como fila" << id;
    return id;
}

void menu::cargo(int padre, const QString& idioma)
{
    m_captions_leidas = false;   // captions are read afresh at every load
    // The starting id counts as an ancestor too, so in a load from 0 a row whose id is NULL, read
    // as 0, is left out.
    std::vector<int> ancestros{padre};
    cargo_rama(padre, idioma, ancestros);
}

void menu::cargo_rama(int padre, const QString& idioma, std::vector<int>& ancestros)
{
    // The level is read to its end before going down, because the recursive call closes and
    // reopens the same cons.
    std::vector<item_menu> hijos;
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from TRMENU01"));
    cons.SQL.Add(QStringLiteral("where padre=") + QString::number(padre));
    cons.SQL.Add(QStringLiteral("order by id"));
    cons.Open();
    for (; !cons.Eof(); cons.Next()) {
        item_menu i;
        i.id = entero(cons, QStringLiteral("id"));
        i.padre = padre;
        i.nombre = cons.FieldByName(QStringLiteral("nombre")).AsString();
        i.accion = cons.FieldByName(QStringLiteral("evento")).AsString().toUpper();
        i.tipo = cons.FieldByName(QStringLiteral("tipo")).AsString().toUpper();
        i.visible = entero(cons, QStringLiteral("visible")) == 1;
        i.imagen = entero(cons, QStringLiteral("imagen"));
        i.imagen_disab = entero(cons, QStringLiteral("imagen_disab"));
        i.barra_hija = entero(cons, QStringLiteral("barra_hija"));
        i.fila = entero(cons, QStringLiteral("fila"));
        hijos.push_back(i);
    }
    cons.Close();

    // With 10 and 20 under 0, 11 under 10, 12 under 11 and 21 under 20, the list becomes 10, 20,
    // 11, 12, 21.
    std::vector<int> agregados;
    for (item_menu& h : hijos) {
        // The test looks at the path from the start and not at the rows already loaded: from 10,
        // row 20 is taken, and a row 10 under 20 is then refused, which ends the recursion.
        if (std::find(ancestros.begin(), ancestros.end(), h.id) != ancestros.end()) {
            qCWarning(lcInicio).noquote() << "Menú: la fila" << h.id << "es su propio ancestro; no se muestra";
            continue;
        }
        h.caption = caption_de(h.id, idioma);
        items.add() = h;
        agregados.push_back(h.id);
    }
    for (int id : agregados) {
        ancestros.push_back(id);
        cargo_rama(id, idioma, ancestros);
        ancestros.pop_back();
    }
}

QString menu::caption_de(int id, const QString& idioma)
{
    // The flag is needed beside the language: an empty idioma equals the initial m_idioma_captions
    // and would otherwise pass as already read.
    if (!m_captions_leidas || m_idioma_captions != idioma) {
        m_captions.clear();
        m_captions_leidas = true;
        m_idioma_captions = idioma;
        cons1.Close();
        cons1.SQL.Clear();
        cons1.SQL.Add(QStringLiteral("select * from TRMENU02"));
        cons1.SQL.Add(QStringLiteral("where idioma=") + cons1.StrQuoted(idioma));
        cons1.Open();
        for (; !cons1.Eof(); cons1.Next()) {
            const int i = entero(cons1, QStringLiteral("id"));
            // The first row for an id is kept; the query has no order, so with duplicates the
            // database decides which that is.
            if (!m_captions.contains(i))
                m_captions.insert(i, cons1.FieldByName(QStringLiteral("caption")).AsString());
        }
        cons1.Close();
    }
    const auto it = m_captions.constFind(id);
    return it != m_captions.constEnd() ? it.value() : QStringLiteral("Cod ") + QString::number(id);
}

}  // namespace dravolt
