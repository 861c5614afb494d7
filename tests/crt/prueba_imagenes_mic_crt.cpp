// The customs images of a CRT inside the manifests that carry it: the image list of one CRT in
// one manifest, its storage, and the list of manifests of one CRT that the images screen edits.
#include "crt/te_mic_crt_imagenes.h"
#include "mic/manifiestos_del_crt_mic.h"
#include "mic/te_mic.h"
#include "support/bases_prueba.h"
#include "support/grabador_mensajes.h"

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Builds a list from (imagen, secuencial) pairs. It goes through add() and not add_imagen(), which
// would choose the secuencial itself and set operacion to A; here a case can hold numbers out of
// order, and operacion stays empty.
mic_crt_imagenes lista_de(std::initializer_list<std::pair<int, int>> imagen_y_secuencial)
{
    mic_crt_imagenes l;
    for (const auto& [imagen, sec] : imagen_y_secuencial) {
        mic_crt_imagen& i = l.add();
        i.imagen = imagen;
        i.secuencial = sec;
    }
    return l;
}

}  // namespace

TEST(ImagenesMicCrt, UltimaSegunSecuencial)
{
    struct Caso { const char* nombre; mic_crt_imagenes lista; int numero; };
    // The first image only sets the mark to beat: a number comes back when a later one has a
    // higher secuencial, and 0 otherwise. So {5,1} alone gives 0, {5,2},{6,1} gives 0 too, and in
    // 1, 3, 2 image 6 wins with 3 and image 7 does not displace it.
    const Caso casos[] = {
        {"vacia", lista_de({}), 0},
        {"una sola", lista_de({{5, 1}}), 0},
        {"1 y 2", lista_de({{5, 1}, {6, 2}}), 6},
        {"2 y 1", lista_de({{5, 2}, {6, 1}}), 0},
        {"1, 3 y 2", lista_de({{5, 1}, {6, 3}, {7, 2}}), 6},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.lista.get_numero_ultimaSegunSecuencial(), c.numero) << c.nombre;
}

TEST(ImagenesMicCrt, AgregoYBusco)
{
    mic_crt_imagenes l;
    EXPECT_EQ(l.get_imagen_ultima(), nullptr);
    // This reference is kept across the later adds and its address is compared again below, so the
    // list must not move its images in memory when it grows.
    mic_crt_imagen& nueva = l.add();
    EXPECT_EQ(nueva.mic, 1);
    EXPECT_EQ(nueva.operacion, QString());
    nueva.imagen = 4;
    nueva.secuencial = 1;
    l.add().imagen = 5;
    // add_imagen numbers by count: two images are held, so this one gets 3, though the only
    // secuencial set by hand is 1. It also starts as A, where add() leaves the operation empty.
    mic_crt_imagen& tercera = l.add_imagen(9);
    EXPECT_EQ(tercera.secuencial, 3);
    EXPECT_EQ(tercera.operacion, QStringLiteral("A"));
    // An image number already in the list gives back the image that holds it, so nothing is added
    // and the count below stays at 3.
    EXPECT_EQ(&l.add_imagen(4), &nueva);
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l.get_imagen_ultima(), &tercera);
    tercera.operacion = QStringLiteral("B");
    l.get_item(0)->operacion = QStringLiteral("B");
    EXPECT_EQ(l.get_imagen_ultima_baja(), &tercera);
    EXPECT_EQ(l.get_imagen_por_datos(9, 3, QStringLiteral("B")), &tercera);
    EXPECT_EQ(l.get_imagen_por_datos(9, 3, QStringLiteral("A")), nullptr);
    EXPECT_EQ(l.get_imagen_por_secuencial(1), &nueva);
    EXPECT_EQ(l.get_imagen(7), nullptr);
    EXPECT_EQ(l.get_item(3), nullptr);
    // A copy owns its own images.
    mic_crt_imagenes copia = l;
    copia.get_item(0)->imagen = 99;
    EXPECT_EQ(l.get_item(0)->imagen, 4);
    ListaEnMemoria lv;
    l.cargo_lv(lv);
    ASSERT_EQ(lv.cantidad(), 3);
    // This view shows the raw operation letter; the list of manifests further down shows its text
    // instead, such as Alta for A.
    EXPECT_EQ(lv.items[2].columnas, (QStringList{QString(), QStringLiteral("9"), QStringLiteral("3"), QStringLiteral("B")}));
    l.inicializar();
    EXPECT_EQ(l.Count(), 0);
}

TEST(ImagenesMicCrt, TextoDeLaOperacion)
{
    EXPECT_EQ(texto_operacion_imagen(QStringLiteral("A")), QStringLiteral("Alta"));
    EXPECT_EQ(texto_operacion_imagen(QStringLiteral("B")), QStringLiteral("Baja"));
    // An empty operation is an image already processed, and a letter without a text of its own,
    // such as I, comes back unchanged.
    EXPECT_EQ(texto_operacion_imagen(QString()), QStringLiteral("Procesado"));
    EXPECT_EQ(texto_operacion_imagen(QStringLiteral("I")), QStringLiteral("I"));
}

// The manifest tables made by the manifest object, two manifests that carry CRT 50 and the
// global list of the images screen.
class ImagenesEnManifiestos : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // lines below would use a database that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        {
            GrabadorMensajes g;   // a new database: the manifest object reports its missing table
            gl_mic = std::make_unique<mic>(db());
        }
        manifiestos = std::make_unique<ManifiestosDelCrtMic>(*gl_mic);
        gl_mics_lista = std::make_unique<mics_lista>(db(), *manifiestos);
        for (const char* s : {
                 "insert into TR600007 (codigo, numero, empresa, modificado) values (1, 'M-0001', 1, 0)",
                 "insert into TR600007 (codigo, numero, empresa, modificado) values (2, 'M-0002', 1, 0)",
                 "insert into TR600008 (codigo, orden, cod_crt, operacion) values (1, 0, 50, '')",
                 "insert into TR600008 (codigo, orden, cod_crt, operacion) values (2, 0, 50, '')",
             })
            db().ejecuto(QString::fromLatin1(s));
    }
    void TearDown() override
    {
        // The reverse of the order in SetUp: the list goes first, then the objects it was built
        // on, and all three before the base class tears down, since they were built with db().
        gl_mics_lista.reset();
        manifiestos.reset();
        gl_mic.reset();
        PruebaBD::TearDown();
    }
    std::unique_ptr<ManifiestosDelCrtMic> manifiestos;   // what the start-up hands the list
    QStringList filas(const QString& consulta)
    {
        TVtxQuery q(db());
        q.SQL.Add(consulta);
        QStringList r;
        for (q.Open(); !q.Eof(); q.Next()) {
            QStringList f;
            for (int i = 0; i < q.FieldCount(); ++i)
                f << q.Fields(i).AsString();
            r << f.join(QLatin1Char('|'));
        }
        return r;
    }
    QStringList imagenes_guardadas()
    {
        return filas(QStringLiteral("select mic, crt, orden, imagen, secuencial, operacion from TR600128 "
                                    "order by mic, crt, orden"));
    }
};

TEST_P(ImagenesEnManifiestos, GuardoYCargoLasImagenesDeUnPar)
{
    TVtxQuery q(db());
    mic_crt_imagenes l;
    l.add_imagen(3);
    l.add_imagen(4).operacion.clear();
    ASSERT_TRUE(l.salvo(1, 50, q));
    EXPECT_EQ(imagenes_guardadas(), (QStringList{QStringLiteral("1|50|0|3|1|A"), QStringLiteral("1|50|1|4|2|")}));
    EXPECT_EQ(l.get_item(1)->mic, 1);
    EXPECT_EQ(l.get_item(1)->crt, 50);
    // Loading appends to what the list holds.
    mic_crt_imagenes otra;
    // Image 77 stays at position 0, so the two stored images come in at 1 and 2 and the count is
    // 3.
    otra.add().imagen = 77;
    ASSERT_TRUE(otra.cargo(1, 50, q));
    ASSERT_EQ(otra.Count(), 3);
    EXPECT_EQ(otra.get_item(1)->imagen, 3);
    EXPECT_EQ(otra.get_item(2)->orden, 1);
    // Saving again rewrites the pair's rows.
    l.inicializar();
    l.add_imagen(8);
    ASSERT_TRUE(l.salvo(1, 50, q));
    EXPECT_EQ(imagenes_guardadas(), QStringList{QStringLiteral("1|50|0|8|1|A")});
    // An operation longer than its column is refused and the stored rows stay.
    l.get_item(0)->operacion = QStringLiteral("AB");
    // salvo throws here, where salvo_imagenes returns false for the same bad value. The old row
    // must survive, so the rewrite may not leave the pair half deleted.
    EXPECT_THROW(l.salvo(1, 50, q), ErrorBase);
    EXPECT_EQ(imagenes_guardadas(), QStringList{QStringLiteral("1|50|0|8|1|A")});
}

TEST_P(ImagenesEnManifiestos, ListaDeManifiestosDeUnCrt)
{
    TVtxQuery q(db());
    mic_crt_imagenes l2 = lista_de({{3, 1}, {4, 2}});
    l2.get_item(1)->operacion = QStringLiteral("A");
    l2.salvo(2, 50, q);
    mic_crt_imagenes l1;
    l1.add_imagen(3).operacion.clear();
    l1.salvo(1, 50, q);
    // An image of the same manifest under another CRT; it must not show up when the list is loaded
    // for CRT 50.
    lista_de({{9, 1}}).salvo(1, 51, q);

    mics_lista& m = *gl_mics_lista;
    m.inicializar();
    m.cargo_por_crt_imagenes(50);
    ASSERT_EQ(m.Count(), 2);
    EXPECT_EQ(m.get_item(0)->codigo, 1);
    EXPECT_EQ(m.get_item(0)->numero, QStringLiteral("M-0001"));
    EXPECT_EQ(m.get_item(1)->imagenes.Count(), 2);
    EXPECT_EQ(m.get_item(1)->imagenesAux.Count(), 2);
    EXPECT_EQ(m.get_mic(2), m.get_item(1));
    EXPECT_EQ(m.get_mic_por_num(QStringLiteral("M-0002")), m.get_item(1));
    EXPECT_EQ(m.get_mic(3), nullptr);
    EXPECT_EQ(&m.add_mic(2), m.get_item(1));
    // Manifest 1 holds one image with an empty operation, so nothing is pending; in manifest 2
    // image 4 is marked A.
    EXPECT_FALSE(m.get_item(0)->cambio_imagenes());
    EXPECT_TRUE(m.get_item(1)->cambio_imagenes());
    // A new item holds no image, so nothing is pending.
    EXPECT_FALSE(mic_lista().cambio_imagenes());

    // Manifest 7 exists only in memory and has no images: its row shows 0 as the image and leaves
    // the other two columns empty.
    m.add_mic(7).numero = QStringLiteral("M-0007");
    ListaEnMemoria lv;
    m.cargo_lv_ultima_imagen(lv);
    ASSERT_EQ(lv.cantidad(), 3);
    EXPECT_EQ(lv.items[0].columnas, (QStringList{QStringLiteral("M-0001"), QStringLiteral("3"), QStringLiteral("1"),
                                                 QStringLiteral("Procesado")}));
    EXPECT_EQ(lv.items[1].columnas, (QStringList{QStringLiteral("M-0002"), QStringLiteral("4"), QStringLiteral("2"),
                                                 QStringLiteral("Alta")}));
    EXPECT_EQ(lv.items[2].columnas, (QStringList{QStringLiteral("M-0007"), QStringLiteral("0"), QString(), QString()}));
    EXPECT_EQ(lv.items[1].codigo, 2);
}

TEST_P(ImagenesEnManifiestos, SalvoImagenesSoloEscribeLoQueFalta)
{
    TVtxQuery q(db());
    lista_de({{3, 1}}).salvo(1, 50, q);
    mics_lista& m = *gl_mics_lista;
    m.inicializar();
    m.cargo_por_crt_imagenes(50);
    ASSERT_EQ(m.Count(), 1);
    mic_lista& uno = *m.get_item(0);
    uno.imagenes.get_item(0)->secuencial = 42;       // a stored row keeps its values
    // The new image gets secuencial 2, the count plus one, and not 43 from the 42 just set.
    mic_crt_imagen& nueva = uno.imagenes.add_imagen(6);
    // salvo_imagenes receives no pair, unlike salvo, so the image has to carry its own crt; its
    // mic already starts at 1, the manifest used here.
    nueva.crt = 50;
    ASSERT_TRUE(m.salvo_imagenes());
    EXPECT_EQ(imagenes_guardadas(), (QStringList{QStringLiteral("1|50|0|3|1|"), QStringLiteral("1|50|1|6|2|A")}));
    // Saving does not clear the operation, so the new image still counts as pending.
    EXPECT_TRUE(uno.cambio_imagenes());

    // After deleting the pair's rows the whole list is written.
    m.borro_imagenes(1, 50);
    EXPECT_TRUE(imagenes_guardadas().isEmpty());
    // Only the rows were deleted, and the list in memory still has both images; with no stored row
    // in the way, the 42 is now written.
    ASSERT_TRUE(m.salvo_imagenes());
    EXPECT_EQ(imagenes_guardadas(), (QStringList{QStringLiteral("1|50|0|3|42|"), QStringLiteral("1|50|1|6|2|A")}));

    // A failure other than an existing row writes nothing and says why.
    m.borro_imagenes(1, 50);
    // Image 3 at position 0 is valid and only the second one fails, so an empty table shows that
    // the save keeps all images or none.
    uno.imagenes.get_item(1)->operacion = QStringLiteral("AB");
    EXPECT_FALSE(m.salvo_imagenes());
    EXPECT_FALSE(m.ultimo_error().isEmpty());
    EXPECT_TRUE(imagenes_guardadas().isEmpty());
}

TEST_P(ImagenesEnManifiestos, MarcoElCrtDelManifiestoParaEnviar)
{
    // Both manifests carry CRT 50, so the two results also show that manifest 1 keeps modificado 0
    // and its empty operation.
    gl_mics_lista->seteo_operacion_de_envio(2, 50, QStringLiteral("I"));
    EXPECT_EQ(filas(QStringLiteral("select modificado from TR600007 order by codigo")),
              (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    EXPECT_EQ(filas(QStringLiteral("select operacion from TR600008 order by codigo")),
              (QStringList{QString(), QStringLiteral("I")}));
}

INSTANCIO_MOTORES(ImagenesEnManifiestos);
