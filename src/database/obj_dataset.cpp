/*
 * Copies a whole table into memory and answers searches by walking the copy. CreateDataSet builds
 * the select, copio_filas reads the rows, and campos maps logical names to physical ones; the
 * look-ups find their columns through that map. TablaEnMemoria puts the load off until the first
 * access and repeats it while the copy is inactive. ValidData reruns the stored select when the
 * data is stale; of the look-ups, only the text-code doy_nombre and cargo_combo_nombre call it
 * themselves.
 */
#include "database/obj_dataset.h"

#include "base/bitacora.h"
#include "database/dialecto.h"
#include "database/filas_sql.h"
#include "database/transaccion.h"

#include <QHash>
#include <QSqlField>
#include <QSqlRecord>

namespace dravolt {

std::unique_ptr<TVtxDataSet> gl_dataset = std::make_unique<TVtxDataSet>();

namespace {

const QString kNombre = QStringLiteral("NOMBRE");
const QString kMoneda = QStringLiteral("MONEDA");
const QString kCodigo = QStringLiteral("CODIGO");

// Integer columns come back as 16-, 32- or 64-bit values depending on the driver (the SQLite
// ODBC driver reports BIGINT for an integer column); all of them are integer codes.
bool es_entero(const QVariant& v)
{
    // Bool and Double are not listed, so a code the driver hands over as a double is not an
    // integer code and cargo_combo_nombre leaves its row out.
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool es_texto(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

// A value as a whole number; false when it is not one (a text code such as "AB").
bool a_entero(const Campo& c, qlonglong& r)
{
    // On failure r keeps its earlier value, because the throw comes before the assignment; callers
    // must test the result before they use r.
    try {
        r = c.AsLargeInt();
        return true;
    } catch (const ErrorBase&) {
        return false;
    }
}

// A text code such as "AB" gives 0, the same answer as a stored 0, so a caller cannot tell the two
// apart.
int entero_o_cero(const Campo& c)
{
    qlonglong r = 0;
    return a_entero(c, r) ? static_cast<int>(r) : 0;
}

// With names shown with their codes, a name is compared after its first "-", trimmed.
QString sin_codigo(const QString& nombre)
{
    // "007 - Chile" gives "Chile"; a name without a dash comes back whole and untrimmed.
    const qsizetype guion = nombre.indexOf(QLatin1Char('-'));
    return guion < 0 ? nombre : nombre.mid(guion + 1).trimmed();
}

// The sizes of a table's columns as the driver reports them, by name in capitals.
QHash<QString, int> largos_columnas(DBConn& db, const QString& tabla)
{
    QHash<QString, int> r;
    // Qt's SQLite driver reports no size for any column: nothing to ask it.
    if (!dialecto(db).anchos_del_driver())
        return r;
    // PostgreSQL keeps unquoted names in lower case, so a table name written in capitals may be
    // found only by the second try.
    QSqlRecord rec = db.base().record(tabla);
    if (rec.isEmpty())
        rec = db.base().record(tabla.toLower());
    for (int i = 0; i < rec.count(); ++i) {
        const QString nombre = rec.fieldName(i).toUpper();
        // Of columns that differ only in case the first keeps its size, and a negative length,
        // Qt's sign for an unknown one, becomes 0.
        if (!r.contains(nombre))
            r.insert(nombre, std::max(0, rec.field(i).length()));
    }
    return r;
}

}  // namespace

// --- TCampos ---------------------------------------------------------------------------------

TCampo& TCampos::add()
{
    // Growing a deque at its end leaves references to earlier items valid, so the returned
    // reference survives later calls to add.
    m_items.emplace_back();
    return m_items.back();
}

QString TCampos::Doy_Nombre(const QString& nombre) const
{
    const QString buscado = nombre.toUpper();
    QString r;
    // The loop has no early exit: when a rename leaves two columns with the same logical name, the
    // later one in result order answers.
    for (const TCampo& c : m_items)
        if (c.Nombre == buscado)
            r = c.FieldName;
    return r;
}

// --- TVtxClientDataset -----------------------------------------------------------------------

int TVtxClientDataset::columna(const QString& logico) const
{
    // Resolved in two steps: once MONEDA has been renamed to NOMBRE, asking for "nombre" first
    // gives the physical name MONEDA, and then its position in m_columnas.
    const QString fisico = campos.Doy_Nombre(logico);
    if (fisico.isEmpty())
        return -1;
    for (size_t i = 0; i < m_columnas.size(); ++i)
        if (m_columnas[i] == fisico)
            return static_cast<int>(i);
    return -1;
}

std::optional<Campo> TVtxClientDataset::valor(int fila, const QString& nombre) const
{
    const int c = columna(nombre);
    if (c < 0)
        return std::nullopt;
    // A row out of range gives an empty value that still carries the column's name. nullopt is
    // kept for an unknown column, and the look-ups rely on that difference to stop early.
    if (fila < 0 || fila >= RecordCount())
        return Campo(m_columnas[static_cast<size_t>(c)], QVariant());
    return Campo(m_columnas[static_cast<size_t>(c)], m_filas[static_cast<size_t>(fila)][static_cast<size_t>(c)]);
}

std::optional<Campo> TVtxClientDataset::FieldByName(const QString& nombre) const
{
    return valor(m_actual, nombre);
}

// Changes only the logical name; FieldName stays, so the column is still found in m_columnas, and
// the old name no longer leads to it. Because an inactive table refuses the change, renames must
// come after a successful CreateDataSet. They survive a reload by ValidData, which does not touch
// campos.
bool TVtxClientDataset::Cambio_Nombre_Campo(const QString& CampoAnterior, const QString& Campo_Actual)
{
    if (!activa)
        return false;
    const QString anterior = CampoAnterior.toUpper();
    bool cambiado = false;
    for (int i = 0; i < campos.Count(); ++i) {
        TCampo& c = campos.get_item(i);
        if (c.Nombre == anterior) {
            c.Nombre = Campo_Actual.toUpper();
            cambiado = true;
        }
    }
    return cambiado;
}

// --- TVtxDataSet -----------------------------------------------------------------------------

QString TVtxDataSet::CodigoField() const
{
    return fcodigoField.isEmpty() ? QStringLiteral("codigo") : fcodigoField;
}

std::unique_ptr<TVtxClientDataset> TVtxDataSet::CreateDataSet(const QString& Tabla, TVtxQuery& Cons,
                                                              const QString& orden, bool Cod, int largo,
                                                              const QString& where, const QString& CodigoField)
{
    auto data = std::make_unique<TVtxClientDataset>();
    // An empty argument also replaces what an earlier call left here, so the prefix column goes
    // back to "codigo". The table takes its own copy in m_codigo_field because the next load
    // overwrites this one, while a reload of this table still needs its value.
    fcodigoField = CodigoField;
    data->TableName = Tabla;
    data->usar_Codigo = Cod;
    data->Largo_Codigo = largo;
    // The table keeps a bare pointer to the query, so Cons must outlive it for ValidData to work.
    data->ConsData = &Cons;
    data->m_codigo_field = this->CodigoField();

    Cons.Close();
    Cons.SQL.Clear();
    Cons.SQL.Add(QStringLiteral("select * from ") + Tabla);
    if (!where.isEmpty())
        Cons.SQL.Add(QStringLiteral("where ") + where);
    if (!orden.isEmpty())
        Cons.SQL.Add(QStringLiteral("order by ") + orden);
    data->Query = Cons.SQL.Text().trimmed();

    // Under a savepoint: a missing table must not spoil a transaction the caller has open.
    const bool leida = intento_lectura(Cons.Database(), [&] { copio_filas(*data, Cons); });
    // The caller gets an object even after a failure. ValidData ignores an inactive table, so a
    // new attempt is up to TablaEnMemoria or to another CreateDataSet.
    if (!leida) {
        qCDebug(lcBD).noquote() << "Tabla en memoria sin cargar:" << Tabla;
        data->m_columnas.clear();
        data->m_filas.clear();
        data->campos = TCampos();
        data->activa = false;
        return data;
    }
    const QHash<QString, int> largos = largos_columnas(Cons.Database(), Tabla);
    for (const QString& columna : data->m_columnas) {
        // Logical and physical names start out equal, in the order of m_columnas.
        TCampo& c = data->campos.add();
        c.Nombre = columna;
        c.FieldName = columna;
        c.Largo = largos.value(columna, 0);
    }
    data->activa = true;
    return data;
}

// Columns and rows are gathered in locals and moved into the table only after the last row is
// read. A read that throws halfway therefore leaves the earlier copy whole, which ValidData
// depends on when a reload fails.
void TVtxDataSet::copio_filas(TVtxClientDataset& data, TVtxQuery& cons)
{
    cons.Close();
    // Read forward, each value straight from the driver: no record is built for every row.
    FilasSql lectura(cons, QStringList(cons.SQL));
    const int n = static_cast<int>(lectura.nombres().size());
    std::vector<QString> columnas;
    for (int i = 0; i < n; ++i)
        columnas.push_back(lectura.nombres().at(i).toUpper());

    // Positions are sought by physical name, since renames live in campos, which is not read here;
    // -1 marks a column the table does not have.
    int col_nombre = -1, col_moneda = -1, col_codigo = -1, col_codigo_prefijo = -1;
    const QString codigo_prefijo = data.m_codigo_field.toUpper();
    for (int i = 0; i < n; ++i) {
        if (columnas[static_cast<size_t>(i)] == kNombre) col_nombre = i;
        if (columnas[static_cast<size_t>(i)] == kMoneda) col_moneda = i;
        if (columnas[static_cast<size_t>(i)] == kCodigo) col_codigo = i;
        if (columnas[static_cast<size_t>(i)] == codigo_prefijo) col_codigo_prefijo = i;
    }

    std::vector<std::vector<QVariant>> filas;
    while (lectura.siguiente()) {
        std::vector<QVariant> fila;
        fila.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            fila.push_back(lectura.campo(i).Value());
        if (data.usar_Codigo) {
            if (col_nombre >= 0) {
                QString codigo = col_codigo_prefijo >= 0 ? lectura.campo(col_codigo_prefijo).AsString() : QString();
                // With a length of 3, code 7 and name "Chile" are stored as "007 - Chile". A code
                // longer than the length is kept whole, not cut.
                if (data.Largo_Codigo > 0)
                    codigo = codigo.rightJustified(data.Largo_Codigo, QLatin1Char('0'));
                fila[static_cast<size_t>(col_nombre)] =
                    QVariant(codigo + QStringLiteral(" - ") + lectura.campo(col_nombre).AsString());
            }
            // The currency name takes its prefix from CODIGO, whatever m_codigo_field says, and
            // without padding: code 7 gives "7 - Peso" even with a length of 3.
            if (col_moneda >= 0) {
                const QString codigo = col_codigo >= 0 ? lectura.campo(col_codigo).AsString() : QString();
                fila[static_cast<size_t>(col_moneda)] =
                    QVariant(codigo + QStringLiteral(" - ") + lectura.campo(col_moneda).AsString());
            }
        }
        filas.push_back(std::move(fila));
    }
    data.m_columnas = std::move(columnas);
    data.m_filas = std::move(filas);
    // A reload passes here too, so it takes a First/Next walk back to the first row.
    data.m_actual = 0;
}

// The first row whose name equals `nombre`; -1 when none.
static int fila_de_nombre(const QString& nombre, const TVtxClientDataset& data)
{
    // With codes shown, both "007 - Chile" and plain "Chile" find the stored "007 - Chile",
    // because the stored side is cut after its dash as well. Without codes the whole names must be
    // equal.
    const QString buscado = data.usar_Codigo && nombre.contains(QLatin1Char('-')) ? sin_codigo(nombre) : nombre;
    for (int f = 0; f < data.RecordCount(); ++f) {
        const auto n = data.valor(f, QStringLiteral("nombre"));
        // A missing name column is missing for every row, so there is no point in going on.
        if (!n)
            return -1;
        const QString guardado = n->AsString();
        if ((data.usar_Codigo ? sin_codigo(guardado) : guardado) == buscado)
            return f;
    }
    return -1;
}

int TVtxDataSet::doy_codigo(const QString& nombre, TVtxClientDataset& data)
{
    const int f = fila_de_nombre(nombre, data);
    // The code comes from the column that answers to "codigo", not from the one used for the name
    // prefix.
    const auto c = f < 0 ? std::nullopt : data.valor(f, QStringLiteral("codigo"));
    return c ? entero_o_cero(*c) : 0;
}

QString TVtxDataSet::doy_codigo_String(const QString& nombre, TVtxClientDataset& data)
{
    const int f = fila_de_nombre(nombre, data);
    const auto c = f < 0 ? std::nullopt : data.valor(f, QStringLiteral("codigo"));
    return c ? c->AsString() : QString();
}

QString TVtxDataSet::doy_nombre(int codigo, TVtxClientDataset& data)
{
    const int filas = data.RecordCount();
    if (filas == 0)
        return QString();
    // The code column is found once, not for every row: a report asks a country's name for each
    // of its fields.
    const int columna = data.columna(QStringLiteral("codigo"));
    if (columna < 0)
        return QString();
    const auto col = static_cast<size_t>(columna);
    qlonglong r = 0;
    for (int f = 0; f < filas; ++f) {
        const QVariant& v = data.m_filas[static_cast<size_t>(f)][col];
        const int tipo = v.typeId();
        // The two usual integer types are compared directly, without building a Campo for each
        // row; other types go through its conversion. A null would read as 0 and pass for code 0,
        // so it is sent to the second branch, which rejects it.
        if ((tipo == QMetaType::Int || tipo == QMetaType::LongLong) && !v.isNull()) {
            if (v.toLongLong() != codigo)
                continue;
        } else if (const Campo c(data.m_columnas[col], v); !(a_entero(c, r) && !c.IsNull() && r == codigo)) {
            continue;
        }
        // The first row with the code decides, even when its name is empty.
        const auto n = data.valor(f, QStringLiteral("nombre"));
        return n ? n->AsString() : QString();
    }
    return QString();
}

QString TVtxDataSet::doy_nombre(const QString& codigo, TVtxClientDataset& data)
{
    ValidData(data);
    for (int f = 0; f < data.RecordCount(); ++f) {
        const auto c = data.valor(f, QStringLiteral("codigo"));
        if (!c)
            return QString();
        // Codes are compared as text, so "7" does not find a code stored as the text "007".
        if (c->AsString() == codigo) {
            const auto n = data.valor(f, QStringLiteral("nombre"));
            return n ? n->AsString() : QString();
        }
    }
    return QString();
}

void TVtxDataSet::cargo_combo_nombre(ListaItems& combo, TVtxClientDataset& data)
{
    // A failed reload leaves the table active with its earlier rows, and the combo is then filled
    // from those.
    ValidData(data);
    if (!data.activa)
        return;
    combo.comienzo_cambios();
    combo.limpio();
    for (int f = 0; f < data.RecordCount(); ++f) {
        const auto c = data.valor(f, QStringLiteral("codigo"));
        const auto n = data.valor(f, QStringLiteral("nombre"));
        if (!c)
            continue;
        const QString nombre = n ? n->AsString() : QString();
        const QVariant v = c->Value();
        // The type of the value decides, not its look: a text code "007" stays a text key with its
        // zeros, while an integer 7 is added as a number.
        if (es_texto(v))
            combo.agrego_clave(nombre, v.toString());
        else if (es_entero(v))
            combo.agrego(nombre, entero_o_cero(*c));
    }
    combo.ordeno();
    // The combo's items are counted, not the table's rows: with two rows of which one was left
    // out, the remaining item is selected.
    if (combo.cantidad() == 1)
        combo.selecciono(0);
    combo.termino_cambios();
}

void TVtxDataSet::cargo_combo_codigo(ListaItems& combo, TVtxClientDataset& data)
{
    // ValidData is not called here, so the codes are those of the last load. The check comes
    // before the combo is cleared, which keeps its items when the table is inactive.
    if (!data.activa)
        return;
    combo.comienzo_cambios();
    combo.limpio();
    for (int f = 0; f < data.RecordCount(); ++f) {
        const auto c = data.valor(f, QStringLiteral("codigo"));
        // A table with integer codes adds nothing, and its combo ends up empty.
        if (c && es_texto(c->Value()))
            combo.agrego_clave(c->AsString(), c->AsString());
    }
    combo.ordeno();
    if (combo.cantidad() == 1)
        combo.selecciono(0);
    combo.termino_cambios();
}

bool TVtxDataSet::Cambio_Nombre_Campo(const QString& CampoAnterior, const QString& Campo_Actual,
                                      TVtxClientDataset& data)
{
    return data.Cambio_Nombre_Campo(CampoAnterior, Campo_Actual);
}

int TVtxDataSet::Doy_Valor_Int(const QString& Campo_busqueda, const QString& Campo_Resultante,
                               int Valor_Busqueda, TVtxClientDataset& data)
{
    qlonglong clave = 0;
    for (int f = 0; f < data.RecordCount(); ++f) {
        const auto b = data.valor(f, Campo_busqueda);
        const auto r = data.valor(f, Campo_Resultante);
        if (!b || !r)
            return 0;
        // The null test comes first so that a null key is not taken for 0, and clave is read only
        // after a_entero has filled it. A match whose result is 0 does not end the search: rows
        // (5, 0) and (5, 12) searched for 5 give 12. A result that is not a number counts as 0 and
        // is passed over as well.
        if (!b->IsNull() && a_entero(*b, clave) && clave == Valor_Busqueda) {
            const int v = entero_o_cero(*r);
            if (v != 0)
                return v;
        }
    }
    return 0;
}

int TVtxDataSet::Doy_Valor_Int(const QString& Campo_busqueda, const QString& Campo_Resultante,
                               const QString& Valor_Busqueda, TVtxClientDataset& data)
{
    for (int f = 0; f < data.RecordCount(); ++f) {
        const auto b = data.valor(f, Campo_busqueda);
        const auto r = data.valor(f, Campo_Resultante);
        if (!b || !r)
            return 0;
        // The search column is compared in its text form, with case; zero results are passed over
        // as in the integer search.
        if (b->AsString() == Valor_Busqueda) {
            const int v = entero_o_cero(*r);
            if (v != 0)
                return v;
        }
    }
    return 0;
}

QString TVtxDataSet::Doy_Valor_Str(const QString& Campo_busqueda, const QString& Campo_Resultante,
                                   int Valor_Busqueda, TVtxClientDataset& data)
{
    qlonglong clave = 0;
    for (int f = 0; f < data.RecordCount(); ++f) {
        const auto b = data.valor(f, Campo_busqueda);
        const auto r = data.valor(f, Campo_Resultante);
        if (!b || !r)
            return QString();
        if (!b->IsNull() && a_entero(*b, clave) && clave == Valor_Busqueda) {
            const QString v = r->AsString();
            // Only an empty text is passed over. A result column holding the number 0 gives "0",
            // which is returned, whereas Doy_Valor_Int would go on to the next match.
            if (!v.isEmpty())
                return v;
        }
    }
    return QString();
}

QString TVtxDataSet::Doy_Valor_Str(const QString& Campo_busqueda, const QString& Campo_Resultante,
                                   const QString& Valor_Busqueda, TVtxClientDataset& data)
{
    for (int f = 0; f < data.RecordCount(); ++f) {
        const auto b = data.valor(f, Campo_busqueda);
        const auto r = data.valor(f, Campo_Resultante);
        if (!b || !r)
            return QString();
        // Rows ("AB", empty) and ("AB", "Norte") searched for "AB" give "Norte"; "ab" finds
        // neither.
        if (b->AsString() == Valor_Busqueda) {
            const QString v = r->AsString();
            if (!v.isEmpty())
                return v;
        }
    }
    return QString();
}

TVtxClientDataset& TablaEnMemoria::datos() const
{
    // A loaded copy is returned without going to the database. While the copy is inactive, every
    // use of * or -> runs the load again, so a missing table costs a failed select each time.
    if (m_datos && m_datos->activa)
        return *m_datos;
    // Made once and kept for the life of this object, because the copy points to it through
    // ConsData.
    if (!m_cons)
        m_cons = std::make_unique<TVtxQuery>(m_db);
    // The loader must return an object, never null, since the result is dereferenced below.
    std::unique_ptr<TVtxClientDataset> leida = m_carga(*m_cons);
    // On a repeated read the content is moved into the existing object. Replacing the pointer
    // instead would destroy the object that references handed out earlier still point to.
    if (!m_datos)
        m_datos = std::move(leida);
    else
        *m_datos = std::move(*leida);
    return *m_datos;
}

void TVtxDataSet::ValidData(TVtxClientDataset& data)
{
    // A table that never loaded has no columns or renames to go with new rows, so it is not
    // reloaded here.
    if (!data.ConsData || !data.activa || data.Query.isEmpty())
        return;
    TVtxQuery& cons = *data.ConsData;
    if (cons.Datos_Vigentes(data.TableName))
        return;
    // The reload closes the query and replaces its SQL, so anything else sharing that query loses
    // the select it had open.
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(data.Query);
    // On failure the table stays active with its old rows. On success campos is left as it was, so
    // logical names keep working and columna finds their positions in the new m_columnas.
    if (!intento_lectura(cons.Database(), [&] { copio_filas(data, cons); }))
        qCDebug(lcBD).noquote() << "No se pudo recargar la tabla en memoria" << data.TableName;
}

}  // namespace dravolt
