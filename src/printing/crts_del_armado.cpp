#include "printing/crts_del_armado.h"

#include "database/claves_en_lotes.h"
#include "database/vtxquery.h"
#include "printing/armado_campos.h"

#include <QSqlQuery>

namespace dravolt::armado {

namespace {

struct CrtsDelArmado {
    int generacion = 0;                 // the scope they were announced in
    const DBConn* db = nullptr;
    QList<int> codigos;
    std::optional<QHash<int, QVariantList>> cabezales;
    std::optional<QHash<int, QHash<int, QString>>> descripciones;
    std::optional<QHash<int, QList<int>>> portadores;
};

CrtsDelArmado& anunciados()
{
    static CrtsDelArmado a;
    return a;
}

// The announcement when it is this scope's, on this connection, and names the CRT.
CrtsDelArmado* vigentes(const DBConn& db, int codigo)
{
    CrtsDelArmado& a = anunciados();
    const int generacion = generacion_armado();
    if (generacion == 0 || a.generacion != generacion || a.db != &db || !a.codigos.contains(codigo))
        return nullptr;
    return &a;
}

}  // namespace

CrtsAnunciados::CrtsAnunciados(DBConn& db, const QList<int>& codigos)
{
    CrtsDelArmado& a = anunciados();
    a = CrtsDelArmado{};
    if (generacion_armado() == 0)
        return;
    a.generacion = generacion_armado();
    a.db = &db;
    a.codigos = codigos;
}

CrtsAnunciados::~CrtsAnunciados()
{
    anunciados() = CrtsDelArmado{};
}

std::optional<QVariantList> cabezal_anunciado(DBConn& db, int codigo)
{
    CrtsDelArmado* a = vigentes(db, codigo);
    if (!a)
        return std::nullopt;
    if (!a->cabezales) {
        QHash<int, QVariantList> leidos;
        leo_por_claves(db, QStringLiteral("select codigo, empresa, PaisDestino from TR600004 where codigo"), QString(),
                       a->codigos, [&](QSqlQuery& q) {
                           while (q.next())
                               leidos.insert(Campo(QStringLiteral("codigo"), q.value(0)).AsInteger(),
                                             {q.value(1), q.value(2)});
                       });
        a->cabezales = std::move(leidos);
    }
    return a->cabezales->value(codigo);
}

std::optional<QHash<int, QString>> descripciones_anunciadas(DBConn& db, int codigo)
{
    CrtsDelArmado* a = vigentes(db, codigo);
    if (!a)
        return std::nullopt;
    if (!a->descripciones) {
        QHash<int, QHash<int, QString>> leidas;
        leo_por_claves(db, QStringLiteral("select cod_crt, linea, texto from TR600127 where cod_crt"),
                       QStringLiteral(" order by cod_crt, linea, orden"), a->codigos, [&](QSqlQuery& q) {
                           while (q.next())
                               leidas[Campo(QStringLiteral("cod_crt"), q.value(0)).AsInteger()]
                                     [Campo(QStringLiteral("linea"), q.value(1)).AsInteger()] +=
                                   Campo(QStringLiteral("texto"), q.value(2)).AsString();
                       });
        a->descripciones = std::move(leidas);
    }
    return a->descripciones->value(codigo);
}

std::optional<QList<int>> portadores_anunciados(DBConn& db, int codigo)
{
    CrtsDelArmado* a = vigentes(db, codigo);
    if (!a)
        return std::nullopt;
    if (!a->portadores) {
        QHash<int, QList<int>> leidos;
        leo_por_claves(db, QStringLiteral("select distinct a.cod_crt, a.codigo from TR600008 a where a.cod_crt"),
                       QStringLiteral(" and a.operacion <> 'B' and exists (select 1 from TR600023 d where d.codigo = "
                                      "a.codigo and d.tipo = 1) order by a.cod_crt, a.codigo"),
                       a->codigos, [&](QSqlQuery& q) {
                           while (q.next())
                               leidos[Campo(QStringLiteral("cod_crt"), q.value(0)).AsInteger()]
                                   << Campo(QStringLiteral("codigo"), q.value(1)).AsInteger();
                       });
        a->portadores = std::move(leidos);
    }
    return a->portadores->value(codigo);
}

void olvido_portadores_anunciados()
{
    anunciados().portadores.reset();
}

}  // namespace dravolt::armado
