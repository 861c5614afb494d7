// The parties and fleet commands of the main window: each action opens its pick prompt and
// form, and the deletions remove the record the user picked (by the code its entry carries),
// with what named it.
#include "formularios_partes.h"

#include "app/acciones_principal.h"
#include "app/forms/acciones_partes.h"
#include "app/forms/frmpedirnombre.h"
#include "app/forms/principal.h"
#include "mic/te_mic.h"
#include "parties/forms/formlistadocamiones.h"
#include "parties/forms/formselrep.h"
#include "parties/forms/frmcliente.h"
#include "parties/forms/frmchofer.h"
#include "parties/forms/frmcamion.h"

#include <QAction>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Runs `accion` on the next modal dialog of type T, waiting for it across dialogs that close.
template <typename T>
void cuando_se_abra_un(std::function<void(T*)> accion, int intentos = 200)
{
    // The first try uses a 0 ms timer and each retry waits 5 ms, with the count going from 200
    // down to 0, so the wait lasts about one second before the test fails. The timers keep firing
    // inside the modal loop of whatever dialog is open, which lets one waiter outlast an earlier
    // dialog.
    QTimer::singleShot(intentos == 200 ? 0 : 5, [accion, intentos] {
        // The cast gives null both when no modal dialog is open and when the open one is of
        // another type; either way the search goes on.
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            accion(d);
            return;
        }
        if (intentos > 0)
            cuando_se_abra_un<T>(accion, intentos - 1);
        else
            ADD_FAILURE() << "no se abrió el diálogo esperado";
    });
}

// Chooses in the pick prompt the entry carrying `codigo`, then OK.
void elijo_en_el_pedido(int codigo)
{
    // Selecting by the item data rather than by the text tells apart entries that show the same
    // name. It must be queued before the action is triggered, since the prompt blocks until it is
    // answered.
    cuando_se_abra_un<Tfrmpedir>([codigo](Tfrmpedir* d) {
        d->combo->setCurrentIndex(d->combo->findData(codigo));
        pulso(d->BitBtn1);
    });
}

// Runs the commands through a real TPrincipal, on top of the global parties objects and reference
// data of the base fixture. A test queues the answers to the dialogs, triggers the action by name,
// and then looks at the recorded messages and the tables.
class AccionesPartes : public PruebaFormulariosPartes {
protected:
    void SetUp() override
    {
        PruebaFormulariosPartes::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // checked again before the window is built on objects that may not exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        principal = std::make_unique<TPrincipal>();
        instalo_acciones_partes(*principal);
    }
    void TearDown() override
    {
        // The window goes first, while the global objects and the database its actions work on are
        // still there.
        principal.reset();
        PruebaFormulariosPartes::TearDown();
    }
    void ejecuto_accion(const char* nombre)
    {
        QAction* a = principal->busco_accion(QLatin1String(nombre));
        // A failed ASSERT leaves only this helper, not the test that called it; the name in the
        // message tells which action was missing.
        ASSERT_NE(a, nullptr) << nombre;
        a->trigger();
    }

    std::unique_ptr<TPrincipal> principal;
};

}  // namespace

TEST_P(AccionesPartes, LasAccionesQuedanHabilitadas)
{
    const char* acciones[] = {"nuevo_cliente", "modificar_cliente", "eliminar_cliente", "nueva_empresa",
                              "modificar_empresa", "nuevo_representante", "modificar_representante",
                              "eliminar_representante", "nuevo_propietario", "modificar_propietario",
                              "eliminar_propietario", "nuevo_camion", "modificar_camion", "eliminar_camion",
                              "listaCamiones", "nuevo_semi", "modificar_semi", "eliminar_semi", "listaSemis",
                              "nuevo_chofer", "modificar_chofer", "eliminar_chofer", "listaChoferes"};
    // A window without the installation step is the control: its action is disabled, so the
    // enabled state checked below comes from instalo_acciones_partes.
    TPrincipal sin_instalar;
    EXPECT_FALSE(sin_instalar.busco_accion("nuevo_cliente")->isEnabled());
    for (const char* a : acciones)
        EXPECT_TRUE(principal->busco_accion(QLatin1String(a))->isEnabled()) << a;
}

TEST_P(AccionesPartes, EliminarChoferPorElCodigoDeLaEntradaElegida)
{
    const int primero = chofer_(QStringLiteral("JUAN"));
    const int segundo = chofer_(QStringLiteral("JUAN"));      // two drivers of one name
    // Each truck gets a different one of the two namesakes, so deleting or clearing by name
    // instead of by code would show up in the wrong truck.
    const int cam = camion(QStringLiteral("CAM1"), 0, segundo);
    const int otro_cam = camion(QStringLiteral("CAM2"), 0, primero);

    // Answering No deletes nothing.
    mensajes.respondo({false});
    elijo_en_el_pedido(segundo);
    ejecuto_accion("eliminar_chofer");
    EXPECT_EQ(cuento("TR600028"), 2);

    // The single queued No was used up by the first attempt. With nothing queued the recorder lets
    // the question pass, so this time the deletion goes ahead.
    elijo_en_el_pedido(segundo);
    ejecuto_accion("eliminar_chofer");
    // One question per attempt. The ASSERT also protects the access to element 1 below.
    ASSERT_EQ(mensajes.mensajes.size(), 2u);
    EXPECT_EQ(mensajes.mensajes[1].tipo, TipoMensaje::PreguntaInformacion);
    // It names the truck it will be cleared from.
    EXPECT_EQ(mensajes.mensajes[1].texto,
              QString::fromUtf8("Seguro desea eliminar el Chofer JUAN?\n\nSe quitará de los camiones: CAM1."));
    EXPECT_EQ(cuento("TR600028", QStringLiteral("codigo=%1").arg(segundo)), 0);
    EXPECT_EQ(cuento("TR600028", QStringLiteral("codigo=%1").arg(primero)), 1);
    EXPECT_EQ(entero(QStringLiteral("select chofer from TR600005 where codigo=%1").arg(cam)), 0);
    EXPECT_EQ(entero(QStringLiteral("select chofer from TR600005 where codigo=%1").arg(otro_cam)), primero);
}

TEST_P(AccionesPartes, EliminarPropietarioCamionYSemi)
{
    const int dueno = propietario(QStringLiteral("DUENO"));
    const int sem = semi(QStringLiteral("SEM1"), dueno);
    const int cam = camion(QStringLiteral("CAM1"), dueno);
    elijo_en_el_pedido(dueno);
    ejecuto_accion("eliminar_propietario");
    EXPECT_EQ(mensajes.textos(TipoMensaje::PreguntaInformacion),
              std::vector<QString>{"Seguro desea eliminar el propietario DUENO?"});
    EXPECT_EQ(cuento("TR600006"), 0);
    // The vehicles survive their owner: only the reference is set to 0, and both records are still
    // there to be deleted next.
    EXPECT_EQ(entero(QStringLiteral("select propietario from TR600005 where codigo=%1").arg(cam)), 0);
    EXPECT_EQ(entero(QStringLiteral("select propietario from TR600011 where codigo=%1").arg(sem)), 0);

    elijo_en_el_pedido(cam);
    ejecuto_accion("eliminar_camion");
    elijo_en_el_pedido(sem);
    ejecuto_accion("eliminar_semi");
    // The recorder keeps all the questions in order: owner at 0, truck at 1 and trailer last.
    EXPECT_EQ(mensajes.textos(TipoMensaje::PreguntaInformacion).back(), "Seguro desea eliminar el Semi SEM1?");
    EXPECT_EQ(mensajes.textos(TipoMensaje::PreguntaInformacion)[1], "Seguro desea eliminar el Camion CAM1?");
    EXPECT_EQ(cuento("TR600005"), 0);
    EXPECT_EQ(cuento("TR600011"), 0);
}

TEST_P(AccionesPartes, EliminarUnSemiLoQuitaDeLosCamionesQueLoLlevan)
{
    const int viejo = semi(QStringLiteral("SEM1"));
    const int cam = camion(QStringLiteral("CAM1"));
    // The camion helper does not set a trailer, so the link is written straight into the table.
    ejecuto(QStringLiteral("update TR600005 set acoplado=%1 where codigo=%2").arg(viejo).arg(cam));
    elijo_en_el_pedido(viejo);
    ejecuto_accion("eliminar_semi");
    EXPECT_EQ(cuento("TR600011"), 0);
    EXPECT_EQ(entero(QStringLiteral("select acoplado from TR600005 where codigo=%1").arg(cam)), 0);
    // The next new trailer takes the freed code and is attached to no truck.
    const int nuevo = semi(QStringLiteral("SEM2"));
    // Reuse of the code is why the link must be cleared: a truck still holding the old code in
    // acoplado would silently appear to carry SEM2.
    EXPECT_EQ(nuevo, viejo);
    EXPECT_EQ(cuento("TR600005", QStringLiteral("acoplado=%1").arg(nuevo)), 0);
}

TEST_P(AccionesPartes, EliminarClienteConSusResguardos)
{
    clientes& c = *gl_clientes;
    c.inicializo();
    c.Nombre = QStringLiteral("FACTURADO");
    c.facturacion = 1;
    ASSERT_TRUE(c.salvo(true));
    // The code is copied now because c refers to the one global object, which the next inicializo
    // and salvo reuse for the second customer.
    const int facturado = c.Codigo;
    c.inicializo();
    c.Nombre = QStringLiteral("COMUN");
    ASSERT_TRUE(c.salvo(true));
    const int comun = c.Codigo;
    ejecuto(QStringLiteral("create table TR000043 (numero integer, cod_cli integer)"));
    // Only the first customer gets an invoice row, so the second can go through the same command
    // and be deleted.
    ejecuto(QStringLiteral("insert into TR000043 values (1, %1)").arg(facturado));

    elijo_en_el_pedido(facturado);
    ejecuto_accion("eliminar_cliente");
    EXPECT_EQ(errores(), std::vector<QString>{"No se puede eliminar el cliente porque tiene facturas asociadas"});
    EXPECT_EQ(cuento("iclientes", QStringLiteral("codigo=%1").arg(facturado)), 1);

    // Without invoicing data only the warning question guards the deletion.
    elijo_en_el_pedido(comun);
    ejecuto_accion("eliminar_cliente");
    // Unlike the other deletions here, the customer question is recorded as a warning, not as an
    // information question. The exact list also shows that the refused deletion never got as far
    // as asking.
    EXPECT_EQ(mensajes.textos(TipoMensaje::Advertencia), std::vector<QString>{"Seguro desea eliminar el Cliente COMUN?"});
    // The customer has to disappear from both tables, iclientes and TR600001.
    EXPECT_EQ(cuento("iclientes", QStringLiteral("codigo=%1").arg(comun)), 0);
    EXPECT_EQ(cuento("TR600001", QStringLiteral("codigo=%1").arg(comun)), 0);
}

TEST_P(AccionesPartes, ModificarAbreElFormularioCargado)
{
    const int cam = camion(QStringLiteral("CAM7"));
    QString mostrada;
    elijo_en_el_pedido(cam);
    // Queued together with the answer to the prompt. While the prompt is the active dialog this
    // waiter finds the wrong type and retries, until the truck form takes its place. Capturing by
    // reference works because the action returns only after both dialogs have closed.
    cuando_se_abra_un<Tfrmcamion>([&](Tfrmcamion* f) {
        mostrada = f->matricula->text();
        pulso(f->BitBtn2);
    });
    ejecuto_accion("modificar_camion");
    EXPECT_EQ(mostrada, "CAM7");

    // A customer that cannot be loaded any more is reported.
    clientes& c = *gl_clientes;
    c.inicializo();
    c.Nombre = QStringLiteral("SE VA");
    ASSERT_TRUE(c.salvo(true));
    const int cod = c.Codigo;
    // The customer is deleted while the prompt is open, after its list was filled. The entry can
    // still be chosen, but its code no longer leads to a record, as when another workstation
    // removes it in between.
    cuando_se_abra_un<Tfrmpedir>([&](Tfrmpedir* d) {
        d->combo->setCurrentIndex(d->combo->findData(cod));
        gl_clientes->elimino(cod);
        pulso(d->BitBtn1);
    });
    ejecuto_accion("modificar_cliente");
    EXPECT_EQ(errores(), std::vector<QString>{"No se pudo cargar el cliente"});

    // A new driver opens its form loaded from the cleared record.
    int tipos = -1;
    cuando_se_abra_un<TfrmChofer>([&](TfrmChofer* f) {
        tipos = f->tipo_doc->count();
        pulso(f->BitBtn2);
    });
    ejecuto_accion("nuevo_chofer");
    // A cleared driver has country 0, and the document types of the fixture belong to countries
    // 858 and 32, so none applies. The starting value of -1 would remain if the form had never
    // opened.
    EXPECT_EQ(tipos, 1);        // the blank item of country 0

    bool listado = false;
    cuando_se_abra_un<TfrmListadoCamiones>([&](TfrmListadoCamiones* f) {
        listado = true;
        f->reject();
    });
    ejecuto_accion("listaCamiones");
    EXPECT_TRUE(listado);
}

// Representatives are picked in their own dialog and by the text shown, so this test does not use
// elijo_en_el_pedido.
TEST_P(AccionesPartes, EliminarRepresentante)
{
    gl_representante->inicializo();
    gl_representante->nombre = QStringLiteral("ANA");
    gl_representante->nro_doc = QStringLiteral("1");
    gl_representante->salvo();
    cuando_se_abra_un<TFormSelRep>([](TFormSelRep* f) {
        elijo(f->representantes, QStringLiteral("ANA"));
        pulso(f->BitBtn1);
    });
    ejecuto_accion("eliminar_representante");
    EXPECT_EQ(mensajes.textos(TipoMensaje::PreguntaInformacion),
              std::vector<QString>{"Seguro desea eliminar al Representante ANA?"});
    EXPECT_EQ(cuento("TR600029"), 0);
}

TEST_P(AccionesPartes, LasBajasQuitanElVehiculoYElChoferDeLosManifiestos)
{
    gl_mic = std::make_unique<mic>(db());
    // The base fixtures do not release gl_mic. This guard does so on every way out of the test
    // body, a failed ASSERT included, and before TearDown takes the database down.
    struct Libero {
        ~Libero() { gl_mic.reset(); }
    } libero;
    const int conductor = chofer_(QStringLiteral("PEDRO"));
    const int sem = semi(QStringLiteral("SEM1"));
    const int cam = camion(QStringLiteral("CAM1"));
    // %3 appears twice and one arg fills both, so the same driver is first and second driver and
    // the deletion must clear the two columns.
    ejecuto(QStringLiteral("insert into TR600007 (codigo, camion, semi, chofer, segundoChofer) values (1, %1, %2, %3, %3)")
                .arg(cam)
                .arg(sem)
                .arg(conductor));
    elijo_en_el_pedido(conductor);
    ejecuto_accion("eliminar_chofer");
    elijo_en_el_pedido(cam);
    ejecuto_accion("eliminar_camion");
    elijo_en_el_pedido(sem);
    ejecuto_accion("eliminar_semi");
    EXPECT_TRUE(errores().empty()) << ultimo_error().toStdString();
    // The table holds this single manifest, so the queries need no condition. The row itself must
    // stay, with its references at 0.
    EXPECT_EQ(entero(QStringLiteral("select chofer from TR600007")), 0);
    EXPECT_EQ(entero(QStringLiteral("select segundoChofer from TR600007")), 0);
    EXPECT_EQ(entero(QStringLiteral("select camion from TR600007")), 0);
    EXPECT_EQ(entero(QStringLiteral("select semi from TR600007")), 0);
}

// Before a trailer, truck or driver is deleted, the question names what the deletion clears as
// well: the manifests that name it, those customs has numbered first, and the trucks that carry
// it. No (the default answer) deletes and clears nothing.
TEST_P(AccionesPartes, LaBajaNombraLoQueQuitaYNoNoTocaNada)
{
    gl_mic = std::make_unique<mic>(db());
    struct Libero {
        ~Libero() { gl_mic.reset(); }
    } libero;
    const int conductor = chofer_(QStringLiteral("PEDRO"));
    const int sem = semi(QStringLiteral("STP4455"));
    const int cam = camion(QStringLiteral("CAM1"), 0, conductor);
    // Created after CAM1 but expected before it in the question, which shows that the trucks are
    // listed by plate and not by code.
    camion(QStringLiteral("CAM0"), 0, conductor);
    // Without a condition the update hitches the same trailer to both trucks, so two names are
    // expected in the question.
    ejecuto(QStringLiteral("update TR600005 set acoplado=%1").arg(sem));
    struct Manifiesto {
        int codigo;
        const char* numero;
        const char* numero_dna;
        int numerado;
    };
    // Two ways of being numbered by customs are covered: number 2 has a DNA number with numerado
    // at 0, and number 3 has numerado at 1 with no DNA number. The other two have neither and
    // belong in the second list.
    const Manifiesto manifiestos[] = {
        {1, "A-1", "", 0}, {2, "TR600007", "26UY0001", 0}, {3, "M-3", "", 1}, {4, "B-2", "", 0},
    };
    // The driver is entered only as segundoChofer, with chofer at 0, so the question must also
    // find manifests through the second driver.
    for (const Manifiesto& m : manifiestos)
        ejecuto(QStringLiteral("insert into TR600007 (codigo, numero, numero_dna, numerado, camion, semi, chofer, "
                               "segundoChofer) values (%1, '%2', '%3', %4, %5, %6, 0, %7)")
                    .arg(m.codigo)
                    .arg(QLatin1String(m.numero), QLatin1String(m.numero_dna))
                    .arg(m.numerado)
                    .arg(cam)
                    .arg(sem)
                    .arg(conductor));
    // Within each group the order is by manifest number: M-3 comes before TR600007 although its
    // code is higher. The DNA number is added only where there is one.
    const QString manifiestos_texto =
        QString::fromUtf8("Se quitará de los manifiestos ya numerados por la aduana: M-3, TR600007 (DNA 26UY0001).\n"
                          "Se quitará de los manifiestos: A-1, B-2.");
    struct Caso {
        const char* accion;
        int codigo;
        QString pregunta;
        const char* quedan;     // what must stay as it is when the answer is No
    };
    // The trailer and the driver are carried by trucks, so their questions end with the list of
    // trucks; the question for a truck stops at the manifests.
    const Caso casos[] = {
        {"eliminar_semi", sem,
         QStringLiteral("Seguro desea eliminar el Semi STP4455?\n\n") + manifiestos_texto
             + QString::fromUtf8("\nSe quitará de los camiones: CAM0, CAM1."),
         "select count(*) from TR600007 where semi=%1"},
        {"eliminar_camion", cam, QStringLiteral("Seguro desea eliminar el Camion CAM1?\n\n") + manifiestos_texto,
         "select count(*) from TR600007 where camion=%1"},
        {"eliminar_chofer", conductor,
         QStringLiteral("Seguro desea eliminar el Chofer PEDRO?\n\n") + manifiestos_texto
             + QString::fromUtf8("\nSe quitará de los camiones: CAM0, CAM1."),
         "select count(*) from TR600007 where segundoChofer=%1"},
    };
    for (const Caso& c : casos) {
        // Clears the messages of the previous case, so that the comparison below sees exactly one
        // question.
        mensajes.limpio();
        mensajes.respondo({false});
        elijo_en_el_pedido(c.codigo);
        ejecuto_accion(c.accion);
        EXPECT_EQ(mensajes.textos(TipoMensaje::PreguntaInformacion), std::vector<QString>{c.pregunta}) << c.accion;
        // All four manifests name the record, so a count of 4 means that none was cleared.
        EXPECT_EQ(entero(QString::fromLatin1(c.quedan).arg(c.codigo)), 4) << c.accion;
    }
    EXPECT_EQ(cuento("TR600011"), 1);
    EXPECT_EQ(cuento("TR600005"), 2);
    EXPECT_EQ(cuento("TR600028"), 1);
    // Both trucks must still have the trailer and the driver after the three refusals.
    EXPECT_EQ(cuento("TR600005", QStringLiteral("acoplado=%1 and chofer=%2").arg(sem).arg(conductor)), 2);

    // OK: the trailer goes, and with it from every truck and manifest, as the question said.
    mensajes.respondo({true});
    elijo_en_el_pedido(sem);
    ejecuto_accion("eliminar_semi");
    EXPECT_EQ(cuento("TR600011"), 0);
    // With the only trailer gone, no manifest or truck may keep a code other than 0, so the check
    // covers every row at once.
    EXPECT_EQ(cuento("TR600007", QStringLiteral("semi<>0")), 0);
    EXPECT_EQ(cuento("TR600005", QStringLiteral("acoplado<>0")), 0);
}

// The TEST_P bodies above run only through an instantiation of their suite, so a new case needs
// nothing more than to be written on this fixture.
INSTANCIO_MOTORES(AccionesPartes);
