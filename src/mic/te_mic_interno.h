#pragma once
// Small helpers the manifest's source files share: number and date texts, the objects the
// manifest works through, and list and look-up helpers. Only the manifest's own files use it.

#include "base/errores.h"
#include "base/funciones.h"
#include "base/lista_items.h"
#include "base/por_codigo.h"
#include "base/reloj.h"
#include "database/consultas.h"
#include "database/esquema.h"
#include "database/filas_sqlite.h"
#include "crt/te_crt.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

namespace dravolt::mic_interno {

inline QString n(int valor)
{
    return QString::number(valor);
}

inline QString b(bool valor)
{
    return valor ? QStringLiteral("1") : QStringLiteral("0");
}

// The CRT object a manifest was handed, through which the balances of the CRT lines are given
// back and recomputed; it works on the same connection as the manifests.
inline crt& crt_dado(crt* c)
{
    if (!c)
        throw ErrorBase(QStringLiteral("El objeto gl_crt no fue creado"));
    return *c;
}

// A stored date as its yyyyMMdd text; no date (or one the text cannot hold) is the zero date.
inline QString texto_fecha(const QDate& d)
{
    if (!d.isValid() || d.year() < 1000 || d.year() > 9999)
        return QStringLiteral("18991230");
    return d.toString(QStringLiteral("yyyyMMdd"));
}

inline QString hace_dias(int dias)
{
    return hoy().addDays(-dias).toString(QStringLiteral("yyyyMMdd"));
}

inline QString t(const TVtxQuery& q, const char* c)
{
    return q.FieldByName(QLatin1String(c)).AsString();
}
inline int e(const TVtxQuery& q, const char* c)
{
    return q.FieldByName(QLatin1String(c)).AsInteger();
}
inline double f(const TVtxQuery& q, const char* c)
{
    return q.FieldByName(QLatin1String(c)).AsFloat();
}
inline bool uno(const TVtxQuery& q, const char* c)
{
    return q.FieldByName(QLatin1String(c)).AsInteger() == 1;
}

// The read `texto` with the key `clave` bound to its one '?', kept prepared on the connection
// (parsed once however many manifests are read), its rows read whole as Open reads them.
inline void abro_con_clave(TVtxQuery& q, const QString& texto, int clave)
{
    lineas_sql(q, {texto});
    q.AbroPreparada({clave});
}

// The values joined the way a delimited list writes them: one value followed by a line break;
// several separated by the separator, each that holds a blank or control character, a double
// quote or the separator written between double quotes with its inner quotes doubled.
inline QString junto_delimitado(const QStringList& valores, QChar separador)
{
    if (valores.isEmpty())
        return QString();
    if (valores.size() == 1)
        return valores.first() + QStringLiteral("\r\n");
    QStringList r;
    for (const QString& v : valores) {
        bool comillas = false;
        for (const QChar c : v)
            if (c.unicode() <= 32 || c == QLatin1Char('"') || c == separador)
                comillas = true;
        if (comillas) {
            QString w = v;
            w.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            r << QLatin1Char('"') + w + QLatin1Char('"');
        } else {
            r << v;
        }
    }
    return r.join(separador);
}

// A name looked up once per code while one list is filled.
using Nombres = PorCodigo<QString>;

using esquema::tabla_inexistente;

// Every row of the read `texto` with `valores` (whole numbers) bound to its '?', kept prepared
// on the connection (parsed once however many manifests are read) and read as leo_guardada
// reads it, handed to `fila` with the reader and the positions of the columns `nombres`.
template <typename F>
void leo_filas(DBConn& db, const QString& texto, const QVariantList& valores, bool traza,
               std::span<const char* const> nombres, F&& fila)
{
    leo_guardada(db, texto, valores, traza, [&](auto& filas) { cada_fila(filas, nombres, fila); });
}

}  // namespace dravolt::mic_interno
