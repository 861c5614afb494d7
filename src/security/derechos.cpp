/*
 * Keeps the rights of groups over tasks, and the rules for form controls, as lists in memory.
 * Lookups run from the back through `ultimo`, so among repeated entries the last one wins. The
 * addX methods that take a key look it up first and hand back the entry found, unchanged, while
 * the plain `add` appends a blank one unchecked. TTareas is also tied to the database: loading
 * notes the system and group, and `salvo` later writes the list back for that same pair.
 */
#include "security/derechos.h"

#include "database/transaccion.h"

#include <algorithm>

namespace dravolt {

namespace {

// Gives a pointer into the container itself, const when the container is, or nullptr when nothing
// matches; callers change entries through it.
template <typename V, typename P>
auto ultimo(V& v, P&& cumple) -> decltype(&v.front())
{
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if (cumple(*it))
            return &*it;
    return nullptr;
}

// The statements below splice in integers alone, through this function, so they need no quoting.
QString n(int v)
{
    return QString::number(v);
}

}  // namespace

bool TSecurityUser::pertenece_grupo(int idGrupo) const
{
    return std::find(Grupos.begin(), Grupos.end(), idGrupo) != Grupos.end();
}

TTareaGrupo& TTareaGrupos::addGrupo(int IdGrupo)
{
    // A group already listed keeps its flag; only a new one starts with false.
    if (auto* g = ultimo(*this, [&](const TTareaGrupo& x) { return x.Grupo == IdGrupo; }))
        return *g;
    push_back(TTareaGrupo{IdGrupo, false});
    return back();
}

const TTareaGrupo* TTareaGrupos::GetGrupo(int idGrupo) const
{
    return ultimo(*this, [&](const TTareaGrupo& x) { return x.Grupo == idGrupo; });
}

TTarea& TTareas::add()
{
    push_back(TTarea{});
    return back();
}

TTarea* TTareas::GetTarea(int id)
{
    return ultimo(*this, [&](const TTarea& t) { return t.Id == id; });
}

const TTarea* TTareas::GetTarea(int id) const
{
    return ultimo(*this, [&](const TTarea& t) { return t.Id == id; });
}

TTarea& TTareas::addTarea(int IdTarea)
{
    if (TTarea* t = GetTarea(IdTarea))
        return *t;
    TTarea& t = add();
    // Only the id is set here; the parent and the active flag keep the defaults of TTarea.
    t.Id = IdTarea;
    return t;
}

// Works in two passes: all tasks of the system come in as inactive, then the group's rows set the
// flags. With tasks 1, 2 and 3 and group rows 2=1, 3=0 and 9=1, only 2 ends up active; 9 is
// ignored because it is not a task of the system.
bool TTareas::cargo_tareas_del_grupo_y_prog(int id_sistema, int id_grupo, TVtxQuery& cons)
{
    // Kept for `salvo`, which takes no system or group of its own.
    sistema = id_sistema;
    grupo = id_grupo;
    clear();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from SEG_TAREAS"));
    cons.SQL.Add(QStringLiteral("where sistema=") + n(id_sistema));
    cons.SQL.Add(QStringLiteral("order by id,padre"));
    cons.Open();
    for (; !cons.Eof(); cons.Next()) {
        TTarea& t = add();
        t.Id = cons.FieldByName(QStringLiteral("id")).AsInteger();
        t.Padre = cons.FieldByName(QStringLiteral("padre")).AsInteger();
        t.activa = false;
    }
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from SEG_GRUPO_TAREA"));
    cons.SQL.Add(QStringLiteral("where id_grupo=") + n(id_grupo));
    cons.SQL.Add(QStringLiteral("and id_sistema=") + n(id_sistema));
    cons.SQL.Add(QStringLiteral("order by id_tarea"));
    cons.Open();
    for (; !cons.Eof(); cons.Next())
        if (TTarea* t = GetTarea(cons.FieldByName(QStringLiteral("id_tarea")).AsInteger()))
            t->activa = cons.FieldByName(QStringLiteral("activa")).AsInteger() == 1;
    cons.Close();
    return true;
}

// Needs the system and group noted by the load. The group's rows for that system are deleted and
// one is written per task in the list, with 0 for an inactive one; rows the load ignored are
// therefore gone afterwards, and an empty list leaves none. Both steps share a transaction, so the
// delete is not committed without the inserts.
void TTareas::salvo(TVtxQuery& cons)
{
    Transaccion tx(cons.Database());
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("delete from SEG_GRUPO_TAREA"));
    cons.SQL.Add(QStringLiteral("where id_grupo=") + n(grupo));
    cons.SQL.Add(QStringLiteral("and id_sistema=") + n(sistema));
    cons.ExecSQL();
    for (const TTarea& t : *this) {
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("insert into SEG_GRUPO_TAREA (id_grupo,id_tarea,activa,id_sistema) values (") + n(grupo)
                     + QLatin1Char(',') + n(t.Id) + QLatin1Char(',') + (t.activa ? QStringLiteral("1,") : QStringLiteral("0,"))
                     + n(sistema) + QLatin1Char(')'));
        cons.ExecSQL();
    }
    tx.commit();
}

// Asks the database, not the list, and reuses `cons`, so a result the caller had open in it is
// lost. 0 means either a task that doesn't exist or one whose stored parent is 0.
int TTareas::doy_padre_de_tarea(int id_tarea, int id_sistema, TVtxQuery& cons) const
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from SEG_TAREAS"));
    cons.SQL.Add(QStringLiteral("where id=") + n(id_tarea));
    cons.SQL.Add(QStringLiteral("and sistema=") + n(id_sistema));
    cons.Open();
    const int padre = cons.Eof() ? 0 : cons.FieldByName(QStringLiteral("padre")).AsInteger();
    cons.Close();
    return padre;
}

// The lookup passed on reads this list, so changes not yet saved count.
bool TTareas::padre_esta_activo_para_el_grupo(int id_tarea, int id_grupo) const
{
    return padre_activo([this](int id) { return GetTarea(id); }, id_tarea, id_grupo);
}

TTarea& TFormComponent::addTarea(int id, int padre, bool activa)
{
    // For a task already present, `padre` and `activa` are ignored.
    if (TTarea* t = Tareas.GetTarea(id))
        return *t;
    TTarea& t = Tareas.add();
    t.Id = id;
    t.Padre = padre;
    t.activa = activa;
    return t;
}

// Reads leading spaces, one sign, an optional hexadecimal mark ("$", "x" or "0x") and then digits
// up to the first other character. It has no failure result: "12px" gives 12, "-$1F" gives -31,
// and an empty text or "abc" gives 0.
int lee_entero_regla(const QString& texto)
{
    int i = 0;
    const int largo = int(texto.size());
    while (i < largo && texto[i] == QLatin1Char(' '))
        ++i;
    bool negativo = false;
    if (i < largo && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) {
        negativo = texto[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < largo && texto[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i < largo && (texto[i] == QLatin1Char('x') || texto[i] == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < largo && texto[i] == QLatin1Char('0')
               && (texto[i + 1] == QLatin1Char('x') || texto[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    qint64 valor = 0;
    for (; i < largo; ++i) {
        const int d = QString(texto[i]).toInt(nullptr, 16);
        const bool es_digito = base == 16 ? texto[i].isDigit() || QStringLiteral("abcdefABCDEF").contains(texto[i])
                                          : (texto[i] >= QLatin1Char('0') && texto[i] <= QLatin1Char('9'));
        if (!es_digito)
            break;
        // Capping at every digit keeps the next product well inside 64 bits and the result inside
        // an int, also when negated: "$FFFFFFFF" gives 2147483647, not -1, and "-3000000000" gives
        // -2147483647.
        valor = valor * base + d;
        if (valor > 0x7fffffffLL)
            valor = 0x7fffffffLL;                      // a value too large for a property stays at the top
    }
    return int(negativo ? -valor : valor);
}

int TFormComponent::valor_num(bool activo) const
{
    return lee_entero_regla(activo ? Valor_SI : Valor_NO);
}

QString TFormComponent::valor_str(bool activo) const
{
    return activo ? Valor_SI : Valor_NO;
}

TFormComponent& TFormComponents::add()
{
    push_back(TFormComponent{});
    return back();
}

TFormComponent* TFormComponents::GetComponent(const QString& ComponentName)
{
    // Names match regardless of capitals; the searched one is converted once, outside the loop.
    const QString buscado = ComponentName.toUpper();
    return ultimo(*this, [&](const TFormComponent& c) { return c.ComponentName.toUpper() == buscado; });
}

TFormComponent& TFormComponents::addComponentId(int ComponentId)
{
    if (auto* c = ultimo(*this, [&](const TFormComponent& x) { return x.ComponentId == ComponentId; }))
        return *c;
    TFormComponent& c = add();
    c.ComponentId = ComponentId;
    return c;
}

// The name alone decides: once "bSalvar" is there, adding "BSALVAR" with another property or id
// returns the first entry and drops the new values.
TFormComponent& TProgramForm::addComponent(const QString& name, const QString& prop, const QString& vSi,
                                           const QString& vNo, int id)
{
    if (TFormComponent* c = Components.GetComponent(name))
        return *c;
    TFormComponent& c = Components.add();
    c.ComponentName = name;
    c.Propiedad = prop;
    c.Valor_SI = vSi;
    c.Valor_NO = vNo;
    c.ComponentId = id;
    return c;
}

TProgramForm& TProgramForms::add()
{
    push_back(TProgramForm{});
    return back();
}

namespace {

// Two form names alike in capitals (toUpper); ASCII names are compared without writing them.
bool mismo_form(const QString& a, const QString& b)
{
    // Outside ASCII, uppercasing can change the length ("ß" becomes "SS"), so those names take the
    // full conversion. Within ASCII it can't, which is why different sizes already settle the
    // answer below.
    const auto ascii = [](const QString& s) { return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x80; }); };
    if (!ascii(a) || !ascii(b))
        return a.toUpper() == b.toUpper();
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

TProgramForm* TProgramForms::GetForm(const QString& FormName)
{
    return ultimo(*this, [&](const TProgramForm& f) { return mismo_form(f.FormName, FormName); });
}

const TProgramForm* TProgramForms::GetForm(const QString& FormName) const
{
    return ultimo(*this, [&](const TProgramForm& f) { return mismo_form(f.FormName, FormName); });
}

// A form found under other capitals keeps the spelling it was first added with.
TProgramForm& TProgramForms::addForm(const QString& FormName)
{
    if (TProgramForm* f = GetForm(FormName))
        return *f;
    TProgramForm& f = add();
    f.FormName = FormName;
    return f;
}

}  // namespace dravolt
