// The manifest's pickers, lists, look-ups and print hooks, on both engines.
#include "base_mic.h"
#include "support/lista_con_imagenes.h"
#include "support/maestros_prueba.h"

#include "base/reloj.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "parties/te_semis.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"

#include <optional>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Tests that fix the clock count their periods back from this day, which lets them expect literal
// dates: ten days earlier is 20/06/2024 and a hundred days earlier is 22/03/2024.
const QDate hoy_prueba(2024, 6, 30);

// Fixture with a small set of companies, trucks, a trailer and a driver, and one manifest object,
// m(), shared by the helpers and the tests. The truck owners, 10 and 20, matter to the listing by
// owner; company 9 and truck 77 are left out of the tables on purpose of the tests that need a
// missing master.
class ListasMic : public PruebaMic {
protected:
    void SetUp() override
    {
        PruebaMic::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The global master objects are made anew on this test's database before anything is
        // stored or listed.
        gl_empresa = std::make_unique<empresa>(db());
        gl_camiones = std::make_unique<camiones>(db());
        gl_semis = std::make_unique<semis>(db());
        gl_chofer = std::make_unique<chofer>(db());
        ejecuto(QStringLiteral("insert into TR600110 (codigo, nombre) values (1, 'TRANSPORTES SUR')"));
        ejecuto(QStringLiteral("insert into TR600110 (codigo, nombre) values (2, 'CARGAS DEL ESTE')"));
        ejecuto(QStringLiteral("insert into TR600005 (codigo, matricula, propietario) values (1, 'SAA1001', 10)"));
        ejecuto(QStringLiteral("insert into TR600005 (codigo, matricula, propietario) values (2, 'SAB2002', 20)"));
        ejecuto(QStringLiteral("insert into TR600011 (codigo, matricula) values (5, 'STA5005')"));
        ejecuto(QStringLiteral("insert into TR600028 (codigo, nombre) values (8, 'JUAN PEREZ')"));
    }
    void TearDown() override
    {
        // The tables were built on db() and dna(), so they are released before the base class
        // tears down.
        tablas.reset();
        PruebaMic::TearDown();
    }

    // The master tables the lists look names up in: the ones the test made, the rest made here.
    Maestros maestros()
    {
        // Built on the first call and kept for the rest of the test. A test that wants its own
        // global tables must create them before calling this, as ListadoCompletoConNombres does.
        if (!tablas)
            tablas.emplace(db(), dna());
        return tablas->maestros();
    }
    std::optional<MaestrosDePrueba> tablas;

    // A stored manifest: number, company, state, crossing date, truck; `crts` CRT keys each with
    // its line 1 of 1 package.
    int manifiesto(const QString& numero, int empresa_, int estado, const QDate& cruce, int camion,
                   std::initializer_list<int> crts = {}, const QString& dna = QString())
    {
        // Works on the shared object, which still holds the new manifest after the return. Several
        // tests rely on that to change more fields and save again, or to read them from memory. A
        // second call starts over with inicializo, so earlier manifests must be reached through
        // the returned key.
        mic& x = m();
        x.inicializo();
        x.numero = numero;
        x.empresa = empresa_;
        x.estado = estado;
        x.fecha_cruce = cruce;
        x.camion = camion;
        x.numero_dna = dna;
        for (int c : crts)
            asigno(c, 1, 1);
        x.salvo(false);
        return x.id();
    }
    // Keeps the order of the list, so a direct comparison also checks the ordering; tests that do
    // not care about order sort the result first.
    QStringList numeros(const ListaEnMemoria& l)
    {
        QStringList r;
        for (const auto& i : l.items)
            r << i.texto();
        return r;
    }
};

}  // namespace

// Stores five manifests whose numbers say how many days ago they crossed, then checks the picker's
// filters one at a time before looking at the columns.
TEST_P(ListasMic, SelectorPorPeriodoNumeroEstadoYCarga)
{
    RelojFijo reloj(QDateTime(hoy_prueba, QTime(9, 0)));
    nuevo_crt(100, QStringLiteral("C1"), {5, 5, 5, 5, 5});
    manifiesto(QStringLiteral("A-10"), 1, 1, hoy_prueba.addDays(-10), 1, {100}, QStringLiteral("24MIC10"));
    manifiesto(QStringLiteral("A-40"), 1, 0, hoy_prueba.addDays(-40), 2);
    manifiesto(QStringLiteral("B-100"), 2, 5, hoy_prueba.addDays(-100), 1, {100});
    manifiesto(QStringLiteral("C-200"), 1, 3, hoy_prueba.addDays(-200), 2);
    manifiesto(QStringLiteral("D-400"), 1, 0, hoy_prueba.addDays(-400), 1);

    // The period index runs from 0 to 4: 30, 90, 180 and 365 days, then no limit. State 6 means
    // every state; load type 1 asks for manifests with CRTs and 2 for those without. Number,
    // customs number and truck searches ignore the period: "-4" with index 0 still finds A-40 and
    // D-400. Number and customs number match any part of the text, as "MIC1" does in "24MIC10".
    struct Caso {
        const char* que;
        const char* numero;
        int empresa, estado, tipo_carga, fecha;
        const char* dna;
        int matricula;
        QStringList esperado;
    } casos[] = {
        {"30 dias", "", 0, 6, 0, 0, "", 0, {"A-10"}},
        {"90 dias", "", 0, 6, 0, 1, "", 0, {"A-10", "A-40"}},
        {"180 dias", "", 0, 6, 0, 2, "", 0, {"A-10", "A-40", "B-100"}},
        {"365 dias", "", 0, 6, 0, 3, "", 0, {"A-10", "A-40", "B-100", "C-200"}},
        {"sin limite", "", 0, 6, 0, 4, "", 0, {"A-10", "A-40", "B-100", "C-200", "D-400"}},
        {"numero sin fecha", "-4", 0, 6, 0, 0, "", 0, {"A-40", "D-400"}},
        {"dna sin fecha", "", 0, 6, 0, 0, "MIC1", 0, {"A-10"}},
        {"camion sin fecha", "", 0, 6, 0, 0, "", 1, {"A-10", "B-100", "D-400"}},
        {"lastre del periodo", "", 0, 6, 2, 3, "", 0, {"A-40", "C-200"}},
        {"con carga", "", 0, 6, 1, 4, "", 0, {"A-10", "B-100"}},
        {"estado", "", 0, 0, 0, 4, "", 0, {"A-40", "D-400"}},
        {"empresa", "", 2, 6, 0, 4, "", 0, {"B-100"}},
    };
    for (const Caso& c : casos) {
        ListaConImagenes l;
        m().cargo_lista_leer(maestros(), QString::fromLatin1(c.numero), c.empresa, c.estado, c.tipo_carga, l, c.fecha,
                             QString::fromLatin1(c.dna), c.matricula, false, 0);
        EXPECT_EQ(numeros(l), c.esperado) << c.que;
    }

    // Index 2 takes in the first three manifests, A-10, A-40 and B-100, in that order.
    ListaConImagenes l;
    m().cargo_lista_leer(maestros(), QString(), 0, 6, 0, l, 2, QString(), 0, false, 0);
    ASSERT_EQ(l.cantidad(), 3);
    EXPECT_EQ(l.items[0].columnas, (QStringList{"A-10", "24MIC10", "TRANSPORTES SUR", "Aceptado", "20/06/2024", "SAA1001"}));
    // State 5 shows no text in its column, though its image below is still 5.
    EXPECT_EQ(l.items[2].columnas, (QStringList{"B-100", "", "CARGAS DEL ESTE", "", "22/03/2024", "SAA1001"}));
    // The image of a row is its state: 1, 0 and 5 for A-10, A-40 and B-100.
    EXPECT_EQ(l.imagenes, (std::vector<int>{1, 0, 5}));
    // A row carries the manifest's database key, which is what a caller uses to load the chosen
    // one.
    EXPECT_EQ(l.items[1].codigo, entero(QStringLiteral("select codigo from TR600007 where numero = 'A-40'")));
}

// Each manifest is put by SQL into a different pending situation, and they are stored out of order
// so that the result also shows the sorting by number. Filling the list loads manifests into the
// object while the list is still being read, which the checks on m() after each pass make visible.
TEST_P(ListasMic, PendientesDeEnvioConLecturasAnidadas)
{
    nuevo_crt(100, QStringLiteral("C1"), {5});
    const int m3 = manifiesto(QStringLiteral("M-3"), 1, 0, hoy(), 1, {100});
    ejecuto(QStringLiteral("update TR600007 set tipo_reg = 'A' where codigo = %1").arg(m3));
    const int m1 = manifiesto(QStringLiteral("M-1"), 1, 0, hoy(), 2, {100});
    ejecuto(QStringLiteral("update TR600008 set operacion = 'I' where codigo = %1").arg(m1));
    // With the mark on the lines emptied, the mark on the CRT is what remains, and the description
    // becomes a change of CRT images.
    ejecuto(QStringLiteral("update TR600009 set operacion = '' where codigo = %1").arg(m1));
    const int m2 = manifiesto(QStringLiteral("M-2"), 1, 0, hoy(), 1);
    // Both an authorization and a record type are set here; the expected text shows that the
    // authorization decides the description.
    ejecuto(QStringLiteral("update TR600007 set mic_aut = 1, tipo_reg = 'B' where codigo = %1").arg(m2));
    manifiesto(QStringLiteral("M-4"), 1, 0, hoy(), 0);                 // no truck
    manifiesto(QStringLiteral("M-5"), 1, 0, hoy(), 77);                // a truck the truck table lacks
    const int m6 = manifiesto(QStringLiteral("M-6"), 1, 0, hoy(), 1);  // nothing to send
    // Cleared after the save, so that M-6 has a valid truck and company and is missing from the
    // list just because nothing is modified.
    m().seteo_modificado(m6, false);
    manifiesto(QStringLiteral("M-7"), 2, 0, hoy(), 1);                 // another company

    // The flag changes whether the rows come marked, not which rows are listed: both passes expect
    // the same three.
    for (bool todos : {true, false}) {
        ListaEnMemoria l;
        m().cargo_lista_pendientes_de_envio(1, todos, l);
        ASSERT_EQ(l.cantidad(), 3);
        EXPECT_EQ(l.items[0].columnas, (QStringList{"M-1", "SAB2002", "", "Modificacion de Imagen de Crts"}));
        EXPECT_EQ(l.items[1].columnas, (QStringList{"M-2", "SAA1001", "", "Autorizacion de Mic"}));
        EXPECT_EQ(l.items[2].columnas, (QStringList{"M-3", "SAA1001", "", "Alta de Manifiesto"}));
        EXPECT_EQ(l.items[0].codigo, m1);
        EXPECT_EQ(l.items[1].marcado, todos);
        // The object holds the last listed manifest.
        EXPECT_EQ(m().id(), m3);
        EXPECT_EQ(m().crts.Count(), 1);
    }
    // This count does not look at company or truck: of the seven manifests stored, M-6 is the one
    // with its modified mark cleared, which leaves six.
    EXPECT_EQ(m().lista_envios_pendientes().size(), 6);
    ListaEnMemoria vacia;
    // The object still holds M-3 from the loop. Emptying it first gives a known id of 0, so that
    // any load made by the empty listing would show.
    m().inicializo();
    m().cargo_lista_pendientes_de_envio(9, true, vacia);
    EXPECT_EQ(vacia.cantidad(), 0);
    EXPECT_EQ(m().id(), 0);     // nothing listed: the object as it was
}

// Two manifests share the number X-1 but differ in company, customs number, offices and truck, so
// each look-up has to pick the right one. A look-up that finds nothing answers 0 or an empty
// string.
TEST_P(ListasMic, ConsultasDeUnValor)
{
    nuevo_crt(100, QStringLiteral("C1"), {5, 5});
    nuevo_crt(200, QStringLiteral("C2"), {5});
    const int a = manifiesto(QStringLiteral("X-1"), 1, 0, hoy(), 1, {100}, QStringLiteral("DNA-A"));
    // The helper left the first manifest in the object, so these fields are added to it and it is
    // saved once more before the second one is started.
    m().aduana_ingreso = 0;
    m().aduana_partida = 14;
    m().salvo(true);
    const int b = manifiesto(QStringLiteral("X-1"), 2, 0, hoy(), 2, {100, 200}, QStringLiteral("DNA-B"));
    m().aduana_ingreso = 9;
    m().aduana_partida = 14;
    m().crts.agrego_crt(100).lineas.agrego_linea(2).bultos = 1;
    m().salvo(false);

    EXPECT_EQ(m().doy_codigo_por_nro_dna(QStringLiteral("DNA-B")), b);
    EXPECT_EQ(m().doy_codigo_por_nro_dna(QStringLiteral("NADA")), 0);
    // DNA-B belongs to company 2, so asking for it under company 1 finds nothing.
    EXPECT_EQ(m().doy_codigo_por_nro_dna_empresa(QStringLiteral("DNA-B"), 1), 0);
    EXPECT_EQ(m().doy_codigo_por_nro_dna_empresa(QStringLiteral("DNA-A"), 1), a);
    EXPECT_EQ(m().doy_codigo_por_numero(QStringLiteral("X-1"), 0), b);    // the newest of every company
    EXPECT_EQ(m().doy_codigo_por_numero(QStringLiteral("X-1"), 1), a);
    EXPECT_EQ(m().doy_numero(a), QStringLiteral("X-1"));
    EXPECT_EQ(m().doy_numero(999), QString());
    EXPECT_EQ(m().doy_numero_por_dna(QStringLiteral("DNA-A")), QStringLiteral("X-1"));
    EXPECT_EQ(m().doy_numero_dna_por_codigo(b), QStringLiteral("DNA-B"));
    EXPECT_EQ(m().doy_numero_dna_por_numMic(QStringLiteral("NADA")), QString());
    EXPECT_EQ(m().doy_empresa(b), 2);
    EXPECT_EQ(m().doy_cantidad_documentos_impresion(b), 3);
    // Counts CRTs and not lines: 100 with two lines and 200 with one give 2.
    EXPECT_EQ(m().doy_cantidad_crts_asociados(b), 2);
    EXPECT_EQ(m().frontera_segun_crt(100), 9);    // the newest manifest, its entry office
    EXPECT_EQ(m().frontera_segun_crt(200), 9);
    EXPECT_EQ(m().frontera_segun_crt(300), 0);
    // CRT 100 is on both manifests; as with the border office, the newer one answers, and its
    // truck is 2.
    EXPECT_EQ(m().camion_segun_crt(100), 2);
    // CRT 100 also travels on the second manifest, so it is not exclusive to the first, whereas
    // 200 is on the second alone.
    EXPECT_FALSE(m().crt_esta_afectado_solo_a_este_mic(a, 100));
    EXPECT_TRUE(m().crt_esta_afectado_solo_a_este_mic(b, 200));
    EXPECT_TRUE(m().micTieneCrt(a));
    EXPECT_FALSE(m().micTieneCrt(999));
    // The numbers are joined with a bare carriage return, one for each manifest. The second
    // manifest holds two lines of CRT 100 and still appears once.
    EXPECT_EQ(m().doy_mic_por_crt_afectado(100), QStringLiteral("X-1\rX-1"));
    EXPECT_EQ(m().doy_mic_por_crt_afectado(300), QString());
    EXPECT_TRUE(m().existe_campo_lastre());

    // A CRT marked removed still counts.
    ejecuto(QStringLiteral("update TR600008 set operacion = 'B' where codigo = %1 and cod_crt = 200").arg(b));
    EXPECT_EQ(m().doy_cantidad_crts_asociados(b), 2);

    // From the manifest in memory.
    ASSERT_TRUE(m().cargo(b));
    EXPECT_TRUE(m().esta_Crt_en_las_lineas(100, 2));
    EXPECT_FALSE(m().esta_Crt_en_las_lineas(200, 2));
    EXPECT_EQ(m().es_consolidado(), QStringLiteral("S"));
    // The entry office comes first, 9 here. Once it is set to 0 in memory the departure office,
    // 14, is given instead.
    EXPECT_EQ(m().doy_aduana_del_mic(), 9);
    m().aduana_ingreso = 0;
    EXPECT_EQ(m().doy_aduana_del_mic(), 14);
    m().inicializo();
    // With two CRTs loaded the answer was "S"; an emptied manifest answers "N".
    EXPECT_EQ(m().es_consolidado(), QStringLiteral("N"));
}

// The sheets are counted from the CRTs in memory, so nothing is stored and the CRT keys need not
// exist.
TEST_P(ListasMic, HojasDeContinuacion)
{
    // Indexed by the number of CRTs. None or one needs no continuation sheet, two or three need
    // one, and four or five need two, which is half the count rounded down.
    const int esperado[] = {0, 0, 1, 1, 2, 2};
    for (int n = 0; n <= 5; ++n) {
        m().inicializo();
        for (int i = 0; i < n; ++i)
            m().crts.agrego_crt(i + 1);
        EXPECT_EQ(m().doy_cantidad_continuacion(), esperado[n]) << n;
    }
}

// The CRT numbers are picked for the quoting rules: a space makes a text be quoted, and a quote
// inside it is doubled as well, so C"3 becomes "C""3" between quotes. A plain B2 stays bare.
TEST_P(ListasMic, ListasUnidasDeCrtsYMercaderias)
{
    nuevo_crt(100, QStringLiteral("A 1"), {5});
    nuevo_crt(200, QStringLiteral("B2"), {5, 1});
    nuevo_crt(300, QStringLiteral("C\"3"), {5});
    const int uno = manifiesto(QStringLiteral("U"), 1, 0, hoy(), 1, {200});
    const int dos = manifiesto(QStringLiteral("D"), 1, 0, hoy(), 1, {100, 200});
    const int tres = manifiesto(QStringLiteral("T"), 1, 0, hoy(), 1, {300, 200});
    const int nada = manifiesto(QStringLiteral("N"), 1, 0, hoy(), 1);

    // A single CRT comes back with a line break after it, while two or more are joined by the
    // separator with no break at the end. A caller that splits or compares the text has to allow
    // for both.
    EXPECT_EQ(m().Doy_lista_crt_por_codigo(uno, QLatin1Char(';')), QStringLiteral("B2\r\n"));
    EXPECT_EQ(m().Doy_lista_crt_por_codigo(nada, QLatin1Char(';')), QString());
    const QString d = m().Doy_lista_crt_por_codigo(dos, QLatin1Char(';'));
    // Either order of the two CRTs is accepted, as the list promises none.
    EXPECT_TRUE(d == QStringLiteral("\"A 1\";B2") || d == QStringLiteral("B2;\"A 1\"")) << d.toStdString();
    const QString t = m().Doy_lista_crt_por_codigo(tres, QLatin1Char(','));
    EXPECT_TRUE(t == QStringLiteral("\"C\"\"3\",B2") || t == QStringLiteral("B2,\"C\"\"3\"")) << t.toStdString();
    // Every line of every CRT on the manifest, allocated or not.
    const QString mer = m().Doy_lista_Mercaderias_por_codigo(uno, QLatin1Char('|'));
    EXPECT_TRUE(mer == QStringLiteral("\"MERCADERIA 1\"|\"MERCADERIA 2\"")
                || mer == QStringLiteral("\"MERCADERIA 2\"|\"MERCADERIA 1\""))
        << mer.toStdString();
}

// Three numbered manifests at 5, 100 and 500 days are filtered by office, company and period; V-0
// has neither the numbered mark nor a customs number and must not show up.
TEST_P(ListasMic, ManifiestosParaEnviarPorMail)
{
    RelojFijo reloj(QDateTime(hoy_prueba, QTime(9, 0)));
    const int a = manifiesto(QStringLiteral("V-2"), 1, 1, hoy_prueba.addDays(-5), 1, {}, QStringLiteral("D2"));
    const int b = manifiesto(QStringLiteral("V-1"), 2, 1, hoy_prueba.addDays(-100), 1, {}, QStringLiteral("D1"));
    // Company 9 is not in the company table, which the last checks of this test need.
    const int c = manifiesto(QStringLiteral("V-3"), 9, 1, hoy_prueba.addDays(-500), 1, {}, QStringLiteral("D3"));
    manifiesto(QStringLiteral("V-0"), 1, 1, hoy_prueba, 1);   // not numbered
    for (int k : {a, b, c})
        m().seteo_numerado(k, true);
    ejecuto(QStringLiteral("update TR600007 set aduana_partida = 4 where codigo = %1").arg(b));

    // The period index does not follow the scale of the manifest picker: 1 takes in a crossing a
    // hundred days old, where the picker stops at ninety, and 3 takes in one five hundred days
    // old. Zero for office or company means no filter. Office 4 matches the departure office set
    // just above.
    struct Caso {
        int aduana, empresa, fecha;
        QStringList esperado;
    } casos[] = {
        {0, 0, 0, {"V-2"}}, {0, 0, 1, {"V-1", "V-2"}}, {0, 0, 3, {"V-1", "V-2", "V-3"}},
        {4, 0, 3, {"V-1"}}, {0, 2, 3, {"V-1"}},
    };
    for (const Caso& caso : casos) {
        ListaEnMemoria l;
        m().cargo_mics_para_enviar(maestros(), caso.aduana, caso.empresa, caso.fecha, l);
        EXPECT_EQ(numeros(l), caso.esperado) << caso.aduana << " " << caso.empresa << " " << caso.fecha;
    }
    ListaEnMemoria l;
    m().cargo_mics_para_enviar(maestros(), 0, 0, 3, l);
    EXPECT_EQ(l.items[0].columnas, (QStringList{"V-1", "CARGAS DEL ESTE", "D1"}));
    EXPECT_EQ(l.items[0].codigo, b);
    // A company that no longer exists shows no name, not the one listed before it.
    EXPECT_EQ(l.items[2].columnas, (QStringList{"V-3", "", "D3"}));
    // The row of the missing company was the last one listed, and the failed look-up must leave
    // the shared company object without a name.
    EXPECT_EQ(gl_empresa->nombre, QString());
}

// A manifest whose customs number the clerk typed by hand is offered for the voucher mail as it
// is for printing: the list and the print check answer alike for every manifest.
TEST_P(ListasMic, VoucherDeManifiestoNumeradoAMano)
{
    RelojFijo reloj(QDateTime(hoy_prueba, QTime(9, 0)));
    const int aduana_ = manifiesto(QStringLiteral("W-1"), 1, 1, hoy_prueba, 1, {}, QStringLiteral("D1"));
    // W-1 has the numbered mark, while W-2 has just a customs number in its field. Either one is
    // enough to be listed.
    m().seteo_numerado(aduana_, true);
    const int mano = manifiesto(QStringLiteral("W-2"), 1, 1, hoy_prueba, 1, {}, QStringLiteral("26UY000123X"));
    // A customs number made of blanks counts as none, so this manifest must be treated like W-4,
    // which has no number.
    const int blancos = manifiesto(QStringLiteral("W-3"), 1, 1, hoy_prueba, 1, {}, QStringLiteral("   "));
    const int nada = manifiesto(QStringLiteral("W-4"), 1, 1, hoy_prueba, 1);

    ListaEnMemoria l;
    m().cargo_mics_para_enviar(maestros(), 0, 0, 3, l);
    EXPECT_EQ(numeros(l), (QStringList{"W-1", "W-2"}));
    const struct {
        int codigo;
        bool listado;
    } casos[] = {{aduana_, true}, {mano, true}, {blancos, false}, {nada, false}};
    for (const auto& c : casos) {
        // tiene_voucher answers for the manifest in memory, so each one is loaded before asking.
        // Its answer must agree with the list built above.
        ASSERT_TRUE(m().cargo(c.codigo)) << c.codigo;
        EXPECT_EQ(m().tiene_voucher(), c.listado) << m().numero.toStdString();
    }
}

// Fills in every name column once, then checks the filters with manifests that each miss one
// condition.
TEST_P(ListasMic, ListadoCompletoConNombres)
{
    // Countries and operating places are read from this second database, cities from the main one,
    // and customs offices are given both. These globals have to exist before maestros() is first
    // called below.
    DBConn& ref = dna();
    gl_paises = std::make_unique<TPaises>(ref, QString());
    gl_aduanas = std::make_unique<aduanas>(ref, db());
    gl_lugar_operativo = std::make_unique<lugar_operativo>(ref);
    gl_ciudades = std::make_unique<Ciudades>(db());
    ejecuto(QStringLiteral("insert into TR600098 (codigo, nombre, pais) values (1, 'MONTEVIDEO', 858)"));
    ejecuto(QStringLiteral("insert into TR600098 (codigo, nombre, pais) values (2, 'BUENOS AIRES', 32)"));
    const QString oficina1 = QString::fromUtf8("MONTEVIDEO");
    nuevo_crt(100, QStringLiteral("C1"), {5});
    nuevo_crt(200, QStringLiteral("C2"), {5});

    m().inicializo();
    m().numero = QStringLiteral("A120");
    m().empresa = 1;
    m().numero_dna = QStringLiteral("DNA-120");
    m().fecha_cruce = QDate(2024, 5, 2);
    m().pais_origen = 858;
    m().pais_destino = 32;
    m().ciudad_partida = 1;
    m().ciudad_destino = 2;
    m().ciudad_salida = 1;
    m().ciudad_entrada = 2;
    m().camion = 1;
    m().semi = 5;
    m().chofer = 8;
    // All four offices are the same one, so its name is expected in each of the office columns
    // that follow.
    m().aduana_ingreso = 1;
    m().aduana_partida = 1;
    m().aduana_entrada = 1;
    m().aduana_destino = 1;
    asigno(100, 1, 1);
    asigno(200, 1, 1);
    ASSERT_TRUE(m().salvo(false));
    const int a = m().id();
    // A truck that is no longer in the truck table: the row is listed with an empty plate.
    manifiesto(QStringLiteral("912"), 2, 3, QDate(2024, 5, 20), 77);
    // Within the dates but without "12" in its number, so the first search must leave it out.
    manifiesto(QStringLiteral("B-1"), 1, 0, QDate(2024, 5, 21), 1);
    manifiesto(QStringLiteral("Z120"), 1, 0, QDate(2024, 7, 1), 1);   // outside the range

    ListaConImagenes l;
    // Company 0 and state 6 filter nothing, the dates are year, month, day text, and "12" may
    // stand anywhere in the number. A120 and 912 match, B-1 lacks the text and Z120 crosses in
    // July.
    m().cargo_mics_listado_completo(maestros(), 0, 6, QStringLiteral("20240501"), QStringLiteral("20240531"), l,
                                    QStringLiteral("12"));
    ASSERT_EQ(l.cantidad(), 2);
    // The order of the two rows is not assumed, so each is found by its number.
    const ItemLista* fila = l.items[0].texto() == QLatin1String("A120") ? &l.items[0] : &l.items[1];
    const ItemLista* otra = fila == &l.items[0] ? &l.items[1] : &l.items[0];
    EXPECT_EQ(fila->columnas,
              (QStringList{"A120", "DNA-120", "2", "TRANSPORTES SUR", "URUGUAY", "MONTEVIDEO", "ARGENTINA",
                           "BUENOS AIRES", "SAA1001", "STA5005", "", "JUAN PEREZ", oficina1, oficina1, "MONTEVIDEO",
                           "BUENOS AIRES", oficina1, "", oficina1, "", "02/05/2024"}));
    EXPECT_EQ(fila->codigo, a);
    EXPECT_EQ(otra->texto(), QStringLiteral("912"));
    EXPECT_EQ(otra->columnas.value(8), QString());     // plate of a truck that is gone
    // Column 2 is the number of CRTs: 0 here and 2 for A120, which was given two.
    EXPECT_EQ(otra->columnas.value(2), QStringLiteral("0"));
    EXPECT_EQ(l.imagenes.size(), 2u);

    ListaEnMemoria todos;
    // With company 1 and state 0, manifest 912 drops out, being of company 2 and state 3. The
    // empty number text matches any number.
    m().cargo_mics_listado_completo(maestros(), 1, 0, QStringLiteral("20240501"), QStringLiteral("20240531"), todos,
                                    QString());
    QStringList n = numeros(todos);
    n.sort();
    EXPECT_EQ(n, (QStringList{"A120", "B-1"}));
}

// Checks two listings that give a row per CRT line: one by truck owner and dates, the other by
// company, truck, trailer and type.
TEST_P(ListasMic, LineasPorVehiculoYMercaderiasPorCamion)
{
    nuevo_crt(100, QStringLiteral("CA"), {5, 3});
    nuevo_crt(200, QStringLiteral("CB"), {7});
    m().inicializo();
    m().numero = QStringLiteral("MV");
    m().empresa = 1;
    m().tipo = 0;
    m().camion = 1;
    m().semi = 5;
    m().fecha_cruce = QDate(2024, 5, 2);
    asigno(100, 1, 2.5);
    asigno(200, 1, 7);      // each CRT's first line: the join must keep them apart
    ASSERT_TRUE(m().salvo(false));
    // Crosses a day after the end of the range used below, so the listing by owner must not show
    // it.
    manifiesto(QStringLiteral("OTRO TIPO"), 1, 0, QDate(2024, 5, 3), 1, {100});
    // The type is changed in the table, which gives the type cases below one manifest of type 0
    // and one of type 1.
    ejecuto(QStringLiteral("update TR600007 set tipo = 1 where numero = 'OTRO TIPO'"));

    ListaEnMemoria v;
    // Owner 10 has truck 1. The end date is included, since MV crosses on 2 May and is listed.
    m().cargoListaMICListado(v, 10, QStringLiteral("20240501"), QStringLiteral("20240502"));
    ASSERT_EQ(v.cantidad(), 2);
    EXPECT_EQ(v.items[0].columnas.mid(0, 3), (QStringList{"SAA1001", "02/05/2024", "MV"}));
    QStringList crts;
    for (const auto& i : v.items)
        crts << i.columnas[3] + QLatin1Char('/') + i.columnas[4] + QLatin1Char('/') + i.columnas[5] + QLatin1Char('/')
                    + i.columnas[6];
    crts.sort();
    // Each text is CRT, line, weight and packages. At 10 of weight per package, 2.5 packages give
    // 25.000 and 7 give 70.000, so fractions of a package must keep their share.
    EXPECT_EQ(crts, (QStringList{"CA/1/25.000/2.500", "CB/1/70.000/7.000"}));
    ListaEnMemoria ninguno;
    // Owner 20 has truck 2, which neither manifest uses.
    m().cargoListaMICListado(ninguno, 20, QStringLiteral("20240501"), QStringLiteral("20240502"));
    EXPECT_EQ(ninguno.cantidad(), 0);

    // Type -1 asks for every type and finds the two lines of MV plus the one of the other
    // manifest; 0 and 1 select by type, and no manifest has type 2.
    struct Caso {
        int tip;
        QStringList esperado;       // CRT number / line / description of each row
    } casos[] = {
        {0, {"CA/1/MERCADERIA 1", "CB/1/MERCADERIA 1"}},
        {-1, {"CA/1/MERCADERIA 1", "CB/1/MERCADERIA 1", "CA/1/MERCADERIA 1"}},
        {1, {"CA/1/MERCADERIA 1"}},
        {2, {}},
    };
    for (const Caso& c : casos) {
        ListaEnMemoria lv;
        m().cargo_lv_mercaderias_por_camion(maestros(), lv, 1, 1, 0, c.tip);
        QStringList r;
        for (const auto& i : lv.items)
            r << i.columnas[6] + QLatin1Char('/') + i.columnas[7] + QLatin1Char('/') + i.columnas[8];
        QStringList esperado = c.esperado;
        if (c.tip == 0) {
            r.sort();
            esperado.sort();
        }
        // With every type asked for, the order across manifests is not fixed, so just the number
        // of rows is compared.
        if (c.tip != -1)
            EXPECT_EQ(r, esperado) << c.tip;
        else
            EXPECT_EQ(r.size(), esperado.size());
    }
    ListaEnMemoria lv;
    // Searches by trailer 5 alone, with company and truck left at 0; MV is the manifest that has
    // it, with its two lines.
    m().cargo_lv_mercaderias_por_camion(maestros(), lv, 0, 0, 5, 0);
    ASSERT_EQ(lv.cantidad(), 2);
    EXPECT_EQ(lv.items[0].columnas.mid(0, 6),
              (QStringList{"SAA1001", "STA5005", "MV", "", "INGRESO", "TRANSPORTES SUR"}));
}

// Covers the bulk list, the customs number combo and the CRT lines of one manifest. G-1 is recent
// and has a CRT, G-2 is sixty days old, and G-3 is recent but has no customs number.
TEST_P(ListasMic, OtrasListas)
{
    RelojFijo reloj(QDateTime(hoy_prueba, QTime(9, 0)));
    nuevo_crt(100, QStringLiteral("CA"), {5, 3});
    const int a = manifiesto(QStringLiteral("G-1"), 1, 0, hoy_prueba.addDays(-3), 1, {100}, QStringLiteral("DNA-G1"));
    manifiesto(QStringLiteral("G-2"), 1, 0, hoy_prueba.addDays(-60), 1, {}, QStringLiteral("DNA-G2"));
    manifiesto(QStringLiteral("G-3"), 1, 0, hoy_prueba.addDays(-1), 1);

    ListaEnMemoria granel;
    m().cargo_mics_para_granel(1, 0, granel);
    ASSERT_EQ(granel.cantidad(), 2);    // one row per CRT line with balance
    EXPECT_EQ(granel.items[0].columnas, (QStringList{"G-1", "DNA-G1", "CA"}));

    ListaEnMemoria combo;
    // Without the flag the older G-2 is left out; with it both numbers appear. G-3 has no customs
    // number to offer in either case.
    m().cargo_dnas_de_empresa(1, false, combo);
    EXPECT_EQ(combo.textos(), QStringList{"DNA-G1"});
    // The same list is filled again and must end with two entries, so the call replaces what was
    // there instead of adding to it.
    m().cargo_dnas_de_empresa(1, true, combo);
    QStringList todos = combo.textos();
    todos.sort();
    EXPECT_EQ(todos, (QStringList{"DNA-G1", "DNA-G2"}));

    ListaEnMemoria datos;
    m().doyDatosDeCrtAfectados(datos, a);
    ASSERT_EQ(datos.cantidad(), 1);
    // CRT, line, packages and weight. Here packages come before weight, the reverse of the listing
    // by truck owner.
    EXPECT_EQ(datos.items[0].columnas, (QStringList{"CA", "1", "1.000", "10.000"}));
}

// Replaces the print hooks with ones that record their arguments, then follows which number, date
// and office the manifest hands them as its fields change.
TEST_P(ListasMic, DatosDeImpresionDelManifiesto)
{
    RelojFijo reloj(QDateTime(hoy_prueba, QTime(9, 0)));
    struct Llamada {
        int tipoDoc, tipoOper, aduana;
        QDate fecha;
    };
    std::vector<Llamada> consultas;
    QStringList escritos;
    int tipo_impresion = 1;
    // The hooks hold references to this test's variables, so they must not outlive it; the empty
    // ImpresionMic assigned near the end takes them away. The type returned is read at each call,
    // which lets the test change it midway.
    impresion_mic().doy_tipo = [&](int tipoDoc, int tipoOper, int aduana, const QDate& fecha) {
        consultas.push_back({tipoDoc, tipoOper, aduana, fecha});
        return tipo_impresion;
    };
    impresion_mic().seteo_numDNA_enImpresion = [&](int cod, int tipoDoc, const QString& t) {
        escritos << QStringLiteral("numero %1 %2 %3").arg(cod).arg(tipoDoc).arg(t);
    };
    impresion_mic().seteo_fecEmision_enImpresion = [&](int cod, int tipoDoc, const QString& t) {
        escritos << QStringLiteral("fecha %1 %2 %3").arg(cod).arg(tipoDoc).arg(t);
    };

    const int k = manifiesto(QStringLiteral("P-1"), 1, 0, hoy_prueba, 1);
    // These fields are changed in memory and not saved, as the print data is taken from the
    // object.
    m().tipo = 1;
    m().aduana_partida = 7;
    m().aduana_ingreso = 8;
    m().fecha_emision = QDate(2024, 6, 1);
    m().modifico_datos_impresion();
    ASSERT_EQ(consultas.size(), 1u);
    EXPECT_EQ(consultas[0].tipoDoc, 1);
    EXPECT_EQ(consultas[0].tipoOper, 1);
    EXPECT_EQ(consultas[0].aduana, 7);      // an exit manifest: the departure office
    EXPECT_EQ(consultas[0].fecha, hoy_prueba);
    // With no customs number yet, the manifest's own number and its emission date are written.
    EXPECT_EQ(escritos, (QStringList{QStringLiteral("numero %1 1 P-1").arg(k), QStringLiteral("fecha %1 1 01/06/2024").arg(k)}));

    escritos.clear();
    // The manifest becomes an entry, so the office asked about changes from departure, 7, to
    // entry, 8.
    m().tipo = 0;
    m().numero_dna = QStringLiteral("24MIC1");
    m().fecha_manif = QStringLiteral("20240615");
    EXPECT_EQ(m().doy_tipoImpresion(), 1);
    EXPECT_EQ(consultas.back().aduana, 8);
    m().modifico_datos_impresion();
    // Once there is a customs number it replaces P-1, and the date comes from fecha_manif, turned
    // from 20240615 into 15/06/2024.
    EXPECT_EQ(escritos, (QStringList{QStringLiteral("numero %1 1 24MIC1").arg(k), QStringLiteral("fecha %1 1 15/06/2024").arg(k)}));

    escritos.clear();
    // For this print type neither the number nor the date is written, though the type itself is
    // still asked for.
    tipo_impresion = 2;
    m().modifico_datos_impresion();
    EXPECT_TRUE(escritos.isEmpty());

    // Without printing installed the print type is 0 and nothing is written.
    impresion_mic() = ImpresionMic{};
    EXPECT_EQ(m().doy_tipoImpresion(), 0);
    EXPECT_NO_THROW(m().modifico_datos_impresion());
}

// Without this the parameterized tests of this suite would be compiled but not run.
INSTANCIO_MOTORES(ListasMic);
