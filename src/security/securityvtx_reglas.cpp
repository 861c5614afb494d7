// The logged user's rights and the control rules: loading them after the login, and writing
// each rule of the active window's form into its components. The window's events schedule one
// application at a time; mouse moves and key presses restart the inactivity timer.

#include "base/bitacora.h"
#include "database/dbobj.h"
#include "security/securityvtx.h"

#include <QEvent>
#include <QHash>
#include <QMetaProperty>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>

namespace dravolt {

namespace {

// The window's components by name, leaving out the windows of their own it holds (an editor
// kept hidden by the main window between documents): their controls are their own form's.
void indexo(QObject* padre, QHash<QString, QObject*>& por_nombre, DialogosSeguridad& ui)
{
    for (QObject* hijo : padre->children()) {
        if (ui.es_otra_ventana(hijo))
            continue;
        if (!hijo->objectName().isEmpty())
            por_nombre.insert(hijo->objectName().toUpper(), hijo);   // a later one replaces an earlier
        indexo(hijo, por_nombre, ui);
    }
}

QMetaProperty propiedad(const QObject* o, const QString& guardada)
{
    const QMetaObject* mo = o->metaObject();
    auto por_nombre = [mo](const char* nombre) {
        const int i = mo->indexOfProperty(nombre);
        return i >= 0 ? mo->property(i) : QMetaProperty();
    };
    const QString p = guardada.trimmed().toUpper();   // rule property names are short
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
    // Many rules: the rows are read by column position and matched through hashes that give
    // the same answer as the collections' last-match look-ups.
    QSqlQuery c(cons().Database().base());
    c.setForwardOnly(true);
    const QString sentencia = QStringLiteral(
        "select tc.tarea,c.componente,c.id as id, c.form, c.propiedad, c.valor_si, c.valor_no, c.texto "
        "from SEG_TAREA_COMP tc, SEG_COMPONENTES c, seg_tareas t\nwhere tc.sistema=c.sistema\nand c.sistema=%1\n"
        "and t.id=tc.tarea\nand t.sistema=tc.sistema\nand tc.componente=c.id").arg(Sistema);
    if (!c.exec(sentencia))
        throw error_bd(c, sentencia);
    QHash<QString, qsizetype> formularios;
    for (qsizetype i = 0; i < qsizetype(Forms.size()); ++i)
        formularios.insert(Forms[size_t(i)].FormName.toUpper(), i);
    QHash<qsizetype, QHash<int, qsizetype>> reglas;   // per form: rule id -> position
    while (c.next()) {
        const QString nombre_form = c.value(3).toString().trimmed();
        const QString clave = nombre_form.toUpper();
        qsizetype fi = formularios.value(clave, -1);
        if (fi < 0) {
            Forms.add().FormName = nombre_form;
            fi = qsizetype(Forms.size()) - 1;
            formularios.insert(clave, fi);
        }
        TFormComponents& comps = Forms[size_t(fi)].Components;
        auto it = reglas.find(fi);
        if (it == reglas.end()) {
            QHash<int, qsizetype> h;
            for (qsizetype k = 0; k < qsizetype(comps.size()); ++k)
                h.insert(comps[size_t(k)].ComponentId, k);
            it = reglas.insert(fi, h);
        }
        const int id = c.value(2).toInt();
        qsizetype ri = it->value(id, -1);
        if (ri < 0) {
            comps.add().ComponentId = id;
            ri = qsizetype(comps.size()) - 1;
            it->insert(id, ri);
        }
        TFormComponent& r = comps[size_t(ri)];
        r.ComponentName = c.value(1).toString().trimmed();
        r.Propiedad = c.value(4).toString().trimmed();
        r.Valor_SI = c.value(5).toString();
        r.Valor_NO = c.value(6).toString();
        r.texto = c.value(7).toString();
        r.addTarea(c.value(0).toInt(), 0, true);
    }
}

void TSecurity::cargo_tareas_sistema()
{
    QSqlQuery c(cons().Database().base());
    c.setForwardOnly(true);
    const QString sentencia = QStringLiteral("select padre,id,nombre from SEG_TAREAS\nwhere sistema=%1\norder by padre,id").arg(Sistema);
    if (!c.exec(sentencia))
        throw error_bd(c, sentencia);
    while (c.next()) {
        TTarea& t = Tareas.add();
        t.Id = c.value(1).toInt();
        t.Nombre = c.value(2).toString();
        t.Padre = c.value(0).toInt();
        t.activa = true;
    }
}

void TSecurity::cargo_tareas_usuario()
{
    if (User.es_administrador()) {
        for (TTarea& t : Tareas)
            t.activa = true;
        return;
    }
    QHash<int, TTarea*> por_id;                        // the last task of each id, as GetTarea
    for (TTarea& t : Tareas)
        por_id.insert(t.Id, &t);
    QSqlQuery c(cons().Database().base());
    c.setForwardOnly(true);
    const QString sentencia = QStringLiteral("select GT.id_tarea, GT.id_grupo, GT.activa from SEG_GRUPO_USER GU, SEG_GRUPO_TAREA GT\n"
                                             "where GU.id_usuario=%1\nand GT.id_grupo=GU.id_grupo\nand GT.activa=1\n"
                                             "and GT.id_sistema=%2").arg(User.Id).arg(Sistema);
    if (!c.exec(sentencia))
        throw error_bd(c, sentencia);
    while (c.next()) {
        if (TTarea* t = por_id.value(c.value(0).toInt())) {
            const bool activa = c.value(2).toInt() == 1;
            t->activa = activa;
            t->Grupos.addGrupo(c.value(1).toInt()).activa = activa;
        }
    }
    auto busco = [&](int id) -> const TTarea* { return por_id.value(id); };
    for (TTarea& t : Tareas) {
        if (!t.activa)
            continue;
        bool sigue = false;
        for (const TTareaGrupo& g : t.Grupos)
            if (padre_activo(busco, t.Padre, g.Grupo)) {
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
        // A window's rules hold before it takes any input: a key already waiting when it shows
        // (a new window or one kept and shown again) must not reach a control a rule hides or
        // disables, so the window just shown gets its rules now, not at the next turn.
        if (Seguridad_activa && !terminando && !Forms.empty() && Forms.GetForm(objeto->objectName()))
            aplico_reglas(objeto);
        [[fallthrough]];
    case QEvent::Paint:
    case QEvent::WindowActivate:
        if (Seguridad_activa && !terminando && !Forms.empty())
            programo_aplicacion();
        break;
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        m_indice_valido = false;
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
    // The names of the window's components are indexed once and kept until a component is
    // added to or removed from any window.
    if (m_ventana_indexada != v || !m_indice_valido) {
        m_indice.clear();
        indexo(v, m_indice, m_ui);
        m_ventana_indexada = v;
        m_indice_valido = true;
        ++m_generacion_indice;
    }
    // The form's rules made ready once; a rule that changed since is made again, and the tasks
    // found again when the loaded tasks changed.
    const size_t cuantas = f->Components.size();
    if (m_form_preparado != f || m_reglas_preparadas.size() != cuantas) {
        m_reglas_preparadas.assign(cuantas, ReglaAplicable{});
        m_form_preparado = f;
    }
    const bool tareas_cambiaron = m_tareas_vistas != Tareas.data() || m_cantidad_tareas_vistas != Tareas.size();
    m_tareas_vistas = Tareas.data();
    m_cantidad_tareas_vistas = Tareas.size();
    for (size_t i = 0; i < cuantas; ++i) {
        const TFormComponent& regla = f->Components[i];
        ReglaAplicable& r = m_reglas_preparadas[i];
        bool igual = r.nombre == regla.ComponentName && r.texto_propiedad == regla.Propiedad && r.valor_si == regla.Valor_SI
                     && r.valor_no == regla.Valor_NO && r.ids_tareas.size() == regla.Tareas.size() && !r.clave.isNull();
        for (size_t k = 0; igual && k < regla.Tareas.size(); ++k)
            igual = r.ids_tareas[k] == regla.Tareas[k].Id;
        if (!igual)
            preparo_regla(r, regla);
        else if (tareas_cambiaron)
            busco_tareas(r);
        // The component looked up once per rule and index: the index is rebuilt whenever a
        // component comes or goes, and the rule made again when its name changes.
        if (r.generacion != m_generacion_indice) {
            r.componente = m_indice.value(r.clave);
            r.generacion = m_generacion_indice;
        }
        if (r.componente)
            aplico_regla(r.componente, r);
    }
}

void TSecurity::preparo_regla(ReglaAplicable& r, const TFormComponent& regla)
{
    r = ReglaAplicable{};
    r.nombre = regla.ComponentName;
    r.texto_propiedad = regla.Propiedad;
    r.valor_si = regla.Valor_SI;
    r.valor_no = regla.Valor_NO;
    for (const TTarea& t : regla.Tareas)
        r.ids_tareas.push_back(t.Id);
    r.clave = regla.ComponentName.toUpper();
    if (r.clave.isNull())
        r.clave = QLatin1String("");   // made: an empty name finds no component
    r.lista = regla.Propiedad.compare(QLatin1String("TLISTITEM"), Qt::CaseInsensitive) == 0;
    // A bool property takes TRUE or FALSE (any case, around spaces) as such, else the number.
    const auto booleano = [&regla](bool activo) {
        const QString texto = regla.valor_str(activo).trimmed();
        return texto.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0    ? true
               : texto.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0 ? false
                                                                                 : regla.valor_num(activo) != 0;
    };
    r.bool_si = booleano(true);
    r.bool_no = booleano(false);
    r.num_si = regla.valor_num(true);
    r.num_no = regla.valor_num(false);
    busco_tareas(r);
}

void TSecurity::busco_tareas(ReglaAplicable& r)
{
    r.tareas.clear();
    for (int id : r.ids_tareas)
        r.tareas.push_back(Tareas.GetTarea(id));
}

void TSecurity::aplico_regla(QObject* comp, ReglaAplicable& r)
{
    bool on = true;
    for (const TTarea* t : r.tareas)
        if (t && !t->activa)
            on = false;
    if (r.lista) {
        m_ui.griso_items(comp, r.valor_si, !on);
        return;
    }
    if (comp->metaObject() != r.clase)
        conozco_propiedad(comp, r);
    escribo_propiedad(comp, r, on);
}

// How the rule reaches its property on a component of another class than the last one: the
// property and the way its value is read and written (none when the class has no such property
// or it cannot be written).
void TSecurity::conozco_propiedad(QObject* comp, ReglaAplicable& r)
{
    r.clase = comp->metaObject();
    r.propiedad = propiedad(comp, r.texto_propiedad);
    const QMetaProperty& p = r.propiedad;
    const int tipo = p.metaType().id();
    using Via = ReglaAplicable::Via;
    if (!p.isValid() || !p.isWritable())
        r.via = Via::Nada;
    else if (tipo == QMetaType::Bool)
        r.via = Via::Bool;
    else if (p.isEnumType() || es_entero(tipo))
        r.via = tipo == QMetaType::Int && !p.isEnumType() ? Via::Entero : Via::General;
    else if (tipo == QMetaType::QString)
        r.via = Via::Texto;
    else
        r.via = Via::Nada;
    r.es_enabled = p.isValid() && qstrcmp(p.name(), "enabled") == 0;
    r.acceso = r.via == Via::Bool ? m_ui.acceso_bool(p) : DialogosSeguridad::AccesoBool{};
}

// The property's value for the rule's state written, when it is not already so; an enabling
// left alone where the interface says the component may not be enabled.
void TSecurity::escribo_propiedad(QObject* comp, const ReglaAplicable& r, bool on)
{
    // The class's own read and write of the property, with a value of its type.
    const int indice = r.propiedad.propertyIndex();
    const auto leo = [comp, indice](auto& valor) {
        int estado = -1;
        void* args[] = {&valor, nullptr, &estado};
        QMetaObject::metacall(comp, QMetaObject::ReadProperty, indice, args);
    };
    const auto escribo = [comp, indice](auto& valor) {
        int estado = -1;
        int banderas = 0;
        QVariant v;
        void* args[] = {&valor, &v, &estado, &banderas};
        QMetaObject::metacall(comp, QMetaObject::WriteProperty, indice, args);
    };
    switch (r.via) {
    case ReglaAplicable::Via::Nada:
        return;
    case ReglaAplicable::Via::Bool: {
        bool valor = on ? r.bool_si : r.bool_no;
        if (valor && r.es_enabled && !m_ui.puedo_habilitar(comp))
            return;
        if (r.acceso.leo) {
            if (r.acceso.leo(comp) != valor)
                r.acceso.escribo(comp, valor);
            return;
        }
        bool actual = false;
        leo(actual);
        if (actual != valor)
            escribo(valor);
        return;
    }
    case ReglaAplicable::Via::Entero: {
        int valor = on ? r.num_si : r.num_no;
        int actual = 0;
        leo(actual);
        if (actual != valor)
            escribo(valor);
        return;
    }
    case ReglaAplicable::Via::Texto: {
        QString valor = on ? r.valor_si : r.valor_no;
        QString actual;
        leo(actual);
        if (actual != valor)
            escribo(valor);
        return;
    }
    case ReglaAplicable::Via::General: {
        const int valor = on ? r.num_si : r.num_no;
        if (r.propiedad.read(comp).toInt() != valor)
            r.propiedad.write(comp, valor);
        return;
    }
    }
}

}  // namespace dravolt
