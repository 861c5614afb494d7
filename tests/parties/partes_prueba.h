#pragma once
// Helpers of the parties and fleet tests: a database fixture that releases the global objects
// a test created, and small queries to look at the tables.

#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "parties/bajas_maestros.h"
#include "parties/referencias_partes.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_representante.h"
#include "parties/te_semis.h"
#include "parties/te_tipo_transp.h"
#include "reference/obj_paises.h"
#include "reference/te_tipo_doc_personal.h"
#include "support/bases_prueba.h"
#include "support/esquema_mic_prueba.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

namespace dravolt::pruebas {

class PruebaPartes : public PruebaBD {
protected:
    void TearDown() override
    {
        gl_chofer.reset();
        gl_camiones.reset();
        gl_semis.reset();
        gl_propietarios.reset();
        gl_representante.reset();
        gl_clientes.reset();
        gl_empresa.reset();
        gl_transportista.reset();
        gl_despachante.reset();
        gl_tipo_transp.reset();
        gl_paises.reset();
        gl_tipo_doc_personal.reset();
        PruebaBD::TearDown();
    }

    void ejecuto(const QString& sentencia) { db().ejecuto(sentencia); }

    // The first column of the first row ("" / 0 when there is none).
    QString texto(const QString& consulta)
    {
        TVtxQuery q(db());
        q.SQL.Add(consulta);
        q.Open();
        return q.Eof() ? QString() : q.Fields(0).AsString();
    }
    int entero(const QString& consulta)
    {
        TVtxQuery q(db());
        q.SQL.Add(consulta);
        q.Open();
        return q.Eof() ? 0 : q.Fields(0).AsInteger();
    }
    int cuento(const QString& tabla, const QString& donde = QString())
    {
        return entero(QStringLiteral("select count(*) from ") + tabla
                      + (donde.isEmpty() ? QString() : QStringLiteral(" where ") + donde));
    }
    bool existe_columna(const QString& tabla, const QString& columna)
    {
        try {
            TVtxQuery q(db());
            q.SQL.Add(QStringLiteral("select %1 from %2 where 1=0").arg(columna, tabla));
            q.Open();
            return true;
        } catch (const ErrorBase&) {
            return false;
        }
    }
    bool existe_indice(const QString& nombre)
    {
        const QString consulta =
            es_postgres()
                ? QStringLiteral("select count(*) from pg_indexes where schemaname = current_schema() and "
                                 "lower(indexname) = lower('%1')")
                : QStringLiteral("select count(*) from sqlite_master where type = 'index' and lower(name) = "
                                 "lower('%1')");
        return entero(consulta.arg(nombre)) == 1;
    }
    // The columns that the numbered schema upgrades add to the fleet and own-company tables
    // (the start-up runs them right after creating the objects).
    void columnas_de_actualizaciones() { completo_esquema_partes(db()); }
    // The reference data the lists name: two countries and two personal document types, with
    // the reference-data objects on this database.
    void nombres_de_referencia()
    {
        ejecuto(QStringLiteral("create table DUA00007 (codigo integer, nombre varchar(100), tipo integer, "
                               "prefijo varchar(10))"));
        ejecuto(QStringLiteral("insert into DUA00007 (codigo, nombre, tipo, prefijo) values (858, 'URUGUAY', 1, 'UY')"));
        ejecuto(QStringLiteral("insert into DUA00007 (codigo, nombre, tipo, prefijo) values (32, 'ARGENTINA', 1, 'AR')"));
        ejecuto(QStringLiteral("create table TR600112 (codigo integer, pais integer, nombre varchar(100), "
                               "cod_doc varchar(10))"));
        ejecuto(QStringLiteral("insert into TR600112 (codigo, pais, nombre, cod_doc) values (2, 858, 'R.U.T.', '2')"));
        ejecuto(QStringLiteral("insert into TR600112 (codigo, pais, nombre, cod_doc) values (1, 858, 'C.I.', '1')"));
        gl_paises = std::make_unique<TPaises>(db(), QString());
        gl_tipo_doc_personal = std::make_unique<Tipo_Doc_Personal>(db());
    }
};

}  // namespace dravolt::pruebas
