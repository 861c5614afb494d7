#pragma once
// The manifest the manifest benchmarks save and open: the CRT, manifest and party objects on a
// main database with the tables the numbered upgrades add, one company and one truck, 50 CRTs of
// four lines each, and a manifest in memory that carries every line.

#include "database/dbobj.h"
#include "database/transaccion.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "parties/te_camiones.h"
#include "parties/te_empresa.h"

#include <QString>

namespace dravolt::bench {

constexpr int kCrts = 50;
constexpr int kLineasPorCrt = 4;

inline void ejecuto(DBConn& db, const QString& s)
{
    db.ejecuto(s);
}

inline void tolerante(DBConn& db, const QString& s)
{
    intento(db, [&] { db.ejecuto(s); });
}

// The tables and columns the numbered upgrades add to what the objects' constructors make (each
// statement that finds its table or column already there is skipped).
inline void completo_esquema(DBConn& db)
{
    const char* sentencias[] = {
        "create table TR600015 (codigo integer, orden integer, numero varchar(17), operacion varchar(1), "
        "calificador varchar(3), tamano varchar(10), lleno integer, peso DOUBLE PRECISION, precinto1 varchar(15), "
        "precinto2 varchar(15), precinto3 varchar(15), precinto4 varchar(15), precinto5 varchar(15), "
        "precinto6 varchar(15), precinto7 varchar(15), precinto8 varchar(15), precinto9 varchar(15))",
        "create table TR600019 (codigo integer, conocimiento integer, linea integer, contenedor varchar(17), "
        "operacion varchar(1), bultos DOUBLE PRECISION, numerado integer)",
        "create unique index TR600019px on TR600019 (codigo, conocimiento, linea, contenedor)",
        "alter table TR600007 add celular varchar(20)", "alter table TR600007 add tipo_doc_pre varchar(2)",
        "alter table TR600007 add tipo_transp_doc_pre varchar(3)", "alter table TR600007 add tipo_mic_doc_pre varchar(2)",
        "alter table TR600007 add nro_mic_doc_pre varchar(20)", "alter table TR600007 add depo_mic_doc_pre varchar(4)",
        "alter table TR600007 add fecha_mic_doc_pre varchar(8)", "alter table TR600007 add gex_doc_pre varchar(16)",
        "create index TR600003fx01 on TR600003 (numero, saldo)",
        "create table TR600118 (codigo integer, nombre varchar(250), desde varchar(8), hasta varchar(8), pais integer, "
        "codigo_dna varchar(50))",
        "alter table TR600005 add nro_seguro varchar(50)", "alter table TR600005 add vencimiento_seguro varchar(8)",
        "alter table TR600010 add celular varchar(20)", "alter table TR600010 add oea integer",
        "alter table TR600010 add nro_permiso varchar(50)", "alter table TR600010 add nro_seguro varchar(50)",
        "alter table TR600010 add vencimiento_seguro varchar(8)",
    };
    for (const char* s : sentencias)
        tolerante(db, QString::fromLatin1(s));
}

// The objects, the upgrades' tables, one company, one truck and the CRTs.
inline void preparo(DBConn& db)
{
    gl_crt = std::make_unique<crt>(db);
    gl_afectaciones_crt = std::make_unique<afectaciones_crt>(db);
    gl_mic = std::make_unique<mic>(db);
    gl_mic->uso_crt(gl_crt.get());
    gl_empresa = std::make_unique<empresa>(db);
    gl_camiones = std::make_unique<camiones>(db);
    completo_esquema(db);
    Transaccion tx(db);
    ejecuto(db, QStringLiteral("insert into TR600110 (codigo, nombre) values (1, 'TRANSPORTES SUR')"));
    ejecuto(db, QStringLiteral("insert into TR600005 (codigo, matricula) values (1, 'SAA1001')"));
    for (int c = 1; c <= kCrts; ++c) {
        ejecuto(db, QStringLiteral("insert into TR600004 (codigo, numero, empresa) values (%1, 'CRT-%1', 1)").arg(c));
        for (int l = 1; l <= kLineasPorCrt; ++l)
            ejecuto(db, QStringLiteral("insert into TR600003 (numero, linea, bultos, pesobruto, valor, saldo) values "
                                       "(%1, %2, 10, 100, 1000, 1)")
                            .arg(c)
                            .arg(l));
    }
    tx.commit();
}

inline void armo_manifiesto(mic& m)
{
    m.inicializo();
    m.numero = QStringLiteral("BENCH-1");
    m.empresa = 1;
    m.camion = 1;
    for (int c = 1; c <= kCrts; ++c) {
        Mic_CRT& e = m.crts.agrego_crt(c);
        for (int l = 1; l <= kLineasPorCrt; ++l) {
            Mic_linea& x = e.lineas.agrego_linea(l);
            x.bultos = 5;
            x.pesobruto = 50;
            x.valor = 500;
            x.tipoBulto = QStringLiteral("CAJ");
        }
    }
}

}  // namespace dravolt::bench
