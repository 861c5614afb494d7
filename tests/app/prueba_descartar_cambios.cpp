// Every window of the main window that takes typing, walked as a clerk would: Escape with
// nothing typed closes it at once; after typing, Escape asks "¿Desea descartar los cambios?",
// No leaves the window open with the text as typed, Yes closes it and nothing reaches the
// database. The windows the editors open for a line, a container, a seal or a reference entry
// are walked from their editor. On a new installation's databases, on SQLite and PostgreSQL.

#include "app/dialogos_prueba.h"
#include "app/forms/acciones_configuracion.h"
#include "app/forms/acciones_config_impresion.h"
#include "app/forms/acciones_consolidado.h"
#include "app/forms/acciones_correo.h"
#include "app/forms/acciones_crt.h"
#include "app/forms/acciones_mic.h"
#include "app/forms/acciones_partes.h"
#include "app/forms/acciones_referencia.h"
#include "app/forms/frmpedirnombre.h"
#include "app/forms/principal.h"
#include "app/objetos.h"
#include "parties/te_empresa.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"
#include "support/espera_prueba.h"
#include "support/grabador_mensajes.h"
#include "upgrades/base_pasos.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QValidator>

#include <gtest/gtest.h>

#include <functional>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

const QString kPregunta = QStringLiteral("¿Desea descartar los cambios?");
const QString kTecleado = QStringLiteral("Qx7");

// The window's first field, in Tab order, that takes any text as typed: a line edit without a
// mask or a validator, or a text box; in a window of lists only, the edit of a list that takes
// typing.
QWidget* campo_de_texto(QWidget* ventana)
{
    QWidget* de_lista = nullptr;
    for (QWidget* w = ventana->nextInFocusChain(); w && w != ventana; w = w->nextInFocusChain()) {
        if (w->window() != ventana || !w->isVisible() || !w->isEnabled())
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (e->isReadOnly() || !e->inputMask().isEmpty() || e->validator() || e->echoMode() != QLineEdit::Normal)
                continue;
            if (!qobject_cast<QComboBox*>(e->parentWidget()))
                return e;
            if (!de_lista)
                de_lista = e;
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(w); t && !t->isReadOnly()) {
            return t;
        }
    }
    return de_lista;
}

// Where Escape is pressed after typing into `campo`: the field itself, except in a list of
// choices, which keeps Escape for its own (a button of the window then has the focus).
QWidget* para_escape(QDialog* d, QWidget* campo)
{
    if (!qobject_cast<QComboBox*>(campo) && !qobject_cast<QComboBox*>(campo->parentWidget()))
        return campo;
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && (b->focusPolicy() & Qt::TabFocus))
            return b;
    return campo;
}

// The window's first list of choices, in Tab order, that offers more than one entry.
QComboBox* lista_de_opciones(QWidget* ventana)
{
    for (QWidget* w = ventana->nextInFocusChain(); w && w != ventana; w = w->nextInFocusChain())
        if (auto* c = qobject_cast<QComboBox*>(w);
            c && c->window() == ventana && c->isVisible() && c->isEnabled() && c->count() > 1)
            return c;
    return nullptr;
}

QString texto_de(QWidget* campo)
{
    if (auto* c = qobject_cast<QComboBox*>(campo))
        return c->currentText();
    if (auto* e = qobject_cast<QLineEdit*>(campo))
        return e->text();
    if (auto* t = qobject_cast<QPlainTextEdit*>(campo))
        return t->toPlainText();
    return QString();
}

std::string nombre(const QWidget* w)
{
    return w->objectName().toStdString();
}

// The main window's editors on a new installation's databases, with one entry of each kind the
// "Modificar" actions choose from.
class DescartarCambios : public PruebaPasos {
protected:
    void SetUp() override
    {
        PruebaPasos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        cargo_sql_inicial(dna(), QStringLiteral("dna"));
        creo_objetos(mic(), dna());
        ASSERT_EQ(corro_pendientes(), QString());
        gl_empresa_def.clear();
        gl_clientes->inicializo();
        gl_clientes->Nombre = QStringLiteral("CLIENTE UNO");
        gl_clientes->Direccion = QStringLiteral("CALLE 1");
        gl_clientes->ciudad = QStringLiteral("CIUDAD");
        gl_clientes->Pais = 858;
        ASSERT_TRUE(gl_clientes->salvo(false));
        gl_propietarios->inicializo();
        gl_propietarios->nombre = QStringLiteral("DUENO UNO");
        gl_propietarios->pais = 858;
        gl_propietarios->salvo();
        gl_chofer->inicializo();
        gl_chofer->nombre = QStringLiteral("CHOFER UNO");
        gl_chofer->nro_doc = QStringLiteral("123");
        gl_chofer->salvo();
        gl_semis->inicializo();
        gl_semis->matricula = QStringLiteral("SEM1234");
        gl_semis->propietario = gl_propietarios->codigo;
        gl_semis->salvo();
        ventana = std::make_unique<TPrincipal>();
        instalo_acciones_referencia(*ventana);
        instalo_acciones_configuracion(*ventana);
        instalo_acciones_config_impresion(*ventana);
        instalo_acciones_partes(*ventana);
        instalo_acciones_consolidado(*ventana);
        instalo_acciones_crt(*ventana);
        instalo_acciones_correo(*ventana);
        instalo_acciones_mic(*ventana);
    }
    void TearDown() override
    {
        ventana.reset();
        PruebaPasos::TearDown();
    }

    // The number of rows of every table of the main database.
    QStringList foto()
    {
        const QStringList tablas = es_postgres()
            ? filas(mic(), QStringLiteral("select table_name from information_schema.tables where table_schema = "
                                          "current_schema() and table_type = 'BASE TABLE' order by table_name"))
            : filas(mic(), QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
        QStringList r;
        for (const QString& t : tablas)
            r << t + QLatin1Char('=') + QString::number(entero(mic(), QStringLiteral("select count(*) from ") + t));
        return r;
    }

    // Escape on the untouched window closes it without a question.
    void cierro_sin_tocar(QDialog* d)
    {
        mensajes.limpio();
        QWidget* foco = d->focusWidget() ? d->focusWidget() : d;
        QWidget* escape = para_escape(d, foco);
        if (escape != foco) {
            ASSERT_FOCO(escape);
        }
        QTest::keyClick(escape, Qt::Key_Escape);
        EXPECT_ESPERA(!d->isVisible()) << nombre(d) << " closes at once when nothing was typed";
        EXPECT_TRUE(mensajes.textos(TipoMensaje::Confirmacion).empty()) << nombre(d);
    }

    // Typing, then Escape: No keeps the window and the text; Yes closes it.
    void descarto_lo_tecleado(QDialog* d)
    {
        QWidget* campo = campo_de_texto(d);
        QString escrito;
        if (campo) {
            ASSERT_FOCO(campo);
            QTest::keyClicks(campo, kTecleado);
            escrito = texto_de(campo);
            ASSERT_TRUE(escrito.contains(kTecleado, Qt::CaseInsensitive)) << nombre(d) << " " << nombre(campo);
        } else {
            // A window of lists only: another entry chosen from the keyboard.
            campo = lista_de_opciones(d);
            ASSERT_NE(campo, nullptr) << nombre(d) << " has no field that takes typing";
            ASSERT_FOCO(campo);
            auto* combo = static_cast<QComboBox*>(campo);
            const int antes = combo->currentIndex();
            QTest::keyClick(combo, antes + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(combo->currentIndex(), antes) << nombre(d) << " " << nombre(campo);
            escrito = texto_de(campo);
        }
        QWidget* escape = para_escape(d, campo);
        if (escape != campo) {
            ASSERT_FOCO(escape);
        }
        mensajes.limpio();
        mensajes.respondo({false});
        QTest::keyClick(escape, Qt::Key_Escape);
        EXPECT_EQ(mensajes.textos(TipoMensaje::Confirmacion), std::vector<QString>{kPregunta}) << nombre(d);
        EXPECT_TRUE(d->isVisible()) << nombre(d) << " stays open after No";
        EXPECT_EQ(texto_de(campo), escrito) << nombre(d) << " keeps the typing after No";
        // "Cancelar" and the title bar ask the same; No again.
        mensajes.limpio();
        mensajes.respondo({false});
        d->close();
        EXPECT_EQ(mensajes.textos(TipoMensaje::Confirmacion), std::vector<QString>{kPregunta}) << nombre(d) << " title bar";
        EXPECT_TRUE(d->isVisible()) << nombre(d);
        mensajes.limpio();
        mensajes.respondo({true});
        QTest::keyClick(escape, Qt::Key_Escape);
        EXPECT_EQ(mensajes.textos(TipoMensaje::Confirmacion), std::vector<QString>{kPregunta}) << nombre(d);
        EXPECT_ESPERA(!d->isVisible()) << nombre(d) << " closes after Yes";
    }

    // The window opened by `abro` from inside `d` (nothing when null) is walked: first left
    // untouched, then typed into.
    void pruebo_anidada(QDialog* d, const char* anidada, const std::function<void(QDialog*)>& abro)
    {
        for (const bool tecleo : {false, true}) {
            PasosDialogos pasos;
            bool vista = false;
            pasos.luego<QDialog>([&, tecleo](QDialog* n) {
                vista = true;
                EXPECT_EQ(n->objectName(), QLatin1String(anidada));
                if (tecleo)
                    descarto_lo_tecleado(n);
                else
                    cierro_sin_tocar(n);
                if (n->isVisible())
                    n->reject();
            });
            abro(d);
            EXPECT_TRUE(vista) << anidada;
            ASSERT_TRUE(d->isVisible()) << nombre(d) << " still open after " << anidada;
        }
    }

    std::unique_ptr<TPrincipal> ventana;
    GrabadorMensajes mensajes;
};

// Triggers the action of the window's command named `nombre` (a menu or pop-up entry).
std::function<void(QDialog*)> accion(const char* nombre)
{
    return [nombre](QDialog* d) {
        auto* a = d->findChild<QAction*>(QLatin1String(nombre));
        ASSERT_NE(a, nullptr) << nombre;
        a->setEnabled(true);
        a->trigger();
    };
}

// Clicks the window's button named `nombre`.
std::function<void(QDialog*)> boton(const char* nombre)
{
    return [nombre](QDialog* d) {
        auto* b = d->findChild<QAbstractButton*>(QLatin1String(nombre));
        ASSERT_NE(b, nullptr) << nombre;
        b->setEnabled(true);
        b->click();
    };
}

struct Caso {
    const char* accion;             // the main window's action
    bool elige = false;             // a "Modificar" action: the pick list comes first
    const char* ventana;            // the editor it opens
    const char* anidada = nullptr;  // a window the editor opens for a line or an entry
    std::function<void(QDialog*)> abro_anidada = {};
    // False for a window whose typing happens in a template it has opened: only the untouched
    // close is walked here (its designer's question has a test of its own).
    bool con_tecleo = true;
};

}  // namespace

TEST_P(DescartarCambios, CadaVentanaPreguntaAntesDeDescartarLoTecleado)
{
    const Caso casos[] = {
        {"nuevo_cliente", false, "frmcliente"},
        {"modificar_cliente", true, "frmcliente"},
        {"nueva_empresa", false, "frmEmpresas"},
        {"nuevo_representante", false, "frmRepresentante"},
        {"nuevo_propietario", false, "prop"},
        {"modificar_propietario", true, "prop"},
        {"nuevo_camion", false, "frmcamion"},
        {"nuevo_semi", false, "frmSemi"},
        {"modificar_semi", true, "frmSemi"},
        {"nuevo_chofer", false, "frmChofer"},
        {"modificar_chofer", true, "frmChofer"},
        {"nueva_ciudad", false, "form_ciudades"},
        {"Nueva_aduana", false, "frm_Aduanas"},
        {"tipBulNuevo", false, "frmBulto"},
        {"configuracion", false, "frmConfig"},
        {"configuracion", false, "frmConfig", "frmProxy", boton("btnProxy")},
        {"config_impresion", false, "frmConfigImpresion", nullptr, {}, false},
        {"nuevo_crt", false, "Frm_Crt", "lin_crt", accion("Agregar1")},
        {"nuevo_manifiesto", false, "Frm_Manifiestos", "nuevo_cont", accion("Agregar2")},
        {"nuevo_manifiesto", false, "Frm_Manifiestos", "frm_pais_paso", accion("Agregar1")},
        {"nuevoConsolidado", false, "frmConsolidado"},
        {"nuevoConsolidado", false, "frmConsolidado", "frmDuaCons", accion("Agregar1")},
        {"direcciones_correo", false, "frmDireccCorreo", "cuenta", boton("btnAgregarOrigen")},
    };
    const QStringList antes = foto();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.accion + std::string(" ") + (c.anidada ? c.anidada : c.ventana));
        QAction* a = ventana->busco_accion(QLatin1String(c.accion));
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        // Opened twice: left untouched, then typed into (in the window the editor opens, when
        // there is one).
        for (const bool tecleo : {false, true}) {
            if (tecleo && !c.con_tecleo)
                continue;
            PasosDialogos pasos;
            bool visto = false;
            if (c.elige)
                pasos.luego<Tfrmpedir>([](Tfrmpedir* p) {
                    for (int i = 0; i < p->combo->count() && p->combo->currentText().trimmed().isEmpty(); ++i)
                        p->combo->setCurrentIndex(i);
                    EXPECT_FALSE(p->combo->currentText().trimmed().isEmpty()) << "an entry to change";
                    p->accept();
                });
            pasos.luego<QDialog>([&, tecleo](QDialog* d) {
                visto = true;
                EXPECT_EQ(d->objectName(), QLatin1String(c.ventana));
                if (c.anidada) {
                    if (tecleo)
                        pruebo_anidada(d, c.anidada, c.abro_anidada);
                    // The editor itself is left with whatever the line's window left: closed
                    // without saving.
                    mensajes.por_defecto = true;
                    d->reject();
                } else if (tecleo) {
                    descarto_lo_tecleado(d);
                } else {
                    cierro_sin_tocar(d);
                }
                if (d->isVisible())
                    d->reject();
            });
            a->trigger();
            EXPECT_TRUE(visto);
            EXPECT_TRUE(pasos.terminados());
        }
        EXPECT_EQ(foto(), antes) << "nothing saved";
    }
}

INSTANCIO_MOTORES(DescartarCambios);
