/*
 * Keeps the drivers in TR600028 and turns its rows into records, combo items and list rows. Every
 * query runs on the one inherited `cons`, so each method closes it when done and a new query
 * starts by closing and clearing it. The two list methods only write the SQL text; lleno_lista
 * opens it and builds the rows. Country and document type are stored as codes, and their names
 * come from the reference objects the caller hands over.
 */
#include "parties/te_chofer.h"

#include "parties/referencias_partes.h"

namespace dravolt {

std::unique_ptr<chofer> gl_chofer;

chofer::chofer(DBConn& db) : maestro(db)
{
    // The table statement stands first because both indexes are built on it.
    se_creo_tabla = aseguro_tablas(
        {QStringLiteral("create table TR600028 (\n"
                        "codigo integer,\n"
                        "nombre varchar(240),\n"
                        "direccion varchar(240),\n"
                        "telefono1 varchar(100),\n"
                        "nro_doc varchar(15),\n"
                        "pais integer,\n"
                        "tipo_doc integer)"),
         QStringLiteral("create index TR600028PX on TR600028 (codigo)"),
         QStringLiteral("create index TR600028X01 on TR600028 (nombre)")});
}

void chofer::inicializo()
{
    olvido_guardado_incierto();
    Codigo = 0;
    nombre.clear();
    direccion.clear();
    pais = 0;
    tipo_doc = 0;
    nro_doc.clear();
    telefono1.clear();
}

bool chofer::cargo(int cod)
{
    // Leaving here, before any assignment, is what keeps the earlier driver intact when the key
    // has no row.
    if (!abro_fila(QStringLiteral("TR600028"), cod))
        return false;
    Codigo = cod;
    nombre = cons.FieldByName(QStringLiteral("nombre")).AsString();
    // Address and document number lose their outer spaces on loading, while name and telephone are
    // kept as stored.
    direccion = cons.FieldByName(QStringLiteral("direccion")).AsString().trimmed();
    pais = cons.FieldByName(QStringLiteral("pais")).AsInteger();
    tipo_doc = cons.FieldByName(QStringLiteral("tipo_doc")).AsInteger();
    nro_doc = cons.FieldByName(QStringLiteral("nro_doc")).AsString().trimmed();
    telefono1 = cons.FieldByName(QStringLiteral("telefono1")).AsString();
    cons.Close();
    return true;
}

bool chofer::CargoPorNombre(const QString& c)
{
    int cod = 0;
    // The text is compared as given, without the trimming and upper-casing that doy_codigo
    // applies. The name only yields a key; cargo then reads the full row with it.
    if (!primer_codigo({QStringLiteral("select codigo from TR600028 where nombre=") + comillas(c)}, cod))
        return false;
    Codigo = cod;
    return cargo(cod);
}

void chofer::salvo()
{
    // The columns are built inside a callback that guardo runs, and each text is passed with the
    // width of its column, for example 15 for nro_doc.
    guardo(Codigo, QStringLiteral("TR600028"), [this] {
        return Columnas{
            {QStringLiteral("nombre"), valor_texto(nombre, kNombre, "nombre")},
            {QStringLiteral("direccion"), valor_texto(direccion, kDireccion, "direccion")},
            {QStringLiteral("tipo_doc"), QVariant(tipo_doc)},
            {QStringLiteral("nro_doc"), valor_texto(nro_doc, kNroDoc, "nro_doc")},
            {QStringLiteral("telefono1"), valor_texto(telefono1, kTelefono1, "telefono1")},
            {QStringLiteral("pais"), QVariant(pais)},
        };
    });
}

void chofer::elimino(int cod)
{
    // Trucks that name this driver are not touched here; camiones::elimino_chofer is what sets
    // their driver to 0.
    ejecuto({QStringLiteral("delete from TR600028"), QStringLiteral("where codigo=") + numero(cod)});
}

QString chofer::doy_nombre(int cod)
{
    return primer_texto({QStringLiteral("select nombre from TR600028 where codigo=") + numero(cod)});
}

int chofer::doy_codigo(const QString& nombre_buscado)
{
    // A search for " juan perez " looks for 'JUAN PEREZ', so it relies on names being stored in
    // capitals wherever the database compares case.
    return primer_entero({QStringLiteral("select codigo from TR600028 where nombre=")
                          + comillas(nombre_buscado.trimmed().toUpper())});
}

void chofer::cargo_combo(ListaItems& combo)
{
    combo.limpio();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select nombre, codigo from TR600028"));
    cons.SQL.Add(QStringLiteral("order by nombre"));
    cons.AbroPreparada({});   // parsed once per connection: editors fill the list at every opening
    // The rows are added between comienzo_cambios and termino_cambios, so the two calls must stay
    // paired around the loop.
    combo.comienzo_cambios();
    for (; !cons.Eof(); cons.Next())
        combo.agrego(cons.Fields(0).AsString(), cons.Fields(1).AsInteger());
    combo.termino_cambios();
    cons.Close();
}

// Expects `cons` closed with its SQL already written by the caller, and the list already emptied.
// The query must return all the columns read below, which is why both callers select *.
void chofer::lleno_lista(ListaItems& lista, TPaises& paises, Tipo_Doc_Personal& tipos_documento, bool marcado)
{
    // Both lookups get the code from the driver row and ask the reference object for the name, so
    // the query needs no join.
    CacheNombres pais_de([&paises](int c) { return nombre_pais_referencia(paises, c); });
    CacheNombres tipo_de([&tipos_documento](int c) { return nombre_tipo_doc_personal_referencia(tipos_documento, c); });
    // Switched on for this opening only and put back at once, because later queries of this object
    // use the same `cons`.
    cons.LeoCompleto = true;
    cons.Open();
    cons.LeoCompleto = false;
    lista.comienzo_cambios();
    for (; !cons.Eof(); cons.Next()) {
        lista.agrego_fila({cons.FieldByName(QStringLiteral("nombre")).AsString(),
                           cons.FieldByName(QStringLiteral("direccion")).AsString().trimmed(),
                           pais_de(cons.FieldByName(QStringLiteral("pais")).AsInteger()),
                           tipo_de(cons.FieldByName(QStringLiteral("tipo_doc")).AsInteger()),
                           cons.FieldByName(QStringLiteral("nro_doc")).AsString().trimmed(),
                           cons.FieldByName(QStringLiteral("telefono1")).AsString()},
                          cons.FieldByName(QStringLiteral("codigo")).AsInteger(), marcado);
    }
    lista.termino_cambios();
    cons.Close();
}

void chofer::listaParaExportar(ListaItems& lista, TPaises& paises, Tipo_Doc_Personal& tipos_documento)
{
    lista.limpio();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from TR600028"));
    cons.SQL.Add(QStringLiteral("order by nombre"));
    lleno_lista(lista, paises, tipos_documento, true);
}

void chofer::listaPorNombreDocumento(ListaItems& lista, TPaises& paises, Tipo_Doc_Personal& tipos_documento,
                                     const QString& nombre_buscado, const QString& documento)
{
    lista.limpio();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from TR600028"));
    // A condition that is always true lets each optional filter start with "and", whichever are
    // present. With only a document given, the text becomes "where 1 = 1 and" plus the test on
    // nro_doc; with neither, every driver is listed.
    cons.SQL.Add(QStringLiteral("where 1 = 1"));
    if (!nombre_buscado.isEmpty())
        cons.SQL.Add(QStringLiteral("and ") + contiene(QStringLiteral("nombre"), nombre_buscado));
    if (!documento.isEmpty())
        cons.SQL.Add(QStringLiteral("and ") + contiene(QStringLiteral("nro_doc"), documento));
    cons.SQL.Add(QStringLiteral("order by nombre"));
    lleno_lista(lista, paises, tipos_documento, false);
}

}  // namespace dravolt
