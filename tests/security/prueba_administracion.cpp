// The objects of the security administration on both engines: users, groups and systems.

#include "seguridad_prueba.h"

#include "base/reloj.h"
#include "security/administracion.h"
#include "security/claves.h"
#include "security/consultas_seguridad.h"
#include "security/forms/seg_administracion.h"
#include "security/forms/seg_usuarios.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <set>
#include <thread>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Gives each test the security tables and the shared objects gl_usuario, gl_grupo and gl_programa.
// Its helpers create rows through the same classes under test, so a fault in salvo() or Salvo()
// shows up in nearly every test.
class Administracion : public PruebaSeguridad {
protected:
    void SetUp() override
    {
        PruebaSeguridad::SetUp();
        // A skip in the base SetUp() only returns from that function, so without this check the
        // lines below would run with no database.
        if (IsSkipped())
            return;   // no PostgreSQL configured
        preparo_seguridad();
        creo_objetos_seguridad(db());
    }
    void TearDown() override
    {
        // The shared objects were made over db(), so they are released before the base class takes
        // down its part.
        gl_usuario.reset();
        gl_grupo.reset();
        gl_programa.reset();
        PruebaSeguridad::TearDown();
    }

    // Saves a user with his groups and returns the key that salvo() gave him. An error is not
    // caught here, so it ends the calling test.
    int nuevo_usuario(const QString& login, const QString& clave, std::initializer_list<int> grupos = {})
    {
        usuario u(db());
        u.login = login;
        u.password = clave;
        for (int g : grupos)
            u.grupos.add().grupo = g;
        u.salvo();
        return u.id;
    }
    int nuevo_grupo(const QString& nombre, std::initializer_list<int> miembros = {}, std::initializer_list<int> sistemas = {})
    {
        Grupo g(db());
        // Makes the object a new group: ID is -1 from here until Salvo() gives it a key.
        g.inicializar();
        g.Nombre = nombre;
        for (int m : miembros)
            g.usuarios.add().usuario = m;
        for (int s : sistemas)
            g.programas.add().programa = s;
        g.Salvo();
        return g.ID;
    }
    // Reads the hash straight from the table, because a loaded user never shows anything of the
    // password.
    QString hash_de(int id) { return texto(QStringLiteral("select passhash from SEG_USUARIOS where id=%1").arg(id)); }
};

TEST_P(Administracion, UsuarioNuevoGuardaHashYBlancos)
{
    // The date of the last password change is taken from the clock, and is compared further down
    // as 20260309.
    RelojFijo reloj(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
    usuario u(db());
    // Quotes of both kinds, accents and an emoji of four bytes in UTF-8: the name must come back
    // the same whatever the engine does with them.
    u.login = QStringLiteral("O'Brien \"ñandú\" 🚚");
    u.password = QStringLiteral("  clave con blancos ");
    u.grupos.add().grupo = 0;
    u.salvo();
    EXPECT_EQ(u.id, 1);                                   // the first beside the built-in one
    // The plain password is dropped once saved, so saving the same object again does not count as
    // a password change.
    EXPECT_FALSE(u.password.has_value());
    // An empty text is stored as one blank and comes back empty on loading, as checked below with
    // nombre and mail.
    EXPECT_EQ(texto(QStringLiteral("select descripcion from SEG_USUARIOS where id=1")), QStringLiteral(" "));
    EXPECT_EQ(texto(QStringLiteral("select mail from SEG_USUARIOS where id=1")), QStringLiteral(" "));
    // The two other password columns stay null: what was typed goes only into passhash, and as a
    // hash.
    EXPECT_EQ(texto(QStringLiteral("select passwrd from SEG_USUARIOS where id=1")), QStringLiteral("<NULL>"));
    EXPECT_EQ(texto(QStringLiteral("select passwd from SEG_USUARIOS where id=1")), QStringLiteral("<NULL>"));
    // The blanks around the password are part of it: the same words without them must not match
    // the hash.
    EXPECT_TRUE(verifico_hash(QStringLiteral("  clave con blancos "), hash_de(1)));
    EXPECT_FALSE(verifico_hash(QStringLiteral("clave con blancos"), hash_de(1)));

    usuario l(db());
    ASSERT_TRUE(l.cargo(1));
    EXPECT_EQ(l.login, QStringLiteral("O'Brien \"ñandú\" 🚚"));
    EXPECT_TRUE(l.nombre.isEmpty());
    EXPECT_TRUE(l.mail.isEmpty());
    EXPECT_FALSE(l.password.has_value());                 // nothing of the password is read
    EXPECT_EQ(l.ultimaFechaPass, QStringLiteral("20260309"));
    // Being in group 0 is what makes a user an administrator.
    EXPECT_TRUE(l.es_administrador(1));
    EXPECT_EQ(l.doy_codigo_usuario(QStringLiteral("O'Brien \"ñandú\" 🚚")), 1);
    // Not found is -1 and not 0, since 0 is the key of the built-in administrator.
    EXPECT_EQ(l.doy_codigo_usuario(QStringLiteral("nadie")), -1);

    // Saved again without a password: the hash stays; with one, a new hash.
    const QString antes = hash_de(1);
    // l was loaded, so its password is unset, and an unset password leaves passhash untouched.
    l.mail = QStringLiteral("  ob@x.example ");
    l.salvo();
    EXPECT_EQ(hash_de(1), antes);
    EXPECT_EQ(l.id, 1);
    // The built-in user and this one: saving a loaded user updates his row and adds none.
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_USUARIOS")), 2);
    l.password = QStringLiteral("otra");
    l.salvo();
    EXPECT_TRUE(verifico_hash(QStringLiteral("otra"), hash_de(1)));

    // A missing key: false, the object cleared with today's date.
    EXPECT_FALSE(l.cargo(77));
    EXPECT_EQ(l.id, 0);
    EXPECT_TRUE(l.login.isEmpty());
    EXPECT_EQ(l.ultimaFechaPass, QStringLiteral("20260309"));
    // id is 0 here, which is also the key of the built-in administrator, so id alone cannot tell
    // whether the object is new; es_nuevo() can.
    EXPECT_TRUE(l.es_nuevo());
}

TEST_P(Administracion, NombresInvalidosNoSeGuardan)
{
    struct Caso { QString login; QString grupo; };
    // Empty, only blanks, and 51 characters for a column of 50. The first two are crossed between
    // user and group, so both classes meet each kind.
    const Caso casos[] = {
        {QString(), QStringLiteral("   ")},
        {QStringLiteral("   "), QString()},
        {QString(51, QLatin1Char('u')), QString(51, QLatin1Char('g'))},
    };
    for (const auto& c : casos) {
        usuario u(db());
        u.login = c.login;
        u.password = QStringLiteral("x");
        EXPECT_THROW(u.salvo(), ErrorBase) << c.login.toStdString();
        // A refused save leaves the key at its value for a new object, 0 for a user and, below, -1
        // for a group.
        EXPECT_EQ(u.id, 0);
        Grupo g(db());
        g.inicializar();
        g.Nombre = c.grupo;
        EXPECT_THROW(g.Salvo(), ErrorBase) << c.grupo.toStdString();
        EXPECT_EQ(g.ID, -1);
    }
    // Only the built-in user and the built-in group remain.
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_USUARIOS")), 1);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_GRUPOS")), 1);
    // A login name already taken is refused by the object too.
    usuario otro(db());
    otro.login = QStringLiteral("admin");
    otro.password = QStringLiteral("x");
    EXPECT_THROW(otro.salvo(), ErrorBase);
    EXPECT_EQ(otro.id, 0);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_USUARIOS")), 1);
    // Exactly the column's width is accepted, counted in characters.
    EXPECT_GT(nuevo_usuario(QString(50, QLatin1Char('u')), QStringLiteral("x")), 0);
    // Each truck takes two units in a QString and four bytes in UTF-8, so this name is 100 units
    // or 200 bytes long. It fits in 50 only if the length is counted in whole characters.
    EXPECT_GT(nuevo_usuario(QStringLiteral("🚚").repeated(50), QStringLiteral("x")), 0);
    EXPECT_EQ(texto(QStringLiteral("select max(usuario) from SEG_USUARIOS where id=2")), QStringLiteral("🚚").repeated(50));
}

TEST_P(Administracion, GuardadoFallidoNoDejaNada)
{
    const int previo = nuevo_grupo(QStringLiteral("Operadores"));
    // Dropping the table makes the save fail halfway: the user's own row can be written, his
    // membership cannot.
    sql(QStringLiteral("drop table SEG_GRUPO_USER"));     // the memberships cannot be written
    usuario u(db());
    u.login = QStringLiteral("ana");
    u.password = QStringLiteral("x");
    u.grupos.add().grupo = previo;
    EXPECT_THROW(u.salvo(), ErrorBD);
    EXPECT_EQ(u.id, 0);
    // Only the built-in user is left, so the row already written was undone together with the
    // failed membership.
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_USUARIOS")), 1);

    // Put back so that the group's members can be written and the failure comes one step later, at
    // its systems.
    sql(QStringLiteral("create table SEG_GRUPO_USER (id_usuario integer,id_grupo integer)"));
    sql(QStringLiteral("drop table SEG_GRUPO_PROG"));     // the group's systems cannot be written
    Grupo g(db());
    g.inicializar();
    g.Nombre = QStringLiteral("Nuevo");
    g.usuarios.add().usuario = 0;
    g.programas.add().programa = 1;
    EXPECT_THROW(g.Salvo(), ErrorBD);
    EXPECT_EQ(g.ID, -1);
    // Administradores and Operadores; the new group is not there, and the next count shows that
    // its member row was undone too.
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_GRUPOS")), 2);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_GRUPO_USER")), 0);

    Programa p(db());
    // Loading works with SEG_GRUPO_PROG gone; it is the save that needs the table, and its failure
    // must also undo the change of description.
    ASSERT_TRUE(p.CargarPorID(ID_SISTEMA_PROPIO));
    p.descripcion = QStringLiteral("cambiada");
    p.Grupos = {0};
    EXPECT_THROW(p.Salvo(), ErrorBD);
    EXPECT_EQ(texto(QStringLiteral("select descripcion from SEG_SISTEMAS where id=1")), QString::fromLatin1(DESCRIPCION_SISTEMA_PROPIO));
}

TEST_P(Administracion, DosPuestosCreandoUsuariosNoCompartenClave)
{
    constexpr int kPorPuesto = 6;
    std::vector<int> claves[2];
    std::atomic<int> fallos{0};
    std::atomic<int> creados_compartido{0};
    // Each workplace is a thread with a connection of its own. Failures are only counted here, and
    // are checked by the main thread after both have ended.
    auto puesto = [&](int p) {
        auto c = otra_conexion();
        if (!c) {
            ++fallos;
            return;
        }
        for (int i = 0; i < kPorPuesto; ++i) {
            usuario u(*c);
            // p0_0 to p0_5 and p1_0 to p1_5 never clash, so an error in this loop can come only
            // from the two workplaces getting in each other's way.
            u.login = QStringLiteral("p%1_%2").arg(p).arg(i);
            u.password = QStringLiteral("x");
            try {
                u.salvo();
            } catch (const ErrorBase&) {
                ++fallos;
                return;
            }
            // Each thread writes only to its own vector, and both are read after join(), so no
            // lock is needed.
            claves[p].push_back(u.id);
        }
        // Both create the same login name at once: one of them gets it.
        usuario mismo(*c);
        mismo.login = QStringLiteral("compartido");
        mismo.password = QStringLiteral("x");
        try {
            mismo.salvo();
            ++creados_compartido;
        } catch (const ErrorBase& e) {
            // The one that loses must be told that the user exists. Any other text, such as the
            // engine's own error about a duplicate, counts as a failure.
            if (e.texto() != QStringLiteral("Usuario ya existe"))
                ++fallos;
        }
    };
    {
        std::thread a(puesto, 0), b(puesto, 1);
        a.join();
        b.join();
    }
    // Stops here on any failure, because the totals below assume that every save succeeded.
    ASSERT_EQ(fallos, 0);
    std::set<int> todas(claves[0].begin(), claves[0].end());
    todas.insert(claves[1].begin(), claves[1].end());
    // The set drops repeated keys, so 12 elements mean that no key was given twice.
    EXPECT_EQ(todas.size(), size_t(2 * kPorPuesto));
    EXPECT_EQ(creados_compartido, 1);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_USUARIOS where usuario='compartido'")), 1);
    // 12 users of their own, the shared one and the built-in one: 14 different keys.
    EXPECT_EQ(cuento(QStringLiteral("select count(distinct id) from SEG_USUARIOS")), 2 * kPorPuesto + 2);
    // A key reserved by a row whose user was never completed would show here as a row without a
    // name.
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_USUARIOS where usuario is null")), 0);
}

TEST_P(Administracion, NadieDejaSinAdministradores)
{
    // A second administrator, so that emptying the group below has someone to take out.
    const int ana = nuevo_usuario(QStringLiteral("ana"), QStringLiteral("x"), {0});
    Grupo g(db());
    ASSERT_TRUE(g.CargarPorID(0));
    EXPECT_EQ(g.Nombre, QStringLiteral("Administradores"));
    EXPECT_TRUE(g.usuarios.tiene(0));
    g.usuarios.inicializar();                              // every member taken out
    g.Salvo();
    // Saving the empty list takes ana out but keeps user 0 in, so there is an administrator left.
    EXPECT_TRUE(gl_usuario->es_administrador(0));
    EXPECT_FALSE(gl_usuario->es_administrador(ana));

    // Deleting group 0 or user 0 does nothing and raises no error; the rows are counted to make
    // sure.
    g.elimino(0);
    gl_usuario->elimino(0);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_GRUPOS where id=0")), 1);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_USUARIOS where id=0")), 1);
    EXPECT_TRUE(gl_usuario->es_administrador(0));

    // The built-in administrator saved without his groups keeps group 0.
    usuario admin(db());
    ASSERT_TRUE(admin.cargo(0));
    admin.grupos.inicializar();
    admin.salvo();
    EXPECT_EQ(admin.id, 0);
    EXPECT_TRUE(admin.es_administrador(0));
    // Still admin and ana: key 0 is saved as an existing user and not inserted as a new one.
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_USUARIOS")), 2);
}

TEST_P(Administracion, GrupoNuevoSinSistemasYBorrados)
{
    const int ana = nuevo_usuario(QStringLiteral("ana"), QStringLiteral("x"));
    const int ops = nuevo_grupo(QStringLiteral("Operadores"), {ana}, {ID_SISTEMA_PROPIO});
    // Two tasks of system 1, with 6 hanging from 5. Only task 6 gets a switch row for the group,
    // and it is off.
    sql(QStringLiteral("insert into SEG_TAREAS (id,sistema,nombre,padre) values (5,1,'Manifiestos',0)"));
    sql(QStringLiteral("insert into SEG_TAREAS (id,sistema,nombre,padre) values (6,1,'Enviar',5)"));
    sql(QStringLiteral("insert into SEG_GRUPO_TAREA (id_grupo,id_tarea,id_sistema,activa) values (%1,6,1,0)").arg(ops));

    // The shared object held a group with systems; a new group starts without them.
    ASSERT_TRUE(gl_grupo->CargarPorID(ops));
    ASSERT_EQ(gl_grupo->programas.Count(), 1);
    // A reference into gl_grupo: it must not be used after the inicializar() below, which empties
    // the group.
    const Tareas_programa& t = gl_grupo->programas.getitem(0)->propiedades;
    ASSERT_EQ(t.Count(), 2);
    EXPECT_TRUE(t.get_item(0)->activa);                  // no switch row: on
    EXPECT_FALSE(t.get_item(1)->activa);
    gl_grupo->inicializar();
    gl_grupo->Nombre = QStringLiteral("Consultas");
    gl_grupo->Salvo();
    // A system left over from the group loaded before would be saved under the new group and show
    // up in this count.
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_GRUPO_PROG where id_grupo=%1").arg(gl_grupo->ID)), 0);
    EXPECT_TRUE(gl_grupo->ExisteGrupo(QStringLiteral("Consultas")));
    // The name is compared exactly: the lower case and the blank at the end make it a different
    // one.
    EXPECT_FALSE(gl_grupo->ExisteGrupo(QStringLiteral("consultas ")));

    // A system taken out of the group's list loses its row.
    ASSERT_TRUE(gl_grupo->CargarPorID(ops));
    gl_grupo->programas.elimino_por_id(ID_SISTEMA_PROPIO);
    gl_grupo->Salvo();
    EXPECT_FALSE(gl_grupo->maneja_programa(ops, ID_SISTEMA_PROPIO));

    // Deleting a user leaves his groups; deleting a group takes its switches, members, systems.
    sql(QStringLiteral("insert into SEG_GRUPO_PROG (id_grupo,id_programa) values (%1,1)").arg(ops));
    gl_usuario->elimino(ana);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_GRUPO_USER where id_usuario=%1").arg(ana)), 0);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_GRUPOS where id=%1").arg(ops)), 1);
    gl_grupo->elimino(ops);
    // Each text is a table with its key column, which completes the query as "select count(*) from
    // SEG_GRUPOS where id=" and the group's key.
    for (const char* tabla : {"SEG_GRUPOS where id", "SEG_GRUPO_TAREA where id_grupo", "SEG_GRUPO_USER where id_grupo",
                              "SEG_GRUPO_PROG where id_grupo"})
        EXPECT_EQ(cuento(QStringLiteral("select count(*) from %1=%2").arg(QLatin1String(tabla)).arg(ops)), 0) << tabla;
}

TEST_P(Administracion, ListasDeMiembros)
{
    const int ana = nuevo_usuario(QStringLiteral("ana"), QStringLiteral("x"));
    const int beto = nuevo_usuario(QStringLiteral("beto"), QStringLiteral("x"));
    const int ops = nuevo_grupo(QStringLiteral("O'Operadores"), {beto}, {ID_SISTEMA_PROPIO});
    ListaEnMemoria dentro, fuera;
    // Splits all the users in two lists, members of the group and the rest, both in order of name.
    gl_usuario->cargo_grupos_usuario(ops, dentro, fuera);
    EXPECT_EQ(dentro.textos(), QStringList{QStringLiteral("beto")});
    EXPECT_EQ(dentro.codigos(), std::vector<int>{beto});
    EXPECT_EQ(fuera.textos(), (QStringList{QStringLiteral("admin"), QStringLiteral("ana")}));
    // -1 is the key of a group not saved yet: nobody is in it and the three users are outside. The
    // lists are emptied before they are filled, so beto does not stay in the first.
    gl_usuario->cargo_grupos_usuario(-1, dentro, fuera);
    EXPECT_EQ(dentro.cantidad(), 0);
    EXPECT_EQ(fuera.cantidad(), 3);

    // The same split seen from the user: the groups he is in, and the others, here only group 0.
    gl_grupo->cargo_grupos_usuario(beto, dentro, fuera);
    EXPECT_EQ(dentro.textos(), QStringList{QStringLiteral("O'Operadores")});
    EXPECT_EQ(fuera.codigos(), std::vector<int>{0});

    sql(QStringLiteral("insert into SEG_SISTEMAS (id,nombre,path) values (4,'OTRO','/opt/otro')"));
    // Again both ways: first the systems of a group, then the groups of a system.
    gl_programa->Cargo_programas_grupo(ops, dentro, fuera);
    EXPECT_EQ(dentro.codigos(), std::vector<int>{ID_SISTEMA_PROPIO});
    EXPECT_EQ(fuera.textos(), QStringList{QStringLiteral("OTRO")});
    gl_programa->Cargo_grupo_programas(ID_SISTEMA_PROPIO, dentro, fuera);
    EXPECT_EQ(dentro.codigos(), std::vector<int>{ops});
    (void)ana;
}

TEST_P(Administracion, SistemaCargaYGuarda)
{
    Programa& p = *gl_programa;
    // With a name given, both key and name must match. The key exists but under another name, so
    // the load fails and ID is left at 0.
    EXPECT_FALSE(p.CargarPorID(ID_SISTEMA_PROPIO, QStringLiteral("OTRO")));
    EXPECT_EQ(p.ID, 0);
    ASSERT_TRUE(p.CargarPorID(ID_SISTEMA_PROPIO, QString::fromLatin1(NOMBRE_SISTEMA_PROPIO)));
    // Columns never set load as no policy.
    EXPECT_FALSE(p.cambiarPass);
    EXPECT_EQ(p.cantidadDias, 0);
    EXPECT_EQ(p.minPass, 0);
    EXPECT_EQ(p.maxPass, 0);
    EXPECT_EQ(p.segundos, 0);

    const int ops = nuevo_grupo(QStringLiteral("Operadores"));
    p.descripcion.clear();
    p.autenticar = true;
    p.segundos = 60;
    p.cambiarPass = true;
    p.cantidadDias = 30;
    p.minPass = 8;
    p.maxPass = 0;
    // ops comes twice on purpose: the repeated group must be written once, which gives two rows
    // and not three.
    p.Grupos = {0, ops, ops};
    p.Salvo();
    EXPECT_EQ(texto(QStringLiteral("select descripcion from SEG_SISTEMAS where id=1")), QStringLiteral(" "));
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_GRUPO_PROG where id_programa=1")), 2);
    Programa l(db());
    ASSERT_TRUE(l.CargarPorID(ID_SISTEMA_PROPIO));
    EXPECT_TRUE(l.descripcion.isEmpty());
    EXPECT_TRUE(l.autenticar);
    EXPECT_EQ(l.segundos, 60);
    EXPECT_TRUE(l.cambiarPass);
    EXPECT_EQ(l.cantidadDias, 30);
    EXPECT_EQ(l.minPass, 8);
    // Both start at -1, a value no policy would give, so the 8 can come only from the call. Note
    // the order of the arguments: the maximum goes first.
    int maximo = -1, minimo = -1;
    seg->doy_largos_clave(maximo, minimo, ID_SISTEMA_PROPIO);   // what the login policy reads
    EXPECT_EQ(minimo, 8);
    // The list replaces the stored one as a whole, so saving it empty removes the system from all
    // its groups.
    l.Grupos.clear();
    l.Salvo();
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_GRUPO_PROG where id_programa=1")), 0);

    sql(QStringLiteral("insert into SEG_TAREAS (id,sistema,nombre,padre) values (5,1,'Manifiestos',0)"));
    EXPECT_EQ(l.Doy_Nombre_Tarea(1, 5), QStringLiteral("Manifiestos"));
    // A task is identified by its system and its number: 5 exists in system 1 but not in system 2,
    // which gives an empty name.
    EXPECT_TRUE(l.Doy_Nombre_Tarea(2, 5).isEmpty());
}

TEST(ClavesAdministracion, LargosYNumeros)
{
    struct Caso { const char* clave; int minimo; int maximo; bool cumple; };
    // A limit of 0 means no limit on that side, and both limits are inclusive. The truck and the ñ
    // count as 2 characters although a QString holds them in 3 units, so they fit a maximum of 2
    // and fall short of a minimum of 3.
    const Caso casos[] = {
        {"", 0, 0, true},       {"abcdefgh", 8, 0, true}, {"abcdefg", 8, 0, false},
        {"abcdef", 0, 6, true}, {"abcdefg", 0, 6, false}, {"", 1, 0, false},
        {"🚚ñ", 0, 2, true},      {"🚚ñ", 3, 0, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(clave_cumple_largos(QString::fromUtf8(c.clave), c.minimo, c.maximo), c.cumple) << c.clave;
    EXPECT_EQ(mensaje_largos_clave(8, 12),
              QStringLiteral("La contraseña no cumple con los largos establecidos, Largo mayor a: 8 y menor que: 12"));
    struct Num { const char* texto; int valor; };
    // Leading blanks are skipped, and reading stops at the first character that is not a digit, so
    // "60x" gives 60. With no number at the start the result is 0, and also when the number does
    // not fit in an int, rather than a cut value.
    const Num numeros[] = {{"60", 60}, {"  60", 60}, {"60x", 60}, {"-5", -5}, {"", 0}, {"abc", 0}, {"99999999999", 0}};
    for (const auto& n : numeros)
        EXPECT_EQ(entero_al_comienzo(QString::fromLatin1(n.texto)), n.valor) << n.texto;
}

// "Crear" empties the form for the next user: the user is told the one typed was created.
TEST_P(Administracion, CrearUnUsuarioLoConfirma)
{
    Tseg_frmusuario d(0, 0);
    d.show();
    d.usuario->setText(QStringLiteral("beto"));
    d.pass1->setText(QStringLiteral("clave1"));
    d.pass2->setText(QStringLiteral("clave1"));
    // Cleared just before the click, so that the messages checked are those of this click alone.
    mensajes.limpio();
    QTest::mouseClick(d.crear, Qt::LeftButton);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Informacion), std::vector<QString>{QStringLiteral("Se creó el usuario beto.")});
    EXPECT_TRUE(mensajes.textos(TipoMensaje::Error).empty());
    // The empty field shows that the form is ready for another user, which is why the message has
    // to name the one created.
    EXPECT_TRUE(d.usuario->text().isEmpty());
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_USUARIOS where usuario='beto'")), 1);
    // A refused one says nothing of the kind.
    d.usuario->setText(QStringLiteral("beto"));
    mensajes.limpio();
    // The passwords were not typed again after the form was emptied, yet the only error expected
    // is about the name already taken.
    QTest::mouseClick(d.crear, Qt::LeftButton);
    EXPECT_TRUE(mensajes.textos(TipoMensaje::Informacion).empty());
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("Usuario ya existe")});
}

INSTANCIO_MOTORES(Administracion);

}  // namespace
