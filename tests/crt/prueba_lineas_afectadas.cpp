// The CRT lines that manifests carry: a save that would delete one or give it another number is
// refused whichever caller asks, naming the manifests (those customs numbered first, with their
// customs number), and nothing is written; the CRT itself cannot be deleted while carried.
#include "crt_prueba.h"

#include "crt/guardado_crt.h"
#include "crt/lineas_crt.h"

#include <functional>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Both kinds of refusal below reach the user behind this prefix; the tests compare whole messages,
// so wording and manifest order count.
const QString kError = QStringLiteral("Ocurrieron errores al intentar guardar el crt. Error: ");

class LineasAfectadas : public PruebaCrt {
protected:
    void SetUp() override
    {
        PruebaCrt::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Wine, peaches and oil; two manifests carry the peaches (line 2), one of them numbered
        // by customs, and it is the one named first though its number sorts after the other's.
        cod = guardo_crt(QStringLiteral("UY4567000127"), 1, {1200, 300, 50});
        ejecuto(QStringLiteral("insert into TR600007 (codigo, numero, empresa, numero_dna) values "
                               "(26, 'UY4567000126', 1, '26001MIC000123X')"));
        ejecuto(QStringLiteral("insert into TR600007 (codigo, numero, empresa, numero_dna) values "
                               "(20, 'UY4567000120', 1, '')"));
        afecto(26, cod, 2, 300);
        // An allocation of 0 packages still makes the line carried: this manifest is named in the
        // refusals like the other.
        afecto(20, cod, 2, 0);
    }

    QString descripcion_afectada()
    {
        return texto(QStringLiteral("select l.descripcion from TR600003 l, TR600009 a where l.numero = a.cod_crt "
                                    "and l.linea = a.linea and a.codigo = 26"));
    }

    int cod = 0;
    // Collects messages for the whole test, so each case empties it before its own save.
    GrabadorMensajes mensajes;
};

// The editor's way of removing a line: the rest renumbered from 1 by position.
void quito(crt& c, int posicion, bool renumero = true)
{
    // Only linea changes on the copies; linea_guardada keeps the number each line is stored under,
    // which tells a renumbered line from one that stayed.
    std::vector<crt_lin> lineas = c.copia_lineas();
    lineas.erase(lineas.begin() + posicion);
    if (renumero)
        for (std::size_t i = 0; i < lineas.size(); ++i)
            lineas[i].linea = static_cast<int>(i) + 1;
    c.reemplazo_lineas(lineas);
}

TEST_P(LineasAfectadas, UnGuardadoNoBorraNiRenumeraUnaLineaLlevada)
{
    const QString rechazo = kError
                            + QStringLiteral("La linea 2 del CRT UY4567000127 está afectada en los MIC UY4567000126 "
                                             "(DNA 26001MIC000123X), UY4567000120: no se puede eliminar ni cambiar "
                                             "su número. Quítela primero de esos manifiestos; no se guardó nada.");
    struct Caso {
        const char* nombre;
        std::function<void(crt&)> cambio;
        bool rechazado;
    };
    const Caso casos[] = {
        {"quito la linea llevada", [](crt& c) { quito(c, 1); }, true},
        {"quito la linea anterior, que la renumera", [](crt& c) { quito(c, 0); }, true},
        {"doy su numero a otra linea", [](crt& c) {
             // After the swap numbers 1 to 3 all still exist, so looking for a missing number
             // would find nothing; the peaches are refused because they would be stored as 3.
             c.get_item(1)->linea = 3;
             c.get_item(2)->linea = 2;
         },
         true},
        {"una linea nueva con su numero", [](crt& c) {
             // The numbers left are 1 and 3, and the new line takes the free 2. The allocations
             // would then point at other goods.
             quito(c, 1, false);
             crt_lin& l = c.add();
             l.linea = 2;
             l.bultos = 1;
             l.setDescripcion(QStringLiteral("OTRA"));
         },
         true},
        {"quito la linea posterior", [](crt& c) { quito(c, 2); }, false},
        {"quito la anterior sin renumerar", [](crt& c) { quito(c, 0, false); }, false},
        {"cambio los bultos de la llevada", [](crt& c) { c.get_item(1)->bultos = 250; }, false},
        {"agrego una linea al final", [](crt& c) {
             crt_lin& l = c.add();
             l.linea = 4;
             l.bultos = 5;
             l.setDescripcion(QStringLiteral("NUEVA"));
         },
         false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QStringList antes = filas_guardadas(cod);
        crt c(db());
        ASSERT_TRUE(c.cargo(cod));
        caso.cambio(c);
        mensajes.limpio();
        // A refused salvo does not throw: it returns false and sends one error.
        const bool guardado = c.salvo();
        EXPECT_EQ(guardado, !caso.rechazado);
        if (caso.rechazado) {
            EXPECT_EQ(mensajes.textos(TipoMensaje::Error), std::vector<QString>{rechazo});
            EXPECT_EQ(filas_guardadas(cod), antes) << "nothing written";
        }
        // The manifest's allocation still names the peaches.
        EXPECT_EQ(descripcion_afectada(), "MERCADERIA 2");
        // Each case starts from the CRT as it was.
        if (guardado) {
            // Only an accepted case needs this repair, since a refused one wrote nothing.
            crt r(db());
            ASSERT_TRUE(r.cargo(cod));
            std::vector<crt_lin> lineas;
            for (int i = 1; i <= 3; ++i) {
                crt_lin l;
                l.inicializo_linea();
                l.linea = i;
                l.bultos = i == 1 ? 1200 : i == 2 ? 300 : 50;
                l.tipobulto = QStringLiteral("CJ");
                l.setDescripcion(QStringLiteral("MERCADERIA %1").arg(i));
                l.linea_guardada = r.get_linea(i) ? i : 0;
                lineas.push_back(l);
            }
            r.reemplazo_lineas(lineas);
            ASSERT_TRUE(r.salvo());
        }
    }
}

TEST_P(LineasAfectadas, UnGuardadoNoCambiaLaMercaderiaDeUnaLineaLlevada)
{
    // The goods the manifests were given stay: the description (short or long), the package type
    // and the currency of the carried line, refused with the message of the rule the manifest
    // editor and the import meet; its quantities and the other lines may change.
    const QString rechazo = kError
                            + QStringLiteral("La linea 2 del CRT UY4567000127 está afectada en los MIC UY4567000126 "
                                             "(DNA 26001MIC000123X), UY4567000120: no se puede cambiar su descripción, "
                                             "su tipo de bulto ni su moneda. Quítela primero de esos manifiestos; no "
                                             "se guardó nada.");
    // 12 characters, 300 blanks and then more text from position 313 on. The first 240 differ from
    // the stored text only in trailing blanks, which count as no change, so the difference shows
    // only when the whole description is compared.
    const QString larga = QStringLiteral("MERCADERIA 2") + QString(300, QLatin1Char(' ')) + QStringLiteral("Y ALGO MAS");
    const QString moneda_guardada = texto(QStringLiteral("select moneda from TR600003 where numero = %1 and linea = 2").arg(cod));
    // 858 is the currency the cases switch to; if the line already had it, that case would change
    // nothing and its refusal could not be expected.
    ASSERT_NE(moneda_guardada.toInt(), 858);
    struct Caso {
        const char* nombre;
        std::function<void(crt&)> cambio;
        bool rechazado;
    };
    const Caso casos[] = {
        {"otra descripcion", [](crt& c) { c.get_item(1)->setDescripcion(QStringLiteral("DURAZNOS")); }, true},
        {"otro tipo de bulto", [](crt& c) { c.get_item(1)->tipobulto = QStringLiteral("PAL"); }, true},
        {"otra moneda", [](crt& c) { c.get_item(1)->moneda = 858; }, true},
        {"otra moneda en una linea no llevada", [](crt& c) { c.get_item(2)->moneda = 858; }, false},
        {"la descripcion larga crece tras los 240 caracteres",
         [&](crt& c) { c.get_item(1)->setDescripcion(larga); }, true},
        {"blancos al final", [](crt& c) { c.get_item(1)->setDescripcion(QStringLiteral("MERCADERIA 2   ")); }, false},
        {"otra descripcion en una linea no llevada",
         [](crt& c) { c.get_item(0)->setDescripcion(QStringLiteral("VINO TINTO")); }, false},
        {"los bultos de la llevada", [](crt& c) { c.get_item(1)->bultos = 320; }, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QStringList antes = filas_guardadas(cod);
        crt c(db());
        ASSERT_TRUE(c.cargo(cod));
        caso.cambio(c);
        mensajes.limpio();
        EXPECT_EQ(c.salvo(), !caso.rechazado);
        if (caso.rechazado) {
            EXPECT_EQ(mensajes.textos(TipoMensaje::Error), std::vector<QString>{rechazo});
            EXPECT_EQ(filas_guardadas(cod), antes) << "nothing written";
        }
        EXPECT_EQ(descripcion_afectada(), "MERCADERIA 2");
        EXPECT_EQ(texto(QStringLiteral("select tipobulto from TR600003 where numero = %1 and linea = 2").arg(cod)), "CJ");
        EXPECT_EQ(texto(QStringLiteral("select moneda from TR600003 where numero = %1 and linea = 2").arg(cod)),
                  moneda_guardada);
    }
}

TEST_P(LineasAfectadas, UnaLineaGuardadaDosVecesSigueSiendoLaMisma)
{
    // After a save the lines are the stored ones: the same object saves again and may then
    // remove the line it added.
    crt c(db());
    ASSERT_TRUE(c.cargo(cod));
    crt_lin& l = c.add();
    l.linea = 4;
    l.bultos = 1;
    l.setDescripcion(QStringLiteral("NUEVA"));
    ASSERT_TRUE(c.salvo());
    EXPECT_EQ(c.get_linea(4)->linea_guardada, 4);
    quito(c, 3);
    EXPECT_TRUE(c.salvo());
    EXPECT_EQ(cuento(QStringLiteral("TR600003"), QStringLiteral("numero=%1").arg(cod)), 3);
}

TEST_P(LineasAfectadas, ElEditorRechazaYPreguntaComoLaBase)
{
    crt c(db());
    ASSERT_TRUE(c.cargo(cod));
    const std::vector<crt_lin> lineas = c.copia_lineas();
    const MicsPorLinea afectadas = lineas_afectadas(db(), cod);
    ASSERT_EQ(afectadas.keys(), QList<int>{2});
    const QString mics = QStringLiteral("UY4567000126 (DNA 26001MIC000123X), UY4567000120");
    EXPECT_EQ(nombro_mics(afectadas.value(2)), mics);

    const struct {
        std::size_t posicion;
        QString motivo;
    } eliminaciones[] = {
        {0, QStringLiteral("No se puede eliminar la linea 1: la linea 2 está afectada en los MIC ") + mics
                + QStringLiteral(" y cambiaría de número.")},
        {1, QStringLiteral("No se puede eliminar la linea 2: está afectada en los MIC ") + mics + QLatin1Char('.')},
        {2, QString()},
    };
    for (const auto& e : eliminaciones)
        EXPECT_EQ(motivo_para_no_eliminar_linea(afectadas, lineas, e.posicion), e.motivo) << e.posicion;

    const QString pregunta = QStringLiteral("La linea 2 está afectada en los MIC ") + mics
                             + QStringLiteral(". ¿Desea cambiar sus bultos, su peso o su valor?");
    // An empty text means there is nothing to ask. 0.01 more weight or value asks, 0.0001 more
    // packages does not. A new description asks nothing here; the save is what refuses it.
    const struct {
        const char* nombre;
        std::size_t posicion;
        std::function<void(crt_lin&)> cambio;
        QString esperada;
    } cambios[] = {
        {"bultos", 1, [](crt_lin& l) { l.bultos = 299; }, pregunta},
        {"peso", 1, [](crt_lin& l) { l.pesobruto += 0.01; }, pregunta},
        {"valor", 1, [](crt_lin& l) { l.valor += 0.01; }, pregunta},
        {"solo la descripcion", 1, [](crt_lin& l) { l.setDescripcion(QStringLiteral("DURAZNOS")); }, QString()},
        {"menos de un milesimo", 1, [](crt_lin& l) { l.bultos += 0.0001; }, QString()},
        {"una linea no llevada", 0, [](crt_lin& l) { l.bultos = 1; }, QString()},
    };
    for (const auto& cambio : cambios) {
        crt_lin despues = lineas[cambio.posicion];
        cambio.cambio(despues);
        EXPECT_EQ(pregunta_cambio_linea_afectada(afectadas, lineas[cambio.posicion], despues), cambio.esperada)
            << cambio.nombre;
    }
}

TEST_P(LineasAfectadas, UnCrtLlevadoNoSeElimina)
{
    const QStringList antes = filas_guardadas(cod);
    try {
        // Deletion reports by exception, unlike salvo; getting to the next line means that a
        // carried CRT was deleted.
        obj->elimino(cod);
        ADD_FAILURE() << "a carried CRT was deleted";
    } catch (const ErrorBase& e) {
        EXPECT_EQ(e.texto(), "El CRT UY4567000127 está afectado en los MIC UY4567000126 (DNA 26001MIC000123X), "
                             "UY4567000120: no se puede eliminar.");
    }
    EXPECT_EQ(filas_guardadas(cod), antes);
    // The deletion of CRTs on no manifest gives its number back instead.
    const int libre = guardo_crt(QStringLiteral("UY4567000128"), 1, {1});
    // The carried CRT comes first in the list and does not stop the deletion of the other; only
    // the number of the one left is returned.
    EXPECT_EQ(elimino_crts_sin_mic(*obj, {cod, libre}), QStringList{"UY4567000127"});
    EXPECT_EQ(cuento(QStringLiteral("TR600004"), QStringLiteral("codigo=%1").arg(libre)), 0);
    EXPECT_EQ(filas_guardadas(cod), antes);
}

INSTANCIO_MOTORES(LineasAfectadas);

}  // namespace
