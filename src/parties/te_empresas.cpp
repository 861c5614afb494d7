/*
 * Stores the company row common to every kind of company, and in a second table the categories
 * each company belongs to. The constructor fixes the category of the object, and saves, the name
 * check and the combo list work within it, while lookups by code, name or document number span all
 * categories. Saving goes from verifico_empresa to escribo_empresa inside guardo_registro. The
 * reading, checking and writing steps are separate methods so that a derived class can combine
 * them with rows of its own in one save.
 */
#include "parties/te_empresas.h"

#include "database/transaccion.h"

namespace dravolt {

std::unique_ptr<transportista> gl_transportista;
std::unique_ptr<despachante> gl_despachante;

// The unique index on company and category lets one company belong to several categories, once
// each. The added columns come after the create statements because they alter a table that must
// exist by then.
empresas::empresas(DBConn& db, int tipo_objeto) : maestro(db)
{
    se_creo_tabla = aseguro_tablas(
        {QStringLiteral("create table TR600110 (\n"
                        "codigo integer,\n"
                        "nombre varchar(240),\n"
                        "direccion varchar(240),\n"
                        "ciudad varchar(200),\n"
                        "pais integer,\n"
                        "telefono varchar(50),\n"
                        "telefono1 varchar(50),\n"
                        "fax varchar(50),\n"
                        "tipo_doc integer,\n"
                        "tipodocumentoDGI integer,\n"
                        "nro_doc varchar(50),\n"
                        "contacto varchar(240))"),
         QStringLiteral("create unique index TR600110PX on TR600110 (codigo)"),
         QStringLiteral("create index TR600110X01 on TR600110 (nombre)"),
         QStringLiteral("create table TR600111 (\n"
                        "id_empresa integer,\n"
                        "id_categoria integer)"),
         QStringLiteral("create unique index TR600111PX on TR600111 (id_empresa,id_categoria)"),
         QStringLiteral("alter table TR600110 add facturacion integer"),
         QStringLiteral("alter table TR600110 add userdna varchar(50)"),
         QStringLiteral("alter table TR600110 add passdna varchar(50)"),
         // The invoicing company of the company editor is kept on every database.
         QStringLiteral("alter table TR600110 add empresa_factura varchar(50)")});
    tipo = tipo_objeto;
}

// `tipo` is left alone: it belongs to the object and not to the record, so a cleared object still
// saves and lists under its category.
void empresas::inicializo()
{
    olvido_guardado_incierto();
    codigo = 0;
    nombre.clear();
    direccion.clear();
    ciudad.clear();
    pais = 0;
    telefono.clear();
    telefono1.clear();
    fax.clear();
    tipo_doc = 0;
    nro_doc.clear();
    TipoDocumentoDGI = 0;
    contacto.clear();
    empresa_factura.clear();
    mostrarEnFacturacion = false;
    userdna.clear();
    passdna.clear();
}

// When there is no such row the fields keep what they held, so a caller that wants an empty record
// clears it first, as empresa::cargo does. The category is not checked: the code of any company
// loads.
bool empresas::cargo_empresa(int id_empresa)
{
    if (!abro_fila(QStringLiteral("TR600110"), id_empresa))
        return false;
    leo_empresa([this](const char* c) { return cons.FieldByName(QLatin1String(c)); });
    cons.Close();
    return true;
}

// Takes its columns through a function so that the same code serves a query opened here and one
// part of a combined read. `codigo` comes from the row itself.
void empresas::leo_empresa(const std::function<Campo(const char*)>& campo)
{
    auto t = [&](const char* c) { return campo(c).AsString(); };
    auto n = [&](const char* c) { return campo(c).AsInteger(); };
    codigo = n("codigo");
    nombre = t("nombre");
    direccion = t("direccion");
    ciudad = t("ciudad");
    pais = n("pais");
    telefono = t("telefono");
    telefono1 = t("telefono1");
    fax = t("fax");
    tipo_doc = n("tipo_doc");
    TipoDocumentoDGI = n("tipodocumentoDGI");
    nro_doc = t("nro_doc");
    contacto = t("contacto");
    mostrarEnFacturacion = n("facturacion") == 1;
    userdna = t("userdna");
    passdna = t("passdna");
    // Only this column may be absent. The others are read outside the try, so an error on one of
    // them reaches the caller.
    try {
        empresa_factura = t("empresa_factura");
    } catch (const ErrorBase&) {
        // a table without the column: the field keeps its value
    }
}

// The limits apply to the text as it will be stored. Upper case can be longer than what was typed
// ("ß" becomes "SS"), so measuring the original could let through a value that no longer fits. The
// fields and limits here must stay in step with those in escribo_empresa.
void empresas::verifico_empresa() const
{
    verifico_ancho(nombre.toUpper(), kNombre, "nombre");
    verifico_ancho(direccion.toUpper(), kDireccion, "direccion");
    verifico_ancho(ciudad.toUpper(), kCiudad, "ciudad");
    verifico_ancho(telefono, kTelefono, "telefono");
    verifico_ancho(telefono1, kTelefono, "telefono1");
    verifico_ancho(fax, kFax, "fax");
    verifico_ancho(nro_doc, kNroDoc, "nro_doc");
    verifico_ancho(contacto, kContacto, "contacto");
    verifico_ancho(userdna, kUserDna, "userdna");
    verifico_ancho(passdna, kPassDna, "passdna");
    verifico_ancho(empresa_factura, kEmpresaFactura, "empresa_factura");
}

// Runs inside the save its caller has opened, as it writes in several statements. The first one
// gives `codigo` its value, which the password and the category row are then written under. Name,
// address and city are stored in upper case while the fields in memory keep the case typed.
void empresas::escribo_empresa()
{
    codigo = escribo_registro(QStringLiteral("TR600110"), codigo, {
        {QStringLiteral("nombre"), valor_texto(nombre.toUpper(), kNombre, "nombre")},
        {QStringLiteral("direccion"), valor_texto(direccion.toUpper(), kDireccion, "direccion")},
        {QStringLiteral("ciudad"), valor_texto(ciudad.toUpper(), kCiudad, "ciudad")},
        {QStringLiteral("pais"), QVariant(pais)},
        {QStringLiteral("telefono"), valor_texto(telefono, kTelefono, "telefono")},
        {QStringLiteral("telefono1"), valor_texto(telefono1, kTelefono, "telefono1")},
        {QStringLiteral("fax"), valor_texto(fax, kFax, "fax")},
        {QStringLiteral("tipo_doc"), QVariant(tipo_doc)},
        {QStringLiteral("tipodocumentoDGI"), QVariant(TipoDocumentoDGI)},
        {QStringLiteral("nro_doc"), valor_texto(nro_doc, kNroDoc, "nro_doc")},
        {QStringLiteral("contacto"), valor_texto(contacto, kContacto, "contacto")},
        {QStringLiteral("userdna"), valor_texto(userdna, kUserDna, "userdna")},
        {QStringLiteral("facturacion"), QVariant(mostrarEnFacturacion ? 1 : 0)},
        {QStringLiteral("empresa_factura"), valor_texto(empresa_factura, kEmpresaFactura, "empresa_factura")},
    });
    // The password never travels inside a statement's text.
    escribo_oculto(QStringLiteral("TR600110"), QStringLiteral("passdna"), passdna, kPassDna, codigo);
    // The category row is added only when missing, since the unique index would refuse the pair a
    // second time. Saving a company that so far had another category adds this one and keeps the
    // other.
    if (!hay_filas({QStringLiteral("select * from TR600111"), QStringLiteral("where id_empresa=") + numero(codigo),
                    QStringLiteral("and id_categoria=") + numero(tipo)}))
        ejecuto(QStringLiteral("insert into TR600111 values (") + numero(codigo) + QLatin1Char(',') + numero(tipo)
                + QLatin1Char(')'));
}

int empresas::salvo()
{
    verifico_empresa();
    guardo_registro(codigo, [this] { escribo_empresa(); });
    return codigo;
}

// Finds another company of the same category with this name; the same name in a different category
// does not count. The company's own code is excluded, so saving it again under its name raises no
// clash. The text is compared as given, while escribo_empresa stores names in upper case.
bool empresas::existe_nombre(const QString& nombre_buscado, int codigo_propio)
{
    return hay_filas({QStringLiteral("select e.codigo from TR600110 e,TR600111 c where e.nombre=")
                          + comillas(nombre_buscado),
                      QStringLiteral("and e.codigo<>") + numero(codigo_propio),
                      QStringLiteral("and e.codigo=c.id_empresa"), QStringLiteral("and c.id_categoria=") + numero(tipo)});
}

// A `facturacion` of 0 or less lists the whole category; 1 keeps the companies marked for
// invoicing, as the column is written as 1 or 0. The values are bound by position, so the category
// must stay first in the list and the optional one after it.
void empresas::cargo_combo(ListaItems& combo, int facturacion)
{
    combo.limpio();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select e.codigo, e.nombre"));
    cons.SQL.Add(QStringLiteral("from TR600110 e, TR600111 c"));
    cons.SQL.Add(QStringLiteral("where c.id_empresa=e.codigo"));
    cons.SQL.Add(QStringLiteral("and c.id_categoria = ?"));
    QVariantList valores{tipo};
    if (facturacion > 0) {
        cons.SQL.Add(QStringLiteral("and e.facturacion = ?"));
        valores << facturacion;
    }
    cons.SQL.Add(QStringLiteral("order by e.nombre"));
    cons.AbroPreparada(valores);   // parsed once per connection: editors fill the list at every opening
    combo.comienzo_cambios();
    for (; !cons.Eof(); cons.Next())
        agrego_item_combo(combo, cons.Fields(1).AsString(), cons.Fields(0).AsInteger());
    combo.termino_cambios();
    cons.Close();
}

// Unlike existe_nombre it ignores the category, and with repeated names the row taken is not
// defined, as no order is set.
int empresas::doy_codigo(const QString& nombre_buscado)
{
    return primer_entero({QStringLiteral("select codigo from TR600110 where nombre=") + comillas(nombre_buscado)});
}

// Searches the company's own document number in TR600110. The foreign document number kept in
// TR600010 is looked up by empresa::codigo_por_NumDocumento.
int empresas::doy_codigo_por_nro_documento(const QString& nro)
{
    return primer_entero({QStringLiteral("select codigo from TR600110 where nro_doc=") + comillas(nro)});
}

// Reads the name straight from the table, so the record loaded in this object is not disturbed.
QString empresas::doy_nombre(int cod)
{
    return texto_por_clave(QStringLiteral("select nombre from TR600110 where codigo=?"), cod);
}

}  // namespace dravolt
