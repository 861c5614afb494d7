// The CRT listings, the deletion of CRTs no manifest carries, the settlement and the customs
// image forms offscreen on SQLite and PostgreSQL: their questions, their lists and what they
// write, "Planilla" read back from the file.
#include "formularios_crt.h"

#include "app/objetos.h"
#include "parties/te_empresa.h"

#include "crt/forms/frm_crt_imagenes.h"
#include "crt/forms/frmelimino_crt.h"
#include "crt/forms/frmlistadocrts.h"
#include "crt/te_mic_crt_imagenes.h"
#include "mic/te_mic.h"
#include "office/entorno_prueba.h"
#include "office/lector_xlsx.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QGroupBox>
#include <QToolButton>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

class ListadosCrt : public PruebaFormulariosCrt {
protected:
    void TearDown() override
    {
        for (const Apertura& a : programas.aperturas)
            QFile::remove(a.archivo);
        PruebaFormulariosCrt::TearDown();
    }

    // A manifest that carries the CRT and allocates packages of its first line.
    void afecto(int mic, const QString& numero, int cod_crt, double bultos)
    {
        if (cuento(QStringLiteral("TR600007"), QStringLiteral("codigo = %1").arg(mic)) == 0)
            en_mic(QStringLiteral("insert into TR600007 (codigo, numero, empresa) values (%1, '%2', %3)")
                       .arg(mic)
                       .arg(numero)
                       .arg(empresa_sur));
        en_mic(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, operacion) values (%1, 0, %2, '')").arg(mic).arg(cod_crt));
        en_mic(QStringLiteral("insert into TR600009 (codigo, orden, cod_crt, linea, bultos, valor, pesobruto, monto_flete, "
                              "monto_seguro) values (%1, 0, %2, 1, %3, 1, 1, 1, 0)")
                   .arg(mic)
                   .arg(cod_crt)
                   .arg(bultos));
    }

    ProgramasDePrueba programas;
};

TEST_P(ListadosCrt, ListadoYAfectaciones)
{
    const int a = guardo_crt(QStringLiteral("L-1"), empresa_sur, {5, 3});
    guardo_crt(QStringLiteral("L-2"), empresa_norte, {1});
    afecto(70, QStringLiteral("MIC-70"), a, 2);

    TfrmListadoCrts f;
    EXPECT_EQ(f.windowTitle(), "Listado de Conocimientos");
    EXPECT_EQ(f.empresas->currentIndex(), -1);
    EXPECT_EQ(f.mskHasta->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    pulso(f.Button2);
    EXPECT_EQ(ultimo_error(), "No hay elementos en la lista");
    EXPECT_TRUE(programas.aperturas.empty());

    f.mskDesde->setText(QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
    pulso(f.Button1);
    EXPECT_EQ(ultimo_error(), "fecha desde no puede ser mayor que fecha hasta.");
    f.mskDesde->setText(QStringLiteral("31/02/2026"));
    pulso(f.Button1);
    EXPECT_EQ(ultimo_error(), "Fecha desde invalida");
    f.mskDesde->setText(QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    f.mskHasta->clear();
    pulso(f.Button1);
    EXPECT_EQ(ultimo_error(), "Fecha hasta invalida");
    f.mskHasta->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    mensajes.limpio();
    pulso(f.Button1);
    EXPECT_EQ(errores(), std::vector<QString>{});
    EXPECT_EQ(columna_lista(f.lvCrt, 0), (QStringList{"L-1", "L-1", "L-2"}));

    // A number searches without dates.
    f.mskDesde->setText(QStringLiteral("01/01/2000"));
    f.mskHasta->setText(QStringLiteral("02/01/2000"));
    tecleo(f.txtNumero, QStringLiteral("l-2"));
    pulso(f.Button1);
    EXPECT_EQ(columna_lista(f.lvCrt, 0), (QStringList{"L-2"}));
    f.txtNumero->clear();
    f.mskDesde->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    f.mskHasta->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    elijo(f.empresas, QStringLiteral("TRANSPORTES SUR"));
    pulso(f.Button1);
    ASSERT_EQ(f.lvCrt->topLevelItemCount(), 2);

    pulso(f.Button2);
    ASSERT_EQ(programas.aperturas.size(), 1u);
    {
        const LectorXlsx hoja(programas.aperturas[0].archivo);
        ASSERT_TRUE(hoja.valido());
        EXPECT_EQ(hoja.celda(0, "A1").valor, "Numero");
        EXPECT_EQ(hoja.celda(0, "B1").valor, "Linea");
        EXPECT_EQ(hoja.celda(0, "A2").valor, "L-1");
        EXPECT_EQ(hoja.celda(0, "A3").valor, "L-1");
        EXPECT_FALSE(hoja.celda(0, "A4").existe);
    }

    // The manifests of the chosen row.
    f.lvCrt->setCurrentItem(f.lvCrt->topLevelItem(0));
    PasosDialogos pasos;
    pasos.luego<TfrmAfectacionesManifiestos>([&](TfrmAfectacionesManifiestos* m) {
        EXPECT_EQ(m->windowTitle(), "Listado de manifiestos afectados con el crt: L-1");
        EXPECT_EQ(columna_lista(m->lvMics, 0), QStringList{"MIC-70"});
        pulso(m->Button2);
        pulso(m->btnCancelar);
    });
    f.VerMicsafectados1->trigger();
    ASSERT_EQ(programas.aperturas.size(), 2u);
    const LectorXlsx hoja(programas.aperturas[1].archivo);
    ASSERT_TRUE(hoja.valido());
    EXPECT_EQ(hoja.celda(0, "A1").valor, "");
    EXPECT_EQ(hoja.celda(0, "A4").valor, "Manifiesto");
    EXPECT_EQ(hoja.celda(0, "A5").valor, "MIC-70");

    // Opened for one manifest, the filters hidden.
    TfrmListadoCrts g;
    g.muestro_de_mic(70);
    EXPECT_TRUE(g.Panel1->isHidden());
    EXPECT_EQ(columna_lista(g.lvCrt, 0), (QStringList{"L-1", "L-1"}));

    TfrmAfectacionesManifiestos vacia;
    mensajes.limpio();
    pulso(vacia.Button2);
    EXPECT_EQ(ultimo_error(), "No hay elementos en la lista");
}

TEST_P(ListadosCrt, EliminoLosNoAfectados)
{
    const int a = guardo_crt(QStringLiteral("E-1"), empresa_sur, {1});
    const int b = guardo_crt(QStringLiteral("E-2"), empresa_sur, {1});
    guardo_crt(QStringLiteral("E-3"), empresa_sur, {1});
    afecto(80, QStringLiteral("MIC-80"), a, 1);

    {
        // It opens on the default company.
        const QString antes = gl_empresa_def;
        gl_empresa_def = QStringLiteral("TRANSPORTES SUR");
        Tfrmelimino_crt d;
        EXPECT_EQ(d.empresa->currentText(), "TRANSPORTES SUR");
        gl_empresa_def = antes;
    }
    Tfrmelimino_crt f;
    EXPECT_EQ(f.windowTitle(), "Eliminar Crt's NO Afectados");
    pulso(f.btnBuscar);
    EXPECT_EQ(ultimo_error(), "Es necesario seleccionar una empresa");
    elijo(f.empresa, QStringLiteral("TRANSPORTES SUR"));
    f.txtFechaDesde->setText(QStringLiteral("32/01/2026"));
    pulso(f.btnBuscar);
    EXPECT_EQ(ultimo_error(), "Fecha desde incorrecta");
    f.txtFechaDesde->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    pulso(f.CheckBox1);
    mensajes.limpio();
    pulso(f.btnBuscar);
    EXPECT_EQ(errores(), std::vector<QString>{});
    EXPECT_EQ(columna_lista(f.lista, 0), (QStringList{"E-2", "E-3"}));
    EXPECT_EQ(f.lista->topLevelItem(0)->checkState(0), Qt::Checked);

    // Another workstation puts E-2 on a manifest after the search.
    afecto(81, QStringLiteral("MIC-81"), b, 1);
    mensajes.respondo({false});
    pulso(f.SpeedButton1);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Advertencia), std::vector<QString>{"Va a eliminar 2 CRT: E-2, E-3. ¿Continua?"});
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), 3);
    mensajes.respondo({true});
    pulso(f.SpeedButton1);
    EXPECT_EQ(ultimo_error(), "No se eliminaron los CRT afectados a un MIC: E-2");
    EXPECT_EQ(PruebaPasos::filas(mic(), QStringLiteral("select numero from TR600004 order by numero")), (QStringList{"E-1", "E-2"}));
    EXPECT_EQ(cuento(QStringLiteral("TR600003")), 2);
    EXPECT_EQ(f.lista->topLevelItemCount(), 0);
}

TEST_P(ListadosCrt, SaldoLosMarcados)
{
    guardo_crt(QStringLiteral("S-1"), empresa_sur, {1});
    guardo_crt(QStringLiteral("S-2"), empresa_sur, {1, 2});
    guardo_crt(QStringLiteral("N-1"), empresa_norte, {1});
    Tfrm_saldar_crts f;
    EXPECT_EQ(f.windowTitle(), "Saldar Crt's");
    EXPECT_EQ(f.lista->topLevelItemCount(), 0);
    elijo(f.empresa, QStringLiteral("TRANSPORTES SUR"));
    EXPECT_EQ(columna_lista(f.lista, 0), (QStringList{"S-1", "S-2"}));
    f.lista->topLevelItem(1)->setCheckState(0, Qt::Checked);
    mensajes.respondo({true});
    pulso(f.SpeedButton1);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Advertencia), std::vector<QString>{"Va a saldar 1 CRT: S-2. ¿Continua?"});
    EXPECT_EQ(columna_lista(f.lista, 0), (QStringList{"S-1"}));
    EXPECT_EQ(cuento(QStringLiteral("TR600003"), QStringLiteral("saldo = 1")), 2);

    // A long choice: the question names the first ten, and No settles none.
    for (int i = 3; i <= 13; ++i)
        guardo_crt(QStringLiteral("S-%1").arg(i), empresa_sur, {1});
    elijo(f.empresa, QStringLiteral("TRANSPORTES SUR"));
    pulso(f.CheckBox1);
    mensajes.limpio();
    mensajes.respondo({false});
    pulso(f.SpeedButton1);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Advertencia),
              std::vector<QString>{"Va a saldar 12 CRT: S-1, S-10, S-11, S-12, S-13, S-3, S-4, S-5, S-6, S-7 y 2 más. ¿Continua?"});
    EXPECT_EQ(cuento(QStringLiteral("TR600003"), QStringLiteral("saldo = 1")), 13);
}

TEST_P(ListadosCrt, ImagenesDelCrtEnSusManifiestos)
{
    const int cod = guardo_crt(QStringLiteral("I-1"), empresa_sur, {1});
    en_mic(QStringLiteral("update TR600004 set imagen = 4 where codigo = %1").arg(cod));
    afecto(90, QStringLiteral("MIC-90"), cod, 1);
    afecto(91, QStringLiteral("MIC-91"), cod, 0.5);
    en_mic(QStringLiteral("insert into TR600128 (mic, crt, orden, imagen, secuencial, operacion) values (90, %1, 0, 4, 1, '')").arg(cod));
    en_mic(QStringLiteral("insert into TR600128 (mic, crt, orden, imagen, secuencial, operacion) values (91, %1, 0, 4, 1, 'A')").arg(cod));

    gl_mics_lista->inicializar();
    gl_mics_lista->cargo_por_crt_imagenes(cod);
    TfrmCrtImagenes f;
    f.codCrt = cod;
    f.cargo_form();
    f.show();
    EXPECT_EQ(f.txtEmpresa->text(), "TRANSPORTES SUR");
    EXPECT_EQ(f.txtCrt->text(), "I-1");
    EXPECT_EQ(columna_lista(f.lvMics, 0), (QStringList{"MIC-90", "MIC-91"}));

    pulso(f.btnActualizar);
    EXPECT_EQ(ultimo_error(), "Falta seleccionar mic");
    f.lvMics->topLevelItem(0)->setCheckState(0, Qt::Checked);
    tecleo(f.txtImagen, QStringLiteral("9a"));
    pulso(f.btnActualizar);
    EXPECT_EQ(ultimo_error(), "Imagen incorrecta");
    EXPECT_EQ(f.focusWidget(), f.txtImagen);
    tecleo(f.txtImagen, QStringLiteral("9"));
    pulso(f.btnActualizar);
    EXPECT_EQ(ultimo_error(), "Secuencial incorrecto");
    tecleo(f.txtSecuencial, QStringLiteral("2"));
    pulso(f.btnActualizar);
    EXPECT_EQ(ultimo_error(), "Falta operacion");
    elijo(f.cmbOperacion, QStringLiteral("Alta"));
    mensajes.limpio();
    pulso(f.btnActualizar);
    EXPECT_EQ(errores(), std::vector<QString>{});
    EXPECT_EQ(fila_lista(f.lvMics, 0), (QStringList{"MIC-90", "9", "2", "Alta"}));
    EXPECT_EQ(f.txtImagen->text(), "");

    // A failing write keeps the form open and writes nothing.
    en_mic(QStringLiteral("alter table TR600128 rename to TR600128X"));
    mensajes.respondo({true});
    pulso(f.btnAceptar);
    EXPECT_TRUE(ultimo_error().startsWith("No se pudieron guardar las imagenes. Error: ")) << ultimo_error().toStdString();
    EXPECT_NE(f.result(), QDialog::Accepted);
    en_mic(QStringLiteral("alter table TR600128X rename to TR600128"));
    EXPECT_EQ(entero(mic(), QStringLiteral("select imagen from TR600004 where codigo = %1").arg(cod)), 4);
    EXPECT_EQ(cuento(QStringLiteral("TR600128")), 2);

    mensajes.limpio();
    mensajes.respondo({true});
    pulso(f.btnAceptar);
    EXPECT_EQ(errores(), std::vector<QString>{});
    EXPECT_EQ(mensajes.textos(TipoMensaje::Advertencia), std::vector<QString>{"¿Confirma cambios?"});
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(PruebaPasos::filas(mic(), QStringLiteral("select mic, orden, imagen, secuencial, operacion from TR600128 "
                                                       "order by mic, orden")),
              (QStringList{"90|0|4|1|", "90|1|9|2|A", "91|0|4|1|A"}));
    EXPECT_EQ(entero(mic(), QStringLiteral("select imagen from TR600004 where codigo = %1").arg(cod)), 9);
    EXPECT_EQ(PruebaPasos::filas(mic(), QStringLiteral("select codigo, operacion from TR600008 order by codigo")),
              (QStringList{"90|I", "91|I"}));

    // Without an image added, "Aceptar" leaves the CRT's image alone.
    gl_mics_lista->inicializar();
    gl_mics_lista->cargo_por_crt_imagenes(cod);
    TfrmCrtImagenes g;
    g.codCrt = cod;
    g.cargo_form();
    en_mic(QStringLiteral("update TR600004 set imagen = 5 where codigo = %1").arg(cod));
    mensajes.respondo({true});
    pulso(g.btnAceptar);
    EXPECT_EQ(g.result(), QDialog::Accepted);
    EXPECT_EQ(entero(mic(), QStringLiteral("select imagen from TR600004 where codigo = %1").arg(cod)), 5);
}

TEST_P(ListadosCrt, HistoricoEImagenesDeUnManifiesto)
{
    mic_lista m;
    m.numero = QStringLiteral("MIC-1");
    for (const auto& [num, op] : std::vector<std::pair<int, QString>>{{1, QString()}, {2, QStringLiteral("A")}, {3, QStringLiteral("B")}}) {
        mic_crt_imagen& i = m.imagenes.add();
        i.imagen = num;
        i.secuencial = num;
        i.operacion = op;
    }
    TfrmCrtImagenesLineas h;
    h.mic = &m;
    h.cargo_form();
    EXPECT_EQ(h.windowTitle(), "MIC: MIC-1");
    EXPECT_EQ(columna_lista(h.lvImagenes, 2), (QStringList{"Procesado", "Alta", "Baja"}));
    mensajes.respondo({true, true});
    h.lvImagenes->setCurrentItem(h.lvImagenes->topLevelItem(2));
    h.Eliminar1->trigger();     // already "B": no question, no change
    h.lvImagenes->setCurrentItem(h.lvImagenes->topLevelItem(1));
    h.Eliminar1->trigger();     // "A": removed
    h.lvImagenes->setCurrentItem(h.lvImagenes->topLevelItem(0));
    h.Eliminar1->trigger();     // no code: to be cancelled
    EXPECT_EQ(mensajes.textos(TipoMensaje::Advertencia).size(), 2u);
    EXPECT_EQ(columna_lista(h.lvImagenes, 0), (QStringList{"1", "3"}));
    EXPECT_EQ(columna_lista(h.lvImagenes, 2), (QStringList{"Baja", "Baja"}));

    Mic_CRT c;
    c.imagen = 7;
    TfrmImgLineasCrt g;
    g.crt = &c;
    g.cargo_form();
    EXPECT_EQ(fila_lista(g.lvImagenes, 0), (QStringList{"7", "0", "0", "Pendiente", "Alta de: 7"}));
    EXPECT_TRUE(g.grpSecuencial->isHidden());
    g.EnviarcomoBaja1->trigger();
    EXPECT_EQ(c.imagen, 7);
    mensajes.limpio();
    pulso(g.btnActualizar);
    EXPECT_EQ(ultimo_error(), "Imagen invalida");
    tecleo(g.txtImagen, QStringLiteral("5"));
    tecleo(g.txtSecuencial, QStringLiteral("3"));
    pulso(g.btnActualizar);
    EXPECT_EQ(ultimo_error(), "Operacion invalida");
    elijo(g.cmbOperacion, QStringLiteral("Baja"));
    pulso(g.btnActualizar);
    EXPECT_EQ(c.imagen, 0);
    EXPECT_EQ(c.imagen_num, 5);
    EXPECT_EQ(c.sec_imagen, 2);
    EXPECT_EQ(c.sec_imagen_num, 3);
    EXPECT_EQ(fila_lista(g.lvImagenes, 0).value(3), "Anulado");
}

INSTANCIO_MOTORES(ListadosCrt);

}  // namespace
