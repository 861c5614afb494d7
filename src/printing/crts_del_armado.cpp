/*
 * Answers look-ups about single CRTs from reads made for a whole announced list. A CrtsAnunciados
 * object, made while an assembly scope is open, records the list; the first look-up of each kind
 * reads that kind for the list and keeps it, and later ones take their CRT from memory. Look-ups
 * give nullopt when the announcement does not cover the CRT, which differs from an empty value,
 * meaning that the read found nothing. The shared state is one static object, cleared when the
 * CrtsAnunciados object is destroyed.
 */
#include "printing/crts_del_armado.h"

#include "database/claves_en_lotes.h"
#include "database/dialecto.h"
#include "database/sentencias_preparadas.h"
#include "database/vtxquery.h"
#include "printing/armado_campos.h"
#include "printing/consultas_impresion.h"

#include <QSqlQuery>

namespace dravolt::armado {

namespace {

// An unset optional means not read yet; a set one with no entry for a CRT means read and nothing
// found, so it is not read again.
struct CrtsDelArmado {
    int generacion = 0;                 // the scope they were announced in
    const DBConn* db = nullptr;
    QList<int> codigos;
    std::optional<QHash<int, QVariantList>> cabezales;
    std::optional<QHash<int, QHash<int, QString>>> descripciones;
    std::optional<QHash<int, QList<int>>> portadores;
    std::optional<QHash<int, FilasDeConsulta>> consultas;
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
    // A list announced in generation 3 is refused in generation 4 even for the same codes, so
    // values kept from one scope do not reach the next. Connections are compared by address.
    if (generacion == 0 || a.generacion != generacion || a.db != &db || !a.codigos.contains(codigo))
        return nullptr;
    return &a;
}

}  // namespace

CrtsAnunciados::CrtsAnunciados(DBConn& db, const QList<int>& codigos)
{
    CrtsDelArmado& a = anunciados();
    // Cleared before the scope check, so that without a scope the former list is dropped too.
    // Announcements do not nest: a second one replaces the first, and the end of either clears
    // whatever is there.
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
        // Filled aside and moved in only after the read ends, so an exception leaves the optional
        // unset and the next look-up reads again.
        QHash<int, QVariantList> leidos;
        leo_por_claves(db, QStringLiteral("select codigo, empresa, PaisDestino from TR600004 where codigo"), QString(),
                       a->codigos, [&](QSqlQuery& q) {
                           while (q.next())
                               leidos.insert(Campo(QStringLiteral("codigo"), q.value(0)).AsInteger(),
                                             {q.value(1), q.value(2)});
                       });
        a->cabezales = std::move(leidos);
    }
    // A CRT without a row gives an empty list, not nullopt, so check the size before taking
    // empresa (0) or PaisDestino (1).
    return a->cabezales->value(codigo);
}

std::optional<QHash<int, QString>> descripciones_anunciadas(DBConn& db, int codigo)
{
    CrtsDelArmado* a = vigentes(db, codigo);
    if (!a)
        return std::nullopt;
    if (!a->descripciones) {
        QHash<int, QHash<int, QString>> leidas;
        // The order by orden is essential, since the pieces of a line are appended as they arrive,
        // with nothing between them: "AB" and "CD" for the same CRT and line become "ABCD".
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
        // The key condition goes between the two texts, so the first must end at the key column.
        // Codes come once per CRT, in ascending order.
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

namespace {

// The print query's rows of `codigos`, by CRT: a CRT without rows has the columns and no row.
// Statements of a power of two of keys (the last repeated where the list is shorter), at most 256
// each, so that a handful of texts, each prepared once per connection, serve every list.
QHash<int, FilasDeConsulta> leo_consultas(DBConn& db, const QList<int>& codigos)
{
    QHash<int, FilasDeConsulta> leidas;
    constexpr qsizetype kMaxClaves = 256;
    for (qsizetype desde = 0; desde < codigos.size(); desde += kMaxClaves) {
        const QList<int> parte = codigos.mid(desde, kMaxClaves);
        // Five keys make cuantas 8, with the last key repeated three times; 300 keys make one
        // statement of 256 and one of 64 for the other 44. Since 256 is itself a power of two, the
        // doubling does not pass it.
        qsizetype cuantas = 1;
        while (cuantas < parte.size())
            cuantas *= 2;
        QVariantList claves;
        for (qsizetype i = 0; i < cuantas; ++i)
            claves << parte.value(i, parte.last());
        // The keys are bound twice over, so the text for 8 keys must take 16 values.
        leo_preparada(db, consulta_crts(int(cuantas)), claves + claves, [&](QSqlQuery& q) {
            const QSqlRecord registro = q.record();
            for (const int codigo : parte)
                leidas[codigo].registro = registro;
            const int columnas = registro.count();
            const int columna_clave = registro.indexOf(QStringLiteral("CODIGOC"));
            while (q.next()) {
                // Rows lie one after another in a single vector: with 3 columns, column 2 of a
                // CRT's second row is at 1 * 3 + 2 = 5.
                std::vector<QVariant>& valores =
                    leidas[Campo(QStringLiteral("CODIGOC"), q.value(columna_clave)).AsInteger()].valores;
                for (int i = 0; i < columnas; ++i)
                    valores.push_back(q.value(i));
            }
        });
    }
    return leidas;
}

}  // namespace

std::optional<FilasDeConsulta> consulta_anunciada(DBConn& db, int codigo)
{
    CrtsDelArmado* a = vigentes(db, codigo);
    // Only server dialects are read in advance; on others the result is nullopt even for an
    // announced CRT.
    if (!a || !dialecto(db).es_servidor())
        return std::nullopt;
    if (!a->consultas)
        a->consultas = leo_consultas(db, a->codigos);
    return a->consultas->value(codigo);
}

void olvido_portadores_anunciados()
{
    // Drops the carriers alone, so the next look-up reads them again for the whole list. Without
    // this, a change to TR600008 or TR600023 after the first read would not show while the
    // announcement lasts.
    anunciados().portadores.reset();
}

}  // namespace dravolt::armado
