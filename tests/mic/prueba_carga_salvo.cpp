// Loading, saving and deleting a manifest with its details, on both engines.
#include "base_mic.h"

#include "database/dbobj.h"
#include "base/fechas.h"
#include "database/transaccion.h"
#include "base/reloj.h"
#include "mic/editor_mic.h"
#include "support/traza_prueba.h"
#include "reference/utiles_referencia.h"

#include <algorithm>
#include <functional>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Each test runs as the program saves, and again with the SQL trace and the change stamps on.
class CargaSalvoMic : public PruebaMic {
protected:
    // The base may skip the test or fail when its engine cannot be used, and then nothing here may
    // touch the database. The stamps' table is created before stamping is switched on, and the CRT
    // object is switched on too because it writes balance marks during a manifest's save.
    void SetUp() override
    {
        PruebaMic::SetUp();
        if (!IsSkipped() && !HasFatalFailure() && con_traza_y_sellos()) {
            creo_tabla_de_sellos(db());
            gl_crt->trazo_sentencias(true, true);
            m().trazo_sentencias(true, true);
        }
    }
    void TearDown() override
    {
        // The recorded statements are emptied so that the next test does not find those of this
        // one in its trace.
        borro_traza_sql();
        PruebaMic::TearDown();
    }

    // A manifest with every header field set, two CRTs (lines, links, images), containers,
    // seals, countries of passage and operators.
    void armo_completo(mic& x)
    {
        // Starting from inicializo drops the key, so a save inserts a new manifest. To be saved as
        // filled here it needs CRT 100 with two lines and CRT 200 with one, holding at least
        // 4.125, 5 and 2 packages; callers create them first.
        x.inicializo();
        x.numero = QStringLiteral("UY-0001");
        x.empresa = 3;
        x.numero_dna = QStringLiteral("24001MIC000123X");
        x.tipo = 1;
        x.tipo_transp = 4;
        x.estado = 0;
        x.deposito = QStringLiteral("D123");
        x.fecha_manif = QStringLiteral("20240310");
        x.fecha_cruce = QDate(2024, 3, 11);
        x.fecha_llegada = QDate(2024, 3, 14);
        x.fecha_emision = QDate(2024, 3, 9);
        x.dias = 3;
        x.tipo_reg = QStringLiteral("M");
        // The quotes and the accent are here to show that the text reaches the column and comes
        // back unchanged.
        x.Observaciones = QStringLiteral("Carga con 'comillas' y acentos: camión");
        x.camion = 11;
        x.semi = 12;
        x.ciudad_partida = 21;
        x.ciudad_destino = 22;
        x.ciudad_salida = 23;
        x.ciudad_entrada = 24;
        x.aduana_ingreso = 31;
        // A negative code, so that a load or save that lost the sign would be noticed.
        x.aduana_partida = -2;
        x.aduana_entrada = 33;
        x.aduana_destino = 34;
        x.lugar_op_entrada = 41;
        x.lugar_op_destino = 42;
        x.transito = true;
        x.modificado = false;
        x.pais_origen = 858;
        x.pais_destino = 32;
        x.chofer = 51;
        x.segundoChofer = 52;
        x.cantidadPasajeros = 2;
        x.mic_aut = 1;
        x.lastre_aut = 0;
        // As long as the widest text the save is shown to accept for the header, so a cut of even
        // one character would show when it is compared whole.
        x.ruta1 = QString(240, QLatin1Char('A'));
        x.ruta2 = QStringLiteral("RUTA 5");
        x.ruta3 = QStringLiteral("RUTA 3");
        x.celular = QStringLiteral("099123456");
        x.tipo_doc_pre = 12;
        x.tipo_transp_doc_pre = 123;
        x.tipo_mic_doc_pre = 7;
        x.nro_mic_doc_pre = QStringLiteral("PRE-9");
        x.depo_mic_doc_pre = QStringLiteral("DP1");
        x.fecha_mic_doc_pre = QDate(2024, 2, 1);
        x.gex_doc_pre = QStringLiteral("GEX-1");
        x.FechaOficializacion = QStringLiteral("20240311120000");
        x.OficializaWeb = true;

        // Both references are used after more entries have been added, so the collection must not
        // move its elements.
        Mic_CRT& a = x.crts.agrego_crt(100);
        Mic_CRT& b = x.crts.agrego_crt(200);
        a.imagen = 2;
        a.sec_imagen = 2;
        a.imagen_num = 1;
        a.sec_imagen_num = 1;
        // The first image has its letter emptied and the second keeps the A it gets when added, so
        // the load has to bring back two different letters.
        a.imagenes.add_imagen(1).operacion.clear();
        a.imagenes.add_imagen(2);
        Mic_linea& l1 = a.lineas.agrego_linea(1);
        l1.bultos = 4.125;
        l1.pesobruto = 41.25;
        l1.valor = 412.5;
        l1.monto_flete = 33.333333;
        l1.monto_seguro = 1.5;
        l1.tipoBulto = QStringLiteral("CAJ");
        // The two containers share the line's 4.125 packages as 3 + 1.125. They are added with
        // CSQU first, while a load gives them by container number, ABCU first.
        l1.Asoc_Cont.agregar_aso(QStringLiteral("CSQU3054383"), 3);
        l1.Asoc_Cont.agregar_aso(QStringLiteral("ABCU1234560"), 1.125);
        Mic_linea& l2 = a.lineas.agrego_linea(2);
        l2.bultos = 5;
        l2.tipoBulto = QStringLiteral("BOL");
        Mic_linea& l3 = b.lineas.agrego_linea(1);
        l3.bultos = 2;
        // The only line marked as numbered, so reading the flag from the wrong line shows.
        l3.numerado = true;

        Contenedor& c1 = x.Contenedores.add();
        c1.numero = QStringLiteral("CSQU3054383");
        c1.calificador = QStringLiteral("CON");
        c1.tamano = QStringLiteral("40HC");
        c1.operacion = QStringLiteral("A");
        c1.Peso_Bruto = 12000.5;
        c1.lleno = true;
        c1.precinto1 = QStringLiteral("P-1");
        c1.precinto9 = QStringLiteral("P-9");
        x.Contenedores.add().numero = QStringLiteral("ABCU1234560");
        x.Precintos.add().precinto = QStringLiteral("S-001");
        x.Precintos.add().precinto = QStringLiteral("S-002");
        pais_paso& p = x.Paises_Paso.add();
        p.pais = 76;
        p.ciudad_entrada = 61;
        p.aduana_entrada = 62;
        p.lugar_entrada = 63;
        p.ciudad_salida = 64;
        p.aduana_salida = 65;
        p.lugar_salida = 66;
        p.operacion = QStringLiteral("A");
        p.numerado = true;
        TOperadorEconomicoAutorizado& o = x.OEA.add();
        o.Pais = 858;
        o.IdFiscal = QStringLiteral("210000000019");
        o.Rol = QStringLiteral("EXP");
    }

    // Every detail row of a manifest, table by table, as text.
    QStringList detalle(int codigo, bool con_operadores = true)
    {
        // The rows of the tables follow one another in a fixed order, each query with its own
        // order by, so two results can be compared with ==. The manifest's key is not among the
        // selected columns, which lets the details of two different manifests be compared as well.
        QStringList r;
        const QString k = QString::number(codigo);
        r << filas(QStringLiteral("select orden, cod_crt, numero_dna, operacion, imagen, sec_imagen, imagen_num, "
                                  "sec_imagen_num from TR600008 where codigo = %1 order by orden").arg(k));
        r << filas(QStringLiteral("select cod_crt, orden, linea, numerado, operacion, valor, bultos, monto_flete, "
                                  "monto_seguro, pesobruto, tipobulto from TR600009 where codigo = %1 "
                                  "order by cod_crt, orden").arg(k));
        r << filas(QStringLiteral("select conocimiento, linea, contenedor, operacion, bultos, numerado from TR600019 "
                                  "where codigo = %1 order by conocimiento, linea, contenedor").arg(k));
        r << filas(QStringLiteral("select orden, precinto from TR600013 where codigo = %1 order by orden").arg(k));
        r << filas(QStringLiteral("select orden, numero, calificador, tamano, lleno, peso, precinto1, precinto9, "
                                  "operacion from TR600015 where codigo = %1 order by orden").arg(k));
        r << filas(QStringLiteral("select orden, pais, ciudad_entrada, aduana_entrada, lugar_entrada, ciudad_salida, "
                                  "aduana_salida, lugar_salida, operacion, numerado from TR600016 where codigo = %1 "
                                  "order by orden").arg(k));
        r << filas(QStringLiteral("select crt, orden, imagen, secuencial, operacion from TR600128 where mic = %1 "
                                  "order by crt, orden").arg(k));
        // Operators can be left out because a header-only save writes them too; a test that
        // expects the other details to stay still asks for the rest alone.
        if (con_operadores)
            r << filas(QStringLiteral("select orden, pais, idfiscal, rol from DUA00207 where cod = %1 order by orden")
                           .arg(k));
        return r;
    }
};

}  // namespace

TEST_P(CargaSalvoMic, InicializoNoHeredaNadaDelManifiestoAnterior)
{
    // The clock is held at 15 March 2024 while this object lives, so the default dates can be
    // checked exactly: crossing and issue on that day, arrival on the 16th and one day of travel.
    RelojFijo reloj(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    // Everything is filled first, and the members armo_completo does not set are given values
    // below, so a field that inicializo forgot would still hold something here.
    armo_completo(m());
    m().numero_automatico = 17;
    m().numerado = true;
    m().tiene_cambios = true;
    m().inicializo();
    EXPECT_EQ(m().id(), 0);
    EXPECT_EQ(m().numero, QString());
    EXPECT_EQ(m().estado, 0);
    EXPECT_TRUE(m().modificado);
    EXPECT_FALSE(m().numerado);
    EXPECT_FALSE(m().tiene_cambios);
    EXPECT_EQ(m().fecha_cruce, QDate(2024, 3, 15));
    EXPECT_EQ(m().fecha_emision, QDate(2024, 3, 15));
    EXPECT_EQ(m().fecha_llegada, QDate(2024, 3, 16));
    EXPECT_EQ(m().dias, 1);
    // Counts cannot be negative, so their sum is 0 only when the four collections are empty. The
    // sums of codes below rely on the same idea, as armo_completo gives positive values to those
    // fields.
    EXPECT_EQ(m().crts.Count() + m().Precintos.Count() + m().Paises_Paso.Count() + m().Contenedores.Count(), 0);
    // The fields a new manifest used to inherit.
    EXPECT_EQ(m().ciudad_salida + m().ciudad_entrada + m().aduana_entrada + m().aduana_destino, 0);
    EXPECT_EQ(m().lugar_op_entrada + m().lugar_op_destino + m().numero_automatico, 0);
    EXPECT_EQ(m().celular, QString());
    EXPECT_EQ(m().tipo_doc_pre + m().tipo_transp_doc_pre + m().tipo_mic_doc_pre, 0);
    EXPECT_EQ(m().nro_mic_doc_pre + m().depo_mic_doc_pre + m().gex_doc_pre, QString());
    // A date that is not set is the zero date and not a null one, hence the helper instead of a
    // comparison with QDate().
    EXPECT_TRUE(es_fecha_cero(m().fecha_mic_doc_pre));
    EXPECT_FALSE(m().OficializaWeb);
    EXPECT_EQ(m().OEA.Count(), 0);
}

TEST_P(CargaSalvoMic, IdaYVueltaDeUnManifiestoCompleto)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 10});
    nuevo_crt(200, QStringLiteral("CRT-B"), {2});
    armo_completo(m());
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    ASSERT_GT(k, 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 1);

    // A second object does the reading, so nothing checked below can be left over from the one
    // that saved. It is handed the same CRT object because it also saves at the end, and a save
    // with CRTs needs one.
    mic otro(db());
    otro.uso_crt(gl_mic->crt_asignado());
    ASSERT_TRUE(otro.cargo(k));
    EXPECT_EQ(otro.id(), k);
    EXPECT_EQ(otro.numero, QStringLiteral("UY-0001"));
    EXPECT_EQ(otro.empresa, 3);
    EXPECT_EQ(otro.numero_dna, QStringLiteral("24001MIC000123X"));
    EXPECT_EQ(otro.tipo, 1);
    EXPECT_EQ(otro.tipo_transp, 4);
    EXPECT_EQ(otro.deposito, QStringLiteral("D123"));
    EXPECT_EQ(otro.fecha_manif, QStringLiteral("20240310"));
    EXPECT_EQ(otro.fecha_cruce, QDate(2024, 3, 11));
    EXPECT_EQ(otro.fecha_llegada, QDate(2024, 3, 14));
    EXPECT_EQ(otro.fecha_emision, QDate(2024, 3, 9));
    EXPECT_EQ(otro.dias, 3);
    EXPECT_EQ(otro.tipo_reg, QStringLiteral("M"));
    EXPECT_EQ(otro.Observaciones, QStringLiteral("Carga con 'comillas' y acentos: camión"));
    EXPECT_EQ(otro.camion, 11);
    EXPECT_EQ(otro.semi, 12);
    // The sum covers the four cities at once but would not notice two of them exchanged, so one is
    // also checked alone.
    EXPECT_EQ(otro.ciudad_partida + otro.ciudad_destino + otro.ciudad_salida + otro.ciudad_entrada, 21 + 22 + 23 + 24);
    EXPECT_EQ(otro.ciudad_salida, 23);
    EXPECT_EQ(otro.aduana_ingreso, 31);
    EXPECT_EQ(otro.aduana_partida, -2);
    EXPECT_EQ(otro.aduana_entrada, 33);
    EXPECT_EQ(otro.aduana_destino, 34);
    EXPECT_EQ(otro.lugar_op_entrada, 41);
    EXPECT_EQ(otro.lugar_op_destino, 42);
    EXPECT_TRUE(otro.transito);
    EXPECT_FALSE(otro.modificado);
    EXPECT_EQ(otro.pais_origen, 858);
    EXPECT_EQ(otro.pais_destino, 32);
    EXPECT_EQ(otro.chofer, 51);
    EXPECT_EQ(otro.segundoChofer, 52);
    EXPECT_EQ(otro.cantidadPasajeros, 2);
    EXPECT_EQ(otro.mic_aut, 1);
    EXPECT_EQ(otro.ruta1, QString(240, QLatin1Char('A')));
    EXPECT_EQ(otro.ruta3, QStringLiteral("RUTA 3"));
    EXPECT_EQ(otro.celular, QStringLiteral("099123456"));
    EXPECT_EQ(otro.tipo_doc_pre, 12);
    EXPECT_EQ(otro.tipo_transp_doc_pre, 123);
    EXPECT_EQ(otro.tipo_mic_doc_pre, 7);
    EXPECT_EQ(otro.nro_mic_doc_pre, QStringLiteral("PRE-9"));
    EXPECT_EQ(otro.depo_mic_doc_pre, QStringLiteral("DP1"));
    EXPECT_EQ(otro.fecha_mic_doc_pre, QDate(2024, 2, 1));
    EXPECT_EQ(otro.gex_doc_pre, QStringLiteral("GEX-1"));
    EXPECT_EQ(otro.FechaOficializacion, QStringLiteral("20240311120000"));
    EXPECT_TRUE(otro.OficializaWeb);
    // numerado is not part of what a save writes, so a manifest just stored reads back as not
    // numbered.
    EXPECT_FALSE(otro.numerado);
    // The manifest carries CRTs, so the save itself stores lastre as 0.
    EXPECT_EQ(entero(QStringLiteral("select lastre from TR600007")), 0);

    ASSERT_EQ(otro.crts.Count(), 2);
    const Mic_CRT& a = *otro.crts.get_item(0);
    EXPECT_EQ(a.cod_crt, 100);
    EXPECT_EQ(a.numero_crt, QStringLiteral("CRT-A"));
    EXPECT_EQ(a.operacion, QStringLiteral("A"));
    // The load puts "X" in operacion_dna to say that no answer has been set since; a save then
    // stores operacion as it was.
    EXPECT_EQ(a.operacion_dna, QStringLiteral("X"));
    EXPECT_EQ(a.imagen, 2);
    EXPECT_EQ(a.sec_imagen_num, 1);
    ASSERT_EQ(a.imagenes.Count(), 2);
    EXPECT_EQ(a.imagenes.get_item(1)->operacion, QStringLiteral("A"));
    ASSERT_EQ(a.lineas.Count(), 2);
    const Mic_linea& l1 = *a.lineas.get_item(0);
    EXPECT_EQ(l1.linea, 1);
    EXPECT_DOUBLE_EQ(l1.bultos, 4.125);
    EXPECT_DOUBLE_EQ(l1.pesobruto, 41.25);
    EXPECT_DOUBLE_EQ(l1.valor, 412.5);
    // This amount has no exact binary form and goes through a column on two engines, so it is
    // compared with a margin; the others are exact fractions or whole numbers.
    EXPECT_NEAR(l1.monto_flete, 33.333333, 1e-9);
    EXPECT_DOUBLE_EQ(l1.monto_seguro, 1.5);
    EXPECT_EQ(l1.tipoBulto, QStringLiteral("CAJ"));
    EXPECT_EQ(l1.operacion_dna, QStringLiteral("X"));
    ASSERT_EQ(l1.Asoc_Cont.Count(), 2);
    EXPECT_EQ(l1.Asoc_Cont.get_item(0)->contenedor, QStringLiteral("ABCU1234560"));   // by container number
    EXPECT_DOUBLE_EQ(l1.Asoc_Cont.get_item(0)->bultos, 1.125);
    EXPECT_EQ(l1.Asoc_Cont.get_item(1)->operacion, QStringLiteral("A"));
    EXPECT_TRUE(otro.crts.get_item(1)->lineas.get_item(0)->numerado);
    EXPECT_EQ(otro.crts.get_item(1)->numero_crt, QStringLiteral("CRT-B"));

    ASSERT_EQ(otro.Contenedores.Count(), 2);
    const Contenedor& c1 = *otro.Contenedores.get_item(0);
    EXPECT_EQ(c1.numero, QStringLiteral("CSQU3054383"));
    EXPECT_EQ(c1.calificador, QStringLiteral("CON"));
    EXPECT_EQ(c1.tamano, QStringLiteral("40HC"));
    EXPECT_DOUBLE_EQ(c1.Peso_Bruto, 12000.5);
    EXPECT_TRUE(c1.lleno);
    EXPECT_EQ(c1.precinto9, QStringLiteral("P-9"));
    ASSERT_EQ(otro.Precintos.Count(), 2);
    EXPECT_EQ(otro.Precintos.get_item(1)->precinto, QStringLiteral("S-002"));
    ASSERT_EQ(otro.Paises_Paso.Count(), 1);
    EXPECT_EQ(otro.Paises_Paso.get_item(0)->pais, 76);
    EXPECT_EQ(otro.Paises_Paso.get_item(0)->lugar_salida, 66);
    EXPECT_TRUE(otro.Paises_Paso.get_item(0)->numerado);
    ASSERT_EQ(otro.OEA.Count(), 1);
    EXPECT_EQ(otro.OEA.Get_Item(0)->IdFiscal, QStringLiteral("210000000019"));

    // Seals and containers are numbered from 1, countries of passage from 0; a second save of
    // the loaded manifest writes the same rows.
    EXPECT_EQ(filas(QStringLiteral("select orden from TR600013 order by orden")), (QStringList{"1", "2"}));
    EXPECT_EQ(filas(QStringLiteral("select orden from TR600015 order by orden")), (QStringList{"1", "2"}));
    EXPECT_EQ(filas(QStringLiteral("select orden from TR600016")), (QStringList{"0"}));
    // Saving what was just loaded must change nothing: same detail rows, same key and still one
    // header row. A value that the load altered would appear here as a difference.
    const QStringList antes = detalle(k);
    ASSERT_TRUE(otro.salvo(false));
    EXPECT_EQ(detalle(k), antes);
    EXPECT_EQ(otro.id(), k);
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 1);
}

// The header's row holds each value as its column takes it: texts whole (quotes, accents, an
// empty text as '' and never NULL), dates as their yyyyMMdd text (no date as the zero date),
// whole numbers and flags as numbers; a second save of the loaded manifest stores the same.
TEST_P(CargaSalvoMic, ElCabezalGuardadoTieneCadaValorComoSuColumna)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 10});
    nuevo_crt(200, QStringLiteral("CRT-B"), {2});
    armo_completo(m());
    // The three changes cover the cases the full manifest lacks: a null date, an empty text and a
    // text with both a quote and accented letters.
    m().fecha_llegada = QDate();
    m().ruta2.clear();
    m().celular = QStringLiteral("O'Higgins ñandú");
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    struct Caso { const char* condicion; };
    const Caso casos[] = {
        {"numero = 'UY-0001'"},
        {"observaciones = 'Carga con ''comillas'' y acentos: camión'"},
        {"celular = 'O''Higgins ñandú'"},
        {"ruta2 = ''"},
        {"ruta2 is not null"},
        {"fecha_cruce = '20240311'"},
        {"fecha_llegada = '18991230'"},
        {"fecha_emision = '20240309'"},
        {"fecha_mic_doc_pre = '20240201'"},
        {"fecha_manif = '20240310'"},
        {"oficializacion = '20240311120000'"},
        {"dias = 3 and camion = 11 and aduana_partida = -2 and cantidadPasajeros = 2"},
        {"transito = 1 and modificado = 0 and oficializaweb = 1 and lastre = 0"},
    };
    // Each condition is tried by the database itself inside a count limited to this key: 1 when
    // the column holds the value, 0 when it does not. This checks what is stored and not what a
    // load would turn it into.
    const auto cumple = [&](const Caso& c) {
        return entero(QStringLiteral("select count(*) from TR600007 where codigo = %1 and ").arg(k)
                      + QString::fromUtf8(c.condicion));
    };
    for (const Caso& c : casos)
        EXPECT_EQ(cumple(c), 1) << c.condicion;
    // The load and the second save go through another object, so a value that a load changes, such
    // as an empty text or the zero date, would be written back differently and fail the same
    // conditions.
    mic otro(db());
    otro.uso_crt(gl_mic->crt_asignado());
    ASSERT_TRUE(otro.cargo(k));
    ASSERT_TRUE(otro.salvo(false));
    for (const Caso& c : casos)
        EXPECT_EQ(cumple(c), 1) << "guardado otra vez: " << c.condicion;
}

// The CRTs and lines a load gives are what the query object reads from the same stored rows,
// value by value: texts with accents, quotes and emoji, numbers with decimals, and (on SQLite,
// which keeps what it is given) values stored as another type than their column's.
// The SQL trace and the change stamps change nothing the save writes: the same manifest saved
// with each of them on stores the same detail rows as with both off, the trace holds the
// statements that wrote them with their values, and every table written gets its stamp.
TEST_P(CargaSalvoMic, ConTrazaYEstampasSeGuardaLoMismo)
{
    // Trace and stamps are tried apart and together, so a difference in the stored rows can be put
    // down to one of them.
    struct Caso { const char* nombre; bool traza; bool estampas; };
    const Caso casos[] = {
        {"sin nada", false, false}, {"traza", true, false}, {"estampas", false, true}, {"ambas", true, true},
    };
    // Room on the CRTs for every manifest of the table.
    nuevo_crt(100, QStringLiteral("CRT-A"), {100, 100});
    // Four manifests are saved, each with the same lines: 4 x 4.125 = 16.5 and 4 x 5 = 20 packages
    // of the first CRT, 4 x 2 = 8 of this one.
    nuevo_crt(200, QStringLiteral("CRT-B"), {20});
    // Created only if absent, because the run with stamps on has already made the table in SetUp.
    // The index keeps one row per table name.
    for (const char* s : {"create table if not exists TABLESUPDATE (tabla varchar(100), vigencia varchar(20))",
                          "create unique index if not exists TABLESUPDATEpx on TABLESUPDATE (tabla)"})
        ejecuto(QString::fromLatin1(s));
    QStringList referencia;
    int n = 0;
    for (const Caso& c : casos) {
        armo_completo(m());
        // Each round has its own number, and armo_completo has dropped the key, so four separate
        // manifests are stored.
        m().numero = QStringLiteral("UY-T%1").arg(++n);
        m().trazo_sentencias(c.traza, c.estampas);
        // The CRT object has its own switches and takes part in the same save.
        m().crt_asignado()->trazo_sentencias(c.traza, c.estampas);
        // Trace and stamps are emptied just before the save, so what is found afterwards was left
        // by this save alone.
        borro_traza_sql();
        ejecuto(QStringLiteral("delete from TABLESUPDATE"));
        const bool guardado = m().salvo(false);
        // Switched off before the result is looked at: the queries of the checks must not enter
        // the trace, and a failed assertion must not leave tracing on.
        m().trazo_sentencias(false, false);
        m().crt_asignado()->trazo_sentencias(false, false);
        ASSERT_TRUE(guardado) << c.nombre;

        const QStringList guardadas = detalle(m().id());
        // The first round, with both switches off, gives the rows the other three are compared
        // with.
        if (referencia.isEmpty())
            referencia = guardadas;
        else
            EXPECT_EQ(guardadas, referencia) << c.nombre;

        const QStringList traza = traza_sql();
        // Looks for a recorded line that starts with the given statement, whatever its case, and
        // also contains the value. Asking for the value shows that the trace holds real values and
        // not placeholders.
        const auto en_traza = [&](const char* inicio, const QString& valor) {
            return std::any_of(traza.begin(), traza.end(), [&](const QString& l) {
                return l.startsWith(QLatin1String(inicio), Qt::CaseInsensitive) && l.contains(valor);
            });
        };
        const QString k = QString::number(m().id());
        // The expected result is the switch itself: found with the trace on, and not found with it
        // off.
        EXPECT_EQ(en_traza("delete from TR600009", k), c.traza) << c.nombre;
        EXPECT_EQ(en_traza("insert into TR600008", k), c.traza) << c.nombre;
        EXPECT_EQ(en_traza("insert into TR600009", QStringLiteral("'CAJ'")), c.traza) << c.nombre;
        EXPECT_EQ(en_traza("insert into TR600019", QStringLiteral("'CSQU3054383'")), c.traza) << c.nombre;
        EXPECT_EQ(en_traza("insert into TR600013", QStringLiteral("'S-002'")), c.traza) << c.nombre;

        // A table counts as stamped only when its vigencia has a text; a row with an empty one
        // would not do.
        const QStringList estampadas = filas(QStringLiteral("select tabla from TABLESUPDATE "
                                                            "where vigencia <> '' order by tabla"));
        for (const char* tabla : {"TR600008", "TR600009", "TR600019", "TR600128", "TR600013", "TR600016"})
            EXPECT_EQ(estampadas.contains(QLatin1String(tabla)), c.estampas) << c.nombre << " " << tabla;
    }
}

TEST_P(CargaSalvoMic, CrtsYLineasGuardadosSeLeenComoLaConsulta)
{
    // Accents, both kinds of quotes and a character outside the basic Unicode plane, so that an
    // encoding or quoting slip in any step changes the text.
    const QString numero_a = QStringLiteral("CRT-Ñandú 'ó' \"x\" 🚚");
    nuevo_crt(100, numero_a, {10, 10, 10});
    nuevo_crt(200, QStringLiteral("CRT-B"), {3});
    m().inicializo();
    m().numero = QStringLiteral("UY-'Ñ'-🚚");
    m().empresa = 1;
    // asigno returns the line it added, so the package type can be set on it directly before the
    // save.
    asigno(100, 1, 4.125).tipoBulto = QStringLiteral("CAJ'");
    asigno(100, 2, 1.5).tipoBulto = QStringLiteral("🚚Ñ");
    asigno(100, 3, 2).numerado = true;
    asigno(200, 1, 3).monto_flete = 33.333333;
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    // NULLs are written behind the manifest's back; the load has to turn them into 0 and an empty
    // text, as checked further down.
    ejecuto(QStringLiteral("update TR600009 set pesobruto = null, tipobulto = null where cod_crt = 100 and linea = 3"));
    ejecuto(QStringLiteral("update TR600008 set numero_dna = 7, imagen = null where cod_crt = 200"));
    // SQLite keeps a value in the type it is given when the column does not convert it, so texts
    // and bytes can sit in numeric or text columns. PostgreSQL would refuse these updates, hence
    // the condition.
    if (!es_postgres()) {
        ejecuto(QStringLiteral("update TR600009 set valor = '12.75', numerado = 1.0, tipobulto = x'4142' "
                               "where cod_crt = 200"));
        ejecuto(QStringLiteral("update TR600008 set sec_imagen = '5' where cod_crt = 100"));
    }

    mic leido(db());
    leido.uso_crt(gl_mic->crt_asignado());
    ASSERT_TRUE(leido.cargo(k));
    ASSERT_EQ(leido.crts.Count(), 2);
    EXPECT_EQ(leido.crts.get_item(0)->numero_crt, numero_a);

    // The same rows through the query object, column by column.
    TVtxQuery q(db());
    // The left join keeps an entry whose CRT cannot be found; an inner join would drop it without
    // notice.
    q.SQL.Add(QStringLiteral("select a.*, c.numero as numero_crt from TR600008 a left join TR600004 c "
                             "on c.codigo = a.cod_crt where a.codigo = %1 order by a.orden").arg(k));
    // i counts the rows of the query and also indexes the loaded entries, so both must be in the
    // same order. The bound inside the loop catches extra rows, and the check for 2 afterwards
    // catches lacking ones.
    int i = 0;
    for (q.Open(); !q.Eof(); q.Next(), ++i) {
        ASSERT_LT(i, leido.crts.Count());
        const Mic_CRT& c = *leido.crts.get_item(i);
        EXPECT_EQ(c.cod_crt, q.FieldByName(QStringLiteral("cod_crt")).AsInteger());
        EXPECT_EQ(c.numero_crt, q.FieldByName(QStringLiteral("numero_crt")).AsString());
        // The query's text is trimmed before comparing, so padding from a fixed-width column does
        // not count as a difference.
        EXPECT_EQ(c.operacion, q.FieldByName(QStringLiteral("operacion")).AsString().trimmed());
        EXPECT_EQ(c.numero_dna, q.FieldByName(QStringLiteral("numero_dna")).AsInteger());
        EXPECT_EQ(c.imagen, q.FieldByName(QStringLiteral("imagen")).AsInteger());
        EXPECT_EQ(c.sec_imagen, q.FieldByName(QStringLiteral("sec_imagen")).AsInteger());
        EXPECT_EQ(c.imagen_num, q.FieldByName(QStringLiteral("imagen_num")).AsInteger());
        EXPECT_EQ(c.sec_imagen_num, q.FieldByName(QStringLiteral("sec_imagen_num")).AsInteger());
    }
    q.Close();
    EXPECT_EQ(i, 2);
    q.SQL.Clear();
    q.SQL.Add(QStringLiteral("select * from TR600009 where codigo = %1 order by cod_crt, orden").arg(k));
    int lineas = 0;
    for (q.Open(); !q.Eof(); q.Next(), ++lineas) {
        // The query gives the lines of both CRTs in one run, so each is looked up by CRT code and
        // line number instead of by position.
        const Mic_CRT* c = leido.crts.get_cod_crt(q.FieldByName(QStringLiteral("cod_crt")).AsInteger());
        ASSERT_NE(c, nullptr);
        const int linea = q.FieldByName(QStringLiteral("linea")).AsInteger();
        const Mic_linea* l = nullptr;
        for (int j = 0; j < c->lineas.Count(); ++j)
            if (c->lineas.get_item(j)->linea == linea)
                l = c->lineas.get_item(j);
        ASSERT_NE(l, nullptr) << linea;
        // Compared exactly and without a margin: both readers start from the same stored value and
        // must convert it in the same way.
        EXPECT_EQ(l->valor, q.FieldByName(QStringLiteral("valor")).AsFloat());
        EXPECT_EQ(l->bultos, q.FieldByName(QStringLiteral("bultos")).AsFloat());
        EXPECT_EQ(l->pesobruto, q.FieldByName(QStringLiteral("pesobruto")).AsFloat());
        EXPECT_EQ(l->monto_flete, q.FieldByName(QStringLiteral("monto_flete")).AsFloat());
        EXPECT_EQ(l->monto_seguro, q.FieldByName(QStringLiteral("monto_seguro")).AsFloat());
        EXPECT_EQ(l->numerado, q.FieldByName(QStringLiteral("numerado")).AsInteger() == 1);
        EXPECT_EQ(l->operacion, q.FieldByName(QStringLiteral("operacion")).AsString().trimmed());
        EXPECT_EQ(l->tipoBulto, q.FieldByName(QStringLiteral("tipobulto")).AsString());
    }
    q.Close();
    // Three lines of the first CRT and one of the second; fewer would mean that the loop above
    // checked less than was stored.
    EXPECT_EQ(lineas, 4);
    // What was stored comes back whole, whatever the reader.
    const Mic_CRT& a = *leido.crts.get_cod_crt(100);
    EXPECT_EQ(a.lineas.get_item(0)->tipoBulto, QStringLiteral("CAJ'"));
    EXPECT_EQ(a.lineas.get_item(1)->tipoBulto, QStringLiteral("🚚Ñ"));
    EXPECT_DOUBLE_EQ(a.lineas.get_item(0)->bultos, 4.125);
    // The line whose weight and type were set to NULL still has its numbered mark, so the NULLs do
    // not spoil the rest of the row.
    EXPECT_TRUE(a.lineas.get_item(2)->numerado);
    EXPECT_EQ(a.lineas.get_item(2)->tipoBulto, QString());
    EXPECT_EQ(a.lineas.get_item(2)->pesobruto, 0.0);
    EXPECT_EQ(leido.crts.get_cod_crt(200)->numero_dna, 7);
    EXPECT_EQ(leido.crts.get_cod_crt(200)->imagen, 0);
    if (!es_postgres()) {
        // The text '12.75' is read as a number, the real 1.0 as a true flag and the bytes as the
        // text AB, as the query object reads them.
        EXPECT_EQ(leido.crts.get_cod_crt(200)->lineas.get_item(0)->valor, 12.75);
        EXPECT_TRUE(leido.crts.get_cod_crt(200)->lineas.get_item(0)->numerado);
        EXPECT_EQ(leido.crts.get_cod_crt(200)->lineas.get_item(0)->tipoBulto, QStringLiteral("AB"));
        EXPECT_EQ(a.sec_imagen, 5);
    }

    // The number's check finds the stored number, quotes and emoji included, only for another
    // manifest of the same company; the errors' check sees the manifest's rows.
    EXPECT_FALSE(leido.existe_mic(QStringLiteral("UY-'Ñ'-🚚"), 1, k));
    // The last argument is the key to leave out. With k the manifest does not collide with itself;
    // with 0 nothing is left out and the same number is found.
    EXPECT_TRUE(leido.existe_mic(QStringLiteral("UY-'Ñ'-🚚"), 1, 0));
    EXPECT_FALSE(leido.existe_mic(QStringLiteral("UY-'Ñ'-🚚"), 2, 0));
    EXPECT_FALSE(leido.existe_mic(QStringLiteral("UY-'N'-🚚"), 1, 0));
    EXPECT_FALSE(leido.tiene_errores(k));
    // Written straight into the table: the check has to look at the stored rows, and only at those
    // of the key asked for, so k + 1 has none.
    ejecuto(QStringLiteral("insert into TR600012 (codigo, orden, tipo, texto, error) values (%1, 1, 'E', 'x', 1)").arg(k));
    EXPECT_TRUE(leido.tiene_errores(k));
    EXPECT_FALSE(leido.tiene_errores(k + 1));
}

TEST_P(CargaSalvoMic, CodigoGuardadoSegunLaRespuestaDeAduana)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10});
    Mic_linea& l = asigno(100, 1, 4);
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();

    // The rule behind the table: while the answer is "X" the save keeps the stored letter, and any
    // other answer replaces it, an empty one included. So M with "X" stays M, M with an empty
    // answer is emptied, and B with A becomes A.
    struct Caso {
        const char* guardado;       // code stored before loading
        const char* respuesta;      // operacion_dna set after loading ("X": untouched)
        const char* resultado;
    } casos[] = {
        {"M", "X", "M"}, {"M", "", ""}, {"B", "A", "A"}, {"", "X", ""}, {"I", "X", "I"}, {"A", "", ""},
    };
    (void)l;
    for (const Caso& c : casos) {
        // The letter is set in the rows and not in memory, so each case starts from a plain load,
        // whatever the case before it stored.
        ejecuto(QStringLiteral("update TR600008 set operacion = '%1' where codigo = %2").arg(QLatin1String(c.guardado)).arg(k));
        ejecuto(QStringLiteral("update TR600009 set operacion = '%1' where codigo = %2").arg(QLatin1String(c.guardado)).arg(k));
        // This also puts operacion_dna back to "X" on the entry and the line, undoing the answer
        // of the previous case.
        ASSERT_TRUE(m().cargo(k));
        Mic_CRT& crt_ = *m().crts.get_item(0);
        Mic_linea& linea = *crt_.lineas.get_item(0);
        EXPECT_EQ(crt_.operacion, QString::fromLatin1(c.guardado));
        if (QLatin1String(c.respuesta) != QLatin1String("X")) {
            // Entry and line keep an answer each, and the save takes each one from its own, so
            // both are set.
            crt_.operacion_dna = QString::fromLatin1(c.respuesta);
            linea.operacion_dna = QString::fromLatin1(c.respuesta);
        }
        ASSERT_TRUE(m().salvo(false));
        EXPECT_EQ(texto(QStringLiteral("select operacion from TR600008 where codigo = %1").arg(k)),
                  QString::fromLatin1(c.resultado))
            << c.guardado << "/" << c.respuesta;
        EXPECT_EQ(texto(QStringLiteral("select operacion from TR600009 where codigo = %1").arg(k)),
                  QString::fromLatin1(c.resultado))
            << c.guardado << "/" << c.respuesta;
        // In memory the entry keeps its letter until it is loaded again.
        EXPECT_EQ(crt_.operacion, QString::fromLatin1(c.guardado));
    }
}

TEST_P(CargaSalvoMic, LastreSegunTengaCrts)
{
    // Without CRTs the save stores lastre as 1, and with an entry in memory as 0. An entry marked
    // B counts as well, and this one has no lines, so no balance is involved.
    m().inicializo();
    m().numero = QStringLiteral("L-1");
    ASSERT_TRUE(m().salvo(false));
    EXPECT_EQ(entero(QStringLiteral("select lastre from TR600007")), 1);
    m().crts.agrego_crt(5).operacion = QStringLiteral("B");
    ASSERT_TRUE(m().salvo(false));
    EXPECT_EQ(entero(QStringLiteral("select lastre from TR600007")), 0);
}

TEST_P(CargaSalvoMic, SaldosDevueltosYRecalculados)
{
    // Lines of 10, 5 and 4 packages. saldo is a mark and not an amount: 1 while something is left
    // to carry, 0 when nothing is.
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 5, 4});
    // Another manifest carries 6 of line 1.
    m().inicializo();
    asigno(100, 1, 6);
    ASSERT_TRUE(m().salvo(false));
    // 6 of 10 are carried, so 4 are left and the mark stays at 1.
    EXPECT_EQ(saldo(100, 1), 1);

    m().inicializo();
    asigno(100, 1, 4);
    asigno(100, 2, 5);
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    EXPECT_EQ(saldo(100, 1), 0);    // 6 + 4 of 10
    EXPECT_EQ(saldo(100, 2), 0);
    EXPECT_EQ(saldo(100, 3), 1);

    // Line 2 is replaced by line 3: line 2 gets its balance back, line 3 is recomputed.
    ASSERT_TRUE(m().cargo(k));
    m().crts.get_item(0)->lineas.elimino(1);
    asigno(100, 3, 4);
    ASSERT_TRUE(m().salvo(false));
    EXPECT_EQ(saldo(100, 2), 1);
    EXPECT_EQ(saldo(100, 3), 0);
    EXPECT_EQ(saldo(100, 1), 0);

    // Deleting the manifest gives back what it allocated.
    m().eliminar(k);
    EXPECT_EQ(saldo(100, 1), 1);
    EXPECT_EQ(saldo(100, 3), 1);
    EXPECT_EQ(cuento(QStringLiteral("TR600009"), QStringLiteral("codigo = %1").arg(k)), 0);
}

// A manifest deleted while one of its lines is carried beyond its packages (the CRT line was made
// smaller since): what the other manifest still allocates covers the line, which keeps no balance;
// the line the deleted manifest alone carried has its balance back. Only a recomputation from the
// allocations gives both.
TEST_P(CargaSalvoMic, EliminarRecalculaLasMarcasDeLoQueLlevaba)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {5, 4});
    m().inicializo();
    m().numero = QStringLiteral("OTRO");
    asigno(100, 1, 3);
    ASSERT_TRUE(m().salvo(false));
    m().inicializo();
    m().numero = QStringLiteral("BORRADO");
    asigno(100, 1, 2);
    asigno(100, 2, 4);
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    // The CRT line shrinks to 3 while 3 + 2 are carried. Handing back the deleted manifest's 2
    // would seem to free the line, but the 3 that remain carried fill all of it, so the mark must
    // stay at 0.
    ejecuto(QStringLiteral("update TR600003 set bultos = 3 where numero = 100 and linea = 1"));
    EXPECT_EQ(saldo(100, 1), 0);
    EXPECT_EQ(saldo(100, 2), 0);
    m().eliminar(k);
    EXPECT_EQ(saldo(100, 1), 0);   // 3 of 3 still carried
    EXPECT_EQ(saldo(100, 2), 1);
}

// A carried line's package type and currency change from a manifest's line editor only while no
// other manifest carries the line; otherwise the save is refused naming them and nothing changes.
TEST_P(CargaSalvoMic, MercaderiaDeUnaLineaQueOtroManifiestoLleva)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 10});
    m().inicializo();
    m().numero = QStringLiteral("OTRO");
    asigno(100, 2, 2);
    ASSERT_TRUE(m().salvo(false));
    m().inicializo();
    m().numero = QStringLiteral("ESTE");
    asigno(100, 1, 3);
    asigno(100, 2, 3);
    ASSERT_TRUE(m().salvo(false));
    const int este = m().id();
    struct Caso {
        int linea;
        const char* rechazo;   // empty: changed
    };
    const Caso casos[] = {
        {2, "La linea 2 del CRT CRT-A está afectada en los MIC OTRO: no se puede cambiar su descripción, su tipo de "
            "bulto ni su moneda. Quítela primero de esos manifiestos; no se guardó nada."},
        {1, ""},
    };
    for (const Caso& c : casos) {
        ASSERT_TRUE(m().cargo(este));
        Mic_CRT& e = *m().crts.get_item(0);
        // The manifest's own line gets the new type as well as the list of changes, because the
        // type is stored in both places: on the CRT line and on each allocation.
        for (int j = 0; j < e.lineas.Count(); ++j)
            if (e.lineas.get_item(j)->linea == c.linea)
                e.lineas.get_item(j)->tipoBulto = QStringLiteral("PAL");
        QString error;
        // The change carries the CRT code, the line, the new package type and the new currency. A
        // refusal comes back as a result other than Guardado with its reason in error, not as an
        // exception.
        const GuardadoMic g = salvo_mic_editor(m(), nullptr, false, {{100, c.linea, QStringLiteral("PAL"), 858}}, &error);
        const bool cambia = QString::fromUtf8(c.rechazo).isEmpty();
        EXPECT_EQ(g == GuardadoMic::Guardado, cambia) << c.linea;
        EXPECT_EQ(error, QString::fromUtf8(c.rechazo)) << c.linea;
        // BUL is the type the lines had before; after a refusal it must still be there.
        const QString tipo = cambia ? QStringLiteral("PAL") : QStringLiteral("BUL");
        const QString donde = QStringLiteral(" where numero = 100 and linea = %1").arg(c.linea);
        EXPECT_EQ(texto(QStringLiteral("select tipobulto from TR600003") + donde), tipo) << c.linea;
        // coalesce gives 0 for a line that has no currency yet, which is the state a refusal has
        // to keep.
        EXPECT_EQ(entero(QStringLiteral("select coalesce(moneda, 0) from TR600003") + donde), cambia ? 858 : 0) << c.linea;
        // distinct over all the manifests that carry the line must give a single type, so no
        // allocation is left with a type different from the CRT line's.
        EXPECT_EQ(filas(QStringLiteral("select distinct tipobulto from TR600009 where cod_crt = 100 and linea = %1").arg(c.linea)),
                  QStringList{tipo})
            << c.linea;
    }
    // The line's own change, as the import makes it, names every manifest that carries the line.
    try {
        gl_crt->cambio_tipo_bulto_linea(100, 1, QStringLiteral("CJ"));
        ADD_FAILURE() << "se cambió el tipo de bulto de una linea que un manifiesto lleva";
    } catch (const ErrorBase& e) {
        EXPECT_EQ(e.texto(), QStringLiteral("La linea 1 del CRT CRT-A está afectada en los MIC ESTE: no se puede cambiar "
                                            "su descripción, su tipo de bulto ni su moneda. Quítela primero de esos "
                                            "manifiestos; no se guardó nada."));
    }
    // The type is the one saved from the editor and not CJ, so the refused call wrote nothing.
    EXPECT_EQ(texto(QStringLiteral("select tipobulto from TR600003 where numero = 100 and linea = 1")), QStringLiteral("PAL"));
}

// A settled CRT keeps its lines without balance whatever manifests are saved or deleted
// afterwards; a manifest opened before the settlement is refused when it takes more of it; a
// save of the CRT opens it again.
TEST_P(CargaSalvoMic, UnCrtSaldadoQuedaSaldadoHastaQueSeGuardaElCrt)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 10});
    m().inicializo();
    m().numero = QStringLiteral("S-1");
    asigno(100, 1, 4);
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    // Filled before the settlement but saved after it, as happens when another station has the
    // manifest open in the meantime.
    mic abierto(db());
    abierto.uso_crt(gl_crt.get());
    abierto.inicializo();
    abierto.numero = QStringLiteral("S-2");
    Mic_linea& l = abierto.crts.agrego_crt(100).lineas.agrego_linea(2);
    l.bultos = 2;
    l.pesobruto = 20;
    l.valor = 200;
    l.tipoBulto = QStringLiteral("BUL");

    gl_crt->saldar(100);
    EXPECT_EQ(saldo(100, 1), 0);
    EXPECT_EQ(saldo(100, 2), 0);
    // S-1 carries less, then is deleted: the lines have packages left, and no balance.
    ASSERT_TRUE(m().cargo(k));
    // Going from 4 to 1 asks nothing more of the CRT, so the save is accepted although the CRT is
    // settled.
    m().crts.get_item(0)->lineas.get_item(0)->bultos = 1;
    ASSERT_TRUE(m().salvo(false));
    // 9 of the 10 packages are free, and yet the recomputation in the save must not open the line
    // again.
    EXPECT_EQ(saldo(100, 1), 0);
    m().eliminar(k);
    EXPECT_EQ(saldo(100, 1), 0);
    EXPECT_EQ(saldo(100, 2), 0);

    try {
        abierto.salvo(false);
        ADD_FAILURE() << "se guardó un manifiesto que asigna un CRT saldado";
    } catch (const ErrorBase& e) {
        EXPECT_EQ(e.texto(), QStringLiteral("El CRT CRT-A fue saldado por otra estación: no se le puede asignar más "
                                            "mercadería. Quítelo del manifiesto, o guarde el CRT para abrirlo de nuevo; "
                                            "no se guardó nada."));
    }
    // The first manifest was deleted and the refused one left no header row, so the table is
    // empty.
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 0);

    // Loading and saving the CRT clears saldado and works out the marks again; with no manifest
    // left, both lines have their whole balance.
    ASSERT_TRUE(gl_crt->cargo(100));
    ASSERT_TRUE(gl_crt->salvo());
    EXPECT_EQ(saldo(100, 1), 1);
    EXPECT_EQ(saldo(100, 2), 1);
    EXPECT_EQ(entero(QStringLiteral("select coalesce(saldado, 0) from TR600004 where codigo = 100")), 0);
    ASSERT_TRUE(abierto.salvo(false));
    EXPECT_EQ(saldo(100, 2), 1);
}

// A save that asks more of one CRT and carries less of a settled one: the settled CRT's lines keep
// no balance, though packages are left of them, and the other's lines get the marks their balances
// give.
TEST_P(CargaSalvoMic, UnCrtSaldadoJuntoAOtroQuePideMasQuedaSinSaldo)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 10});
    nuevo_crt(200, QStringLiteral("CRT-B"), {10, 10});
    m().inicializo();
    m().numero = QStringLiteral("S-1");
    asigno(100, 1, 4);
    asigno(200, 1, 4);
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    // Settled after the save, so the manifest holds an allocation of a settled CRT when it is
    // loaded again.
    gl_crt->saldar(100);
    ASSERT_TRUE(m().cargo(k));
    for (int i = 0; i < m().crts.Count(); ++i) {
        Mic_CRT& c = *m().crts.get_item(i);
        // The settled CRT goes down from 4 packages to 1 and the other goes up from 4 to 10. Both
        // go through the same save, and the rules of one must not reach the other.
        c.lineas.get_item(0)->bultos = c.cod_crt == 100 ? 1 : 10;
    }
    ASSERT_TRUE(m().salvo(false));
    EXPECT_EQ(saldo(100, 1), 0);
    EXPECT_EQ(saldo(100, 2), 0);
    EXPECT_EQ(saldo(200, 1), 0);
    EXPECT_EQ(saldo(200, 2), 1);
    EXPECT_EQ(entero(QStringLiteral("select sum(bultos) from TR600009 where cod_crt = 100")), 1);
}

// A manifest saved again with one CRT changed and another kept as stored: the changed CRT's
// lines (raised, lowered, added, dropped) get the marks their balances give and the check weighs
// what the save adds to them; the CRT kept as stored keeps its allocation and marks, and its line
// made smaller since does not hold the save up.
TEST_P(CargaSalvoMic, SaldosDeUnCrtCambiadoJuntoAOtroSinCambios)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 10, 10});
    nuevo_crt(200, QStringLiteral("CRT-B"), {10, 10});
    // Another manifest carries 6 of CRT-A's line 1.
    m().inicializo();
    asigno(100, 1, 6);
    ASSERT_TRUE(m().salvo(false));
    m().inicializo();
    asigno(100, 1, 4);
    asigno(100, 3, 2);
    asigno(200, 1, 10);
    asigno(200, 2, 2.5);
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    // Puts the five marks in one text, in the order 100/1, 100/2, 100/3, 200/1, 200/2. "01101"
    // means that only the two full lines have no balance.
    const auto marcas = [&] {
        QString r;
        for (const auto& [c, l] : {std::pair{100, 1}, {100, 2}, {100, 3}, {200, 1}, {200, 2}})
            r += QString::number(saldo(c, l));
        return r;
    };
    EXPECT_EQ(marcas(), QStringLiteral("01101"));

    // CRT-B's line 2 is made smaller since by its CRT (2.5 of its 2 packages allocated, no
    // balance left); the manifest keeps CRT-B as stored.
    ejecuto(QStringLiteral("update TR600003 set bultos = 2, saldo = 0 where numero = 200 and linea = 2"));
    // Removes a line by its number, since elimino wants the position. A line that is not there is
    // reported as a failure and not passed over.
    const auto quito_linea = [&](int linea) {
        Mic_lineas& lineas = m().crts.get_cod_crt(100)->lineas;
        for (int j = 0; j < lineas.Count(); ++j)
            if (lineas.get_item(j)->linea == linea)
                return lineas.elimino(j);
        ADD_FAILURE() << "no está la línea " << linea;
    };
    struct Caso {
        const char* que;
        std::function<void()> cambio;
        const char* marcas;
    };
    const Caso casos[] = {
        {"línea 1 baja", [&] { m().crts.get_cod_crt(100)->lineas.get_linea(1)->bultos = 3; }, "11100"},
        {"línea 2 entra", [&] { asigno(100, 2, 10); }, "10100"},
        {"línea 2 sale", [&] { quito_linea(2); }, "11100"},
        {"línea 1 vuelve a 4", [&] { m().crts.get_cod_crt(100)->lineas.get_linea(1)->bultos = 4; }, "01100"},
        {"CRT-A sale",
         [&] {
             for (int i = 0; i < m().crts.Count(); ++i)
                 if (m().crts.get_item(i)->cod_crt == 100)
                     return m().crts.elimino(i);
         },
         "11100"},
        {"CRT-A vuelve", [&] { asigno(100, 1, 4); }, "01100"},
    };
    for (const Caso& c : casos) {
        ASSERT_TRUE(m().cargo(k)) << c.que;
        c.cambio();
        ASSERT_TRUE(m().salvo(false)) << c.que;
        EXPECT_EQ(marcas(), QLatin1String(c.marcas)) << c.que;
        // The two allocations of the CRT kept as stored must still be there after each step, also
        // after the step that takes the other CRT out.
        EXPECT_EQ(cuento(QStringLiteral("TR600009"), QStringLiteral("codigo = %1 and cod_crt = 200").arg(k)), 2) << c.que;
    }

    // Raising CRT-A's line 1 past its balance (4 left) is refused, CRT-B unchanged beside it.
    ASSERT_TRUE(m().cargo(k));
    // The other manifest has 6 of the 10, so this one can reach 4 at most. Its own stored 4 count
    // as available, which is why the message speaks of a balance of 4 and not of 0.
    m().crts.get_cod_crt(100)->lineas.get_linea(1)->bultos = 5;
    try {
        m().salvo(false);
        ADD_FAILURE() << "se guardó";
    } catch (const ErrorBase& e) {
        EXPECT_TRUE(e.texto().startsWith(QStringLiteral("La linea 1 del CRT CRT-A tiene un saldo de 4.000 bultos")))
            << e.texto().toStdString();
    }
    // Neither the marks nor the 4 stored packages changed, so the refusal undid whatever the save
    // had begun.
    EXPECT_EQ(marcas(), QStringLiteral("01100"));
    EXPECT_EQ(texto(QStringLiteral("select count(*) from TR600009 where codigo = %1 and cod_crt = 100 and bultos = 4").arg(k)),
              QStringLiteral("1"));
}

// The save inside the caller's transaction (the editor's) has no transaction of its own: without
// one open it is refused before writing; what it writes goes or stays with the caller's.
TEST_P(CargaSalvoMic, GuardadoEnLaTransaccionDeQuienLoPide)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10});
    const auto preparo = [&] {
        m().inicializo();
        m().numero = QStringLiteral("T-1");
        asigno(100, 1, 10);
    };
    // Starts over from inicializo each time, so a save after an undone one inserts a new manifest
    // and does not look for a row that no longer exists.
    preparo();
    // Refused before anything is written, and so no key is given either.
    EXPECT_THROW(m().salvo_en_la_transaccion(false), ErrorBase);
    EXPECT_EQ(m().id(), 0);
    {
        // Leaving the block without commit undoes the work. Inside it the mark is already 0; after
        // it the rows are gone and the mark is 1 again, so header, allocation and mark were all
        // written in this transaction.
        Transaccion tx(db());
        ASSERT_TRUE(m().salvo_en_la_transaccion(false));
        EXPECT_EQ(saldo(100, 1), 0);
    }
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600009")), 0);
    EXPECT_EQ(saldo(100, 1), 1);

    preparo();
    {
        // The same steps, now with a commit: the three things that vanished above stay.
        Transaccion tx(db());
        ASSERT_TRUE(m().salvo_en_la_transaccion(false));
        tx.commit();
    }
    const int k = m().id();
    EXPECT_EQ(cuento(QStringLiteral("TR600009"), QStringLiteral("codigo = %1 and cod_crt = 100 and linea = 1").arg(k)), 1);
    EXPECT_EQ(saldo(100, 1), 0);
    // Saved again with more than the line has: refused; the caller undoes its transaction and
    // the stored manifest is as it was.
    ASSERT_TRUE(m().cargo(k));
    m().numero = QStringLiteral("T-2");
    // One more than the 10 packages of the line. The header was changed too, to show that it does
    // not stay stored when the allocation is refused.
    m().crts.get_item(0)->lineas.get_item(0)->bultos = 11;
    {
        Transaccion tx(db());
        EXPECT_THROW(m().salvo_en_la_transaccion(false), ErrorBase);
        // The manifest in memory still refers to its stored row after the refusal, so it can be
        // corrected and saved again.
        EXPECT_EQ(m().id(), k);
    }
    // Number, packages and mark are those of the committed save; the caller's transaction took the
    // rejected attempt with it.
    EXPECT_EQ(texto(QStringLiteral("select numero from TR600007 where codigo = %1").arg(k)), QStringLiteral("T-1"));
    EXPECT_EQ(cuento(QStringLiteral("TR600009"), QStringLiteral("codigo = %1 and bultos = 10").arg(k)), 1);
    EXPECT_EQ(saldo(100, 1), 0);
}

// The balances go through the CRT object the manifest was handed, whatever the global one is
// (here one on another, empty database, which would neither find the lines nor write these
// marks); without one, a save with CRTs and a delete of a manifest with lines are refused and
// write nothing, while a header-only save needs none.
TEST_P(CargaSalvoMic, LosSaldosPasanPorElCrtQueSeLeDio)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 5});
    // The object handed to the manifest works on the same database as the manifest, unlike the
    // global one set next.
    crt dado(db());
    const std::unique_ptr<DBConn> otra = segunda_base(QStringLiteral("otro_crt"));
    ASSERT_TRUE(otra);
    gl_crt = std::make_unique<crt>(*otra);
    // Local objects are destroyed in reverse order, so this one, declared after the second
    // connection, empties gl_crt while that connection still exists. It also works when an
    // assertion leaves the test early.
    struct SinGlobal {
        ~SinGlobal() { gl_crt.reset(); }
    } sin_global;
    // The global object the manifest may have been using was replaced above, so the manifest is
    // given a live one before its next use.
    m().uso_crt(&dado);
    m().inicializo();
    asigno(100, 1, 10);
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    EXPECT_EQ(saldo(100, 1), 0);

    m().uso_crt(nullptr);
    // Returns the text of the refusal, or "sin error" when the action goes through, so a single
    // comparison covers both outcomes.
    const auto rechazado = [](const std::function<void()>& accion) {
        try {
            accion();
        } catch (const ErrorBase& e) {
            return e.texto();
        }
        return QStringLiteral("sin error");
    };
    m().inicializo();
    m().numero = QStringLiteral("SIN CRT");
    asigno(100, 2, 5);
    EXPECT_EQ(rechazado([&] { m().salvo(false); }), QStringLiteral("El objeto gl_crt no fue creado"));
    // No key, no second header row and no changed mark: the lack of a CRT object is found before
    // writing.
    EXPECT_EQ(m().id(), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 1);
    EXPECT_EQ(saldo(100, 2), 1);
    // The manifest to delete has an allocation whose balance must be given back, which cannot be
    // done without the CRT object, so its row and the mark stay.
    EXPECT_EQ(rechazado([&] { m().eliminar(k); }), QStringLiteral("El objeto gl_crt no fue creado"));
    EXPECT_EQ(cuento(QStringLiteral("TR600009"), QStringLiteral("codigo = %1").arg(k)), 1);
    EXPECT_EQ(saldo(100, 1), 0);
    // With true only the header is saved. The CRT in memory is not written, so no balance is
    // touched and the missing object does not matter.
    EXPECT_TRUE(m().salvo(true));
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 2);

    m().uso_crt(&dado);
    m().eliminar(k);
    EXPECT_EQ(saldo(100, 1), 1);
    // The CRT object is local to this test, so the manifest lets go of it before it is destroyed.
    m().uso_crt(nullptr);
}

TEST_P(CargaSalvoMic, ClaveInexistenteDejaElObjetoLimpio)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 10});
    nuevo_crt(200, QStringLiteral("CRT-B"), {2});
    armo_completo(m());
    ASSERT_TRUE(m().salvo(false));
    // A complete manifest is in memory before the load that fails, so any field or list that the
    // failure did not clear would show.
    ASSERT_TRUE(m().cargo(m().id()));
    EXPECT_FALSE(m().cargo(9999));
    EXPECT_EQ(m().id(), 0);
    EXPECT_EQ(m().numero, QString());
    EXPECT_EQ(m().crts.Count(), 0);
    EXPECT_EQ(m().OEA.Count(), 0);
    EXPECT_EQ(m().celular, QString());
    EXPECT_FALSE(m().cargo_por_dna(QStringLiteral("NO-EXISTE")));
    // The number exists but under company 3, so company 99 finds nothing; the pair has to match.
    EXPECT_FALSE(m().cargo_por_numero_y_empresa(QStringLiteral("UY-0001"), 99));
    EXPECT_TRUE(m().cargo_por_numero_y_empresa(QStringLiteral("UY-0001"), 3));
    EXPECT_TRUE(m().cargo_por_dna(QStringLiteral("24001MIC000123X")));
    EXPECT_EQ(m().numero, QStringLiteral("UY-0001"));
}

// Each save rewrites its own manifest's seals, countries of passage and containers only, saves
// of different manifests one after the other; the operators read back are the ones stored.
TEST_P(CargaSalvoMic, CadaGuardadoReescribeSoloSusPrecintosPaisesYContenedores)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 10});
    nuevo_crt(200, QStringLiteral("CRT-B"), {2});
    armo_completo(m());
    ASSERT_TRUE(m().salvo(false));
    const int primero = m().id();
    m().inicializo();
    // The second manifest has the same details as the first plus one seal and one operator, so
    // rows mixed up between both would not go unnoticed.
    armo_completo(m());
    m().crts.inicializar();   // the CRT lines are the first manifest's
    m().numero = QStringLiteral("OTRO");
    m().Precintos.add().precinto = QStringLiteral("S-OTRO");
    m().OEA.add().IdFiscal = QStringLiteral("OTRO-ID");
    ASSERT_TRUE(m().salvo(false));
    const int segundo = m().id();
    ASSERT_NE(primero, segundo);
    const QStringList del_segundo = detalle(segundo);

    ASSERT_TRUE(m().cargo(primero));
    ASSERT_EQ(m().OEA.Count(), 1);
    EXPECT_EQ(m().OEA.Get_Item(0)->Pais, 858);
    EXPECT_EQ(m().OEA.Get_Item(0)->IdFiscal, QStringLiteral("210000000019"));
    EXPECT_EQ(m().OEA.Get_Item(0)->Rol, QStringLiteral("EXP"));
    m().Precintos.inicializar();
    m().Precintos.add().precinto = QStringLiteral("S-UNICO");
    m().Paises_Paso.inicializar();
    m().Contenedores.inicializar();
    // The containers were just removed, so the links of the lines that name them are removed as
    // well.
    for (auto& c : m().crts)
        for (auto& l : c->lineas)
            l->Asoc_Cont.inicializar();
    ASSERT_TRUE(m().salvo(false));
    const QString k = QString::number(primero);
    EXPECT_EQ(filas(QStringLiteral("select orden, precinto from TR600013 where codigo = %1").arg(k)),
              (QStringList{QStringLiteral("1|S-UNICO")}));
    // An emptied list means that its stored rows go away, and do not stay as they were.
    EXPECT_EQ(cuento(QStringLiteral("TR600016"), QStringLiteral("codigo = %1").arg(k)), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600015"), QStringLiteral("codigo = %1").arg(k)), 0);
    // The other manifest's details, read before this save, must be identical after it: the deletes
    // are limited to the key being saved.
    EXPECT_EQ(detalle(segundo), del_segundo);

    // The other manifest saved right after, as loaded: its rows as they were, the first's kept.
    const QStringList del_primero = detalle(primero);
    ASSERT_TRUE(m().cargo(segundo));
    // One operator from armo_completo and the one added above, which has no role and must come
    // back with an empty one.
    ASSERT_EQ(m().OEA.Count(), 2);
    EXPECT_EQ(m().OEA.Get_Item(1)->IdFiscal, QStringLiteral("OTRO-ID"));
    EXPECT_EQ(m().OEA.Get_Item(1)->Rol, QString());
    ASSERT_TRUE(m().salvo(false));
    EXPECT_EQ(detalle(segundo), del_segundo);
    EXPECT_EQ(detalle(primero), del_primero);
}

TEST_P(CargaSalvoMic, SinTablaDeContenedoresCargaYGuardaElResto)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 10});
    nuevo_crt(200, QStringLiteral("CRT-B"), {2});
    armo_completo(m());
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    // The table disappears after the manifest was stored, as in a database that was never given
    // it.
    ejecuto(QStringLiteral("drop table TR600015"));

    // The load does not fail; the containers are the only list that comes back empty.
    ASSERT_TRUE(m().cargo(k));
    EXPECT_EQ(m().Contenedores.Count(), 0);
    EXPECT_EQ(m().crts.Count(), 2);
    EXPECT_EQ(m().Precintos.Count(), 2);
    EXPECT_EQ(m().Paises_Paso.Count(), 1);

    m().Precintos.add().precinto = QStringLiteral("S-003");
    // A container that has nowhere to go does not stop the save: it is simply not stored.
    m().Contenedores.add().numero = QStringLiteral("NUEVO");
    // Goes down from 2 of 2 packages to 1, so the mark must change from 0 to 1 in this same save.
    // This shows that the balances are still worked out without the containers' table.
    m().crts.get_cod_crt(200)->lineas.get_linea(1)->bultos = 1;
    ASSERT_TRUE(m().salvo(false));
    EXPECT_EQ(cuento(QStringLiteral("TR600013"), QStringLiteral("codigo = %1").arg(k)), 3);
    // The CRTs' rows and the balance marks are stored all the same.
    EXPECT_EQ(cuento(QStringLiteral("TR600009"), QStringLiteral("codigo = %1").arg(k)), 3);
    EXPECT_EQ(texto(QStringLiteral("select bultos from TR600009 where cod_crt = 200")).toDouble(), 1.0);
    EXPECT_EQ(texto(QStringLiteral("select saldo from TR600003 where numero = 200 and linea = 1")), QStringLiteral("1"));
}

// The rewrite of a stored manifest goes as one piece (on a server one message): any of its
// statements refused (a delete of the stored rows, a new row, a balance mark, the seals' and
// countries' rows that go with them) leaves the stored manifest and the marks as they were, names
// what refused it, and the next save goes through.
TEST_P(CargaSalvoMic, UnaSentenciaRechazadaDejaElManifiestoComoEstaba)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 10});
    nuevo_crt(200, QStringLiteral("CRT-B"), {2});
    armo_completo(m());
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    // Three pictures of the stored state are taken before the refusals: details, marks and one
    // header text. Each case is compared with all three.
    const QString marcas = QStringLiteral("select numero, linea, saldo from TR600003 order by numero, linea");
    const QStringList detalle_antes = detalle(k);
    const QStringList marcas_antes = filas(marcas);
    const QString cabezal = QStringLiteral("select observaciones from TR600007 where codigo = %1").arg(k);
    const QString observaciones_antes = texto(cabezal);
    // On SQLite a mark is written line by line, and its refusal names the line.
    struct Caso {
        const char* tabla;
        const char* operacion;
        const char* en_sqlite;
    };
    // Each case makes one step of the rewrite fail: old links removed, new allocations written, a
    // mark updated, seals written and countries removed. armo_completo stores rows in all these
    // tables, so the row triggers do fire.
    const Caso casos[] = {{"TR600019", "delete", nullptr},
                          {"TR600009", "insert", nullptr},
                          {"TR600003", "update", "No se pudo actualizar el saldo de la linea 1"},
                          {"TR600013", "insert", nullptr},
                          {"TR600016", "delete", nullptr}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.operacion) + " " + c.tabla);
        const QString tabla = QLatin1String(c.tabla);
        const QString motivo = QStringLiteral("rechazado en ") + tabla;
        // PostgreSQL triggers call a function, which raises the error and has to be created first;
        // in SQLite the refusal is written in the trigger itself. Both carry the same text, which
        // has to reach the user's message.
        if (es_postgres()) {
            ejecuto(QStringLiteral("create function rechazo() returns trigger language plpgsql as $$ begin raise "
                                   "exception '%1' using errcode = 'check_violation'; end $$")
                        .arg(motivo));
            ejecuto(QStringLiteral("create trigger rechazo before %1 on %2 for each row execute function rechazo()")
                        .arg(QLatin1String(c.operacion), tabla));
        } else {
            ejecuto(QStringLiteral("create trigger rechazo before %1 on %2 begin select raise(abort, '%3'); end")
                        .arg(QLatin1String(c.operacion), tabla, motivo));
        }
        // Loaded again for each case, so the changes of the refused save are not added to those of
        // the next.
        ASSERT_TRUE(m().cargo(k));
        m().Observaciones = QStringLiteral("cambiada");
        // From 5 to 10 of 10 packages: the mark must go from 1 to 0, so the save has to update
        // TR600003 and the case that refuses that update cannot pass by unnoticed.
        m().crts.get_cod_crt(100)->lineas.get_linea(2)->bultos = 10;   // line 2 of CRT-A carried whole
        m().Precintos.add().precinto = QStringLiteral("S-003");
        try {
            m().salvo(false);
            ADD_FAILURE() << "saved with a statement refused";
        } catch (const ErrorBase& e) {
            // SQLite gives its own message only in the case that has one; in the others, and on
            // PostgreSQL, the trigger's text is expected.
            const QString esperado = !es_postgres() && c.en_sqlite ? QString::fromUtf8(c.en_sqlite) : motivo;
            EXPECT_TRUE(e.texto().contains(esperado)) << e.texto().toStdString();
        }
        EXPECT_EQ(detalle(k), detalle_antes);
        EXPECT_EQ(filas(marcas), marcas_antes);
        EXPECT_EQ(texto(cabezal), observaciones_antes);
        // PostgreSQL names the table when dropping a trigger and SQLite does not. The function
        // goes after the trigger, as PostgreSQL does not drop one that a trigger still uses.
        ejecuto(es_postgres() ? QStringLiteral("drop trigger rechazo on %1").arg(tabla) : QStringLiteral("drop trigger rechazo"));
        if (es_postgres())
            ejecuto(QStringLiteral("drop function rechazo()"));
    }
    // Nothing refuses it now: the same changes are stored, line 2 of CRT-A left without balance.
    ASSERT_TRUE(m().cargo(k));
    m().crts.get_cod_crt(100)->lineas.get_linea(2)->bultos = 10;
    m().Precintos.add().precinto = QStringLiteral("S-003");
    ASSERT_TRUE(m().salvo(false));
    EXPECT_EQ(cuento(QStringLiteral("TR600013"), QStringLiteral("codigo = %1").arg(k)), 3);
    EXPECT_EQ(texto(QStringLiteral("select saldo from TR600003 where numero = 100 and linea = 2")), QStringLiteral("0"));
    EXPECT_NE(filas(marcas), marcas_antes);
}

TEST_P(CargaSalvoMic, SinTablaDeVinculosLasLineasNoTienenContenedoresYNoSeGuarda)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 10});
    nuevo_crt(200, QStringLiteral("CRT-B"), {2});
    armo_completo(m());
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    const QString numero_antes = texto(QStringLiteral("select numero from TR600007"));
    ejecuto(QStringLiteral("drop table TR600019"));

    // A load accepts that the links' table is missing: the lines are all there, just without
    // containers.
    ASSERT_TRUE(m().cargo(k));
    EXPECT_EQ(m().crts.get_item(0)->lineas.get_item(0)->Asoc_Cont.Count(), 0);
    EXPECT_EQ(m().crts.get_item(0)->lineas.Count(), 2);

    // The save needs the links table: it fails and the stored manifest stays as it was.
    m().numero = QStringLiteral("OTRO");
    // The second CRT is removed only in memory. As the save fails, its stored row must still be
    // there, so two entries are counted below.
    m().crts.elimino(1);
    EXPECT_THROW(m().salvo(false), ErrorBD);
    // The failed save keeps the key of a manifest that is already stored, unlike the new manifest
    // below, which goes back to 0.
    EXPECT_EQ(m().id(), k);
    EXPECT_EQ(texto(QStringLiteral("select numero from TR600007")), numero_antes);
    EXPECT_EQ(cuento(QStringLiteral("TR600008"), QStringLiteral("codigo = %1").arg(k)), 2);

    // A new manifest that fails keeps no key row and no key.
    m().inicializo();
    asigno(100, 1, 1);
    // 1 of 10 packages fits in the line, so the balance is not what stops this save: it is the
    // missing table. The header row that gave the new key must not remain.
    EXPECT_THROW(m().salvo(false), ErrorBD);
    EXPECT_EQ(m().id(), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 1);
}

TEST_P(CargaSalvoMic, TextosMasLargosQueSuColumnaSeRechazanAntesDeEscribir)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10});
    // Each case goes over one limit, from header texts to seals, containers, links and operators.
    // A number can be too wide as well: 100 is refused for tipo_doc_pre.
    struct Caso {
        const char* que;
        std::function<void(mic&)> cambio;
    } casos[] = {
        {"numero", [](mic& x) { x.numero = de_largo(51); }},
        {"numero_dna", [](mic& x) { x.numero_dna = de_largo(51); }},
        {"deposito", [](mic& x) { x.deposito = de_largo(5); }},
        {"tipo_reg", [](mic& x) { x.tipo_reg = QStringLiteral("AM"); }},
        {"observaciones", [](mic& x) { x.Observaciones = de_largo(241); }},
        {"ruta2", [](mic& x) { x.ruta2 = de_largo(241); }},
        {"celular", [](mic& x) { x.celular = de_largo(21); }},
        {"tipo_doc_pre", [](mic& x) { x.tipo_doc_pre = 100; }},
        {"gex_doc_pre", [](mic& x) { x.gex_doc_pre = de_largo(17); }},
        {"oficializacion", [](mic& x) { x.FechaOficializacion = de_largo(15); }},
        {"precinto", [](mic& x) { x.Precintos.add().precinto = de_largo(26); }},
        {"contenedor", [](mic& x) { x.Contenedores.add().numero = de_largo(18); }},
        {"precinto de contenedor", [](mic& x) { x.Contenedores.add().precinto_n(5) = de_largo(16); }},
        {"tipo de bulto", [](mic& x) { x.crts.get_item(0)->lineas.get_item(0)->tipoBulto = de_largo(6); }},
        {"operacion", [](mic& x) { x.crts.get_item(0)->operacion_dna = QStringLiteral("AB"); }},
        {"vinculo", [](mic& x) { x.crts.get_item(0)->lineas.get_item(0)->Asoc_Cont.agregar_aso(de_largo(18), 1); }},
        {"operador", [](mic& x) { x.OEA.add().IdFiscal = de_largo(101); }},
    };
    // A fresh manifest with one valid line for each case: the excess of the previous one is gone,
    // and the changes that touch the first line have one to work on.
    for (const Caso& c : casos) {
        m().inicializo();
        asigno(100, 1, 4);
        c.cambio(m());
        EXPECT_THROW(m().salvo(false), ErrorBase) << c.que;
        // No key and no rows: the widths are checked before writing, so there is nothing to undo.
        EXPECT_EQ(m().id(), 0) << c.que;
        EXPECT_EQ(cuento(QStringLiteral("TR600007")), 0) << c.que;
        EXPECT_EQ(cuento(QStringLiteral("TR600009")), 0) << c.que;
    }
    // Texts exactly as wide as their columns are stored.
    m().inicializo();
    // The other side of the same limits: 5 for the package type where 6 was refused, 50 for the
    // number where 51 was, 240 for the remarks where 241 was.
    asigno(100, 1, 4).tipoBulto = de_largo(5);
    m().numero = de_largo(50);
    m().deposito = de_largo(4);
    m().celular = de_largo(20);
    m().gex_doc_pre = de_largo(16);
    m().Observaciones = de_largo(240);
    m().FechaOficializacion = de_largo(14);
    m().tipo_transp_doc_pre = 999;
    m().Precintos.add().precinto = de_largo(25);
    m().Contenedores.add().numero = de_largo(17);
    EXPECT_TRUE(m().salvo(false));
    EXPECT_EQ(texto(QStringLiteral("select numero from TR600007")), de_largo(50));
}

TEST_P(CargaSalvoMic, CargaParaImprimirSinCrtsDeBajaYNoSeGuarda)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 10});
    nuevo_crt(200, QStringLiteral("CRT-B"), {5});
    nuevo_crt(300, QStringLiteral("CRT-C"), {7});
    asigno(100, 1, 1);
    asigno(100, 2, 2);
    asigno(200, 1, 5);
    asigno(300, 1, 7);
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    // The letters are set in the rows because the manifest was saved with A everywhere. A CRT
    // marked B, a line marked B inside a CRT that is not, and a CRT with an empty letter are three
    // different cases for the printed load.
    ejecuto(QStringLiteral("update TR600008 set operacion = 'B' where cod_crt = 200"));
    ejecuto(QStringLiteral("update TR600009 set operacion = 'B' where cod_crt = 100 and linea = 2"));
    ejecuto(QStringLiteral("update TR600008 set operacion = '' where cod_crt = 300"));

    mic impresion(db());
    impresion.uso_crt(gl_mic->crt_asignado());
    ASSERT_TRUE(impresion.CargoXImpresion(k));
    // Only the entry's own B leaves a CRT out. The line marked B stays in its CRT, and the empty
    // letter of the third does not exclude it.
    ASSERT_EQ(impresion.crts.Count(), 2);
    EXPECT_EQ(impresion.crts.get_item(0)->numero_crt, QStringLiteral("CRT-A"));
    EXPECT_EQ(impresion.crts.get_item(1)->numero_crt, QStringLiteral("CRT-C"));
    ASSERT_EQ(impresion.crts.get_item(0)->lineas.Count(), 2);
    EXPECT_EQ(impresion.crts.get_item(0)->lineas.get_item(1)->operacion, QStringLiteral("B"));
    // With the two CRTs that are left, one continuation is counted.
    EXPECT_EQ(impresion.doy_cantidad_continuacion(), 1);
    const QStringList antes = filas(QStringLiteral("select cod_crt, operacion from TR600008 order by orden"));
    // The object lacks a CRT that is still stored, so saving it would lose that CRT. Both the
    // whole and the header-only save are refused.
    EXPECT_THROW(impresion.salvo(false), ErrorBase);
    EXPECT_THROW(impresion.salvo(true), ErrorBase);
    EXPECT_EQ(filas(QStringLiteral("select cod_crt, operacion from TR600008 order by orden")), antes);
    EXPECT_FALSE(impresion.CargoXImpresion(9999));
    // A normal load makes it savable again.
    ASSERT_TRUE(impresion.cargo(k));
    EXPECT_TRUE(impresion.salvo(false));
}

namespace {

// Every value of an entry and of a line, as texts, to compare what two loads read: first the
// values the load for printing reads too, then the "X" mark, the package type and the links.
constexpr int kLeidosParaImprimir = 8;
// The values that both loads read come first, eight of them, and operacion_dna goes last because
// the printed load does not bring its "X". Changing the order here changes what mid(0,
// kLeidosParaImprimir) compares.
QStringList valores_de(const Mic_CRT& c)
{
    return {QString::number(c.cod_crt),    c.operacion,                    c.numero_crt,
            QString::number(c.numero_dna), QString::number(c.imagen),      QString::number(c.sec_imagen),
            QString::number(c.imagen_num), QString::number(c.sec_imagen_num), c.operacion_dna};
}
// As for the entry, the first eight are read by both loads; the mark, the package type and the
// links follow. Numbers go through QString::number, so doubles are compared to six significant
// digits.
QStringList valores_de(const Mic_linea& l)
{
    QStringList r{QString::number(l.linea),       QString::number(l.valor),       QString::number(l.bultos),
                  QString::number(l.pesobruto),   QString::number(l.monto_flete), QString::number(l.monto_seguro),
                  QString::number(l.numerado),    l.operacion,                    l.operacion_dna,
                  l.tipoBulto};
    // Each link becomes one text with container, packages, letter and numbered flag, as in
    // "ABCU1234560:1.125:A:0", so a line with more links gives a longer list.
    for (int i = 0; i < l.Asoc_Cont.Count(); ++i) {
        const aso_linea_conten& a = *l.Asoc_Cont.get_item(i);
        r << a.contenedor + QLatin1Char(':') + QString::number(a.bultos) + QLatin1Char(':') + a.operacion
                 + QLatin1Char(':') + QString::number(a.numerado);
    }
    return r;
}

}  // namespace

// The load for printing reads each entry and line it keeps as the whole load reads them, value
// by value, leaving out only the package type, the links, the images and the "X" marks.
TEST_P(CargaSalvoMic, CargaParaImprimirLeeCadaValorComoLaCarga)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 10});
    nuevo_crt(200, QStringLiteral("CRT-B"), {2});
    armo_completo(m());
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    // A different value in every column, so that a column read for another shows.
    ejecuto(QStringLiteral("update TR600008 set numero_dna = 7, imagen = 3, sec_imagen = 4, imagen_num = 5, "
                           "sec_imagen_num = 6, operacion = 'M' where cod_crt = 200"));
    ejecuto(QStringLiteral("update TR600009 set valor = 1.5, pesobruto = 2.5, monto_flete = 3.5, monto_seguro = 4.5, "
                           "operacion = 'M' where cod_crt = 200"));

    mic completo(db());
    completo.uso_crt(gl_mic->crt_asignado());
    ASSERT_TRUE(completo.cargo(k));
    mic impresion(db());
    impresion.uso_crt(gl_mic->crt_asignado());
    ASSERT_TRUE(impresion.CargoXImpresion(k));
    // No CRT is marked B here, so the printed load keeps them all, and both objects can be walked
    // by the same position.
    ASSERT_EQ(impresion.crts.Count(), completo.crts.Count());
    for (int i = 0; i < completo.crts.Count(); ++i) {
        const Mic_CRT& esperado = *completo.crts.get_item(i);
        const Mic_CRT& leido = *impresion.crts.get_item(i);
        // Only the part that both loads read is compared; what the printed one leaves out is
        // checked by itself just below.
        EXPECT_EQ(valores_de(leido).mid(0, kLeidosParaImprimir), valores_de(esperado).mid(0, kLeidosParaImprimir));
        EXPECT_EQ(esperado.operacion_dna, QStringLiteral("X"));
        // The printed load leaves the letter A in operacion_dna where the whole load sets "X".
        EXPECT_EQ(leido.operacion_dna, QStringLiteral("A"));
        EXPECT_EQ(leido.imagenes.Count(), 0);
        ASSERT_EQ(leido.lineas.Count(), esperado.lineas.Count()) << esperado.cod_crt;
        for (int j = 0; j < esperado.lineas.Count(); ++j) {
            const Mic_linea& linea = *leido.lineas.get_item(j);
            EXPECT_EQ(valores_de(linea).mid(0, kLeidosParaImprimir),
                      valores_de(*esperado.lineas.get_item(j)).mid(0, kLeidosParaImprimir));
            EXPECT_EQ(esperado.lineas.get_item(j)->operacion_dna, QStringLiteral("X"));
            EXPECT_EQ(linea.operacion_dna, QStringLiteral("A"));
            EXPECT_EQ(linea.tipoBulto, QString());
            EXPECT_EQ(linea.Asoc_Cont.Count(), 0);
        }
    }
    // Compared with fixed values too: two loads that mixed up the same columns would agree with
    // each other, but not with 7, 3, 4, 5 and 6.
    EXPECT_EQ(valores_de(*impresion.crts.get_item(1)),
              (QStringList{"200", "M", "CRT-B", "7", "3", "4", "5", "6", "A"}));
    EXPECT_EQ(valores_de(*impresion.crts.get_item(1)->lineas.get_item(0)).mid(0, kLeidosParaImprimir),
              (QStringList{"1", "1.5", "2", "2.5", "3.5", "4.5", "1", "M"}));
}

// A CRT's lines and a line's container links read on their own are what the manifest's load
// reads for them; a links table the database lacks leaves the lines none, without an error.
TEST_P(CargaSalvoMic, LineasYVinculosDeUnCrtLeidosComoEnLaCarga)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 10});
    nuevo_crt(200, QStringLiteral("CRT-B"), {2});
    armo_completo(m());
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    mic completo(db());
    completo.uso_crt(gl_mic->crt_asignado());
    ASSERT_TRUE(completo.cargo(k));

    TVtxQuery q(db());
    for (const int crt : {100, 200}) {
        const Mic_CRT& esperado = *completo.crts.get_cod_crt(crt);
        // The lines have to be read before their links, because the second call hangs each link on
        // a line that is already in the list.
        Mic_lineas lineas;
        lineas.cargo(k, crt, q);
        lineas.Cargo_Aso_Contenedores(k, crt, q);
        ASSERT_EQ(lineas.Count(), esperado.lineas.Count()) << crt;
        for (int j = 0; j < lineas.Count(); ++j)
            EXPECT_EQ(valores_de(*lineas.get_item(j)), valores_de(*esperado.lineas.get_item(j))) << crt;
    }
    // From position 8 on come the mark, the type and the links, which shows that the comparison
    // above covered lines that do have containers.
    EXPECT_EQ(valores_de(*completo.crts.get_cod_crt(100)->lineas.get_item(0)).mid(8),
              (QStringList{"X", "CAJ", "ABCU1234560:1.125:A:0", "CSQU3054383:3:A:0"}));

    Mic_lineas lineas;
    lineas.cargo(k, 100, q);
    ASSERT_EQ(lineas.Count(), 2);
    // A link that is not stored is put on the line first. With the table gone the call must still
    // clear it; leaving the old links in place would pass for a good reading.
    lineas.get_item(0)->Asoc_Cont.agregar_aso(QStringLiteral("VIEJ0000001"), 1);
    ejecuto(QStringLiteral("drop table TR600019"));
    lineas.Cargo_Aso_Contenedores(k, 100, q);
    EXPECT_EQ(lineas.get_item(0)->Asoc_Cont.Count(), 0);
}

TEST_P(CargaSalvoMic, SoloCabezalNoTocaLosDetalles)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 10});
    nuevo_crt(200, QStringLiteral("CRT-B"), {2});
    armo_completo(m());
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    // Operators are left out of the comparison because the header-only save does write them.
    const QStringList antes = detalle(k, false);
    ASSERT_TRUE(m().cargo(k));
    // Each list is emptied or shortened in memory, so a save that wrote the details would change
    // the stored rows.
    m().crts.elimino(0);
    m().Precintos.inicializar();
    m().Contenedores.inicializar();
    m().Paises_Paso.inicializar();
    m().numero = QStringLiteral("SOLO CABEZAL");
    m().OEA.add().IdFiscal = QStringLiteral("2");
    ASSERT_TRUE(m().salvo(true));
    EXPECT_EQ(detalle(k, false), antes);
    // One operator from armo_completo and one added here: both are stored although only the header
    // was asked for.
    EXPECT_EQ(cuento(QStringLiteral("DUA00207"), QStringLiteral("cod = %1").arg(k)), 2);
    EXPECT_EQ(texto(QStringLiteral("select numero from TR600007")), QStringLiteral("SOLO CABEZAL"));
    // "lastre" follows the collection in memory even then.
    EXPECT_EQ(entero(QStringLiteral("select lastre from TR600007")), 0);
}

TEST_P(CargaSalvoMic, ElGuardadoNuncaEscribeNumerado)
{
    m().inicializo();
    m().numero = QStringLiteral("N-1");
    // The flag is set in memory before the first save and must not reach the row; seteo_numerado
    // is the call that writes it.
    m().numerado = true;
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600007 where numerado = 1")), 0);
    m().seteo_numerado(k, true);
    ASSERT_TRUE(m().cargo(k));
    EXPECT_TRUE(m().numerado);
    // The opposite direction: clearing the flag in memory and saving leaves the stored 1 as it is,
    // so an ordinary save cannot undo a numbering.
    m().numerado = false;
    ASSERT_TRUE(m().salvo(false));
    EXPECT_EQ(entero(QStringLiteral("select numerado from TR600007")), 1);
    m().seteo_numerado(k, false);
    EXPECT_EQ(entero(QStringLiteral("select numerado from TR600007")), 0);
}

TEST_P(CargaSalvoMic, EliminarNoDejaNadaParaElProximoDeLaMismaClave)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 10});
    nuevo_crt(200, QStringLiteral("CRT-B"), {2});
    armo_completo(m());
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    // The errors are not part of the manifest's own save, so a row is added separately to show
    // that the deletion takes it too.
    m().salvo_error(k, 1450, QStringLiteral("M"), QStringLiteral("un error"));
    m().eliminar(k);
    // The manifest was the only one stored, so an empty table means that its rows went. The images
    // and operators are counted apart, as they use other columns for the key.
    for (const char* t : {"TR600007", "TR600008", "TR600009", "TR600012", "TR600013", "TR600015", "TR600016",
                          "TR600019"})
        EXPECT_EQ(cuento(QLatin1String(t)), 0) << t;
    EXPECT_EQ(cuento(QStringLiteral("TR600128")), 0);
    EXPECT_EQ(cuento(QStringLiteral("DUA00207")), 0);

    // The next manifest receives the same key and starts clean.
    m().inicializo();
    m().numero = QStringLiteral("NUEVO");
    ASSERT_TRUE(m().salvo(false));
    // With the table empty the next manifest gets the same key again. That is why a row left under
    // the old key would turn up as the new manifest's own.
    EXPECT_EQ(m().id(), k);
    EXPECT_FALSE(m().tiene_errores(k));
    ASSERT_TRUE(m().cargo(k));
    EXPECT_EQ(m().OEA.Count(), 0);
    EXPECT_EQ(m().Contenedores.Count() + m().Paises_Paso.Count(), 0);
}

TEST_P(CargaSalvoMic, EliminarSinLasTablasDeLasActualizaciones)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10});
    asigno(100, 1, 10);
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    // Containers and links are the two tables that the deletion can do without. The balance is
    // still given back, as it comes from the allocations.
    ejecuto(QStringLiteral("drop table TR600015"));
    ejecuto(QStringLiteral("drop table TR600019"));
    EXPECT_NO_THROW(m().eliminar(k));
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 0);
    EXPECT_EQ(saldo(100, 1), 1);
}

TEST_P(CargaSalvoMic, EliminarQueFallaNoBorraNada)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10});
    asigno(100, 1, 10);
    m().Precintos.add().precinto = QStringLiteral("S-1");
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    EXPECT_EQ(saldo(100, 1), 0);
    // This table, unlike the containers' and the links', is needed for the deletion. Its lack
    // makes one statement fail, and header, seals, allocation and mark must all stay as they were.
    ejecuto(QStringLiteral("drop table TR600016"));
    EXPECT_THROW(m().eliminar(k), ErrorBD);
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 1);
    EXPECT_EQ(cuento(QStringLiteral("TR600013")), 1);
    EXPECT_EQ(cuento(QStringLiteral("TR600009")), 1);
    EXPECT_EQ(saldo(100, 1), 0);
}

TEST_P(CargaSalvoMic, ImagenesDeCrtsQueDejanElManifiesto)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10});
    nuevo_crt(200, QStringLiteral("CRT-B"), {10});
    asigno(100, 1, 1);
    asigno(200, 1, 1);
    // One image for each CRT, so the rows of the one that leaves can be told from those of the one
    // that stays.
    m().crts.get_item(0)->imagenes.add_imagen(3);
    m().crts.get_item(1)->imagenes.add_imagen(4);
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    // Images of another manifest stay whatever happens to this one.
    ejecuto(QStringLiteral("insert into TR600128 (mic, crt, orden, imagen, secuencial, operacion) values (%1, 100, 0, 9, 1, '')")
                .arg(k + 50));
    ASSERT_TRUE(m().cargo(k));
    // Removes CRT 200 from memory. The save must delete its images with it, although no entry is
    // left to ask for them.
    m().crts.elimino(1);
    m().crts.get_item(0)->imagenes.add_imagen(5);
    ASSERT_TRUE(m().salvo(false));
    // Image 3 stays at orden 0 and the new 5 follows at 1; image 4 left with its CRT. The row of
    // key k + 50 has the same CRT and orden 0 too, and it stays because the delete looks at the
    // manifest's key.
    EXPECT_EQ(filas(QStringLiteral("select mic, crt, orden, imagen from TR600128 order by mic, crt, orden")),
              (QStringList{QStringLiteral("%1|100|0|3").arg(k), QStringLiteral("%1|100|1|5").arg(k),
                           QStringLiteral("%1|100|0|9").arg(k + 50)}));
}

TEST_P(CargaSalvoMic, ImagenesDeCadaCrtEnSuOrdenAlCargar)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10});
    nuevo_crt(200, QStringLiteral("CRT-B"), {10});
    nuevo_crt(300, QStringLiteral("CRT-C"), {10});
    // The CRTs are added as 300, 100, 200, so neither their codes nor the order in which they were
    // created can be mistaken for the order of the entries.
    asigno(300, 1, 1);
    asigno(100, 1, 1);
    asigno(200, 1, 1);
    // Image numbers out of order, a CRT without images and another manifest's images of the same CRT.
    for (const int i : {5, 3, 9})
        m().crts.get_cod_crt(100)->imagenes.add_imagen(i);
    for (const int i : {2, 1})
        m().crts.get_cod_crt(300)->imagenes.add_imagen(i);
    // One letter is emptied to show that each image brings back its own and not a default.
    m().crts.get_cod_crt(300)->imagenes.get_item(0)->operacion.clear();
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    ejecuto(QStringLiteral("insert into TR600128 (mic, crt, orden, imagen, secuencial, operacion) values (%1, 100, 0, 8, 1, '')")
                .arg(k + 1));

    // Writes out each field of an image, its manifest and CRT included, so an image hung on the
    // wrong entry is seen even when its number is right.
    auto imagenes = [](const mic_crt_imagenes& l) {
        QStringList r;
        for (const auto& i : l)
            r << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(i->mic).arg(i->crt).arg(i->orden).arg(i->imagen).arg(i->secuencial).arg(i->operacion);
        return r;
    };
    mic otro(db());
    otro.uso_crt(gl_mic->crt_asignado());
    ASSERT_TRUE(otro.cargo(k));
    ASSERT_EQ(otro.crts.Count(), 3);
    TVtxQuery q(db());
    // The manifest's load must give each CRT what a separate read of that CRT gives, also for 200,
    // which has no images.
    for (const int c : {100, 200, 300}) {
        // What one read per CRT gives.
        mic_crt_imagenes una;
        una.cargo(k, c, q);
        EXPECT_EQ(imagenes(otro.crts.get_cod_crt(c)->imagenes), imagenes(una)) << c;
    }
    // The order is the one in which they were added, 5, 3, 9, with orden from 0 and secuencial
    // from 1; they are not sorted by image number. Image 8 of the other manifest is not among
    // them.
    EXPECT_EQ(imagenes(otro.crts.get_cod_crt(100)->imagenes),
              (QStringList{QStringLiteral("%1|100|0|5|1|A").arg(k), QStringLiteral("%1|100|1|3|2|A").arg(k),
                           QStringLiteral("%1|100|2|9|3|A").arg(k)}));
    EXPECT_EQ(otro.crts.get_cod_crt(200)->imagenes.Count(), 0);
    EXPECT_EQ(imagenes(otro.crts.get_cod_crt(300)->imagenes),
              (QStringList{QStringLiteral("%1|300|0|2|1|").arg(k), QStringLiteral("%1|300|1|1|2|A").arg(k)}));

    // Refreshing one CRT reloads the images of every entry, each once.
    otro.crts.get_cod_crt(100)->imagenes.inicializar();
    otro.crts.get_cod_crt(300)->imagenes.add_imagen(7);
    ASSERT_TRUE(otro.crts.cargo_por_crt(k, 300, q));
    EXPECT_EQ(otro.crts.get_cod_crt(300)->imagenes.Count(), 2);
    EXPECT_EQ(otro.crts.get_cod_crt(100)->imagenes.Count(), 3);
}

TEST_P(CargaSalvoMic, ExisteYEstado)
{
    m().inicializo();
    m().numero = QStringLiteral("A-1");
    m().empresa = 1;
    m().numero_dna = QStringLiteral("DNA-1");
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    // The same number in the same company is not a repetition when the only row found is that of
    // the key left out; with key 0 it is one. In another company the number is free.
    EXPECT_FALSE(m().existe_mic(QStringLiteral("A-1"), 1, k));
    EXPECT_TRUE(m().existe_mic(QStringLiteral("A-1"), 1, 0));
    EXPECT_FALSE(m().existe_mic(QStringLiteral("A-1"), 2, 0));
    EXPECT_TRUE(m().existe_mic_dna(QStringLiteral("DNA-1")));
    EXPECT_FALSE(m().existe_mic_dna(QStringLiteral("DNA-2")));
    // Writes the state straight into the row, without a save of the manifest.
    m().seteo_estado(k, 3);
    EXPECT_EQ(entero(QStringLiteral("select estado from TR600007")), 3);
}

TEST_P(CargaSalvoMic, DosPuestosGuardanManifiestosNuevosConClavesDistintas)
{
    // A second connection takes the part of another station working on the same database.
    auto otra = otra_conexion();
    ASSERT_TRUE(otra);
    mic segundo(*otra);
    segundo.uso_crt(gl_mic->crt_asignado());
    // Both manifests are started before either is saved, so the second save must take into account
    // the row that the first one has stored in the meantime when it gets its key.
    m().inicializo();
    segundo.inicializo();
    m().numero = QStringLiteral("P1");
    segundo.numero = QStringLiteral("P2");
    ASSERT_TRUE(m().salvo(false));
    ASSERT_TRUE(segundo.salvo(false));
    EXPECT_NE(m().id(), segundo.id());
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 2);
}

// A full disk while a manifest's allocations are written: the save fails with the Spanish reason
// and leaves none of its rows, also on SQLite, which may end the whole transaction itself.
TEST_P(CargaSalvoMic, SinEspacioNoDejaFilasDelManifiesto)
{
    // A CRT without lines; its 600 lines are inserted below in one transaction with a package
    // each, enough allocations to need new space in the file.
    nuevo_crt(50, QStringLiteral("C-50"), {});
    {
        Transaccion t(db());
        for (int i = 1; i <= 600; ++i)
            ejecuto(QStringLiteral("insert into TR600003 (numero, linea, bultos, saldo) values (50, %1, 1, 1)").arg(i));
        t.commit();
    }
    m().inicializo();
    m().numero = QStringLiteral("LLENO");
    m().empresa = 1;
    // Each line is carried whole, so each of the 600 gives an allocation to write and the file has
    // to grow during the save.
    for (int i = 1; i <= 600; ++i)
        asigno(50, i, 1);
    // PostgreSQL's disk cannot be filled from here, so a trigger raises the server's own disk_full
    // error on the first allocation.
    if (es_postgres()) {
        ejecuto(QStringLiteral("create function disco_lleno() returns trigger language plpgsql as $$ begin raise "
                               "exception 'could not extend file: No space left on device' using errcode = "
                               "'disk_full'; end $$"));
        ejecuto(QStringLiteral("create trigger disco_lleno before insert on TR600009 for each row execute function "
                               "disco_lleno()"));
    } else {
        // The file may not have more pages than it has now, so the save runs out of room as soon
        // as it needs a new one.
        ejecuto(QStringLiteral("pragma max_page_count = %1").arg(entero(QStringLiteral("pragma page_count"))));
    }
    try {
        m().salvo(false);
        ADD_FAILURE() << "saved with no room left";
    } catch (const ErrorBase& e) {
        EXPECT_TRUE(e.texto().contains(mensaje_sin_espacio())) << e.texto().toStdString();
    }
    // Allocations, entries and header are all gone, so the work was undone whether the program or
    // the engine ended the transaction.
    EXPECT_EQ(cuento(QStringLiteral("TR600009")), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600008")), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 0);
}

// The whole set runs once as the program saves, and once more through the next line, which is the
// run where con_traza_y_sellos makes SetUp switch on trace and stamps.
INSTANCIO_MOTORES(CargaSalvoMic);
INSTANCIO_MOTORES_CON_TRAZA(CargaSalvoMic);
