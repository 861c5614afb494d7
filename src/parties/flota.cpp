#include "parties/flota.h"

#include "base/funciones.h"
#include "database/consultas.h"
#include "database/dialecto.h"
#include "parties/te_propietarios.h"

namespace dravolt {

// For a table T the statements create T, the unique index TPX and the index TX01. The index on the
// plate is not unique, so the database accepts two vehicles with one plate; otro_con_matricula is
// the query that finds them. The widths 10 and 50 repeat kMatricula, kMarca, kModelo and kChassis
// and must change together with them.
flota::flota(DBConn& db, const QString& tabla, const QStringList& columnas_propias) : maestro(db), m_tabla(tabla)
{
    QString crear = QStringLiteral("create table ") + tabla
                    + QStringLiteral(" (\n"
                                     "codigo integer,\n"
                                     "matricula varchar(10),\n"
                                     "propietario integer,\n"
                                     "marca varchar(50),\n"
                                     "modelo varchar(50),\n"
                                     "ano integer,\n"
                                     "chassis varchar(50),\n");
    for (const QString& c : columnas_propias)
        crear += c + QStringLiteral(",\n");
    crear += QStringLiteral("arrastre ") + cons.DoubleDef() + QStringLiteral(",\ncap_carga ") + cons.DoubleDef()
             + QStringLiteral(",\nvol_carga ") + cons.DoubleDef() + QStringLiteral(")");
    se_creo_tabla = aseguro_tablas({crear,
                                    QStringLiteral("create unique index %1PX on %1 (codigo)").arg(tabla),
                                    QStringLiteral("create index %1X01 on %1 (matricula)").arg(tabla)});
}

void flota::inicializo_comunes()
{
    olvido_guardado_incierto();
    codigo = 0;
    matricula.clear();
    propietario = 0;
    marca.clear();
    modelo.clear();
    ano = 0;
    chassis.clear();
    arrastre = 0;
    cap_carga = 0;
    vol_carga = 0;
}

QString flota::fila_texto(const char* columna) const
{
    return cons.FieldByName(QLatin1String(columna)).AsString();
}

int flota::fila_entero(const char* columna) const
{
    return cons.FieldByName(QLatin1String(columna)).AsInteger();
}

bool flota::leo(int cod, const std::function<void()>& propias)
{
    // On false the fields keep what they held before, so the result must be checked before they
    // are used.
    if (!abro_fila(m_tabla, cod))
        return false;
    lleno_de_fila(cod, propias);
    return true;
}

bool flota::leo_por_matricula(const QString& mat, const std::function<void()>& propias)
{
    // The row codigo_de finds, read whole in the same statement; the plate sent as the dialect
    // sends a statement's values (on SQLite parsed once per table, not once per read).
    lineas_sql(cons, {QStringLiteral("select * from ") + m_tabla + QStringLiteral(" where matricula=?")});
    abro_con_valores(cons, {texto_ligado(cons, mat)});
    if (cons.Eof()) {
        cons.Close();
        return false;
    }
    lleno_de_fila(fila_entero("codigo"), propias);
    return true;
}

void flota::lleno_de_fila(int cod, const std::function<void()>& propias)
{
    auto f = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsFloat(); };
    codigo = cod;
    matricula = fila_texto("matricula");
    marca = fila_texto("marca");
    modelo = fila_texto("modelo");
    propietario = fila_entero("propietario");
    ano = fila_entero("ano");
    // Runs with cons still on the row and must not close or reopen it: the chassis and the three
    // capacities are read from it afterwards.
    propias();
    chassis = fila_texto("chassis").trimmed();
    arrastre = f("arrastre");
    cap_carga = f("cap_carga");
    vol_carga = f("vol_carga");
    cons.Close();
}

// The columns go by name, so their order need not be the table's: ano comes after the capacities
// here and before the chassis there. The key is not among them; guardo gets it apart.
void flota::salvo_con(const Columnas& medio, const Columnas& fin)
{
    guardo(codigo, m_tabla, [&] {
        Columnas c{
            {QStringLiteral("matricula"), valor_texto(matricula, kMatricula, "matricula")},
            {QStringLiteral("propietario"), QVariant(propietario)},
            {QStringLiteral("marca"), valor_texto(marca, kMarca, "marca")},
            {QStringLiteral("modelo"), valor_texto(modelo, kModelo, "modelo")},
            {QStringLiteral("chassis"), valor_texto(chassis, kChassis, "chassis")},
        };
        c += medio;
        c += Columnas{
            {QStringLiteral("arrastre"), QVariant(arrastre)},
            {QStringLiteral("cap_carga"), QVariant(cap_carga)},
            {QStringLiteral("vol_carga"), QVariant(vol_carga)},
            {QStringLiteral("ano"), QVariant(ano)},
        };
        c += fin;
        return c;
    });
}

void flota::cargo_combo(ListaItems& combo)
{
    combo.limpio();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select codigo, matricula from ") + m_tabla);
    cons.AbroPreparada({});   // parsed once per connection: editors fill the list at every opening
    combo.comienzo_cambios();
    // Field 0 is the key and field 1 the plate, as the select names them; a change of order there
    // must be made here too.
    for (; !cons.Eof(); cons.Next())
        agrego_item_combo(combo, cons.Fields(1).AsString(), cons.Fields(0).AsInteger());
    combo.termino_cambios();
    cons.Close();
}

int flota::codigo_de(const QString& mat)
{
    return primer_entero({QStringLiteral("select codigo from ") + m_tabla + QStringLiteral(" where matricula=") + comillas(mat)});
}

QString flota::doy_matricula(int cod)
{
    return texto_por_clave(QStringLiteral("select matricula from ") + m_tabla + QStringLiteral(" where codigo=?"), cod);
}

// Leaves the vehicle itself out: when vehicle 5 is checked with the plate it already has, only a
// row with another key, say 8, gives true.
bool flota::otro_con_matricula(int cod, const QString& mat)
{
    return hay_filas({QStringLiteral("select codigo from ") + m_tabla, QStringLiteral("where codigo <> ") + numero(cod),
                      QStringLiteral("and matricula = ") + comillas(mat)});
}

void flota::eliminar(int cod)
{
    ejecuto(QStringLiteral("delete from ") + m_tabla + QStringLiteral(" where codigo=") + numero(cod));
}

void flota::eliminar_propietario(int cod_prop)
{
    ejecuto(QStringLiteral("update ") + m_tabla + QStringLiteral(" set propietario=0 where propietario=") + numero(cod_prop));
}

void flota::busco(propietarios& duenios, const QString& propietario_buscado, const QString& matricula_buscada)
{
    // Looked up only when a name was given; without one the 0 is a filler that no condition uses.
    const int cod_prop = propietario_buscado.isEmpty() ? 0 : duenios.doy_codigo(propietario_buscado);
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from ") + m_tabla);
    // A condition that holds for every row, so that either filter can start with "and" whether or
    // not the other is there.
    cons.SQL.Add(QStringLiteral("where 1 = 1"));
    if (!propietario_buscado.isEmpty())
        cons.SQL.Add(QStringLiteral("and propietario =") + numero(cod_prop));
    if (!matricula_buscada.isEmpty())
        cons.SQL.Add(QStringLiteral("and matricula=") + comillas(matricula_buscada));
    cons.SQL.Add(QStringLiteral("order by matricula"));
}

void flota::todos()
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from ") + m_tabla);
    cons.SQL.Add(QStringLiteral("order by matricula"));
}

void flota::lleno_lista(ListaItems& lista, propietarios& duenios, bool marcado, const std::function<QStringList()>& medio,
                        const std::function<QStringList()>& fin)
{
    CacheNombres propietario_de([&duenios](int c) { return duenios.doy_nombre(c); });
    cons.LeoCompleto = true;
    cons.Open();
    cons.LeoCompleto = false;
    lista.comienzo_cambios();
    for (; !cons.Eof(); cons.Next()) {
        auto f = [&](const char* c) { return doy_numero_3_decimales(cons.FieldByName(QLatin1String(c)).AsFloat()); };
        QStringList columnas{fila_texto("matricula"), propietario_de(fila_entero("propietario")), fila_texto("marca"),
                             fila_texto("modelo"), QString::number(fila_entero("ano")), fila_texto("chassis").trimmed()};
        // medio is called without a check and must be given, while fin may be empty. A row is six
        // shared columns, those of medio, three measures and those of fin: with two from each
        // callback it has 13.
        columnas << medio() << f("arrastre") << f("cap_carga") << f("vol_carga");
        if (fin)
            columnas << fin();
        lista.agrego_fila(columnas, fila_entero("codigo"), marcado);
    }
    lista.termino_cambios();
    cons.Close();
}

}  // namespace dravolt
