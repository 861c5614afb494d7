// Steps 47 to 79 on the manifest and waybill tables: new tables and columns, values filled from
// old columns, the images of the manifests' waybills moved into their own table, and indexes.

#include "upgrades/base_pasos.h"

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// The tests begin with the tables of an older version, put in rows that a step has to fill, move
// or index, and run the steps by number. Several then raise the level to 80 and run the same steps
// on demand, since a step may be repeated on a database that already has its changes, and what a
// repeat may overwrite differs from step to step.
class TablasDocumentos : public PruebaPasos {
protected:
    // The document tables as an older version left them.
    void tablas_viejas()
    {
        en_mic(QStringLiteral("create table TR600004 (codigo integer, numero varchar(50), empresa integer, "
                              "fechaemision varchar(8))"));
        en_mic(QStringLiteral("create table TR600003 (numero integer, linea integer, valor double precision, saldo integer)"));
        en_mic(QStringLiteral("create table TR600007 (codigo integer, numero varchar(50), fecha_cruce varchar(8), estado integer, "
                              "numero_dna varchar(50), empresa integer, camion integer)"));
        en_mic(QStringLiteral("create table TR600008 (codigo integer, orden integer, cod_crt integer, imagen integer, "
                              "imagen_num integer, sec_imagen_num integer)"));
        // This table already exists and has its unique index, so step 64 can meet waybills whose
        // images were moved before and must not insert them again.
        en_mic(QStringLiteral("create table TR600128 (mic integer, crt integer, orden integer, imagen integer, "
                              "secuencial integer, operacion varchar(1))"));
        en_mic(QStringLiteral("create unique index TR600128px on TR600128 (mic, crt, orden)"));
        // The text starts at 100 characters; step 79 is the one that widens it.
        en_mic(QStringLiteral("create table TR600012 (codigo integer, orden integer, texto varchar(100))"));
        en_mic(QStringLiteral("create table TR600013 (codigo integer, orden integer, numero varchar(20))"));
        en_mic(QStringLiteral("create table TR600010 (codigo integer)"));
        en_mic(QStringLiteral("create table TR600001 (codigo integer, nombre varchar(240))"));
        en_mic(QStringLiteral("create table iclientes (codigo integer, nombre varchar(240), pais integer, inactivo integer)"));
    }
};

}  // namespace

TEST_P(TablasDocumentos, LasTablasYColumnasNuevasSeCreanUnaVez)
{
    tablas_viejas();
    // A row from before the steps, read again at the end to show that no step lost or repeated it.
    en_mic(QStringLiteral("insert into TR600004 (codigo, numero) values (1, 'A1')"));
    struct Caso { int paso; const char* tabla; QStringList columnas; };
    // The order counts: step 53 creates TR600126, and steps 54 and 59 add their columns to it.
    // Step 49 is listed once for each table it changes, so it is called twice already in the first
    // pass.
    const Caso casos[] = {
        {47, "TR600015", {"codigo", "orden", "numero", "operacion", "calificador", "tamano", "lleno", "peso", "precinto1",
                          "precinto9"}},
        {48, "TR600019", {"codigo", "conocimiento", "linea", "contenedor", "operacion", "bultos", "numerado"}},
        {49, "TR600007", {"celular", "tipo_doc_pre", "tipo_transp_doc_pre", "tipo_mic_doc_pre", "nro_mic_doc_pre",
                          "depo_mic_doc_pre", "fecha_mic_doc_pre", "gex_doc_pre"}},
        {49, "TR600010", {"celular", "oea"}},
        {53, "TR600126", {"linea", "orden", "imagen", "secuencial", "estado", "operacion"}},
        {54, "TR600126", {"codcrt"}},
        {55, "TR600003", {"volumen"}},
        {56, "TR600127", {"cod_crt", "linea", "orden", "texto"}},
        {59, "TR600126", {"numerado"}},
        {73, "TR600007", {"segundoChofer", "cantidadPasajeros"}},
        {76, "TR600007", {"lastre", "oficializacion", "oficializaweb"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.paso);
        corro(c.paso);
        // The whole list is asked for at once, so one missing column fails the case.
        EXPECT_TRUE(existe_columna(mic(), QLatin1String(c.tabla), c.columnas.join(QStringLiteral(", "))));
    }
    // Run again on demand, with everything there: each step completes and changes nothing.
    t->ult_act = 80;
    for (const Caso& c : casos)
        EXPECT_TRUE(t->ejecutarActualizacion(c.paso, false)) << c.paso;
    EXPECT_EQ(filas(mic(), QStringLiteral("select codigo, numero from TR600004")), QStringList{QStringLiteral("1|A1")});
    // The long descriptions keep one piece per order.
    en_mic(QStringLiteral("insert into TR600127 values (1, 1, 0, 'a')"));
    // Waybill, line and order repeat and only the text differs, so it is the key on those three
    // that refuses the row.
    EXPECT_THROW(en_mic(QStringLiteral("insert into TR600127 values (1, 1, 0, 'b')")), ErrorBD);
}

// The first half checks where each new value comes from. The second changes those values and
// repeats the steps, to tell the steps that fill a column only when they add it from those that
// write it again each time.
TEST_P(TablasDocumentos, LosValoresNuevosSeLlenanComoCadaPasoDice)
{
    tablas_viejas();
    en_mic(QStringLiteral("insert into TR600004 (codigo, fechaemision) values (1, '20240105')"));
    en_mic(QStringLiteral("insert into TR600003 (numero, linea, valor) values (1, 1, 12.5)"));
    en_mic(QStringLiteral("insert into TR600007 (codigo) values (7)"));
    // Three waybills for step 62: image 0 with numbered image 4 becomes 4, image 3 with numbered
    // image 4 keeps 3, and the one with neither stays at 0.
    en_mic(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, imagen, imagen_num) values (7, 0, 1, 0, 4)"));
    en_mic(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, imagen, imagen_num) values (7, 1, 2, 3, 4)"));
    en_mic(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, imagen, imagen_num) values (7, 2, 3, 0, 0)"));

    corro(62);   // a numbered image only: it becomes the image too
    EXPECT_EQ(filas(mic(), QStringLiteral("select cod_crt, imagen, imagen_num from TR600008 order by orden")),
              (QStringList{QStringLiteral("1|4|4"), QStringLiteral("2|3|4"), QStringLiteral("3|0|0")}));
    corro(63);   // the creation date starts as the issue date
    EXPECT_EQ(filas(mic(), QStringLiteral("select fecha_creado from TR600004")), QStringList{QStringLiteral("20240105")});
    corro(65);   // freight and insurance in dollars
    EXPECT_EQ(filas(mic(), QStringLiteral("select monedaFlete, monedaSeguro from TR600004")),
              QStringList{QStringLiteral("840|840")});
    corro(74);   // the declared value starts as the value
    EXPECT_EQ(filas(mic(), QStringLiteral("select valorDeclarado from TR600003")), QStringList{QStringLiteral("12.50")});
    corro(76);   // the existing manifests are ballast
    EXPECT_EQ(filas(mic(), QStringLiteral("select lastre from TR600007")), QStringList{QStringLiteral("1")});

    // Again, after the user changed them: 63 and 76 fill only a column they added, 65 and 74
    // overwrite.
    en_mic(QStringLiteral("update TR600004 set fecha_creado = '20250101', monedaFlete = 858 where 1=1"));
    en_mic(QStringLiteral("update TR600003 set valorDeclarado = 99 where 1=1"));
    en_mic(QStringLiteral("update TR600007 set lastre = 0 where 1=1"));
    // The steps now count as applied, so the calls below repeat them on columns that already
    // exist.
    t->ult_act = 80;
    for (int paso : {63, 65, 74, 76})
        ASSERT_TRUE(t->ejecutarActualizacion(paso, false));
    // One row shows both behaviours: the date set by hand stays, while the currency goes from 858
    // back to 840.
    EXPECT_EQ(filas(mic(), QStringLiteral("select fecha_creado, monedaFlete from TR600004")),
              QStringList{QStringLiteral("20250101|840")});
    // The 99 is lost, because step 74 copies the value 12.5 over it again.
    EXPECT_EQ(filas(mic(), QStringLiteral("select valorDeclarado from TR600003")), QStringList{QStringLiteral("12.50")});
    // The 0 stays: step 76 finds the column already there and does not fill it.
    EXPECT_EQ(filas(mic(), QStringLiteral("select lastre from TR600007")), QStringList{QStringLiteral("0")});
}

// Step 64 gives each waybill of a manifest its own image row, unless it has no image or already
// has a row. The plain image wins over the numbered one, while the sequence comes from the
// numbered one when there is one.
TEST_P(TablasDocumentos, LasImagenesDeLosCrtDelManifiestoPasanASuTabla)
{
    tablas_viejas();
    // The expected text is image, sequence and change code of the moved row; nullptr means that
    // there must be no row.
    struct Caso { int crt, imagen, imagen_num, sec_imagen_num; const char* esperada; };
    const Caso casos[] = {
        {1, 5, 0, 0, "5|1|A"},      // only the image: change code A, sequence 1
        {2, 0, 6, 3, "6|3|B"},      // only the numbered image: code B, its sequence
        {3, 5, 6, 2, "5|2|"},       // both: the image, no change code
        {4, 0, 0, 4, nullptr},      // none: nothing
        {5, 8, 0, 0, "9|9|M"},      // already moved: left as it was
    };
    // The waybill number also serves as its order, so the pair can be found again by one number.
    for (const Caso& c : casos)
        en_mic(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, imagen, imagen_num, sec_imagen_num) "
                              "values (7, %1, %1, %2, %3, %4)")
                   .arg(c.crt)
                   .arg(c.imagen)
                   .arg(c.imagen_num)
                   .arg(c.sec_imagen_num));
    // Waybill 5 already has its row, with values unlike its image 8, so overwriting it would show.
    en_mic(QStringLiteral("insert into TR600128 values (7, 5, 5, 9, 9, 'M')"));
    QStringList textos;
    // Collects the progress texts; it has to be set before the step runs.
    t->texto_splash = [&](const QString& s) { textos << s; };
    corro(64);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.crt);
        const QStringList r = filas(mic(), QStringLiteral("select imagen, secuencial, operacion from TR600128 "
                                                          "where mic = 7 and crt = %1 and orden = %1")
                                               .arg(c.crt));
        EXPECT_EQ(r, c.esperada ? QStringList{QLatin1String(c.esperada)} : QStringList{});
    }
    // Of the five waybills, the one already moved is not walked, so each of the other four is
    // worth 25 %. Waybill 4 counts as well, although it adds no row.
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Actualizacion 64..."), QStringLiteral("Actualizacion 64...25 %"),
                                   QStringLiteral("Actualizacion 64...50 %"), QStringLiteral("Actualizacion 64...75 %"),
                                   QStringLiteral("Actualizacion 64...100 %")}));
    // Run again: only the waybill without images is walked again, and nothing is added.
    textos.clear();
    t->ult_act = 80;
    ASSERT_TRUE(t->ejecutarActualizacion(64, false));
    // Waybill 4 still has no row, so it is the only one left to walk and takes the progress
    // straight to 100 %.
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Actualizacion 64..."), QStringLiteral("Actualizacion 64...100 %")}));
    // Three moved rows and the one that was there before.
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from TR600128")), 4);
}

// Steps 71 and 72 must finish even if existing rows break a unique index: that index is left out
// and the others are still made.
TEST_P(TablasDocumentos, LosIndicesSeCreanSalvoDondeFilasRepetidasLoImpiden)
{
    tablas_viejas();
    // Steps 47 and 48 create TR600015 and TR600019, which have to exist before their indexes can
    // be made.
    corro(47);
    corro(48);
    en_mic(QStringLiteral("insert into TR600013 values (1, 1, 'A')"));
    en_mic(QStringLiteral("insert into TR600013 values (1, 1, 'B')"));   // repeated: its unique index cannot be made
    en_mic(QStringLiteral("insert into iclientes values (1, 'ACME', 858, 0)"));
    corro(71);
    corro(72);
    // Unique where they could be made.
    en_mic(QStringLiteral("insert into TR600015 (codigo, orden) values (1, 1)"));
    EXPECT_THROW(en_mic(QStringLiteral("insert into TR600015 (codigo, orden) values (1, 1)")), ErrorBD);
    en_mic(QStringLiteral("insert into TR600019 (codigo, conocimiento, linea, contenedor) values (1, 1, 1, 'C')"));
    EXPECT_THROW(en_mic(QStringLiteral("insert into TR600019 (codigo, conocimiento, linea, contenedor) values (1, 1, 1, 'C')")),
                 ErrorBD);
    // A third row with the same code and order is accepted, which shows that no unique index was
    // made on this table.
    en_mic(QStringLiteral("insert into TR600013 values (1, 1, 'C')"));
    // Two invoicing customers of the same name, country and inactive flag can still be saved.
    en_mic(QStringLiteral("insert into iclientes values (2, 'ACME', 858, 0)"));
    // The second customer repeats all but the code, so an index on name, country and flag must not
    // be unique.
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from iclientes where nombre = 'ACME'")), 2);
}

TEST_P(TablasDocumentos, ElTextoDeLosErroresAdmiteDoscientosCuarentaCaracteres)
{
    tablas_viejas();
    // Exactly 240 characters, the longest text the column must take after the step and well over
    // the 100 it takes before.
    const QString insercion = QStringLiteral("insert into TR600012 values (1, 1, '%1')").arg(QString(240, QLatin1Char('e')));
    // The refusal before the step is checked only on PostgreSQL, which enforces the length of a
    // varchar.
    if (es_postgres()) {
        EXPECT_FALSE(intento(mic(), [&] { en_mic(insercion); }));
    }
    corro(79);
    // The same insert must now succeed on each engine tested.
    EXPECT_TRUE(intento(mic(), [&] { en_mic(insercion); }));
}

INSTANCIO_MOTORES(TablasDocumentos);
