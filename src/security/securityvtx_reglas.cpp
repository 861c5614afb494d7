// The logged user's rights and the control rules: loading them after the login, and writing
// each rule of the active window's form into its components. The window's events schedule one
// application at a time; mouse moves and key presses restart the inactivity timer.

#include "common/bitacora.h"
#include "security/securityvtx.h"

#include <QEvent>
#include <QHash>
#include <QMetaProperty>
#include <QTimer>

namespace dravolt {

namespace {

QString n(int v)
{
    return QString::number(v);
}

void indexo(QObject* padre, QHash<QString, QObject*>& por_nombre)
{
    for (QObject* hijo : padre->children()) {
        if (!hijo->objectName().isEmpty())
            por_nombre.insert(hijo->objectName().toUpper(), hijo);   // a later one replaces an earlier
        indexo(hijo, por_nombre);
    }
}

QMetaProperty propiedad(const QObject* o, const QString& guardada)
{
    const QMetaObject* mo = o->metaObject();
    auto por_nombre = [mo](const char* nombre) {
        const int i = mo->indexOfProperty(nombre);
        return i >= 0 ? mo->property(i) : QMetaProperty();
    };
    const QString p = guardada.trimmed().toUpper();
    if (p == QLatin1String("ENABLED"))
        return por_nombre("enabled");
    if (p == QLatin1String("VISIBLE"))
        return por_nombre("visible");
    if (p == QLatin1String("READONLY"))
        return por_nombre("readOnly");
    if (p == QLatin1String("CHECKED"))
        return por_nombre("checked");
    if (p == QLatin1String("CAPTION")) {
        for (const char* nombre : {"text", "title", "windowTitle"})
            if (QMetaProperty m = por_nombre(nombre); m.isValid())
                return m;
        return {};
    }
    for (int i = 0; i < mo->propertyCount(); ++i)
        if (QString::fromLatin1(mo->property(i).name()).toUpper() == p)
            return mo->property(i);
    return {};
}

bool es_entero(int tipo)
{
    return tipo == QMetaType::Int || tipo == QMetaType::UInt || tipo == QMetaType::Short || tipo == QMetaType::UShort
           || tipo == QMetaType::SChar || tipo == QMetaType::UChar;
}

}  // namespace

// --- loading -----------------------------------------------------------------------------------

void TSecurity::cargo_componentes_sistema()
{
    TVtxQuery& c = cons();
    c.Close();
    c.SQL.Clear();
    c.SQL.Add(QStringLiteral("select tc.tarea,c.componente,c.id as id, c.form, c.propiedad, c.valor_si, c.valor_no, c.texto "
                             "from SEG_TAREA_COMP tc, SEG_COMPONENTES c, seg_tareas t"));
    c.SQL.Add(QStringLiteral("where tc.sistema=c.sistema"));
    c.SQL.Add(QStringLiteral("and c.sistema=") + n(Sistema));
    c.SQL.Add(QStringLiteral("and t.id=tc.tarea"));
    c.SQL.Add(QStringLiteral("and t.sistema=tc.sistema"));
    c.SQL.Add(QStringLiteral("and tc.componente=c.id"));
    c.Open();
    for (; !c.Eof(); c.Next()) {
        TProgramForm& f = Forms.addForm(c.FieldByName(QStringLiteral("form")).AsString().trimmed());
        TFormComponent& r = f.Components.addComponentId(c.FieldByName(QStringLiteral("id")).AsInteger());
        r.ComponentName = c.FieldByName(QStringLiteral("componente")).AsString().trimmed();
        r.Propiedad = c.FieldByName(QStringLiteral("propiedad")).AsString().trimmed();
        r.Valor_SI = c.FieldByName(QStringLiteral("valor_si")).AsString();
        r.Valor_NO = c.FieldByName(QStringLiteral("valor_no")).AsString();
        r.texto = c.FieldByName(QStringLiteral("texto")).AsString();
        r.addTarea(c.FieldByName(QStringLiteral("tarea")).AsInteger(), 0, true);
    }
    c.Close();
}

void TSecurity::cargo_tareas_sistema()
{
    TVtxQuery& c = cons();
    c.Close();
    c.SQL.Clear();
    c.SQL.Add(QStringLiteral("select padre,id,nombre from SEG_TAREAS"));
    c.SQL.Add(QStringLiteral("where sistema=") + n(Sistema));
    c.SQL.Add(QStringLiteral("order by padre,id"));
    c.Open();
    for (; !c.Eof(); c.Next()) {
        TTarea& t = Tareas.add();
        t.Id = c.FieldByName(QStringLiteral("id")).AsInteger();
        t.Nombre = c.FieldByName(QStringLiteral("nombre")).AsString();
        t.Padre = c.FieldByName(QStringLiteral("padre")).AsInteger();
        t.activa = true;
    }
    c.Close();
}

void TSecurity::cargo_tareas_usuario()
{
    if (User.es_administrador()) {
        for (TTarea& t : Tareas)
            t.activa = true;
        return;
    }
    TVtxQuery& c = cons();
    c.Close();
    c.SQL.Clear();
    c.SQL.Add(QStringLiteral("select * from SEG_GRUPO_USER GU, SEG_GRUPO_TAREA GT"));
    c.SQL.Add(QStringLiteral("where GU.id_usuario=") + n(User.Id));
    c.SQL.Add(QStringLiteral("and GT.id_grupo=GU.id_grupo"));
    c.SQL.Add(QStringLiteral("and GT.activa=1"));
    c.SQL.Add(QStringLiteral("and GT.id_sistema=") + n(Sistema));
    c.Open();
    for (; !c.Eof(); c.Next()) {
        if (TTarea* t = Tareas.GetTarea(c.FieldByName(QStringLiteral("id_tarea")).AsInteger())) {
            const bool activa = c.FieldByName(QStringLiteral("activa")).AsInteger() == 1;
            t->activa = activa;
            t->Grupos.addGrupo(c.FieldByName(QStringLiteral("id_grupo")).AsInteger()).activa = activa;
        }
    }
    c.Close();
    for (TTarea& t : Tareas) {
        if (!t.activa)
            continue;
        bool sigue = false;
        for (const TTareaGrupo& g : t.Grupos)
            if (Tareas.padre_esta_activo_para_el_grupo(t.Padre, g.Grupo)) {
                sigue = true;
                break;
            }
        t.activa = sigue;
    }
}

// --- applying ---------------------------------------------------------------------------------

void TSecurity::programo_aplicacion()
{
    if (m_aplicacion_pendiente)
        return;
    m_aplicacion_pendiente = true;
    QTimer::singleShot(0, this, [this] {
        m_aplicacion_pendiente = false;
        aplico_reglas();
    });
}

bool TSecurity::eventFilter(QObject* objeto, QEvent* evento)
{
    switch (evento->type()) {
    case QEvent::Show:
        m_ui.preparo_ventana(objeto);
        [[fallthrough]];
    case QEvent::Paint:
    case QEvent::WindowActivate:
        if (Seguridad_activa && !terminando && !Forms.empty())
            programo_aplicacion();
        break;
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::KeyPress:
        if (control_tiempo && control_tiempo->isActive())
            control_tiempo->start();
        break;
    default:
        break;
    }
    return false;
}

void TSecurity::aplico_reglas(QObject* ventana)
{
    if (!Seguridad_activa || terminando)
        return;
    QObject* v = ventana ? ventana : m_ui.ventana_activa();
    if (!v)
        return;
    const TProgramForm* f = Forms.GetForm(v->objectName());
    if (!f || f->Components.empty())
        return;
    QHash<QString, QObject*> por_nombre;
    indexo(v, por_nombre);
    for (const TFormComponent& regla : f->Components) {
        QObject* comp = por_nombre.value(regla.ComponentName.toUpper());
        if (comp)
            aplico_regla(comp, regla);
    }
}

void TSecurity::aplico_regla(QObject* comp, const TFormComponent& regla)
{
    bool on = true;
    for (const TTarea& t : regla.Tareas)
        if (const TTarea* cargada = Tareas.GetTarea(t.Id); cargada && !cargada->activa)
            on = false;
    if (regla.Propiedad.trimmed().toUpper() == QLatin1String("TLISTITEM")) {
        m_ui.griso_items(comp, regla.Valor_SI, !on);
        return;
    }
    const QMetaProperty p = propiedad(comp, regla.Propiedad);
    if (!p.isValid() || !p.isWritable())
        return;
    const QVariant actual = p.read(comp);
    const int tipo = p.metaType().id();
    if (tipo == QMetaType::Bool) {
        const QString texto = regla.valor_str(on).trimmed().toUpper();
        const bool valor = texto == QLatin1String("TRUE") ? true
                           : texto == QLatin1String("FALSE") ? false
                                                             : regla.valor_num(on) != 0;
        if (valor && QByteArray(p.name()) == "enabled" && !m_ui.puedo_habilitar(comp))
            return;
        if (actual.toBool() != valor)
            p.write(comp, valor);
    } else if (p.isEnumType() || es_entero(tipo)) {
        const int valor = regla.valor_num(on);
        if (actual.toInt() != valor)
            p.write(comp, valor);
    } else if (tipo == QMetaType::QString) {
        const QString valor = regla.valor_str(on);
        if (actual.toString() != valor)
            p.write(comp, valor);
    }
}

}  // namespace dravolt
