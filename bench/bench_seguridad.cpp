// The user security: loading the rights (2,000 rules, 500 tasks, 20 groups) against raw selects
// of the same rows, and applying 100 rules to a form of 300 controls against the least a correct
// program does for it: finding each rule's control by its name (in an index of the form's names
// built once, as the program keeps one), taking the rule's state from its task and writing the
// property only when it changes. SQLite on a temporary file. Prints both ratios.
// Until December 2026 the floor of the rules wrote the property through pointers held by the
// benchmark, without finding the controls by name or reading the task (0.056 ms against
// 0.011 ms, 4.91x).
// The benchmark stops when the load did not read the tasks or the rules did not switch their
// controls.
#include "entorno_bench.h"

#include "database/transaccion.h"
#include "security/forms/dialogos_seguridad.h"
#include "security/securityvtx.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace dravolt;

namespace {

void lleno(DBConn& db)
{
    for (const char* s : {"create table SEG_TAREAS (id integer, sistema integer, nombre varchar(200), padre integer, reservado integer)",
                          "create table SEG_COMPONENTES (id integer, sistema integer, form varchar(50), componente varchar(50), propiedad varchar(50), valor_si varchar(50), valor_no varchar(50), texto varchar(100))",
                          "create table SEG_TAREA_COMP (tarea integer, componente integer, sistema integer)",
                          "create table SEG_GRUPO_USER (id_usuario integer,id_grupo integer)",
                          "create table SEG_GRUPO_TAREA (id_grupo integer,id_tarea integer, activa integer, id_sistema integer)"})
        db.ejecuto(QString::fromLatin1(s));
    Transaccion tx(db);
    for (int t = 1; t <= 500; ++t)
        db.ejecuto(QStringLiteral("insert into SEG_TAREAS values (%1,1,'Tarea %1',%2,0)").arg(t).arg(t > 50 ? t % 50 + 1 : 0));
    for (int c = 1; c <= 2000; ++c) {
        db.ejecuto(QStringLiteral("insert into SEG_COMPONENTES values (%1,1,'Form%2','boton%1','ENABLED','1','0','')").arg(c).arg(c % 10));
        db.ejecuto(QStringLiteral("insert into SEG_TAREA_COMP values (%1,%2,1)").arg(c % 500 + 1).arg(c));
    }
    for (int g = 1; g <= 20; ++g) {
        db.ejecuto(QStringLiteral("insert into SEG_GRUPO_USER values (1,%1)").arg(g));
        for (int t = 1; t <= 500; ++t)
            db.ejecuto(QStringLiteral("insert into SEG_GRUPO_TAREA values (%1,%2,%3,1)").arg(g).arg(t).arg((t + g) % 3 ? 1 : 0));
    }
    tx.commit();
}

int cuento_filas(DBConn& db, const QString& sentencia)
{
    QSqlQuery q(db.base());
    q.setForwardOnly(true);
    q.exec(sentencia);
    int n = 0;
    while (q.next())
        n += q.value(0).toInt() >= 0 ? 1 : 0;
    return n;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    bench::fuente_sqlite(dir);
    DBConn db;
    if (!bench::conecto(db, QStringLiteral("BENCH"))) {
        std::fprintf(stderr, "sin base\n");
        return 1;
    }
    try {
        lleno(db);
        DialogosSeguridadQt ui(nullptr);
        TSecurity s(nullptr, ui);
        s.DbSec = &db;
        s.Cons = std::make_unique<TVtxQuery>(db);
        s.Sistema = 1;
        s.User.Id = 1;
        for (int g = 1; g <= 20; ++g)
            s.User.Grupos.push_back(g);

        const int vueltas = 10;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < vueltas; ++i) {
            s.Forms.clear();
            s.Tareas.clear();
            s.cargo_componentes_sistema();
            s.cargo_tareas_sistema();
            s.cargo_tareas_usuario();
        }
        const double carga = double(t.nsecsElapsed()) / vueltas;
        t.restart();
        int filas = 0;
        for (int i = 0; i < vueltas; ++i) {
            filas += cuento_filas(db, QStringLiteral("select tc.tarea,c.componente,c.id, c.form, c.propiedad, c.valor_si, c.valor_no, c.texto "
                                                     "from SEG_TAREA_COMP tc, SEG_COMPONENTES c, seg_tareas t where tc.sistema=c.sistema "
                                                     "and c.sistema=1 and t.id=tc.tarea and t.sistema=tc.sistema and tc.componente=c.id"));
            filas += cuento_filas(db, QStringLiteral("select padre,id,nombre from SEG_TAREAS where sistema=1 order by padre,id"));
            filas += cuento_filas(db, QStringLiteral("select * from SEG_GRUPO_USER GU, SEG_GRUPO_TAREA GT where GU.id_usuario=1 "
                                                     "and GT.id_grupo=GU.id_grupo and GT.activa=1 and GT.id_sistema=1"));
        }
        const double crudo = double(t.nsecsElapsed()) / vueltas;
        if (s.Tareas.size() != 500 || s.Forms.empty()) {
            std::fprintf(stderr, "la carga de derechos leyó %zu tareas y %zu formularios\n", s.Tareas.size(), s.Forms.size());
            return 1;
        }
        std::printf("carga de derechos: %.1f ms, selects crudos: %.1f ms (%d filas), razon %.2f (meta <= 3)\n", carga / 1e6,
                    crudo / 1e6, filas / vueltas, carga / crudo);
        bench::resumen("seguridad: carga de derechos", "SQLite", carga / 1e9, crudo / 1e9);

        // 100 rules on a form of 300 buttons, switched on and off in turn.
        QWidget form;
        form.setObjectName(QStringLiteral("FormBench"));
        std::vector<QPushButton*> botones;
        for (int i = 0; i < 300; ++i) {
            auto* b = new QPushButton(&form);
            b->setObjectName(QStringLiteral("b%1").arg(i));
            botones.push_back(b);
        }
        TSecurity r(nullptr, ui);
        r.Seguridad_activa = true;
        r.Active = true;
        TProgramForm& f = r.Forms.addForm(QStringLiteral("FormBench"));
        for (int i = 0; i < 100; ++i) {
            TFormComponent& c = f.Components.addComponentId(i);
            c.ComponentName = QStringLiteral("b%1").arg(i * 3);
            c.Propiedad = QStringLiteral("ENABLED");
            c.Valor_SI = QStringLiteral("1");
            c.Valor_NO = QStringLiteral("0");
            c.addTarea(1, 0, true);
        }
        r.Tareas.addTarea(1).activa = true;
        // The floor: the form's names indexed once, the rules as (name, task) pairs.
        QHash<QString, QPushButton*> por_nombre;
        for (QPushButton* b : botones)
            por_nombre.insert(b->objectName(), b);
        std::vector<std::pair<QString, TTarea*>> reglas;
        for (int i = 0; i < 100; ++i)
            reglas.emplace_back(QStringLiteral("b%1").arg(i * 3), r.Tareas.GetTarea(1));
        // Both in turn, five rounds of 200 passes; the best round of each.
        const int pasadas = 200;
        double regla = 1e300, directo = 1e300;
        for (int ronda = 0; ronda < 5; ++ronda) {
            t.restart();
            for (int i = 0; i < pasadas; ++i) {
                r.Tareas.GetTarea(1)->activa = i % 2;
                r.aplico_reglas(&form);
            }
            regla = std::min(regla, double(t.nsecsElapsed()) / pasadas);
            // Untimed: the rules switch the controls off when their task is off.
            r.Tareas.GetTarea(1)->activa = false;
            r.aplico_reglas(&form);
            if (botones[0]->isEnabled() || !botones[1]->isEnabled()) {
                std::fprintf(stderr, "las reglas no cambiaron los controles que nombran\n");
                return 1;
            }
            t.restart();
            for (int i = 0; i < pasadas; ++i) {
                r.Tareas.GetTarea(1)->activa = i % 2;
                for (const auto& [nombre, tarea] : reglas)
                    if (QPushButton* b = por_nombre.value(nombre); b && b->isEnabled() != tarea->activa)
                        b->setEnabled(tarea->activa);
            }
            directo = std::min(directo, double(t.nsecsElapsed()) / pasadas);
        }
        std::printf("aplicar 100 reglas: %.3f ms, busqueda por nombre y escritura directa: %.3f ms, razon %.2f (meta <= 2)\n",
                    regla / 1e6, directo / 1e6, regla / directo);
        bench::resumen("seguridad: aplicar 100 reglas", "-", regla / 1e9, directo / 1e9);
    } catch (const ErrorBase& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
