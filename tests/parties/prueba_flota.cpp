// Drivers, owners, trucks, trailers and transport types on both engines.
#include "partes_prueba.h"

#include <QThread>

#include <functional>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Turns the char literals of a case table into QString as UTF-8, so the table itself can stay
// plain const char*.
QString u8(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// Fixture for the tests below. The fleet objects are globals, and each nuevo_ helper works on
// them: it clears the object, sets a few fields, saves and returns the key. The object therefore
// still holds the record just saved, and a reference such as camiones& c = *gl_camiones changes
// under the test when a helper runs. A test has to call creo_flota before using a helper.
class PruebaFlota : public PruebaPartes {
protected:
    // The fleet objects as the start-up creates them, in its order.
    void creo_flota()
    {
        gl_chofer = std::make_unique<chofer>(db());
        gl_camiones = std::make_unique<camiones>(db());
        gl_semis = std::make_unique<semis>(db());
        gl_propietarios = std::make_unique<propietarios>(db());
        // Runs after the four constructors, since the tables exist only once those have made them.
        columnas_de_actualizaciones();
    }
    // The trucks' search list, the names read in the fleet objects of the test.
    void lista_camiones(ListaItems& lista, const QString& propietario, const QString& matricula)
    {
        // The owner, trailer and driver objects are passed so that the list can show names in
        // place of keys. An empty owner or plate leaves that filter out.
        gl_camiones->listaCamionesPorPropietario(lista, *gl_propietarios, *gl_semis, *gl_chofer, propietario, matricula);
    }
    int nuevo_chofer(const QString& nombre, const QString& doc = QString())
    {
        // Clearing first sets the key back to 0, which makes salvo add a new row. With the key of
        // the previous driver still in place, salvo would write over that driver instead.
        gl_chofer->inicializo();
        gl_chofer->nombre = nombre;
        gl_chofer->nro_doc = doc;
        gl_chofer->salvo();
        // salvo leaves the key it allocated in the object. This class spells the field Codigo,
        // while the owners, trucks and trailers use codigo.
        return gl_chofer->Codigo;
    }
    int nuevo_propietario(const QString& nombre)
    {
        gl_propietarios->inicializo();
        gl_propietarios->nombre = nombre;
        gl_propietarios->salvo();
        return gl_propietarios->codigo;
    }
    // A 0 for owner, driver or trailer means the truck has none. The keys are stored as given: a
    // test below saves a truck with owner 4 though no owner exists.
    int nuevo_camion(const QString& mat, int propietario = 0, int chofer_ = 0, int acoplado = 0)
    {
        gl_camiones->inicializo();
        gl_camiones->matricula = mat;
        gl_camiones->propietario = propietario;
        gl_camiones->chofer = chofer_;
        gl_camiones->acoplado = acoplado;
        gl_camiones->salvo();
        return gl_camiones->codigo;
    }
    // The kind is a small code that the trailer list turns into text: 0 is shown as "SemiRemolque"
    // and 1 as "Acoplado".
    int nuevo_semi(const QString& mat, int propietario = 0, int tipo = 0)
    {
        gl_semis->inicializo();
        gl_semis->matricula = mat;
        gl_semis->propietario = propietario;
        gl_semis->tipo = tipo;
        gl_semis->salvo();
        return gl_semis->codigo;
    }
};

// ---- construction ----

TEST_P(PruebaFlota, LaConstruccionCreaTablasEIndicesUnaSolaVez)
{
    creo_flota();
    EXPECT_TRUE(gl_chofer->se_creo_tabla);
    EXPECT_TRUE(gl_semis->se_creo_tabla);
    EXPECT_TRUE(gl_propietarios->se_creo_tabla);
    // Two indexes for each of the four tables. The trucks have no check of their own flag above,
    // so their indexes are what shows here that their table was made.
    for (const char* indice : {"TR600028PX", "TR600028X01", "TR600005PX", "TR600005X01", "TR600011PX",
                               "TR600011X01", "TR600006PX", "TR600006X01"})
        EXPECT_TRUE(existe_indice(QString::fromLatin1(indice))) << indice;
    // One stored row, so that the count at the end shows the second construction kept the data and
    // did not make the table afresh.
    nuevo_chofer(QStringLiteral("UNO"));
    // A second start: the tables are there, nothing is created and nothing is lost.
    chofer otra_vez(db());
    semis semis_otra_vez(db());
    propietarios propietarios_otra_vez(db());
    camiones camiones_otra_vez(db());
    EXPECT_FALSE(otra_vez.se_creo_tabla);
    EXPECT_FALSE(semis_otra_vez.se_creo_tabla);
    EXPECT_FALSE(propietarios_otra_vez.se_creo_tabla);
    EXPECT_EQ(cuento(QStringLiteral("TR600028")), 1);
}

// ---- drivers ----

TEST_P(PruebaFlota, ChoferesClavesCargaYBusquedas)
{
    creo_flota();
    // Keys start at 1 in an empty table and go up by one. Many tests rely on this and load record
    // 1 or 2 by number.
    EXPECT_EQ(nuevo_chofer(QStringLiteral("JUAN PEREZ"), QStringLiteral("1234567")), 1);
    EXPECT_EQ(nuevo_chofer(QStringLiteral("O'NEIL"), QStringLiteral("99")), 2);

    chofer& c = *gl_chofer;
    ASSERT_TRUE(c.cargo(2));
    EXPECT_EQ(c.nombre, QStringLiteral("O'NEIL"));
    EXPECT_EQ(c.doy_codigo(QStringLiteral("O'NEIL")), 2);
    // A missing key leaves the fields of the driver loaded before.
    EXPECT_FALSE(c.cargo(77));
    EXPECT_EQ(c.Codigo, 2);
    EXPECT_EQ(c.nombre, QStringLiteral("O'NEIL"));
    // The name is trimmed and upper-cased before the look-up; a stored lower-case name is not found.
    EXPECT_EQ(c.doy_codigo(QStringLiteral("  juan perez ")), 1);
    // Written by SQL, which puts a lower-case name in the table without passing through the class.
    // doy_codigo looks for "ANA" and answers 0, while CargoPorNombre compares the text as given:
    // it finds "ana" and refuses "ANA ".
    ejecuto(QStringLiteral("update TR600028 set nombre = 'ana' where codigo = 2"));
    EXPECT_EQ(c.doy_codigo(QStringLiteral("ana")), 0);
    EXPECT_TRUE(c.CargoPorNombre(QStringLiteral("ana")));
    EXPECT_EQ(c.Codigo, 2);
    EXPECT_FALSE(c.CargoPorNombre(QStringLiteral("ANA ")));
    EXPECT_EQ(c.doy_nombre(1), QStringLiteral("JUAN PEREZ"));
    // No driver has key 5, and the answer is an empty text, not an error. Qt treats a null and an
    // empty QString as equal, so this check accepts either.
    EXPECT_EQ(c.doy_nombre(5), QString());
}

// Saves four texts with blanks around them and reads them back. Address and document lose the
// outer blanks, name and phone keep them, so code that compares names has to expect blanks.
TEST_P(PruebaFlota, ChoferCargaRecortaDireccionYDocumento)
{
    creo_flota();
    gl_chofer->inicializo();
    gl_chofer->nombre = QStringLiteral(" PEDRO ");
    gl_chofer->direccion = QStringLiteral("  RUTA 5  ");
    gl_chofer->nro_doc = QStringLiteral(" 12 ");
    gl_chofer->telefono1 = QStringLiteral(" 099 ");
    gl_chofer->pais = 858;
    gl_chofer->tipo_doc = 1;
    gl_chofer->salvo();
    // Wipes the values assigned above. Without this the checks could pass on what the object still
    // held, even if cargo read nothing.
    gl_chofer->inicializo();
    ASSERT_TRUE(gl_chofer->cargo(1));
    EXPECT_EQ(gl_chofer->nombre, QStringLiteral(" PEDRO "));
    EXPECT_EQ(gl_chofer->direccion, QStringLiteral("RUTA 5"));
    EXPECT_EQ(gl_chofer->nro_doc, QStringLiteral("12"));
    EXPECT_EQ(gl_chofer->telefono1, QStringLiteral(" 099 "));
    EXPECT_EQ(gl_chofer->pais, 858);
    EXPECT_EQ(gl_chofer->tipo_doc, 1);
}

// A text longer than its column has to be refused with the column named in the message, and the
// refusal must leave neither a row nor a key behind.
TEST_P(PruebaFlota, ChoferDemasiadoLargoNoDejaFilaVacia)
{
    creo_flota();
    nuevo_chofer(QStringLiteral("UNO"));
    gl_chofer->inicializo();
    gl_chofer->nombre = QStringLiteral("DOS");
    gl_chofer->nro_doc = QString(16, QLatin1Char('9'));     // the column holds 15
    // Written out as try and catch, not EXPECT_THROW, because the text of the error is checked
    // too. FAIL returns from the test and throws nothing, so the catch below cannot swallow it.
    try {
        gl_chofer->salvo();
        FAIL() << "se guardó un documento más largo que su columna";
    } catch (const ErrorBase& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("nro_doc"))) << e.texto().toStdString();
    }
    // The key must still be 0 after the failure. Were it left set, the next salvo would try to
    // update a row that does not exist instead of adding one.
    EXPECT_EQ(gl_chofer->Codigo, 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600028")), 1);
    // The same record saves once the text fits, under the next key.
    gl_chofer->nro_doc = QString(15, QLatin1Char('9'));
    gl_chofer->salvo();
    // The next key is 2, not 3: the refused attempt used none up.
    EXPECT_EQ(gl_chofer->Codigo, 2);
}

TEST_P(PruebaFlota, ChoferQueFallaEnLaBaseNoDejaFilaVacia)
{
    creo_flota();
    // A column the update names cannot be written: the engine refuses the statement after the
    // key was allocated; the key row must go with it.
    ejecuto(QStringLiteral("drop table TR600028"));
    // The new table has the key and the name only. A row with a key can still be added, but the
    // statement that writes the other columns fails, which is the moment this test needs.
    ejecuto(QStringLiteral("create table TR600028 (codigo integer, nombre varchar(240))"));
    gl_chofer->inicializo();
    gl_chofer->nombre = QStringLiteral("SIN COLUMNAS");
    EXPECT_THROW(gl_chofer->salvo(), ErrorBD);
    // Both sides have to be undone: the key in the object goes back to 0 and the row is gone from
    // the table.
    EXPECT_EQ(gl_chofer->Codigo, 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600028")), 0);
}

TEST_P(PruebaFlota, UnRegistroQueOtraEstacionEliminoNoSeGuarda)
{
    // Another workstation deletes the record while this one has it open: the save finds no row,
    // is refused in Spanish, and writes nothing (no row comes back under the old key).
    creo_flota();
    // One case per table. nuevo saves a record and returns its key, and cambio_y_guardo alters the
    // same global object, which still carries that key, and saves it again.
    struct Caso {
        const char* tabla;
        std::function<int()> nuevo;
        std::function<void()> cambio_y_guardo;
    };
    // The lambdas capture by reference and call the helpers of the fixture, so they are valid only
    // while this test runs.
    const Caso casos[] = {
        {"TR600028", [&] { return nuevo_chofer(QStringLiteral("JUAN")); },
         [&] { gl_chofer->nombre = QStringLiteral("JUAN PEREZ"); gl_chofer->salvo(); }},
        {"TR600006", [&] { return nuevo_propietario(QStringLiteral("ANA")); },
         [&] { gl_propietarios->nombre = QStringLiteral("ANA GOMEZ"); gl_propietarios->salvo(); }},
        {"TR600005", [&] { return nuevo_camion(QStringLiteral("ABC1234")); },
         [&] { gl_camiones->matricula = QStringLiteral("ABC1235"); gl_camiones->salvo(); }},
        {"TR600011", [&] { return nuevo_semi(QStringLiteral("SEM1234")); },
         [&] { gl_semis->matricula = QStringLiteral("SEM1235"); gl_semis->salvo(); }},
    };
    for (const Caso& c : casos) {
        const int codigo = c.nuevo();
        ASSERT_GT(codigo, 0) << c.tabla;
        // Deleted by SQL and not through the object, which therefore still holds the old key, just
        // as the screen of another workstation would.
        ejecuto(QStringLiteral("delete from %1 where codigo=%2").arg(QLatin1String(c.tabla)).arg(codigo));
        try {
            // With a key other than 0 this salvo is an update. It matches no row, and that has to
            // raise the error, not pass as a save that changed nothing.
            c.cambio_y_guardo();
            ADD_FAILURE() << c.tabla << ": se guardó un registro que otra estación eliminó";
        } catch (const ErrorBase& e) {
            EXPECT_EQ(e.texto(), QStringLiteral("Este registro ya no existe: otra estación lo eliminó. No se guardó nada."))
                << c.tabla;
        }
        // Each table held only the record of its own case, so 0 rows means the refused save did
        // not insert it again.
        EXPECT_EQ(cuento(QLatin1String(c.tabla)), 0) << c.tabla;
    }
}

TEST_P(PruebaFlota, ChoferesListaDeBusquedaYExportacion)
{
    creo_flota();
    // The lists below need the countries and the document types to turn codes into names, here 858
    // into "URUGUAY" and 2 into "R.U.T.".
    nombres_de_referencia();
    nuevo_chofer(QStringLiteral("ZOILO"), QStringLiteral("5120"));
    nuevo_chofer(QStringLiteral("ANA 100%"), QStringLiteral("812"));
    nuevo_chofer(QStringLiteral("ANA_B"), QStringLiteral("77"));
    nuevo_chofer(QStringLiteral("ANABEL"), QStringLiteral("3"));
    // ZOILO was saved first and so has key 1. He is the driver whose exported row is checked cell
    // by cell further down.
    ejecuto(QStringLiteral("update TR600028 set pais = 858, tipo_doc = 2 where codigo = 1"));

    struct Caso { const char* nombre; const char* documento; std::vector<QString> esperados; };
    // The document filter matches anywhere in the number: "12" finds both 5120 and 812. Name and
    // document must both match: "ANA" alone gives three drivers, with "7" only ANA_B, whose number
    // is 77. The case "O'" finds nobody, but its quote must not break the statement.
    const Caso casos[] = {
        {"", "", {"ANA 100%", "ANA_B", "ANABEL", "ZOILO"}},
        {"", "12", {"ANA 100%", "ZOILO"}},
        {"%", "", {"ANA 100%"}},          // "%" is a character, not a wildcard
        {"_", "", {"ANA_B"}},             // "_" too
        {"ana", "", {"ANA 100%", "ANA_B", "ANABEL"}},   // without regard to case
        {"ANA", "7", {"ANA_B"}},
        {"O'", "", {}},
    };
    for (const auto& c : casos) {
        ListaEnMemoria lista;
        gl_chofer->listaPorNombreDocumento(lista, *gl_paises, *gl_tipo_doc_personal, u8(c.nombre),
                                           u8(c.documento));
        std::vector<QString> textos;
        for (const auto& i : lista.items)
            textos.push_back(i.texto());
        std::sort(textos.begin(), textos.end());   // the engines order "_" and " " differently
        std::vector<QString> esperados = c.esperados;
        std::sort(esperados.begin(), esperados.end());
        EXPECT_EQ(textos, esperados) << c.nombre << " / " << c.documento;
        // A search list comes with nothing ticked, whereas the export list below comes with every
        // driver ticked.
        for (const auto& i : lista.items)
            EXPECT_FALSE(i.marcado);
    }

    ListaEnMemoria exportar;
    // A leftover entry from an earlier use. The export has to empty the list before it fills it,
    // so the count is 4 and not 5.
    exportar.agrego(QStringLiteral("viejo"), 9);
    gl_chofer->listaParaExportar(exportar, *gl_paises, *gl_tipo_doc_personal);
    ASSERT_EQ(exportar.cantidad(), 4);
    // Looked up by name, so the check does not depend on the order in which the engine returns the
    // rows.
    const auto zoilo = std::find_if(exportar.items.begin(), exportar.items.end(),
                                    [](const ItemLista& i) { return i.texto() == QStringLiteral("ZOILO"); });
    // Has to be an ASSERT: the lines below read through the iterator, which is not allowed if the
    // search reached the end.
    ASSERT_NE(zoilo, exportar.items.end());
    EXPECT_EQ(zoilo->columnas, (QStringList{QStringLiteral("ZOILO"), QString(), QStringLiteral("URUGUAY"),
                                            QStringLiteral("R.U.T."), QStringLiteral("5120"), QString()}));
    EXPECT_EQ(zoilo->codigo, 1);
    for (const auto& i : exportar.items)
        EXPECT_TRUE(i.marcado);
}

TEST_P(PruebaFlota, ChoferesEnElCombo)
{
    creo_flota();
    nuevo_chofer(QStringLiteral("BETO"));
    nuevo_chofer(QStringLiteral("ALDO"));
    ListaEnMemoria combo;
    combo.agrego(QStringLiteral("viejo"), 1);
    gl_chofer->cargo_combo(combo);
    EXPECT_EQ(combo.textos(), (QStringList{QStringLiteral("ALDO"), QStringLiteral("BETO")}));
    // ALDO was saved second and comes first by name, hence the keys 2 and 1. A picked position is
    // not a key, so the caller has to take the key from the entry.
    EXPECT_EQ(combo.codigos(), (std::vector<int>{2, 1}));   // the picked entry carries its key
}

// ---- owners ----

TEST_P(PruebaFlota, PropietariosNombresComboYLimpieza)
{
    creo_flota();
    ListaEnMemoria combo;
    gl_propietarios->cargo_combo(combo);
    // Unlike the drivers' combo, this one starts with a blank item. It carries key 0, which is how
    // a truck or a trailer stores that it has no owner.
    EXPECT_EQ(combo.textos(), QStringList{QString()});     // an empty table: the blank item only

    const int a = nuevo_propietario(QStringLiteral("TRANSPORTES D'ANGELO"));
    const int b = nuevo_propietario(QStringLiteral("ACME"));
    // The second argument is the key of the record being edited, which is left out of the search.
    // With 0 no owner is left out, so any owner with that exact name counts.
    EXPECT_TRUE(gl_propietarios->existe_nombre(QStringLiteral("ACME"), 0));      // a new owner collides
    EXPECT_FALSE(gl_propietarios->existe_nombre(QStringLiteral("ACME"), b));     // not with itself
    EXPECT_FALSE(gl_propietarios->existe_nombre(QStringLiteral("acme"), 0));
    EXPECT_EQ(gl_propietarios->doy_codigo(QStringLiteral("TRANSPORTES D'ANGELO")), a);
    EXPECT_EQ(gl_propietarios->doy_codigo(QStringLiteral(" ACME")), 0);        // not trimmed
    EXPECT_EQ(gl_propietarios->doy_codigo(QString()), 0);                      // the blank item
    EXPECT_EQ(gl_propietarios->doy_nombre(b), QStringLiteral("ACME"));

    gl_propietarios->cargo_combo(combo);
    EXPECT_EQ(combo.textos(), (QStringList{QString(), QStringLiteral("ACME"), QStringLiteral("TRANSPORTES D'ANGELO")}));
    // The second filling replaces the first, so there is one blank item and not two. ACME comes
    // before TRANSPORTES D'ANGELO although it was saved later.
    EXPECT_EQ(combo.codigos(), (std::vector<int>{0, b, a}));

    // The object still held ACME, the owner saved last. Without this load the role would be
    // written to the wrong owner.
    ASSERT_TRUE(gl_propietarios->cargo(a));
    gl_propietarios->rol = QStringLiteral("ROL-1");
    gl_propietarios->salvo();
    gl_propietarios->inicializo();
    EXPECT_FALSE(gl_propietarios->cargo(999));
    EXPECT_EQ(gl_propietarios->rol, QString());     // cleared by inicializo, kept by the failed load
    EXPECT_TRUE(gl_propietarios->cargo_propietario(QStringLiteral("TRANSPORTES D'ANGELO")));
    EXPECT_EQ(gl_propietarios->rol, QStringLiteral("ROL-1"));
}

// Gives each field a value of its own, so that two columns swapped in the save, the load or the
// export would show up.
TEST_P(PruebaFlota, PropietarioGuardaYCargaTodasLasColumnas)
{
    creo_flota();
    nombres_de_referencia();
    propietarios& p = *gl_propietarios;
    p.inicializo();
    p.nombre = QStringLiteral("O'HARA SRL");
    p.direccion = QStringLiteral(" CALLE 1 ");
    p.pais = 858;
    p.tipo_doc = 2;
    p.nro_doc = QStringLiteral("210001");
    p.tipo_doc_rep = 1;
    p.nro_doc_rep = QStringLiteral("1234");
    p.telefono1 = QStringLiteral("1");
    p.telefono2 = QStringLiteral("2");
    p.fax = QStringLiteral("3");
    p.contacto = QStringLiteral("ANA");
    p.email = QStringLiteral("a@b.uy");
    p.rol = QStringLiteral("R-9");
    p.salvo();
    ListaEnMemoria lista;
    p.listaParaExportar(lista, *gl_paises, *gl_tipo_doc_personal);
    p.listaParaExportar(lista, *gl_paises, *gl_tipo_doc_personal);     // filled twice: each owner once
    ASSERT_EQ(lista.cantidad(), 1);
    // The export gives the columns in this fixed order. The owner and the representative each have
    // a document type: code 2 appears as "R.U.T." and code 1 as "C.I.".
    EXPECT_EQ(lista.items[0].columnas,
              (QStringList{QStringLiteral("O'HARA SRL"), QStringLiteral(" CALLE 1 "), QStringLiteral("URUGUAY"),
                           QStringLiteral("R.U.T."), QStringLiteral("210001"), QStringLiteral("C.I."),
                           QStringLiteral("1234"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("ANA"), QStringLiteral("a@b.uy"), QStringLiteral("R-9")}));
    EXPECT_TRUE(lista.items[0].marcado);
    p.inicializo();
    ASSERT_TRUE(p.cargo(1));
    EXPECT_EQ(p.direccion, QStringLiteral(" CALLE 1 "));    // owners' texts as stored
    EXPECT_EQ(p.email, QStringLiteral("a@b.uy"));
    EXPECT_EQ(p.tipo_doc_rep, 1);
}

// ---- trucks ----

TEST_P(PruebaFlota, CamionSeguroYVencimiento)
{
    creo_flota();
    camiones& c = *gl_camiones;
    c.inicializo();
    c.matricula = QStringLiteral("ABC1234");
    // 12.5, 0.125 and 30 have exact binary values, so a difference after the round trip would come
    // from the storage and not from rounding.
    c.arrastre = 12.5;
    c.cap_carga = 30;
    c.vol_carga = 0.125;
    c.ano = 2019;
    c.chassis = QStringLiteral(" CH1 ");
    c.salvo();
    // Reads the column itself, not through cargo, to fix the stored form: dates are text as
    // yyyymmdd, and a truck without expiry gets 18991230, which cargo gives back as fecha_cero().
    EXPECT_EQ(texto(QStringLiteral("select vencimiento_seguro from TR600005 where codigo = 1")),
              QStringLiteral("18991230"));     // no expiry
    c.inicializo();
    ASSERT_TRUE(c.cargo(1));
    EXPECT_EQ(c.vencimientoSeguro, fecha_cero());
    EXPECT_DOUBLE_EQ(c.arrastre, 12.5);
    EXPECT_DOUBLE_EQ(c.vol_carga, 0.125);
    EXPECT_EQ(c.chassis, QStringLiteral("CH1"));
    EXPECT_EQ(c.ano, 2019);

    // The truck loaded above is still in the object with key 1, so this save updates that row and
    // adds none.
    c.nroSeguro = QStringLiteral("POL-7");
    c.vencimientoSeguro = QDate(2026, 2, 28);
    c.salvo();
    EXPECT_EQ(texto(QStringLiteral("select vencimiento_seguro from TR600005 where codigo = 1")),
              QStringLiteral("20260228"));
    // A row from before the insurance columns (NULL there) loads without policy and expiry.
    ejecuto(QStringLiteral("insert into TR600005 (codigo, matricula) values (5, 'OLD1')"));
    ASSERT_TRUE(c.cargo(5));
    EXPECT_EQ(c.nroSeguro, QString());
    EXPECT_EQ(c.vencimientoSeguro, fecha_cero());
}

// A truck loaded by its plate is the one doy_codigo gives for that plate, read whole as cargo reads
// it; a plate no truck has exactly (other case, a blank, a quote) loads nothing and leaves the
// fields as they were.
TEST_P(PruebaFlota, CamionPorMatriculaEsElDeSuCodigoLeidoEntero)
{
    creo_flota();
    const int chofer_ = nuevo_chofer(QStringLiteral("ANA"));
    const int semi = nuevo_semi(QStringLiteral("REM9"));
    nuevo_camion(QStringLiteral("AAA111"));
    camiones& c = *gl_camiones;
    c.inicializo();
    // The quote in the plate checks that the look-up quotes its value. This truck has every field
    // filled, so a column left out of the read would show.
    c.matricula = QStringLiteral("Q'1");
    c.propietario = 4;
    c.marca = QStringLiteral("SCANIA");
    c.modelo = QStringLiteral("R450");
    c.ano = 2021;
    c.chassis = QStringLiteral("CH9");
    c.acoplado = semi;
    c.chofer = chofer_;
    c.arrastre = 44.5;
    c.cap_carga = 28;
    c.vol_carga = 90.25;
    c.nroSeguro = QStringLiteral("POL-9");
    c.vencimientoSeguro = QDate(2027, 1, 31);
    c.salvo();
    nuevo_camion(QStringLiteral("BBB222"), 0, chofer_);

    // A second object, so that the expected values come from a separate read by key and not from
    // the fields under test.
    camiones por_codigo(db());
    // The first three plates exist and the other five do not. "Q''1" is the plate Q'1 with its
    // quote doubled as SQL writes it: it would be found if the value were not compared as given.
    for (const QString& matricula : {QStringLiteral("AAA111"), QStringLiteral("Q'1"), QStringLiteral("BBB222"),
                                     QStringLiteral("bbb222"), QStringLiteral("BBB222 "), QStringLiteral("Q''1"),
                                     QStringLiteral("ZZZ999"), QString()}) {
        SCOPED_TRACE(matricula.toStdString());
        c.inicializo();
        // Values no stored truck has. If a failed load touched the key or the make, the checks
        // below would see it.
        c.codigo = -7;
        c.marca = QStringLiteral("SIN LEER");
        const int codigo = c.doy_codigo(matricula);
        // The load has to succeed exactly when doy_codigo gives a key. It is an ASSERT because
        // comparing the fields has no meaning once the two disagree.
        ASSERT_EQ(c.cargo_por_matricula(matricula), codigo != 0);
        if (codigo == 0) {
            EXPECT_EQ(c.codigo, -7);
            EXPECT_EQ(c.marca, QStringLiteral("SIN LEER"));
            continue;
        }
        por_codigo.inicializo();
        ASSERT_TRUE(por_codigo.cargo(codigo));
        EXPECT_EQ(c.codigo, codigo);
        EXPECT_EQ(c.matricula, por_codigo.matricula);
        EXPECT_EQ(c.propietario, por_codigo.propietario);
        EXPECT_EQ(c.marca, por_codigo.marca);
        EXPECT_EQ(c.modelo, por_codigo.modelo);
        EXPECT_EQ(c.ano, por_codigo.ano);
        EXPECT_EQ(c.chassis, por_codigo.chassis);
        EXPECT_EQ(c.acoplado, por_codigo.acoplado);
        EXPECT_EQ(c.chofer, por_codigo.chofer);
        EXPECT_DOUBLE_EQ(c.arrastre, por_codigo.arrastre);
        EXPECT_DOUBLE_EQ(c.cap_carga, por_codigo.cap_carga);
        EXPECT_DOUBLE_EQ(c.vol_carga, por_codigo.vol_carga);
        EXPECT_EQ(c.nroSeguro, por_codigo.nroSeguro);
        EXPECT_EQ(c.vencimientoSeguro, por_codigo.vencimientoSeguro);
    }
    // The truck saved whole above reads back whole by its plate.
    ASSERT_TRUE(c.cargo_por_matricula(QStringLiteral("Q'1")));
    EXPECT_EQ(c.marca, QStringLiteral("SCANIA"));
    EXPECT_EQ(c.acoplado, semi);
    EXPECT_EQ(c.nroSeguro, QStringLiteral("POL-9"));
    EXPECT_EQ(c.vencimientoSeguro, QDate(2027, 1, 31));
}

TEST_P(PruebaFlota, CamionMatriculaLargaSeRechazaEnAmbosMotores)
{
    creo_flota();
    nuevo_camion(QStringLiteral("AAA111"));
    gl_camiones->inicializo();
    gl_camiones->matricula = QStringLiteral("ABCD-123456");   // 11 characters, column of 10
    try {
        gl_camiones->salvo();
        FAIL() << "se guardó una matrícula más larga que su columna";
    } catch (const ErrorBase& e) {
        // The message has to name the column, so the user knows which field to shorten.
        EXPECT_TRUE(e.texto().contains(QStringLiteral("matricula")));
    }
    EXPECT_EQ(gl_camiones->codigo, 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600005")), 1);
    // The plate normalised as the truck form does fits.
    gl_camiones->matricula = normalizo_matricula(QStringLiteral("abcd-12345"));
    gl_camiones->salvo();
    // "abcd-12345" has 10 characters and becomes ABCD12345, with 9. The look-up does not
    // normalise, so callers must do it first: the raw text is not found below. Key 2 shows that
    // the refused save used no key.
    EXPECT_EQ(gl_camiones->doy_codigo(QStringLiteral("ABCD12345")), 2);
    EXPECT_EQ(gl_camiones->doy_codigo(QStringLiteral("abcd-12345")), 0);
}

TEST_P(PruebaFlota, CamionMatriculaExistenteYCombo)
{
    creo_flota();
    const int a = nuevo_camion(QStringLiteral("SAB1234"));
    const int b = nuevo_camion(QStringLiteral("SCD9876"));
    // The key given is that of the truck being edited, which does not count as a duplicate of
    // itself. With 0 or with the key of another truck, the same plate is reported as taken.
    EXPECT_TRUE(gl_camiones->matricula_existe(QStringLiteral("SAB1234"), 0));    // a new truck
    EXPECT_FALSE(gl_camiones->matricula_existe(QStringLiteral("SAB1234"), a));   // itself
    EXPECT_TRUE(gl_camiones->matricula_existe(QStringLiteral("SAB1234"), b));
    EXPECT_EQ(gl_camiones->doy_matricula(b), QStringLiteral("SCD9876"));
    EXPECT_EQ(gl_camiones->doy_matricula(99), QString());
    // Inserted by SQL to get a truck without a plate. The combo has to leave it out, as an empty
    // entry would tell the user nothing.
    ejecuto(QStringLiteral("insert into TR600005 (codigo, matricula) values (9, '')"));
    ListaEnMemoria combo;
    gl_camiones->cargo_combo(combo);
    // The test sorts the entries itself, so it does not depend on the order in which the combo was
    // filled. The keys move along with their texts.
    combo.ordeno();
    EXPECT_EQ(combo.textos(), (QStringList{QStringLiteral("SAB1234"), QStringLiteral("SCD9876")}));  // no empty plate
    EXPECT_EQ(combo.codigos(), (std::vector<int>{a, b}));
}

TEST_P(PruebaFlota, CamionesListaPorPropietario)
{
    creo_flota();
    const int p = nuevo_propietario(QStringLiteral("DUENO"));
    const int ch = nuevo_chofer(QStringLiteral("CHOFER UNO"));
    const int s = nuevo_semi(QStringLiteral("REM001"), p);
    nuevo_camion(QStringLiteral("BBB222"), p, ch, s);
    nuevo_camion(QStringLiteral("AAA111"));
    // The object still holds AAA111, saved last. BBB222 has key 1 and must be loaded before its
    // weight and insurance are changed.
    gl_camiones->cargo(1);
    gl_camiones->arrastre = 1.5;
    gl_camiones->nroSeguro = QStringLiteral("P1");
    gl_camiones->vencimientoSeguro = QDate(2026, 1, 31);
    gl_camiones->salvo();

    ListaEnMemoria lista;
    lista_camiones(lista, QStringLiteral("DUENO"), QString());
    ASSERT_EQ(lista.cantidad(), 1);
    // Keys appear as names, an unset year as "0", weights and volume with three decimals, so 1.5
    // gives "1.500", and the expiry as dd/mm/yyyy. An unset text gives an empty cell.
    EXPECT_EQ(lista.items[0].columnas,
              (QStringList{QStringLiteral("BBB222"), QStringLiteral("DUENO"), QString(), QString(), QStringLiteral("0"),
                           QString(), QStringLiteral("REM001"), QStringLiteral("CHOFER UNO"), QStringLiteral("1.500"),
                           QStringLiteral("0.000"), QStringLiteral("0.000"), QStringLiteral("P1"),
                           QStringLiteral("31/01/2026")}));
    // An owner name nobody has filters on owner 0: the trucks without owner.
    lista_camiones(lista, QStringLiteral("NADIE"), QString());
    ASSERT_EQ(lista.cantidad(), 1);
    EXPECT_EQ(lista.items[0].texto(), QStringLiteral("AAA111"));
    EXPECT_EQ(lista.items[0].columnas.last(), QString());   // no expiry: an empty cell
    // The plate is an exact match, not a pattern.
    lista_camiones(lista, QString(), QStringLiteral("AAA%"));
    EXPECT_EQ(lista.cantidad(), 0);
    lista_camiones(lista, QString(), QString());
    // With both filters empty all the trucks are listed, ordered by plate and not by key: AAA111
    // has key 2 and comes first.
    EXPECT_EQ(lista.textos(), (QStringList{QStringLiteral("AAA111"), QStringLiteral("BBB222")}));

    ListaEnMemoria exportar;
    gl_camiones->listaParaExportar(exportar, *gl_propietarios, *gl_semis, *gl_chofer);
    ASSERT_EQ(exportar.cantidad(), 2);
    // The search list has 13 columns. The export has the same number less the expiry.
    EXPECT_EQ(exportar.items[1].columnas.size(), 12);     // no expiry column
    EXPECT_TRUE(exportar.items[1].marcado);
}

// ---- trailers ----

TEST_P(PruebaFlota, SemiCargaLimpiaYBuscaMatriculaExacta)
{
    creo_flota();
    const int a = nuevo_semi(QStringLiteral("REM001"), 0, 1);
    gl_semis->cargo(a);
    gl_semis->arrastre = 2.25;
    gl_semis->salvo();
    ASSERT_TRUE(gl_semis->cargo(a));
    EXPECT_EQ(gl_semis->tipo, 1);
    EXPECT_DOUBLE_EQ(gl_semis->arrastre, 2.25);
    // A missing key leaves a cleared record, so a following save creates a new trailer.
    EXPECT_FALSE(gl_semis->cargo(42));
    // Trailers differ from drivers, owners and trucks here: those keep the previous fields when a
    // load fails, and a trailer is cleared. Code that shares a pattern between the classes has to
    // allow for both.
    EXPECT_EQ(gl_semis->codigo, 0);
    EXPECT_EQ(gl_semis->matricula, QString());
    EXPECT_EQ(gl_semis->doy_codigo(QStringLiteral("   ")), 0);
    EXPECT_EQ(gl_semis->doy_codigo(QStringLiteral("REM001 ")), 0);     // not trimmed
    EXPECT_EQ(gl_semis->doy_codigo(QStringLiteral("REM001")), a);
    // The arguments are in the opposite order to matricula_existe of the trucks: the key to leave
    // out comes first, then the plate.
    EXPECT_TRUE(gl_semis->existe(0, QStringLiteral("REM001")));
    EXPECT_FALSE(gl_semis->existe(a, QStringLiteral("REM001")));
    EXPECT_TRUE(gl_semis->cargo_semi(QStringLiteral("REM001")));
    EXPECT_EQ(gl_semis->codigo, a);
    EXPECT_FALSE(gl_semis->cargo_semi(QStringLiteral("rem001")));
    gl_semis->inicializo();
    gl_semis->matricula = QString(11, QLatin1Char('X'));
    // 11 characters are too many for a plate, as with the trucks. The count below shows that the
    // refusal left no row.
    EXPECT_THROW(gl_semis->salvo(), ErrorBase);
    EXPECT_EQ(cuento(QStringLiteral("TR600011")), 1);
}

TEST_P(PruebaFlota, SemisListaMuestraSuTipoDeSemi)
{
    creo_flota();
    ejecuto(QStringLiteral("create table DUA00003 (codigo integer, nombre varchar(50), drav integer, costo integer)"));
    // This transport type has code 1, the same as the kind of trailer REM002. The two codes mean
    // different things, and the different names let the test see which one the list shows.
    ejecuto(QStringLiteral("insert into DUA00003 values (1, 'ACOPLADO VIAL', 1, 0)"));
    gl_tipo_transp = std::make_unique<tipo_transp>(db());
    const int p = nuevo_propietario(QStringLiteral("DUENO"));
    nuevo_semi(QStringLiteral("REM002"), p, 1);
    nuevo_semi(QStringLiteral("REM001"), 0, 0);
    ListaEnMemoria lista;
    gl_semis->listaSemiPorPropietario(lista, *gl_propietarios, QString(), QString());
    ASSERT_EQ(lista.cantidad(), 2);
    // REM001 was saved second but is listed first, as the order is by plate. Its kind 0 gives
    // "SemiRemolque", and it has no owner, so that cell is empty.
    EXPECT_EQ(lista.items[0].columnas,
              (QStringList{QStringLiteral("REM001"), QString(), QString(), QString(), QStringLiteral("0"), QString(),
                           QStringLiteral("SemiRemolque"), QStringLiteral("0.000"), QStringLiteral("0.000"),
                           QStringLiteral("0.000")}));
    EXPECT_EQ(lista.items[1].columnas[1], QStringLiteral("DUENO"));
    // The trailer's own kind, never the transport mode that shares its code.
    EXPECT_EQ(lista.items[1].columnas[6], QStringLiteral("Acoplado"));
    gl_semis->listaSemiPorPropietario(lista, *gl_propietarios, QStringLiteral("DUENO"), QString());
    EXPECT_EQ(lista.textos(), QStringList{QStringLiteral("REM002")});
    gl_semis->listaSemiPorPropietario(lista, *gl_propietarios, QString(), QStringLiteral("REM001"));
    EXPECT_EQ(lista.textos(), QStringList{QStringLiteral("REM001")});
    ListaEnMemoria exportar;
    gl_semis->listaParaExportar(exportar, *gl_propietarios);
    EXPECT_EQ(exportar.cantidad(), 2);
    EXPECT_TRUE(exportar.items[0].marcado && exportar.items[1].marcado);
}

// ---- transport types ----

TEST_P(PruebaFlota, TiposDeTransporte)
{
    // No call to creo_flota here: the transport types need only this table, which the test makes
    // by hand. Its last two columns, drav and costo, decide which combo a type appears in.
    ejecuto(QStringLiteral("create table DUA00003 (codigo integer, nombre varchar(50), drav integer, costo integer)"));
    ejecuto(QStringLiteral("insert into DUA00003 values (3, 'VIA CARRETERA', 1, 0)"));
    ejecuto(QStringLiteral("insert into DUA00003 values (1, 'MARITIMO', 0, 1)"));
    tipo_transp t(db());
    ListaEnMemoria combo;
    // Takes only the types with drav set to 1, which at this point leaves out MARITIMO.
    t.cargo_combo_dravoltre(combo);
    EXPECT_EQ(combo.textos(), QStringList{QStringLiteral("VIA CARRETERA")});
    EXPECT_EQ(combo.seleccionado, 0);                // the only one is selected
    ejecuto(QStringLiteral("insert into DUA00003 values (4, 'CAMION', 1, 1)"));
    t.cargo_combo_dravoltre(combo);
    EXPECT_EQ(combo.cantidad(), 2);
    // With two entries there is no single answer, so nothing is selected. The 0 left by the first
    // filling has to be reset to -1.
    EXPECT_EQ(combo.seleccionado, -1);
    // With true only the types with costo set to 1 are listed, so VIA CARRETERA is left out. With
    // false, below, all three come.
    t.cargo_combo(combo, true);
    combo.ordeno();
    EXPECT_EQ(combo.textos(), (QStringList{QStringLiteral("CAMION"), QStringLiteral("MARITIMO")}));
    t.cargo_combo(combo, false);
    EXPECT_EQ(combo.cantidad(), 3);
    EXPECT_EQ(t.doy_codigo(QStringLiteral("VIA CARRETERA")), 3);
    EXPECT_EQ(t.doy_codigo(QStringLiteral("VIA CARRETERA ")), 0);
    EXPECT_EQ(t.doy_nombre(3), QStringLiteral("VIA CARRETERA"));
    EXPECT_EQ(t.doy_nombre(0), QString());
    // A name with quotes, accents and an emoji is found as stored, and each look-up answers
    // for its own value.
    const QString raro = QStringLiteral("D'Ñ \"vía\" 🚚");
    // StrQuoted gives the text as an SQL literal with its own quotes, which is why the %1 in the
    // statement has none around it.
    ejecuto(QStringLiteral("insert into DUA00003 values (5, %1, 1, 0)").arg(TVtxQuery(db()).StrQuoted(raro)));
    EXPECT_EQ(t.doy_nombre(5), raro);
    EXPECT_EQ(t.doy_codigo(raro), 5);
    // The accent counts: N in place of Ñ is a different name, so no key is found.
    EXPECT_EQ(t.doy_codigo(QStringLiteral("D'N \"vía\" 🚚")), 0);
    EXPECT_EQ(t.doy_nombre(4), QStringLiteral("CAMION"));
    EXPECT_EQ(t.doy_codigo(QStringLiteral("MARITIMO")), 1);
    // Without the table the look-up raises to the caller.
    ejecuto(QStringLiteral("drop table DUA00003"));
    EXPECT_THROW(t.doy_nombre(3), ErrorBD);
}

// ---- quotes ----

TEST_P(PruebaFlota, TextosConComillasSeGuardanYSeLeenTalCual)
{
    creo_flota();
    // creo_flota does not create the representatives, so the test that needs them does it here.
    gl_representante = std::make_unique<representante>(db());
    const QString q = QStringLiteral("D'A\\\"Z'");     // single quotes, a backslash and a double quote
    // guardo_y_leo saves a record with the awkward text, reads it back and returns two texts
    // joined, so that one comparison with q + q serves all the cases. The truck and the trailer
    // check a single field and return it twice.
    struct Caso { const char* objeto; std::function<QString()> guardo_y_leo; };
    const Caso casos[] = {
        {"chofer", [&] {
             gl_chofer->inicializo();
             gl_chofer->nombre = q;
             gl_chofer->direccion = q;
             gl_chofer->salvo();
             gl_chofer->inicializo();
             // The driver look-up trims and upper-cases the name. It works here because q has no
             // lower-case letters and no outer blanks.
             gl_chofer->cargo(gl_chofer->doy_codigo(q));
             return gl_chofer->nombre + gl_chofer->direccion;
         }},
        {"propietario", [&] {
             gl_propietarios->inicializo();
             gl_propietarios->nombre = q;
             gl_propietarios->contacto = q;
             gl_propietarios->salvo();
             gl_propietarios->inicializo();
             gl_propietarios->cargo(gl_propietarios->doy_codigo(q));
             return gl_propietarios->nombre + gl_propietarios->contacto;
         }},
        {"camion", [&] {
             gl_camiones->inicializo();
             gl_camiones->matricula = QStringLiteral("Q'1");
             gl_camiones->marca = q;
             gl_camiones->salvo();
             gl_camiones->inicializo();
             gl_camiones->cargo(gl_camiones->doy_codigo(QStringLiteral("Q'1")));
             return gl_camiones->marca + gl_camiones->marca;
         }},
        {"semi", [&] {
             gl_semis->inicializo();
             gl_semis->matricula = QStringLiteral("S'1");
             gl_semis->modelo = q;
             gl_semis->salvo();
             gl_semis->cargo_semi(QStringLiteral("S'1"));
             return gl_semis->modelo + gl_semis->modelo;
         }},
        {"representante", [&] {
             gl_representante->inicializo();
             gl_representante->nombre = q;
             gl_representante->direccion = q;
             gl_representante->salvo();
             gl_representante->inicializo();
             gl_representante->CargoPorNombre(q);
             return gl_representante->nombre + gl_representante->direccion;
         }},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.guardo_y_leo(), q + q) << c.objeto;
}

// ---- deletions ----

TEST_P(PruebaFlota, BajaDeChoferDejaCamionesYManifiestosSinEl)
{
    creo_flota();
    // A small table in place of the manifests, with just the two columns the step given to
    // baja_chofer needs.
    ejecuto(QStringLiteral("create table MANIF (codigo integer, chofer integer)"));
    const int juan = nuevo_chofer(QStringLiteral("JUAN"));
    const int pepe = nuevo_chofer(QStringLiteral("PEPE"));
    nuevo_camion(QStringLiteral("A1"), 0, juan);
    nuevo_camion(QStringLiteral("A2"), 0, pepe);
    ejecuto(QStringLiteral("insert into MANIF values (1, %1)").arg(juan));
    // The caller passes the manifests' step as a function that receives the driver's key.
    // Everything that pointed to the driver ends up with 0 and the driver's row is deleted, while
    // PEPE and his truck are left alone.
    baja_chofer(*gl_chofer, *gl_camiones, juan,
                [&](int cod) { ejecuto(QStringLiteral("update MANIF set chofer=0 where chofer=%1").arg(cod)); });
    EXPECT_EQ(cuento(QStringLiteral("TR600028")), 1);
    EXPECT_EQ(cuento(QStringLiteral("TR600005"), QStringLiteral("chofer = %1").arg(juan)), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600005"), QStringLiteral("chofer = %1").arg(pepe)), 1);
    EXPECT_EQ(cuento(QStringLiteral("MANIF"), QStringLiteral("chofer = 0")), 1);
    // When the manifests' step fails, nothing is deleted.
    EXPECT_THROW(baja_chofer(*gl_chofer, *gl_camiones, pepe,
                             [&](int) { ejecuto(QStringLiteral("update NO_EXISTE set x=0 where x=1")); }),
                 ErrorBD);
    EXPECT_EQ(cuento(QStringLiteral("TR600028"), QStringLiteral("codigo = %1").arg(pepe)), 1);
    // The truck keeps its driver as well. A failure in the manifests' step has to leave the links
    // as they were, not only the driver's row.
    EXPECT_EQ(cuento(QStringLiteral("TR600005"), QStringLiteral("chofer = %1").arg(pepe)), 1);
}

TEST_P(PruebaFlota, BajaDePropietarioCamionSemi)
{
    creo_flota();
    const int p = nuevo_propietario(QStringLiteral("DUENO"));
    const int s = nuevo_semi(QStringLiteral("R1"), p);
    const int c = nuevo_camion(QStringLiteral("C1"), p, 0, s);
    // Deleting an owner does not delete what he owned: his truck and his trailer stay, with owner
    // 0.
    baja_propietario(*gl_propietarios, *gl_camiones, *gl_semis, p);
    EXPECT_EQ(cuento(QStringLiteral("TR600006")), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600005"), QStringLiteral("propietario = 0")), 1);
    EXPECT_EQ(cuento(QStringLiteral("TR600011"), QStringLiteral("propietario = 0")), 1);

    // Starts at -1, which is no key, so the check below shows both that the step was called and
    // that it received the key of the trailer.
    int manifiestos_semi = -1;
    baja_semi(*gl_semis, *gl_camiones, s, [&](int cod) { manifiestos_semi = cod; });
    EXPECT_EQ(manifiestos_semi, s);
    EXPECT_EQ(cuento(QStringLiteral("TR600011")), 0);
    // The truck no longer names the trailer, so the next new trailer, which may take the same
    // code, is attached to nothing.
    EXPECT_EQ(cuento(QStringLiteral("TR600005"), QStringLiteral("acoplado = %1").arg(s)), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600005"), QStringLiteral("acoplado = 0")), 1);
    const int nuevo = nuevo_semi(QStringLiteral("R2"), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600005"), QStringLiteral("acoplado = %1").arg(nuevo)), 0);
    ListaEnMemoria lista;
    lista_camiones(lista, QString(), QString());
    ASSERT_EQ(lista.cantidad(), 1);
    // Column 6 is the plate of the trailer. It has to be empty although a new trailer now exists.
    EXPECT_EQ(lista.items[0].columnas[6], QString());

    baja_camion(*gl_camiones, c);
    EXPECT_EQ(cuento(QStringLiteral("TR600005")), 0);
}

// Google Test runs a TEST_P only once its suite is instantiated. Without this line none of the
// tests above would run on any engine.
INSTANCIO_MOTORES(PruebaFlota);
