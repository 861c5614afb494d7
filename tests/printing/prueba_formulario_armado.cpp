// The field assembly rules window driven as the user does, on a database made as a new
// installation's with the shipped reference rules: definitions saved and shown again, tag
// references checked, fields added, rules copied and imported, font sizes and separators.

#include "app/dialogos_prueba.h"
#include "printing/base_armado.h"
#include "printing/forms/frm_conf_armado.h"
#include "printing/te_impresion.h"
#include "support/espera_prueba.h"
#include "support/grabador_mensajes.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTreeWidget>
#include <QtTest/QTest>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Fixture of the window's tests. The database starts with three companies that have no assembly
// rules of their own, so what a test finds in TR600017 was put there by the window or by the test
// itself. The helpers choose in the window by the text the user sees, and reglas reads back what
// was stored.
class FormularioArmado : public BaseArmado {
protected:
    FormularioArmado() : BaseArmado(false) {}

    void SetUp() override
    {
        BaseArmado::SetUp();
        // A skip or a fatal failure inside the base SetUp only returns from that function, so it
        // has to be looked at here: the inserts below need the database it prepares.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only companies 2 and 3 are added. Company 1, TRANSPORTES SUR, is there already, and the
        // tests count on exactly these three codes.
        en_mic(QStringLiteral("insert into TR600110 (codigo, nombre, direccion, ciudad, pais, nro_doc) "
                              "values (2, 'ANDES CARGA', 'R 5', 'SALTO', 858, '2')"));
        en_mic(QStringLiteral("insert into TR600110 (codigo, nombre, direccion, ciudad, pais, nro_doc) "
                              "values (3, 'BORDE SUR', 'R 8', 'RIVERA', 858, '3')"));
        for (int e = 1; e <= 3; ++e)
            en_mic(QStringLiteral("insert into TR600111 (id_empresa, id_categoria) values (%1, 3)").arg(e));
    }

    // Chooses by exact text. The assertion returns from this helper and not from the test, so when
    // the text is missing the list stays as it was and the test goes on with the failure noted.
    static void elijo(QComboBox* c, const QString& texto)
    {
        const int i = c->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        c->setCurrentIndex(i);
    }
    // Company, country and kind at the window's top, then the field.
    void elijo_todo(Tfrm_conf_armado& f, const QString& empresa, const QString& pais, const QString& tipo,
                    const QString& campo = QString())
    {
        // The order matters: the field list belongs to the company, country and kind chosen, so
        // the field can only be looked up once these three are set.
        elijo(f.empresa, empresa);
        elijo(f.cmbpais, pais);
        elijo(f.cmbTipo, tipo);
        // The tests here leave campo empty and add the field number to the list by hand, because a
        // company without rules has no field to pick.
        if (!campo.isEmpty())
            elijo(f.cmbCampo, campo);
    }
    // One string per stored piece, its columns joined by bars in the order of the select. In
    // "7|1|ADU_PARTIDA|0|||||NOMBREADUANA|" field 7 has as piece 1 the tag ADU_PARTIDA, no line
    // end after it, empty value, table, field and base, the format kind NOMBREADUANA and an empty
    // format. The argument is the bare condition, without the word where.
    QStringList reglas(const QString& donde)
    {
        return filas(mic(), QStringLiteral("select nro_campo, orden, campo, baja_linea, valor, tabla_referencia, "
                                           "campo_referencia, base_referencia, tipo_formato, formato from TR600017 where ") +
                                donde + QStringLiteral(" order by nro_campo, orden"));
    }
    // Makes the tag the current item of the tree. The double click and Agregar1Click handlers take
    // no argument, so this choice is what tells them which tag to work on.
    static void selecciono_tag(Tfrm_conf_armado& f, const QString& tag)
    {
        QTreeWidgetItem* item = f.busco_sustituible(tag);
        ASSERT_TRUE(item) << tag.toStdString();
        f.lvSustituibles->setCurrentItem(item);
    }

    // Keeps the messages the window gives and answers its questions with the values handed to
    // respondo, one per question in order. limpio between two stages leaves only the messages of
    // the later one to check.
    GrabadorMensajes grabador;
};

TEST_P(FormularioArmado, DefinirMuestraLaReglaGeneralYGuardarLaDejaParaLaEmpresaYElPais)
{
    Tfrm_conf_armado f;
    elijo_todo(f, QStringLiteral("TRANSPORTES SUR"), QStringLiteral("ARGENTINA"), QStringLiteral("MIC"));
    // No rules of its own: the field list of the company is empty, the reference rules show.
    EXPECT_EQ(f.cmbCampo->count(), 0);
    // The field is put in the list by hand to be able to ask for its definition. With no rule of
    // the company for field 7, BitBtn1 shows the one of the reference rules.
    f.cmbCampo->addItem(QStringLiteral("7"));
    f.cmbCampo->setCurrentIndex(0);
    f.BitBtn1->click();
    EXPECT_EQ(f.Memo->toPlainText(), QStringLiteral("[ADU_PARTIDA]\n[CIUDAD_PARTIDA][PAIS_ORIGEN]"));

    // The caret in the middle of the second line: the tag goes there, the rest of the line stays.
    f.Memo->setPlainText(QStringLiteral("Ruta [ADU_PARTIDA] fin\nA B"));
    QTextCursor c(f.Memo->document()->findBlockByNumber(1));
    // The position counts from the start of the whole document, so the block's own start is added:
    // one character further is between "A" and " B".
    c.setPosition(c.block().position() + 1);
    // The cursor is a copy, and moving it does not move the caret of the editor until it is set
    // back.
    f.Memo->setTextCursor(c);
    // Both count from zero: the second line is 1, and the caret after one character is 1.
    EXPECT_EQ(f.Lpos, 1);
    EXPECT_EQ(f.Cpos, 1);
    selecciono_tag(f, QStringLiteral("FECHA"));
    f.lvSustituiblesDblClick();
    EXPECT_EQ(f.Memo->toPlainText(), QStringLiteral("Ruta [ADU_PARTIDA] fin\nA[FECHA] B"));

    // A reference given to FECHA is stored with it; ADU_PARTIDA, without one, gets the default
    // references of the reference rules.
    {
        PasosDialogos pasos;
        // The step is registered before the call that opens the dialog, since it must act while
        // the dialog is open. When Agregar1Click returns the dialog is closed and its result can
        // be checked.
        pasos.luego<TfrmConfigTag>([](TfrmConfigTag* d) {
            // Letters outside ASCII, quotes and a character that takes two UTF-16 units: the value
            // must come back from the table exactly as typed.
            d->txtValor->setText(QStringLiteral("ñ \"x\" 😀"));
            // Typed in small letters and stored as FECHA, whereas the value and the format keep
            // their letters.
            d->cboTipoFormato->setEditText(QStringLiteral("fecha"));
            d->txtFormato->setText(QStringLiteral("dd/mm/yyyy"));
            d->btnOk->click();
        });
        f.Agregar1Click();
    }
    // The icon is how the tree shows that a tag has a reference of its own.
    EXPECT_FALSE(f.busco_sustituible(QStringLiteral("FECHA"))->icon(0).isNull());
    f.BitBtn2->click();
    EXPECT_TRUE(grabador.mensajes.empty());
    // Each line is cut at its tags into fixed texts and tags, and the order runs on across lines,
    // from 0 to 5. The fourth column is 1 on the last piece of a line, here " fin" and " B", which
    // is how the two lines can be put together again.
    EXPECT_EQ(reglas(QStringLiteral("empresa = 1 and pais = 32 and tipo = 1")),
              (QStringList{QStringLiteral("7|0|VALOR FIJO|0|Ruta |||||"),
                           QStringLiteral("7|1|ADU_PARTIDA|0|||||NOMBREADUANA|"),
                           QStringLiteral("7|2|VALOR FIJO|1| fin|||||"),
                           QStringLiteral("7|3|VALOR FIJO|0|A|||||"),
                           QStringLiteral("7|4|FECHA|0|ñ \"x\" 😀||||FECHA|dd/mm/yyyy"),
                           QStringLiteral("7|5|VALOR FIJO|1| B|||||")}));

    // Shown again from what was stored.
    f.Memo->clear();
    // The editor was emptied first, so the text can only have been built again from the stored
    // pieces. A tag's value and format are not part of that text.
    f.BitBtn1->click();
    EXPECT_EQ(f.Memo->toPlainText(), QStringLiteral("Ruta [ADU_PARTIDA] fin\nA[FECHA] B"));
}

// What was typed into a definition is not dropped without asking: closing the window or showing
// another definition over it asks "¿Desea descartar los cambios?"; No keeps the text, Yes drops
// it and nothing is stored. With nothing typed, both go ahead without a question.
TEST_P(FormularioArmado, LoEscritoEnLaDefinicionNoSePierdeSinPreguntar)
{
    const QString pregunta = QStringLiteral("¿Desea descartar los cambios?");
    Tfrm_conf_armado f;
    // The window is shown so that isVisible can tell a close that was refused from one that went
    // ahead.
    f.show();
    elijo_todo(f, QStringLiteral("TRANSPORTES SUR"), QStringLiteral("ARGENTINA"), QStringLiteral("MIC"));
    f.cmbCampo->addItem(QStringLiteral("7"));
    f.cmbCampo->setCurrentIndex(0);
    f.BitBtn1->click();
    const QString regla = f.Memo->toPlainText();
    ASSERT_FALSE(regla.isEmpty());
    // The text shown came from the reference rules and the company has none stored, yet that does
    // not count as a change: neither showing it again nor closing asks.
    f.BitBtn1->click();
    f.reject();
    EXPECT_TRUE(grabador.textos(TipoMensaje::Confirmacion).empty());
    EXPECT_FALSE(f.isVisible());

    f.show();
    // Typing at the end lets the expected text be simply the rule followed by what was typed.
    f.Memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(f.Memo, QStringLiteral(" Qx7"));
    // Two answers for two questions: the first No is for closing the window, the second for
    // showing the definition again.
    grabador.respondo({false, false});
    f.reject();
    f.BitBtn1->click();
    EXPECT_EQ(grabador.textos(TipoMensaje::Confirmacion), (std::vector<QString>{pregunta, pregunta}));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Memo->toPlainText(), regla + QStringLiteral(" Qx7"));

    grabador.limpio();
    grabador.respondo({true});
    f.reject();
    EXPECT_EQ(grabador.textos(TipoMensaje::Confirmacion), (std::vector<QString>{pregunta}));
    EXPECT_FALSE(f.isVisible());
    // Showing the reference rule did not store a copy of it for the company either.
    EXPECT_TRUE(reglas(QStringLiteral("empresa = 1 and pais = 32 and tipo = 1")).isEmpty());

    // Saved, the text is nothing to lose: showing the definition again asks nothing.
    f.show();
    // The checks that follow only need some row to be stored, so it does not matter here which
    // text the letter is joined to.
    QTest::keyClicks(f.Memo, QStringLiteral("Z"));
    f.BitBtn2->click();
    grabador.limpio();
    f.BitBtn1->click();
    f.reject();
    EXPECT_TRUE(grabador.textos(TipoMensaje::Confirmacion).empty());
    EXPECT_FALSE(reglas(QStringLiteral("empresa = 1 and pais = 32 and tipo = 1")).isEmpty());
}

TEST_P(FormularioArmado, LineasDe200CaracteresSeRechazanY199SeGuardan)
{
    Tfrm_conf_armado f;
    elijo_todo(f, QStringLiteral("TRANSPORTES SUR"), QStringLiteral("ARGENTINA"), QStringLiteral("CRT"));
    f.cmbCampo->addItem(QStringLiteral("9"));
    f.cmbCampo->setCurrentIndex(0);
    const QString l199(199, QLatin1Char('x'));
    // Only the middle line is too long. The message counts lines from 1, and the good lines around
    // it are not stored either: the field is saved whole or not at all.
    f.Memo->setPlainText(l199 + QStringLiteral("\n") + QString(200, QLatin1Char('y')) + QStringLiteral("\ncorta"));
    f.BitBtn2->click();
    EXPECT_EQ(grabador.textos(TipoMensaje::Error),
              std::vector<QString>{QStringLiteral("La linea numero 2 sobrepasa el largo admitido")});
    EXPECT_TRUE(reglas(QStringLiteral("empresa = 1")).isEmpty());
    // What was typed stays.
    EXPECT_TRUE(f.Memo->toPlainText().contains(QString(200, QLatin1Char('y'))));

    grabador.limpio();
    f.Memo->setPlainText(l199);
    f.BitBtn2->click();
    EXPECT_TRUE(grabador.mensajes.empty());
    // A single line without tags is one piece, and being the last of its line it carries the line
    // end mark.
    EXPECT_EQ(reglas(QStringLiteral("empresa = 1 and pais = 32 and tipo = 2")),
              QStringList{QStringLiteral("9|0|VALOR FIJO|1|") + l199 + QStringLiteral("|||||")});
}

TEST_P(FormularioArmado, ReferenciasHostilesSeRechazanYNadaSeGuarda)
{
    Tfrm_conf_armado f;
    elijo_todo(f, QStringLiteral("TRANSPORTES SUR"), QStringLiteral("ARGENTINA"), QStringLiteral("MIC"));
    f.cmbCampo->addItem(QStringLiteral("8"));
    f.cmbCampo->setCurrentIndex(0);
    f.Memo->setPlainText(QStringLiteral("[LUG_DESTINO]"));
    selecciono_tag(f, QStringLiteral("LUG_DESTINO"));

    // Table, field, base and the message expected. Each case has one fault, so the message shows
    // which check refused it. The base decides where the table is looked up, so a good table name
    // with the wrong known base is refused as a table, and an unknown base is refused as a base.
    const struct {
        QString tabla, campo, base, error;
    } casos[] = {
        {QStringLiteral("TR600098; delete from TR600110"), QStringLiteral("nombre"), QStringLiteral("MIC"),
         QStringLiteral("Tabla de referencia no valida")},
        {QStringLiteral("TR600098 t"), QStringLiteral("nombre"), QStringLiteral("MIC"), QStringLiteral("Tabla de referencia no valida")},
        {QStringLiteral("\"TR600098\""), QStringLiteral("nombre"), QStringLiteral("MIC"), QStringLiteral("Tabla de referencia no valida")},
        {QStringLiteral("NO_EXISTE"), QStringLiteral("nombre"), QStringLiteral("MIC"), QStringLiteral("Tabla de referencia no valida")},
        {QStringLiteral("TR600098"), QStringLiteral("nombre from TR600110 --"), QStringLiteral("MIC"),
         QStringLiteral("Campo de referencia no valido")},
        {QStringLiteral("TR600098"), QStringLiteral("nombre'"), QStringLiteral("MIC"), QStringLiteral("Campo de referencia no valido")},
        {QStringLiteral("TR600098"), QStringLiteral("no_hay"), QStringLiteral("MIC"), QStringLiteral("Campo de referencia no valido")},
        // TR600098 is a table of the main database, not of the reference one.
        {QStringLiteral("TR600098"), QStringLiteral("nombre"), QStringLiteral("DNA"), QStringLiteral("Tabla de referencia no valida")},
        {QStringLiteral("TR600098"), QStringLiteral("nombre"), QStringLiteral("OTRA"), QStringLiteral("Base de referencia no valida")},
    };
    for (const auto& c : casos) {
        grabador.limpio();
        {
            PasosDialogos pasos;
            pasos.luego<TfrmConfigTag>([&](TfrmConfigTag* d) {
                d->txtTabla->setText(c.tabla);
                d->txtCampo->setText(c.campo);
                d->txtBase->setText(c.base);
                d->btnOk->click();      // refused: the dialog stays open
                EXPECT_TRUE(d->isVisible());
                // The refused dialog has to be closed by the step itself, or Agregar1Click would
                // not return.
                d->btnCancelar->click();
            });
            f.Agregar1Click();
        }
        EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{c.error}) << c.tabla.toStdString();
        // Null means that the tag has no reference, so a refusal leaves nothing half set in the
        // window.
        EXPECT_EQ(f.referencia_de(QStringLiteral("LUG_DESTINO")), nullptr);
    }
    EXPECT_TRUE(reglas(QStringLiteral("empresa = 1")).isEmpty());

    // A valid one, base in small letters: stored upper-cased.
    {
        PasosDialogos pasos;
        pasos.luego<TfrmConfigTag>([&](TfrmConfigTag* d) {
            d->txtTabla->setText(QStringLiteral("DUA00007"));
            d->txtCampo->setText(QStringLiteral("nombre"));
            // The blanks around the base are dropped as well: the stored row has DNA. The table
            // and field names are kept as typed.
            d->txtBase->setText(QStringLiteral(" dna "));
            d->btnOk->click();
        });
        f.Agregar1Click();
    }
    grabador.limpio();
    f.BitBtn2->click();
    EXPECT_TRUE(grabador.mensajes.empty());
    EXPECT_EQ(reglas(QStringLiteral("empresa = 1")), QStringList{QStringLiteral("8|0|LUG_DESTINO|1||DUA00007|nombre|DNA||")});
    // The three companies are still there, so the statement typed after the table name in the
    // first case was never run.
    EXPECT_EQ(filas(mic(), QStringLiteral("select count(*) from TR600110")), QStringList{QStringLiteral("3")});
}

TEST_P(FormularioArmado, AgregarCampoNuevoYRepetido)
{
    Tfrm_conf_armado f;
    elijo_todo(f, QStringLiteral("TRANSPORTES SUR"), QStringLiteral("URUGUAY"), QStringLiteral("CRT"));
    // Opens the new field dialog through its button's handler, types the code and accepts. Used
    // for a new code and for one already in the set.
    const auto agrego = [&](const QString& codigo) {
        PasosDialogos pasos;
        pasos.luego<TfrmNuevoCampo>([codigo](TfrmNuevoCampo* d) {
            QTest::keyClicks(d->edtcampo, codigo);
            d->accept();
        });
        f.nuevo_destinoClick();
    };
    // The code is put in capitals, and the field is written at once: its row is in the table
    // before BitBtn2 is pressed.
    agrego(QStringLiteral("50a"));
    EXPECT_EQ(f.cmbCampo->currentText(), QStringLiteral("50A"));
    // Saved empty: the set keeps one placeholder row of the field.
    EXPECT_EQ(filas(mic(), QStringLiteral("select nro_campo, campo, valor from TR600017 where empresa = 1 and pais = 858 "
                                          "and tipo = 2")),
              QStringList{QStringLiteral("50A|VALOR FIJO|  ")});

    f.Memo->setPlainText(QStringLiteral("texto"));
    // Saving replaces the placeholder row with the typed text, which gives the repeated field
    // below something to lose.
    f.BitBtn2->click();
    agrego(QStringLiteral("50A"));
    EXPECT_EQ(grabador.textos(TipoMensaje::Informacion),
              std::vector<QString>{QStringLiteral("El campo agregado ya existe en la configuración.")});
    EXPECT_EQ(f.Memo->toPlainText(), QStringLiteral("texto"));
    // The repeated code did not put the empty placeholder over the stored text, nor add a second
    // row.
    EXPECT_EQ(reglas(QStringLiteral("empresa = 1 and pais = 858 and tipo = 2")),
              QStringList{QStringLiteral("50A|0|VALOR FIJO|1|texto|||||")});
}

// From the keyboard: F2 in "Campo" is the "+" beside it, which Tab passes by.
TEST_P(FormularioArmado, AgregarCampoConF2YTabNoParaEnElBoton)
{
    Tfrm_conf_armado f;
    elijo_todo(f, QStringLiteral("TRANSPORTES SUR"), QStringLiteral("URUGUAY"), QStringLiteral("CRT"));
    f.show();
    ASSERT_FOCO(f.cmbCampo);
    EXPECT_EQ(f.nuevo_destino->toolTip(), QStringLiteral("Agregar Campo (F2)"));

    PasosDialogos pasos;
    pasos.luego<TfrmNuevoCampo>([](TfrmNuevoCampo* d) {
        QTest::keyClicks(d->edtcampo, QStringLiteral("51b"));
        d->accept();
    });
    QTest::keyClick(f.cmbCampo, Qt::Key_F2);
    // The step only runs if the dialog opens, so a queue that is finished proves that the key
    // opened it.
    EXPECT_TRUE(pasos.terminados()) << "F2 did not open the new field dialog";
    EXPECT_EQ(f.cmbCampo->currentText(), QStringLiteral("51B"));

    // Tab from "Campo" goes to "Definir", past the "+" beside the list. (The window the dialog
    // closed over is activated again, as a desktop does.)
    ASSERT_FOCO(f.cmbCampo);
    QTest::keyClick(f.cmbCampo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.BitBtn1);
    // Only saves a picture of the window in the folder the variable names. No check depends on it.
    if (qEnvironmentVariableIsSet("DRAVOLT_CAPTURAS"))
        f.grab().save(qEnvironmentVariable("DRAVOLT_CAPTURAS") + QStringLiteral("/armado_campos.png"));
}

TEST_P(FormularioArmado, CopiarDesdeCopiarATodasEImportar)
{
    Tfrm_conf_armado f;
    // Messages of missing choices.
    f.BitBtn3Click();
    f.Button1Click();
    EXPECT_EQ(grabador.textos(TipoMensaje::Error),
              (std::vector<QString>{QStringLiteral("Debe seleccionar una empresa para configurar. "),
                                    QStringLiteral("Debe elegir tipo de documento.")}));
    grabador.limpio();

    // Import the reference rules of kind 2 for company 1, country Argentina.
    elijo_todo(f, QStringLiteral("TRANSPORTES SUR"), QStringLiteral("ARGENTINA"), QStringLiteral("CRT"));
    // An older rule of the same company and kind under another country. The import replaces the
    // company's rules of that kind in that country too, so this row must be gone although
    // Argentina is the one chosen.
    en_mic(QStringLiteral("insert into TR600017 (empresa, pais, tipo, nro_campo, orden, campo, baja_linea, valor) values "
                          "(1, 858, 2, '99', 0, 'VIEJO', 0, '')"));
    grabador.respondo({true});
    f.Button1Click();
    EXPECT_EQ(grabador.mensajes.front().texto, QStringLiteral("Se va a sobrescribir la configuracion para TRANSPORTES SUR"));
    // The number of shipped rules is read from the reference database, so the checks below do not
    // depend on a fixed count. They compare how many rows were copied, not what they hold.
    const QString referencia = filas(dna(), QStringLiteral("select count(*) from TR600017 where tipo = 2")).value(0);
    EXPECT_EQ(filas(mic(), QStringLiteral("select count(*) from TR600017 where empresa = 1 and pais = 32 and tipo = 2")),
              QStringList{referencia});
    EXPECT_EQ(filas(mic(), QStringLiteral("select count(*) from TR600017 where empresa = 1 and pais = 858")),
              QStringList{QStringLiteral("0")});
    EXPECT_GT(f.cmbCampo->count(), 0);

    // Copy to every company: the source company is skipped.
    grabador.limpio();
    {
        PasosDialogos pasos;
        // The dialog chooses the source of the copy. The targets are the other companies, under
        // the same country and kind.
        pasos.luego<TfrmArmadoCopiarDesde>([](TfrmArmadoCopiarDesde* d) {
            d->cmbTipo->setCurrentIndex(d->cmbTipo->findText(QStringLiteral("CRT")));
            d->empresa->setCurrentIndex(d->empresa->findText(QStringLiteral("TRANSPORTES SUR")));
            d->cmbpais->setCurrentIndex(d->cmbpais->findText(QStringLiteral("ARGENTINA")));
            d->accept();
        });
        grabador.respondo({true});
        f.BitBtn4Click();
    }
    EXPECT_EQ(grabador.mensajes.front().texto,
              QStringLiteral("Atencion: se van a sobreescribir todos los armados de campos, ¿continuar?"));
    for (int e : {2, 3})
        EXPECT_EQ(filas(mic(), QStringLiteral("select count(*) from TR600017 where empresa = %1 and pais = 32 and tipo = 2").arg(e)),
                  QStringList{referencia});
    // Counts the source company under every country and kind: its rules were neither emptied nor
    // doubled by the copy.
    EXPECT_EQ(filas(mic(), QStringLiteral("select count(*) from TR600017 where empresa = 1")), QStringList{referencia});

    // Copy from company 2 (kind 2) into company 3 as kind 1 (a kind may differ).
    elijo_todo(f, QStringLiteral("BORDE SUR"), QStringLiteral("BRASIL"), QStringLiteral("MIC"));
    {
        PasosDialogos pasos;
        pasos.luego<TfrmArmadoCopiarDesde>([](TfrmArmadoCopiarDesde* d) {
            d->cmbTipo->setCurrentIndex(d->cmbTipo->findText(QStringLiteral("CRT")));
            d->empresa->setCurrentIndex(d->empresa->findText(QStringLiteral("ANDES CARGA")));
            d->cmbpais->setCurrentIndex(d->cmbpais->findText(QStringLiteral("ARGENTINA")));
            d->accept();
        });
        f.BitBtn3Click();
    }
    // The rows are stored under the target's company, country and kind, here 3, 76 and 1, and not
    // under those of the source.
    EXPECT_EQ(filas(mic(), QStringLiteral("select count(*) from TR600017 where empresa = 3 and pais = 76 and tipo = 1")),
              QStringList{referencia});
    EXPECT_GT(f.cmbCampo->count(), 0);
}

TEST_P(FormularioArmado, TamanoDeLetraYSeparadorDeMiles)
{
    Tfrm_conf_armado f;
    // The kind is checked before the field: with neither chosen the first message is about the
    // document, and with the kind chosen it is about the field.
    f.BitBtn5Click();
    elijo(f.cmbTipo, QStringLiteral("CRT"));
    f.BitBtn5Click();
    EXPECT_EQ(grabador.textos(TipoMensaje::Error),
              (std::vector<QString>{QStringLiteral("Falta documento"), QStringLiteral("Falta campo")}));
    grabador.limpio();

    f.cmbCampo->addItem(QStringLiteral("12"));
    f.cmbCampo->setCurrentIndex(0);
    const QString nombre = QStringLiteral("XMLCabezalCRTCAMPO120");
    const int antes = gl_plantilla_impresion->Campos.getFontSizeXPlantillaYNombre(2, nombre);
    // The loop below checks that the size does not change, which would say little without a real
    // size to start from.
    ASSERT_GT(antes, 0);
    // A fraction, a text and a negative number: only a positive whole number is taken, and each of
    // these leaves the size as it was.
    for (const QString& respuesta : {QStringLiteral("7.5"), QStringLiteral("x"), QStringLiteral("-3")}) {
        PasosDialogos pasos;
        pasos.luego<QInputDialog>([&](QInputDialog* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Tamaño de letra"));
            // The dialog opens with the size in force, so a refused answer does not come back in
            // the next round.
            EXPECT_EQ(d->textValue(), QString::number(antes));
            d->setTextValue(respuesta);
            d->accept();
        });
        f.BitBtn5Click();
        EXPECT_EQ(gl_plantilla_impresion->Campos.getFontSizeXPlantillaYNombre(2, nombre), antes) << respuesta.toStdString();
    }
    {
        PasosDialogos pasos;
        pasos.luego<QInputDialog>([](QInputDialog* d) {
            d->setTextValue(QStringLiteral("11"));
            d->accept();
        });
        f.BitBtn5Click();
    }
    EXPECT_EQ(gl_plantilla_impresion->Campos.getFontSizeXPlantillaYNombre(2, nombre), 11);

    // The separator: every FLOAT mask of the chosen set.
    grabador.limpio();
    f.cmbSeparadorMiles->setCurrentIndex(1);
    // Setting the index from code does not run the handler, so it is called by hand. The single
    // message expected shows that it ran once.
    f.cmbSeparadorMilesChange();
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("Debe seleccionar una empresa")});
    elijo_todo(f, QStringLiteral("TRANSPORTES SUR"), QStringLiteral("ARGENTINA"), QStringLiteral("CRT"));
    en_mic(QStringLiteral("insert into TR600017 (empresa, pais, tipo, nro_campo, orden, campo, baja_linea, valor, "
                          "tipo_formato, formato) values (1, 32, 2, '12', 0, 'BRUTO', 0, '', 'FLOAT', '#.##0,00')"));
    grabador.limpio();
    grabador.respondo({true});
    elijo(f.cmbSeparadorMiles, QStringLiteral("Coma"));
    f.cmbSeparadorMilesChange();
    EXPECT_EQ(grabador.mensajes.front().texto, QStringLiteral("Se cambiara el separador de miles a Coma ¿Continua?"));
    // Both signs change places: 1234.5 printed as 1.234,50 becomes 1,234.50. Changing only the
    // thousands sign would leave a mask with two commas, "#,##0,00".
    EXPECT_EQ(filas(mic(), QStringLiteral("select formato from TR600017 where empresa = 1 and tipo_formato = 'FLOAT'")),
              QStringList{QStringLiteral("#,##0.00")});
}

// The tests take a parameter, so they run only through this line, once for each database engine.
INSTANCIO_MOTORES(FormularioArmado);

}  // namespace
