#pragma once
// What the CRT benchmarks share: databases made as a new installation's (every upgrade run) with
// a company and two customers, and one big CRT saved through gl_crt.

#include "entorno_bench.h"
#include "resumen_bench.h"

#include "app/objetos.h"
#include "app/tablas.h"
#include "database/vtxquery.h"
#include "crt/te_crt.h"

#include <QElapsedTimer>

#include <algorithm>
#include <functional>

namespace dravolt::bench {

// The fastest of five runs of `paso`, in seconds, so that a busy machine weighs less.
inline double minimo(const std::function<void()>& paso, const char* nombre = "lado")
{
    QElapsedTimer reloj;
    double mejor = 1e9;
    for (int i = 0; i < 5; ++i) {
        reloj.restart();
        {
            const Tramo tramo(nombre);
            paso();
        }
        mejor = std::min(mejor, reloj.nsecsElapsed() / 1e9);
    }
    return mejor;
}

inline void preparo(DBConn& M, DBConn& D)
{
    bench::instalacion_nueva(M, D);
    for (const char* s : {
             "insert into TR600110 (codigo, nombre, direccion, ciudad, pais, nro_doc) values (1, 'EMPRESA', 'D', 'C', 858, '1')",
             "insert into TR600111 (id_empresa, id_categoria) values (1, 3)",
             "insert into TR600001 (codigo, nombre, pais, CIUNOM) values (1, 'REMITENTE', 858, 'MONTEVIDEO')",
             "insert into iclientes (codigo, nombre, direccion, pais, numerodocumento) values (1, 'REMITENTE', 'D', 858, '2')",
             "insert into TR600001 (codigo, nombre, pais, CIUNOM) values (2, 'DESTINO', 32, 'BUENOS AIRES')",
             "insert into iclientes (codigo, nombre, direccion, pais, numerodocumento) values (2, 'DESTINO', 'D', 32, '3')",
             "insert into TR600098 (codigo, pais, nombre) values (1, 32, 'BUENOS AIRES')",
         })
        M.ejecuto(QString::fromLatin1(s));
}

// con_emision: with the place and date of issue the CRT editor asks for on "Aceptar".
inline int crt_grande(int lineas, bool con_emision = false)
{
    crt& c = *gl_crt;
    c.inicializo();
    c.Numero = QStringLiteral("GRANDE-1");
    c.empresa = 1;
    c.remitente = 1;
    c.destinatario = 2;
    c.PaisOrigen = 858;
    c.PaisDestino = 32;
    c.destino = 1;
    c.Monto_Flete = 1000;
    c.val_int_or = 1000;        // split by leg: all international, paid at origin
    c.Prorrateo_Flete = 1;
    c.Prorrateo_Seguro = 1;
    if (con_emision) {
        c.lugar_emision = QStringLiteral("MONTEVIDEO");
        c.fecha_emision = QDate(2026, 3, 2);
    }
    for (int l = 1; l <= lineas; ++l) {
        crt_lin& x = c.add();
        x.linea = l;
        x.bultos = 2;
        x.pesobruto = 20;
        x.valor = 200;
        x.moneda = 840;
        x.tipobulto = QStringLiteral("BX");
        x.setDescripcion(QStringLiteral("MERCADERIA %1\nSEGUNDA LINEA").arg(l));
    }
    if (!c.salvo())
        throw ErrorBase(QStringLiteral("no se guardó el crt"));
    return c.Codigo;
}

// The databases prepared on the global connections, the CRT print state cleared and a CRT of
// `lineas` lines saved; its key.
inline int preparo_con_crt_grande(int lineas)
{
    preparo(*gl_db_mic, *gl_db_dna);
    impresion_crt() = ImpresionCrt{};
    return crt_grande(lineas, true);
}

}  // namespace dravolt::bench
