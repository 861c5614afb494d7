/*
 * Keeps the customer record, one customer at a time in the object's fields, and answers look-ups
 * on the iclientes table. TClienteFacturacion extends it with billing columns in the same table
 * and with note lines in iclientesAdendas. Both classes save through guardo_cliente, which takes a
 * checking step and a writing step, so the derived class adds its own part to each and the whole
 * record is stored in one transaction. Codigo ties the parts together: 0 means a new customer, and
 * the key set by escribo_cliente is the one the billing data is written under.
 */
#include "parties/obj_cliente.h"

#include "base/bitacora.h"
#include "database/consultas.h"
#include "database/transaccion.h"

namespace dravolt {

// --- TCliente ------------------------------------------------------------------------------------

TCliente::TCliente(DBConn& db) : maestro(db)
{
    // The index and the telephone column are separate statements because aseguro_tablas adds just
    // what is lacking: a database that already has iclientes without telefono gains the column and
    // keeps its rows. cargo and escribo_cliente rely on that column being there.
    aseguro_tablas({QStringLiteral("create table iclientes(\n"
                                   "codigo integer,\n"
                                   "nombre varchar(240),\n"
                                   "direccion varchar(240),\n"
                                   "tipodocumento integer,\n"
                                   "tipodocumentoDGI integer,\n"
                                   "numerodocumento varchar(100),\n"
                                   "numerodocumentoefact varchar(100),\n"
                                   "pais integer,\n"
                                   "inactivo integer)"),
                    QStringLiteral("create unique index iclientesPX on iclientes (codigo)"),
                    QStringLiteral("alter table iclientes add telefono varchar(200)")});
}

void TCliente::inicializo()
{
    // The fields are about to describe another customer, so an unresolved save of the previous one
    // must not be taken for this one's. Codigo 0 then makes the next save insert a row instead of
    // updating one.
    olvido_guardado_incierto();
    Codigo = 0;
    Nombre.clear();
    Direccion.clear();
    NumeroDocumento.clear();
    TipoDocumento = 0;
    TipoDocumentoDGI = 0;
    Inactivo = false;
    NumeroDocumentoEFact.clear();
    Pais = 0;
    NumeroTelefono.clear();
}

bool TCliente::cargo(int Cod)
{
    // When there is no such row the fields are left as they were, still describing the customer
    // loaded before.
    if (!abro_fila({QStringLiteral("select * from iclientes"), QStringLiteral("where codigo=") + numero(Cod)}))
        return false;
    auto t = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsString(); };
    auto n = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsInteger(); };
    Codigo = n("codigo");
    Nombre = t("nombre");
    Direccion = t("direccion");
    NumeroDocumento = t("numerodocumento");
    TipoDocumento = n("tipodocumento");
    // Only the value 1 marks a customer as inactive; another number is read as active.
    // escribo_cliente stores 1 or 0 to match.
    Inactivo = n("inactivo") == 1;
    NumeroDocumentoEFact = t("numerodocumentoefact");
    Pais = n("pais");
    NumeroTelefono = t("Telefono");
    TipoDocumentoDGI = n("tipoDocumentoDGI");
    cons.Close();
    return true;
}

// Checks the widths before a transaction is opened. The same limits are applied again by
// valor_texto when the values are built, so a width changed here must be changed there too.
void TCliente::verifico_cliente() const
{
    verifico_ancho(Nombre, kNombre, "nombre");
    verifico_ancho(Direccion, kDireccion, "direccion");
    verifico_ancho(NumeroDocumento, kNumeroDocumento, "numerodocumento");
    verifico_ancho(NumeroDocumentoEFact, kNumeroDocumentoEFact, "numerodocumentoefact");
    verifico_ancho(NumeroTelefono, kTelefono, "telefono");
}

void TCliente::escribo_cliente()
{
    // The billing columns of the same table are not listed, so an update through TCliente leaves
    // their stored values alone.
    const Columnas columnas{
        {QStringLiteral("nombre"), valor_texto(Nombre, kNombre, "nombre")},
        {QStringLiteral("numerodocumento"), valor_texto(NumeroDocumento, kNumeroDocumento, "numerodocumento")},
        {QStringLiteral("numerodocumentoefact"),
         valor_texto(NumeroDocumentoEFact, kNumeroDocumentoEFact, "numerodocumentoefact")},
        {QStringLiteral("tipodocumento"), QVariant(TipoDocumento)},
        {QStringLiteral("tipodocumentoDGI"), QVariant(TipoDocumentoDGI)},
        {QStringLiteral("pais"), QVariant(Pais)},
        {QStringLiteral("inactivo"), QVariant(Inactivo ? 1 : 0)},
        {QStringLiteral("telefono"), valor_texto(NumeroTelefono, kTelefono, "telefono")},
        {QStringLiteral("direccion"), valor_texto(Direccion, kDireccion, "direccion")},
    };
    // Must run inside the transaction that guardo_registro opens. A new customer gets its key
    // here, and code that runs later in the same save reads it from Codigo.
    Codigo = escribo_registro(QStringLiteral("iclientes"), Codigo, columnas);
}

bool TCliente::guardo_cliente(const std::function<void()>& verifico, const std::function<void()>& escribo)
{
    m_error.clear();
    // Kept for the log line, which names the record as it was when the save began: 0 for a new
    // customer, whatever Codigo held during the attempt.
    const int antes = Codigo;
    try {
        // Runs ahead of guardo_registro so that a text that is too long is refused without
        // touching the database.
        verifico();
        guardo_registro(Codigo, escribo);
        return true;
    } catch (const ErrorBase& e) {
        m_error = e.texto();
        qCWarning(lcBD).noquote() << "No se pudo guardar el cliente" << antes << ":" << e.texto();
        return false;
    }
}

bool TCliente::salvo()
{
    return guardo_cliente([this] { verifico_cliente(); }, [this] { escribo_cliente(); });
}

// Looks for the exact name first and falls back on the business name, giving 0 when neither
// matches. Inactive customers are found too, since there is no condition on inactivo.
int TCliente::DoyCodigo(const QString& nombre)
{
    int r = 0;
    if (primer_codigo({QStringLiteral("select codigo from iclientes"),
                       QStringLiteral("where nombre=") + comillas(nombre)},
                      r))
        return r;
    // TCliente does not create razonsocial; TClienteFacturacion adds it. On a database without the
    // column the query fails, and intento contains that failure, so r stays 0 and the name simply
    // counts as not found.
    intento(base(), [&] {
        r = primer_entero({QStringLiteral("select codigo from iclientes"),
                           QStringLiteral("where razonsocial=") + comillas(nombre)});
    });
    return r;
}

QString TCliente::DoyNombrePorCodigo(int Cod)
{
    // The key is sent as the value of "?", so the statement text is the same for each customer and
    // one prepared query serves them all.
    return texto_por_clave(QStringLiteral("select nombre from iclientes where codigo=?"), Cod);
}

void TCliente::cargo_combo(ListaItems& lista, bool todos)
{
    lista.limpio();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select nombre, codigo  from iclientes"));
    cons.SQL.Add(QStringLiteral("where ((nombre is not null) and (nombre>") + comillas(QString()) + QStringLiteral("))"));
    if (!todos)
        cons.SQL.Add(QStringLiteral("and inactivo = 0"));
    cons.SQL.Add(QStringLiteral("order by nombre"));
    cons.Open();
    // The additions are bracketed so that the list takes them as one change.
    lista.comienzo_cambios();
    for (; !cons.Eof(); cons.Next())
        lista.agrego(cons.Fields(0).AsString(), cons.Fields(1).AsInteger());
    lista.termino_cambios();
    cons.Close();
}

// The record being edited is excluded by its own code, since otherwise saving it unchanged would
// report its own name as taken. Inactive customers do not count, so their names can be used again.
bool TCliente::existe_nombre(int cod, const QString& nom)
{
    // "acme sa " is the same customer as "ACME SA".
    return hay_filas({QStringLiteral("select codigo from iclientes"),
                      QStringLiteral("where ") + condicion_igual_plegada(cons, QStringLiteral("nombre"), nom),
                      QStringLiteral("and codigo<>") + numero(cod), QStringLiteral("and inactivo = 0 ")});
}

// Number and type must both match: the same number under another document type is no duplicate.
// Unlike existe_nombre, the comparison is on the exact text.
bool TCliente::existe_tipoNumeroDocumento(int cod, int tip, const QString& num)
{
    return hay_filas({QStringLiteral("select codigo from iclientes"),
                      QStringLiteral("where numerodocumento=") + comillas(num),
                      QStringLiteral("and tipodocumento=") + numero(tip), QStringLiteral("and codigo<>") + numero(cod),
                      QStringLiteral("and inactivo = 0")});
}

// With 41 as the highest code this gives 42. It is only a read and reserves nothing; a record
// saved with Codigo 0 gets its key from escribo_registro.
int TCliente::doy_proximo_codigo()
{
    return primer_entero({QStringLiteral("select max(codigo) from iclientes")}) + 1;
}

void TCliente::eliminar(int cod)
{
    ejecuto(QStringLiteral("delete from iclientes where codigo = ") + numero(cod));
}

// --- TClienteFacturacion -------------------------------------------------------------------------

TClienteFacturacion::TClienteFacturacion(DBConn& db) : TCliente(db)
{
    // The base constructor has already made sure of iclientes, so the three column additions have
    // a table to work on. The unique index on codigo and orden allows one note line per position
    // for each customer.
    aseguro_tablas({QStringLiteral("create table iclientesAdendas(codigo integer, orden integer, texto varchar(240))"),
                    QStringLiteral("create unique index iclientesAdendasPX on iclientesAdendas (codigo,orden)"),
                    QStringLiteral("alter table iclientes add tipoDocumentoPDF varchar(240)"),
                    QStringLiteral("alter table iclientes add diasCredito integer"),
                    QStringLiteral("alter table iclientes add razonSocial varchar(240)")});
}

void TClienteFacturacion::inicializo()
{
    TCliente::inicializo();
    diasCredito = 0;
    razonSocial.clear();
    TipoDocumentoPDF.clear();
    FAdenda.clear();
}

bool TClienteFacturacion::cargo(int Cod, bool cargoAdenda)
{
    // The base fields come first, and an unknown code ends the load before the billing fields are
    // touched.
    if (!TCliente::cargo(Cod))
        return false;
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("SELECT diasCredito, razonSocial,tipoDocumentoPDF"));
    cons.SQL.Add(QStringLiteral("FROM iclientes"));
    cons.SQL.Add(QStringLiteral("WHERE codigo = ") + numero(Cod));
    cons.Open();
    if (!cons.Eof()) {
        diasCredito = cons.FieldByName(QStringLiteral("diasCredito")).AsInteger();
        razonSocial = cons.FieldByName(QStringLiteral("razonSocial")).AsString();
        TipoDocumentoPDF = cons.FieldByName(QStringLiteral("tipoDocumentoPDF")).AsString();
    }
    cons.Close();
    // Without cargoAdenda the lines in FAdenda are not touched, which spares a query when the note
    // is not needed.
    if (cargoAdenda) {
        FAdenda.clear();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("SELECT texto"));
        cons.SQL.Add(QStringLiteral("FROM iclientesAdendas"));
        cons.SQL.Add(QStringLiteral("WHERE codigo = ") + numero(Cod));
        cons.SQL.Add(QStringLiteral("ORDER BY orden"));
        cons.Open();
        for (; !cons.Eof(); cons.Next())
            FAdenda << cons.Fields(0).AsString();
        cons.Close();
    }
    return true;
}

void TClienteFacturacion::verifico_facturacion() const
{
    verifico_ancho(razonSocial, kRazonSocial, "razonSocial");
    verifico_ancho(TipoDocumentoPDF, kTipoDocumentoPDF, "tipoDocumentoPDF");
    for (const QString& l : FAdenda)
        verifico_ancho(l, kAdenda, "texto");
}

// Must follow escribo_cliente in the same transaction: it is an UPDATE by Codigo, so a new
// customer's row and key have to exist by then.
void TClienteFacturacion::escribo_facturacion(bool guardarAdenda)
{
    ejecuto({QStringLiteral("UPDATE iclientes SET"), QStringLiteral("diasCredito = ") + numero(diasCredito),
             QStringLiteral(",razonSocial = ") + texto(razonSocial, kRazonSocial, "razonSocial"),
             QStringLiteral(",tipoDocumentoPDF=") + texto(TipoDocumentoPDF, kTipoDocumentoPDF, "tipoDocumentoPDF"),
             QStringLiteral("WHERE codigo = ") + numero(Codigo)});
    if (!guardarAdenda)
        return;
    // The stored lines are replaced as a whole. Removing them first keeps the new positions from
    // colliding with old ones in the unique index, and drops the surplus when the note has become
    // shorter.
    ejecuto({QStringLiteral("DELETE"), QStringLiteral("FROM iclientesAdendas"),
             QStringLiteral("WHERE codigo = ") + numero(Codigo)});
    // Positions start at 0 and follow the list, so three lines are stored as 0, 1 and 2, the order
    // cargo reads them back in. An empty list stores none.
    for (int orden = 0; orden < FAdenda.size(); ++orden)
        ejecuto({QStringLiteral("INSERT INTO iclientesAdendas"), QStringLiteral("(codigo,orden,texto)"),
                 QStringLiteral("VALUES ("),
                 numero(Codigo) + QLatin1Char(',') + numero(orden) + QLatin1Char(',')
                     + texto(FAdenda[orden], kAdenda, "texto"),
                 QStringLiteral(")")});
}

// Both checks run before either write, so an overlong note line refuses the save before the
// customer's row is written. With guardarAdenda false the stored note lines stay as they are.
bool TClienteFacturacion::salvo(bool guardarAdenda)
{
    return guardo_cliente(
        [this] {
            verifico_cliente();
            verifico_facturacion();
        },
        [this, guardarAdenda] {
            escribo_cliente();
            escribo_facturacion(guardarAdenda);
        });
}

// Each piece is followed by a line break, the last one included: "ab" and "cd" give
// "ab\r\ncd\r\n".
QString TClienteFacturacion::Adenda() const
{
    QString r;
    for (const QString& l : FAdenda)
        r += l + QStringLiteral("\r\n");
    return r;
}

void TClienteFacturacion::setAdenda(const QString& texto)
{
    FAdenda.clear();
    // Cuts by length alone, without regard to words or line breaks, so that each piece fits its
    // column. A text of 2*kAdenda+1 characters gives two full pieces and one of a single
    // character; an empty text gives none.
    for (int i = 0; i < texto.size(); i += kAdenda)
        FAdenda << texto.mid(i, kAdenda);
}

}  // namespace dravolt
