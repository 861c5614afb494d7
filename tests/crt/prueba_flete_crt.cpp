// The CRT editor's arithmetic without the form: the freight split by leg, the fixed-point texts
// and leading numbers of its edits, and the state and marks of a CRT's images in a manifest.
#include "crt/flete_crt.h"
#include "crt/imagenes_crt_en_mic.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dravolt;

namespace {

// The three arrays share one order, the crossing, the national and the international leg, the one
// that kCruce, kNacional and kInternacional index below.
TramosFlete tramos(double cru, double nac, double inter, bool fcru = false, bool fnac = false, bool fint = false,
                   double icru = 0, double inac = 0, double iint = 0)
{
    TramosFlete t;
    t.porcentaje = {cru, nac, inter};
    t.fijo = {fcru, fnac, fint};
    t.importe = {icru, inac, iint};
    return t;
}

TEST(FleteCrt, RepartoDesdePorcentajes)
{
    struct Caso {
        const char* nombre;
        double flete;
        TramosFlete t;
        const char* error;
        std::array<double, 3> importes;
    };
    // 10.1 + 64.1 + 25.8 need not be exactly 100 in doubles, so the sum is checked with a
    // tolerance. With two legs fixed the message names the crossing, the first in order. A refused
    // split leaves the amounts at 0.
    const Caso casos[] = {
        {"50/30/20", 1000, tramos(50, 30, 20), "", {500, 300, 200}},
        {"suma redondeada", 1000, tramos(10.1, 64.1, 25.8), "", {101, 641, 258}},
        {"no suman", 1000, tramos(50, 30, 10), "Los porcentajes deben sumar 100", {0, 0, 0}},
        {"sin flete", 0, tramos(50, 30, 20), "Debe ingresar el flete", {0, 0, 0}},
        {"cruce fijo", 1000, tramos(50, 30, 20, true, true), "Monto de Flete en cruce esta fijado. No se puede recalcular", {0, 0, 0}},
        {"nacional fijo", 1000, tramos(50, 30, 20, false, true), "Monto de Flete Nacional esta fijado. No se puede recalcular", {0, 0, 0}},
        {"internacional fijo", 1000, tramos(50, 30, 20, false, false, true),
         "Monto de Flete Internacional esta fijado. No se puede recalcular", {0, 0, 0}},
    };
    for (const Caso& c : casos) {
        // The split writes its results into its argument, so each case works on a copy of the
        // table's row.
        TramosFlete t = c.t;
        EXPECT_EQ(reparto_flete(c.flete, t), QString::fromUtf8(c.error)) << c.nombre;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(t.importe[i], c.importes[i], 1e-9) << c.nombre << " tramo " << i;
    }
}

TEST(FleteCrt, PorcentajesDesdeImportesFijos)
{
    // Only the national leg fixed at 400 of 1000: it takes 40 %, the rest is shared 50:20.
    TramosFlete t = tramos(50, 30, 20, false, true, false, 0, 400, 0);
    ASSERT_EQ(recalculo_porcentajes(1000, t), QString());
    EXPECT_EQ(texto_porcentaje(t.porcentaje[kNacional]), "40.00");
    // The 600 left are shared by the old percentages of the free legs: 600 * 50 / 70 = 428.57 and
    // 600 * 20 / 70 = 171.43. Their new percentages follow from those amounts, and 40.00 + 42.86 +
    // 17.14 is 100 again.
    EXPECT_EQ(texto_monto(t.importe[kCruce]), "         428.57");
    EXPECT_EQ(texto_porcentaje(t.porcentaje[kCruce]), "42.86");
    EXPECT_EQ(texto_monto(t.importe[kInternacional]), "         171.43");
    EXPECT_EQ(texto_porcentaje(t.porcentaje[kInternacional]), "17.14");
    EXPECT_DOUBLE_EQ(t.importe[kNacional], 400);

    struct Caso {
        const char* nombre;
        double flete;
        TramosFlete t;
        const char* error;
    };
    // A fixed leg must carry an amount, the fixed amounts may not pass the freight, and what is
    // left needs percentages to be shared by: in the last row 600 remain and the free legs have 0
    // and 0, which would mean dividing by zero.
    const Caso errores[] = {
        {"nada fijo", 1000, tramos(50, 30, 20), "Debe fijar alguno de los valores"},
        {"sin flete", 0, tramos(50, 30, 20, true, false, false, 10), "Debe ingresar el flete"},
        {"cruce sin valor", 1000, tramos(50, 30, 20, true), "Debe declarar valor de Cruce"},
        {"nacional sin valor", 1000, tramos(50, 30, 20, false, true), "Debe declarar valor tramo Nacional"},
        {"internacional sin valor", 1000, tramos(50, 30, 20, true, false, true, 100), "Debe declarar valor tramo Internacional"},
        {"fijado mayor", 1000, tramos(50, 30, 20, true, true, false, 600, 500), "El Monto fijado es mayor que el valor total del flete"},
        {"resto sin porcentajes", 1000, tramos(50, 0, 0, true, false, false, 400),
         "Debe indicar porcentajes para los tramos no fijados"},
    };
    for (const Caso& c : errores) {
        TramosFlete t = c.t;
        EXPECT_EQ(recalculo_porcentajes(c.flete, t), QString::fromUtf8(c.error)) << c.nombre;
        // The checks come before any write, so a caller that shows the message can leave its
        // fields as they are.
        EXPECT_EQ(t.porcentaje, c.t.porcentaje) << c.nombre << ": nothing changes";
        EXPECT_EQ(t.importe, c.t.importe) << c.nombre;
    }

    // Fixed amounts making up the whole freight leave the other legs as they were.
    TramosFlete justo = tramos(50, 30, 20, true, true, false, 600, 400, 77);
    ASSERT_EQ(recalculo_porcentajes(1000, justo), QString());
    // 600 and 400 of 1000 give 60 and 40. Nothing is left to share, so the international leg is
    // not touched.
    EXPECT_DOUBLE_EQ(justo.porcentaje[kCruce], 60);
    EXPECT_DOUBLE_EQ(justo.porcentaje[kNacional], 40);
    EXPECT_DOUBLE_EQ(justo.porcentaje[kInternacional], 20);
    EXPECT_DOUBLE_EQ(justo.importe[kInternacional], 77);
}

TEST(FleteCrt, TextosYNumerosIniciales)
{
    // The texts are padded on the left to a fixed width, 15 for amounts and quantities and 5 for
    // percentages, with two decimals for money and percentages and three for quantities.
    EXPECT_EQ(texto_monto(500), "         500.00");
    EXPECT_EQ(texto_monto(500).size(), 15);
    EXPECT_EQ(texto_porcentaje(5.5), " 5.50");
    EXPECT_EQ(texto_cantidad(12.3456), "         12.346");
    EXPECT_EQ(texto_cantidad(-1), "         -1.000");

    struct Caso {
        const char* texto;
        double valor;
    };
    // Reading stops at the first character that cannot continue the number. The comma is such a
    // character here, so "12,5" is 12, while an exponent is read. A value too large for a double
    // gives 0, not infinity.
    const Caso casos[] = {
        {"12a", 12}, {"  12.5 kg", 12.5}, {"-3", -3}, {"+4.", 4}, {".5", 0.5}, {"1e2x", 100},
        {"12,5", 12}, {"abc", 0}, {"", 0}, {"  ", 0}, {"1e999", 0},
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(numero_inicial(QString::fromUtf8(c.texto)), c.valor) << c.texto;
    EXPECT_EQ(entero_inicial(QStringLiteral(" 42abc")), 42);
    EXPECT_EQ(entero_inicial(QStringLiteral("x42")), 0);
    EXPECT_EQ(entero_inicial(QStringLiteral("7.9")), 7);
}

TEST(ImagenesCrtEnMic, EstadosYMarcas)
{
    struct Estado {
        NumerosImagenCrt n;
        const char* estado;
        const char* operacion;
        IconoImagen icono;
    };
    // The four numbers are the image, its sequence, the numbered image and its sequence. An image
    // with no numbered one is pending, two equal ones are done, and a numbered one that differs
    // from the image is annulled, even when the image is 0. All zeros give no state but the icon
    // of done.
    const Estado estados[] = {
        {{7, 0, 0, 0}, "Pendiente", "Alta de: 7", IconoImagen::Pendiente},
        {{7, 0, 7, 1}, "OK", "Sin operacion", IconoImagen::Hecho},
        {{5, 0, 4, 3}, "Anulado", "Baja de: 4", IconoImagen::Anulado},
        {{0, 0, 4, 3}, "Anulado", "Baja de: 4", IconoImagen::Anulado},
        {{0, 0, 0, 0}, "", "Sin operacion", IconoImagen::Hecho},
    };
    for (const Estado& e : estados) {
        const EstadoImagenCrt r = estado_imagen_crt(e.n);
        EXPECT_EQ(r.estado, QString::fromUtf8(e.estado)) << e.operacion;
        EXPECT_EQ(r.operacion, QString::fromUtf8(e.operacion));
        EXPECT_EQ(r.icono, e.icono) << e.operacion;
    }

    using Regla = void (*)(NumerosImagenCrt&);
    struct Marca {
        const char* nombre;
        Regla regla;
        NumerosImagenCrt antes;
        NumerosImagenCrt despues;
    };
    // Most rules start from image 5 (sequence 2) over numbered image 4 (sequence 3). Removing it
    // leaves image 0 and takes one from both sequences, giving 1 and 2. The rows with sequence 1
    // or 0 show when no step back is made, so a sequence does not fall below its start.
    const Marca marcas[] = {
        {"baja sin numerada no cambia", marco_baja_imagen, {7, 0, 0, 0}, {7, 0, 0, 0}},
        {"baja de anulada", marco_baja_imagen, {5, 2, 4, 3}, {0, 1, 4, 2}},
        {"sin operacion con numerada", marco_sin_operacion_imagen, {5, 2, 4, 3}, {4, 1, 4, 2}},
        {"sin operacion sin numerada", marco_sin_operacion_imagen, {7, 0, 0, 0}, {7, 0, 7, 0}},
        {"sin operacion con secuencial 1", marco_sin_operacion_imagen, {5, 2, 4, 1}, {4, 2, 4, 1}},
        {"alta igual no cambia", marco_alta_imagen, {4, 1, 4, 2}, {4, 1, 4, 2}},
        {"alta de numerada", marco_alta_imagen, {5, 2, 4, 3}, {4, 1, 0, 2}},
        {"alta desde cero", marco_alta_imagen, {0, 0, 4, 3}, {4, 0, 0, 3}},
        {"anulado", marco_anulado_imagen, {5, 2, 4, 3}, {0, 0, 0, 0}},
        {"anulado igual no cambia", marco_anulado_imagen, {4, 1, 4, 2}, {4, 1, 4, 2}},
        {"eliminar hecho no cambia", elimino_marca_imagen, {4, 1, 4, 2}, {4, 1, 4, 2}},
        {"eliminar pendiente", elimino_marca_imagen, {7, 3, 0, 0}, {0, 0, 0, 0}},
        {"eliminar anulado vuelve a la numerada", elimino_marca_imagen, {5, 2, 4, 3}, {4, 1, 4, 2}},
    };
    for (const Marca& m : marcas) {
        NumerosImagenCrt n = m.antes;
        m.regla(n);
        EXPECT_EQ(n.imagen, m.despues.imagen) << m.nombre;
        EXPECT_EQ(n.sec_imagen, m.despues.sec_imagen) << m.nombre;
        EXPECT_EQ(n.imagen_num, m.despues.imagen_num) << m.nombre;
        EXPECT_EQ(n.sec_imagen_num, m.despues.sec_imagen_num) << m.nombre;
    }

    // Starting from ones shows that the old numbers are overwritten. With true, 9 becomes the
    // image and the numbered one is cleared, with sequences 3 and 4 from the given 4; with false
    // the number goes to the numbered side and the image is cleared.
    NumerosImagenCrt n{1, 1, 1, 1};
    ingreso_imagen(n, 9, 4, true);
    EXPECT_EQ(n.imagen, 9);
    EXPECT_EQ(n.imagen_num, 0);
    EXPECT_EQ(n.sec_imagen, 3);
    EXPECT_EQ(n.sec_imagen_num, 4);
    ingreso_imagen(n, 8, 2, false);
    EXPECT_EQ(n.imagen, 0);
    EXPECT_EQ(n.imagen_num, 8);
}

}  // namespace
