/*
 * Fixture for migration tests: it fills a database with tables of an earlier layout and reads back
 * what a test finds there. SetUp loads the initial SQL into two databases, version_anterior adds
 * the old tables to the test's own one, and arranco hands the connections over to the program's
 * globals and creates its objects. The old rows refer to each other by name, not by code, with
 * matches, near matches and dead ends spread over the tables. The query helpers at the end read
 * through db(), before or after arranco.
 */
#include "base_migracion.h"

#include "app/objetos.h"
#include "app/tablas.h"

namespace dravolt::pruebas {

void PruebaMigracion::SetUp()
{
    PruebaBD::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it must be
    // tested here before a second database is asked for.
    if (IsSkipped() || HasFatalFailure())
        return;
    // Held in m_dna until arranco moves it into gl_db_dna.
    m_dna = segunda_base(QStringLiteral("mig_ref"));
    cargo_sql_inicial(*m_dna, QStringLiteral("dna"));
    cargo_sql_inicial(db(), QStringLiteral("main"));
    // Messages recorded while the databases were prepared are dropped, so a test sees only its
    // own.
    grabador.limpio();
}

// GoogleTest calls this even when SetUp skipped or failed, so it must cope with a fixture that was
// only partly built.
void PruebaMigracion::TearDown()
{
    // The objects go first: creo_objetos gave them references to the connections, which must not
    // be torn down under them.
    libero_objetos();
    instalo_ventana_migracion({});
    // A global outlives the fixture; left set, it would carry over to the next test in the same
    // process.
    gl_migracion_pendiente = false;
    // Still holds the second database if the test never called arranco; otherwise it was emptied
    // by the move and this does nothing.
    m_dna.reset();
    PruebaBD::TearDown();
}

// Call it once per test, after SetUp and after any old tables are in place: it moves m_dna away,
// so a second call would dereference an empty pointer.
void PruebaMigracion::arranco()
{
    gl_db_mic = otra_conexion();
    // A failure here leaves only arranco; the calling test goes on unless it checks
    // HasFatalFailure.
    ASSERT_TRUE(gl_db_mic);
    gl_db_dna = std::move(m_dna);
    t = std::make_unique<Tt>();
    creo_objetos(*gl_db_mic, *gl_db_dna);
}

// Runs the statements on db() in list order, so each "create table" must come before the inserts
// that fill it.
void PruebaMigracion::ejecuto(std::initializer_list<QString> sentencias)
{
    for (const QString& s : sentencias)
        db().ejecuto(s);
}

// Builds the whole earlier layout. The tables declare no foreign keys, so the order of these calls
// is free, but a second call in one test would create tables that already exist.
void PruebaMigracion::version_anterior()
{
    clientes_anteriores();
    propietarios_anteriores();
    choferes_anteriores();
    semis_anteriores();
    camiones_anteriores();
    empresas_anteriores();
    numeraciones_anteriores();
    conocimientos_anteriores();
    manifiestos_anteriores();
}

// Customers in mixed case; the country counts only for those without a document type.
void PruebaMigracion::clientes_anteriores()
{
    // The first customer has document type 2 and a country, BRASIL, at odds with its city,
    // Montevideo; the other two have type 0, one with its country in small letters and one with a
    // name that is no country.
    ejecuto({
        QStringLiteral("create table TR000001 (nombre varchar(240), domicilio varchar(240), telefono varchar(50), "
                       "fax varchar(50), ciunom varchar(50), tipo_doc integer, nro_doc varchar(60), mail varchar(100), "
                       "CONTACTO varchar(100), facturacion integer, pais varchar(50))"),
        QStringLiteral("insert into TR000001 values ('Exportadora del Sur', 'Rambla 1', '2901 0001', '2901 0002', "
                       "'Montevideo', 2, '210000000011', 'ventas@sur.example', 'Ana', 1, 'BRASIL')"),
        QStringLiteral("insert into TR000001 values ('IMPORTADORA NORTE', 'Av. Corrientes 100', '4300 0001', '', "
                       "'Buenos Aires', 0, '30-1', '', '', 0, 'argentina')"),
        QStringLiteral("insert into TR000001 values ('Cliente Sin Pais', 'Calle 2', '', '', '', 0, '', '', '', 0, "
                       "'ATLANTIDA')"),
    });
}

void PruebaMigracion::propietarios_anteriores()
{
    // Both owners are named by trucks: SBB5678 spells 'Fletes Rivera' exactly, while SBA1234 and
    // the semi STA1234 write 'Transportes del Este' in other cases.
    ejecuto({
        QStringLiteral("create table TR000006 (nombre varchar(240), direccion varchar(240), pais varchar(50), "
                       "tipodoc integer, ruc varchar(50), tipodocrep integer, nrodocrep varchar(50))"),
        QStringLiteral("insert into TR000006 values ('Transportes del Este', 'Ruta 8 km 20', 'uruguay', 2, "
                       "'211234560019', 3, '12345678')"),
        QStringLiteral("insert into TR000006 values ('Fletes Rivera', 'Sarandi 1', 'URUGUAY', 2, '219999990017', 3, "
                       "'87654321')"),
    });
}

// A driver's name of 300 characters and an identity number of 20.
void PruebaMigracion::choferes_anteriores()
{
    // Both long values fill their columns exactly. 'Juan Perez' is the driver that truck SBA1234
    // names in small letters.
    ejecuto({
        QStringLiteral("create table TR000028 (chonom varchar(300), chodir varchar(240), chocid varchar(20), "
                       "chotel varchar(50))"),
        QStringLiteral("insert into TR000028 values ('%1', 'Dir 1', '12345678901234567890', '099 000 001')")
            .arg(QString(300, QLatin1Char('N'))),
        QStringLiteral("insert into TR000028 values ('Juan Perez', 'Dir 2', '1.234.567-8', '099 000 002')"),
    });
}

// Owners named with blanks and in other cases than they were saved.
void PruebaMigracion::semis_anteriores()
{
    // Trimmed and compared without case, the first owner is 'Transportes del Este'; 'NADIE'
    // matches no row of TR000006.
    ejecuto({
        QStringLiteral("create table TR000011 (matricula varchar(10), propietario varchar(240), marca varchar(50))"),
        QStringLiteral("insert into TR000011 values ('STA1234', ' transportes del este ', 'RANDON')"),
        QStringLiteral("insert into TR000011 values ('STB5678', 'NADIE', 'FACCHINI')"),
    });
}

void PruebaMigracion::camiones_anteriores()
{
    // SBA1234 finds its owner, semi and driver once case is ignored. SBB5678 finds only its owner:
    // there is no semi 'XXX' and no driver 'NADIE'.
    ejecuto({
        QStringLiteral("create table TR000005 (matricula varchar(10), propietario varchar(240), marca varchar(50), "
                       "modelo varchar(50), ano integer, chassis varchar(50), matriculaac varchar(10), "
                       "chofer varchar(240), caparrastre float, capcarga float, volcarga float)"),
        QStringLiteral("insert into TR000005 values ('SBA1234', 'TRANSPORTES DEL ESTE', 'VOLVO', 'FH', 2015, 'CH1', "
                       "'sta1234', 'juan perez', 40, 30, 90)"),
        QStringLiteral("insert into TR000005 values ('SBB5678', 'Fletes Rivera', 'SCANIA', 'R', 2018, 'CH2', 'XXX', "
                       "'NADIE', 0, 0, 0)"),
    });
}

void PruebaMigracion::empresas_anteriores()
{
    // Later tables write 'Transur S.A.' in several cases and once with a trailing blank. No other
    // old row names 'Carga Andina'.
    ejecuto({
        QStringLiteral("create table TR000010 (nombre varchar(240), pais varchar(50), direccion varchar(240), "
                       "tipo_doc integer, nro_doc varchar(50), tipo_doc_rep integer, nro_doc_rep varchar(50), "
                       "lugar varchar(10))"),
        QStringLiteral("insert into TR000010 values ('Transur S.A.', 'URUGUAY', 'Rambla 25', 2, '210000000011', 3, "
                       "'1234567', '1234')"),
        QStringLiteral("insert into TR000010 values ('Carga Andina', 'Argentina', 'Mendoza 1', 0, '30-71', 3, "
                       "'7654321', '')"),
    });
}

void PruebaMigracion::numeraciones_anteriores()
{
    // One company has a row per country, spelled differently in each: last numbers 10 and 20 for
    // country 32, 3 and 4 for country 76. 'Nadie S.A.' is not in TR000010.
    ejecuto({
        QStringLiteral("create table TR000018 (empresa varchar(240), pais integer, ultimo_mic integer, "
                       "ultimo_crt integer, formato_mic varchar(50), formato_crt varchar(50))"),
        QStringLiteral("insert into TR000018 values ('TRANSUR S.A.', 32, 10, 20, 'UY1006@00##', 'UY1006@00##@yy')"),
        QStringLiteral("insert into TR000018 values ('Transur S.A.', 76, 3, 4, 'UY1006BR@00##', 'UY1006BR@00##@yy')"),
        QStringLiteral("insert into TR000018 values ('Nadie S.A.', 32, 1, 1, 'X@##', 'X@##')"),
    });
}

// UY1006A0001 of a company named in other cases, with two lines of its company and one of
// another; AR0002 whose parties are unknown; UY0003 of a company that does not exist.
void PruebaMigracion::conocimientos_anteriores()
{
    // Lines belong to a document by number and company together: by number alone UY1006A0001 would
    // have three lines, not two. AR0002 and UY0003 have no lines in TR000003 at all.
    ejecuto({
        QStringLiteral("create table TR000004 (crt varchar(25), empresa varchar(240), remitente varchar(240), "
                       "destinatario varchar(240), peligrosa varchar(1), transito integer, notificar varchar(240), "
                       "lugcarga varchar(100), lugemision varchar(100), fechacarga date, condicion varchar(10), "
                       "PorNac float, PorLim float, PorCru float, declcond varchar(3), declvalor float, "
                       "reembolso float, fleteext float, incfle float)"),
        QStringLiteral("insert into TR000004 values ('UY1006A0001', 'transur s.a.', 'EXPORTADORA DEL SUR', "
                       "'Importadora Norte', 'S', 1, 'cliente sin pais', 'MONTEVIDEO', 'MONTEVIDEO', '2023-05-01', "
                       "'FOB', 60, 30, 10, 'FOB', 5000, 0, 100, 1)"),
        QStringLiteral("insert into TR000004 values ('AR0002', 'Transur S.A.', 'Desconocido', 'Tampoco', 'N', 0, '', "
                       "'BUENOS AIRES', 'BUENOS AIRES', '2023-06-01', 'CIF', 0, 0, 0, '', 0, 0, 0, 0)"),
        QStringLiteral("insert into TR000004 values ('UY0003', 'Empresa Fantasma', 'EXPORTADORA DEL SUR', "
                       "'IMPORTADORA NORTE', 'N', 0, '', '', '', '2023-07-01', '', 0, 0, 0, '', 0, 0, 0, 0)"),
        QStringLiteral("create table TR000003 (numero varchar(25), empresa varchar(240), linea integer, "
                       "codbulto varchar(3), valor float, bultos float, descripcion varchar(240), bruto float, "
                       "neto float, codmoneda integer)"),
        QStringLiteral("insert into TR000003 values ('UY1006A0001', 'TRANSUR S.A.', 1, 'CJ', 1000, 10, "
                       "'CAJAS DE FRUTA', 500, 450, 2)"),
        QStringLiteral("insert into TR000003 values ('UY1006A0001', 'Transur S.A. ', 2, 'PL', 2000, 5, 'PALLETS', "
                       "800, 700, 2)"),
        QStringLiteral("insert into TR000003 values ('UY1006A0001', 'OTRA EMPRESA', 3, 'XX', 1, 1, 'NO ES DE ESTE', "
                       "1, 1, 1)"),
    });
}

// M0001: numbered (customs number 1234), state 4, carries AR0002 and two lines of UY1006A0001;
// M0002: state 3, carries line 1 of UY1006A0001 again; M0003: of the company that does not
// exist; M0004: state 0, a ballast trip. Places name their country in other cases, with dashes.
void PruebaMigracion::manifiestos_anteriores()
{
    ejecuto({
        QStringLiteral("create table tr000007 (mic varchar(60), empresa varchar(240), dna integer, tipo integer, "
                       "tipomic integer, fecha date, tipo_modif varchar(1), matricula varchar(10), "
                       "acoplado varchar(10), partida varchar(100), destino varchar(100), ingreso integer, "
                       "salida integer, paisdestino integer, estado integer, modificado integer)"),
        QStringLiteral("insert into tr000007 values ('UY1006M0001', 'Transur S.A.', 1234, 1, 3, '2023-05-02', 'A', "
                       "'sba1234', 'STA1234', 'montevideo - uruguay', 'BUENOS AIRES - ARGENTINA', 1, 2, 32, 4, 1)"),
        QStringLiteral("insert into tr000007 values ('UY1006M0002', 'TRANSUR S.A.', 0, 1, 3, '2023-05-03', 'M', "
                       "'SBB5678', '', 'MONTEVIDEO', 'Buenos Aires', 3, 0, 32, 3, 0)"),
        QStringLiteral("insert into tr000007 values ('UY1006M0003', 'Empresa Fantasma', 0, 1, 3, '2023-05-04', 'A', "
                       "'SBA1234', '', 'RIVERA', 'SANTIAGO - CHILE', 1, 0, 152, 0, 1)"),
        QStringLiteral("insert into tr000007 values ('UY1006M0004', 'Transur S.A.', 0, 0, 3, '2023-05-05', '', "
                       "'SBA1234', '', ' Rivera ', 'Porto Alegre - Brasil', 0, 4, 76, 0, 1)"),
        QStringLiteral("create table tr000008 (mic varchar(50), empresa varchar(240), crt varchar(25), "
                       "empresa_crt varchar(240), linea integer, valor float, bultos float, bruto float)"),
        QStringLiteral("insert into tr000008 values ('UY1006M0001', 'Transur S.A.', 'UY1006A0001', 'TRANSUR S.A.', 1, "
                       "600, 6, 300)"),
        QStringLiteral("insert into tr000008 values ('UY1006M0001', 'Transur S.A.', 'UY1006A0001', 'transur s.a.', 2, "
                       "800, 2, 320)"),
        QStringLiteral("insert into tr000008 values ('UY1006M0001', 'Transur S.A.', 'AR0002', 'Transur S.A.', 1, 100, "
                       "1, 50)"),
        QStringLiteral("insert into tr000008 values ('UY1006M0002', 'TRANSUR S.A.', 'UY1006A0001', 'Transur S.A.', 1, "
                       "400, 4, 200)"),
        QStringLiteral("insert into tr000008 values ('UY1006M0003', 'Empresa Fantasma', 'UY0003', 'Empresa Fantasma', "
                       "1, 10, 1, 5)"),
    });
}

// One string per row, its fields joined with '|': a row of 1 and 'ABC' gives "1|ABC". Rows come in
// the query's order, so a test comparing the whole list needs an "order by". No rows give an empty
// list.
QStringList PruebaMigracion::filas(const QString& consulta)
{
    TVtxQuery q(db());
    q.SQL.Add(consulta);
    q.Open();
    QStringList r;
    for (; !q.Eof(); q.Next()) {
        QStringList c;
        for (int i = 0; i < q.FieldCount(); ++i)
            c << q.Fields(i).AsString();
        r << c.join(QLatin1Char('|'));
    }
    return r;
}

// First field of the first row. No row gives an empty string, which compares equal to an empty
// value; use cuento to tell the two apart.
QString PruebaMigracion::texto(const QString& consulta)
{
    TVtxQuery q(db());
    q.SQL.Add(consulta);
    q.Open();
    return q.Eof() ? QString() : q.Fields(0).AsString();
}

// As texto, for a number: no row gives 0, the same as a stored 0.
int PruebaMigracion::entero(const QString& consulta)
{
    TVtxQuery q(db());
    q.SQL.Add(consulta);
    q.Open();
    return q.Eof() ? 0 : q.Fields(0).AsInteger();
}

// `donde` is the bare condition, without "where", and goes into the SQL as it stands, so the
// caller quotes its own values: "linea=1" gives "... where linea=1". Left empty, the whole table
// is counted.
int PruebaMigracion::cuento(const QString& tabla, const QString& donde)
{
    return entero(QStringLiteral("select count(*) from ") + tabla
                  + (donde.isEmpty() ? QString() : QStringLiteral(" where ") + donde));
}

}  // namespace dravolt::pruebas
