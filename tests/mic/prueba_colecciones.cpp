// The manifest's detail collections and their change-code rules, in memory.
#include "mic/te_mic.h"

#include <gtest/gtest.h>

using namespace dravolt;

namespace {

// Entries with these customs order numbers, each named by its CRT key (1, 2, 3 ... in list order).
void lleno(Mic_CRTS& c, std::initializer_list<int> numeros_dna)
{
    // Pre-incremented below, so the first entry gets key 1. Keys record the insertion position,
    // which is what lets a test see how a later sort moved the entries.
    int clave = 0;
    for (int n : numeros_dna) {
        Mic_CRT& m = c.add();
        m.cod_crt = ++clave;
        m.numero_dna = n;
    }
}

// Reads the keys in the current list order. After lleno and a sort, {2, 1, 3} means the entry
// added second now comes first.
std::vector<int> claves(const Mic_CRTS& c)
{
    std::vector<int> r;
    for (int i = 0; i < c.Count(); ++i)
        r.push_back(c.get_item(i)->cod_crt);
    return r;
}

// Same walk as claves, but over the number each entry receives for the message, so the two vectors
// can be compared position by position.
std::vector<int> armados(const Mic_CRTS& c)
{
    std::vector<int> r;
    for (int i = 0; i < c.Count(); ++i)
        r.push_back(c.get_item(i)->numero_armado);
    return r;
}

}  // namespace

// The first code is the entry's own pending change, the second the one kept for customs. In these
// rows the own code gets through only when the customs code is X. An empty customs code gives an
// empty result, and A gives A whatever is pending.
TEST(CodigoDeCambio, ElQueSeGuarda)
{
    struct Caso {
        const char* operacion;
        const char* operacion_dna;
        const char* guardado;
    } casos[] = {
        {"M", "X", "M"},   // loaded: the entry's own code
        {"", "X", ""},     // loaded, nothing pending
        {"B", "X", "B"},
        {"I", "X", "I"},
        {"M", "", ""},     // customs accepted the change
        {"A", "", ""},
        {"B", "A", "A"},   // customs accepted the removal: it stays as new
        {"A", "A", "A"},   // a new entry
        {"M", "A", "A"},   // a new entry changed before it was ever sent is still new
    };
    for (const Caso& c : casos)
        EXPECT_EQ(operacion_a_guardar(QString::fromLatin1(c.operacion), QString::fromLatin1(c.operacion_dna)),
                  QString::fromLatin1(c.guardado))
            << c.operacion << "/" << c.operacion_dna;
}

// Both codes start as A on entries and on lines, so code that loads a stored entry has to
// overwrite them or it will count as new.
TEST(ColeccionCrts, UnaEntradaNuevaEsAlta)
{
    Mic_CRTS c;
    Mic_CRT& m = c.add();
    EXPECT_EQ(m.operacion, QStringLiteral("A"));
    EXPECT_EQ(m.operacion_dna, QStringLiteral("A"));
    EXPECT_EQ(m.cod_crt, 0);
    EXPECT_EQ(m.numero_dna, 0);
    EXPECT_EQ(m.lineas.Count(), 0);
    EXPECT_EQ(m.imagenes.Count(), 0);
    Mic_linea& l = m.lineas.add();
    EXPECT_EQ(l.operacion, QStringLiteral("A"));
    EXPECT_EQ(l.operacion_dna, QStringLiteral("A"));
    EXPECT_FALSE(l.numerado);
    EXPECT_EQ(l.Asoc_Cont.Count(), 0);
}

// Every field checked afterwards is first moved away from its starting value, so the test can tell
// a reset from a field that was never touched.
TEST(ColeccionCrts, InicializarConservaNumeroEImagenes)
{
    Mic_CRTS c;
    Mic_CRT& m = c.add();
    m.cod_crt = 7;
    m.numero_crt = QStringLiteral("UY1");
    m.numero_armado = 4;
    m.imagen = 2;
    m.imagen_num = 1;
    m.operacion = QStringLiteral("M");
    m.operacion_dna = QStringLiteral("X");
    m.numero_dna = 3;
    m.lineas.add();
    m.imagenes.add();
    m.inicializar();
    EXPECT_EQ(m.cod_crt, 0);
    EXPECT_EQ(m.operacion, QStringLiteral("A"));
    EXPECT_EQ(m.operacion_dna, QStringLiteral("A"));
    EXPECT_EQ(m.numero_dna, 0);
    EXPECT_EQ(m.lineas.Count(), 0);
    EXPECT_EQ(m.imagenes.Count(), 0);
    // These four survive the reset. Code that reuses an entry for another CRT must assign them
    // itself or the old values carry over.
    EXPECT_EQ(m.numero_crt, QStringLiteral("UY1"));
    EXPECT_EQ(m.numero_armado, 4);
    EXPECT_EQ(m.imagen, 2);
    EXPECT_EQ(m.imagen_num, 1);
}

// Numbered entries come first in ascending order and keep their number. Entries with 0 follow in
// their original order and continue from the highest number. For {4, 0, 1, 0} the order is 1, 4,
// 0, 0 and the numbers are 1, 4, 5, 6: the gap at 2 and 3 is not filled.
TEST(ColeccionCrts, OrdenParaElMensaje)
{
    struct Caso {
        std::initializer_list<int> numeros;
        std::vector<int> orden;     // keys after sorting
        std::vector<int> armado;
    } casos[] = {
        {{0, 5, 0}, {2, 1, 3}, {5, 6, 7}},
        {{3, 1, 2}, {2, 3, 1}, {1, 2, 3}},
        {{0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
        {{2, 1, 2}, {2, 1, 3}, {1, 2, 2}},      // equal numbers keep their order
        {{4, 0, 1, 0}, {3, 1, 2, 4}, {1, 4, 5, 6}},
    };
    for (const Caso& caso : casos) {
        Mic_CRTS c;
        lleno(c, caso.numeros);
        // One call both reorders the list and fills numero_armado, so both checks below depend on
        // it.
        c.ordenar_por_nro_dna();
        EXPECT_EQ(claves(c), caso.orden);
        EXPECT_EQ(armados(c), caso.armado);
    }
}

// Which duplicate wins depends on the lookup: the CRT key and the CRT number return the first
// match, the customs number the last. Pointers are compared, so the result must be the stored
// entry and not a copy.
TEST(ColeccionCrts, BusquedasPrimeraOUltima)
{
    Mic_CRTS c;
    lleno(c, {4, 4, 0});
    c.get_item(0)->numero_crt = QStringLiteral("A1");
    c.get_item(1)->numero_crt = QStringLiteral("A1");
    c.get_item(1)->cod_crt = 1;     // two entries of one CRT
    EXPECT_EQ(c.get_cod_crt(1), c.get_item(0));
    EXPECT_EQ(c.get_numero_crt(QStringLiteral("A1")), c.get_item(0));
    EXPECT_EQ(c.get_numero_crt(QStringLiteral("a1")), nullptr);
    EXPECT_EQ(c.get_numero_dna(4), c.get_item(1));
    // An index equal to Count() or below zero yields null instead of throwing, so callers have to
    // test the result.
    EXPECT_EQ(c.get_item(3), nullptr);
    EXPECT_EQ(c.get_item(-1), nullptr);

    // Key 3 is already in the list, so its entry is returned and the count stays at 3. Only an
    // unknown key, such as 9 below, appends one.
    Mic_CRT& existente = c.agrego_crt(3);
    EXPECT_EQ(&existente, c.get_item(2));
    EXPECT_EQ(c.Count(), 3);
    Mic_CRT& nueva = c.agrego_crt(9);
    EXPECT_EQ(c.Count(), 4);
    EXPECT_EQ(nueva.operacion, QStringLiteral("A"));
    EXPECT_EQ(nueva.numero_dna, 0);
}

TEST(ColeccionCrts, DescripcionDeLosCambios)
{
    struct Caso {
        std::vector<const char*> crts;          // each entry's code
        std::vector<const char*> lineas;        // the codes of one line per entry ("-" no line)
        const char* texto;
    } casos[] = {
        {{"I", "A"}, {"-", "M"}, "Modificacion de Crts y Lineas"},
        {{"A", "I"}, {"-", "-"}, "Modificacion de Imagen de Crts"},
        {{"", ""}, {"M", ""}, "Modificacion de Lineas"},
        {{"", ""}, {"", "-"}, "Modificacion de "},
        {{"M"}, {""}, "Modificacion de Crts"},
    };
    for (const Caso& caso : casos) {
        Mic_CRTS c;
        for (size_t i = 0; i < caso.crts.size(); ++i) {
            Mic_CRT& m = c.add();
            m.operacion = QString::fromLatin1(caso.crts[i]);
            // An empty string still adds a line, with its initial A overwritten by no code. Only
            // the dash leaves the entry without lines.
            if (QLatin1String(caso.lineas[i]) != QLatin1String("-"))
                m.lineas.add().operacion = QString::fromLatin1(caso.lineas[i]);
        }
        EXPECT_EQ(c.operacion_de_crts(), QString::fromLatin1(caso.texto)) << caso.texto;
        // The bare prefix, with its trailing space, is what comes back when nothing is pending, so
        // the text and tiene_cambios must agree in every row.
        EXPECT_EQ(c.tiene_cambios(), QString::fromLatin1(caso.texto) != QLatin1String("Modificacion de "));
    }
}

TEST(ColeccionCrts, MarcoAltaDejaTodoNuevoSinNumero)
{
    Mic_CRTS c;
    lleno(c, {3, 0});
    // add() already sets A, so the code is cleared here, and again on the line, to prove that
    // marco_alta is what puts it back.
    c.get_item(0)->operacion.clear();
    Mic_linea& l = c.get_item(0)->lineas.add();
    l.numerado = true;
    l.operacion.clear();
    c.marco_alta();
    for (int i = 0; i < c.Count(); ++i) {
        EXPECT_EQ(c.get_item(i)->operacion, QStringLiteral("A"));
        EXPECT_EQ(c.get_item(i)->numero_dna, 0);
    }
    EXPECT_FALSE(l.numerado);
    EXPECT_EQ(l.operacion, QStringLiteral("A"));
}

// An empty list and a list holding only B lines both answer false; one line with another code is
// enough for true.
TEST(ColeccionLineas, NumeracionYBajas)
{
    Mic_lineas ls;
    EXPECT_FALSE(ls.tiene_lineas_sin_baja());
    ls.add().operacion = QStringLiteral("B");
    ls.add().operacion = QStringLiteral("B");
    EXPECT_FALSE(ls.tiene_lineas_sin_baja());
    ls.get_item(1)->operacion.clear();
    EXPECT_TRUE(ls.tiene_lineas_sin_baja());

    // Marks the lines as numbered and leaves none counted as changed, not even the one that
    // carried B. Both lines stay in the list.
    ls.numero_lineas();
    EXPECT_FALSE(ls.tiene_cambios());
    EXPECT_TRUE(ls.get_item(0)->numerado);
    // The reverse step: the line whose code was cleared above becomes A again, so it is pending
    // once more.
    ls.desnumero_lineas();
    EXPECT_TRUE(ls.tiene_cambios());
    EXPECT_FALSE(ls.get_item(1)->numerado);
    EXPECT_EQ(ls.get_item(1)->operacion, QStringLiteral("A"));
}

// Here the last duplicate wins, unlike the search by CRT key. agrego_linea finds the same line and
// appends only when the number is absent, storing that number in the new line.
TEST(ColeccionLineas, LaUltimaDeUnNumero)
{
    Mic_lineas ls;
    ls.add().linea = 2;
    ls.add().linea = 2;
    EXPECT_EQ(ls.get_linea(2), ls.get_item(1));
    EXPECT_EQ(ls.get_linea(3), nullptr);
    EXPECT_EQ(&ls.agrego_linea(2), ls.get_item(1));
    Mic_linea& nueva = ls.agrego_linea(5);
    EXPECT_EQ(ls.Count(), 3);
    EXPECT_EQ(nueva.linea, 5);
    EXPECT_EQ(nueva.operacion, QStringLiteral("A"));
}

// A second call for the same container is ignored: the packages stay at 10, neither replaced by 99
// nor added up to 109.
TEST(ColeccionLineas, UnContenedorYaAsignadoConservaSusBultos)
{
    asos_Linea_conten a;
    a.agregar_aso(QStringLiteral("CSQU3054383"), 10);
    a.agregar_aso(QStringLiteral("CSQU3054383"), 99);
    a.agregar_aso(QStringLiteral("csqu3054383"), 5);    // another container: case counts
    ASSERT_EQ(a.Count(), 2);
    EXPECT_DOUBLE_EQ(a.get_contenedor(QStringLiteral("CSQU3054383"))->bultos, 10);
    EXPECT_EQ(a.get_item(0)->operacion, QStringLiteral("A"));
    EXPECT_FALSE(a.get_item(0)->numerado);
}

TEST(CrtDelManifiesto, SumasYTipoDeBultoUnico)
{
    Mic_CRT m;
    // With no lines there is no single type, so the answer is empty, just as when the types
    // differ. QString equality does not tell null from empty, so this check accepts either.
    EXPECT_EQ(m.doyTipoDeBultoSiEsUnico(), QString());
    Mic_linea& a = m.lineas.add();
    a.tipoBulto = QStringLiteral("CAJ");
    a.bultos = 2.5;
    a.pesobruto = 10;
    a.monto_flete = 100;
    a.monto_seguro = 1;
    Mic_linea& b = m.lineas.add();
    b.tipoBulto = QStringLiteral("CAJ");
    b.bultos = 1.5;
    b.pesobruto = 5;
    b.monto_flete = 50;
    b.monto_seguro = 2;
    b.operacion = QStringLiteral("B");      // removed lines still count
    EXPECT_EQ(m.doyTipoDeBultoSiEsUnico(), QStringLiteral("CAJ"));
    EXPECT_DOUBLE_EQ(m.cant_bultos(), 4);
    EXPECT_DOUBLE_EQ(m.peso_bruto(), 15);
    EXPECT_DOUBLE_EQ(m.monto_flete(), 150);
    EXPECT_DOUBLE_EQ(m.monto_seguro(), 3);
    b.tipoBulto = QStringLiteral("BOL");
    EXPECT_EQ(m.doyTipoDeBultoSiEsUnico(), QString());
}

// Unchanged only when the given number equals both imagen and imagen_num; a difference in either
// one counts as a change.
TEST(CrtDelManifiesto, CambioDeImagen)
{
    struct Caso {
        int img, imagen, imagen_num;
        bool cambio;
    } casos[] = {{2, 2, 2, false}, {3, 2, 2, true}, {2, 2, 1, true}, {2, 1, 2, true}, {0, 0, 0, false}};
    for (const Caso& c : casos) {
        Mic_CRT m;
        m.imagen = c.imagen;
        m.imagen_num = c.imagen_num;
        EXPECT_EQ(m.tiene_cambioImagen(c.img), c.cambio) << c.img << " " << c.imagen << " " << c.imagen_num;
    }
}

TEST(Detalles, ContenedoresYPrecintos)
{
    contenedores cs;
    cs.add().numero = QStringLiteral("A");
    // Duplicates are accepted by add(), and Get_Contenedor then returns the last one.
    cs.add().numero = QStringLiteral("A");
    EXPECT_TRUE(cs.Contenedor_Existe(QStringLiteral("A")));
    EXPECT_FALSE(cs.Contenedor_Existe(QStringLiteral("a")));
    EXPECT_EQ(cs.Get_Contenedor(QStringLiteral("A")), cs.get_item(1));
    // precinto_n returns a reference to the field itself, so assigning through it writes
    // precinto9. Position 10 throws, whereas get_item answers null when out of range.
    cs.get_item(0)->precinto_n(9) = QStringLiteral("P9");
    EXPECT_EQ(cs.get_item(0)->precinto9, QStringLiteral("P9"));
    EXPECT_THROW(cs.get_item(0)->precinto_n(10), ErrorBase);
    EXPECT_EQ(cs.get_item(2), nullptr);

    precintos ps;
    ps.add().precinto = QStringLiteral("S-1");
    EXPECT_TRUE(ps.Precinto_Existe(QStringLiteral("S-1")));
    EXPECT_FALSE(ps.Precinto_Existe(QStringLiteral("S-2")));
    ps.elimino(0);
    EXPECT_EQ(ps.Count(), 0);
}

TEST(Textos, EstadosYTiposDeError)
{
    // The array index is the state number. States 5 and 6, like -1 below, give an empty text and
    // not an error.
    const char* estados[] = {"Preparado", "Aceptado", "Enviado a DNA", "Con Errores", "Encolado DNA", "", ""};
    for (int e = 0; e < 7; ++e)
        EXPECT_EQ(doy_texto_estado_mic(e), QString::fromLatin1(estados[e])) << e;
    EXPECT_EQ(doy_texto_estado_mic(-1), QString());
    // An unknown code comes back unchanged, so Z shows as Z. Matching is case sensitive, which is
    // why m is not translated.
    struct Caso {
        const char* tipo;
        const char* texto;
    } casos[] = {{"M", "Manifiesto"}, {"C", "Conocimiento"}, {"L", "Linea"}, {"S", "Pais de Paso"},
                 {"I", "Imagen de CRT"}, {"Z", "Z"}, {"", ""}, {"m", "m"}};
    for (const Caso& c : casos)
        EXPECT_EQ(doy_texto_tipo_error_mic(QString::fromLatin1(c.tipo)), QString::fromLatin1(c.texto)) << c.tipo;
}

// The boundary lies between 0 and 1: zero and negative arguments give 2, positive ones give 1
// whatever their size.
TEST(Manifiesto, TipoDeCarga)
{
    EXPECT_EQ(mic::getTipoDeCarga(0), 2);
    EXPECT_EQ(mic::getTipoDeCarga(-1), 2);
    EXPECT_EQ(mic::getTipoDeCarga(1), 1);
    EXPECT_EQ(mic::getTipoDeCarga(12), 1);
}
