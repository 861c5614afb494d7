#include "reference/obj_oea.h"

#include "database/consultas.h"
#include "database/dialecto.h"
#include "database/esquema.h"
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
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from DUA00207"));
    cons.SQL.Add(QStringLiteral("where cod=") + QString::number(Cod));
    cons.SQL.Add(QStringLiteral("order by orden"));
    cons.Open();
    for (; !cons.Eof(); cons.Next()) {
        TOperadorEconomicoAutorizado& o = add();
        o.Pais = cons.FieldByName(QStringLiteral("pais")).AsInteger();
        o.IdFiscal = cons.FieldByName(QStringLiteral("idfiscal")).AsString();
        o.Rol = cons.FieldByName(QStringLiteral("rol")).AsString();
        o.operacion = cons.FieldByName(QStringLiteral("operacion")).AsString();
        o.numerado = cons.FieldByName(QStringLiteral("numerado")).AsInteger();
    }
    cons.Close();
    Modificado = false;
}

void TOperadoresEconomicosAutorizados::Salvo(int Cod)
{
    for (const auto& o : m_items) {
        verifico_largo(o->IdFiscal, largo_idfiscal, QStringLiteral("el identificador fiscal del operador"));
        verifico_largo(o->Rol, largo_rol, QStringLiteral("el rol del operador"));
        verifico_largo(o->operacion, 1, QStringLiteral("la operación del operador"));
    }
    // The rows rewritten under one savepoint (on a server one message), each value bound.
    std::vector<SentenciaConValores> sentencias;
    sentencias.push_back({QStringLiteral("delete from DUA00207 where cod=?"), {Cod}});
    for (int i = 0; i < Count(); ++i) {
        const TOperadorEconomicoAutorizado& o = *m_items[static_cast<size_t>(i)];
        sentencias.push_back({QStringLiteral("insert into DUA00207 (cod,orden) values (?,?)"), {Cod, i}});
        sentencias.push_back({QStringLiteral("update DUA00207 set pais=?, idfiscal=?, rol=?, operacion=?, numerado=? "
                                             "where cod=? and orden=?"),
                              {o.Pais, texto_ligado(cons, o.IdFiscal), texto_ligado(cons, o.Rol),
                               texto_ligado(cons, o.operacion), o.numerado, Cod, i}});
    }
    cons.Close();
    dialecto(cons.Database()).ejecuto_bajo_un_punto(cons.Database(), sentencias);
    for (const SentenciaConValores& sentencia : sentencias)
        cons.anoto_escritura(sentencia.texto, sentencia.valores);
    Modificado = false;
}

QString TOperadoresEconomicosAutorizados::Xml(TPaises* paises) const
{
    const QString fin = QStringLiteral("\r\n");
    QString r = QStringLiteral("<OperadoresAutorizados>") + fin;
    for (const auto& o : m_items) {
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
    for (const auto& o : m_items)
        if (o->Pais == pais && o->IdFiscal == IdFiscal)
            return true;
    return false;
}

}  // namespace dravolt
