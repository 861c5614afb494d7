// The package type and currency the manifest's line editor changes in a carried CRT line wait for
// the manifest's save, and follow what the line editor shows: a change the save refuses can be
// taken back, and the manifest is then saved.

#include "editor_mic_prueba.h"
#include "app/dialogos_prueba.h"
#include "mic/editor_mic.h"
#include "mic/forms/frm_manifiestos.h"
#include "mic/forms/modi_linea.h"

#include <QAction>

#include <functional>
#include <vector>

namespace dravolt::pruebas {
namespace {

class CambiosLineasMic : public EditorMic {
protected:
    // The line editor of the first carried line, shown, then `paso` and its "Aceptar".
    void en_editor_de_linea(TFrm_Manifiestos& f, const std::function<void(Tmodi_linea*)>& paso)
    {
        ASSERT_GT(f.lineas->topLevelItemCount(), 0);
        f.lineas->setCurrentItem(f.lineas->topLevelItem(0));
        PasosDialogos pasos;
        pasos.luego<Tmodi_linea>([paso](Tmodi_linea* d) {
            paso(d);
            d->BitBtn1Click();
        });
        f.Modificar2->trigger();
        EXPECT_TRUE(pasos.terminados());
    }
};

// The first item of the list other than `salvo`.
QString otro_que(const QComboBox* c, const QString& salvo)
{
    for (int i = 0; i < c->count(); ++i)
        if (!c->itemText(i).isEmpty() && c->itemText(i) != salvo)
            return c->itemText(i);
    return QString();
}

// Another manifest carries part of the CRT line, so the line's goods cannot change. The clerk
// changes them in the line editor, the save refuses and says why; the clerk puts them back in
// the line editor (which shows the change still waiting), and the manifest is saved with the
// CRT line as it was.
TEST_P(CambiosLineasMic, UnCambioRechazadoSeDeshaceYElManifiestoSeGuarda)
{
    struct Clase {
        const char* nombre;
        QComboBox* Tmodi_linea::*combo;
    };
    const Clase clases[] = {
        {"tipo de bulto", &Tmodi_linea::cod_bulto},
        {"moneda", &Tmodi_linea::monedas},
    };
    int n = 0;
    for (const Clase& c : clases) {
        SCOPED_TRACE(c.nombre);
        ++n;
        const int crt_ = guardo_crt(QStringLiteral("CRT-L%1").arg(n), {10});
        ejecuto(QStringLiteral("insert into TR600007 (codigo, numero, empresa, tipo) values (%1, 'UY-OTRO%2', %3, 1)")
                    .arg(5000 + 100 * n)
                    .arg(n)
                    .arg(k.empresa));
        ejecuto(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, operacion) values (%1, 0, %2, 'A')").arg(5000 + 100 * n).arg(crt_));
        ejecuto(QStringLiteral("insert into TR600009 (codigo, orden, cod_crt, linea, bultos, operacion, tipobulto) "
                               "values (%1, 0, %2, 1, 4, 'A', 'BX')")
                    .arg(5000 + 100 * n)
                    .arg(crt_));

        gl_mic->inicializo();
        TFrm_Manifiestos f;
        lleno_cabezal(f, QStringLiteral("UY-C%1").arg(n));
        asigno(f, QStringLiteral("CRT-L%1").arg(n), 0);
        QString guardado, cambiado;
        en_editor_de_linea(f, [&](Tmodi_linea* d) {
            guardado = (d->*c.combo)->currentText();
            cambiado = otro_que(d->*c.combo, guardado);
            ASSERT_FALSE(cambiado.isEmpty());
            elijo(d->*c.combo, cambiado);
        });
        grabador.limpio();
        f.okClick();
        ASSERT_NE(f.result(), QDialog::Accepted);
        const auto errores = grabador.textos(TipoMensaje::Error);
        ASSERT_EQ(errores.size(), 1u);
        EXPECT_TRUE(errores[0].contains(QStringLiteral("UY-OTRO%1").arg(n))) << errores[0].toStdString();

        // Put back: the line editor shows the change waiting, and the clerk chooses what was
        // stored.
        en_editor_de_linea(f, [&](Tmodi_linea* d) {
            EXPECT_EQ((d->*c.combo)->currentText(), cambiado);
            elijo(d->*c.combo, guardado);
        });
        EXPECT_TRUE(f.cambios_lineas.empty());
        grabador.limpio();
        f.okClick();
        ASSERT_EQ(f.result(), QDialog::Accepted) << (grabador.textos(TipoMensaje::Error).empty()
                                                         ? std::string()
                                                         : grabador.textos(TipoMensaje::Error).front().toStdString());
        EXPECT_EQ(filas_sql(db(), QStringLiteral("select tipobulto, moneda from TR600003 where numero = %1").arg(crt_)),
                  QStringList{QStringLiteral("BX|840")});
        EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600009 where cod_crt = %1").arg(crt_)), 2);
    }
}

// The changes that wait for the save follow the line editor: a later change of the same line
// replaces the earlier one, and only what differs from the stored line waits.
TEST(CambiosLineaCrt, SiguenLoQueMuestraElEditorDeLinea)
{
    std::vector<CambioLineaCrt> cambios;
    const auto mostrado = [](int linea, const char* bulto, int moneda) {
        return cambio_mostrado({7, linea, QString::fromLatin1(bulto), moneda}, QStringLiteral("BX"), 840);
    };
    const auto hay = [&] {
        QStringList r;
        for (const CambioLineaCrt& c : cambios)
            r << QStringLiteral("%1:%2:%3").arg(c.linea).arg(c.tipo_bulto.value_or(QStringLiteral("-"))).arg(c.moneda.value_or(0));
        return r.join(QLatin1Char(' '));
    };
    anoto_cambio_linea(cambios, mostrado(1, "CS", 840));
    EXPECT_EQ(hay(), "1:CS:0");
    anoto_cambio_linea(cambios, mostrado(2, "BX", 858));
    EXPECT_EQ(hay(), "1:CS:0 2:-:858");
    anoto_cambio_linea(cambios, mostrado(1, "CS", 858));
    EXPECT_EQ(hay(), "2:-:858 1:CS:858");
    anoto_cambio_linea(cambios, mostrado(1, "BX ", 858));
    EXPECT_EQ(hay(), "2:-:858 1:-:858");
    anoto_cambio_linea(cambios, mostrado(1, "BX", 840));
    EXPECT_EQ(hay(), "2:-:858");
    ASSERT_NE(cambio_de_linea(cambios, 7, 2), nullptr);
    EXPECT_EQ(cambio_de_linea(cambios, 7, 1), nullptr);
}

INSTANCIO_MOTORES(CambiosLineasMic);

}  // namespace
}  // namespace dravolt::pruebas
