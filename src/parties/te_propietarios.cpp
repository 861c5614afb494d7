/*
 * Holds one owner at a time in the object's own fields and answers lookups and lists over
 * TR600006. A caller clears the fields with inicializo or fills them with cargo, changes them, and
 * calls salvo, which stores them under codigo. The lookups by name or code leave the loaded fields
 * alone, except cargo_propietario, which finds the key and then goes through cargo. The methods
 * that walk rows share the cursor cons, so they close it once they have read what they need.
 */
#include "parties/te_propietarios.h"

#include "parties/referencias_partes.h"

namespace dravolt {

std::unique_ptr<propietarios> gl_propietarios;

propietarios::propietarios(DBConn& db) : maestro(db)
{
    // The table comes before its indexes because they refer to it. Only the index on codigo is
    // unique, so the database refuses a repeated key but accepts two owners with the same name.
    se_creo_tabla = aseguro_tablas(
        {QStringLiteral("create table TR600006 (\n"
                        "codigo integer,\n"
                        "nombre varchar(240),\n"
                        "direccion varchar(240),\n"
                        "pais integer,\n"
                        "tipo_doc integer,\n"
                        "nro_doc varchar(50),\n"
                        "tipo_doc_rep integer,\n"
                        "nro_doc_rep varchar(50),\n"
                        "telefono1 varchar(50),\n"
                        "telefono2 varchar(50),\n"
                        "fax varchar(50),\n"
                        "rol varchar(50),\n"
                        "email varchar(240),\n"
                        "contacto varchar(240))"),
         QStringLiteral("create unique index TR600006PX on TR600006 (codigo)"),
         QStringLiteral("create index TR600006X01 on TR600006 (nombre)")});
}

void propietarios::inicializo()
{
    olvido_guardado_incierto();
    // Zero marks a record without a key, so the next salvo creates an owner instead of writing
    // over the one loaded before.
    codigo = 0;
    nombre.clear();
    direccion.clear();
    pais = 0;
    tipo_doc = 0;
    nro_doc.clear();
    tipo_doc_rep = 0;
    nro_doc_rep.clear();
    telefono1.clear();
    telefono2.clear();
    fax.clear();
    contacto.clear();
    email.clear();
    rol.clear();
}

bool propietarios::cargo(int cod)
{
    if (!abro_fila(QStringLiteral("TR600006"), cod))
        return false;
    // Columns are read by name, so their order in the table does not matter. Both helpers read the
    // row cons stands on and are valid only until the Close below.
    auto t = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsString(); };
    auto n = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsInteger(); };
    codigo = n("codigo");
    nombre = t("nombre");
    direccion = t("direccion");
    pais = n("pais");
    tipo_doc = n("tipo_doc");
    nro_doc = t("nro_doc");
    tipo_doc_rep = n("tipo_doc_rep");
    nro_doc_rep = t("nro_doc_rep");
    telefono1 = t("telefono1");
    telefono2 = t("telefono2");
    fax = t("fax");
    rol = t("rol");
    email = t("email");
    contacto = t("contacto");
    cons.Close();
    return true;
}

// Excluding codigo_propio lets an owner keep its own name: with 7 loaded, saving it unchanged
// finds no clash, while another owner with that name does. For a new owner codigo is 0. The caller
// has to ask, since salvo does not call this.
bool propietarios::existe_nombre(const QString& nombre_buscado, int codigo_propio)
{
    return hay_filas({QStringLiteral("select codigo from TR600006 where nombre=") + comillas(nombre_buscado),
                      QStringLiteral("and codigo<>") + numero(codigo_propio)});
}

void propietarios::cargo_combo(ListaItems& combo)
{
    combo.limpio();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select nombre,codigo from TR600006"));
    cons.SQL.Add(QStringLiteral("order by nombre"));
    cons.Open();
    combo.comienzo_cambios();
    // Gives the user a way to choose no owner, and keeps the list from being empty when the table
    // has no rows.
    combo.agrego(QString(), 0);
    for (; !cons.Eof(); cons.Next())
        agrego_item_combo(combo, cons.Fields(0).AsString(), cons.Fields(1).AsInteger());
    combo.termino_cambios();
    cons.Close();
}

// The key is not among the columns; guardo receives it apart. Each text goes with the width of its
// column, so a change to a varchar size in the constructor needs the same change in the header's
// constant.
void propietarios::salvo()
{
    guardo(codigo, QStringLiteral("TR600006"), [this] {
        return Columnas{
            {QStringLiteral("direccion"), valor_texto(direccion, kDireccion, "direccion")},
            {QStringLiteral("nombre"), valor_texto(nombre, kNombre, "nombre")},
            {QStringLiteral("pais"), QVariant(pais)},
            {QStringLiteral("tipo_doc"), QVariant(tipo_doc)},
            {QStringLiteral("nro_doc"), valor_texto(nro_doc, kNroDoc, "nro_doc")},
            {QStringLiteral("tipo_doc_rep"), QVariant(tipo_doc_rep)},
            {QStringLiteral("nro_doc_rep"), valor_texto(nro_doc_rep, kNroDocRep, "nro_doc_rep")},
            {QStringLiteral("telefono1"), valor_texto(telefono1, kTelefono, "telefono1")},
            {QStringLiteral("telefono2"), valor_texto(telefono2, kTelefono, "telefono2")},
            {QStringLiteral("fax"), valor_texto(fax, kFax, "fax")},
            {QStringLiteral("email"), valor_texto(email, kEmail, "email")},
            {QStringLiteral("rol"), valor_texto(rol, kRol, "rol")},
            {QStringLiteral("contacto"), valor_texto(contacto, kContacto, "contacto")},
        };
    });
}

int propietarios::doy_codigo(const QString& nombre_buscado)
{
    return primer_entero({QStringLiteral("select codigo from TR600006 where nombre=") + comillas(nombre_buscado)});
}

QString propietarios::doy_nombre(int cod)
{
    return primer_texto({QStringLiteral("select nombre from TR600006 where codigo=") + numero(cod)});
}

// Only the table changes: the fields in memory stay as they are, even when cod is the owner
// loaded.
void propietarios::eliminar(int cod)
{
    ejecuto(QStringLiteral("delete from  TR600006 where codigo=") + numero(cod));
}

bool propietarios::cargo_propietario(const QString& nom)
{
    int cod = 0;
    // The result tells whether a row was found, apart from the key itself, so a failed search
    // returns before cargo and leaves the fields as they were.
    if (!primer_codigo({QStringLiteral("select codigo from TR600006 where nombre=") + comillas(nom)}, cod))
        return false;
    return cargo(cod);
}

void propietarios::listaParaExportar(ListaItems& lista, TPaises& paises, Tipo_Doc_Personal& tipos_documento)
{
    lista.limpio();
    // Both lookups live outside the loop and serve the whole listing; tipo_de is used for the
    // owner's document type and for the representative's.
    CacheNombres pais_de([&paises](int c) { return nombre_pais_referencia(paises, c); });
    CacheNombres tipo_de([&tipos_documento](int c) { return nombre_tipo_doc_personal_referencia(tipos_documento, c); });
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from  TR600006"));
    cons.SQL.Add(QStringLiteral("order by nombre"));
    cons.LeoCompleto = true;
    cons.Open();
    // The flag belongs to the shared cursor, so it is set only around this Open; left on, it would
    // also apply to later queries made through cons.
    cons.LeoCompleto = false;
    lista.comienzo_cambios();
    for (; !cons.Eof(); cons.Next()) {
        auto t = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsString(); };
        auto n = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsInteger(); };
        lista.agrego_fila({t("nombre"), t("direccion"), pais_de(n("pais")), tipo_de(n("tipo_doc")), t("nro_doc"),
                           tipo_de(n("tipo_doc_rep")), t("nro_doc_rep"), t("telefono1"), t("telefono2"), t("fax"),
                           t("contacto"), t("email"), t("rol")},
                          n("codigo"), true);
    }
    lista.termino_cambios();
    cons.Close();
}

}  // namespace dravolt
