/*
 * Serves the operator role codes from an in-memory table, and keeps the operator list of one
 * manifest in step with its rows in DUA00207. Loading replaces the list with the stored rows.
 * Saving checks the texts, deletes the manifest's rows and writes the list again, so a position in
 * the list becomes the stored order. Building the statements and recording them are separate
 * steps, which a caller sending the statements itself must run in that order, around its own
 * sending.
 */
#include "reference/obj_oea.h"

#include "database/consultas.h"
#include "database/dialecto.h"
#include "database/esquema.h"
#include "database/filas_sqlite.h"
#include "database/transaccion.h"
#include "xml/funciones_xml.h"
#include "reference/obj_paises.h"
#include "reference/utiles_referencia.h"

namespace dravolt {

std::unique_ptr<TRoles_OEA> gl_operador_economico_autorizado;

// --- TRoles_OEA ------------------------------------------------------------------------------

TRoles_OEA::TRoles_OEA(DBConn& db, bool Cod)
    : Data(db, [this, Cod](TVtxQuery& q) { return m_ds.CreateDataSet(QStringLiteral("opecoautoriz"), q, QString(), Cod); })
{
}

QString TRoles_OEA::doy_nombre(const QString& cod)
{
    return m_ds.doy_nombre(cod, *Data);
}

QString TRoles_OEA::doy_codigo(const QString& nom)
{
    return m_ds.doy_codigo_String(nom, *Data);
}

void TRoles_OEA::cargo_combo(ListaItems& combo)
{
    m_ds.cargo_combo_nombre(combo, *Data);
}

// --- TOperadoresEconomicosAutorizados --------------------------------------------------------

TOperadoresEconomicosAutorizados::TOperadoresEconomicosAutorizados(DBConn& Db) : cons(Db)
{
    // The unique index allows one row per position within a manifest, which is why a save has to
    // remove the old rows before it inserts new ones.
    esquema::aseguro_tablas_tolerante(
        Db,
        {QStringLiteral("create table DUA00207 (cod integer, orden integer, pais integer, idfiscal "
                        "varchar(100), rol varchar(3), operacion varchar(1), numerado integer)"),
         QStringLiteral("create unique index DUA00207PX on DUA00207 (cod,orden)")},
        QStringLiteral("Operadores autorizados"));
}

void TOperadoresEconomicosAutorizados::Cargo(int Cod)
{
    m_items.clear();
    cons.Close();
    // Read at every load of a manifest: the columns it keeps, the key bound to the connection's
    // kept statement (on SQLite read on SQLite's own handle).
    static constexpr const char* columnas[] = {"pais", "idfiscal", "rol", "operacion", "numerado"};
    leo_guardada(cons.Database(), seleccion(columnas) + QLatin1String(" from DUA00207 where cod=? order by orden"), {Cod},
                 cons.log, [&](auto& filas) {
                     // The positions in c follow the order of columnas: c[0] belongs to pais and
                     // c[4] to numerado. A column added in the middle of that array shifts the
                     // ones after it, so the assignments below must move with it.
                     cada_fila(filas, columnas, [&](const auto& f, const std::vector<int>& c) {
                         TOperadorEconomicoAutorizado& o = add();
                         o.Pais = f.entero(c[0]);
                         o.IdFiscal = f.texto(c[1]);
                         o.Rol = f.texto(c[2]);
                         o.operacion = f.texto(c[3]);
                         o.numerado = f.entero(c[4]);
                     });
                 });
    Modificado = false;
}

void TOperadoresEconomicosAutorizados::Salvo(int Cod)
{
    // The rows rewritten under one savepoint (on a server one message), each value bound.
    const std::vector<SentenciaConValores> sentencias = sentencias_salvo(Cod);
    cons.Close();
    dialecto(cons.Database()).ejecuto_bajo_un_punto(cons.Database(), sentencias);
    // Reached only when the statements ran without an exception, so a failed save leaves
    // Modificado as it was.
    salvo_hecho(sentencias);
}

std::vector<SentenciaConValores> TOperadoresEconomicosAutorizados::sentencias_salvo(int Cod) const
{
    // Every text is checked before the first statement is built, so a single long one refuses the
    // whole list. The limits match the column widths: 100, 3 and 1.
    for (const auto& o : m_items) {
        verifico_largo(o->IdFiscal, largo_idfiscal, QStringLiteral("el identificador fiscal del operador"));
        verifico_largo(o->Rol, largo_rol, QStringLiteral("el rol del operador"));
        verifico_largo(o->operacion, 1, QStringLiteral("la operación del operador"));
    }
    std::vector<SentenciaConValores> sentencias;
    // Goes first to free the (cod,orden) keys the inserts use again, and to drop leftover rows
    // when the list has shrunk. For an empty list it is the only statement, and the manifest ends
    // up with no operators.
    sentencias.push_back({QStringLiteral("delete from DUA00207 where cod=?"), {Cod}});
    for (int i = 0; i < Count(); ++i) {
        const TOperadorEconomicoAutorizado& o = *m_items[static_cast<size_t>(i)];
        // The insert makes the key and the update after it fills that row, so the two must stay in
        // this order. Three operators give 1 + 3 * 2 = 7 statements, with orden 0, 1 and 2.
        sentencias.push_back({QStringLiteral("insert into DUA00207 (cod,orden) values (?,?)"), {Cod, i}});
        sentencias.push_back({QStringLiteral("update DUA00207 set pais=?, idfiscal=?, rol=?, operacion=?, numerado=? "
                                             "where cod=? and orden=?"),
                              {o.Pais, texto_ligado(cons, o.IdFiscal), texto_ligado(cons, o.Rol),
                               texto_ligado(cons, o.operacion), o.numerado, Cod, i}});
    }
    return sentencias;
}

// To be called only once the statements have run: it records them as writes and clears the
// modified mark, which would hide a change that was never stored.
void TOperadoresEconomicosAutorizados::salvo_hecho(const std::vector<SentenciaConValores>& sentencias)
{
    for (const SentenciaConValores& sentencia : sentencias)
        cons.anoto_escritura(sentencia.texto, sentencia.valores);
    Modificado = false;
}

QString TOperadoresEconomicosAutorizados::Xml(TPaises* paises) const
{
    const QString fin = QStringLiteral("\r\n");
    QString r = QStringLiteral("<OperadoresAutorizados>") + fin;
    for (const auto& o : m_items) {
        // This look-up queries the database, once for each operator in the list.
        const QString pais = paises ? paises->doy_codigo_pais(o->Pais) : QString();
        r += QStringLiteral("<OperadorAutorizado>") + fin;
        r += QStringLiteral("<OperadorPais>") + escapo_xml(pais) + QStringLiteral("</OperadorPais>") + fin;
        r += QStringLiteral("<OperadorEmpresa>") + escapo_xml(o->IdFiscal) + QStringLiteral("</OperadorEmpresa>") + fin;
        r += QStringLiteral("<OperadorRol>") + escapo_xml(o->Rol) + QStringLiteral("</OperadorRol>") + fin;
        r += QStringLiteral("</OperadorAutorizado>") + fin;
    }
    r += QStringLiteral("</OperadoresAutorizados>") + fin;
    return r;
}

bool TOperadoresEconomicosAutorizados::Esta_OEA(int pais, const QString& IdFiscal) const
{
    // Both values must match, and the tax identifier is compared exactly, case included: the same
    // identifier under another country does not count.
    for (const auto& o : m_items)
        if (o->Pais == pais && o->IdFiscal == IdFiscal)
            return true;
    return false;
}

}  // namespace dravolt
