// Companies, own companies and their document numbering, on both engines.
#include "partes_prueba.h"

#include "base/reloj.h"
#include "support/utiles_prueba.h"

#include <QLoggingCategory>

#include <atomic>
#include <barrier>
#include <set>
#include <thread>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Given to RelojFijo by the numbering tests, so that @yy in a format gives 25 whatever the day of
// the run.
const QDateTime kJunio2025(QDate(2025, 6, 15), QTime(10, 0));

}  // namespace

// The tests work on the globals gl_transportista, gl_despachante and gl_empresa, which keep one
// record each in memory and store their companies in the same table, TR600110. TR600111 files each
// company under its category, TR600010 holds the customs data of the own companies and TR600018
// their counters. creo() has to run before a test uses the globals.
class PruebaEmpresas : public PruebaPartes {
protected:
    // The company objects as the start-up creates them, then the upgrade columns.
    void creo()
    {
        // The carrier object comes first and therefore creates the shared table. The ones built
        // after it find the table in place, which is why se_creo_tabla is true for the carrier and
        // false for gl_despachante.
        gl_transportista = std::make_unique<transportista>(db());
        gl_despachante = std::make_unique<despachante>(db());
        gl_empresa = std::make_unique<empresa>(db());
        columnas_de_actualizaciones();
    }
    // A new own company with one numbering row per (country, crt counter, crt format).
    int nueva_empresa(const QString& nombre, std::initializer_list<std::tuple<int, int, const char*>> filas = {})
    {
        // Works on the shared record and leaves the new company in it. salvo() reports a failure
        // here by throwing, so a refused save leaves this function as an exception and no code is
        // returned.
        empresa& e = *gl_empresa;
        e.inicializo();
        e.nombre = nombre;
        for (const auto& [pais, crt, formato] : filas) {
            // add() appends a row to the record and returns a reference to it; the row reaches
            // TR600018 with the salvo() below.
            Numeracion& n = e.Numeraciones.add();
            n.pais = pais;
            n.crt = crt;
            n.formato_crt = QString::fromUtf8(formato);
            // The manifest counter and format start equal to the waybill ones, so a test that
            // needs them to differ has to change one itself.
            n.mic = crt;
            n.formato_mic = QString::fromUtf8(formato);
        }
        e.salvo();
        return e.codigo;
    }
    int contador_crt(int empresa_, int pais)
    {
        // max() makes the query return a single row whatever it matches. The parameter ends in an
        // underscore so that it does not hide the class empresa.
        return entero(QStringLiteral("select max(crt) from TR600018 where codigo = %1 and pais = %2").arg(empresa_).arg(pais));
    }
};

// ---- companies ----

TEST_P(PruebaEmpresas, UnaBaseNuevaRecibeTablasColumnasEIndices)
{
    creo();
    EXPECT_TRUE(gl_transportista->se_creo_tabla);
    EXPECT_FALSE(gl_despachante->se_creo_tabla);
    for (const char* col : {"tipodocumentoDGI", "facturacion", "userdna", "passdna", "empresa_factura"})
        EXPECT_TRUE(existe_columna(QStringLiteral("TR600110"), QString::fromLatin1(col))) << col;
    for (const char* indice : {"TR600110PX", "TR600110X01", "TR600111PX", "TR600010PX", "TR600018PX"})
        EXPECT_TRUE(existe_indice(QString::fromLatin1(indice))) << indice;
    EXPECT_TRUE(existe_columna(QStringLiteral("TR600018"), QStringLiteral("formato_crt")));
}

TEST_P(PruebaEmpresas, UnaTablaViejaGanaLasColumnasQueLeFaltan)
{
    // The tables exist before the object is built and lack the five columns checked below, so the
    // constructor has to add them without touching the row already there.
    ejecuto(QStringLiteral("create table TR600110 (codigo integer, nombre varchar(240), direccion varchar(240), "
                           "ciudad varchar(200), pais integer, telefono varchar(50), telefono1 varchar(50), "
                           "fax varchar(50), tipo_doc integer, nro_doc varchar(50), contacto varchar(240))"));
    ejecuto(QStringLiteral("create table TR600111 (id_empresa integer, id_categoria integer)"));
    ejecuto(QStringLiteral("insert into TR600110 (codigo, nombre) values (1, 'VIEJA')"));
    transportista t(db());
    EXPECT_FALSE(t.se_creo_tabla);
    for (const char* col : {"tipodocumentoDGI", "facturacion", "userdna", "passdna", "empresa_factura"})
        EXPECT_TRUE(existe_columna(QStringLiteral("TR600110"), QString::fromLatin1(col))) << col;
    // The row was written before the new columns existed, so it must load with its name, with
    // facturacion read as false and with empresa_factura empty.
    ASSERT_TRUE(t.cargo_empresa(1));
    EXPECT_EQ(t.nombre, QStringLiteral("VIEJA"));
    EXPECT_FALSE(t.mostrarEnFacturacion);
    EXPECT_EQ(t.empresa_factura, QString());
}

TEST_P(PruebaEmpresas, GuardarUnaEmpresaLaArchivaEnSuCategoriaUnaVez)
{
    creo();
    transportista& t = *gl_transportista;
    t.inicializo();
    // Name, address and city are stored in capitals, the accented letter included. The apostrophe
    // also checks that the text reaches the statement intact.
    t.nombre = QStringLiteral("transportes d'ávila");
    t.direccion = QStringLiteral("ruta 8 km 20");
    t.ciudad = QStringLiteral("pando");
    t.contacto = QStringLiteral("María");
    t.empresa_factura = QStringLiteral("Factura SA");
    t.mostrarEnFacturacion = true;
    const int k = t.salvo();
    EXPECT_EQ(k, 1);
    EXPECT_EQ(t.salvo(), 1);      // saved again: the same code, no second category row
    EXPECT_EQ(cuento(QStringLiteral("TR600111")), 1);
    // Category 1 is the one the carrier object files its companies under.
    EXPECT_EQ(cuento(QStringLiteral("TR600111"), QStringLiteral("id_empresa = 1 and id_categoria = 1")), 1);
    t.inicializo();
    ASSERT_TRUE(t.cargo_empresa(k));
    EXPECT_EQ(t.nombre, QString::fromUtf8("TRANSPORTES D'ÁVILA"));
    EXPECT_EQ(t.direccion, QStringLiteral("RUTA 8 KM 20"));
    EXPECT_EQ(t.ciudad, QStringLiteral("PANDO"));
    EXPECT_EQ(t.contacto, QString::fromUtf8("María"));     // other texts as typed
    EXPECT_EQ(t.empresa_factura, QStringLiteral("Factura SA"));
    EXPECT_TRUE(t.mostrarEnFacturacion);
    // A missing code leaves the record as it was.
    EXPECT_FALSE(t.cargo_empresa(55));
    EXPECT_EQ(t.codigo, k);
}

TEST_P(PruebaEmpresas, NombresCombosYBusquedas)
{
    creo();
    gl_transportista->inicializo();
    // The same name is used by a carrier and by an own company, to show that names and lists are
    // looked up within one category.
    gl_transportista->nombre = QStringLiteral("COMPARTIDA");
    gl_transportista->nro_doc = QStringLiteral("2100");
    const int carrier = gl_transportista->salvo();
    const int propia = nueva_empresa(QStringLiteral("COMPARTIDA"));
    const int otra = nueva_empresa(QStringLiteral("ALFA"));
    // Loads ALFA and switches on its invoicing flag, which is what separates the two cargo_combo()
    // calls on gl_empresa below.
    gl_empresa->cargo(otra);
    gl_empresa->mostrarEnFacturacion = true;
    gl_empresa->salvo();

    // The second argument is the code to leave out of the search, and 0 leaves out none.
    EXPECT_FALSE(gl_empresa->existe_nombre(QStringLiteral("COMPARTIDA"), propia));   // itself
    EXPECT_TRUE(gl_empresa->existe_nombre(QStringLiteral("COMPARTIDA"), 0));
    EXPECT_TRUE(gl_transportista->existe_nombre(QStringLiteral("ALFA"), 0) == false);  // another category
    EXPECT_EQ(gl_empresa->doy_codigo_por_nro_documento(QStringLiteral("2100")), carrier);   // any category
    EXPECT_EQ(gl_empresa->doy_codigo(QStringLiteral("ALFA")), otra);
    EXPECT_EQ(gl_empresa->doy_codigo(QString()), 0);
    EXPECT_EQ(gl_empresa->doy_nombre(otra), QStringLiteral("ALFA"));

    ListaEnMemoria combo;
    // With 0 the list has all the own companies, sorted by name although COMPARTIDA was created
    // first. With 1 it keeps those shown in invoicing, here ALFA alone. The carrier named
    // COMPARTIDA appears in neither.
    gl_empresa->cargo_combo(combo, 0);
    EXPECT_EQ(combo.textos(), (QStringList{QStringLiteral("ALFA"), QStringLiteral("COMPARTIDA")}));
    EXPECT_EQ(combo.codigos(), (std::vector<int>{otra, propia}));
    gl_empresa->cargo_combo(combo, 1);
    EXPECT_EQ(combo.textos(), QStringList{QStringLiteral("ALFA")});
    gl_transportista->cargo_combo(combo, 0);
    EXPECT_EQ(combo.codigos(), std::vector<int>{carrier});
}

TEST_P(PruebaEmpresas, EmpresaPropiaConDatosAduanerosYExportacion)
{
    creo();
    // The export below writes names in place of codes: 858 becomes URUGUAY, document type 2
    // becomes R.U.T. and 1 becomes C.I. Those names are set up here.
    nombres_de_referencia();
    empresa& e = *gl_empresa;
    e.inicializo();
    e.nombre = QStringLiteral("PROPIA");
    e.pais = 858;
    e.tipo_doc = 2;
    e.nro_doc = QStringLiteral("210001");
    e.tipo_doc_rep = 1;
    e.nro_doc_rep = QStringLiteral("1234567");
    e.tipo_doc_ex = 2;
    e.nro_doc_ex = QStringLiteral("EXT-9");
    e.lugar = QStringLiteral("1234");
    e.oea = true;
    e.celular = QStringLiteral("099");
    e.nroPermiso = QStringLiteral("P-1");
    e.nroSeguro = QStringLiteral("S-1");
    e.vencimientoSeguro = QDate(2026, 3, 31);
    e.salvo();
    const int k = e.codigo;
    // The customs data row carries the same key as the company row, which is how the two are
    // joined on loading.
    EXPECT_EQ(entero(QStringLiteral("select codigo from TR600010")), k);

    e.inicializo();
    // The search goes by nro_doc_ex, not by the company's own nro_doc, and drops the blanks around
    // the text.
    EXPECT_TRUE(e.cargo_por_NumDocumento(QStringLiteral("  EXT-9 ")));
    EXPECT_EQ(e.codigo, k);
    EXPECT_EQ(e.id, k);
    EXPECT_EQ(e.nro_doc_rep, QStringLiteral("1234567"));
    EXPECT_TRUE(e.oea);
    EXPECT_EQ(e.lugar, QStringLiteral("1234"));
    EXPECT_EQ(e.vencimientoSeguro, QDate(2026, 3, 31));
    EXPECT_FALSE(e.cargo_por_NumDocumento(QStringLiteral("NO-EXISTE")));
    EXPECT_EQ(e.codigo, k);      // unchanged

    ListaEnMemoria lista;
    e.listaParaExportar(lista, *gl_paises, *gl_tipo_doc_personal);
    ASSERT_EQ(lista.cantidad(), 1);
    EXPECT_EQ(lista.items[0].codigo, k);
    EXPECT_TRUE(lista.items[0].marcado);
    // Twenty columns in a fixed order, with an empty text for each field that was not filled in.
    // Counting from 0, column 15 is oea as SI or NO and column 19 is the insurance expiry as
    // day/month/year; both are read by position further down.
    EXPECT_EQ(lista.items[0].columnas,
              (QStringList{QStringLiteral("PROPIA"), QString(), QString(), QStringLiteral("URUGUAY"), QString(),
                           QString(), QString(), QStringLiteral("R.U.T."), QStringLiteral("210001"), QString(),
                           QStringLiteral("C.I."), QStringLiteral("1234567"), QStringLiteral("R.U.T."),
                           QStringLiteral("EXT-9"), QStringLiteral("1234"), QStringLiteral("SI"), QStringLiteral("099"),
                           QStringLiteral("P-1"), QStringLiteral("S-1"), QStringLiteral("31/03/2026")}));

    // Saving again rewrites the data row whole: cleared fields are stored empty, no expiry as 18991230.
    e.cargo(k);
    e.celular.clear();
    e.oea = false;
    // fecha_cero() stands for no date. It is stored as 18991230 and must come out of the export as
    // an empty text, not as a day in 1899.
    e.vencimientoSeguro = fecha_cero();
    e.salvo();
    EXPECT_EQ(cuento(QStringLiteral("TR600010")), 1);
    EXPECT_EQ(texto(QStringLiteral("select vencimiento_seguro from TR600010")), QStringLiteral("18991230"));
    e.listaParaExportar(lista, *gl_paises, *gl_tipo_doc_personal);
    EXPECT_EQ(lista.items[0].columnas.value(15), QStringLiteral("NO"));
    EXPECT_EQ(lista.items[0].columnas.value(19), QString());
}

TEST_P(PruebaEmpresas, CargarSinFilaDeEmpresaTraeDatosYNumeraciones)
{
    creo();
    const int k = nueva_empresa(QStringLiteral("BORRADA"), {{0, 5, "A@0000"}});
    // Only the TR600110 row goes; the customs data and the numbering of the company stay in their
    // tables.
    ejecuto(QStringLiteral("delete from TR600110 where codigo = %1").arg(k));
    gl_empresa->inicializo();
    // A false result does not mean that the record is untouched: id and the numbering rows have
    // been loaded by then. This differs from cargo_por_NumDocumento() with an unknown number,
    // which leaves the record as it was.
    EXPECT_FALSE(gl_empresa->cargo(k));
    EXPECT_EQ(gl_empresa->id, k);
    EXPECT_EQ(gl_empresa->Numeraciones.count(), 1);
}

// The code of a foreign document number without loading the company: the one its load would
// give, 0 where the load finds none (no such number, or a customs-data row whose company row is
// gone), and the record in memory left as it was.
TEST_P(PruebaEmpresas, CodigoPorDocumentoEsElQueDaSuCarga)
{
    creo();
    empresa& e = *gl_empresa;
    e.inicializo();
    e.nombre = QStringLiteral("CON FILA");
    e.nro_doc_ex = QStringLiteral("EXT-1");
    e.salvo();
    const int con_fila = e.codigo;
    e.inicializo();
    e.nombre = QStringLiteral("SIN FILA");
    e.nro_doc_ex = QStringLiteral("EXT-2");
    e.salvo();
    const int sin_fila = e.codigo;
    // Leaves EXT-2 in the customs data with no company behind it, the case in which the number is
    // found but the load fails.
    ejecuto(QStringLiteral("delete from TR600110 where codigo = %1").arg(sin_fila));
    ASSERT_NE(con_fila, sin_fila);

    // A codigo of -1 means that no fixed result is expected. For the lower case ext-1 the lookup
    // just has to agree with the load, whatever that gives.
    const struct {
        const char* documento;
        int codigo;
    } casos[] = {{"EXT-1", con_fila}, {"  EXT-1 ", con_fila}, {"EXT-2", 0}, {"NO-EXISTE", 0}, {"ext-1", -1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.documento);
        const QString documento = QString::fromLatin1(c.documento);
        e.inicializo();
        // A marker in the record: if the lookup loaded a company on the way, this name would be
        // overwritten.
        e.nombre = QStringLiteral("EN MEMORIA");
        const int codigo = e.codigo_por_NumDocumento(documento);
        EXPECT_EQ(e.nombre, QStringLiteral("EN MEMORIA"));
        e.inicializo();
        // A failed load is turned into 0, the value the lookup gives when it finds nothing, so the
        // two can be compared directly.
        const int cargada = e.cargo_por_NumDocumento(documento) ? e.codigo : 0;
        EXPECT_EQ(codigo, cargada);
        if (c.codigo >= 0) {
            EXPECT_EQ(codigo, c.codigo);
        }
    }
}

// A company loaded inside a transaction (an import's file) holds what the same load outside one
// holds: its row, its customs data and each numbering row, from their own tables.
TEST_P(PruebaEmpresas, CargarDentroDeUnaTransaccionTraeLoMismoQueFuera)
{
    creo();
    empresa& e = *gl_empresa;
    e.inicializo();
    e.nombre = QStringLiteral("COMPLETA");
    e.pais = 858;
    e.nro_doc = QStringLiteral("210001");
    e.nro_doc_rep = QStringLiteral("1234567");
    e.tipo_doc_ex = 2;
    e.nro_doc_ex = QStringLiteral("EXT-7");
    e.lugar = QStringLiteral("12");
    e.oea = true;
    e.nroSeguro = QStringLiteral("S-9");
    e.vencimientoSeguro = QDate(2027, 1, 31);
    // The two rows differ in country, counter and format, and the manifest values differ from the
    // waybill ones (counter one higher, format with an M in front), so a load that mixed up rows
    // or columns would show.
    for (const auto& [pais, crt, formato] : {std::tuple{0, 3, "A@00##"}, std::tuple{32, 8, "B@0000@yy"}}) {
        Numeracion& n = e.Numeraciones.add();
        n.pais = pais;
        n.crt = crt;
        n.mic = crt + 1;
        n.formato_crt = QString::fromUtf8(formato);
        n.formato_mic = QStringLiteral("M") + QString::fromUtf8(formato);
    }
    e.salvo();
    const int completa = e.codigo;
    const int sin_datos = nueva_empresa(QStringLiteral("SIN DATOS"), {{0, 2, "C@00"}});
    // This company keeps its own row and its numbering but loses the customs data, while the next
    // one loses its own row. With the complete company they cover the three ways a load can end.
    ejecuto(QStringLiteral("delete from TR600010 where codigo = %1").arg(sin_datos));
    const int sin_fila = nueva_empresa(QStringLiteral("SIN FILA"), {{0, 4, "D@00"}});
    ejecuto(QStringLiteral("delete from TR600110 where codigo = %1").arg(sin_fila));

    // Everything a load sets, as one text.
    const auto leida = [&](int k, bool en_transaccion) {
        e.inicializo();
        // Leftovers put in on purpose. If a load failed to replace the name when the company
        // exists, or to empty the numbering list first, they would turn up in the result.
        e.nombre = QStringLiteral("RESTO DE OTRA CARGA");
        e.Numeraciones.add().formato_crt = QStringLiteral("RESTO");
        bool r = false;
        if (en_transaccion) {
            Transaccion tx(db());
            r = e.cargo(k);
            tx.commit();
        } else {
            r = e.cargo(k);
        }
        QStringList t{QString::number(r), QString::number(e.id), QString::number(e.codigo), e.nombre,
                      QString::number(e.pais), e.nro_doc, e.nro_doc_rep, QString::number(e.tipo_doc_ex), e.nro_doc_ex,
                      e.lugar, QString::number(e.oea), e.nroSeguro, e.vencimientoSeguro.toString(Qt::ISODate)};
        for (int i = 0; i < e.Numeraciones.count(); ++i) {
            const Numeracion& n = e.Numeraciones.get_item(i);
            // The last three numbers are the country and counters as they were read from the
            // database. Right after a load they equal the first three, as in 32|8|9 at both ends
            // of the text checked below.
            t << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                     .arg(n.pais).arg(n.crt).arg(n.mic).arg(n.formato_crt, n.formato_mic)
                     .arg(n.pais_leido).arg(n.crt_leido).arg(n.mic_leido);
        }
        return t;
    };
    const struct {
        const char* caso;
        int codigo;
        bool hay;
        int numeraciones;
    } casos[] = {{"completa", completa, true, 2}, {"sin datos aduaneros", sin_datos, true, 1},
                 {"sin fila de empresa", sin_fila, false, 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QStringList fuera = leida(c.codigo, false);
        const QStringList dentro = leida(c.codigo, true);
        EXPECT_EQ(dentro, fuera);
        EXPECT_EQ(dentro.value(0), QString::number(c.hay));
        EXPECT_EQ(dentro.value(1), QString::number(c.codigo));
        // Thirteen fixed entries plus the numbering rows: 15 for the complete company and 14 for
        // the other two. One entry more would mean that the leftover row had survived the load.
        EXPECT_EQ(dentro.size(), 13 + c.numeraciones);
    }
    const QStringList completa_leida = leida(completa, true);
    EXPECT_EQ(completa_leida.value(3), QStringLiteral("COMPLETA"));
    EXPECT_EQ(completa_leida.value(8), QStringLiteral("EXT-7"));
    EXPECT_EQ(completa_leida.value(12), QStringLiteral("2027-01-31"));
    EXPECT_TRUE(completa_leida.contains(QStringLiteral("32|8|9|B@0000@yy|MB@0000@yy|32|8|9")));
    // A company without its customs data row reads them empty, not another company's.
    const QStringList sin_datos_leida = leida(sin_datos, true);
    // Entry 3 is the name, 8 the foreign document number and 10 the oea flag, in the order in
    // which leida() builds the list.
    EXPECT_EQ(sin_datos_leida.value(3), QStringLiteral("SIN DATOS"));
    EXPECT_EQ(sin_datos_leida.value(8), QString());
    EXPECT_EQ(sin_datos_leida.value(10), QStringLiteral("0"));
}

TEST_P(PruebaEmpresas, TextosMasLargosQueSuColumnaNoEscribenNada)
{
    creo();
    // Each case sets one field to a text too long for its column and leaves the rest of the record
    // valid, so the refusal can have no other cause. The fields belong to different tables:
    // telefono is in TR600110 and formato_crt in TR600018, for example.
    struct Caso { const char* campo; std::function<void(empresa&)> pongo; };
    const Caso casos[] = {
        {"lugar", [](empresa& e) { e.lugar = QStringLiteral("12345"); }},
        {"celular", [](empresa& e) { e.celular = QString(21, QLatin1Char('9')); }},
        {"telefono", [](empresa& e) { e.telefono = QString(51, QLatin1Char('9')); }},
        {"passdna", [](empresa& e) { e.passdna = QString(51, QLatin1Char('x')); }},
        {"empresa_factura", [](empresa& e) { e.empresa_factura = QString(51, QLatin1Char('x')); }},
        {"formato_crt", [](empresa& e) { e.Numeraciones.add().formato_crt = QString(51, QLatin1Char('#')); }},
    };
    for (const auto& c : casos) {
        empresa& e = *gl_empresa;
        // Clears the long text of the previous case, which would otherwise make this save fail for
        // the wrong field.
        e.inicializo();
        e.nombre = QStringLiteral("LARGA");
        c.pongo(e);
        try {
            e.salvo();
            ADD_FAILURE() << "se guardó " << c.campo;
        } catch (const ErrorBase& error) {
            // The message has to name the column, so that the user can tell which text to shorten.
            EXPECT_TRUE(error.texto().contains(QLatin1String(c.campo))) << error.texto().toStdString();
        }
        EXPECT_EQ(e.codigo, 0) << c.campo;
        // The four tables are checked in every case because a company is spread over them: a
        // failure in the last one written must not leave rows in the others.
        for (const char* tabla : {"TR600110", "TR600111", "TR600010", "TR600018"})
            EXPECT_EQ(cuento(QString::fromLatin1(tabla)), 0) << c.campo << " " << tabla;
    }
}

TEST_P(PruebaEmpresas, LaClaveAduaneraNuncaApareceEnSentenciasNiEnLaBitacora)
{
    creo();
    // The apostrophe checks that the password is stored and read back intact. The searches below
    // look for S3cr, the part before it, so they would also find the password if the apostrophe
    // had been doubled or escaped.
    const QString secreto = QStringLiteral("S3cr'eto");
    gl_empresa->inicializo();
    gl_empresa->nombre = QStringLiteral("CON CLAVE");
    gl_empresa->userdna = QStringLiteral("usuario");
    gl_empresa->passdna = secreto;
    gl_empresa->salvo();
    const int k = gl_empresa->codigo;
    gl_empresa->inicializo();
    ASSERT_TRUE(gl_empresa->cargo(k));
    EXPECT_EQ(gl_empresa->passdna, secreto);

    // A save that fails at the password: neither the error nor the log holds it.
    ejecuto(QStringLiteral("drop table TR600110"));
    // The same table without the column passdna, so the statement that stores the password is the
    // one the engine rejects.
    ejecuto(QStringLiteral("create table TR600110 (codigo integer, nombre varchar(240), direccion varchar(240), "
                           "ciudad varchar(200), pais integer, telefono varchar(50), telefono1 varchar(50), "
                           "fax varchar(50), tipo_doc integer, tipodocumentoDGI integer, nro_doc varchar(50), "
                           "contacto varchar(240), facturacion integer, userdna varchar(50), "
                           "empresa_factura varchar(50))"));
    // The company's row is there, so the save reaches the password.
    ejecuto(QStringLiteral("insert into TR600110 (codigo) values (%1)").arg(k));
    // Debug messages are switched on so that the log check covers the most detailed output. With
    // them off, the check could pass simply because little had been logged.
    QLoggingCategory::setFilterRules(QStringLiteral("dravolt.*.debug=true"));
    LogCapturado log;
    try {
        gl_empresa->salvo();
        ADD_FAILURE() << "se guardó sin la columna de la clave";
    } catch (const ErrorBD& e) {
        // The statement kept in the error shows the placeholder, since the password travels as a
        // bound value and not as part of the SQL text.
        EXPECT_TRUE(e.sentencia().contains(QStringLiteral("passdna=?"))) << e.sentencia().toStdString();
        EXPECT_FALSE(e.sentencia().contains(QStringLiteral("S3cr")));
        EXPECT_FALSE(e.texto().contains(QStringLiteral("S3cr")));
    }
    // Filter rules apply to the whole process, so they are set back to the quiet ones before later
    // tests run.
    QLoggingCategory::setFilterRules(QStringLiteral("dravolt.*.info=false\ndravolt.info=false"));
    EXPECT_FALSE(log.todo().contains(QStringLiteral("S3cr"))) << log.todo().toStdString();
}

// ---- numbering ----

TEST_P(PruebaEmpresas, RegistroDeNumerosTecleados)
{
    // The clock stays fixed as long as this object lives, so it is declared before anything asks
    // for a number.
    RelojFijo reloj(kJunio2025);
    creo();
    // The counter holds the last number used. From 41 the next is 42, written in the four places
    // of 00## as 0042, between the prefix UY1006 and the year 25: UY1006004225.
    const int k = nueva_empresa(QStringLiteral("NUMERA"), {{0, 41, "UY1006@00##@yy"}});
    struct Caso { const char* tecleado; empresa::Registro resultado; bool seteo; int contador; };
    // A typed number is read by taking off the prefix and the year and reading what is left as the
    // counter. UY1006004325 leaves 0043, so 43 is stored. UY100642 loses UY1006 and then its last
    // two digits, which leaves nothing to record. UY1006004224 ends in 24 where the format asks
    // for 25, so it is rejected.
    const Caso casos[] = {
        {"UY1006004225", empresa::Registro::Registrado, true, 42},
        {"UY1006004325", empresa::Registro::Registrado, true, 43},     // a number may be skipped forward
        {"UY1006004125", empresa::Registro::SinCambio, true, 41},      // below the proposed counter
        {"AR1006004225", empresa::Registro::SinCambio, true, 41},      // another prefix
        {"UY100642", empresa::Registro::SinCambio, true, 41},          // nothing left after the cut
        {"UY1006004224", empresa::Registro::NoCumpleFormato, false, 41},   // last year's digits
        {"UY10060042A25", empresa::Registro::NoCumpleFormato, false, 41},  // trailing letters
        {"", empresa::Registro::SinCambio, true, 41},
    };
    for (const auto& c : casos) {
        // The previous case may have moved the counter. It is put back in the table, and the
        // company is loaded again so that the record in memory agrees with it.
        ejecuto(QStringLiteral("update TR600018 set crt = 41 where codigo = %1").arg(k));
        ASSERT_TRUE(gl_empresa->cargo(k));
        int numero = 0;
        EXPECT_EQ(gl_empresa->doyNumeroFormateadoPorEmpresaPais(QStringLiteral("CRT"), 0, numero),
                  QStringLiteral("UY1006004225"));
        // Proposing a number does not use it up: the counter stays at 41 until registro_numero()
        // stores a new one, as the unchanged cases show.
        EXPECT_EQ(numero, 42);
        EXPECT_EQ(gl_empresa->registro_numero(QStringLiteral("CRT"), QString::fromLatin1(c.tecleado), 0, numero),
                  c.resultado)
            << c.tecleado;
        EXPECT_EQ(contador_crt(k, 0), c.contador) << c.tecleado;
        // The same number through the documented call.
        ejecuto(QStringLiteral("update TR600018 set crt = 41 where codigo = %1").arg(k));
        ASSERT_TRUE(gl_empresa->cargo(k));
        // The boolean form returns true both when the number was recorded and when there was
        // nothing to change. It returns false for a number that breaks the format and, in a later
        // test, for one already taken.
        EXPECT_EQ(gl_empresa->seteo_ultimoNew(QStringLiteral("CRT"), QString::fromLatin1(c.tecleado), 0, numero),
                  c.seteo)
            << c.tecleado;
        EXPECT_EQ(contador_crt(k, 0), c.contador) << c.tecleado;
    }
    // The manifest counter is apart from the waybill one; another kind of document records nothing.
    ejecuto(QStringLiteral("update TR600018 set crt = 41, mic = 41 where codigo = %1").arg(k));
    gl_empresa->cargo(k);
    // UY1006004525 leaves 45 after the cut. That is above the proposed 42, so the manifest counter
    // jumps to 45.
    EXPECT_TRUE(gl_empresa->seteo_ultimoNew(QStringLiteral("MIC"), QStringLiteral("UY1006004525"), 0, 42));
    EXPECT_EQ(entero(QStringLiteral("select mic from TR600018")), 45);
    EXPECT_EQ(contador_crt(k, 0), 41);
    // The kind of document is compared with its capitals: crt is not CRT, so no counter is chosen
    // and nothing moves.
    EXPECT_EQ(gl_empresa->registro_numero(QStringLiteral("crt"), QStringLiteral("UY1006004625"), 0, 42),
              empresa::Registro::SinCambio);
    // Starts at -1 to show that the call itself writes the 0 for an unknown kind.
    int numero = -1;
    EXPECT_EQ(gl_empresa->doyNumeroFormateadoPorEmpresaPais(QStringLiteral("crt"), 0, numero), QString());
    EXPECT_EQ(numero, 0);
}

TEST_P(PruebaEmpresas, PropuestaSinFilaYFilaPorDefecto)
{
    RelojFijo reloj(kJunio2025);
    creo();
    const int sin = nueva_empresa(QStringLiteral("SIN NUMERACION"));
    gl_empresa->cargo(sin);
    int numero = -1;
    EXPECT_EQ(gl_empresa->doyNumeroFormateadoPorEmpresaPais(QStringLiteral("CRT"), 0, numero), QString());
    EXPECT_EQ(numero, 0);
    // With no row for the country and no default row there is nothing to advance, and recording
    // must not create a row by itself.
    EXPECT_EQ(gl_empresa->registro_numero(QStringLiteral("CRT"), QStringLiteral("X1"), 32, 0),
              empresa::Registro::SinCambio);
    EXPECT_EQ(cuento(QStringLiteral("TR600018")), 0);

    const int k = nueva_empresa(QStringLiteral("DEFECTO"), {{0, 9, "UY@0000"}});
    gl_empresa->cargo(k);
    // The proposal has no fallback to the default row: the editors ask for country 0 themselves.
    EXPECT_EQ(gl_empresa->doyNumeroFormateadoPorEmpresaPais(QStringLiteral("CRT"), 32, numero), QString());
    EXPECT_EQ(numero, 0);
    // The stored 9 gives 10, padded to four digits by 0000: UY0010.
    EXPECT_EQ(gl_empresa->doyNumeroFormateadoPorEmpresaPais(QStringLiteral("CRT"), 0, numero), QStringLiteral("UY0010"));
    EXPECT_EQ(numero, 10);
    // Recording for a destination without its own row advances the default row.
    EXPECT_EQ(gl_empresa->registro_numero(QStringLiteral("CRT"), QStringLiteral("UY0010"), 32, 10),
              empresa::Registro::Registrado);
    EXPECT_EQ(contador_crt(k, 0), 10);
    // The proposal moves on to 11 without another load, so recording also updates the counter held
    // in memory, even though it was the default row that advanced.
    EXPECT_EQ(gl_empresa->doyNumeroFormateadoPorEmpresaPais(QStringLiteral("CRT"), 0, numero), QStringLiteral("UY0011"));
}

TEST_P(PruebaEmpresas, FilaDeDestinoConFormatoVacio)
{
    RelojFijo reloj(kJunio2025);
    creo();
    // The destination has a row of its own, with a counter but no format, which is a different
    // case from having no row at all.
    const int k = nueva_empresa(QStringLiteral("DESTINO"), {{0, 9, "UY@0000"}, {32, 3, ""}});
    gl_empresa->cargo(k);
    int numero = 0;
    EXPECT_EQ(gl_empresa->doyNumeroFormateadoPorEmpresaPais(QStringLiteral("CRT"), 32, numero), QString());
    // The text is empty for lack of a format, but the number is still the row's counter plus one,
    // 3 + 1 = 4. A caller has to look at the text to know whether there is a proposal.
    EXPECT_EQ(numero, 4);
    // The editors then use the default row's number; recording looks at the destination row,
    // reads no counter from the number, and changes nothing.
    EXPECT_EQ(gl_empresa->registro_numero(QStringLiteral("CRT"), QStringLiteral("UY0010"), 32, 10),
              empresa::Registro::SinCambio);
    EXPECT_EQ(contador_crt(k, 0), 9);
    EXPECT_EQ(contador_crt(k, 32), 3);
}

TEST_P(PruebaEmpresas, DosFilasDeUnPais)
{
    RelojFijo reloj(kJunio2025);
    creo();
    // Stored by company and country, two rows of one country would become two copies of the
    // later one: the save is refused before any row is written.
    EXPECT_THROW(nueva_empresa(QStringLiteral("DOBLE"), {{32, 10, "AR@0000"}, {32, 20, "AR@0000"}}), ErrorBase);
    EXPECT_EQ(cuento(QStringLiteral("TR600018")), 0);
}

TEST_P(PruebaEmpresas, ContadorMasCortoQueElNumeroSeEscribeEntero)
{
    RelojFijo reloj(kJunio2025);
    creo();
    // The next number, 12345, has five digits and the format has four places. Cutting it to fit
    // would repeat numbers already used, so it is written whole after the prefix.
    const int k = nueva_empresa(QStringLiteral("GRANDE"), {{0, 12344, "UY1006@00##"}});
    gl_empresa->cargo(k);
    int numero = 0;
    EXPECT_EQ(gl_empresa->doyNumeroFormateadoPorEmpresaPais(QStringLiteral("CRT"), 0, numero),
              QStringLiteral("UY100612345"));
    // Reading has to follow the same rule: after the prefix all five digits are taken as the
    // counter, not just four.
    EXPECT_TRUE(gl_empresa->seteo_ultimoNew(QStringLiteral("CRT"), QStringLiteral("UY100612345"), 0, numero));
    EXPECT_EQ(contador_crt(k, 0), 12345);
}

TEST_P(PruebaEmpresas, UnNumeroYaTomadoPorOtroPuestoNoSeRegistraDosVeces)
{
    RelojFijo reloj(kJunio2025);
    creo();
    const int k = nueva_empresa(QStringLiteral("DOS PUESTOS"), {{0, 41, "UY@0000@yy"}});
    // A second connection plays the part of another workstation. It is declared before puesto2,
    // which uses it, so it is also destroyed after it.
    auto otra = otra_conexion();
    ASSERT_TRUE(otra);
    empresa puesto2(*otra);
    // Both records now hold the counter 41, and from here on neither learns of the other's changes
    // until it loads or records again.
    gl_empresa->cargo(k);
    puesto2.cargo(k);
    int n1 = 0, n2 = 0;
    const QString p1 = gl_empresa->doyNumeroFormateadoPorEmpresaPais(QStringLiteral("CRT"), 0, n1);
    const QString p2 = puesto2.doyNumeroFormateadoPorEmpresaPais(QStringLiteral("CRT"), 0, n2);
    EXPECT_EQ(p1, p2);     // both proposed the same number
    EXPECT_EQ(gl_empresa->registro_numero(QStringLiteral("CRT"), p1, 0, n1), empresa::Registro::Registrado);
    // The first workstation has stored 42 in the meantime. The second still believes in 41, so
    // recording must check the counter in the database and not the one in memory.
    EXPECT_EQ(puesto2.registro_numero(QStringLiteral("CRT"), p2, 0, n2), empresa::Registro::YaUsado);
    EXPECT_FALSE(puesto2.seteo_ultimoNew(QStringLiteral("CRT"), p2, 0, n2));
    // The second workstation's next proposal is the next free number.
    EXPECT_EQ(puesto2.doyNumeroFormateadoPorEmpresaPais(QStringLiteral("CRT"), 0, n2), QStringLiteral("UY004325"));
    EXPECT_EQ(puesto2.registro_numero(QStringLiteral("CRT"), QStringLiteral("UY004325"), 0, n2),
              empresa::Registro::Registrado);
    EXPECT_EQ(contador_crt(k, 0), 43);

    // A company save from a record loaded before those numbers never moves the counter back...
    gl_empresa->cargo(k);
    puesto2.cargo(k);
    EXPECT_EQ(puesto2.registro_numero(QStringLiteral("CRT"), QStringLiteral("UY005025"), 0, 44),
              empresa::Registro::Registrado);
    gl_empresa->telefono = QStringLiteral("2900");
    gl_empresa->salvo();
    EXPECT_EQ(contador_crt(k, 0), 50);
    // ...while a counter the user changed in the editor is saved as given.
    gl_empresa->cargo(k);
    // The record was loaded with 50, so 7 differs from what was read and counts as the user's
    // decision, even though it goes backwards.
    gl_empresa->Numeraciones.get_item(0).crt = 7;
    gl_empresa->salvo();
    EXPECT_EQ(contador_crt(k, 0), 7);
}

TEST_P(PruebaEmpresas, DosConexionesNumerandoALaVezNuncaRepitenNiRetroceden)
{
    RelojFijo reloj(kJunio2025);
    creo();
    // The counter starts at 0, so the first number recorded must be 1 and, without gaps, the last
    // must equal the count of numbers recorded.
    const int k = nueva_empresa(QStringLiteral("CONCURRENTE"), {{0, 0, "UY@000000"}});
    // First in lockstep: in every round both workstations load the company and are proposed the
    // same number, then both record it at the same moment. Then freely, each as fast as it can.
    constexpr int kRondas = 15;
    constexpr int kLibres = 25;
    // Made for two threads, which meet here twice in each round.
    std::barrier paso(2);
    // One vector for each workstation, here and in registrados. Each thread writes to its own, so
    // no lock is needed, and the main thread reads them after both joins.
    std::vector<empresa::Registro> en_rondas[2];
    std::vector<int> registrados[2];
    std::atomic<bool> fallo{false};
    auto puesto = [&](int i) {
        // The connection is opened inside the thread that uses it, so the two workstations share
        // nothing but the database.
        auto c = otra_conexion();
        if (!c) {
            fallo = true;
            // A thread without a connection still has to arrive twice in each of the 15 rounds, 30
            // times in all. Otherwise the other thread would wait at the barrier for ever and the
            // test would hang instead of failing.
            for (int r = 0; r < kRondas; ++r) {
                paso.arrive_and_wait();
                paso.arrive_and_wait();
            }
            return;
        }
        try {
            empresa e(*c);
            for (int r = 0; r < kRondas; ++r) {
                e.cargo(k);
                int numero = 0;
                const QString propuesto = e.doyNumeroFormateadoPorEmpresaPais(QStringLiteral("CRT"), 0, numero);
                // Neither thread records until both hold a proposal, which makes sure that the two
                // numbers are the same.
                paso.arrive_and_wait();
                const auto resultado = e.registro_numero(QStringLiteral("CRT"), propuesto, 0, numero);
                en_rondas[i].push_back(resultado);
                if (resultado == empresa::Registro::Registrado)
                    registrados[i].push_back(numero);
                // Holds back the next load until both have finished recording, so that both start
                // the next round from the same counter.
                paso.arrive_and_wait();
            }
            int intentos = 0;
            int mios = 0;
            // In the free part, losing a number to the other thread is normal and just leads to
            // another try. The limit on attempts ends the loop if a thread never gets its 25, and
            // the total checked below then fails.
            while (mios < kLibres && ++intentos < 2000) {
                e.cargo(k);
                int numero = 0;
                const QString propuesto = e.doyNumeroFormateadoPorEmpresaPais(QStringLiteral("CRT"), 0, numero);
                const auto r = e.registro_numero(QStringLiteral("CRT"), propuesto, 0, numero);
                if (r == empresa::Registro::Registrado) {
                    registrados[i].push_back(numero);
                    ++mios;
                } else if (r != empresa::Registro::YaUsado) {
                    // A number proposed from a fresh load always fits its own format and lies
                    // above the counter loaded, so apart from recorded and already used no other
                    // result is acceptable here.
                    throw ErrorBase(QStringLiteral("resultado inesperado para ") + propuesto);
                }
            }
        } catch (const ErrorBase& e) {
            ADD_FAILURE() << e.texto().toStdString();
            fallo = true;
        }
    };
    std::thread a(puesto, 0), b(puesto, 1);
    a.join();
    b.join();
    ASSERT_FALSE(fallo);
    // These sizes are asserted because the loop below indexes both vectors by round.
    ASSERT_EQ(en_rondas[0].size(), static_cast<size_t>(kRondas));
    ASSERT_EQ(en_rondas[1].size(), static_cast<size_t>(kRondas));
    for (int r = 0; r < kRondas; ++r) {
        // Of the two that kept the same number, exactly one recorded it.
        const int registrados_ronda = (en_rondas[0][r] == empresa::Registro::Registrado)
                                      + (en_rondas[1][r] == empresa::Registro::Registrado);
        EXPECT_EQ(registrados_ronda, 1) << "ronda " << r;
        // Together with the count of one, this fixes the loser's result: it must be told that the
        // number was already used, not that nothing changed.
        EXPECT_TRUE(en_rondas[0][r] == empresa::Registro::YaUsado || en_rondas[1][r] == empresa::Registro::YaUsado)
            << "ronda " << r;
    }
    // One number for each of the 15 rounds and 25 for each thread afterwards: 15 + 2 * 25 = 65.
    const size_t total = kRondas + 2 * kLibres;
    ASSERT_EQ(registrados[0].size() + registrados[1].size(), total);
    // A set drops repeated values, so a size of 65 means that all the numbers differ. With 1 as
    // the smallest and 65 as the largest, none was skipped either.
    std::set<int> todos(registrados[0].begin(), registrados[0].end());
    todos.insert(registrados[1].begin(), registrados[1].end());
    EXPECT_EQ(todos.size(), total);     // no number recorded twice
    EXPECT_EQ(*todos.begin(), 1);
    EXPECT_EQ(*todos.rbegin(), static_cast<int>(total));
    EXPECT_EQ(contador_crt(k, 0), static_cast<int>(total));
    // Each workstation saw its own numbers only go up.
    for (const auto& r : registrados)
        EXPECT_TRUE(std::is_sorted(r.begin(), r.end()));
}

INSTANCIO_MOTORES(PruebaEmpresas);
