/*
 * Keeps each customer as two rows under one key, iclientes for invoicing and TR600001 for
 * transport, with the addenda lines in a third table. Loading takes the inherited invoicing part
 * first and then adds the transport fields. Saving runs the checks of all parts before writing
 * any, then writes iclientes first, since that step settles the key the others use. At
 * construction, an empty iclientes is filled from the TR600001 rows. The remaining methods answer
 * deletion checks, delete a customer from all three tables and repair rows left with key 0.
 */
#include "parties/te_clientes.h"

#include "base/bitacora.h"
#include "database/esquema.h"
#include "database/transaccion.h"

namespace dravolt {

std::unique_ptr<clientes> gl_clientes;

clientes::clientes(DBConn& db, DBConn&) : TClienteFacturacion(db)
{
    // The order matters: the table must exist before its indexes, and removeAt(1) below counts on
    // the unique index being the second statement.
    QStringList sentencias = {
        QStringLiteral("create table TR600001 (\n"
                        "codigo integer,\n"
                        "nombre varchar(240),\n"
                        "domicilio varchar(240),\n"
                        "pais integer,\n"
                        "tipo_doc integer,\n"
                        "nro_doc varchar(30),\n"
                        "CIUNOM varchar(100),\n"
                        "telefono varchar(100),\n"
                        "telefono2 varchar(100),\n"
                        "fax varchar(100),\n"
                        "contacto varchar(100),\n"
                        "contacto2 varchar(100),\n"
                        "mail varchar(200),\n"
                        "despachante integer,\n"
                        "facturacion integer)"),
        QStringLiteral("create unique index TR600001PX on TR600001 (codigo)"),
        QStringLiteral("create index TR600001X01 on TR600001 (nombre)")};
    // The unique index on the code comes only with a new table: upgrade step 69 drops it for
    // good when it renumbers the customers.
    if (esquema::existe_tabla(db, QStringLiteral("TR600001")))
        sentencias.removeAt(1);
    se_creo_tabla = aseguro_tablas(sentencias);
    // The next key is the greatest one plus 1, so 1 is the answer of an iclientes without rows.
    // Once customers are there, later starts skip the copy.
    if (doy_proximo_codigo() == 1)
        copio_a_iclientes_vacia();
}

void clientes::copio_a_iclientes_vacia()
{
    // The rows are walked with a query separate from the record's own `cons`, because the loop
    // saves through this same object.
    TVtxQuery filas(base());
    filas.LeoCompleto = true;
    filas.SQL.Add(QStringLiteral("select * from TR600001"));
    filas.Open();
    if (filas.Eof())
        return;
    TVtxQuery cons1(base());
    // Covers the whole copy and is committed after the loop even when some customers failed; those
    // are logged and left out while the rest stay.
    Transaccion todo(base());
    for (; !filas.Eof(); filas.Next()) {
        auto t = [&](const char* c) { return filas.FieldByName(QLatin1String(c)).AsString(); };
        auto n = [&](const char* c) { return filas.FieldByName(QLatin1String(c)).AsInteger(); };
        // Clears the record on each turn, so that columns TR600001 does not supply cannot carry
        // over from the customer before.
        inicializo();
        Nombre = t("nombre");
        Direccion = t("domicilio");
        NumeroDocumento = t("nro_doc");
        TipoDocumento = n("tipo_doc");
        Inactivo = false;
        // TR600001 has a single document number, so it serves as both the general one and the one
        // for electronic invoices.
        NumeroDocumentoEFact = NumeroDocumento;
        Pais = n("pais");
        diasCredito = 30;
        // Each customer alone: one that cannot be copied leaves neither its key row nor a trace.
        Transaccion fila(base());
        // Asks for the key the customer already has in TR600001, which keeps both tables joined.
        // With Codigo no longer 0, the save below does not take a new key.
        Codigo = cons1.ProximoCodigo(QStringLiteral("iclientes"), n("codigo"), QStringLiteral("codigo"));
        // Calls the invoicing save by its full name: clientes::salvo would also write TR600001,
        // which is the source being read. The false leaves the addenda out.
        if (TClienteFacturacion::salvo(false))
            fila.commit();
        else
            qCWarning(lcBD).noquote() << "No se copió a iclientes el cliente" << n("codigo") << ":" << error_guardado();
    }
    todo.commit();
    // Leaves the object blank, since otherwise the last customer copied would still be loaded in
    // it.
    inicializo();
}

void clientes::limpio_transporte()
{
    // Shared by inicializo and by cargo_por_id when the transport row is missing, so a new
    // transport field has to be cleared here to be covered in both cases.
    telefono1.clear();
    ciudad.clear();
    telefono2.clear();
    fax.clear();
    contacto1.clear();
    contacto2.clear();
    email.clear();
    facturacion = 0;
    Despachante = 0;
}

void clientes::inicializo()
{
    TClienteFacturacion::inicializo();
    limpio_transporte();
}

bool clientes::cargo_por_id(int cod, bool cargoAdenda)
{
    // An unknown key ends the load before the transport fields are touched, so they still match
    // the customer already in the record.
    if (!TClienteFacturacion::cargo(cod, cargoAdenda))
        return false;
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from TR600001 where codigo=") + numero(cod));
    cons.Open();
    if (cons.Eof()) {
        // No waybill row: nothing of the customer loaded before may stay in the record.
        limpio_transporte();
    } else {
        auto t = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsString(); };
        auto n = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsInteger(); };
        ciudad = t("ciunom");
        telefono1 = t("telefono");
        telefono2 = t("telefono2");
        fax = t("fax");
        contacto1 = t("contacto");
        contacto2 = t("contacto2");
        facturacion = n("facturacion");
        Despachante = n("despachante");
        email = t("mail");
    }
    cons.Close();
    // A type already stored wins; only 0 is replaced. A customer with personal type 1 gets 3, and
    // a personal type outside 1 to 3 leaves it at 0. The derived value stays in memory until the
    // customer is saved.
    if (TipoDocumentoDGI == 0) {
        switch (TipoDocumento) {
        case 1: TipoDocumentoDGI = 3; break;
        case 2: TipoDocumentoDGI = 2; break;
        case 3: TipoDocumentoDGI = 5; break;
        default: break;
        }
    }
    return true;
}

// Name, address and document number are checked again because TR600001 has widths of its own. A
// document number of 50 characters fits the 100 of iclientes but not the 30 allowed here, and it
// must be caught before either table is written.
void clientes::verifico_transporte() const
{
    verifico_ancho(Nombre, kNombre, "nombre");
    verifico_ancho(Direccion, kDomicilio, "domicilio");
    verifico_ancho(NumeroDocumento, kNroDoc, "nro_doc");
    verifico_ancho(telefono1, kTelefono, "telefono");
    verifico_ancho(ciudad, kCiudad, "ciunom");
    verifico_ancho(telefono2, kTelefono, "telefono2");
    verifico_ancho(fax, kFax, "fax");
    verifico_ancho(contacto1, kContacto, "contacto");
    verifico_ancho(contacto2, kContacto, "contacto2");
    verifico_ancho(email, kMail, "mail");
}

void clientes::escribo_transporte()
{
    // The update below can only change a row that exists, so the row for this key has to be
    // settled first. Codigo must already hold the final key, which is why escribo_cliente runs
    // earlier in the save.
    cons.ProximoCodigo(QStringLiteral("TR600001"), Codigo, QStringLiteral("codigo"));
    ejecuto({
        QStringLiteral("update TR600001 set "),
        QStringLiteral("nombre=") + texto(Nombre, kNombre, "nombre") + QLatin1Char(','),
        QStringLiteral("domicilio=") + texto(Direccion, kDomicilio, "domicilio") + QLatin1Char(','),
        QStringLiteral("tipo_doc=") + numero(TipoDocumento) + QLatin1Char(','),
        QStringLiteral("nro_doc=") + texto(NumeroDocumento, kNroDoc, "nro_doc") + QLatin1Char(','),
        QStringLiteral("telefono=") + texto(telefono1, kTelefono, "telefono") + QLatin1Char(','),
        QStringLiteral("pais=") + numero(Pais) + QLatin1Char(','),
        QStringLiteral("ciunom=") + texto(ciudad, kCiudad, "ciunom") + QLatin1Char(','),
        QStringLiteral("telefono2=") + texto(telefono2, kTelefono, "telefono2") + QLatin1Char(','),
        QStringLiteral("fax=") + texto(fax, kFax, "fax") + QLatin1Char(','),
        QStringLiteral("contacto=") + texto(contacto1, kContacto, "contacto") + QLatin1Char(','),
        QStringLiteral("contacto2=") + texto(contacto2, kContacto, "contacto2") + QLatin1Char(','),
        QStringLiteral("mail=") + texto(email, kMail, "mail") + QLatin1Char(','),
        QStringLiteral("facturacion=") + numero(facturacion) + QLatin1Char(','),
        QStringLiteral("despachante=") + numero(Despachante),
        QStringLiteral("where codigo=") + numero(Codigo),
    });
}

bool clientes::salvo(bool guardarAdenda)
{
    // The first callback only checks, the second only writes. All three checks come before the
    // first write, so a transport text that is too long is found while iclientes is still
    // untouched. Among the writes, escribo_cliente must stay first: it gives a new customer the
    // Codigo that the addenda and TR600001 rows are stored under.
    return guardo_cliente(
        [this] {
            verifico_cliente();
            verifico_facturacion();
            verifico_transporte();
        },
        [this, guardarAdenda] {
            escribo_cliente();
            escribo_facturacion(guardarAdenda);
            escribo_transporte();
        });
}

void clientes::cargo_combo_por_pais(ListaItems& combo, int pais)
{
    combo.limpio();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select nombre, codigo from iclientes"));
    // The filter reads the country from iclientes, not from the copy in TR600001.
    if (pais > 0)
        cons.SQL.Add(QStringLiteral("where pais=") + numero(pais));
    cons.SQL.Add(QStringLiteral("order by nombre"));
    cons.Open();
    combo.comienzo_cambios();
    for (; !cons.Eof(); cons.Next())
        combo.agrego(cons.Fields(0).AsString(), cons.Fields(1).AsInteger());
    combo.termino_cambios();
    cons.Close();
}

bool clientes::get_facturacion(int cod)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from TR600001 where codigo = ") + numero(cod));
    cons.Open();
    // Eof is tested first, so a customer without a transport row answers false and no field is
    // read from an empty result. Only values above 0 count as set.
    const bool r = !cons.Eof() && cons.FieldByName(QStringLiteral("facturacion")).AsInteger() > 0;
    cons.Close();
    return r;
}

bool clientes::tiene_documentos(const char* tabla, int cod)
{
    const QString t = QLatin1String(tabla);
    // Looks for the table and its cod_cli column before counting, so the count is only run where
    // it can work.
    if (!sondeo(t, QStringLiteral("cod_cli")))
        return false;   // a database without the previous version's table has no such documents
    // The table name is joined into the statement as it is, so it must remain a fixed name, as in
    // the three methods below.
    return primer_entero({QStringLiteral("SELECT COUNT(numero) as cantidad"), QStringLiteral("FROM ") + t,
                          QStringLiteral("WHERE cod_cli =") + numero(cod)})
           > 0;
}

bool clientes::tieneFacturas(int cod)
{
    return tiene_documentos("TR000043", cod);
}

bool clientes::tieneRecibos(int cod)
{
    return tiene_documentos("TR000046", cod);
}

bool clientes::tieneNotasCredito(int cod)
{
    return tiene_documentos("TR000051", cod);
}

void clientes::elimino(int cod)
{
    // One transaction for the three deletes, so a failure midway cannot leave addenda or a
    // transport row without their customer. The deletion checks above are not run here; a caller
    // that wants them must ask first.
    Transaccion t(base());
    // Removes the iclientes row only, which is why the other two tables are handled by the
    // statements that follow.
    eliminar(cod);
    ejecuto({QStringLiteral("delete from iclientesAdendas"), QStringLiteral("where codigo=") + numero(cod)});
    ejecuto({QStringLiteral("delete from TR600001"), QStringLiteral("where codigo=") + numero(cod)});
    t.commit();
}

void clientes::cargoLvClientesInconsistentes(ListaItems& lv)
{
    // From here on the list is in the middle of a change, so every way out, including the catch,
    // has to call termino_cambios.
    lv.comienzo_cambios();
    lv.limpio();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select ic.codigo, ic.nombre from iclientes ic"));
    // The join goes through codOld because codigo no longer identifies these rows. A transport row
    // with codigo 0 and codOld 57 brings up customer 57 of iclientes.
    cons.SQL.Add(QStringLiteral("INNER JOIN TR600001 c on (c.codOld = ic.codigo)"));
    cons.SQL.Add(QStringLiteral("WHERE c.codigo = 0"));
    try {
        cons.Open();
        for (; !cons.Eof(); cons.Next()) {
            const int cod = cons.Fields(0).AsInteger();
            lv.agrego_fila({QString::number(cod), cons.Fields(1).AsString()}, cod, false);
        }
    } catch (...) {
        // The cursor is closed and the list change ended before the error goes on to the caller,
        // so both can be used again after a failed query.
        cons.Close();
        lv.termino_cambios();
        throw;
    }
    cons.Close();
    lv.termino_cambios();
}

void clientes::solucionarInconsistencias()
{
    try {
        // Both conditions limit the repair. A row with codigo 0 and codOld 57 gets 57 back, a row
        // with codigo 12 is left alone, and one without an earlier key stays at 0. Running it
        // again therefore changes nothing more.
        ejecuto({QStringLiteral("UPDATE TR600001 SET"), QStringLiteral("codigo = codOld"),
                 QStringLiteral("WHERE (codOld > 0)"), QStringLiteral("AND   (codigo = 0)")});
    } catch (const ErrorBase& e) {
        // The database's own text is kept after the prefix, so the message shows both the step
        // that failed and its cause.
        throw ErrorBase(QStringLiteral("No fue posible actualizar los codigo. ERROR: ") + e.texto());
    }
}

}  // namespace dravolt
