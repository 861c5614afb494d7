// The itinerary of the manifest editor is the clerk's: choosing the places and offices of the
// trip proposes one only into an empty "Ruta del Viaje" or over the last proposal left as it was,
// the itinerary saved comes back whole, and the next manifest of the trip is proposed it exactly.

#include "editor_mic_prueba.h"
#include "mic/editor_mic.h"
#include "mic/forms/frm_manifiestos.h"
#include "reference/te_ciudades.h"

#include <QPlainTextEdit>

#include <functional>
#include <vector>

namespace dravolt::pruebas {
namespace {

class ItinerarioMic : public EditorMic {
protected:
    void SetUp() override
    {
        EditorMic::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The itineraries of trips are kept by border office, as the schema upgrades leave them.
        ejecuto(QStringLiteral("alter table TR600117 add aduana integer"));
        for (const auto& [nombre, pais] : {std::pair{"COLONIA", 858}, std::pair{"ROSARIO", 32}}) {
            gl_ciudades->inicializo();
            gl_ciudades->Nombre = QLatin1String(nombre);
            gl_ciudades->Pais = pais;
            gl_ciudades->SalvoCiudad();
        }
    }
    std::string errores() const
    {
        QStringList t;
        for (const QString& e : grabador.textos(TipoMensaje::Error))
            t << e;
        return t.join(QLatin1Char('\n')).toStdString();
    }
    // The itinerary as the memo shows it, its line breaks as the clerk typed them.
    static QString en_memo(const TFrm_Manifiestos& f) { return f.ruta->toPlainText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
    // The stored itinerary of the manifest, joined back.
    QString guardada(int cod)
    {
        const QStringList p = fila_mic(QStringLiteral("ruta1, ruta2, ruta3"), cod).value(0).split(QLatin1Char('|'));
        return junto_ruta(p.value(0), p.value(1), p.value(2)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
};

// Longer than one stored piece, with a line break: the pieces are cut and joined on the way.
QString itinerario_escrito()
{
    return QStringLiteral("MONTEVIDEO - RUTA 1 - COLONIA - RUTA 21 - MERCEDES - FRAY BENTOS\n"
                          "CRUCE PUENTE LIBERTADOR GRAL. SAN MARTIN - GUALEGUAYCHU - RUTA 14 - CEIBAS - ZARATE - "
                          "CAMPANA - ESCOBAR - BUENOS AIRES");
}

using Paso = std::function<void(TFrm_Manifiestos&)>;
Paso eleccion(QComboBox* TFrm_Manifiestos::*combo, const char* texto)
{
    return [combo, texto](TFrm_Manifiestos& f) { elijo(f.*combo, QString::fromUtf8(texto)); };
}

// Each of the four places and offices that propose the itinerary, chosen again as it was and
// changed, in a new manifest and in a stored one: the itinerary typed stays, is saved whole and
// comes back whole.
TEST_P(ItinerarioMic, ElegirLugaresYAduanasNoPisaElItinerarioEscrito)
{
    const QString escrito = itinerario_escrito();
    ASSERT_GT(parto_ruta(escrito)->value(1).size(), 0) << "the itinerary takes two pieces";
    struct Caso {
        const char* nombre;
        std::vector<Paso> pasos;
    };
    const Caso casos[] = {
        {"Lugar de Partida, el mismo", {eleccion(&TFrm_Manifiestos::partida, "MONTEVIDEO")}},
        {"Lugar de Partida, otro", {eleccion(&TFrm_Manifiestos::partida, "COLONIA")}},
        {"Lugar de Destino, el mismo", {eleccion(&TFrm_Manifiestos::destino, "BUENOS AIRES")}},
        {"Lugar de Destino, otro", {eleccion(&TFrm_Manifiestos::destino, "ROSARIO")}},
        {"Aduana de Salida, la misma", {eleccion(&TFrm_Manifiestos::salida, "FRAY BENTOS")}},
        {"Aduana de Salida, otra", {eleccion(&TFrm_Manifiestos::salida, "PAYSANDU")}},
        // Chosen, refused by the rules of an EGRESO manifest, and put back to none.
        {"Aduana de Ingreso, elegida y quitada",
         {eleccion(&TFrm_Manifiestos::ingreso, "COLONIA"), eleccion(&TFrm_Manifiestos::ingreso, "")}},
    };
    int n = 0;
    for (const Caso& c : casos) {
        for (const bool guardado : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (guardado ? ", manifiesto guardado" : ", manifiesto nuevo"));
            int cod = 0;
            gl_mic->inicializo();
            {
                TFrm_Manifiestos f;
                lleno_cabezal(f, QStringLiteral("UY-R%1").arg(++n));
                f.ruta->setPlainText(escrito);
                if (!guardado)
                    for (const Paso& p : c.pasos)
                        p(f);
                EXPECT_EQ(en_memo(f), escrito);
                f.okClick();
                ASSERT_EQ(f.result(), QDialog::Accepted) << errores();
                cod = gl_mic->id();
            }
            EXPECT_EQ(guardada(cod), escrito);
            if (!guardado)
                continue;
            ASSERT_TRUE(gl_mic->cargo(cod));
            TFrm_Manifiestos f;
            f.alta = false;
            f.Cargo_form();
            ASSERT_EQ(en_memo(f), escrito);
            for (const Paso& p : c.pasos)
                p(f);
            EXPECT_EQ(en_memo(f), escrito);
            f.okClick();
            ASSERT_EQ(f.result(), QDialog::Accepted);
            EXPECT_EQ(guardada(cod), escrito);
        }
    }
}

// A proposal fills an empty itinerary and replaces the last proposal while it is untouched; an
// itinerary the clerk changed stays, and one he emptied takes the next proposal.
TEST_P(ItinerarioMic, LaPropuestaSoloVaAUnCampoVacioOSobreLaPropuestaIntacta)
{
    const QString a_buenos_aires = QStringLiteral("MONTEVIDEO - URUGUAY - BUENOS AIRES - ARGENTINA\nCRUCE FRAY BENTOS");
    const QString a_rosario = QStringLiteral("MONTEVIDEO - URUGUAY - ROSARIO - ARGENTINA\nCRUCE FRAY BENTOS");
    const auto escribo = [](const char* agregado) {
        return Paso([agregado](TFrm_Manifiestos& f) { f.ruta->setPlainText(f.ruta->toPlainText() + QLatin1String(agregado)); });
    };
    const Paso vacio = [](TFrm_Manifiestos& f) { f.ruta->clear(); };
    struct Caso {
        const char* nombre;
        std::vector<Paso> pasos;        // after the header is filled
        QString ruta;
    };
    const Caso casos[] = {
        {"vacio: la propuesta", {}, a_buenos_aires},
        {"propuesta intacta: la nueva", {eleccion(&TFrm_Manifiestos::destino, "ROSARIO")}, a_rosario},
        {"propuesta retocada: queda",
         {escribo(" - RUTA 14"), eleccion(&TFrm_Manifiestos::destino, "ROSARIO")},
         a_buenos_aires + QStringLiteral(" - RUTA 14")},
        {"retocada y devuelta a la propuesta: la nueva",
         {escribo(" - RUTA 14"), [](TFrm_Manifiestos& f) { f.ruta->setPlainText(f.ruta->toPlainText().chopped(10)); },
          eleccion(&TFrm_Manifiestos::destino, "ROSARIO")},
         a_rosario},
        {"vaciada: la nueva", {escribo(" - RUTA 14"), vacio, eleccion(&TFrm_Manifiestos::destino, "ROSARIO")}, a_rosario},
        {"solo blancos: la nueva", {vacio, escribo("  \n "), eleccion(&TFrm_Manifiestos::destino, "ROSARIO")}, a_rosario},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        gl_mic->inicializo();
        TFrm_Manifiestos f;
        lleno_cabezal(f, QStringLiteral("UY-P%1").arg(++n));
        for (const Paso& p : c.pasos)
            p(f);
        EXPECT_EQ(en_memo(f), c.ruta);
    }
}

// The itinerary saved for a trip is proposed to its next manifest exactly as it was typed,
// manifest after manifest: never a blank more where its pieces meet.
TEST_P(ItinerarioMic, ElItinerarioDelViajeSeProponeIgualManifiestoTrasManifiesto)
{
    const QString escrito = itinerario_escrito();
    for (int vuelta = 1; vuelta <= 3; ++vuelta) {
        SCOPED_TRACE(vuelta);
        gl_mic->inicializo();
        TFrm_Manifiestos f;
        lleno_cabezal(f, QStringLiteral("UY-V%1").arg(vuelta));
        if (vuelta == 1)
            f.ruta->setPlainText(escrito);
        EXPECT_EQ(en_memo(f), escrito);
        f.okClick();
        ASSERT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(guardada(gl_mic->id()), escrito);
    }
}

INSTANCIO_MOTORES(ItinerarioMic);

}  // namespace
}  // namespace dravolt::pruebas
