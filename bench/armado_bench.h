/*
 * Builds the same data on each database engine in turn and hands it to a measuring function given
 * by the caller. Control enters at corro_en_motores, which fills the databases behind the global
 * connections through preparo, calls the function and frees the global objects before another
 * engine is tried. SQLite goes first; PostgreSQL follows only when both of its connections open,
 * and these then replace the global ones. The keys are fixed, because the callers ask for their
 * documents by number.
 */
#pragma once
// The database of the printing benchmarks: main and reference databases made as a new
// installation's (objects and upgrades) with a small print reference set, a manifest (key 1) of
// 50 CRTs of 3 lines each and a CRT (key 999) of 500 lines.
#include "entorno_bench.h"

#include "app/objetos.h"
#include "app/tablas.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace dravolt::bench {

// A few reference rules of each sheet kind, with their names.
inline void referencia(DBConn& d)
{
    // In place of the shipped sample rules.
    d.ejecuto(QStringLiteral("drop table if exists impte008"));
    d.ejecuto(QStringLiteral("drop table if exists TR600017"));
    d.ejecuto(QStringLiteral("create table impte008 (codigo_campo varchar(30), documento integer, nombre_campo varchar(50), "
                             "tieneVariasLineas integer)"));
    d.ejecuto(QStringLiteral("create table TR600017 (empresa integer, pais integer, tipo integer, NRO_CAMPO varchar(30), "
                             "orden integer, campo varchar(50), baja_linea integer, valor varchar(200), def varchar(1), "
                             "tabla_referencia varchar(50), campo_referencia varchar(50), base_referencia varchar(50), "
                             "Tipo_formato varchar(250), formato varchar(250))"));
    // The field number is kept as text because it goes into quoted varchar columns and also forms
    // part of the field name in impte008.
    const struct {
        int tipo;
        const char* nro;
        const char* campo;
        const char* formato_tipo;
        const char* formato;
    } reglas[] = {
        {1, "4", "NUMERO", "", ""},        {1, "6", "FECHA", "FECHA", "dd/mm/yyyy"}, {1, "8", "CHO_NOM", "", ""},
        {2, "2", "NUMERO", "", ""},        {2, "11", "DESCRIPCIONLARGA", "RENGCRT", ""},
        {2, "12", "BRUTO", "FLOAT", "#,##0.00"}, {2, "13", "REM_NOMBRE", "", ""},
        {3, "31", "PESO_BRUTO", "FLOAT", "#,##0.00"}, {3, "32", "FOB", "FLOAT", "#,##0.00"},
        {3, "33", "NUM_CONOC", "", ""},    {3, "38", "CANT_BULTO", "", ""},          {3, "42", "VALOR FIJO", "", ""},
    };
    for (const auto& r : reglas) {
        // The first arg call fills %1 with the sheet kind; the call with four strings then fills
        // %2 to %5 in one pass, so a percent sign inside one of those texts would not be taken for
        // a marker. The second rule gives (0, 0, 1, '6', 0, 'FECHA', 0, '', 'FECHA',
        // 'dd/mm/yyyy').
        d.ejecuto(QStringLiteral("insert into TR600017 (empresa, pais, tipo, nro_campo, orden, campo, baja_linea, valor, "
                                 "tipo_formato, formato) values (0, 0, %1, '%2', 0, '%3', 0, '', '%4', '%5')")
                      .arg(r.tipo)
                      .arg(QLatin1String(r.nro), QLatin1String(r.campo), QLatin1String(r.formato_tipo),
                           QLatin1String(r.formato)));
        const QString nro = QLatin1String(r.nro);
        // Field 11, the long description, is the one marked as taking several lines.
        const int varias = nro == QLatin1String("11") ? 1 : 0;
        // The number replaces both %1 markers, so rule 11 of kind 2 is stored as ('11', 2,
        // 'CAMPO11-0', 1). Kind 3 rules get a second row below, for document 4, with B at the end
        // of the name: the 12 rules make 17 rows.
        d.ejecuto(QStringLiteral("insert into impte008 values ('%1', %2, 'CAMPO%1-0', %3)").arg(nro).arg(r.tipo).arg(varias));
        if (r.tipo == 3)
            d.ejecuto(QStringLiteral("insert into impte008 values ('%1', 4, 'CAMPO%1-0B', 0)").arg(nro));
    }
}

inline void preparo(DBConn& M, DBConn& D)
{
    instalacion_nueva(M, D, referencia);
    // Has to come after the installation: run earlier, it would miss any rows that step puts in
    // this table.
    M.ejecuto(QStringLiteral("delete from TR600017"));
    // The manifest comes last, as it names company 1, truck 1 and driver 1 from the rows before
    // it.
    for (const char* s : {
             "insert into TR600110 (codigo, nombre, direccion, ciudad, pais, nro_doc) values (1, 'EMPRESA', 'D', 'C', 858, '1')",
             "insert into TR600010 (codigo, nro_doc_ext) values (1, 'E1')",
             "insert into TR600001 (codigo, nombre, pais, CIUNOM) values (1, 'REMITENTE', 858, 'MONTEVIDEO')",
             "insert into iclientes (codigo, nombre, direccion, pais, numerodocumento) values (1, 'REMITENTE', 'D', 858, '2')",
             "insert into TR600028 (codigo, nombre, nro_doc) values (1, 'CHOFER', '1')",
             "insert into TR600006 (codigo, nombre) values (1, 'DUENO')",
             "insert into TR600005 (codigo, matricula, propietario) values (1, 'SAA1', 1)",
             "insert into TR600007 (codigo, numero, empresa, camion, chofer, pais_destino, tipo, fecha_emision) "
             "values (1, 'M-1', 1, 1, 1, 32, 1, '20240302')",
         })
        M.ejecuto(QString::fromLatin1(s));
    // One transaction holds the thousand and more inserts that follow; otherwise each would be
    // committed on its own, which is slow on a SQLite file.
    Transaccion tx(M);
    // Adds one CRT whose number is C and its key, such as C101, with `lineas` equal lines. Each
    // line also gets a 200-character text in TR600127, so the 500-line CRT carries 100,000
    // characters of description.
    const auto crt = [&](int cod, int lineas) {
        M.ejecuto(QStringLiteral("insert into TR600004 (codigo, numero, empresa, remitente, consignatario, destinatario, "
                                 "paisdestino) values (%1, 'C%1', 1, 1, 1, 1, 32)")
                      .arg(cod));
        for (int l = 1; l <= lineas; ++l) {
            M.ejecuto(QStringLiteral("insert into TR600003 (numero, linea, bultos, tipobulto, descripcion, pesobruto, valor, "
                                     "moneda) values (%1, %2, 2, 'CJ', 'MERCADERIA', 20, 200, 1)")
                          .arg(cod)
                          .arg(l));
            M.ejecuto(QStringLiteral("insert into TR600127 (cod_crt, linea, orden, texto) values (%1, %2, 0, '%3')")
                          .arg(cod)
                          .arg(l)
                          .arg(QString(200, QLatin1Char('D'))));
        }
    };
    // The CRTs take keys 101 to 150, clear of the separate CRT 999, which is not attached to the
    // manifest.
    for (int c = 1; c <= 50; ++c) {
        crt(100 + c, 3);
        M.ejecuto(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, operacion) values (1, %1, %2, 'A')")
                      .arg(c)
                      .arg(100 + c));
        M.ejecuto(QStringLiteral("insert into TR600009 (codigo, orden, cod_crt, linea, bultos, valor, pesobruto, monto_flete, "
                                 "monto_seguro, operacion, tipobulto) select 1, %1, numero, linea, bultos, valor, pesobruto, "
                                 "0, 0, 'A', tipobulto from TR600003 where numero = %2")
                      .arg(c)
                      .arg(100 + c));
    }
    crt(999, 500);
    tx.commit();
}

// A connection to the test server with its own new schema; nothing without a server.
inline std::unique_ptr<DBConn> conexion_pg(const QString& esquema)
{
    auto c = std::make_unique<DBConn>();
    TDBParameters p;
    p.Alias = qEnvironmentVariable("DRAVOLT_TEST_PG_DSN");
    p.Username = qEnvironmentVariable("DRAVOLT_TEST_PG_USER", QStringLiteral("dravolt"));
    if (p.Alias.isEmpty() || !c->Connect(p))
        return nullptr;
    // Clears what an interrupted run may have left. It also means that calling this again with the
    // same name destroys the schema's contents. The name is joined to the SQL unquoted, so it must
    // be a plain identifier.
    c->ejecuto(QStringLiteral("DROP SCHEMA IF EXISTS ") + esquema + QStringLiteral(" CASCADE"));
    c->ejecuto(QStringLiteral("CREATE SCHEMA ") + esquema);
    // Makes table names without a schema resolve to the new one, so preparo can use the same SQL
    // on both engines.
    c->ejecuto(QStringLiteral("SET search_path TO ") + esquema);
    return c;
}

// Prepares the databases (preparo, with the global connections set) and runs `informo` (engine
// name, main connection) on SQLite temporary files and, with a test server, on the schemas
// <prefijo>_mic and <prefijo>_dna, dropped afterwards. The program's exit code.
template <typename F>
int corro_en_motores(int argc, char** argv, const QString& prefijo, F&& informo)
{
    // Qt needs the application object before it loads its SQL drivers, so it is made ahead of any
    // connection.
    QCoreApplication app(argc, argv);
    // Reads the global connections at each call, so the same steps serve PostgreSQL once the
    // pointers have been replaced. The objects are freed at the end, before those pointers change.
    const auto en = [&](const char* motor) {
        preparo(*gl_db_mic, *gl_db_dna);
        informo(motor, *gl_db_mic);
        libero_objetos();
    };
    return corro_con_bases_globales([&](const QTemporaryDir&) {
        en("SQLite");
        auto PM = conexion_pg(prefijo + QStringLiteral("_mic"));
        auto PD = conexion_pg(prefijo + QStringLiteral("_dna"));
        if (PM && PD) {
            gl_db_mic = std::move(PM);
            gl_db_dna = std::move(PD);
            en("PostgreSQL");
            // Opening the _mic schema again already drops and recreates it, so the statement below
            // removes that empty copy together with _dna. If the measuring throws, this is skipped
            // and the schemas stay until the next run clears them.
            if (auto fin = conexion_pg(prefijo + QStringLiteral("_mic")))
                fin->ejecuto(QStringLiteral("DROP SCHEMA IF EXISTS %1_mic CASCADE; DROP SCHEMA IF EXISTS %1_dna CASCADE")
                                 .arg(prefijo));
        }
        return 0;
    });
}

}  // namespace dravolt::bench
