#pragma once
// The CRTs an assembly scope (CacheDescripciones) is told it will assemble, such as the CRTs an
// imported file created: what their assemblies read of each (its header's company and
// destination, its print query's rows, its lines' long descriptions, the manifests with stored
// values that carry it) is read for all of them together, at the first CRT that needs it,
// instead of CRT by CRT. Nothing
// the scope writes changes what is read so, but the manifests' stored values: a manifest
// assembled in the scope makes the carrying manifests be read again at the next need.
// Outside a scope, or for a CRT not announced, or on another connection, every question answers
// nothing and the caller reads the CRT alone.

#include "database/dbobj.h"

#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

namespace dravolt::armado {

// Announces `codigos`, on `db`, while it lives inside a scope; a later announcement replaces the
// list. What was read of them is forgotten when it ends.
class CrtsAnunciados {
public:
    CrtsAnunciados(DBConn& db, const QList<int>& codigos);
    ~CrtsAnunciados();
    CrtsAnunciados(const CrtsAnunciados&) = delete;
    CrtsAnunciados& operator=(const CrtsAnunciados&) = delete;
};

// The CRT's company and destination country, as `select empresa, PaisDestino from TR600004`
// gives them (an empty list when the CRT is not stored).
std::optional<QVariantList> cabezal_anunciado(DBConn& db, int codigo);
// The CRT's long descriptions by line, the pieces joined in their order.
std::optional<QHash<int, QString>> descripciones_anunciadas(DBConn& db, int codigo);
// The rows of a CRT's print query (kind 2), read beforehand: `registro` names the columns,
// `valores` holds the rows one after the other.
struct FilasDeConsulta {
    QSqlRecord registro;
    std::vector<QVariant> valores;
};
// The CRT's rows of its print query. On a server they are read for every CRT announced in one
// statement, at the first CRT that needs them; elsewhere nothing is read so (a file's statements
// cost no round trip) and the answer is always nothing.
std::optional<FilasDeConsulta> consulta_anunciada(DBConn& db, int codigo);
// The manifests, in key order, that carry the CRT (not as dropped) and have stored values.
std::optional<QList<int>> portadores_anunciados(DBConn& db, int codigo);
// A manifest's stored values are about to change: the carrying manifests are read again.
void olvido_portadores_anunciados();

}  // namespace dravolt::armado
