#pragma once
// A CRT's rows read and written the raw way (bench/piso_crudo.h), for the CRT benchmarks'
// floors: the columns a correct program keeps of the header, the lines, the long descriptions'
// pieces and the lines' images, read in one read transaction; written back under the same key,
// or as a copy under a new key (MAX+1 under the unique index), in one write transaction.

#include "piso_crudo.h"

#include <QHash>

#include <cmath>

namespace dravolt::bench {

// The header's columns a CRT keeps, the key aside; the number first and the company second.
inline const QStringList& columnas_cabezal_crt()
{
    static const QStringList c = QStringLiteral(
        "Numero,empresa,remitente,consignatario,destinatario,peligrosa,PaisOrigen,PaisDestino,Monto_Flete,"
        "Monto_Seguro,Prorrateo_Flete,Prorrateo_Seguro,destinatario_transito,Numero_dna,operacion,imagen,"
        "imagen_numerada,transito,notificar,lugar_emision,lugar_carga,lugar_flete,fechacarga,fechaemision,"
        "fecha_creado,porc_nacional,porc_lim,porc_cruce,condicion,decl_valor,decl_condicion,incl_flete,"
        "flete_externo,reembolso,factura,origen_mercaderia,aduana_destino,aduana_origen,pagorigennac,"
        "pagorigenlim,pagorigencru,pagdestinonac,pagdestinolim,pagdestinocru,val_nac_or,val_nac_dest,"
        "val_cru_or,val_cru_dest,val_int_or,val_int_dest,destino,monedaFlete,monedaSeguro")
                                      .split(QLatin1Char(','));
    return c;
}
constexpr size_t kCabezalImagen = 15;            // imagen, then imagen_numerada
constexpr size_t kCabezalImagenNumerada = 16;

struct CrtCrudo {
    Fila cabezal;
    Filas lineas;     // linea, descripcion, tipobulto, volumen, valor, bultos, pesobruto, pesoneto, moneda, valorDeclarado
    Filas textos;     // linea, orden, texto
    Filas imagenes;   // linea, orden, imagen, secuencial, estado, operacion, numerado
};

// The CRT of key `cod` from one snapshot; false when there is none.
inline bool leo_crt_crudo(Crudo& c, int cod, CrtCrudo& x)
{
    const Fila clave{Valor::entero(cod)};
    c.empiezo_lectura();
    try {
        Filas cab = c.leo(QStringLiteral("select ") + columnas_cabezal_crt().join(QLatin1Char(','))
                              + QStringLiteral(" from TR600004 where codigo = ?"),
                          clave);
        x.textos = c.leo(QStringLiteral("select linea, orden, texto from TR600127 where cod_crt = ? order by linea, orden"), clave);
        x.imagenes = c.leo(QStringLiteral("select linea, orden, imagen, secuencial, estado, operacion, numerado from TR600126 "
                                          "where codcrt = ? order by linea, orden"),
                           clave);
        x.lineas = c.leo(QStringLiteral("select linea, descripcion, tipobulto, volumen, valor, bultos, pesobruto, pesoneto, "
                                        "moneda, valorDeclarado from TR600003 where numero = ? order by linea"),
                         clave);
        c.confirmo();
        if (cab.empty())
            return false;
        x.cabezal = std::move(cab[0]);
        return true;
    } catch (...) {
        c.deshago();
        throw;
    }
}

namespace detalle_crt {

inline long long en_milesimas(double v)
{
    return std::llround(v * 1000.0);
}

// A CRT's other rows under key `cod`: each line with its balance mark (its packages less what
// the manifests allocate of it, `afectados` by line number), the descriptions' pieces, the images.
inline void inserto_filas(Crudo& c, const CrtCrudo& x, qint64 cod, const QHash<qint64, double>& afectados,
                          bool con_imagenes)
{
    static const QStringList columnas_lineas = QStringLiteral(
        "numero,linea,descripcion,tipobulto,volumen,valor,bultos,pesobruto,pesoneto,moneda,valorDeclarado,saldo")
                                                   .split(QLatin1Char(','));
    Filas lineas;
    lineas.reserve(x.lineas.size());
    for (const Fila& l : x.lineas) {
        Fila f;
        f.reserve(12);
        f.push_back(Valor::entero(cod));
        f.insert(f.end(), l.begin(), l.end());
        const bool saldo = en_milesimas(l[5].numero()) - en_milesimas(afectados.value(l[0].i)) > 0;
        f.push_back(Valor::entero(saldo ? 1 : 0));
        lineas.push_back(std::move(f));
    }
    c.inserto(QStringLiteral("TR600003"), columnas_lineas, lineas);
    Filas textos;
    textos.reserve(x.textos.size());
    for (const Fila& t : x.textos)
        textos.push_back({Valor::entero(cod), t[0], t[1], t[2]});
    c.inserto(QStringLiteral("TR600127"), {QStringLiteral("cod_crt"), QStringLiteral("linea"), QStringLiteral("orden"), QStringLiteral("texto")},
              textos);
    if (!con_imagenes)
        return;
    Filas imagenes;
    for (const Fila& i : x.imagenes) {
        Fila f{Valor::entero(cod)};
        f.insert(f.end(), i.begin(), i.end());
        imagenes.push_back(std::move(f));
    }
    c.inserto(QStringLiteral("TR600126"),
              QStringLiteral("codcrt,linea,orden,imagen,secuencial,estado,operacion,numerado").split(QLatin1Char(',')),
              imagenes);
}

// No other CRT of the company holds the number.
inline void verifico_numero(Crudo& c, const Fila& cabezal, qint64 cod)
{
    if (!c.leo(QStringLiteral("select 1 from TR600004 where Numero = ? and empresa = ? and codigo <> ?"),
               {cabezal[0], cabezal[1], Valor::entero(cod)})
             .empty())
        throw ErrorBase(QStringLiteral("Numero de CRT ya existe para esa empresa"));
}

}  // namespace detalle_crt

// The copy of `x` under a new key with the number `numero`, without the images and their marks,
// in one write transaction; its key.
inline qint64 copio_crt_crudo(Crudo& c, const CrtCrudo& x, const QByteArray& numero)
{
    Fila cabezal = x.cabezal;
    cabezal[0] = Valor::texto(numero);
    cabezal[kCabezalImagen] = Valor::entero(0);
    cabezal[kCabezalImagenNumerada] = Valor::entero(0);
    c.empiezo_escritura();
    try {
        detalle_crt::verifico_numero(c, cabezal, 0);
        const Filas max = c.leo(QStringLiteral("select max(codigo) from TR600004"));
        const qint64 cod = static_cast<qint64>(max.empty() ? 0 : max[0][0].numero()) + 1;
        Fila fila{Valor::entero(cod)};
        fila.insert(fila.end(), cabezal.begin(), cabezal.end());
        c.inserto(QStringLiteral("TR600004"), QStringList{QStringLiteral("codigo")} + columnas_cabezal_crt(), {fila});
        // A new key: no manifest allocates any of its lines yet.
        detalle_crt::inserto_filas(c, x, cod, {}, false);
        c.confirmo();
        return cod;
    } catch (...) {
        c.deshago();
        throw;
    }
}

// `x` written again under its key `cod`: the header updated, its lines, descriptions and images
// replaced, the lines' balance marks from what the manifests allocate now, in one write
// transaction.
inline void reescribo_crt_crudo(Crudo& c, const CrtCrudo& x, qint64 cod)
{
    static const QString actualizacion = QStringLiteral("update TR600004 set ")
                                         + columnas_cabezal_crt().join(QStringLiteral("=?, "))
                                         + QStringLiteral("=? where codigo = ?");
    const Valor clave = Valor::entero(cod);
    c.empiezo_escritura();
    try {
        detalle_crt::verifico_numero(c, x.cabezal, cod);
        QHash<qint64, double> afectados;
        for (const Fila& f : c.leo(QStringLiteral("select linea, sum(bultos) from TR600009 where cod_crt = ? group by linea"),
                                   {clave}))
            afectados.insert(f[0].i, f[1].numero());
        Fila valores = x.cabezal;
        valores.push_back(clave);
        c.ejecuto(actualizacion, valores);
        c.ejecuto(QStringLiteral("delete from TR600003 where numero = ?"), {clave});
        c.ejecuto(QStringLiteral("delete from TR600127 where cod_crt = ?"), {clave});
        c.ejecuto(QStringLiteral("delete from TR600126 where codcrt = ?"), {clave});
        detalle_crt::inserto_filas(c, x, cod, afectados, true);
        c.confirmo();
    } catch (...) {
        c.deshago();
        throw;
    }
}

// The rows a CRT of key `cod` has: lines, description pieces and images.
inline qint64 filas_de_crt(Crudo& c, qint64 cod)
{
    return c.cuento(QStringLiteral("TR600003"), QStringLiteral("numero"), cod)
           + c.cuento(QStringLiteral("TR600127"), QStringLiteral("cod_crt"), cod)
           + c.cuento(QStringLiteral("TR600126"), QStringLiteral("codcrt"), cod);
}

}  // namespace dravolt::bench
