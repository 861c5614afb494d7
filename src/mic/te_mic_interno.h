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
#include "mic/te_mic.h"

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

// A row whose image index the list may show.
inline void imagen_fila(ListaItems& lista, int indice)
{
    if (auto* im = dynamic_cast<ImagenesDeFilas*>(&lista))
        im->imagen_ultima_fila(indice);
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

// The rows of the manifest's tables, each kind read by one function from a row reader of
// database/filas_sqlite.h (on SQLite's own handle, else through the driver), its columns found
// by name once per read (cada_fila with the kind's list of columns) and then read by position.

// A CRT entry: the columns leo_crt reads, in its order.
inline constexpr const char* kColumnasCrt[] = {"cod_crt", "operacion", "numero_crt", "numero_dna",
                                                "imagen", "sec_imagen", "imagen_num", "sec_imagen_num"};

// The CRT entry of the reader's current row, added to `crts` (a second row of the same CRT
// updates the same entry); `completa` also marks it "X" (nothing over the stored change code),
// which the load for printing leaves out.
template <typename R>
void leo_crt(Mic_CRTS& crts, const R& filas, const std::vector<int>& c, bool completa)
{
    Mic_CRT& m = crts.agrego_crt(filas.entero(c[0]));
    m.operacion = recorto(filas.texto(c[1]));
    m.numero_crt = filas.texto(c[2]);
    m.numero_dna = filas.entero(c[3]);
    m.imagen = filas.entero(c[4]);
    m.sec_imagen = filas.entero(c[5]);
    m.imagen_num = filas.entero(c[6]);
    m.sec_imagen_num = filas.entero(c[7]);
    if (completa)
        m.operacion_dna = QStringLiteral("X");
}

// A line: the CRT's key, then the columns leo_linea reads, in its order.
inline constexpr const char* kColumnasLinea[] = {"cod_crt", "linea", "valor", "bultos", "pesobruto",
                                                  "monto_flete", "monto_seguro", "numerado", "operacion", "tipobulto"};

// The line of the reader's current row; `completa` also reads its package type and marks it "X"
// (nothing over the stored change code), which the load for printing leaves out.
template <typename R>
void leo_linea(Mic_linea& l, const R& filas, const std::vector<int>& c, bool completa)
{
    l.linea = filas.entero(c[1]);
    l.valor = filas.real(c[2]);
    l.bultos = filas.real(c[3]);
    l.pesobruto = filas.real(c[4]);
    l.monto_flete = filas.real(c[5]);
    l.monto_seguro = filas.real(c[6]);
    l.numerado = filas.entero(c[7]) == 1;
    l.operacion = recorto(filas.texto(c[8]));
    if (completa) {
        l.tipoBulto = filas.texto(c[9]);
        l.operacion_dna = QStringLiteral("X");
    }
}

// A line-container link: the CRT's key and the line, then the columns leo_aso reads, in its
// order.
inline constexpr const char* kColumnasAso[] = {"conocimiento", "linea", "contenedor", "bultos", "operacion", "numerado"};

// The line-container link of the reader's current row, added to the line's links.
template <typename R>
void leo_aso(asos_Linea_conten& asos, const R& filas, const std::vector<int>& c)
{
    aso_linea_conten& a = asos.add();
    a.contenedor = filas.texto(c[2]);
    a.bultos = filas.real(c[3]);
    a.operacion = filas.texto(c[4]);
    a.numerado = filas.entero(c[5]) == 1;
}

// Every row of the read `texto` with `valores` (whole numbers) bound to its '?', kept prepared
// on the connection (parsed once however many manifests are read) and read as leo_guardada
// reads it, handed to `fila` with the reader and the positions of the columns `nombres`.
template <typename F>
void leo_filas(DBConn& db, const QString& texto, const QVariantList& valores, bool traza,
               std::span<const char* const> nombres, F&& fila)
{
    leo_guardada(db, texto, valores, traza, [&](auto& filas) { cada_fila(filas, nombres, fila); });
}

// The CRT entries of the read `texto` (an entry's row joined with its CRT's number as
// numero_crt, its '?' taking `valores`) into `crts`, then the stored lines of every entry of
// `crts` from one read of the manifest `mic`'s lines, each entry's in their order; `completa` as
// leo_crt and leo_linea take it. Read on `cons`'s connection, traced as it traces.
void leo_crts_y_lineas(Mic_CRTS& crts, TVtxQuery& cons, const QString& texto, const QVariantList& valores, int mic,
                       bool completa);

}  // namespace dravolt::mic_interno
