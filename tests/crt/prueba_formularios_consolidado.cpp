// The consolidation dialogs offscreen, driven as a user does: the editor with its declaration,
// seal and deposit dialogs, and the chooser, on SQLite and PostgreSQL.
#include "app/dialogos_prueba.h"
#include "widgets/listviewex.h"
#include "database/vtxquery.h"
#include "crt/forms/frmconsolidado.h"
#include "crt/forms/frmduacons.h"
#include "crt/forms/frmprecintocons.h"
#include "crt/forms/frmselconsolidados.h"
#include "crt/te_consolidado.h"
#include "parties/te_camiones.h"
#include "parties/te_semis.h"
#include "reference/te_aduanas.h"
#include "reference/te_tipo_precinto.h"
#include "support/columna_prueba.h"
#include "support/dos_bases_prueba.h"
#include "support/grabador_mensajes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

void elijo(QComboBox* combo, const QString& texto)
{
    const int i = combo->findText(texto, Qt::MatchExactly);
    ASSERT_GE(i, 0) << texto.toStdString();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

// Types the text key by key; a character outside ASCII (an accented letter, an emoji) comes as
// one key event carrying its text.
void escribo(QLineEdit* edit, const QString& texto)
{
    edit->clear();
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.unicode() < 128) {
            QTest::keyClick(edit, c.toLatin1());
            continue;
        }
        QString caracter(c);
        if (c.isHighSurrogate() && i + 1 < texto.size())
            caracter += texto.at(++i);
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, caracter, Qt::NoModifier);
    }
}

// Runs `accion` once the dialog's own event loop turns: a step that opens a further dialog must
// return first, so that the steps can reach that dialog.
void despues(QObject* contexto, std::function<void()> accion)
{
    QTimer::singleShot(0, contexto, std::move(accion));
}

void elijo_fila(TListViewEx* lista, int fila)
{
    lista->setCurrentItem(lista->topLevelItem(fila));
}

QStringList fila(const TListViewEx* lista, int i)
{
    QStringList r;
    const QTreeWidgetItem* it = lista->topLevelItem(i);
    for (int c = 0; it && c < lista->columnCount(); ++c)
        r << it->text(c);
    return r;
}

QStringList titulos(const TListViewEx* lista)
{
    QStringList r;
    for (int c = 0; c < lista->columnCount(); ++c)
        r << lista->headerItem()->text(c);
    return r;
}

QStringList rotulos(const QWidget* w)
{
    QStringList r;
    for (const QLabel* l : w->findChildren<QLabel*>())
        r << l->text();
    return r;
}

class FormConsolidado : public PruebaDosBases {
protected:
    FormConsolidado() : PruebaDosBases("cons") {}

    void SetUp() override
    {
        PruebaDosBases::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* s : {"create table DUA00002 (codigo integer, Codigo_DNA varchar(10), Nombre varchar(60), Pais integer)",
                              "insert into DUA00002 values (5, '051', 'RIVERA', 858)",
                              "insert into DUA00002 values (7, '071', 'CHUY', 858)",
                              "insert into DUA00002 values (1, '001', 'BUENOS AIRES', 32)",
                              "create table TR600125 (codigo varchar(5), nombre varchar(50))",
                              "insert into TR600125 values ('PC', 'PRECINTO COMUN')",
                              "insert into TR600125 values ('EL', 'ELECTRONICO')"})
            dna().ejecuto(QString::fromLatin1(s));
        db().ejecuto(QStringLiteral("create table TR600118 (codigo integer, desde varchar(8), hasta varchar(8), "
                                    "pais integer, codigo_dna varchar(50), nombreAux varchar(250), nombre varchar(250))"));
        gl_aduanas = std::make_unique<aduanas>(dna(), db());
        gl_tipo_precinto = std::make_unique<te_tipo_precinto>(dna());
        gl_consolidado = std::make_unique<Consolidado>(db());
    }
    void TearDown() override
    {
        gl_consolidado.reset();
        gl_tipo_precinto.reset();
        gl_aduanas.reset();
        PruebaDosBases::TearDown();
    }

    QStringList columna(const QString& consulta) { return columna_sql(db(), consulta); }
    int cuento(const char* tabla) { return columna(QStringLiteral("select count(*) from ") + QLatin1String(tabla)).value(0).toInt(); }

    // A saved consolidation of one declaration (RIVERA 1234/2026 with one seal), registered or not.
    int guardo(const QString& nombre, bool registrado)
    {
        gl_consolidado->inicializar();
        gl_consolidado->Nombre = nombre;
        TDuaConsolidado& d = gl_consolidado->Duas.add();
        d.aduana = 5;
        d.dua = 1234;
        d.ano = 2026;
        d.Precintos.add().numero = QStringLiteral("S1");
        gl_consolidado->Depositos << QStringLiteral("D1");
        gl_consolidado->salvo();
        if (registrado)
            gl_consolidado->aplico_aceptacion(QStringLiteral("V-1"));
        const int cod = gl_consolidado->codigo;
        gl_consolidado->Cargo(cod);
        return cod;
    }

    // Adds a declaration through the editor's pop-up, with one seal.
    static void agrego_dua(TfrmConsolidado& f, const char* numero, const char* ano, const char* aduana, const char* sello)
    {
        PasosDialogos pasos;
        pasos.luego<TfrmDuaCons>([&](TfrmDuaCons* d) {
                 escribo(d->dua, QLatin1String(numero));
                 escribo(d->ano, QLatin1String(ano));
                 elijo(d->aduanas, QLatin1String(aduana));
                 despues(d, [d] {
                     d->Agregar1->trigger();
                     d->OKBtn->click();
                 });
             })
            .luego<TFrmPrecintoCons>([&](TFrmPrecintoCons* p) {
                elijo(p->tipo_precinto, QStringLiteral("ELECTRONICO"));
                escribo(p->numero, QString::fromUtf8(sello));
                p->OKBtn->click();
            });
        f.Agregar1->trigger();
    }

    GrabadorMensajes mensajes;
};

TEST_P(FormConsolidado, NuevoConsolidadoCompleto)
{
    gl_consolidado->inicializar();
    TfrmConsolidado f;
    f.cargo_form();
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Consolidacion de Carga"));
    EXPECT_EQ(f.objectName(), QStringLiteral("frmConsolidado"));
    for (const char* r : {"Operacion:", "Fecha:", "Matricula Tractora:", "Matricula Remolque:", "Matricula Semi:"})
        EXPECT_TRUE(rotulos(&f).contains(QLatin1String(r))) << r;
    EXPECT_EQ(titulos(f.listaDuas), (QStringList{"Dua", "Año", "Aduana"}));
    EXPECT_EQ(titulos(f.listaDepo), (QStringList{"Codigo"}));
    EXPECT_EQ(f.fecha->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(f.OKBtn->isDefault());

    escribo(f.nombre, QStringLiteral("Carga d'Artigas & <Cía> 😀"));
    escribo(f.fecha, QStringLiteral("09032026"));
    escribo(f.matriculatractora, QStringLiteral("ABC \"1\""));
    escribo(f.MatriculaRemolque, QString(60, QLatin1Char('R')));        // the edit keeps 50

    agrego_dua(f, "1234", "2026", "RIVERA", "S&1");
    ASSERT_EQ(f.listaDuas->topLevelItemCount(), 1);
    EXPECT_EQ(fila(f.listaDuas, 0), (QStringList{"  1234", "2026", "RIVERA"}));
    EXPECT_EQ(f.datos().Duas.get_item(0)->operacion, QString());       // not registered: no mark

    {
        PasosDialogos pasos;
        pasos.luego<QInputDialog>([](QInputDialog* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Nuevo Deposito"));
            EXPECT_EQ(d->labelText(), QStringLiteral("Ingrese Codigo: "));
            QLineEdit* e = d->findChild<QLineEdit*>();
            ASSERT_NE(e, nullptr);
            escribo(e, QStringLiteral("DEP<1>&'\"xyz"));                 // the edit keeps 10
            d->accept();
        });
        f.Agregar2->trigger();
    }
    EXPECT_EQ(fila(f.listaDepo, 0), (QStringList{"DEP<1>&'\"x"}));

    f.OKBtn->click();
    EXPECT_TRUE(mensajes.mensajes.empty());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const int cod = gl_consolidado->codigo;
    ASSERT_GT(cod, 0);
    EXPECT_EQ(columna(QStringLiteral("select nombre from TR600121")), (QStringList{"Carga d'Artigas & <Cía> 😀"}));
    EXPECT_EQ(columna(QStringLiteral("select InicioViaje from TR600121")), (QStringList{"20260309"}));
    EXPECT_EQ(columna(QStringLiteral("select MatriculaTractora from TR600121")), (QStringList{"ABC \"1\""}));
    EXPECT_EQ(columna(QStringLiteral("select MatriculaRemolque from TR600121")), (QStringList{QString(50, QLatin1Char('R'))}));
    EXPECT_EQ(columna(QStringLiteral("select aduana || '/' || dua || '/' || ano from TR600122")), (QStringList{"5/1234/2026"}));
    EXPECT_EQ(columna(QStringLiteral("select tipo || '/' || numero from TR600124")), (QStringList{"EL/S&1"}));
    EXPECT_EQ(columna(QStringLiteral("select deposito from TR600123")), (QStringList{"DEP<1>&'\"x"}));
}

TEST_P(FormConsolidado, ControlesQueRefusanGuardar)
{
    guardo(QStringLiteral("Existente"), false);
    const struct {
        const char* nombre;
        const char* fecha;
        const char* mensaje;
        const char* foco;
    } casos[] = {
        {"   ", "01012026", "Debe ingresar la Operacion", "nombre"},
        {" EXISTENTE ", "01012026", "Ya existe un Consolidado con la Operacion EXISTENTE", "nombre"},
        {"OTRA", "", "Fecha de Inicio de Viaje Incorrecta", "fecha"},
        {"OTRA", "3102", "Fecha de Inicio de Viaje Incorrecta", "fecha"},
        {"OTRA", "31022026", "Fecha de Inicio de Viaje Incorrecta", "fecha"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensaje);
        mensajes.limpio();
        gl_consolidado->inicializar();
        TfrmConsolidado f;
        f.cargo_form();
        f.show();
        escribo(f.nombre, QLatin1String(c.nombre));
        escribo(f.fecha, QLatin1String(c.fecha));
        f.OKBtn->click();
        EXPECT_EQ(mensajes.textos(TipoMensaje::Error), std::vector<QString>{QLatin1String(c.mensaje)});
        EXPECT_FALSE(f.result() == QDialog::Accepted);
        ASSERT_TRUE(f.focusWidget());
        EXPECT_EQ(f.focusWidget()->objectName(), QLatin1String(c.foco));
        EXPECT_EQ(gl_consolidado->codigo, 0);
    }
    EXPECT_EQ(cuento("TR600121"), 1);
}

// A save that fails keeps the editor open with what was typed, says why, and leaves
// gl_consolidado and the tables as they were.
TEST_P(FormConsolidado, GuardadoFallidoNoPierdeLoEscrito)
{
    db().ejecuto(QStringLiteral("create unique index TR600123_U on TR600123 (codigo, deposito)"));
    gl_consolidado->inicializar();
    TfrmConsolidado f;
    f.cargo_form();
    f.show();
    escribo(f.nombre, QStringLiteral("NUEVA"));
    for (int i = 0; i < 2; ++i) {
        PasosDialogos pasos;
        pasos.luego<QInputDialog>([](QInputDialog* d) {
            d->setTextValue(QStringLiteral("D1"));
            d->accept();
        });
        f.Agregar2->trigger();
    }
    f.OKBtn->click();
    const auto errores = mensajes.textos(TipoMensaje::Error);
    ASSERT_EQ(errores.size(), 1u);
    EXPECT_TRUE(errores[0].startsWith(QStringLiteral("No se pudo guardar el Consolidado. Error: "))) << errores[0].toStdString();
    EXPECT_FALSE(f.result() == QDialog::Accepted);
    EXPECT_EQ(f.nombre->text(), QStringLiteral("NUEVA"));
    EXPECT_EQ(f.listaDepo->topLevelItemCount(), 2);
    EXPECT_EQ(gl_consolidado->codigo, 0);
    EXPECT_TRUE(gl_consolidado->Nombre.isEmpty());
    EXPECT_TRUE(gl_consolidado->Depositos.isEmpty());
    EXPECT_EQ(cuento("TR600121"), 0);

    // With the cause gone the same editor saves.
    mensajes.limpio();
    elijo_fila(f.listaDepo, 1);
    f.Eliminar2->trigger();
    f.OKBtn->click();
    EXPECT_TRUE(mensajes.mensajes.empty());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(columna(QStringLiteral("select deposito from TR600123")), (QStringList{"D1"}));
}

TEST_P(FormConsolidado, CancelarDejaElConsolidadoComoEstaba)
{
    const int cod = guardo(QStringLiteral("UNA"), false);
    TfrmConsolidado f;
    f.cargo_form();
    f.show();
    agrego_dua(f, "55", "2026", "CHUY", "X");
    elijo_fila(f.listaDuas, 0);
    f.Eliminar1->trigger();
    escribo(f.nombre, QStringLiteral("CAMBIADA"));
    EXPECT_EQ(f.listaDuas->topLevelItemCount(), 1);
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(gl_consolidado->codigo, cod);
    EXPECT_EQ(gl_consolidado->Nombre, QStringLiteral("UNA"));
    ASSERT_EQ(gl_consolidado->Duas.Count(), 1);
    EXPECT_EQ(gl_consolidado->Duas.get_item(0)->dua, 1234);
    EXPECT_EQ(gl_consolidado->Duas.get_item(0)->Precintos.Count(), 1);
}

// On a registered consolidation, additions and removals are marked for customs.
TEST_P(FormConsolidado, MarcasDeUnConsolidadoRegistrado)
{
    guardo(QStringLiteral("REG"), true);
    ASSERT_TRUE(gl_consolidado->Numerado);
    TfrmConsolidado f;
    f.cargo_form();
    f.show();

    // A registered declaration cannot be modified.
    elijo_fila(f.listaDuas, 0);
    f.Modificar1->trigger();
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error),
              std::vector<QString>{"Dua registrada en DNA: para cambiarla eliminela y vuelva a agregarla"});

    agrego_dua(f, "777", "2026", "CHUY", "N");
    EXPECT_EQ(f.datos().Duas.get_item(1)->operacion, QStringLiteral("A"));
    EXPECT_EQ(f.datos().Accion, QStringLiteral("G"));

    // The added one may be modified, and its removal needs no message to customs.
    mensajes.limpio();
    {
        PasosDialogos pasos;
        pasos.luego<TfrmDuaCons>([](TfrmDuaCons* d) {
            EXPECT_EQ(d->dua->text(), QStringLiteral("777"));
            EXPECT_EQ(d->aduanas->currentText(), QStringLiteral("CHUY"));
            escribo(d->dua, QStringLiteral("778"));
            d->OKBtn->click();
        });
        elijo_fila(f.listaDuas, 1);
        f.Modificar1->trigger();
    }
    EXPECT_TRUE(mensajes.mensajes.empty());
    EXPECT_EQ(f.datos().Duas.get_item(1)->dua, 778);

    // The registered one is marked "B" and stays listed, struck out.
    elijo_fila(f.listaDuas, 0);
    f.Eliminar1->trigger();
    ASSERT_EQ(f.listaDuas->topLevelItemCount(), 2);
    EXPECT_EQ(f.datos().Duas.get_item(0)->operacion, QStringLiteral("B"));
    EXPECT_EQ(f.datos().Accion, QStringLiteral("Q"));
    EXPECT_TRUE(f.listaDuas->topLevelItem(0)->font(0).strikeOut());
    EXPECT_FALSE(f.listaDuas->topLevelItem(1)->font(0).strikeOut());

    f.OKBtn->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(columna(QStringLiteral("select dua || operacion from TR600122 order by orden")), (QStringList{"1234B", "778A"}));
    EXPECT_EQ(columna(QStringLiteral("select accion from TR600121")), (QStringList{"Q"}));
    // The removal is sent first; the addition stays pending after it.
    EXPECT_EQ(gl_consolidado->aplico_aceptacion(QString()), QStringLiteral("Baja de Duas Exitosa"));
    EXPECT_EQ(columna(QStringLiteral("select accion from TR600121")), (QStringList{"G"}));
}

TEST_P(FormConsolidado, DialogoDeDuaYDePrecinto)
{
    TDuaConsolidado d;
    d.aduana = 1;               // an office of another country: not offered
    d.dua = 42;
    d.ano = 23;
    d.Precintos.add().numero = QStringLiteral("UNO");
    d.Precintos.get_item(0)->tipo = QStringLiteral("PC");
    {
        TfrmDuaCons f;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Dua Consolidado"));
        EXPECT_EQ(f.objectName(), QStringLiteral("frmDuaCons"));
        for (const char* r : {"Dua:", "Año:", "Aduana:"})
            EXPECT_TRUE(rotulos(&f).contains(QString::fromUtf8(r))) << r;
        EXPECT_EQ(titulos(f.precintos), (QStringList{"Tipo", "Numero"}));
        EXPECT_EQ(f.aduanas->count(), 2);       // the offices of 858
        EXPECT_EQ(f.dua->maxLength(), 6);
        f.d = &d;
        f.cargo_form();
        f.show();
        EXPECT_EQ(f.dua->text(), QStringLiteral("42"));
        EXPECT_EQ(f.ano->text(), QStringLiteral("23"));
        EXPECT_EQ(f.aduanas->currentIndex(), -1);
        EXPECT_EQ(fila(f.precintos, 0), (QStringList{"PRECINTO COMUN", "UNO"}));
        QTest::keyClicks(f.dua, QStringLiteral("x9"));      // only digits are taken
        EXPECT_EQ(f.dua->text(), QStringLiteral("429"));
        // Seals removed and added, then "Cancelar": the declaration keeps its seals.
        elijo_fila(f.precintos, 0);
        f.Eliminar1->trigger();
        EXPECT_EQ(f.precintos->topLevelItemCount(), 0);
        f.CancelBtn->click();
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_EQ(d.Precintos.Count(), 1);
    }
    {
        TfrmDuaCons f;
        f.d = &d;
        f.cargo_form();
        f.show();
        PasosDialogos pasos;
        pasos.luego<TFrmPrecintoCons>([](TFrmPrecintoCons* p) {
            EXPECT_EQ(p->windowTitle(), QStringLiteral("Precinto de Consolidado"));
            EXPECT_EQ(p->objectName(), QStringLiteral("FrmPrecintoCons"));
            EXPECT_TRUE(rotulos(p).contains(QStringLiteral("Tipo de Precinto:")));
            EXPECT_TRUE(rotulos(p).contains(QStringLiteral("Numero:")));
            EXPECT_EQ(p->tipo_precinto->currentIndex(), -1);
            EXPECT_EQ(p->numero->maxLength(), 50);
            QTest::keyClicks(p->numero, QStringLiteral("SIN TIPO"));
            QTest::keyClick(p->numero, Qt::Key_Return);        // the default button
        });
        f.Agregar1->trigger();
        EXPECT_EQ(fila(f.precintos, 1), (QStringList{"", "SIN TIPO"}));
        f.OKBtn->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(f.aduana(), 0);           // no office chosen: 0
        EXPECT_EQ(f.numero_dua(), 42);
        ASSERT_EQ(d.Precintos.Count(), 2);
        EXPECT_EQ(d.Precintos.get_item(1)->tipo, QString());
        EXPECT_EQ(d.Precintos.get_item(1)->numero, QStringLiteral("SIN TIPO"));
    }
}

TEST_P(FormConsolidado, CancelarTrasAgregarNoDejaDuaVacia)
{
    gl_consolidado->inicializar();
    TfrmConsolidado f;
    f.cargo_form();
    f.show();
    {
        PasosDialogos pasos;
        pasos.luego<TfrmDuaCons>([](TfrmDuaCons* d) {
                 despues(d, [d] {
                     d->Agregar1->trigger();
                     QTest::keyClick(d, Qt::Key_Escape);
                 });
             })
            .luego<TFrmPrecintoCons>([](TFrmPrecintoCons* p) {
                escribo(p->numero, QStringLiteral("S"));
                p->OKBtn->click();
            });
        f.Agregar1->trigger();
    }
    EXPECT_EQ(f.listaDuas->topLevelItemCount(), 0);
    EXPECT_EQ(f.datos().Duas.Count(), 0);
}

TEST_P(FormConsolidado, ElegidorLlevaLasClaves)
{
    const int a = guardo(QStringLiteral("MISMO"), false);
    // A second consolidation of that name stored before names were checked.
    db().ejecuto(QStringLiteral("insert into TR600121 (codigo, nombre, accion, numerado) values (%1, 'MISMO', 'A', 0)").arg(a + 1));
    TfrmSelConsolidados s;
    s.show();
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Seleccion de Consolidado"));
    EXPECT_EQ(s.objectName(), QStringLiteral("frmSelConsolidados"));
    EXPECT_TRUE(rotulos(&s).contains(QStringLiteral("Consolidado:")));
    ASSERT_EQ(s.consolidados->count(), 2);
    EXPECT_EQ(s.consolidado(), 0);          // nothing chosen
    s.consolidados->setCurrentIndex(0);
    EXPECT_EQ(s.consolidado(), a + 1);      // newest first
    s.consolidados->setCurrentIndex(1);
    EXPECT_EQ(s.consolidado(), a);
}

// The plates are the fleet's, as the manifest editor offers them: the tractor one of the trucks,
// the trailer and the semi-trailer among the semi-trailers; a plate the fleet does not have is
// refused with its message and the focus on its field.
TEST_P(FormConsolidado, MatriculasDeLaFlota)
{
    struct AlSalir {
        ~AlSalir()
        {
            gl_semis.reset();
            gl_camiones.reset();
        }
    } al_salir;
    gl_camiones = std::make_unique<camiones>(db());
    gl_semis = std::make_unique<semis>(db());
    db().ejecuto(QStringLiteral("insert into TR600005 (codigo, matricula) values (1, 'SAA1001')"));
    db().ejecuto(QStringLiteral("insert into TR600011 (codigo, matricula) values (1, 'STA5005')"));
    db().ejecuto(QStringLiteral("insert into TR600011 (codigo, matricula) values (2, 'STB6006')"));
    const struct {
        const char* tractora;
        const char* remolque;
        const char* semi;
        const char* mensaje;    // none: saved
        const char* foco;
    } casos[] = {
        {"ZZZ0001", "", "", "No existe un camion con matricula ZZZ0001", "matriculatractora"},
        {"STA5005", "", "", "No existe un camion con matricula STA5005", "matriculatractora"},
        {"SAA1001", "ZZZ0002", "", "No existe un semi/acoplado con matricula ZZZ0002", "MatriculaRemolque"},
        {"SAA1001", "STA5005", "SAA1001", "No existe un semi/acoplado con matricula SAA1001", "MatriculaSemiRemolque"},
        {"", "", "", nullptr, nullptr},
        {" SAA1001 ", "STA5005", "STB6006", nullptr, nullptr},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tractora) + "/" + c.remolque + "/" + c.semi);
        mensajes.limpio();
        gl_consolidado->inicializar();
        TfrmConsolidado f;
        f.cargo_form();
        f.show();
        escribo(f.nombre, QStringLiteral("FLOTA %1").arg(++n));
        escribo(f.matriculatractora, QLatin1String(c.tractora));
        escribo(f.MatriculaRemolque, QLatin1String(c.remolque));
        escribo(f.MatriculaSemiRemolque, QLatin1String(c.semi));
        f.OKBtn->click();
        if (!c.mensaje) {
            EXPECT_TRUE(mensajes.mensajes.empty());
            EXPECT_EQ(f.result(), QDialog::Accepted);
            continue;
        }
        EXPECT_EQ(mensajes.textos(TipoMensaje::Error), std::vector<QString>{QLatin1String(c.mensaje)});
        EXPECT_NE(f.result(), QDialog::Accepted);
        ASSERT_TRUE(f.focusWidget());
        EXPECT_EQ(f.focusWidget()->objectName(), QLatin1String(c.foco));
        EXPECT_EQ(gl_consolidado->codigo, 0);
    }
    EXPECT_EQ(columna(QStringLiteral("select MatriculaTractora || '/' || MatriculaRemolque || '/' || MatriculaSemiRemolque "
                                     "from TR600121 where nombre = 'FLOTA 6'")),
              (QStringList{" SAA1001 /STA5005/STB6006"}));
    EXPECT_EQ(cuento("TR600121"), 2);
}

// Insert adds a declaration, a deposit or a seal as "Agregar" does; the row added is selected and
// has the focus, in each of the three lists.
TEST_P(FormConsolidado, InsertarYAgregarEligenLaFilaNueva)
{
    gl_consolidado->inicializar();
    gl_consolidado->Depositos << QStringLiteral("D0");
    TfrmConsolidado f;
    f.cargo_form();
    f.show();
    auto elegida_con_foco = [](QWidget* ventana, TListViewEx* lista, int fila) {
        const QTreeWidgetItem* actual = lista->currentItem();
        EXPECT_EQ(actual, lista->topLevelItem(fila)) << lista->objectName().toStdString();
        EXPECT_TRUE(actual && actual->isSelected()) << lista->objectName().toStdString();
        EXPECT_EQ(ventana->focusWidget(), lista) << lista->objectName().toStdString();
    };

    bool sellos_vistos = false;
    {
        PasosDialogos pasos;
        pasos.luego<TfrmDuaCons>([&](TfrmDuaCons* d) {
                 escribo(d->dua, QStringLiteral("12"));
                 escribo(d->ano, QStringLiteral("2026"));
                 elijo(d->aduanas, QStringLiteral("RIVERA"));
                 despues(d, [&, d] {
                     d->precintos->setFocus();
                     QTest::keyClick(d->precintos, Qt::Key_Insert);
                     ASSERT_EQ(d->precintos->topLevelItemCount(), 1);
                     elegida_con_foco(d, d->precintos, 0);
                     sellos_vistos = true;
                     d->OKBtn->click();
                 });
             })
            .luego<TFrmPrecintoCons>([](TFrmPrecintoCons* p) {
                elijo(p->tipo_precinto, QStringLiteral("ELECTRONICO"));
                escribo(p->numero, QStringLiteral("S9"));
                p->OKBtn->click();
            });
        f.listaDuas->setFocus();
        QTest::keyClick(f.listaDuas, Qt::Key_Insert);
        EXPECT_TRUE(pasos.terminados());
    }
    EXPECT_TRUE(sellos_vistos);
    ASSERT_EQ(f.listaDuas->topLevelItemCount(), 1);
    EXPECT_EQ(fila(f.listaDuas, 0), (QStringList{"    12", "2026", "RIVERA"}));
    ASSERT_EQ(f.datos().Duas.get_item(0)->Precintos.Count(), 1);
    EXPECT_EQ(f.datos().Duas.get_item(0)->Precintos.get_item(0)->numero, QStringLiteral("S9"));
    elegida_con_foco(&f, f.listaDuas, 0);

    for (bool por_teclado : {true, false}) {
        PasosDialogos pasos;
        pasos.luego<QInputDialog>([por_teclado](QInputDialog* d) {
            d->setTextValue(por_teclado ? QStringLiteral("D1") : QStringLiteral("D2"));
            d->accept();
        });
        if (por_teclado) {
            f.listaDepo->setFocus();
            QTest::keyClick(f.listaDepo, Qt::Key_Insert);
        } else {
            f.nombre->setFocus();
            f.Agregar2->trigger();
        }
        EXPECT_TRUE(pasos.terminados());
        const int ultima = por_teclado ? 1 : 2;
        ASSERT_EQ(f.listaDepo->topLevelItemCount(), ultima + 1);
        EXPECT_EQ(fila(f.listaDepo, ultima), (QStringList{por_teclado ? "D1" : "D2"}));
        elegida_con_foco(&f, f.listaDepo, ultima);
    }
}

// Keyboard use and size: the pop-ups open on the context-menu key; every dialog fits a
// 1366x728 work area.
TEST_P(FormConsolidado, TecladoYTamano)
{
    gl_consolidado->inicializar();
    TfrmConsolidado f;
    f.cargo_form();
    f.show();
    for (auto [lista, menu] : {std::pair{f.listaDuas, f.PopupMenu1}, std::pair{f.listaDepo, f.PopupMenu2}}) {
        lista->setFocus();
        QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(5, 5), lista->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(lista, &e);
        EXPECT_TRUE(menu->isVisible()) << lista->objectName().toStdString();
        menu->hide();
    }
    TfrmDuaCons d;
    TFrmPrecintoCons p;
    TfrmSelConsolidados s;
    for (QWidget* w : std::initializer_list<QWidget*>{&f, &d, &p, &s}) {
        w->show();
        EXPECT_LE(w->frameGeometry().width(), 1366) << w->objectName().toStdString();
        EXPECT_LE(w->frameGeometry().height(), 728) << w->objectName().toStdString();
        EXPECT_LE(w->minimumSizeHint().height(), 728) << w->objectName().toStdString();
    }
    for (QDialog* w : std::initializer_list<QDialog*>{&d, &p, &s}) {
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_EQ(w->result(), QDialog::Rejected);
    }
}

INSTANCIO_MOTORES(FormConsolidado);

}  // namespace
