#pragma once
// Small helpers the CRT's source files share: column widths, number and date texts, the names
// the lists show, and the pieces of long descriptions. Only the CRT's own files use it.

#include "base/bitacora.h"
#include "base/errores.h"
#include "base/fechas.h"
#include "database/consultas.h"
#include "database/vtxquery.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_ciudades.h"
#include "parties/maestros.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace dravolt::crt_interno {

// Column widths of the texts the CRT writes.
constexpr int kNumero = 25;
constexpr int kOperacion = 3;
constexpr int kLugar = 100;
constexpr int kCondicion = 3;
constexpr int kFactura = 100;
constexpr int kTipoBulto = 3;
constexpr int kDescripcionCorta = 240;
constexpr int kPiezaDescripcion = 250;
constexpr int kOperacionImagen = 1;

// A CRT's number in its company, saved under the key `codigo` (0 for a CRT not yet stored).
struct NumeroCrt {
    int empresa = 0;
    QString numero;
    int codigo = 0;
};

// What a save, or a caller creating CRTs in its transaction, reads when a number is taken.
inline const QString kNumeroCrtTomado = QStringLiteral("Numero de CRT ya existe para esa empresa");

// Whether another CRT of its company holds a number of `numeros` (crt::existe of each), asked in
// one statement after the locks a CRT's save takes: the key allocation's when one is new, then
// each company's number lock (on a server in the same message).
bool numero_tomado_tras_bloqueos(DBConn& db, const QList<NumeroCrt>& numeros);

// The packages of each line of the CRTs `codigos` as stored (TR600003) and what the manifests
// allocate of each (TR600009), summed by the engine, by CRT key and line number (a CRT with no
// rows is absent): both in one grouped statement.
struct BultosDeLineas {
    QHash<int, QHash<int, double>> paquetes;
    QHash<int, QHash<int, double>> asignados;
};
BultosDeLineas bultos_por_linea(DBConn& db, const QList<int>& codigos);

inline QString n(int valor)
{
    return QString::number(valor);
}

// The yyyyMMdd text of a stored date; the unset date is "18991230".
inline QString texto_fecha(const QDate& d)
{
    return es_fecha_cero(d) ? QStringLiteral("18991230") : d.toString(QStringLiteral("yyyyMMdd"));
}

// Fixed point with two decimals, point separator, no grouping.
inline QString dos_decimales(double v)
{
    QString t = QString::number(v, 'f', 2).trimmed();
    if (t == QLatin1String("-0.00"))
        t = QStringLiteral("0.00");
    return t;
}

// A balance without the noise of floating sums (stored quantities carry six decimals at most).
inline double sin_ruido(double v)
{
    const double r = std::round(v * 1e6) / 1e6;
    return r == 0.0 ? 0.0 : r;
}

// The number a decimal text of FloatToStr ("-12.500000") reads as: the nearest double, as
// QString::toDouble reads it, without going through the locale. False when it is not one.
inline bool leo_decimal(const QString& texto, double& valor)
{
    char ascii[64];
    const qsizetype n = texto.size();
    bool simple = n > 0 && n <= qsizetype(sizeof ascii);
    for (qsizetype i = 0; simple && i < n; ++i) {
        const char16_t c = texto[i].unicode();
        simple = (c >= u'0' && c <= u'9') || c == u'.' || (c == u'-' && i == 0);
        ascii[i] = static_cast<char>(c);
    }
    if (simple) {
        const auto [fin, ec] = std::from_chars(ascii, ascii + n, valor);
        if (ec == std::errc() && fin == ascii + n)
            return true;
    }
    bool ok = false;
    valor = texto.toDouble(&ok);
    return ok;
}

// The names the lists show, from the master tables the object was handed (empty while it has
// none, and for code 0).
inline QString nombre_cliente(const std::optional<Maestros>& m, int cod)
{
    return m && cod != 0 ? m->clientela.doy_nombre(cod) : QString();
}

inline QString nombre_empresa(const std::optional<Maestros>& m, int cod)
{
    return m && cod != 0 ? m->companias.doy_nombre(cod) : QString();
}

inline QString nombre_pais(const std::optional<Maestros>& m, int cod)
{
    return m && cod != 0 ? m->paises.doy_nombre(cod) : QString();
}

inline QString nombre_ciudad(const std::optional<Maestros>& m, int cod)
{
    return m && cod != 0 ? m->ciudades.Doy_nombre(cod) : QString();
}

inline QString nombre_moneda(const std::optional<Maestros>& m, int cod)
{
    return m && cod != 0 ? m->monedas.doy_nombre(cod) : QString();
}

// The text cut into consecutive pieces of at most `largo` characters, never splitting a
// character made of two UTF-16 units.
inline QStringList corto_en_piezas(const QString& texto, int largo)
{
    QStringList piezas;
    qsizetype i = 0;
    while (i < texto.size()) {
        qsizetype fin = std::min<qsizetype>(i + largo, texto.size());
        if (fin < texto.size() && fin > i + 1 && texto.at(fin - 1).isHighSurrogate())
            --fin;
        piezas << texto.mid(i, fin - i);
        i = fin;
    }
    return piezas;
}

// At position i of the text, one of the escapes of a stored long description ("&amp" in any
// case, then exactly 9, 10, 13 or 38, then ";"): its length and the character it stands for;
// 0 when there is none.
inline int escape_en(QStringView t, qsizetype i, QChar& c)
{
    static const QLatin1String prefijo("&amp");
    if (t.size() - i < 6 || t.mid(i, 4).compare(prefijo, Qt::CaseInsensitive) != 0)
        return 0;
    static const struct { QLatin1String numero; char16_t caracter; } escapes[] = {
        {QLatin1String("9;"), u'\t'},
        {QLatin1String("10;"), u'\n'},
        {QLatin1String("13;"), u'\r'},
        {QLatin1String("38;"), u'&'},
    };
    const QStringView resto = t.mid(i + 4);
    for (const auto& e : escapes) {
        if (resto.startsWith(e.numero)) {
            c = QChar(e.caracter);
            return static_cast<int>(4 + e.numero.size());
        }
    }
    return 0;
}

}  // namespace dravolt::crt_interno
