#pragma once
// What the import of manifest files reads a file's elements with, shared by its parts: the
// texts, numbers and dates of a child, and the names looked up once per file.

#include "base/errores.h"
#include "base/fechas.h"
#include "xml/arbol_xml.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_aduanas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cmath>

namespace dravolt::importacion_mic_interno {

inline constexpr int kPaisLocal = 858;
inline constexpr int kRuta = 300;
// Widths of the columns the import writes texts into that the file can make too long.
inline constexpr int kNumeroCrt = 25;
inline constexpr int kTipoBultoCrt = 3;
inline constexpr int kOperacionImagen = 1;

// The children of an element are indexed once (HijosXml) and each is then read by name, as the
// node functions read it.

// The trimmed text of a child; a text wider than its column fails the file with
// "<name> excede <width> caracteres".
inline QString texto(const HijosXml& nodo, const char* nombre, int ancho = 0)
{
    const QString v = nodo.texto(QLatin1String(nombre));
    if (ancho > 0 && v.size() > ancho)
        throw ErrorBase(QLatin1String(nombre) + QStringLiteral(" excede ") + QString::number(ancho)
                        + QStringLiteral(" caracteres"));
    return v;
}

inline double real(const HijosXml& nodo, const char* nombre)
{
    const double v = nodo.real(QLatin1String(nombre));
    return std::isfinite(v) ? v : 0;
}

inline int entero(const HijosXml& nodo, const char* nombre)
{
    return nodo.entero(QLatin1String(nombre));
}

inline QDate fecha(const HijosXml& nodo, const char* nombre)
{
    const QDate d = QDate::fromString(texto(nodo, nombre), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d : fecha_cero();
}

// The list child (exact name first, else the last one matching loosely); null when missing.
inline ElementoXml lista(const HijosXml& raiz, const char* nombre)
{
    return raiz.hijo(QLatin1String(nombre));
}

// The company of that foreign document number (0 when none), looked up once per file. Only its
// code is used: the company is not loaded.
inline int empresa_por_documento(empresa& e, const QString& documento, QHash<QString, int>& vistas)
{
    const auto it = vistas.constFind(documento);
    if (it != vistas.cend())
        return it.value();
    const int cod = documento.isEmpty() ? 0 : e.codigo_por_NumDocumento(documento);
    vistas.insert(documento, cod);
    return cod;
}

// The code `busco` gives for a key, asked once per file (`vistos` is emptied for every file).
template <typename Busco>
inline int una_vez(QHash<QString, int>& vistos, const QString& clave, Busco&& busco)
{
    const auto it = vistos.constFind(clave);
    if (it != vistos.cend())
        return it.value();
    const int r = busco();
    vistos.insert(clave, r);
    return r;
}

// Countries and currencies are found by a walk of their whole list: each name once per file.
inline int pais(TPaises& paises, const QString& nombre, QHash<QString, int>& vistos)
{
    if (nombre.isEmpty())
        return 0;
    return una_vez(vistos, QStringLiteral("pais|") + nombre, [&] { return paises.doy_codigo(nombre); });
}

inline int ciudad(Ciudades& ciudades, int pais_, const QString& nombre, QHash<QString, int>& vistos)
{
    if (nombre.isEmpty())
        return 0;
    return una_vez(vistos, QStringLiteral("ciudad|%1|").arg(pais_) + nombre,
                   [&] { return ciudades.doy_Codigo_Por_Pais_y_Nombre(pais_, nombre); });
}

inline int aduana(aduanas& a, const QString& nombre, int pais_)
{
    return nombre.isEmpty() ? 0 : a.Doy_Codigo_Por_Nombre_y_Pais(nombre, pais_);
}

inline int lugar(lugar_operativo& lugares, int aduana_, const QString& nombre)
{
    return nombre.isEmpty() ? 0 : lugares.doy_codigo(aduana_, nombre);
}

inline int cliente(clientes& c, const QString& nombre, QHash<QString, int>& vistos)
{
    if (nombre.isEmpty())
        return 0;
    return una_vez(vistos, QStringLiteral("cliente|") + nombre, [&] { return c.doy_codigo(nombre); });
}

inline int moneda(Tmonedas& monedas, const QString& nombre, QHash<QString, int>& vistos)
{
    if (nombre.isEmpty())
        return 0;
    return una_vez(vistos, QStringLiteral("moneda|") + nombre, [&] { return monedas.doy_codigo(nombre); });
}

// The code of the name in the child `campo`, found by `busco`; 0 for a missing or empty text. A
// name the database does not know adds "<prefijo><campo> "<name>" no existe.": the file is not
// imported with the name dropped.
template <typename Busco>
inline int codigo_nombre(const HijosXml& nodo, const char* campo, Busco&& busco, const QString& prefijo, QStringList& errores)
{
    const QString nombre = texto(nodo, campo);
    if (nombre.isEmpty())
        return 0;
    const int cod = busco(nombre);
    if (cod == 0)
        errores << prefijo + QLatin1String(campo) + QStringLiteral(" \"") + nombre + QStringLiteral("\" no existe.");
    return cod;
}

// The package type code of the child TIPOBULTO; empty when missing. A text longer than a code
// (a type's name such as "CAJA", given for its code) is refused, naming the code when the text is
// the name of a type; a code the package types do not have adds "<prefijo>TIPOBULTO "<code>" no
// existe.".
inline QString tipo_bulto(bultos& b, const HijosXml& nodo, const QString& prefijo, QStringList& errores,
                   QHash<QString, int>& vistos)
{
    const QString cod = texto(nodo, "TIPOBULTO");
    if (cod.isEmpty())
        return cod;
    if (cod.size() > kTipoBultoCrt) {
        const QString codigo_del_nombre = b.doy_codigo(cod);
        QString m = prefijo + QStringLiteral("TIPOBULTO \"") + cod + QStringLiteral("\": se espera el codigo del tipo de bulto (")
                  + QString::number(kTipoBultoCrt) + QStringLiteral(" caracteres como maximo), no su nombre");
        if (!codigo_del_nombre.isEmpty())
            m += QStringLiteral("; el codigo de ") + cod + QStringLiteral(" es ") + codigo_del_nombre;
        throw ErrorBase(m + QLatin1Char('.'));
    }
    if (!una_vez(vistos, QStringLiteral("bulto|") + cod, [&] { return b.existe(cod) ? 1 : 0; }))
        errores << prefijo + QStringLiteral("TIPOBULTO \"") + cod + QStringLiteral("\" no existe.");
    return cod;
}

inline QString dos_decimales(double v)
{
    return QString::number(v, 'f', 2);
}

// Quantities compare with three decimals.
inline bool supera(double cantidad, double saldo)
{
    return std::llround(cantidad * 1000) > std::llround(saldo * 1000);
}

}  // namespace dravolt::importacion_mic_interno
