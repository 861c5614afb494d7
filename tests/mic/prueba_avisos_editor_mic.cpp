// The manifest editor tells the clerk which boxes the manifest will print empty for data he can
// complete (the truck's capacity and year, boxes 13 and 14; a carried CRT's origin of the goods,
// box 26), as the import does, and saves all the same.

#include "editor_mic_prueba.h"
#include "mic/forms/frm_manifiestos.h"

#include <QLabel>

namespace dravolt::pruebas {
namespace {

class AvisosMic : public EditorMic {};

TEST_P(AvisosMic, LasCasillasQueSeImprimenVaciasSeAvisanSinImpedirGuardar)
{
    const QString camion = QStringLiteral("El camión SAA1001 no tiene capacidad de arrastre (casilla 13) ni año (casilla 14); "
                                          "el MIC las imprime vacías hasta completarlas en el camión.");
    const QString solo_anio = QStringLiteral("El camión SAA1001 no tiene año (casilla 14); el MIC la imprime vacía hasta "
                                             "completarla en el camión.");
    struct Caso {
        const char* nombre;
        const char* camion;             // TR600005's arrastre and ano
        bool con_origen;                // the CRT names the origin of its goods
        QString aviso;                  // empty: no notice shown
    };
    const Caso casos[] = {
        {"camion sin capacidad ni anio", "arrastre = 0, ano = 0", true, camion},
        {"camion sin anio", "arrastre = 40, ano = 0", true, solo_anio},
        {"crt sin origen", "arrastre = 40, ano = 2019", false,
         QStringLiteral("El CRT CRT-A3 no indica el origen de las mercaderías: el MIC imprime vacía su casilla 26 hasta "
                        "completarlo (ábralo con \"Modificar CRT\").")},
        {"todo completo", "arrastre = 40, ano = 2019", true, QString()},
        {"nada completo", "arrastre = 0, ano = 0", false,
         camion + QStringLiteral("\nEl CRT CRT-A5 no indica el origen de las mercaderías: el MIC imprime vacía su casilla 26 "
                                 "hasta completarlo (ábralo con \"Modificar CRT\").")},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString numero_crt = QStringLiteral("CRT-A%1").arg(++n);
        const int cod_crt = guardo_crt(numero_crt, {5});
        if (c.con_origen)
            ejecuto(QStringLiteral("update TR600004 set origen_mercaderia = 858 where codigo = %1").arg(cod_crt));
        ejecuto(QStringLiteral("update TR600005 set %1 where codigo = %2").arg(QLatin1String(c.camion)).arg(k.camion));
        int cod = 0;
        gl_mic->inicializo();
        {
            TFrm_Manifiestos f;
            lleno_cabezal(f, QStringLiteral("UY-A%1").arg(n));
            asigno(f, numero_crt, 0);
            EXPECT_EQ(f.aviso_casillas->text(), c.aviso);
            EXPECT_EQ(f.aviso_casillas->isHidden(), c.aviso.isEmpty());
            f.okClick();
            ASSERT_EQ(f.result(), QDialog::Accepted);
            cod = gl_mic->id();
        }
        // Said again when the stored manifest is opened.
        ASSERT_TRUE(gl_mic->cargo(cod));
        TFrm_Manifiestos f;
        f.alta = false;
        f.Cargo_form();
        EXPECT_EQ(f.aviso_casillas->text(), c.aviso);
        EXPECT_EQ(f.aviso_casillas->isHidden(), c.aviso.isEmpty());
    }
}

INSTANCIO_MOTORES(AvisosMic);

}  // namespace
}  // namespace dravolt::pruebas
