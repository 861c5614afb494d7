/*
 * Keeps one representative of TR600029 in memory, to be loaded by key or name, edited and saved,
 * and offers lookups that do not disturb the loaded fields. Saving has two parts: guardo takes the
 * ordinary columns, and a second step writes the password under the key guardo hands over. The
 * free functions at the end do not use the table: they read and write the certificate name as a
 * workstation setting derived from the document number.
 */
#include "parties/te_representante.h"

#include "base/ajustes.h"
#include "database/transaccion.h"

namespace dravolt {

std::unique_ptr<representante> gl_representante;

representante::representante(DBConn& db) : maestro(db)
{
    // The order matters: the table must exist before its indexes and added columns. The create
    // statement holds only the first five columns, so a new table also gets email, userdna and
    // passdna from the alter statements. The index on codigo is not unique here.
    aseguro_tablas(
        {QStringLiteral("create table TR600029 (\n"
                        "codigo integer,\n"
                        "nombre varchar(240),\n"
                        "direccion varchar(240),\n"
                        "nro_doc varchar(15),\n"
                        "tipo_doc integer)"),
         QStringLiteral("create index TR600029PX on TR600029 (codigo)"),
         QStringLiteral("create index TR600029X01 on TR600029 (nombre)"),
         QStringLiteral("alter table TR600029 add email varchar(200)"),
         QStringLiteral("alter table TR600029 add userdna varchar(20)"),
         QStringLiteral("alter table TR600029 add passdna varchar(20)")});
}

void representante::inicializo()
{
    olvido_guardado_incierto();
    Codigo = 0;
    nombre.clear();
    direccion.clear();
    tipo_doc = 0;
    nro_doc.clear();
    email.clear();
    userdna.clear();
    passdna.clear();
}

// The name is kept as stored, blanks included, while the other texts lose the blanks around them;
// saving a loaded record therefore writes those texts back trimmed.
bool representante::cargo(int cod)
{
    if (!abro_fila(QStringLiteral("TR600029"), cod))
        return false;
    auto t = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsString(); };
    Codigo = cod;
    nombre = t("nombre");
    direccion = t("direccion").trimmed();
    nro_doc = t("nro_doc").trimmed();
    email = t("email").trimmed();
    userdna = t("userdna").trimmed();
    passdna = t("passdna").trimmed();
    tipo_doc = cons.FieldByName(QStringLiteral("tipo_doc")).AsInteger();
    cons.Close();
    return true;
}

bool representante::CargoPorNombre(const QString& c)
{
    int cod = 0;
    if (!primer_codigo({QStringLiteral("select codigo from TR600029 where nombre=") + comillas(c)}, cod))
        return false;
    return cargo(cod);
}

void representante::salvo()
{
    // The password is not among the columns below, so its width (20) is checked here, before
    // guardo begins to write the row.
    verifico_ancho(passdna, kPassDna, "passdna");
    guardo(Codigo, QStringLiteral("TR600029"), [this] {
        return Columnas{
            {QStringLiteral("nombre"), valor_texto(nombre, kNombre, "nombre")},
            {QStringLiteral("direccion"), valor_texto(direccion, kDireccion, "direccion")},
            {QStringLiteral("email"), valor_texto(email, kEmail, "email")},
            {QStringLiteral("tipo_doc"), QVariant(tipo_doc)},
            {QStringLiteral("userdna"), valor_texto(userdna, kUserDna, "userdna")},
            {QStringLiteral("nro_doc"), valor_texto(nro_doc, kNroDoc, "nro_doc")},
        };
    }, [this](int clave) {
        // The password never travels inside a statement's text.
        escribo_oculto(QStringLiteral("TR600029"), QStringLiteral("passdna"), passdna, kPassDna, clave);
    });
}

// Unlike the owners' list, this one has no blank first item, so an empty table gives an empty
// list.
void representante::cargo_combo(ListaItems& combo)
{
    combo.limpio();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select nombre, codigo from TR600029"));
    cons.SQL.Add(QStringLiteral("order by nombre"));
    cons.Open();
    combo.comienzo_cambios();
    for (; !cons.Eof(); cons.Next())
        combo.agrego(cons.Fields(0).AsString(), cons.Fields(1).AsInteger());
    combo.termino_cambios();
    cons.Close();
}

void representante::elimino(int cod)
{
    ejecuto({QStringLiteral("delete from TR600029"), QStringLiteral("where codigo=") + numero(cod)});
}

QString representante::doy_nombre(int cod)
{
    return primer_texto({QStringLiteral("select nombre from TR600029 where codigo=") + numero(cod)});
}

// The text " Ana Perez " is searched as "ANA PEREZ". CargoPorNombre and nombre_existe use the text
// exactly as given, so the same input can give different answers there.
int representante::doy_codigo(const QString& nombre_buscado)
{
    return primer_entero({QStringLiteral("select codigo from TR600029 where nombre=")
                          + comillas(nombre_buscado.trimmed().toUpper())});
}

// Passing the key of the record being edited keeps it from matching itself: with codigo 7, only a
// row other than 7 with the same type and number is returned.
int representante::doy_rep_por_tipo_y_nro_doc(int codigo, int tipo, const QString& nro)
{
    return primer_entero({QStringLiteral("select codigo from TR600029"),
                          QStringLiteral("where tipo_doc=") + numero(tipo) + QStringLiteral(" and "),
                          QStringLiteral("nro_doc=") + comillas(nro) + QStringLiteral(" and "),
                          QStringLiteral("codigo<>") + numero(codigo)});
}

bool representante::nombre_existe(const QString& nombre_buscado, int codigo)
{
    return hay_filas({QStringLiteral("select codigo from TR600029"),
                      QStringLiteral("where nombre=") + comillas(nombre_buscado),
                      QStringLiteral("and codigo<>") + numero(codigo)});
}

QString nombre_valor_certificado(const QString& nro_doc)
{
    QString limpio;
    for (const QChar c : nro_doc) {
        // Other punctuation and inner blanks stay: "1.234-5" gives "CERT1.234-5", while "12\34"
        // gives "CERT1234". Numbers that differ only in dropped characters share one setting, and
        // an empty number gives plain "CERT".
        if (c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            continue;
        limpio += c;
    }
    return QStringLiteral("CERT") + limpio;
}

QString leo_certificado_representante(const QString& nro_doc)
{
    return leo_registro(nombre_valor_certificado(nro_doc));
}

// Builds the setting's name with the same function as the reader, so a saved choice is found
// again; changing that rule would leave earlier choices under their old names.
bool grabo_certificado_representante(const QString& nro_doc, const QString& nombre_certificado)
{
    return grabo_registro(nombre_valor_certificado(nro_doc), nombre_certificado);
}

}  // namespace dravolt
