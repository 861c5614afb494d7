// The customer object: iclientes with its invoicing data and addenda, and TR600001, on both engines.
#include "partes_prueba.h"

#include "base/bitacora.h"

using namespace dravolt;
using namespace dravolt::pruebas;

// The tests share one customer record, the global gl_clientes, so creo() has to run before nuevo()
// or a load. A value set in one step stays in memory until inicializo(), a load or another
// assignment replaces it, which is why several tests clear or reload the record before they check
// it.
class PruebaClientes : public PruebaPartes {
protected:
    // The constructor creates missing tables, adds missing columns and copies old rows, so a test
    // that needs an older schema runs its create table statements before this call. Both arguments
    // are the same connection. The reference points at the object owned by gl_clientes and ends
    // with it.
    clientes& creo()
    {
        gl_clientes = std::make_unique<clientes>(db(), db());
        return *gl_clientes;
    }
    // Clears the shared record, fills it, saves it and returns the key that the save put in
    // Codigo; the new customer stays in the record afterwards. A failed save is reported with
    // EXPECT_TRUE because GoogleTest's ASSERT macros need a function that returns void, so the
    // caller still gets a value back.
    int nuevo(const QString& nombre, int pais = 858, bool inactivo = false)
    {
        clientes& c = *gl_clientes;
        c.inicializo();
        c.Nombre = nombre;
        c.Pais = pais;
        c.Inactivo = inactivo;
        EXPECT_TRUE(c.salvo(true)) << c.error_guardado().toStdString();
        return c.Codigo;
    }
};

TEST_P(PruebaClientes, UnaBaseNuevaRecibeTodasLasColumnasDesdeElPrimerArranque)
{
    clientes& c = creo();
    EXPECT_TRUE(c.se_creo_tabla);
    for (const char* col : {"codigo", "tipodocumentoDGI", "telefono", "tipoDocumentoPDF", "diasCredito", "razonSocial"})
        EXPECT_TRUE(existe_columna(QStringLiteral("iclientes"), QString::fromLatin1(col))) << col;
    for (const char* indice : {"iclientesPX", "iclientesAdendasPX", "TR600001PX", "TR600001X01"})
        EXPECT_TRUE(existe_indice(QString::fromLatin1(indice))) << indice;
    // The very first customer loads and saves with its invoicing data.
    c.inicializo();
    c.Nombre = QStringLiteral("PRIMERO");
    c.diasCredito = 45;
    c.razonSocial = QStringLiteral("PRIMERO S.A.");
    ASSERT_TRUE(c.salvo(true)) << c.error_guardado().toStdString();
    EXPECT_EQ(c.Codigo, 1);
    // Wipes the values just saved, so that the 45 days and the razonSocial checked next must have
    // come from the database.
    c.inicializo();
    ASSERT_TRUE(c.cargo_por_id(1, true));
    EXPECT_EQ(c.diasCredito, 45);
    EXPECT_EQ(c.razonSocial, QStringLiteral("PRIMERO S.A."));
    // A second start creates nothing and does not call itself new.
    clientes otra(db(), db());
    EXPECT_FALSE(otra.se_creo_tabla);
}

TEST_P(PruebaClientes, UnIclientesViejoGanaLasColumnasQueLeFaltan)
{
    // The table stands before creo() runs and lacks the five columns checked below, so the
    // constructor has to alter it instead of creating it.
    ejecuto(QStringLiteral("create table iclientes(codigo integer, nombre varchar(240), direccion varchar(240), "
                           "tipodocumento integer, numerodocumento varchar(100), numerodocumentoefact varchar(100), "
                           "pais integer, inactivo integer)"));
    // The row enters iclientes alone, with no partner in TR600001 and with direccion, pais and the
    // document columns left null; the load must still succeed.
    ejecuto(QStringLiteral("insert into iclientes (codigo, nombre, inactivo) values (4, 'VIEJO', 2)"));
    clientes& c = creo();
    for (const char* col : {"tipoDocumentoDGI", "telefono", "tipoDocumentoPDF", "diasCredito", "razonSocial"})
        EXPECT_TRUE(existe_columna(QStringLiteral("iclientes"), QString::fromLatin1(col))) << col;
    // inactivo 2 loads as active and is written back as 0.
    ASSERT_TRUE(c.cargo_por_id(4, false));
    EXPECT_FALSE(c.Inactivo);
    ASSERT_TRUE(c.salvo(false));
    EXPECT_EQ(entero(QStringLiteral("select inactivo from iclientes where codigo = 4")), 0);
}

TEST_P(PruebaClientes, GuardaAmbasTablasYLasAdendas)
{
    clientes& c = creo();
    c.inicializo();
    // The apostrophe would end an SQL literal early if the name were pasted in as it stands. It
    // goes through the save, the load and the lookup by name.
    c.Nombre = QStringLiteral("O'HARA");
    c.Direccion = QStringLiteral("RUTA 1");
    c.Pais = 858;
    c.TipoDocumento = 2;
    c.NumeroDocumento = QStringLiteral("210000000011");
    c.ciudad = QStringLiteral("MONTEVIDEO");
    c.telefono1 = QStringLiteral("2900");
    c.email = QStringLiteral("x@y.uy");
    c.facturacion = 1;
    c.setAdenda(QString(250, QLatin1Char('a')));     // two lines: 240 and 10
    ASSERT_TRUE(c.salvo(true)) << c.error_guardado().toStdString();
    const int k = c.Codigo;
    EXPECT_EQ(cuento(QStringLiteral("iclientesAdendas"), QStringLiteral("codigo = %1").arg(k)), 2);
    // One salvo() writes both tables: the name is stored in iclientes and again in TR600001, where
    // ciudad goes to the column ciunom.
    EXPECT_EQ(texto(QStringLiteral("select nombre from TR600001 where codigo = %1").arg(k)), QStringLiteral("O'HARA"));
    EXPECT_EQ(texto(QStringLiteral("select ciunom from TR600001 where codigo = %1").arg(k)), QStringLiteral("MONTEVIDEO"));
    EXPECT_EQ(c.doy_codigo(QStringLiteral("O'HARA")), k);

    c.inicializo();
    ASSERT_TRUE(c.cargo_por_id(k, true));
    EXPECT_EQ(c.FAdenda.size(), 2);
    // Adenda() ends each line with CR LF, the last one too, so the 250 characters set come back as
    // 240 + 2 + 10 + 2 = 254. The text read is not identical to the text given to setAdenda().
    EXPECT_EQ(c.Adenda(), QString(240, QLatin1Char('a')) + QStringLiteral("\r\n") + QString(10, QLatin1Char('a'))
                              + QStringLiteral("\r\n"));
    EXPECT_EQ(c.TipoDocumentoDGI, 2);          // derived from document type 2
    EXPECT_EQ(c.email, QStringLiteral("x@y.uy"));
    EXPECT_EQ(c.mailFact(), QStringLiteral("x@y.uy"));
    // departamento() answers with the text that was stored through ciudad; no other field of this
    // customer holds it.
    EXPECT_EQ(c.departamento(), QStringLiteral("MONTEVIDEO"));
    // An empty list with addenda deletes every line of the customer.
    c.FAdenda.clear();
    ASSERT_TRUE(c.salvo(true));
    EXPECT_EQ(cuento(QStringLiteral("iclientesAdendas")), 0);
}

TEST_P(PruebaClientes, LasAdendasDeOtroClienteNoQuedanEnLaLista)
{
    // Both customers pass through the same object and so through the same FAdenda list. A load
    // with addenda must replace the list, not append to it.
    clientes& c = creo();
    const int a = nuevo(QStringLiteral("SIETE"));
    const int b = nuevo(QStringLiteral("OCHO"));
    c.cargo_por_id(a, true);
    c.FAdenda = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    ASSERT_TRUE(c.salvo(true));
    c.cargo_por_id(b, true);
    c.FAdenda = QStringList{QStringLiteral("unica")};
    ASSERT_TRUE(c.salvo(true));
    // Loading a first leaves three lines in the list. The load of b must then give one line, not
    // four and not a mix of both.
    c.cargo_por_id(a, true);
    c.cargo_por_id(b, true);
    EXPECT_EQ(c.FAdenda, QStringList{QStringLiteral("unica")});
    // The line numbers in orden start at 0, so a single line has orden 0.
    EXPECT_EQ(entero(QStringLiteral("select orden from iclientesAdendas where codigo = %1").arg(b)), 0);
    // Without addenda the list keeps what it held.
    c.cargo_por_id(a, false);
    EXPECT_EQ(c.FAdenda, QStringList{QStringLiteral("unica")});
}

TEST_P(PruebaClientes, CargaSinFilaDeTransporteLimpiaEsosCampos)
{
    clientes& c = creo();
    const int a = nuevo(QStringLiteral("CON DATOS"));
    c.cargo_por_id(a, false);
    c.ciudad = QStringLiteral("SALTO");
    c.telefono2 = QStringLiteral("44");
    c.contacto1 = QStringLiteral("ANA");
    c.facturacion = 1;
    c.Despachante = 1;
    ASSERT_TRUE(c.salvo(false));
    const int b = nuevo(QStringLiteral("SIN TRANSPORTE"));
    // Removes the TR600001 row alone. The iclientes row remains, so loading b still returns true,
    // but the fields kept in TR600001 have nowhere to come from.
    ejecuto(QStringLiteral("delete from TR600001 where codigo = %1").arg(b));
    // Loading a just before b fills the shared record with SALTO, 44 and ANA. If b's load did not
    // reset those fields, b would show a's data, and a later save would store it under b.
    ASSERT_TRUE(c.cargo_por_id(a, false));
    EXPECT_EQ(c.ciudad, QStringLiteral("SALTO"));
    ASSERT_TRUE(c.cargo_por_id(b, false));
    EXPECT_EQ(c.ciudad, QString());
    EXPECT_EQ(c.telefono2, QString());
    EXPECT_EQ(c.contacto1, QString());
    EXPECT_EQ(c.facturacion, 0);
    EXPECT_EQ(c.Despachante, 0);
    // Saving it creates its row again; two rows of one key become one.
    ASSERT_TRUE(c.salvo(false));
    EXPECT_EQ(cuento(QStringLiteral("TR600001"), QStringLiteral("codigo = %1").arg(b)), 1);
    EXPECT_FALSE(c.cargo_por_id(999, false));
}

TEST_P(PruebaClientes, TipoDgiDerivadoDelTipoPersonal)
{
    clientes& c = creo();
    struct Caso { int tipo; int dgi_guardado; int dgi_cargado; };
    // Each case gives the document type, the DGI type saved and the DGI type expected after
    // loading. A stored 0 is derived from the document type: 1 gives 3, 2 gives 2, 3 gives 5, and
    // 4 has no match and stays 0. In the last case the stored 4 wins over the 2 that would be
    // derived.
    const Caso casos[] = {{1, 0, 3}, {2, 0, 2}, {3, 0, 5}, {4, 0, 0}, {2, 4, 4}};
    for (const auto& caso : casos) {
        c.inicializo();
        // Gives T2-0 and T2-4 for the two cases of type 2, so their names differ as well.
        c.Nombre = QStringLiteral("T%1-%2").arg(caso.tipo).arg(caso.dgi_guardado);
        c.TipoDocumento = caso.tipo;
        c.TipoDocumentoDGI = caso.dgi_guardado;
        ASSERT_TRUE(c.salvo(false));
        ASSERT_TRUE(c.cargo_por_id(c.Codigo, false));
        EXPECT_EQ(c.TipoDocumentoDGI, caso.dgi_cargado) << caso.tipo << "/" << caso.dgi_guardado;
    }
}

TEST_P(PruebaClientes, UnGuardadoQueFallaNoDejaNadaEscrito)
{
    clientes& c = creo();
    nuevo(QStringLiteral("UNO"));
    // A document number of 31 characters fits iclientes (100) but not TR600001 (30).
    c.inicializo();
    c.Nombre = QStringLiteral("DOS");
    c.NumeroDocumento = QString(31, QLatin1Char('1'));
    EXPECT_FALSE(c.salvo(true));
    EXPECT_TRUE(c.error_guardado().contains(QStringLiteral("nro_doc"))) << c.error_guardado().toStdString();
    // The key goes back to 0 after a failed save, so the record still counts as a new customer
    // when it is saved again.
    EXPECT_EQ(c.Codigo, 0);
    // The one row is UNO. The long number would have fitted in iclientes, yet nothing of DOS stays
    // there, because the two tables are saved together or not at all.
    EXPECT_EQ(cuento(QStringLiteral("iclientes")), 1);
    EXPECT_EQ(cuento(QStringLiteral("TR600001")), 1);
    // A failure of the engine after the key was allocated: no key row stays in any table.
    ejecuto(QStringLiteral("drop table TR600001"));
    // Recreated with two columns, so that the length check passes and the engine itself rejects
    // the save.
    ejecuto(QStringLiteral("create table TR600001 (codigo integer, nombre varchar(240))"));
    // Three characters fit both tables, which leaves the missing columns as the cause of the
    // failure.
    c.NumeroDocumento = QStringLiteral("123");
    EXPECT_FALSE(c.salvo(true));
    EXPECT_FALSE(c.error_guardado().isEmpty());
    EXPECT_EQ(c.Codigo, 0);
    EXPECT_EQ(cuento(QStringLiteral("iclientes")), 1);
    // The count is 0 and not 1 because UNO's row went with the dropped table.
    EXPECT_EQ(cuento(QStringLiteral("TR600001")), 0);
    EXPECT_EQ(cuento(QStringLiteral("iclientesAdendas")), 0);
    // A following good save reports no old reason.
    TCliente& base = c;
    base.Nombre = QStringLiteral("SOLO BASE");
    EXPECT_TRUE(base.salvo());
    EXPECT_TRUE(c.error_guardado().isEmpty());
}

TEST_P(PruebaClientes, NombresDuplicadosYDocumentos)
{
    clientes& c = creo();
    const int activo = nuevo(QStringLiteral("REPETIDO"));
    const int inactivo = nuevo(QStringLiteral("SOLO INACTIVO"), 858, true);
    // The last nuevo() left the inactive customer in the record; without this load the document
    // would be given to that one.
    c.cargo_por_id(activo, false);
    c.TipoDocumento = 2;
    c.NumeroDocumento = QStringLiteral("2100");
    ASSERT_TRUE(c.salvo(false));

    // The first argument is the code to leave out of the search, and 0 leaves out none. A customer
    // being edited passes its own code so that it does not clash with itself.
    EXPECT_TRUE(c.existe_nombre(0, QStringLiteral("REPETIDO")));
    EXPECT_FALSE(c.existe_nombre(activo, QStringLiteral("REPETIDO")));         // itself
    EXPECT_FALSE(c.existe_nombre(0, QStringLiteral("SOLO INACTIVO")));         // only an inactive one
    // Case and surrounding blanks do not make another customer.
    EXPECT_TRUE(c.existe_nombre(0, QStringLiteral("repetido")));
    EXPECT_TRUE(c.existe_nombre(0, QStringLiteral(" Repetido ")));
    EXPECT_FALSE(c.existe_nombre(0, QStringLiteral("REPETIDOS")));
    EXPECT_TRUE(c.existe_tipoNumeroDocumento(0, 2, QStringLiteral("2100")));
    EXPECT_FALSE(c.existe_tipoNumeroDocumento(activo, 2, QStringLiteral("2100")));
    // Type and number have to match together: 2100 exists with type 2, not with type 1.
    EXPECT_FALSE(c.existe_tipoNumeroDocumento(0, 1, QStringLiteral("2100")));
    EXPECT_EQ(c.doy_codigo(QStringLiteral("SOLO INACTIVO")), inactivo);        // inactive ones count
    EXPECT_EQ(c.doy_nombre(inactivo), QStringLiteral("SOLO INACTIVO"));
}

TEST_P(PruebaClientes, CodigoPorNombreOPorRazonSocial)
{
    clientes& c = creo();
    c.inicializo();
    c.Nombre = QStringLiteral("FANTASIA");
    c.razonSocial = QStringLiteral("RAZON 50% S.A.");
    ASSERT_TRUE(c.salvo(false));
    EXPECT_EQ(c.doy_codigo(QStringLiteral("FANTASIA")), c.Codigo);
    EXPECT_EQ(c.doy_codigo(QStringLiteral("RAZON 50% S.A.")), c.Codigo);
    // With SQL LIKE, the _ would match the 5 and the % any run of characters, so this text would
    // find RAZON 50% S.A. The 0 shows that both are compared as plain characters.
    EXPECT_EQ(c.doy_codigo(QStringLiteral("RAZON _0% S.A.")), 0);
    EXPECT_EQ(c.doy_codigo(QStringLiteral("NINGUNO")), 0);
}

TEST_P(PruebaClientes, Combos)
{
    clientes& c = creo();
    // BETA is created before ALFA, so the order expected below can come from sorting by name but
    // not from the order of the keys.
    const int b = nuevo(QStringLiteral("BETA"), 32);
    const int a = nuevo(QStringLiteral("ALFA"), 858);
    const int z = nuevo(QStringLiteral("ZETA"), 858, true);
    // A row without a name, written straight into iclientes. cargo_combo() leaves it out, while
    // cargo_combo_por_pais() lists it, sorted first.
    ejecuto(QStringLiteral("insert into iclientes (codigo, nombre, pais, inactivo) values (20, '', 858, 0)"));
    ListaEnMemoria combo;
    c.cargo_combo(combo, false);
    EXPECT_EQ(combo.textos(), (QStringList{QStringLiteral("ALFA"), QStringLiteral("BETA")}));
    EXPECT_EQ(combo.codigos(), (std::vector<int>{a, b}));
    // The same list is filled again and again; each call replaces the earlier entries, and true
    // adds the inactive customers.
    c.cargo_combo(combo, true);
    EXPECT_EQ(combo.textos(), (QStringList{QStringLiteral("ALFA"), QStringLiteral("BETA"), QStringLiteral("ZETA")}));
    c.cargo_combo_por_pais(combo, 858);
    EXPECT_EQ(combo.textos(), (QStringList{QString(), QStringLiteral("ALFA"), QStringLiteral("ZETA")}));
    EXPECT_EQ(combo.codigos(), (std::vector<int>{20, a, z}));
    // Country 0 means no filter: ALFA, BETA, ZETA and the row without a name make 4.
    c.cargo_combo_por_pais(combo, 0);
    EXPECT_EQ(combo.cantidad(), 4);
}

TEST_P(PruebaClientes, BajaBorraAdendasYConsultaLasTablasViejas)
{
    clientes& c = creo();
    const int b = nuevo(QStringLiteral("COMUN"));
    // This customer gets the last key handed out, and the end of the test relies on that key being
    // given out again once it is deleted.
    const int a = nuevo(QStringLiteral("FACTURADO"));
    c.cargo_por_id(a, true);
    c.FAdenda = QStringList{QStringLiteral("x")};
    c.facturacion = 1;
    ASSERT_TRUE(c.salvo(true));

    // A database without the previous version's tables: no documents, the deletion is allowed.
    EXPECT_TRUE(c.get_facturacion(a));
    EXPECT_FALSE(c.get_facturacion(b));
    EXPECT_FALSE(c.get_facturacion(999));
    EXPECT_FALSE(c.tieneFacturas(a));
    EXPECT_EQ(motivo_para_no_eliminar_cliente(c, a), QString());

    // With the old tables present the checks read them by cod_cli: TR000046 holds the receipts and
    // TR000043 the invoices. The second starts empty, so receipts are the first reason to appear.
    ejecuto(QStringLiteral("create table TR000046 (numero integer, cod_cli integer)"));
    ejecuto(QStringLiteral("insert into TR000046 values (1, %1)").arg(a));
    ejecuto(QStringLiteral("create table TR000043 (numero integer, cod_cli integer)"));
    EXPECT_FALSE(c.tieneFacturas(a));
    EXPECT_TRUE(c.tieneRecibos(a));
    EXPECT_EQ(motivo_para_no_eliminar_cliente(c, a),
              QStringLiteral("No se puede eliminar el cliente porque tiene recibos asociados"));
    ejecuto(QStringLiteral("insert into TR000043 values (7, %1)").arg(a));
    // The customer now has both, and the invoices are named first.
    EXPECT_EQ(motivo_para_no_eliminar_cliente(c, a),
              QStringLiteral("No se puede eliminar el cliente porque tiene facturas asociadas"));
    EXPECT_EQ(motivo_para_no_eliminar_cliente(c, b), QString());     // not invoiced: only the question

    ejecuto(QStringLiteral("create table CRTS (codigo integer, remitente integer)"));
    ejecuto(QStringLiteral("insert into CRTS values (1, %1)").arg(a));
    // The callback receives the deleted code and lets the caller release its own references. Here
    // the CRTS row is kept and its remitente becomes 0.
    baja_cliente(c, a,
                 [&](int cod) { ejecuto(QStringLiteral("update CRTS set remitente=0 where remitente=%1").arg(cod)); });
    EXPECT_EQ(cuento(QStringLiteral("iclientes"), QStringLiteral("codigo = %1").arg(a)), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600001"), QStringLiteral("codigo = %1").arg(a)), 0);
    EXPECT_EQ(cuento(QStringLiteral("iclientesAdendas")), 0);
    EXPECT_EQ(cuento(QStringLiteral("CRTS"), QStringLiteral("remitente = 0")), 1);
    // A new customer that receives the deleted key inherits no addenda.
    const int nuevo_cliente = nuevo(QStringLiteral("HEREDERO"));
    EXPECT_EQ(nuevo_cliente, a);
    c.cargo_por_id(nuevo_cliente, true);
    EXPECT_TRUE(c.FAdenda.isEmpty());
}

TEST_P(PruebaClientes, CopiaTR600001AUnIclientesVacio)
{
    // The old table exists and iclientes does not, which is the state in which the constructor
    // copies the customers over.
    ejecuto(QStringLiteral("create table TR600001 (codigo integer, nombre varchar(240), domicilio varchar(240), "
                           "pais integer, tipo_doc integer, nro_doc varchar(30), CIUNOM varchar(100), "
                           "telefono varchar(100), telefono2 varchar(100), fax varchar(100), contacto varchar(100), "
                           "contacto2 varchar(100), mail varchar(200), despachante integer, facturacion integer)"));
    ejecuto(QStringLiteral("insert into TR600001 (codigo, nombre, domicilio, pais, tipo_doc, nro_doc) "
                           "values (3, 'TRES', 'CALLE 3', 858, 2, '2103')"));
    ejecuto(QStringLiteral("insert into TR600001 (codigo, nombre, pais) values (9, 'NUEVE', 32)"));
    ejecuto(QStringLiteral("insert into TR600001 (codigo, nombre, pais) values (0, 'CERO', 76)"));
    clientes& c = creo();
    // The flag stays false although iclientes was missing until now: a database that already holds
    // TR600001 is not a new one.
    EXPECT_FALSE(c.se_creo_tabla);
    EXPECT_EQ(c.Codigo, 0);                 // the record is left cleared
    EXPECT_TRUE(c.Nombre.isEmpty());
    EXPECT_EQ(cuento(QStringLiteral("iclientes")), 3);
    ASSERT_TRUE(c.cargo_por_id(3, false));
    EXPECT_EQ(c.Nombre, QStringLiteral("TRES"));
    EXPECT_EQ(c.Direccion, QStringLiteral("CALLE 3"));
    // The copy also puts nro_doc in the e-invoice number, and sets 30 credit days, for which the
    // old table has no column.
    EXPECT_EQ(c.NumeroDocumentoEFact, QStringLiteral("2103"));
    EXPECT_EQ(c.diasCredito, 30);
    ASSERT_TRUE(c.cargo_por_id(9, false));
    EXPECT_EQ(c.Pais, 32);
    // The row keyed 0 gets a new key in iclientes and keeps 0 in TR600001.
    const int cero = entero(QStringLiteral("select codigo from iclientes where nombre = 'CERO'"));
    EXPECT_GT(cero, 0);
    EXPECT_NE(cero, 3);
    EXPECT_NE(cero, 9);
    EXPECT_EQ(cuento(QStringLiteral("TR600001"), QStringLiteral("codigo = 0")), 1);
    clientes otra(db(), db());
    EXPECT_EQ(cuento(QStringLiteral("iclientes")), 3);      // copied once only
}

TEST_P(PruebaClientes, ReparacionDeClavesCero)
{
    clientes& c = creo();
    const int a = nuevo(QStringLiteral("HUERFANO"));
    // Sets up the state the repair looks for: the key moved to codOld and codigo left at 0.
    ejecuto(QStringLiteral("alter table TR600001 add codOld integer"));
    ejecuto(QStringLiteral("update TR600001 set codOld = codigo, codigo = 0 where codigo = %1").arg(a));
    ListaEnMemoria lv;
    c.cargoLvClientesInconsistentes(lv);
    ASSERT_EQ(lv.cantidad(), 1);
    EXPECT_EQ(lv.items[0].columnas, (QStringList{QString::number(a), QStringLiteral("HUERFANO")}));
    // The repair copies the key back from codOld, so the customer is found under its own code
    // again and leaves the list.
    c.solucionarInconsistencias();
    EXPECT_EQ(cuento(QStringLiteral("TR600001"), QStringLiteral("codigo = %1").arg(a)), 1);
    c.cargoLvClientesInconsistentes(lv);
    EXPECT_EQ(lv.cantidad(), 0);
    c.solucionarInconsistencias();    // nothing left to repair: no error
    // Without the table the repair statement fails, and the error must reach the caller with its
    // fixed opening text, not be swallowed.
    ejecuto(QStringLiteral("drop table TR600001"));
    try {
        c.solucionarInconsistencias();
        FAIL() << "la reparación no informó el error";
    } catch (const ErrorBase& e) {
        EXPECT_TRUE(e.texto().startsWith(QStringLiteral("No fue posible actualizar los codigo. ERROR: ")));
    }
}

INSTANCIO_MOTORES(PruebaClientes);
