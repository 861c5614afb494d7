// The security administration driven through its real window and dialogs, offscreen, on both
// engines: users, groups, systems, task switches and the paired lists.

#include "app/forms/acciones_seguridad.h"
#include "app/forms/principal.h"
#include "database/dbobj.h"
#include "xml/funciones_xml.h"
#include "database/vtxquery.h"
#include "security/administracion.h"
#include "security/claves.h"
#include "security/consultas_seguridad.h"
#include "security/definiciones_seguridad.h"
#include "security/derechos.h"
#include "security/forms/dialogos_seguridad.h"
#include "security/forms/lista_pareada.h"
#include "security/forms/seg_administracion.h"
#include "security/forms/seg_programas.h"
#include "security/forms/seg_usuarios.h"
#include "seguridad_prueba.h"
#include "support/espera_prueba.h"

#include <QAction>
#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QSet>
#include <QTimer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QDropEvent>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Drives the security administration window without a person at the screen, on a database that
// SetUp fills with one plain user and one group. A test opens the window with abro, picks a row
// with elijo, arms al_mostrar with the step to run inside the dialog, and then calls the window's
// own handler. The step must be armed before that call, because the dialog is answered while the
// handler is still running. Afterwards the test compares the refilled list, the recorded messages
// and the rows in the tables. Window, hook and shared objects are torn down before the base closes
// its part.
class AdministracionVentanas : public PruebaSeguridad {
protected:
    void SetUp() override
    {
        PruebaSeguridad::SetUp();
        // A skip raised in the base SetUp returns from the base function alone, so this body would
        // go on and run SQL without a connection. Hence the explicit check before anything touches
        // the database.
        if (IsSkipped())
            return;   // no PostgreSQL configured
        preparo_seguridad();
        // The id given to ana is kept because the later queries look her up by id. She has to
        // exist before the membership row below can name her, and she starts outside group 0, the
        // administrators, so a test can watch her become one.
        ana = creo_usuario(QStringLiteral("ana"), QStringLiteral("clave-ana"), {});
        // Must match the literal id of the insert that follows; several tests also write that 1
        // directly into their SQL.
        ops = 1;
        sql(QStringLiteral("insert into SEG_GRUPOS (id,nombre,descripcion) values (1,'Operadores',' ')"));
        sql(QStringLiteral("insert into SEG_GRUPO_USER (id_usuario,id_grupo) values (%1,1)").arg(ana));
    }
    void TearDown() override
    {
        // The hook's closure holds a pointer to mostrados, a member of this fixture. It is dropped
        // first, so that no dialog shown later can count into a fixture that has been destroyed.
        gl_muestro_dialogo_seguridad = nullptr;
        ventana.reset();
        // The dialogs work on these shared objects, and a loaded user, group or system stays in
        // them between uses. Resetting them keeps one test's record from reaching the next.
        gl_usuario.reset();
        gl_grupo.reset();
        gl_programa.reset();
        PruebaSeguridad::TearDown();
    }

    // The window opened for the logged administrator, showing one kind of record.
    Tseg_Form1& abro(const char* nodo = nullptr)
    {
        // Every call builds a fresh window that reads the tables again, and destroys the one
        // before it. A reference returned by an earlier call is therefore dead after the next
        // abro; tests that open several windows go through ventana instead.
        ventana = std::make_unique<Tseg_Form1>();
        EXPECT_TRUE(ventana->cargo_form(*seg, seg->Sistema));
        if (nodo) {
            // Without MatchRecursive findItems looks at the top level alone and would miss nodes
            // below a root. value(0) gives a null pointer when nothing matched, where indexing an
            // empty list would be out of range. Making the node current is what fills lista with
            // that kind of record.
            const auto items = ventana->arbol->findItems(QLatin1String(nodo), Qt::MatchExactly | Qt::MatchRecursive);
            EXPECT_EQ(items.size(), 1);
            ventana->arbol->setCurrentItem(items.value(0));
        }
        return *ventana;
    }
    // Makes the row with exactly this text current, which is the row the window's handlers then
    // act on. A missing or a repeated text fails. The ASSERT returns from this helper and not from
    // the test, so the caller goes on with whatever row was current.
    void elijo(const QString& texto)
    {
        const auto items = ventana->lista->findItems(texto, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << texto.toStdString();
        ventana->lista->setCurrentItem(items.front());
    }
    // Reads the first column in the order shown, so comparing it with a literal list checks the
    // sorting as well as the contents.
    QStringList textos_lista()
    {
        QStringList l;
        for (int i = 0; i < ventana->lista->topLevelItemCount(); ++i)
            l << ventana->lista->topLevelItem(i)->text(0);
        return l;
    }
    // The next dialog shown runs `paso` instead of waiting for a user, then answers `resultado`.
    // (A step may set the next one while it runs: it works on copies, never on the closure.)
    template <typename D>
    void al_mostrar(std::function<int(D&)> paso)
    {
        // The step lives behind a shared pointer so that the hook and a running call can both own
        // it; see the local copies taken inside the hook.
        auto guardado = std::make_shared<std::function<int(D&)>>(std::move(paso));
        int* contador = &mostrados;
        // The hook stays installed after it has run: a second dialog of the same type runs the
        // same step again until another al_mostrar or TearDown replaces it. The checks on
        // mostrados tell how many dialogs were really opened.
        gl_muestro_dialogo_seguridad = [guardado, contador](QDialog& d) {
            // When a step arms the next one, the assignment can destroy this closure together with
            // its captures while the step is still running. The local shared pointer keeps the
            // step's own captures alive until it returns. SistemasDeUnGrupoYSusTareas depends on
            // it: its group step arms the task step and carries on afterwards.
            const auto propio_paso = guardado;
            int* const cuenta = contador;
            // A dialog of another type is recorded as a failure with its object name, and answered
            // Rejected, so the window continues as after a cancel and the test reaches its end.
            auto* propio = dynamic_cast<D*>(&d);
            EXPECT_NE(propio, nullptr) << d.objectName().toStdString();
            ++*cuenta;
            return propio ? (*propio_paso)(*propio) : int(QDialog::Rejected);
        };
    }
    // recibo_de moves the current item of the source list, so a test selects here before each
    // move. With nothing selected recibo_de returns false.
    static void elijo_en(ListaPareada* l, const QString& texto)
    {
        const auto items = l->findItems(texto, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << texto.toStdString();
        l->setCurrentItem(items.front());
    }
    static QStringList textos(const QListWidget* l)
    {
        QStringList t;
        for (int i = 0; i < l->count(); ++i)
            t << l->item(i)->text();
        return t;
    }
    // Builds a new vector from the messages recorded so far. back() is thus the latest error at
    // that moment, and needs at least one to have been recorded. Errors accumulate over a test, so
    // a success is checked by the size not growing.
    std::vector<QString> errores() const { return mensajes.textos(TipoMensaje::Error); }

    std::unique_ptr<Tseg_Form1> ventana;
    int ana = 0;
    int ops = 0;
    // Counts the dialogs that reached the hook, also those of an unexpected type. GoogleTest
    // creates a new fixture for every test, so it starts from 0 each time.
    int mostrados = 0;
};

// With no node chosen the list shows the three kinds themselves and has no menu; choosing a node
// replaces them with its records and gives the list the menu of that kind.
TEST_P(AdministracionVentanas, ArbolYListas)
{
    Tseg_Form1& v = abro();
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Seguridad Veltrasco - Sistema: DRAVOLT"));
    EXPECT_EQ(v.objectName(), QStringLiteral("seg_Form1"));
    EXPECT_EQ(textos_lista(), (QStringList{QStringLiteral("Usuarios"), QStringLiteral("Grupos"), QStringLiteral("Sistemas")}));
    EXPECT_EQ(v.menu_lista(), nullptr);
    v.listaDblClick();                                  // nothing happens on the three kinds
    EXPECT_EQ(mostrados, 0);
    abro("Usuarios");
    EXPECT_EQ(textos_lista(), (QStringList{QStringLiteral("admin"), QStringLiteral("ana")}));
    EXPECT_EQ(ventana->menu_lista(), ventana->popusuarios);
    abro("Grupos");
    EXPECT_EQ(textos_lista(), (QStringList{QStringLiteral("Administradores"), QStringLiteral("Operadores")}));
    // Inserted before the next abro, since that new window reads the systems when its node is
    // chosen. A row of another program is needed to see the filter at work.
    sql(QStringLiteral("insert into SEG_SISTEMAS (id,nombre,path) values (4,'AJENO','/no/existe')"));
    abro("Sistemas");
    EXPECT_EQ(textos_lista(), QStringList{QStringLiteral("DRAVOLT")}) << "only this program's system";
    EXPECT_FALSE(ventana->lista->topLevelItem(0)->icon(0).isNull()) << "the generic icon";
    // 0 lifts the filter on the program's own system, and the list has to be loaded again to show
    // it: first DRAVOLT alone, then AJENO and DRAVOLT.
    ventana->sistema_predeterminado = 0;
    ventana->cargo_sistemas(0);
    EXPECT_EQ(textos_lista(), (QStringList{QStringLiteral("AJENO"), QStringLiteral("DRAVOLT")}));
    elijo(QStringLiteral("AJENO"));
    ventana->Propiedades1Click();
    EXPECT_EQ(mostrados, 0) << "another program's row does not open";
}

TEST_P(AdministracionVentanas, SoloAdministradores)
{
    // User 0 is the built-in administrator and is already logged in here. Taking away its
    // memberships shows that the right is decided by the group rows when the window opens, not by
    // the name of the user.
    sql(QStringLiteral("delete from SEG_GRUPO_USER where id_usuario=0"));
    // A local window instead of abro, because abro expects cargo_form to succeed.
    Tseg_Form1 v;
    bool termino_programa = false;
    // The refusal does more than return false: it also asks for the program to end. The flag makes
    // that request visible to the test.
    seg->al_terminar = [&] { termino_programa = true; };
    EXPECT_FALSE(v.cargo_form(*seg, seg->Sistema));
    EXPECT_EQ(errores(), std::vector<QString>{QStringLiteral("Usuario no tiene derechos de Administrador")});
    EXPECT_TRUE(termino_programa);
}

TEST_P(AdministracionVentanas, CrearUsuariosConElDialogo)
{
    sql(QStringLiteral("update SEG_SISTEMAS set minPass=4, maxPass=6 where id=1"));
    // The two systems have bounds that do not overlap, 4 to 6 against 20 to 30, so the error text
    // below reveals which of them the dialog used.
    sql(QStringLiteral("insert into SEG_SISTEMAS (id,nombre,minPass,maxPass) values (9,'OTRO',20,30)"));
    abro("Usuarios");
    // Loaded after abro, so that system 9 is what the shared object holds when the dialog opens.
    // The dialog has to go back to its own system: the message further down quotes 4 and 6, where
    // the bounds left behind would give 20 and 30.
    gl_programa->CargarPorID(9);                        // what another list left in the shared object
    al_mostrar<Tseg_frmusuario>([&](Tseg_frmusuario& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Usuario Nuevo"));
        EXPECT_FALSE(d.crear->isEnabled());
        QTest::keyClicks(d.usuario, QStringLiteral("   "));
        EXPECT_FALSE(d.crear->isEnabled()) << "blanks are no name";
        d.usuario->setText(QStringLiteral("admin"));
        EXPECT_TRUE(d.crear->isEnabled());
        // These passwords differ and the name is taken, yet the error is the one about the name.
        // The checks run in the order name, confirmation, length, and the first that fails ends
        // the attempt.
        d.pass1->setText(QStringLiteral("a"));
        d.pass2->setText(QStringLiteral("b"));
        QTest::mouseClick(d.crear, Qt::LeftButton);
        EXPECT_EQ(errores().back(), QStringLiteral("Usuario ya existe"));     // before the passwords
        d.usuario->setText(QStringLiteral("Beto O'Hara \"ñ\" 🚚"));
        QTest::mouseClick(d.crear, Qt::LeftButton);
        EXPECT_EQ(errores().back(), QStringLiteral("La contraseña no se confirmo correctamente. Asegurese que la Contraseña y "
                                                   "la confirmacion sean identicas"));
        // Three characters against a minimum of 4: the confirmation passes now and the length
        // check is reached.
        d.pass1->setText(QStringLiteral("abc"));
        d.pass2->setText(QStringLiteral("abc"));
        QTest::mouseClick(d.crear, Qt::LeftButton);
        EXPECT_EQ(errores().back(),
                  QStringLiteral("La contraseña no cumple con los largos establecidos, Largo mayor a: 4 y menor que: 6"));
        EXPECT_EQ(d.usuario->text(), QStringLiteral("Beto O'Hara \"ñ\" 🚚")) << "what was typed stays";
        // Six characters counting the blanks, equal to the maximum of 6, and accepted: the upper
        // bound is included. The blanks at both ends belong to the password, which the hash check
        // at the end confirms.
        d.pass1->setText(QStringLiteral(" ab c "));
        d.pass2->setText(QStringLiteral(" ab c "));
        d.mail->setText(QStringLiteral("beto@x.example"));
        const size_t antes = errores().size();
        QTest::mouseClick(d.crear, Qt::LeftButton);
        EXPECT_EQ(errores().size(), antes);
        // A successful creation leaves the dialog open with its fields emptied, ready for another
        // user. That is why the step can answer Rejected and the user exists all the same.
        EXPECT_TRUE(d.usuario->text().isEmpty());
        EXPECT_TRUE(d.pass1->text().isEmpty());
        EXPECT_FALSE(d.crear->isEnabled());
        return int(QDialog::Rejected);
    });
    ventana->NuevoUsuario1Click();
    EXPECT_EQ(mostrados, 1);
    // The list is filled again after the dialog whatever its answer was, since users may have been
    // created before it was closed.
    EXPECT_TRUE(textos_lista().contains(QStringLiteral("Beto O'Hara \"ñ\" 🚚")));
    // The name is bound as a parameter because it holds an apostrophe and double quotes; pasted
    // into the text of the query, the apostrophe would end the literal early.
    const auto filas = leo_ligado(db(), QStringLiteral("select id, passhash, mail from SEG_USUARIOS where usuario=?"),
                                  {QStringLiteral("Beto O'Hara \"ñ\" 🚚")});
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_GT(filas.front().value(0).toInt(), ana);
    EXPECT_TRUE(verifico_hash(QStringLiteral(" ab c "), filas.front().value(1).toString()));
}

TEST_P(AdministracionVentanas, PropiedadesDeUnUsuarioYSusGrupos)
{
    abro("Usuarios");
    // Kept before any dialog opens, to prove later that saving with empty password fields leaves
    // the stored hash untouched.
    const QString hash = texto(QStringLiteral("select passhash from SEG_USUARIOS where id=%1").arg(ana));
    // The built-in administrator offers no properties and cannot be deleted.
    elijo(QStringLiteral("admin"));
    // Runs the handler that prepares the menu for the selected row; it decides there which entries
    // are visible, so it has to be called again after another row is picked.
    ventana->popusuariosPopup();
    EXPECT_FALSE(ventana->Propiedades_usuario->isVisible());
    ventana->Eliminar1Click();
    ventana->listaDblClick();
    EXPECT_EQ(mostrados, 0);
    // Neither a question nor an error appears for the built-in user: the handlers return quietly.
    EXPECT_TRUE(mensajes.mensajes.empty());

    elijo(QStringLiteral("ana"));
    ventana->popusuariosPopup();
    EXPECT_TRUE(ventana->Propiedades_usuario->isVisible());
    al_mostrar<Tseg_prop_usuario>([&](Tseg_prop_usuario& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Propiedades de ana"));
        EXPECT_EQ(d.usuario->text(), QStringLiteral("ana"));
        EXPECT_TRUE(d.pass1->text().isEmpty());
        EXPECT_FALSE(d.pass->isHidden());
        // The two lists split the groups between them: those ana belongs to on one side, the
        // remaining ones on the other. Moving an item takes it out of one and puts it in the
        // other.
        EXPECT_EQ(textos(d.grupos_usr), QStringList{QStringLiteral("Operadores")});
        EXPECT_EQ(textos(d.grupos), QStringList{QStringLiteral("Administradores")});
        // A group moves across (and back is refused onto its own list).
        elijo_en(d.grupos, QStringLiteral("Administradores"));
        EXPECT_FALSE(d.grupos->recibo_de(d.grupos));
        EXPECT_TRUE(d.grupos_usr->recibo_de(d.grupos));
        EXPECT_EQ(textos(d.grupos_usr), (QStringList{QStringLiteral("Administradores"), QStringLiteral("Operadores")}));
        d.nombre->setText(QStringLiteral("Ana María"));
        // One field filled and the other empty counts as a failed confirmation, and the dialog
        // stays open with the name and the moved group as they were. Once both are empty the
        // password is left alone and the second press saves the rest.
        d.pass1->setText(QStringLiteral("x"));
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        EXPECT_TRUE(errores().back().startsWith(QStringLiteral("La contraseña no se confirmo correctamente")));
        d.pass1->clear();
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        // The step stands in for the dialog's event loop, so it hands back the result that the
        // pressed button left in the dialog.
        return d.result();
    });
    ventana->listaDblClick();
    EXPECT_EQ(mostrados, 1);
    EXPECT_EQ(texto(QStringLiteral("select descripcion from SEG_USUARIOS where id=%1").arg(ana)), QStringLiteral("Ana María"));
    EXPECT_EQ(texto(QStringLiteral("select passhash from SEG_USUARIOS where id=%1").arg(ana)), hash) << "empty is unchanged";
    EXPECT_TRUE(gl_usuario->es_administrador(ana));

    // A new password is checked against this program's bounds, then stored as a hash.
    sql(QStringLiteral("update SEG_SISTEMAS set minPass=8 where id=1"));
    al_mostrar<Tseg_prop_usuario>([&](Tseg_prop_usuario& d) {
        // Five characters against the new minimum of 8, so it is refused. The maximum is 0 here,
        // which means no upper limit: the 14 characters tried next are accepted.
        d.pass1->setText(QStringLiteral("corta"));
        d.pass2->setText(QStringLiteral("corta"));
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        EXPECT_EQ(errores().back(),
                  QStringLiteral("La contraseña no cumple con los largos establecidos, Largo mayor a: 8 y menor que: 0"));
        d.pass1->setText(QStringLiteral("bastante larga"));
        d.pass2->setText(QStringLiteral("bastante larga"));
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        return d.result();
    });
    elijo(QStringLiteral("ana"));                       // the list was filled again
    ventana->Propiedades_usuarioClick();
    EXPECT_TRUE(verifico_hash(QStringLiteral("bastante larga"),
                              texto(QStringLiteral("select passhash from SEG_USUARIOS where id=%1").arg(ana))));

    // Deleting asks first.
    mensajes.respondo({false, true});
    // The scripted answers are used up in order: the first deletion gets No and ana stays in the
    // list, the second gets Yes and removes her.
    elijo(QStringLiteral("ana"));
    ventana->Eliminar1Click();
    EXPECT_EQ(mensajes.textos(TipoMensaje::Confirmacion).back(), QStringLiteral("Seguro desea eliminar el usuario \"ana\"?"));
    EXPECT_TRUE(textos_lista().contains(QStringLiteral("ana")));
    elijo(QStringLiteral("ana"));
    ventana->Eliminar1Click();
    EXPECT_FALSE(textos_lista().contains(QStringLiteral("ana")));
    // Her membership rows have to go with her; otherwise they would name a user that no longer
    // exists.
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_GRUPO_USER where id_usuario=%1").arg(ana)), 0);
}

// A group's properties dialog closed without saving asks first once something changed (a text
// typed, a member moved): No keeps it open as it was, OK drops the changes and stores nothing.
TEST_P(AdministracionVentanas, PropiedadesDeGrupoPreguntanAntesDeDescartar)
{
    abro("Grupos");
    elijo(QStringLiteral("Operadores"));
    const std::vector<QString> pregunta{QString::fromUtf8("¿Desea descartar los cambios?")};
    bool abierto_tras_no = false;
    al_mostrar<Tseg_fgrupo>([&](Tseg_fgrupo& d) {
        // The hook does not show the dialog by itself. It is shown here because the test sends it
        // keys and reads isVisible to learn whether it closed.
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d, kLimiteEspera));
        // Nothing changed: Escape closes at once.
        d.descripcion->setFocus();
        QTest::keyClick(d.descripcion, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(mensajes.textos(TipoMensaje::Confirmacion).empty());

        // The same dialog is shown again after closing untouched. The typed text is added to what
        // the field already holds, which is why the check below looks at the end of the text and
        // not at the whole of it.
        d.show();
        QTest::keyClicks(d.descripcion, QStringLiteral("turno noche"));
        elijo_en(d.usuarios, QStringLiteral("admin"));
        EXPECT_TRUE(d.usuarios_grupo->recibo_de(d.usuarios));
        mensajes.respondo({false});
        QTest::keyClick(d.descripcion, Qt::Key_Escape);
        EXPECT_EQ(mensajes.textos(TipoMensaje::Confirmacion), pregunta);
        abierto_tras_no = d.isVisible() && d.descripcion->text().endsWith(QStringLiteral("turno noche"));
        // Empties the recorded questions, so that the comparison after the second attempt again
        // expects exactly one.
        mensajes.limpio();
        mensajes.respondo({true});
        // Button2 has to go through the same question as Escape; with the answer OK the dialog
        // closes.
        QTest::mouseClick(d.Button2, Qt::LeftButton);
        EXPECT_EQ(mensajes.textos(TipoMensaje::Confirmacion), pregunta);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    ventana->PropiedadesGrupoClick();
    EXPECT_EQ(mostrados, 1);
    EXPECT_TRUE(abierto_tras_no);
    // SetUp stored a single blank as the description, hence the trimmed. The member count is still
    // 1: ana is in the group and the admin moved in the dialog was not stored.
    EXPECT_EQ(texto(QStringLiteral("select descripcion from SEG_GRUPOS where id=%1").arg(ops)).trimmed(), QString());
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_GRUPO_USER where id_grupo=%1").arg(ops)), 1);
}

TEST_P(AdministracionVentanas, GrupoNuevoConMiembros)
{
    abro("Grupos");
    al_mostrar<Tseg_frmgrupo>([&](Tseg_frmgrupo& d) {
        d.show();                                       // the users are listed when it is shown
        EXPECT_EQ(textos(d.usuarios), (QStringList{QStringLiteral("admin"), QStringLiteral("ana")}));
        EXPECT_TRUE(d.usuarios_grupo->count() == 0);
        d.nombre->setText(QStringLiteral("   "));
        QTest::mouseClick(d.crear, Qt::LeftButton);
        EXPECT_TRUE(errores().empty()) << "a blank name is refused without a message";
        d.nombre->setText(QStringLiteral("Operadores"));
        QTest::mouseClick(d.crear, Qt::LeftButton);
        EXPECT_EQ(errores().back(), QStringLiteral("Grupo ya existe"));
        // The refused attempts leave the dialog usable, so the member is picked and the name
        // corrected in the same dialog before the press that creates the group.
        elijo_en(d.usuarios, QStringLiteral("ana"));
        QTest::keyClick(d.usuarios, Qt::Key_Space);    // the keyboard moves it too
        EXPECT_EQ(textos(d.usuarios_grupo), QStringList{QStringLiteral("ana")});
        d.nombre->setText(QStringLiteral("O'Consultas \"x\""));
        QTest::mouseClick(d.crear, Qt::LeftButton);
        return d.result();
    });
    // The shared object still holds a group with systems: the new one gets none.
    ASSERT_TRUE(gl_grupo->CargarPorID(ops));
    // Added in memory alone, with no save. If creating a group did not start from an empty list of
    // systems, this entry would be written for the new group and the count on SEG_GRUPO_PROG would
    // be 1.
    gl_grupo->programas.add().programa = 1;
    ventana->Gruponuevo1Click();
    EXPECT_TRUE(textos_lista().contains(QStringLiteral("O'Consultas \"x\"")));
    // New groups take an id above the existing ones, so the highest is the one just created.
    const int nuevo = cuento(QStringLiteral("select max(id) from SEG_GRUPOS"));
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_GRUPO_PROG where id_grupo=%1").arg(nuevo)), 0);
    EXPECT_TRUE(gl_usuario->pertenece_al_grupo(ana, nuevo));
    EXPECT_TRUE(gl_grupo->ExisteGrupo(QStringLiteral("O'Consultas \"x\"")));
}

TEST_P(AdministracionVentanas, MiembrosDesdeElTecladoYConBotones)
{
    abro("Grupos");
    al_mostrar<Tseg_frmgrupo>([&](Tseg_frmgrupo& d) {
        d.show();
        // ASSERT macros leave with a plain return, which a step returning int cannot contain; the
        // lambda without a result gives them a place.
        auto tecla = [](ListaPareada* l, Qt::Key k) {
            ASSERT_FOCO(l) << l->objectName().toStdString();
            QTest::keyClick(l, k);
        };
        elijo_en(d.usuarios, QStringLiteral("ana"));
        // Insert sends an item from the available list to the members, and Delete on the members'
        // list sends it back.
        tecla(d.usuarios, Qt::Key_Insert);
        EXPECT_EQ(textos(d.usuarios_grupo), QStringList{QStringLiteral("ana")});
        elijo_en(d.usuarios_grupo, QStringLiteral("ana"));
        tecla(d.usuarios_grupo, Qt::Key_Delete);
        EXPECT_EQ(d.usuarios_grupo->count(), 0);
        EXPECT_TRUE(d.isVisible());
        elijo_en(d.usuarios, QStringLiteral("admin"));
        // The list has to use up the key itself: a QDialog that receives an unhandled Enter
        // presses its default button, which could create the group or close the dialog too early.
        tecla(d.usuarios, Qt::Key_Return);                // Enter adds too, and keeps the dialog open
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(textos(d.usuarios_grupo), QStringList{QStringLiteral("admin")});
        // The buttons between the lists, for the mouse without dragging.
        auto* agregar = d.findChild<QToolButton*>(QStringLiteral("usuarios_grupo_agregar"));
        // The names of both buttons are built on the members' list: usuarios_grupo plus _agregar
        // or _quitar. If either is missing the step reports it and answers Rejected, since
        // pressing a null button would crash.
        auto* quitar = d.findChild<QToolButton*>(QStringLiteral("usuarios_grupo_quitar"));
        if (!agregar || !quitar) {
            ADD_FAILURE() << "faltan los botones entre las listas";
            return int(QDialog::Rejected);
        }
        // At this point admin is the one member. It is sent back and ana is added, so the group is
        // created with ana alone and the count at the end is 1.
        elijo_en(d.usuarios_grupo, QStringLiteral("admin"));
        QTest::mouseClick(quitar, Qt::LeftButton);
        elijo_en(d.usuarios, QStringLiteral("ana"));
        QTest::mouseClick(agregar, Qt::LeftButton);
        EXPECT_EQ(textos(d.usuarios_grupo), QStringList{QStringLiteral("ana")});
        d.nombre->setText(QStringLiteral("Consultas"));
        QTest::mouseClick(d.crear, Qt::LeftButton);
        return d.result();
    });
    ventana->Gruponuevo1Click();
    const int nuevo = cuento(QStringLiteral("select max(id) from SEG_GRUPOS"));
    EXPECT_TRUE(gl_usuario->pertenece_al_grupo(ana, nuevo));
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_GRUPO_USER where id_grupo=%1").arg(nuevo)), 1);
}

TEST_P(AdministracionVentanas, ElGrupoDeAdministradoresConservaAlAdministrador)
{
    abro("Grupos");
    elijo(QStringLiteral("Administradores"));
    ventana->PopGruposPopup();
    EXPECT_FALSE(ventana->Eliminar_grupo->isVisible());
    // Called directly although its menu entry is hidden: the handler has to refuse group 0 by
    // itself and not rely on the menu.
    ventana->Eliminar_grupoClick();
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_GRUPOS where id=0")), 1);
    al_mostrar<Tseg_fgrupo>([&](Tseg_fgrupo& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Propiedades de Administradores"));
        EXPECT_EQ(textos(d.usuarios_grupo), QStringList{QStringLiteral("admin")});
        elijo_en(d.usuarios_grupo, QStringLiteral("admin"));
        // The refusal concerns user 0 in this group; other users still move, as ana does just
        // below. After saving, both are administrators.
        EXPECT_FALSE(d.usuarios->recibo_de(d.usuarios_grupo)) << "user 0 stays";
        EXPECT_EQ(textos(d.usuarios_grupo), QStringList{QStringLiteral("admin")});
        elijo_en(d.usuarios, QStringLiteral("ana"));
        EXPECT_TRUE(d.usuarios_grupo->recibo_de(d.usuarios));
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        return d.result();
    });
    ventana->listaDblClick();
    EXPECT_EQ(mostrados, 1);
    EXPECT_TRUE(gl_usuario->es_administrador(0));
    EXPECT_TRUE(gl_usuario->es_administrador(ana));
}

TEST_P(AdministracionVentanas, SistemasDeUnGrupoYSusTareas)
{
    // Tasks: 1 > 2 > 3, 4 at the top, a task of key 0, a cycle 5 <-> 6 and a nameless 7 under 1.
    for (const char* t : {"(1,1,'Manifiestos',0)", "(2,1,'Envios',1)", "(3,1,'Reenvio',2)", "(4,1,'Flota',0)", "(0,1,'Cero',0)",
                          "(5,1,'Ciclo A',6)", "(6,1,'Ciclo B',5)", "(7,1,'',1)", "(8,1,'Bajo cero',0)"})
        sql(QStringLiteral("insert into SEG_TAREAS (id,sistema,nombre,padre) values %1").arg(QLatin1String(t)));
    // Tasks 1, 2 and 3 start switched on for Operadores. Task 4 gets no row on purpose, to see
    // that a missing switch is read as off.
    sql(QStringLiteral("insert into SEG_GRUPO_TAREA (id_grupo,id_tarea,id_sistema,activa) values (1,1,1,1)"));
    sql(QStringLiteral("insert into SEG_GRUPO_TAREA (id_grupo,id_tarea,id_sistema,activa) values (1,2,1,1)"));
    sql(QStringLiteral("insert into SEG_GRUPO_TAREA (id_grupo,id_tarea,id_sistema,activa) values (1,3,1,1)"));
    sql(QStringLiteral("insert into SEG_SISTEMAS (id,nombre) values (2,'SIN TAREAS')"));
    abro("Grupos");
    elijo(QStringLiteral("Operadores"));
    al_mostrar<Tseg_fgrupo>([&](Tseg_fgrupo& d) {
        EXPECT_TRUE(d.programas_grupo->count() == 0);
        EXPECT_EQ(textos(d.programas), (QStringList{QStringLiteral("DRAVOLT"), QStringLiteral("SIN TAREAS")}));
        // Drops only from the partner, recognised by its name.
        EXPECT_TRUE(d.programas_grupo->acepta_de(d.programas));
        EXPECT_FALSE(d.programas_grupo->acepta_de(d.usuarios));
        EXPECT_FALSE(d.programas_grupo->acepta_de(nullptr));
        elijo_en(d.programas, QStringLiteral("SIN TAREAS"));
        EXPECT_TRUE(d.programas_grupo->recibo_de(d.programas));
        elijo_en(d.programas, QStringLiteral("DRAVOLT"));
        EXPECT_TRUE(d.programas_grupo->recibo_de(d.programas));
        // Each accepted drop changes the shared group in memory straight away, 2 after both moves
        // and 1 after one goes back. The tables are written when the dialog is confirmed, which
        // does not happen here.
        EXPECT_EQ(gl_grupo->programas.Count(), 2);

        // A system without tasks.
        elijo_en(d.programas_grupo, QStringLiteral("SIN TAREAS"));
        d.areasdelPrograma1Click();
        EXPECT_EQ(errores().back(), QStringLiteral("No se han definido Tareas para el programa SIN TAREAS"));
        EXPECT_TRUE(d.programas->recibo_de(d.programas_grupo));
        EXPECT_EQ(gl_grupo->programas.Count(), 1);

        elijo_en(d.programas_grupo, QStringLiteral("DRAVOLT"));
        // Armed from inside the running group step, just before the call that opens the task
        // dialog. It replaces the hook, so the next dialog is answered by this inner step.
        al_mostrar<Tseg_Prop_Tarea>([&](Tseg_Prop_Tarea& t) {
            EXPECT_EQ(t.nombre_programa->text(), QStringLiteral("DRAVOLT"));
            // The clicks below are aimed with item rectangles, which need a window with a size and
            // a tree that is unfolded: a node inside a closed branch has no rectangle.
            t.resize(400, 500);
            t.show();
            t.ExpandirTodo1Click();
            QTreeWidget* arbol = t.tareas;
            QStringList tops;
            for (int i = 0; i < arbol->topLevelItemCount(); ++i)
                tops << arbol->topLevelItem(i)->text(0);
            // The top tasks come in order of id: 0, 1, 4 and 8. Task 8 has parent 0 and stays at
            // the top although a task 0 exists, because 0 means no parent. Tasks 5 and 6 name each
            // other as parent, so no top node leads to them and they do not appear.
            EXPECT_EQ(tops, (QStringList{QStringLiteral("Cero"), QStringLiteral("Manifiestos"), QStringLiteral("Flota"),
                                         QStringLiteral("Bajo cero")}));
            EXPECT_EQ(arbol->topLevelItem(0)->childCount(), 0) << "key 0 is nobody's parent";
            QTreeWidgetItem* manif = arbol->topLevelItem(1);
            // One child and not two: the nameless task 7 under Manifiestos is left out. The check
            // also protects the pointers taken next from being null.
            if (manif->childCount() != 1 || !manif->child(0)->child(0)) {
                ADD_FAILURE() << "the branch of Manifiestos is incomplete";
                return int(QDialog::Rejected);
            }
            QTreeWidgetItem* envios = manif->child(0);
            QTreeWidgetItem* reenvio = envios->child(0);
            QTreeWidgetItem* flota = arbol->topLevelItem(2);
            EXPECT_TRUE(Tseg_Prop_Tarea::activa(manif));
            EXPECT_FALSE(Tseg_Prop_Tarea::activa(flota)) << "no switch row: off";

            // A press on the text only selects.
            arbol->setCurrentItem(flota);
            const QRect texto_rect = arbol->visualItemRect(manif);
            // The point lies five pixels inside the right edge of the row, away from the switch,
            // in viewport coordinates as visualItemRect returns them.
            QTest::mouseClick(arbol->viewport(), Qt::LeftButton, {}, QPoint(texto_rect.right() - 5, texto_rect.center().y()));
            EXPECT_EQ(arbol->currentItem(), manif);
            EXPECT_TRUE(Tseg_Prop_Tarea::activa(manif));
            // A press on a switch toggles that node (not the one selected) and its subtree.
            arbol->setCurrentItem(flota);
            // Flota is the selected node while the press falls on the switch of Manifiestos. Tasks
            // 1, 2 and 3 go off together and Flota keeps its state, so the node is taken from the
            // position of the press.
            QTest::mouseClick(arbol->viewport(), Qt::LeftButton, {}, t.tareas->rect_interruptor(manif).center());
            EXPECT_EQ(arbol->currentItem(), manif);
            EXPECT_FALSE(Tseg_Prop_Tarea::activa(manif));
            EXPECT_FALSE(Tseg_Prop_Tarea::activa(envios));
            EXPECT_FALSE(Tseg_Prop_Tarea::activa(reenvio));
            EXPECT_FALSE(Tseg_Prop_Tarea::activa(flota));
            EXPECT_EQ(manif->checkState(0), Qt::Unchecked);
            // A deep task on switches its branch up to the top.
            QTest::mouseClick(arbol->viewport(), Qt::LeftButton, {}, t.tareas->rect_interruptor(reenvio).center());
            // Everything in the branch was off. Switching on task 3 turns on 2 and then 1 as well,
            // since a task is of no use below a parent that is off.
            EXPECT_TRUE(Tseg_Prop_Tarea::activa(reenvio));
            EXPECT_TRUE(Tseg_Prop_Tarea::activa(envios));
            EXPECT_TRUE(Tseg_Prop_Tarea::activa(manif));
            EXPECT_EQ(manif->checkState(0), Qt::Checked);
            // The keyboard switches the current task.
            arbol->setCurrentItem(flota);
            QTest::keyClick(arbol, Qt::Key_Space);
            EXPECT_TRUE(Tseg_Prop_Tarea::activa(flota));
            // Confirming this dialog stores the switches at once, independently of the group
            // dialog underneath, which is cancelled afterwards.
            QTest::mouseClick(t.Button1, Qt::LeftButton);
            return t.result();
        });
        d.areasdelPrograma1Click();
        return int(QDialog::Rejected);                  // the group dialog is cancelled
    });
    ventana->listaDblClick();
    EXPECT_EQ(mostrados, 2);
    // The switches confirmed are stored; the systems dragged are not.
    auto activa = [&](int tarea) {
        return cuento(QStringLiteral("select activa from SEG_GRUPO_TAREA where id_grupo=1 and id_sistema=1 and id_tarea=%1").arg(tarea));
    };
    // 1 and 3 were switched off and came back with the press on Reenvio, 4 came on with the space
    // bar, and 5 reads 0 because the cycle kept it out of the tree.
    EXPECT_EQ(activa(1), 1);
    EXPECT_EQ(activa(3), 1);
    EXPECT_EQ(activa(4), 1);
    EXPECT_EQ(activa(5), 0);
    // DRAVOLT was dragged to the group in memory, but the group dialog was cancelled, so the group
    // still does not have the system.
    EXPECT_FALSE(gl_grupo->maneja_programa(ops, 1));
}

TEST_P(AdministracionVentanas, PropiedadesDelSistema)
{
    sql(QStringLiteral("update SEG_SISTEMAS set segundos=5 where id=1"));
    abro("Sistemas");
    struct Caso { const char* segundos; int guardados; };
    // Pairs of typed text and stored number. Blanks in front are accepted, while trailing letters,
    // a negative number or nothing at all give 0. The old value is not kept: the 60 saved by the
    // second case becomes 0 with "60x".
    const Caso casos[] = {{"60", 60}, {"  60", 60}, {"60x", 0}, {"-5", 0}, {"", 0}};
    for (const auto& c : casos) {
        al_mostrar<Tseg_programa>([&](Tseg_programa& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Propiedades de DRAVOLT"));
            EXPECT_EQ(d.instancias->topLevelItemCount(), 0);
            EXPECT_FALSE(d.imagen->pixmap().isNull()) << "the generic icon of a missing file";
            d.segundos->setText(QString::fromLatin1(c.segundos));
            d.txtMinPass->setText(QStringLiteral("8"));
            d.txtMaxPass->setText(QStringLiteral("6"));
            QTest::mouseClick(d.Button1, Qt::LeftButton);
            EXPECT_EQ(errores().back(), QStringLiteral("El minimo de caracteres no puede superar el maximo"));
            // The refusal leaves the dialog open with its result still 0. Once the maximum is 0,
            // meaning no limit, the minimum of 8 no longer exceeds it and the next press succeeds.
            EXPECT_EQ(d.result(), 0);
            d.txtMaxPass->setText(QStringLiteral("0"));
            d.chkCambioPass->setChecked(true);
            // Here the leading number is taken and the words after it ignored: 30 is stored,
            // unlike the seconds, where "60x" gives 0.
            d.txtCantidadDias->setText(QStringLiteral("30 dias"));
            elijo_en(d.grupos, QStringLiteral("Operadores"));
            EXPECT_TRUE(d.grupos_programa->recibo_de(d.grupos));
            d.descripcion->clear();
            QTest::mouseClick(d.Button1, Qt::LeftButton);
            return d.result();
        });
        elijo(QStringLiteral("DRAVOLT"));
        ventana->Propiedades1Click();
        EXPECT_EQ(cuento(QStringLiteral("select segundos from SEG_SISTEMAS where id=1")), c.guardados) << c.segundos;
        // Puts Operadores back among the available groups. The next turn of the loop selects it
        // there, and would not find it if the row from this turn remained.
        sql(QStringLiteral("delete from SEG_GRUPO_PROG where 1=1"));
    }
    EXPECT_EQ(mostrados, 5);
    EXPECT_EQ(cuento(QStringLiteral("select minPass from SEG_SISTEMAS where id=1")), 8);
    EXPECT_EQ(cuento(QStringLiteral("select maxPass from SEG_SISTEMAS where id=1")), 0);
    EXPECT_EQ(cuento(QStringLiteral("select diasParaCambioPass from SEG_SISTEMAS where id=1")), 30);
    EXPECT_EQ(texto(QStringLiteral("select descripcion from SEG_SISTEMAS where id=1")), QStringLiteral(" "));
    // Clearing the password change stores 0 days.
    al_mostrar<Tseg_programa>([&](Tseg_programa& d) {
        // The field shows its number padded with blanks to three places, so a value saved without
        // being touched comes back with blanks in front, as the "  60" case tries.
        EXPECT_EQ(d.segundos->text(), QStringLiteral("  0"));
        EXPECT_TRUE(d.chkCambioPass->isChecked());
        // The number of days is not cleared by hand; unchecking the box is enough for 0 to be
        // stored in place of the 30 saved before.
        d.chkCambioPass->setChecked(false);
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        return d.result();
    });
    elijo(QStringLiteral("DRAVOLT"));
    ventana->Propiedades1Click();
    EXPECT_EQ(cuento(QStringLiteral("select diasParaCambioPass from SEG_SISTEMAS where id=1")), 0);
    EXPECT_EQ(cuento(QStringLiteral("select cambiarPass from SEG_SISTEMAS where id=1")), 0);
}

// The main window started with the security on this test's database, the login dialog answered
// with the given user.
class VentanaConSeguridad {
public:
    VentanaConSeguridad(DBConn& db, const QString& usuario, const QString& clave) : m_antes(gl_db_mic.release())
    {
        // The global pointer now holds a connection that belongs to the fixture. This is a loan:
        // it must be released again before the pointer is reset, or the fixture's connection would
        // be deleted. The previous one waits in m_antes.
        gl_db_mic.reset(&db);
        m_principal = std::make_unique<TPrincipal>();
        TPrincipal& principal = *m_principal;
        instalo_seguridad(principal);
        // A modal login blocks its caller in an event loop of its own, where timers still fire. So
        // the timer has to be started before FormActivate; every 20 ms it looks for the login and
        // fills it in. Being local, it stops when the constructor ends, and its connection ends
        // with it.
        QTimer respondo;
        respondo.setInterval(20);
        QObject::connect(&respondo, &QTimer::timeout, [&] {
            if (auto* l = qobject_cast<TLogin*>(QApplication::activeModalWidget())) {
                l->usuario->setText(usuario);
                l->clave->setText(clave);
                l->Aceptar->click();
            }
        });
        respondo.start();
        // Taken before FormActivate, while the actions still show their own state. It lets a test
        // tell an action that the rules switched off from one that was disabled to begin with.
        for (QAction* a : principal.acciones->findChildren<QAction*>())
            if (a->isEnabled())
                con_trabajo.insert(a->objectName());
        principal.FormActivate();
    }
    // The order matters: the main window goes first, while its connection is still in place. Then
    // the borrowed connection is let go without deleting it, and the earlier one is put back.
    ~VentanaConSeguridad()
    {
        m_principal.reset();
        (void)gl_db_mic.release();
        gl_db_mic.reset(m_antes);
    }
    TPrincipal& principal() { return *m_principal; }
    // The static_cast checks nothing at run time: it holds as long as the security installed by
    // the constructor is a TSecurity.
    TSecurity& seguridad() { return static_cast<TSecurity&>(*m_principal->Seguridad); }
    // Null when the window has no action of that name, which the tests use to tell a missing entry
    // from a disabled one.
    QAction* accion(const QString& nombre) { return m_principal->findChild<QAction*>(nombre); }

    QSet<QString> con_trabajo;      // the actions enabled before the security started

private:
    DBConn* m_antes;
    std::unique_ptr<TPrincipal> m_principal;
};

TEST_P(AdministracionVentanas, ElMenuDeSeguridadAbreLaAdministracion)
{
    {
        // The inner block destroys this window before the next one is built, so the global
        // connection is restored before it is borrowed a second time.
        VentanaConSeguridad v(db(), QStringLiteral("admin"), QStringLiteral("Adm1n!"));
        EXPECT_EQ(v.principal().windowTitle(), QStringLiteral("Dravoltre - Usuario: admin"));
        QAction* entrada = v.accion(QStringLiteral("AdministrarSeguridad"));
        ASSERT_NE(entrada, nullptr);
        EXPECT_TRUE(entrada->isEnabled());
        QString titulo;
        // The administration window itself passes through the same hook as its dialogs, so it can
        // be answered in the same way. The title is copied out for the check made after the window
        // has been closed.
        al_mostrar<Tseg_Form1>([&](Tseg_Form1& f) {
            titulo = f.windowTitle();
            f.arbol->setCurrentItem(f.arbol->findItems(QStringLiteral("Usuarios"), Qt::MatchExactly | Qt::MatchRecursive).value(0));
            EXPECT_EQ(f.lista->topLevelItemCount(), 2);
            return int(QDialog::Rejected);
        });
        entrada->trigger();
        EXPECT_EQ(mostrados, 1);
        EXPECT_EQ(titulo, QStringLiteral("Seguridad Veltrasco - Sistema: DRAVOLT"));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is put back";
    }
    sql(QStringLiteral("insert into SEG_GRUPO_PROG (id_grupo,id_programa) values (1,1)"));   // Operadores use the program
    VentanaConSeguridad v(db(), QStringLiteral("ana"), QStringLiteral("clave-ana"));
    EXPECT_EQ(v.principal().windowTitle(), QStringLiteral("Dravoltre - Usuario: ana"));
    EXPECT_NE(v.accion(QStringLiteral("CambiarClave")), nullptr);
    EXPECT_EQ(v.accion(QStringLiteral("AdministrarSeguridad")), nullptr) << "only administrators have the entry";
}

TEST_P(AdministracionVentanas, LasReglasDeEjemploSwitchanLaVentanaPrincipal)
{
    QFile f(QStringLiteral(DRAVOLT_SOURCE_DIR "/db/security.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    DefinicionesSistema leidas;
    ASSERT_EQ(leo_definiciones(f.readAll(), ID_SISTEMA_PROPIO, leidas), LecturaDefiniciones::Leida);
    const DefinicionesSistema* definiciones = &leidas;
    // Nothing in the rules file may be skipped on reading; a skipped rule would otherwise go
    // unnoticed in the loop over the rules below.
    EXPECT_EQ(definiciones->omitidos, 0);
    grabo_definiciones(db(), ID_SISTEMA_PROPIO, *definiciones);
    sql(QStringLiteral("insert into SEG_GRUPO_PROG (id_grupo,id_programa) values (1,1)"));
    // Operadores: everything but the manifests (task 1, with its sending task 2 below it) and the
    // configuration (task 8).
    TTareas tareas;
    TVtxQuery cons(db());
    // Loads the tasks of the system with the switches of this group. All 8 are returned although
    // the group has no switch rows yet, so each can be given a state and saved.
    tareas.cargo_tareas_del_grupo_y_prog(ID_SISTEMA_PROPIO, ops, cons);
    ASSERT_EQ(tareas.size(), 8u);
    for (TTarea& t : tareas)
        t.activa = t.Id != 1 && t.Id != 2 && t.Id != 8;
    tareas.salvo(cons);

    {
        VentanaConSeguridad v(db(), QStringLiteral("ana"), QStringLiteral("clave-ana"));
        ASSERT_EQ(v.principal().windowTitle(), QStringLiteral("Dravoltre - Usuario: ana"));
        // Makes the last part of the test meaningful: this action must be enabled by itself, or
        // switching its task on again could not bring it back.
        ASSERT_TRUE(v.con_trabajo.contains(QStringLiteral("actualizo_dna")));
        v.seguridad().aplico_reglas(&v.principal());
        for (const auto& r : definiciones->reglas) {
            QAction* a = v.accion(r.componente);
            ASSERT_NE(a, nullptr) << r.componente.toStdString();
            // An action counts as off when at least one of its links leads to task 1, 2 or 8, even
            // if other links lead to tasks that are on.
            const bool apagada = std::any_of(definiciones->vinculos.begin(), definiciones->vinculos.end(), [&](const auto& l) {
                return l.componente == r.id && (l.tarea == 1 || l.tarea == 2 || l.tarea == 8);
            });
            // The rules take away and do not grant: an action that was disabled before the
            // security started stays disabled even when its tasks are on.
            if (apagada || !v.con_trabajo.contains(r.componente))
                EXPECT_FALSE(a->isEnabled()) << r.componente.toStdString();
            else
                EXPECT_TRUE(a->isEnabled()) << r.componente.toStdString();
        }
        EXPECT_TRUE(v.accion(QStringLiteral("acerca"))->isEnabled()) << "no rule names it";
    }
    // The configuration task switched on again: its action with work comes back at the next login.
    sql(QStringLiteral("update SEG_GRUPO_TAREA set activa=1 where id_grupo=1 and id_tarea=8"));
    VentanaConSeguridad v(db(), QStringLiteral("ana"), QStringLiteral("clave-ana"));
    v.seguridad().aplico_reglas(&v.principal());
    EXPECT_TRUE(v.accion(QStringLiteral("actualizo_dna"))->isEnabled());
    // Task 8 was the one switched on again; the manifests stay off, so the change reached its own
    // actions and no others here.
    EXPECT_FALSE(v.accion(QStringLiteral("nuevo_manifiesto"))->isEnabled());
}

// Tests written with TEST_P run once the suite is instantiated with its parameters. The test below
// is a plain TEST: it needs no database and runs once.
INSTANCIO_MOTORES(AdministracionVentanas);

TEST(ListaPareada, SoloDesdeSuParejaYConTodoElItem)
{
    QWidget w;
    const QIcon icono(QPixmap(8, 8));
    auto* miembros = new ListaPareada(QStringLiteral("usuarios_grupo"), icono, &w);
    auto* disponibles = new ListaPareada(QStringLiteral("usuarios"), icono, &w);
    auto* ajena = new ListaPareada(QStringLiteral("grupos"), icono, &w);
    // Ties these two lists to each other. ajena is left out on purpose, to show that a list
    // refuses items from any list but its partner.
    par_de_listas(miembros, QStringLiteral("Usuarios del Grupo"), disponibles, QStringLiteral("Usuarios Disponibles"));
    disponibles->agrego(QStringLiteral("Zoe"), 7);
    disponibles->agrego(QStringLiteral("Ana"), 3);
    // Added as Zoe and Ana, sorted to Ana and Zoe: that is why row 1 is Zoe, with key 7, when it
    // is selected further down.
    disponibles->ordeno();
    ajena->agrego(QStringLiteral("Operadores"), 1);
    EXPECT_TRUE(miembros->acepta_de(disponibles));
    EXPECT_FALSE(miembros->acepta_de(ajena));
    EXPECT_FALSE(miembros->acepta_de(miembros));
    EXPECT_FALSE(miembros->recibo_de(disponibles)) << "nothing selected";
    ajena->setCurrentRow(0);
    EXPECT_FALSE(miembros->recibo_de(ajena));
    EXPECT_EQ(ajena->count(), 1);

    // A drop that does not come from a drag of the partner is refused.
    QMimeData datos;
    // An event built by hand has no source widget, as with a drag from outside the program. It is
    // sent to the viewport because that is where an item view receives its drops.
    QDropEvent soltado(QPointF(2, 2), Qt::MoveAction, &datos, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(miembros->viewport(), &soltado);
    EXPECT_EQ(miembros->count(), 0);

    std::vector<int> recibidas;
    QObject::connect(miembros, &ListaPareada::recibido, [&](int c) { recibidas.push_back(c); });
    disponibles->setCurrentRow(1);                      // "Zoe"
    EXPECT_TRUE(miembros->recibo_de(disponibles));
    ASSERT_EQ(miembros->count(), 1);
    EXPECT_EQ(miembros->item(0)->text(), QStringLiteral("Zoe"));
    // The key travels with the text and the icon, and the signal reports the same 7, so whoever
    // listens knows which record moved without searching the list.
    EXPECT_EQ(ListaPareada::clave_de(miembros->item(0)), 7);
    EXPECT_FALSE(miembros->item(0)->icon().isNull());
    EXPECT_EQ(disponibles->claves(), std::vector<int>{3});
    EXPECT_EQ(recibidas, std::vector<int>{7});

    // A list may hold some keys back; the space bar sends the current item across.
    miembros->retengo = [](int clave) { return clave == 7; };
    miembros->setCurrentRow(0);
    // The members' list holds key 7 back, so the space bar leaves Zoe where it is and the list
    // unchanged.
    QTest::keyClick(miembros, Qt::Key_Space);
    EXPECT_EQ(miembros->claves(), std::vector<int>{7});
    disponibles->setCurrentRow(0);
    QTest::keyClick(disponibles, Qt::Key_Space);
    // Ana arrives second and is placed before Zoe: the receiving list keeps its order by text,
    // giving keys 3 and 7.
    EXPECT_EQ(miembros->claves(), (std::vector<int>{3, 7}));
    EXPECT_EQ(disponibles->count(), 0);
}

}  // namespace
