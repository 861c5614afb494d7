// The user's rights: tasks switched per group, rules on or off, and the operations a host
// calls to register functions and ask for authorisations.

#include "base/lista_items.h"
#include "base/reloj.h"
#include "security/derechos.h"
#include "seguridad_prueba.h"

#include <QTemporaryDir>
#include <QFile>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Runs the rights code on real rows and on lists built in memory. A test in the fixture seeds
// tasks, rules and groups with preparo_reglas, writes group switches with switch_, and calls cargo
// to bring them into the shared `seg`; it then reads the loaded state through tarea() or counts
// rows with SQL. Switches have to be written before cargo, because tarea() looks at memory and not
// at the database. Tests that call services of `seg` directly check both their return values and
// the rows they leave.
class Derechos : public PruebaSeguridad {
protected:
    // Tasks 10 (top), 11 (child of 10), 12 (child of 11) of system 1; 50 of system 2.
    // Rule 1: Principal/boton1 ENABLED linked to 11; rule 2: boton2 linked to 11 and 12;
    // rule 3: boton3 linked to task 50 only (another system's task id).
    void preparo_reglas()
    {
        preparo_seguridad();
        // All four links carry system 1, including the one from rule 3 to task 50, while task 50
        // itself belongs to system 2. That mismatch is what the tests on boton3 rely on. Group 5
        // is the one group seeded for program 1, so registering a new function is expected to
        // create a single switch.
        for (const char* s : {"insert into SEG_TAREAS (id,sistema,nombre,padre) values (10,1,'Padre',0)",
                              "insert into SEG_TAREAS (id,sistema,nombre,padre) values (11,1,'Hija',10)",
                              "insert into SEG_TAREAS (id,sistema,nombre,padre) values (12,1,'Nieta',11)",
                              "insert into SEG_TAREAS (id,sistema,nombre,padre) values (50,2,'Otra',0)",
                              "insert into SEG_COMPONENTES (id,sistema,form,componente,propiedad,valor_si,valor_no,texto) values (1,1,'Principal','boton1','ENABLED','1','0','')",
                              "insert into SEG_COMPONENTES (id,sistema,form,componente,propiedad,valor_si,valor_no,texto) values (2,1,'Principal','boton2','ENABLED','1','0','')",
                              "insert into SEG_COMPONENTES (id,sistema,form,componente,propiedad,valor_si,valor_no,texto) values (3,1,'Principal','boton3','ENABLED','1','0','')",
                              "insert into SEG_TAREA_COMP (tarea,componente,sistema) values (11,1,1)",
                              "insert into SEG_TAREA_COMP (tarea,componente,sistema) values (11,2,1)",
                              "insert into SEG_TAREA_COMP (tarea,componente,sistema) values (12,2,1)",
                              "insert into SEG_TAREA_COMP (tarea,componente,sistema) values (50,3,1)",
                              "insert into SEG_GRUPOS (id,nombre) values (5,'Ventas')",
                              "insert into SEG_GRUPO_PROG (id_grupo,id_programa) values (5,1)"})
            sql(QString::fromLatin1(s));
        usuario = creo_usuario(QStringLiteral("vero"), QStringLiteral("v1"), {5});
    }
    // Takes the task first and the group second, the reverse of the column order in the insert. It
    // inserts and does not update, so a test that wants another value for the same pair deletes
    // the old row first.
    void switch_(int tarea, int grupo, int activa, int sistema = 1)
    {
        sql(QStringLiteral("insert into SEG_GRUPO_TAREA (id_grupo,id_tarea,activa,id_sistema) values (%1,%2,%3,%4)")
                .arg(grupo).arg(tarea).arg(activa).arg(sistema));
    }
    // Loads the rights of `id` as a start-up does.
    void cargo(int id)
    {
        // Emptied first so that a repeated call, as in the table of cases below, starts without
        // the forms and tasks of the previous load.
        seg->Forms.clear();
        seg->Tareas.clear();
        // A failed ASSERT leaves this helper but not the test that called it: the test goes on
        // with both lists empty, and tarea() then answers false.
        ASSERT_TRUE(seg->cargo_usuario_activo(id));
        seg->cargo_componentes_sistema();
        seg->cargo_tareas_sistema();
        seg->cargo_tareas_usuario();
    }
    // False means either switched off or not loaded. A test that must tell the two apart asks
    // GetTarea for nullptr itself.
    bool tarea(int id) { return seg->Tareas.GetTarea(id) && seg->Tareas.GetTarea(id)->activa; }
    int usuario = 0;
};
INSTANCIO_MOTORES(Derechos);

// Records what the combo loaders hand over. Since ordeno does nothing, the order seen in `textos`
// is the order in which the loader added the entries. `codigos` runs parallel to `textos` only
// while entries arrive through agrego; the other two ways of adding store a text and no code.
struct Lista : ListaItems {
    QStringList textos;
    QList<int> codigos;
    void limpio() override { textos.clear(); codigos.clear(); }
    void agrego(const QString& t, int c) override { textos << t; codigos << c; }
    void agrego_clave(const QString& t, const QString&) override { textos << t; }
    // value(0) gives an empty text for a row without columns, where indexing would be out of
    // range.
    void agrego_fila(const QStringList& c, int, bool) override { textos << c.value(0); }
    void ordeno() override {}
    int cantidad() const override { return int(textos.size()); }
    void selecciono(int) override {}
};

}  // namespace

TEST(ValorRegla, LecturaComoEntero)
{
    struct Caso { const char* texto; int valor; };
    // The number is read from the front and stops at the first character that does not fit: "
    // 12abc" gives 12. A leading $, 0x or x switches to hexadecimal, so "x1a" is 1*16+10 = 26,
    // while "abc" has no such prefix and gives 0. A value too large for an int stays at the
    // maximum, 0x7fffffff.
    const Caso casos[] = {{"1", 1}, {"0", 0}, {"  12abc", 12}, {"-5", -5}, {"+7", 7}, {"$1F", 31}, {"0x10", 16},
                          {"x1a", 26}, {"abc", 0}, {"TRUE", 0}, {"", 0}, {"99999999999", 0x7fffffff}};
    for (const auto& c : casos)
        EXPECT_EQ(lee_entero_regla(QString::fromLatin1(c.texto)), c.valor) << c.texto;
}

TEST(TareasEnMemoria, ElPadreYLosCiclos)
{
    TTareas t;
    auto agrego = [&](int id, int padre, std::initializer_list<std::pair<int, bool>> grupos) {
        TTarea& x = t.addTarea(id);
        x.Padre = padre;
        for (auto [g, a] : grupos)
            x.Grupos.addGrupo(g).activa = a;
    };
    // Task 2 has no switch of its own, so its answer for group 5 has to come from task 1 above it,
    // which is off.
    agrego(1, 0, {{5, false}});
    agrego(2, 1, {});
    agrego(3, 4, {});          // 3 -> 4 -> 3: a cycle
    agrego(4, 3, {});
    // Padre 0 otherwise marks a top task, so a task whose own key is 0 points at itself and a walk
    // up the parents has to stop there.
    agrego(0, 0, {{5, false}});  // key 0, its own parent
    // Nothing here has a switch for group 6. The self-parented task therefore counts as on, unlike
    // the cycle of 3 and 4, which also has no switch and counts as off.
    EXPECT_TRUE(t.padre_esta_activo_para_el_grupo(0, 6)) << "no switch on the top counts as on";
    EXPECT_FALSE(t.padre_esta_activo_para_el_grupo(0, 5)) << "key 0 switched off: the self-loop ends";
    EXPECT_FALSE(t.padre_esta_activo_para_el_grupo(2, 5));
    EXPECT_FALSE(t.padre_esta_activo_para_el_grupo(3, 5)) << "a cycle ends and counts as off";
    EXPECT_FALSE(t.padre_esta_activo_para_el_grupo(99, 5)) << "a task that is not loaded";
}

TEST_P(Derechos, ElAdministradorTieneTodoEncendido)
{
    // No switch is written in this test, so the tasks are on because user 0 is loaded. With the
    // same rows an ordinary user gets all three off, as the first case of the next test shows.
    preparo_reglas();
    cargo(0);
    for (int id : {10, 11, 12})
        EXPECT_TRUE(tarea(id)) << id;
    ASSERT_NE(seg->Forms.GetForm(QStringLiteral("PRINCIPAL")), nullptr);
    // The form was stored as "Principal" and is found in upper and lower case alike. The two
    // components are boton1 and boton2.
    EXPECT_EQ(seg->Forms.GetForm(QStringLiteral("principal"))->Components.size(), 2u) << "rule 3 links a task of no loaded system";
    EXPECT_EQ(seg->Tareas.GetTarea(50), nullptr) << "another system's tasks are not loaded";
}

TEST_P(Derechos, CasosDeUnUsuarioComun)
{
    preparo_reglas();
    struct Caso { const char* nombre; std::vector<std::array<int, 3>> switches; bool t10, t11, t12; };
    // Each task follows its own switch. Task 11 can be on while its parent 10 is off, 10 and 11
    // being on does not turn 12 on, and switching 11 off leaves 12 on. Each triple is task, group,
    // state, in the order switch_ takes them.
    const Caso casos[] = {
        {"sin switches todo apagado", {}, false, false, false},
        {"solo la hija", {{11, 5, 1}}, false, true, false},
        {"padre e hija", {{10, 5, 1}, {11, 5, 1}}, true, true, false},
        {"apagada explicita", {{10, 5, 1}, {11, 5, 0}, {12, 5, 1}}, true, false, true},
        {"switch de otro sistema no cuenta", {{11, 5, 1}}, false, true, false},
    };
    for (const auto& c : casos) {
        sql(QStringLiteral("delete from SEG_GRUPO_TAREA where 1=1"));
        for (const auto& s : c.switches)
            switch_(s[0], s[1], s[2]);
        // The extra row turns task 10 on for system 2, and t10 must still be false. It is chosen
        // by the case's name, so this text and the one in the table have to stay equal; without
        // the row the case would only repeat "solo la hija".
        if (std::string(c.nombre) == "switch de otro sistema no cuenta")
            switch_(10, 5, 1, 2);
        cargo(usuario);
        EXPECT_EQ(tarea(10), c.t10) << c.nombre;
        EXPECT_EQ(tarea(11), c.t11) << c.nombre;
        EXPECT_EQ(tarea(12), c.t12) << c.nombre;
    }
}

TEST_P(Derechos, ReglasPorTareas)
{
    preparo_reglas();
    switch_(11, 5, 1);                      // 11 on, 12 off
    cargo(usuario);
    TProgramForm* f = seg->Forms.GetForm(QStringLiteral("Principal"));
    ASSERT_NE(f, nullptr);
    // A rule counts as on unless one of its linked tasks is loaded and off. The rule's own list
    // supplies just the ids; the state is read from seg->Tareas. For boton2, 11 is on but 12 is
    // off, so the result is false. The name must belong to a loaded rule, as the pointer is used
    // directly.
    auto on = [&](const char* nombre) {
        const TFormComponent* r = f->Components.GetComponent(QString::fromLatin1(nombre));
        bool activo = true;
        for (const TTarea& t : r->Tareas)
            if (const TTarea* x = seg->Tareas.GetTarea(t.Id); x && !x->activa)
                activo = false;
        return activo;
    };
    EXPECT_TRUE(on("boton1"));
    EXPECT_FALSE(on("BOTON2")) << "two tasks, one off";
    EXPECT_EQ(f->Components.GetComponent(QStringLiteral("boton2"))->Tareas.size(), 2u);
    EXPECT_EQ(f->Components.GetComponent(QStringLiteral("boton3")), nullptr)
        << "a link to a task of no loaded system joins no task of this system";
}

TEST_P(Derechos, SalvoLasTareasDeUnGrupoEnUnaTransaccion)
{
    preparo_reglas();
    switch_(10, 5, 1);
    TTareas t;
    // This list is separate from seg->Tareas and is filled for group 5, whoever is logged in. It
    // holds all three tasks of system 1 even though only task 10 has a switch row; the others come
    // in as off.
    t.cargo_tareas_del_grupo_y_prog(1, 5, *seg->Cons);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_TRUE(t.GetTarea(10)->activa);
    EXPECT_FALSE(t.GetTarea(11)->activa);
    t.GetTarea(11)->activa = true;
    t.salvo(*seg->Cons);
    // Saving writes a row for off tasks too: one row before, three after, with 10 and 11 active
    // and 12 stored as 0. The row task 10 already had is not doubled.
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_GRUPO_TAREA where id_grupo=5 and id_sistema=1")), 3);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_GRUPO_TAREA where id_grupo=5 and activa=1")), 2);
    EXPECT_EQ(t.doy_padre_de_tarea(12, 1, *seg->Cons), 11);
    // An unknown task gives 0, the same value a top task has as its parent.
    EXPECT_EQ(t.doy_padre_de_tarea(99, 1, *seg->Cons), 0);
}

TEST_P(Derechos, RegistroDeFuncionalidades)
{
    preparo_reglas();
    seg->Active = true;
    // Off before any login: everything allowed, nothing written.
    {
        TSecurity libre(nullptr, guion);
        // The sixth argument, the default for a new function, is false here and the answer is
        // still true.
        EXPECT_TRUE(libre.Funcionalidad_activada(70, 0, QStringLiteral("x"), nullptr, QString(), false, true));
    }
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_TAREAS where id=70")), 0);

    cargo(usuario);
    mensajes.limpio();
    // A new function with default on: the task and a switch per group of the program, with the system.
    EXPECT_TRUE(seg->Funcionalidad_activada(70, 10, QStringLiteral("Exportar 'datos' \"ya\""), nullptr, QString(), true, true));
    EXPECT_EQ(texto(QStringLiteral("select nombre from SEG_TAREAS where id=70 and sistema=1")), QStringLiteral("Exportar 'datos' \"ya\""));
    // One switch, because SEG_GRUPO_PROG ties only group 5 to program 1.
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_GRUPO_TAREA where id_tarea=70 and id_grupo=5 and activa=1 and id_sistema=1")), 1);
    // A registered task that is off for the user: refused with the message.
    switch_(12, 5, 0);
    // Task 12 had no switch when the rights were loaded, so it is off in memory as well as in the
    // row just inserted.
    EXPECT_FALSE(seg->Funcionalidad_activada(12, 11, QStringLiteral("Nieta"), nullptr, QString(), true, true));
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("Su nivel de seguridad no admite esta operación")});
    // With a component: its rule is registered and linked, and the rights reloaded (no copies).
    QObject ventana;
    ventana.setObjectName(QStringLiteral("Principal"));
    // Declared after its parent so that it is destroyed first and leaves the parent's child list;
    // in the other order `ventana` would try to delete an object on the stack.
    QObject boton(&ventana);
    boton.setObjectName(QStringLiteral("boton9"));
    const size_t tareas = seg->Tareas.size();
    seg->Funcionalidad_activada(70, 10, QStringLiteral("x"), &boton, QStringLiteral("t"), true, false);
    // Memory held 10, 11 and 12, and the reload adds 70, making 4. A reload on top of the old list
    // would give 7.
    EXPECT_EQ(seg->Tareas.size(), tareas + 1);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_COMPONENTES where form='Principal' and componente='boton9' and propiedad='ENABLED'")), 1);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_TAREA_COMP tc, SEG_COMPONENTES c where tc.componente=c.id and c.componente='boton9' and tc.tarea=70 and tc.sistema=1")), 1);
    // The seeded rules have ids 1 to 3, so the new one takes the next number.
    EXPECT_EQ(cuento(QStringLiteral("select max(id) from SEG_COMPONENTES")), 4);

    // An existing task keeps its name.
    EXPECT_FALSE(seg->agrego_tarea(70, 1, QStringLiteral("otro"), 0, true, nullptr, QString()));
    // Both later calls for task 70, with "x" and with "otro", left the first name in place.
    EXPECT_EQ(texto(QStringLiteral("select nombre from SEG_TAREAS where id=70")), QStringLiteral("Exportar 'datos' \"ya\""));
    EXPECT_TRUE(seg->agrego_tarea(71, 1, QStringLiteral("Nueva"), 70, true, nullptr, QString()));
    EXPECT_EQ(cuento(QStringLiteral("select reservado from SEG_TAREAS where id=71")), 1);

    // Deleting a rule removes this system's rule and its links only.
    sql(QStringLiteral("insert into SEG_COMPONENTES (id,sistema,form,componente) values (40,2,'Principal','boton9')"));
    sql(QStringLiteral("insert into SEG_TAREA_COMP (tarea,componente,sistema) values (50,40,2)"));
    seg->Elimino_componente(QStringLiteral("Principal"), QStringLiteral("boton9"));
    // Two rules shared this form and component name, and the one left is 40, of system 2.
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_COMPONENTES where componente='boton9'")), 1);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_TAREA_COMP where tarea=70")), 0);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_TAREA_COMP where componente=40")), 1);
}

TEST_P(Derechos, AutorizacionesYSupervisor)
{
    preparo_reglas();
    // Group 0 has no switch in this test, yet its member is authorised for task 12, just like user
    // 0.
    const int jefe = creo_usuario(QStringLiteral("jefe"), QStringLiteral("j1"), {0});
    switch_(11, 5, 1);
    switch_(12, 5, 1, 2);                   // the same task id, another system
    EXPECT_TRUE(seg->UsuarioAutorizadoParaTarea(0, 12));
    EXPECT_TRUE(seg->UsuarioAutorizadoParaTarea(jefe, 12));
    // -1 is also what UserIDAutoriza returns when nobody validates, so its result can be passed on
    // here without a check in between.
    EXPECT_FALSE(seg->UsuarioAutorizadoParaTarea(-1, 11)) << "a failed validation is never authorised";
    EXPECT_TRUE(seg->UsuarioAutorizadoParaTarea(usuario, 11));
    EXPECT_FALSE(seg->UsuarioAutorizadoParaTarea(usuario, 12)) << "another system's switch does not count";

    // The first scripted answer has a wrong password and the second is right, so the call has to
    // ask again after a failure.
    guion.logins = {{QStringLiteral("jefe"), QStringLiteral("mal")}, {QStringLiteral("jefe"), QStringLiteral("j1")}};
    guion.titulos_login.clear();
    EXPECT_EQ(seg->UserIDAutoriza(), jefe);
    EXPECT_EQ(guion.titulos_login.back(), QStringLiteral("Usuario y Contraseña de Validación"));
    guion.logins.clear();
    EXPECT_EQ(seg->UserIDAutoriza(), -1);

    seg->SupervisorAutoriza(QStringLiteral("12-Anular 'CRT'"), 12, usuario, jefe, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    // The "12-" in front of the task name is dropped and the quotes are stored as given. The user
    // named in the text is the third argument, not the fourth.
    EXPECT_EQ(texto(QStringLiteral("select detalle from SEG_AUTORIZA_TAREA")),
              QStringLiteral("La Tarea Anular 'CRT' fue autorizada por el usuario vero en la fecha y hora: 04/03/2026 05:06:07"));
    EXPECT_EQ(texto(QStringLiteral("select fecha from SEG_AUTORIZA_TAREA")), QStringLiteral("04/03/2026 05:06:07"));

    EXPECT_EQ(seg->DescripUsuario(usuario), QStringLiteral("vero - Usuario vero - #") + QString::number(usuario));
    EXPECT_EQ(seg->DescripUsuario(999), QStringLiteral("no encontrado"));
    EXPECT_EQ(seg->doy_nombre_grupo(5), QStringLiteral("Ventas"));
    EXPECT_EQ(seg->doy_codigo_grupo(QStringLiteral("Nadie")), 0);
    // The quotes must be compared as plain text; pasted into the statement they would match other
    // rows. Not found is -1 here because 0 is the administrator's own id.
    EXPECT_EQ(seg->doy_cod_usuario(QStringLiteral("x' or '1'='1")), -1);
    EXPECT_EQ(seg->doy_cod_usuario(QStringLiteral("jefe")), jefe);
    Lista l;
    seg->Cargo_combo_grupos(l);
    EXPECT_EQ(l.textos, QStringList{QStringLiteral("Ventas")});
    seg->Cargo_combo_usuarios(l);
    // One list serves all these calls, so the exact comparison also shows that each load empties
    // it. The names come in alphabetical order although jefe was created after vero.
    EXPECT_EQ(l.textos, (QStringList{QStringLiteral("admin"), QStringLiteral("jefe"), QStringLiteral("vero")}));
    EXPECT_EQ(l.codigos.back(), usuario);
    seg->Cargo_combo_tarea(l, 11);
    // The list for a task holds the user whose group has the switch on; jefe is absent although he
    // belongs to group 0.
    EXPECT_EQ(l.textos, QStringList{QStringLiteral("vero")});
    seg->Cargo_combo_usuarios_grupo(l, 0);
    EXPECT_EQ(l.textos.size(), 2);
}

TEST_P(Derechos, ArchivoDeFuncionesHabilitadas)
{
    preparo_reglas();
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("habilitadas.xml"));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // System 2 reuses task id 80, so the system has to be checked before the id. The incomplete
    // entries lack a group, a component id or a task id, and each must be skipped without stopping
    // the valid ones around it.
    f.write(R"(<?xml version="1.0"?>
<SISTEMAS>
  <OTRO><ID>2</ID><TAREA><ID>80</ID><PADRE>0</PADRE><NOMBRE>ajena</NOMBRE></TAREA></OTRO>
  <DRAVOLT><ID>1</ID>
    <TAREA><ID>80</ID><PADRE>0</PADRE><NOMBRE>Listados</NOMBRE>
      <TAREA_GRUPO><GRUPO>5</GRUPO><ACTIVA>ON</ACTIVA></TAREA_GRUPO>
      <TAREA_GRUPO><ACTIVA>ON</ACTIVA></TAREA_GRUPO>
      <COMPONENTES>
        <C><ID>90</ID><NOMBRE>listado</NOMBRE><FORM>Principal</FORM><PROPIEDAD>ENABLED</PROPIEDAD><VALOR_ON>1</VALOR_ON><VALOR_OFF>0</VALOR_OFF></C>
        <C><NOMBRE>sin_id</NOMBRE><FORM>Principal</FORM><PROPIEDAD>ENABLED</PROPIEDAD></C>
      </COMPONENTES>
    </TAREA>
    <TAREA><NOMBRE>sin id</NOMBRE></TAREA>
    <TAREA><ID>81</ID><PADRE>80</PADRE><NOMBRE>Sub</NOMBRE><TAREA_GRUPO><GRUPO>5</GRUPO><ACTIVA>on</ACTIVA></TAREA_GRUPO></TAREA>
  </DRAVOLT>
</SISTEMAS>)");
    // Closing writes out what is still buffered, so the reader finds the whole document.
    f.close();
    seg->proceso_habilitacion(archivo);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_TAREAS where id in (80,81) and sistema=1")), 2);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_TAREAS where sistema=2")), 1);   // only 50
    EXPECT_EQ(cuento(QStringLiteral("select activa from SEG_GRUPO_TAREA where id_tarea=80 and id_grupo=5 and id_sistema=1")), 1);
    EXPECT_EQ(cuento(QStringLiteral("select activa from SEG_GRUPO_TAREA where id_tarea=81 and id_grupo=5")), 0) << "only ON is on";
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_TAREA_COMP where tarea=80 and componente=90 and sistema=1")), 1);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_COMPONENTES where componente='sin_id'")), 0);
    // The TAREA_GRUPO without a GRUPO must not end up as a switch for group 0.
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_GRUPO_TAREA where id_grupo=0")), 0);

    // A file declaring entities is refused and nothing changes.
    QFile g(dir.filePath(QStringLiteral("malo.xml")));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // The system, the task id and the structure are otherwise acceptable, so the refusal comes
    // from the declaration at the top and not from a missing field.
    g.write(R"(<?xml version="1.0"?><!DOCTYPE x [<!ENTITY a "aaaa">]><x><S><ID>1</ID><TAREA><ID>99</ID><NOMBRE>&a;</NOMBRE></TAREA></S></x>)");
    g.close();
    EXPECT_THROW(seg->proceso_habilitacion(g.fileName()), ErrorBase);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_TAREAS where id=99")), 0);
}
