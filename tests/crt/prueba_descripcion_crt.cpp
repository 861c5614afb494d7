// The long description of a CRT line in memory and in its stored form: the escapes of tab, line
// feed and carriage return, the 250-character pieces, and the short description the line is
// stored with.
#include "crt/te_crt.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

using namespace dravolt;

namespace {

const QChar TAB(u'\t');
const QString CRLF = QStringLiteral("\r\n");

}  // namespace

TEST(DescripcionCrt, CodificacionDeEscapes)
{
    struct Caso { QString texto; QString guardado; };
    const Caso casos[] = {
        {QStringLiteral("A\r\nB"), QStringLiteral("A&amp13;&amp10;B")},
        {QStringLiteral("uno\tdos"), QStringLiteral("uno&amp9;dos")},
        {QStringLiteral("\n\r\t"), QStringLiteral("&amp10;&amp13;&amp9;")},
        {QStringLiteral("CAJAS & BOLSAS 'X' \"Y\""), QStringLiteral("CAJAS & BOLSAS 'X' \"Y\"")},
        {QStringLiteral("&amp;"), QStringLiteral("&amp;")},
        {QStringLiteral("&amp"), QStringLiteral("&amp")},
        // Written text that looks like an escape is kept apart so that it reads back as written.
        {QStringLiteral("&amp9;"), QStringLiteral("&amp38;amp9;")},
        {QStringLiteral("&AMP13;"), QStringLiteral("&amp38;AMP13;")},
        {QStringLiteral("&amp38;"), QStringLiteral("&amp38;amp38;")},
        {QStringLiteral("&amp11;"), QStringLiteral("&amp11;")},
        {QStringLiteral("&amp09; &amp130;"), QStringLiteral("&amp09; &amp130;")},
        {QString(), QString()},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(codifico_descripcion(c.texto), c.guardado) << c.texto.toStdString();
        EXPECT_EQ(decodifico_descripcion(c.guardado), c.texto) << c.guardado.toStdString();
    }
}

TEST(DescripcionCrt, LecturaDeEscapesSinImportarMayusculas)
{
    struct Caso { const char* guardado; QString texto; };
    const Caso casos[] = {
        {"A&AMP9;B", QStringLiteral("A\tB")},
        {"A&Amp10;B&amP13;", QStringLiteral("A\nB\r")},
        {"&amp10", QStringLiteral("&amp10")},
        {"&amp;10;", QStringLiteral("&amp;10;")},
        {"&&amp9;", QStringLiteral("&\t")},
        {"&amp09;&amp100;&amp1;", QStringLiteral("&amp09;&amp100;&amp1;")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(decodifico_descripcion(QString::fromLatin1(c.guardado)), c.texto) << c.guardado;
}

TEST(DescripcionCrt, PiezasDeDoscientosCincuenta)
{
    struct Caso {
        const char* nombre;
        QStringList entradas;
        std::vector<int> largos;
    };
    const Caso casos[] = {
        {"600 sin saltos", {QString(600, QLatin1Char('x'))}, {250, 250, 100}},
        {"250 y el salto final", {QString(250, QLatin1Char('x'))}, {250}},
        {"251", {QString(251, QLatin1Char('x'))}, {250, 1}},
        {"vacia", {QString()}, {}},
        {"solo blancos y saltos", {QStringLiteral("  "), QStringLiteral("\t")}, {}},
        {"sin entradas", {}, {}},
        // Two lines of 100: 100 + 14 (the escaped line break) + 100.
        {"dos lineas", {QString(100, QLatin1Char('a')), QString(100, QLatin1Char('b'))}, {214}},
    };
    for (const Caso& c : casos) {
        const QStringList piezas = piezas_descripcion(c.entradas);
        std::vector<int> largos;
        for (const QString& p : piezas)
            largos.push_back(static_cast<int>(p.size()));
        EXPECT_EQ(largos, c.largos) << c.nombre;
    }
}

TEST(DescripcionCrt, EscapeCortadoPorElBordeSeLeeEntero)
{
    // 247 characters and a tab: the tab's escape "&amp9;" starts at 248 and crosses into the
    // second piece; the pieces joined read back the text.
    const QString texto = QString(247, QLatin1Char('x')) + TAB + QStringLiteral("fin");
    const QStringList piezas = piezas_descripcion({texto});
    ASSERT_EQ(piezas.size(), 2);
    EXPECT_EQ(piezas[0].right(3), QStringLiteral("&am"));
    EXPECT_EQ(piezas[1], QStringLiteral("p9;fin"));
    EXPECT_EQ(decodifico_descripcion(piezas.join(QString())), texto);
}

TEST(DescripcionCrt, UnCaracterDeDosUnidadesNoSeParte)
{
    const QString cara = QString::fromUtf8("\xF0\x9F\x98\x80");   // outside the basic plane
    const QString texto = QString(249, QLatin1Char('x')) + cara + QStringLiteral("y");
    const QStringList piezas = piezas_descripcion({texto});
    ASSERT_EQ(piezas.size(), 2);
    EXPECT_EQ(piezas[0], QString(249, QLatin1Char('x')));
    EXPECT_EQ(piezas[1], cara + QStringLiteral("y"));
}

TEST(DescripcionCrt, PropiedadDescripcionDeLaLinea)
{
    crt_lin l;
    l.LineasDescripcion = {QStringLiteral("A"), QStringLiteral("B")};
    EXPECT_EQ(l.descripcion(), QStringLiteral("A\r\nB\r\n"));
    l.setDescripcion(QStringLiteral("UNO\r\nDOS"));
    EXPECT_EQ(l.LineasDescripcion, QStringList{QStringLiteral("UNO\r\nDOS")});
    EXPECT_EQ(l.descripcion(), QStringLiteral("UNO\r\nDOS\r\n"));
    l.LineasDescripcion.clear();
    EXPECT_EQ(l.descripcion(), QString());
}

TEST(DescripcionCrt, DescripcionCorta)
{
    struct Caso { const char* nombre; QStringList entradas; QString corta; };
    const Caso casos[] = {
        {"una linea por entrada", {QStringLiteral("PRIMERA"), QStringLiteral("SEGUNDA")}, QStringLiteral("PRIMERA")},
        {"todo en una entrada", {QStringLiteral("PRIMERA\r\nSEGUNDA")}, QStringLiteral("PRIMERA")},
        {"blancos y lineas vacias al comienzo", {QString(), QStringLiteral("  PRIMERA"), QStringLiteral("X")},
         QStringLiteral("PRIMERA")},
        {"limpia acentos y escapa &", {QStringLiteral("CAFÉ & TÉ <1>?")}, QStringLiteral("CAFE &amp; TE 1")},
        {"sin descripcion", {}, QString()},
        {"cortada a 240", {QString(300, QLatin1Char('z'))}, QString(240, QLatin1Char('z'))},
        // The escape of "&" would overflow the column: it is left out whole.
        {"& en el borde", {QString(238, QLatin1Char('z')) + QStringLiteral("&b")}, QString(238, QLatin1Char('z'))},
    };
    for (const Caso& c : casos) {
        crt_lin l;
        l.LineasDescripcion = c.entradas;
        EXPECT_EQ(l.descripcion_corta(), c.corta) << c.nombre;
        EXPECT_LE(l.descripcion_corta().size(), 240) << c.nombre;
    }
}

TEST(Cantidades, MilesimasCompararConTresDecimales)
{
    struct Caso { double a; double b; bool iguales; };
    const Caso casos[] = {
        {0.1 + 0.7, 0.8, true},
        {4 + 5.999, 10, false},
        {9.9995, 10, false},
        {10.1 + 64.1 + 25.8, 100, true},
        {0.0004, 0, true},
        {0.001, 0, false},
        {1e9 + 0.1 + 0.2, 1e9 + 0.3, true},
        {-0.1 - 0.2, -0.3, true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(milesimas(c.a) == milesimas(c.b), c.iguales) << c.a << " / " << c.b;
}

TEST(ImagenesLineaCrt, AgregoImagen)
{
    imagenes_lin_crt l;
    l.add().imagen = 1;
    l.add().imagen = 2;
    imagen_lin_crt& nueva = l.AgregoImagen(7);
    EXPECT_EQ(nueva.imagen, 7);
    EXPECT_EQ(nueva.secuencial, 3);
    EXPECT_EQ(nueva.operacion, QStringLiteral("A"));
    EXPECT_EQ(nueva.estado, 0);
    EXPECT_EQ(&l.AgregoImagen(7), &nueva);
    EXPECT_EQ(l.Count(), 3);
    // Looked up by its last addition: an image 7 that is not "A" does not count.
    nueva.operacion.clear();
    imagen_lin_crt& otra = l.add_img_por_ult_alta(7);
    EXPECT_NE(&otra, &nueva);
    EXPECT_EQ(otra.secuencial, 4);
    EXPECT_EQ(l.get_item_por_imagen(7), &nueva);
    EXPECT_EQ(l.get_item(4), nullptr);
}
