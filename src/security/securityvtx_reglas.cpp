// The logged user's rights and the control rules: loading them after the login, and writing
// each rule of the active window's form into its components. The window's events schedule one
// application at a time; mouse moves and key presses restart the inactivity timer.

#include "common/bitacora.h"
#include "security/securityvtx.h"
#include "common/dbobj.h"

#include <QEvent>
#include <QHash>
#include <QMetaProperty>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>

namespace dravolt {

namespace {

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
        indexo(v, m_indice);
        m_ventana_indexada = v;
        m_indice_valido = true;
    }
    for (const TFormComponent& regla : f->Components) {
        // The key in capitals, written into a text kept between rules when the name is ASCII
        // (the common case); any other name as toUpper writes it.
        const QString& nombre = regla.ComponentName;
        const bool ascii = std::all_of(nombre.cbegin(), nombre.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii) {
            m_clave.resize(nombre.size());
            QChar* d = m_clave.data();
            for (qsizetype i = 0; i < nombre.size(); ++i) {
                const char16_t c = nombre[i].unicode();
                d[i] = QChar(c >= 'a' && c <= 'z' ? char16_t(c - 'a' + 'A') : c);
            }
        }
        QObject* comp = m_indice.value(ascii ? m_clave : nombre.toUpper());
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
    if (regla.Propiedad.compare(QLatin1String("TLISTITEM"), Qt::CaseInsensitive) == 0) {
        m_ui.griso_items(comp, regla.Valor_SI, !on);
        return;
    }
    if (comp->metaObject() != m_clase_propiedad || regla.Propiedad != m_texto_propiedad) {
        m_propiedad = propiedad(comp, regla.Propiedad);
        m_clase_propiedad = comp->metaObject();
        m_texto_propiedad = regla.Propiedad;
    }
    const QMetaProperty p = m_propiedad;
    if (!p.isValid() || !p.isWritable())
        return;
    const QVariant actual = p.read(comp);
    const int tipo = p.metaType().id();
    if (tipo == QMetaType::Bool) {
        const QString texto = regla.valor_str(on).trimmed();
        const bool valor = texto.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0    ? true
                           : texto.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0 ? false
                                                                                             : regla.valor_num(on) != 0;
        if (valor && qstrcmp(p.name(), "enabled") == 0 && !m_ui.puedo_habilitar(comp))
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
