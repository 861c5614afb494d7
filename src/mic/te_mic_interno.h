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

// A manifest line, and a line's share of a container, read from the current row.
// The columns of a query's rows looked up once, as FieldByName looks them up (the first with that
// name in any case), instead of once per row; a column not found is left to FieldByName, row by
// row, which raises as before.
class ColumnasFila {
public:
    ColumnasFila(const TVtxQuery& q, std::initializer_list<const char*> nombres) : m_nombres(nombres)
    {
        for (const char* nombre : m_nombres) {
            const QLatin1String buscado(nombre);
            int hallado = -1;
            for (int i = 0; i < q.FieldCount() && hallado < 0; ++i)
                if (q.Fields(i).FieldName().compare(buscado, Qt::CaseInsensitive) == 0)
                    hallado = i;
            m_indices.push_back(hallado);
        }
    }
    Campo campo(const TVtxQuery& q, int i) const
    {
        return m_indices[i] >= 0 ? q.Fields(m_indices[i]) : q.FieldByName(QLatin1String(m_nombres[i]));
    }

private:
    std::vector<const char*> m_nombres;
    std::vector<int> m_indices;
};

// The columns leo_linea reads.
inline ColumnasFila columnas_linea(const TVtxQuery& q)
{
    return ColumnasFila(q, {"linea", "valor", "bultos", "pesobruto", "monto_flete", "monto_seguro", "numerado", "operacion", "tipobulto"});
}

inline void leo_linea(Mic_linea& l, const TVtxQuery& q, const ColumnasFila& c, bool completa)
{
    l.linea = c.campo(q, 0).AsInteger();
    l.valor = c.campo(q, 1).AsFloat();
    l.bultos = c.campo(q, 2).AsFloat();
    l.pesobruto = c.campo(q, 3).AsFloat();
    l.monto_flete = c.campo(q, 4).AsFloat();
    l.monto_seguro = c.campo(q, 5).AsFloat();
    l.numerado = c.campo(q, 6).AsInteger() == 1;
    l.operacion = recorto(c.campo(q, 7).AsString());
    if (completa) {
        l.tipoBulto = c.campo(q, 8).AsString();
        l.operacion_dna = QStringLiteral("X");
    }
}

// The columns of a line read through a row reader of database/filas_sqlite.h: the CRT's key,
// then those leo_linea reads, in its order.
template <typename R>
std::vector<int> columnas_de_linea(const R& filas)
{
    return columnas_de(filas, {"cod_crt", "linea", "valor", "bultos", "pesobruto", "monto_flete", "monto_seguro",
                               "numerado", "operacion", "tipobulto"});
}

// The line of the reader's current row, as leo_linea reads it from the query object.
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

inline void leo_aso(asos_Linea_conten& asos, const TVtxQuery& q)
{
    aso_linea_conten& a = asos.add();
    a.contenedor = t(q, "contenedor");
    a.bultos = f(q, "bultos");
    a.operacion = t(q, "operacion");
    a.numerado = uno(q, "numerado");
}

}  // namespace dravolt::mic_interno
