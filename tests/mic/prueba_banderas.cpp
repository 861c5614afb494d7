// Flags, customs errors, image numbers, numbering state and the master-data cascades of the
// manifests, on both engines.
#include "base_mic.h"
#include "support/lista_con_imagenes.h"

#include "parties/bajas_maestros.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "reference/te_ciudades.h"
#include "reference/utiles_referencia.h"

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// The move of the manifests' cities that the program adds at start-up when a city is converted or
// deleted, added once for this test program: it acts on the manifest object of the moment.
void muevo_ciudades_de_los_manifiestos()
{
    // A function-local static is initialised on the first call only, so a later test, or the same
    // test on the other engine, adds no second callback. The value exists just to make that
    // happen.
    static const bool agregado = [] {
        agrego_reasignacion_ciudad([](int desde, int hacia) {
            // gl_mic is read when a city moves, not captured here, so the callback can outlive the
            // manifest object of the test that registered it. With no manifest object the move
            // does nothing.
            if (gl_mic)
                gl_mic->reasigno_ciudad(desde, hacia);
        });
        return true;
    }();
    (void)agregado;
}

class BanderasMic : public PruebaMic {
protected:
    // Stores a manifest that has only a number and returns the key its save gave. It starts from
    // inicializo, so a second call inserts another row instead of rewriting the first, and the
    // last one created is the one left in memory.
    int manifiesto(const QString& numero)
    {
        // Without this the key of the previous manifest would still be set, and the save would
        // update that row.
        m().inicializo();
        m().numero = numero;
        m().salvo(false);
        return m().id();
    }
    QString cabezal(int codigo, const char* columna)
    {
        // The column name is put into the SQL as it comes, so callers pass literals. The value
        // comes back as text, which is why flags are compared with "0" and "1".
        return texto(QStringLiteral("select %1 from TR600007 where codigo = %2").arg(QLatin1String(columna)).arg(codigo));
    }
};

}  // namespace

// Error rows are numbered within their manifest: a gets orden 1 and 2, and b starts again at 1
// although its row is written third.
TEST_P(BanderasMic, ErroresNumeradosPorManifiesto)
{
    const int a = manifiesto(QStringLiteral("E-1"));
    const int b = manifiesto(QStringLiteral("E-2"));
    EXPECT_FALSE(m().tiene_errores(a));
    m().salvo_error(a, 1450, QStringLiteral("M"), QStringLiteral("primero"));
    m().salvo_error(a, 2001, QStringLiteral("C"), QStringLiteral("segundo"));
    m().salvo_error(b, 2001, QStringLiteral("L"), QStringLiteral("otro"));
    EXPECT_EQ(filas(QStringLiteral("select codigo, orden, error, tipo, texto from TR600012 order by codigo, orden")),
              (QStringList{QStringLiteral("%1|1|1450|M|primero").arg(a), QStringLiteral("%1|2|2001|C|segundo").arg(a),
                           QStringLiteral("%1|1|2001|L|otro").arg(b)}));
    EXPECT_TRUE(m().tiene_errores(a));
    // borro_errores tells whether it removed something: true while a has two rows, false on the
    // second call. The rows of b stay.
    EXPECT_TRUE(m().borro_errores(a));
    EXPECT_FALSE(m().borro_errores(a));
    EXPECT_FALSE(m().tiene_errores(a));
    EXPECT_TRUE(m().tiene_errores(b));
    // With the rows of a gone its numbering is back at 1, so orden follows the rows still stored
    // and not a counter that keeps growing.
    m().salvo_error(a, 1, QStringLiteral("S"), QString());
    EXPECT_EQ(entero(QStringLiteral("select orden from TR600012 where codigo = %1").arg(a)), 1);
    // The type is a single letter and a longer one is refused. This differs from the error text,
    // which is cut to fit.
    EXPECT_THROW(m().salvo_error(a, 1, QStringLiteral("MM"), QString()), ErrorBase);
}

// An error text longer than its column is shortened, not refused: of 300 characters the first 240
// are stored.
TEST_P(BanderasMic, TextoDeErrorCortadoAlAnchoDeLaColumna)
{
    const int a = manifiesto(QStringLiteral("E-1"));
    const QString largo = de_largo(300, QLatin1Char('e'));
    m().salvo_error(a, 1, QStringLiteral("M"), largo);
    EXPECT_EQ(texto(QStringLiteral("select texto from TR600012")), largo.left(240));
    if (es_postgres()) {
        // A database whose column was never widened holds 100 characters.
        ejecuto(QStringLiteral("delete from TR600012"));
        // The row of 240 characters has to go before this, since PostgreSQL refuses to narrow a
        // column over a longer value. The next save must then cut to 100: the width has to come
        // from the column as it stands, because 240 characters would be rejected by varchar(100).
        ejecuto(QStringLiteral("ALTER TABLE TR600012 ALTER COLUMN texto TYPE varchar(100)"));
        m().salvo_error(a, 1, QStringLiteral("M"), largo);
        EXPECT_EQ(texto(QStringLiteral("select texto from TR600012")), largo.left(100));
    }
}

TEST_P(BanderasMic, ListaDeErroresConElCatalogo)
{
    const int a = manifiesto(QStringLiteral("E-1"));
    m().salvo_error(a, 7, QStringLiteral("M"), QStringLiteral("bloquea"));
    m().salvo_error(a, 8, QStringLiteral("Z"), QStringLiteral("otro tipo"));
    m().salvo_error(a, 9, QStringLiteral("I"), QStringLiteral("desconocido"));

    // This part runs before the catalogue functions are assigned below, as it checks what the list
    // shows without them: the same undetermined name for each code and image 1 on each row.
    ListaConImagenes sin_catalogo;
    m().cargo_errores(a, sin_catalogo);
    ASSERT_EQ(sin_catalogo.cantidad(), 3);
    EXPECT_EQ(sin_catalogo.items[0].columnas,
              (QStringList{"Manifiesto", "Codigo de error no determinado", "bloquea"}));
    EXPECT_EQ(sin_catalogo.imagenes, (std::vector<int>{1, 1, 1}));

    // Only code 7 gets "S" from doy_tranca, and its row is the one that changes to image 0; codes
    // 8 and 9 get "N" and keep image 1.
    catalogo_errores_mic().doy_nombre = [](int c) {
        return c == 7 ? QStringLiteral("Falta el conductor") : c == 8 ? QStringLiteral("Aviso") : QStringLiteral("Codigo de error no determinado");
    };
    catalogo_errores_mic().doy_tranca = [](int c) { return c == 7 ? QStringLiteral("S") : QStringLiteral("N"); };
    ListaConImagenes l;
    m().cargo_errores(a, l);
    ASSERT_EQ(l.cantidad(), 3);
    EXPECT_EQ(l.items[0].columnas, (QStringList{"Manifiesto", "Falta el conductor", "bloquea"}));
    EXPECT_EQ(l.items[1].columnas, (QStringList{"Z", "Aviso", "otro tipo"}));
    EXPECT_EQ(l.items[2].columnas, (QStringList{"Imagen de CRT", "Codigo de error no determinado", "desconocido"}));
    EXPECT_EQ(l.imagenes, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(l.items[0].codigo, 7);
}

TEST_P(BanderasMic, BanderasDelCabezal)
{
    const int a = manifiesto(QStringLiteral("F-1"));
    const int b = manifiesto(QStringLiteral("F-2"));
    // A manifest just saved has modificado at 1, as the row of b still shows after this call, so
    // the setter is seen to write only the row of the key it is given.
    m().seteo_modificado(a, false);
    EXPECT_EQ(cabezal(a, "modificado"), QStringLiteral("0"));
    EXPECT_EQ(cabezal(b, "modificado"), QStringLiteral("1"));
    m().seteo_valorModificado(b, 0);
    EXPECT_EQ(cabezal(b, "modificado"), QStringLiteral("0"));
    m().seteo_modificado(a, true);
    EXPECT_EQ(cabezal(a, "modificado"), QStringLiteral("1"));
    m().seteo_operacion(a, QStringLiteral("O"));
    EXPECT_EQ(cabezal(a, "tipo_reg"), QStringLiteral("O"));
    EXPECT_THROW(m().seteo_operacion(a, QStringLiteral("OB")), ErrorBase);
    m().seteo_estado(b, 5);
    EXPECT_EQ(cabezal(b, "estado"), QStringLiteral("5"));
    // This setter finds its rows by DNA number and not by key. Neither manifest was given one, so
    // one call stamps both rows.
    m().seteo_oficializacion_por_dna(QString(), QStringLiteral("20240301120000"));
    EXPECT_EQ(cuento(QStringLiteral("TR600007"), QStringLiteral("oficializacion = '20240301120000'")), 2);
    // The stamp takes 14 characters, as in 20240301120000; 15 are refused.
    EXPECT_THROW(m().seteo_oficializacion_por_dna(QString(), de_largo(15)), ErrorBase);
    // The manifest in memory is not touched by the setters.
    EXPECT_EQ(m().tipo_reg, QString());
}

TEST_P(BanderasMic, CodigoDeUnCrtGuardadoSinTocarLaMemoria)
{
    nuevo_crt(100, QStringLiteral("A"), {5});
    nuevo_crt(200, QStringLiteral("B"), {5});
    m().inicializo();
    // The arguments are CRT code, line and packages. Each CRT has one line of 5 packages, so
    // carrying 1 leaves room and the save is not refused for lack of balance.
    asigno(100, 1, 1);
    asigno(200, 1, 1);
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    // The flag is cleared first so that the 1 read afterwards can only come from seteo_operacion
    // on the CRT entry, which marks the whole manifest as modified.
    m().seteo_modificado(k, false);
    TVtxQuery q(db());
    m().crts.seteo_operacion(k, 200, QStringLiteral("I"), q);
    EXPECT_EQ(cabezal(k, "modificado"), QStringLiteral("1"));
    EXPECT_EQ(filas(QStringLiteral("select cod_crt, operacion from TR600008 order by orden")),
              (QStringList{"100|A", "200|I"}));
    // Entry 1 is CRT 200: its row now holds I, while the entry in memory keeps the A it was saved
    // with.
    EXPECT_EQ(m().crts.get_item(1)->operacion, QStringLiteral("A"));
}

TEST_P(BanderasMic, NumerosDeImagenEnUnoOTodosLosManifiestos)
{
    nuevo_crt(100, QStringLiteral("A"), {5});
    nuevo_crt(200, QStringLiteral("B"), {5});
    m().inicializo();
    asigno(100, 1, 1);
    asigno(200, 1, 1);
    ASSERT_TRUE(m().salvo(false));
    const int a = m().id();
    m().inicializo();
    asigno(100, 1, 1);
    ASSERT_TRUE(m().salvo(false));
    const int b = m().id();
    // Gives the four image columns of one CRT in one manifest, joined as "3|1|3|1". With no row,
    // value(0) yields an empty text, so a comparison fails instead of reading past the list.
    auto imagenes = [&](int mic_, int crt_) {
        return filas(QStringLiteral("select imagen, sec_imagen, imagen_num, sec_imagen_num from TR600008 where codigo = %1 "
                                    "and cod_crt = %2")
                         .arg(mic_)
                         .arg(crt_))
            .value(0);
    };
    // Key 0 stands for all the manifests that carry the CRT, and both pairs of columns are
    // written. CRT 200 in the same manifest keeps its zeros.
    m().seteo_imagen_todas(0, 100, 3, 1);
    EXPECT_EQ(imagenes(a, 100), QStringLiteral("3|1|3|1"));
    EXPECT_EQ(imagenes(b, 100), QStringLiteral("3|1|3|1"));
    EXPECT_EQ(imagenes(a, 200), QStringLiteral("0|0|0|0"));
    // Only the first pair changes here, and only in b: "3|1|3|1" becomes "4|2|3|1".
    m().seteo_imagen(b, 100, 4, 2);
    EXPECT_EQ(imagenes(b, 100), QStringLiteral("4|2|3|1"));
    EXPECT_EQ(imagenes(a, 100), QStringLiteral("3|1|3|1"));
    // Key -1 also reaches all the manifests, but only the second pair is written. So a goes from
    // "3|1|3|1" to "3|1|4|2", keeping its first pair.
    m().seteo_imagen_numerada(-1, 100, 4, 2);
    EXPECT_EQ(imagenes(a, 100), QStringLiteral("3|1|4|2"));
    EXPECT_EQ(imagenes(b, 100), QStringLiteral("4|2|4|2"));
}

TEST_P(BanderasMic, DescripcionDeLaOperacionPendiente)
{
    struct Caso {
        int mic_aut;
        const char* tipo_reg;
        const char* crt;        // the code of one CRT entry ("-" none)
        const char* texto;
    } casos[] = {
        {1, "A", "-", "Autorizacion de Mic"}, {1, "", "I", "Autorizacion de Mic"}, {0, "A", "I", "Alta de Manifiesto"},
        {0, "M", "-", "Modificacion de Manifiesto"}, {0, "B", "-", "Baja de Manifiesto"},
        {0, "O", "-", "Oficializacion de Manifiesto"}, {0, "", "I", "Modificacion de Imagen de Crts"},
        {0, "", "-", "Modificacion de "}, {0, "X", "M", "Modificacion de Crts"},
    };
    for (const Caso& c : casos) {
        m().inicializo();
        m().mic_aut = c.mic_aut;
        m().tipo_reg = QString::fromLatin1(c.tipo_reg);
        if (QLatin1String(c.crt) != QLatin1String("-"))
            m().crts.add().operacion = QString::fromLatin1(c.crt);
        EXPECT_EQ(m().doy_descripcion_operacion(), QString::fromLatin1(c.texto)) << c.mic_aut << c.tipo_reg << c.crt;
    }
}

TEST_P(BanderasMic, MarcarComoAltaYNumerarConocimientos)
{
    m().inicializo();
    // The numbers are added as 10, 9, 100 and end as 10, 100, 9, because they are compared as
    // text. The old numero_dna of 40 must be overwritten by the count from 1.
    for (const char* n : {"10", "9", "100"}) {
        Mic_CRT& c = m().crts.add();
        c.numero_crt = QLatin1String(n);
        c.operacion.clear();
        c.numero_dna = 40;
        Mic_linea& l = c.lineas.add();
        l.numerado = true;
        l.operacion.clear();
    }
    m().numero_conocimientos();
    QStringList orden;
    for (int i = 0; i < m().crts.Count(); ++i)
        orden << m().crts.get_item(i)->numero_crt + QLatin1Char('=') + QString::number(m().crts.get_item(i)->numero_dna);
    EXPECT_EQ(orden, (QStringList{"10=1", "100=2", "9=3"}));

    m().tipo_reg = QStringLiteral("M");
    // Everything goes back to a first registration: header, entries and lines take A, and the
    // numbers just given and the numerado marks are dropped.
    m().marcar_como_alta();
    EXPECT_EQ(m().tipo_reg, QStringLiteral("A"));
    for (int i = 0; i < m().crts.Count(); ++i) {
        const Mic_CRT& c = *m().crts.get_item(i);
        EXPECT_EQ(c.operacion, QStringLiteral("A"));
        EXPECT_EQ(c.numero_dna, 0);
        EXPECT_FALSE(c.lineas.get_item(0)->numerado);
        EXPECT_EQ(c.lineas.get_item(0)->operacion, QStringLiteral("A"));
    }
}

TEST_P(BanderasMic, DesnumerarDejaLosCrtsComoNuevos)
{
    nuevo_crt(100, QStringLiteral("A"), {5, 5}, 1, 4);
    ejecuto(QStringLiteral("insert into TR600126 (linea, orden, imagen, secuencial, estado, operacion, codcrt, numerado) "
                           "values (1, 0, 3, 1, 2, '', 100, 1)"));
    ejecuto(QStringLiteral("insert into TR600126 (linea, orden, imagen, secuencial, estado, operacion, codcrt, numerado) "
                           "values (1, 1, 4, 2, 2, '', 100, 1)"));
    // The entry still refers to image 3 while the CRT is at image 4, and each level looks already
    // numbered: line, entry and image have an empty operation letter. That way each value checked
    // below has to be changed by desnumero_crts.
    m().inicializo();
    Mic_linea& l = asigno(100, 1, 1);
    l.numerado = true;
    l.operacion.clear();
    Mic_CRT& c = *m().crts.get_item(0);
    c.numero_dna = 2;
    c.operacion.clear();
    c.imagen = 3;
    c.sec_imagen = 2;
    c.imagen_num = 3;
    c.sec_imagen_num = 2;
    c.imagenes.add_imagen(3).operacion.clear();

    m().desnumero_crts();
    EXPECT_EQ(c.numero_dna, 0);
    EXPECT_EQ(c.operacion, QStringLiteral("A"));
    EXPECT_EQ(c.imagen, 4);         // the CRT's current image
    EXPECT_EQ(c.imagen_num, 0);
    EXPECT_EQ(c.sec_imagen, 0);
    EXPECT_EQ(c.sec_imagen_num, 1);
    EXPECT_EQ(c.imagenes.get_imagen_ultima()->operacion, QStringLiteral("A"));
    EXPECT_FALSE(l.numerado);
    EXPECT_EQ(l.operacion, QStringLiteral("A"));
    // Only the CRT's current line image stays.
    EXPECT_EQ(filas(QStringLiteral("select imagen from TR600126 where codcrt = 100")), QStringList{"4"});

    m().inicializo();
    // A manifest without CRTs is accepted and stays empty.
    EXPECT_NO_THROW(m().desnumero_crts());
    EXPECT_EQ(m().crts.Count(), 0);
}

TEST_P(BanderasMic, LineasQueSiguenAlCrtModificado)
{
    nuevo_crt(100, QStringLiteral("A"), {5, 6, 7});
    m().inicializo();
    // The references returned by asigno are used after more lines and another CRT are added, so
    // the collections must keep their elements in place when they grow.
    Mic_linea& l1 = asigno(100, 1, 1);
    l1.numerado = true;
    l1.operacion.clear();
    l1.monto_flete = 12;
    Mic_linea& l3 = asigno(100, 3, 1);
    l3.operacion.clear();
    Mic_linea& l5 = asigno(100, 5, 1);      // a line the CRT no longer has
    l5.operacion.clear();
    Mic_linea& otro = asigno(200, 1, 1);
    otro.operacion.clear();

    ASSERT_TRUE(gl_crt->cargo(100));
    gl_crt->get_item(0)->bultos = 50;
    gl_crt->get_item(0)->pesobruto = 500;
    gl_crt->get_item(0)->valor = 5000;
    m().modifico_afectaciones_a_totales_crt(*gl_crt);
    EXPECT_DOUBLE_EQ(l1.bultos, 50);
    EXPECT_DOUBLE_EQ(l1.pesobruto, 500);
    EXPECT_DOUBLE_EQ(l1.valor, 5000);
    EXPECT_DOUBLE_EQ(l1.monto_flete, 12);
    EXPECT_EQ(l1.operacion, QStringLiteral("M"));
    EXPECT_DOUBLE_EQ(l3.bultos, 7);
    EXPECT_EQ(l3.operacion, QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(l5.bultos, 1);
    EXPECT_EQ(l5.operacion, QString());
    EXPECT_EQ(otro.operacion, QString());
}

TEST_P(BanderasMic, CiudadReasignadaEnCabezalYPaisesDePaso)
{
    m().inicializo();
    m().numero = QStringLiteral("R-1");
    m().ciudad_partida = 5;
    m().ciudad_entrada = 5;
    m().ciudad_destino = 9;
    pais_paso& p = m().Paises_Paso.add();
    p.ciudad_entrada = 5;
    p.ciudad_salida = 6;
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();

    // City 5 becomes 7 wherever it appears in the stored rows, in header and countries of passage
    // alike; 9, 6 and the unset exit city stay.
    m().reasigno_ciudad(5, 7);
    EXPECT_EQ(filas(QStringLiteral("select ciudad_partida, ciudad_destino, ciudad_salida, ciudad_entrada from TR600007")),
              QStringList{"7|9|0|7"});
    EXPECT_EQ(filas(QStringLiteral("select ciudad_entrada, ciudad_salida from TR600016")), QStringList{"7|6"});

    // Deleting a city through the cities object clears it everywhere in the manifests.
    muevo_ciudades_de_los_manifiestos();
    gl_ciudades = std::make_unique<Ciudades>(db());
    ejecuto(QStringLiteral("insert into TR600098 (codigo, nombre, pais) values (6, 'RIVERA', 858)"));
    // Converting to city 0 is how a deletion reaches the manifests. The callback registered above
    // does the work, so without it the exit city would still be 6.
    gl_ciudades->ConviertoCiudad(6, 0);
    EXPECT_EQ(filas(QStringLiteral("select ciudad_entrada, ciudad_salida from TR600016")), QStringList{"7|0"});
    ASSERT_TRUE(m().cargo(k));
    EXPECT_EQ(m().Paises_Paso.get_item(0)->ciudad_salida, 0);
}

TEST_P(BanderasMic, ChoferCamionYSemiBorrados)
{
    gl_chofer = std::make_unique<chofer>(db());
    gl_camiones = std::make_unique<camiones>(db());
    ejecuto(QStringLiteral("insert into TR600028 (codigo, nombre) values (8, 'JUAN')"));
    ejecuto(QStringLiteral("insert into TR600028 (codigo, nombre) values (9, 'PEDRO')"));
    m().inicializo();
    m().numero = QStringLiteral("C-1");
    m().chofer = 8;
    // Driver 8 fills both places in the first manifest and only the second place in the other, so
    // clearing has to treat the two columns separately and keep driver 9.
    m().segundoChofer = 8;
    m().camion = 3;
    m().semi = 4;
    ASSERT_TRUE(m().salvo(false));
    m().inicializo();
    m().numero = QStringLiteral("C-2");
    m().chofer = 9;
    m().segundoChofer = 8;
    m().camion = 2;
    m().semi = 4;
    ASSERT_TRUE(m().salvo(false));

    // The manifests' part of the deletion is passed in as a callback, which clears the driver's
    // code from both columns.
    baja_chofer(*gl_chofer, *gl_camiones, 8, [](int cod) { gl_mic->elimino_chofer(cod); });
    EXPECT_EQ(filas(QStringLiteral("select numero, chofer, segundoChofer from TR600007 order by numero")),
              (QStringList{"C-1|0|0", "C-2|9|0"}));
    // Truck 3 is in one manifest and trailer 4 in both, so the truck of the second manifest has to
    // stay while both trailers go to 0.
    m().eliminar_camion(3);
    m().eliminar_semi(4);
    EXPECT_EQ(filas(QStringLiteral("select numero, camion, semi from TR600007 order by numero")),
              (QStringList{"C-1|0|0", "C-2|2|0"}));
}

// TEST_P bodies run only for the parameters of an instantiation; this gives the class its engines.
INSTANCIO_MOTORES(BanderasMic);
