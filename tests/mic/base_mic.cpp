/*
 * Builds the global manifest and CRT objects on each test's database, and offers short ways to
 * write CRT rows and read results back. SetUp makes the globals and completes the schema, while
 * the reference database and the master tables wait until a test asks for them. Tests store CRTs
 * with plain SQL, add allocations to the manifest in memory and check the outcome through query
 * helpers that read the main database. TearDown drops the globals before the connections close.
 */
#include "base_mic.h"

#include "support/esquema_mic_prueba.h"

#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_representante.h"
#include "parties/te_semis.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_aduanas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "reference/te_tipo_doc_personal.h"

namespace dravolt::pruebas {

void PruebaMic::SetUp()
{
    PruebaBD::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so this check
    // keeps the globals from being built on a database that may not be ready.
    if (IsSkipped() || HasFatalFailure())
        return;
    gl_crt = std::make_unique<crt>(db());
    gl_afectaciones_crt = std::make_unique<afectaciones_crt>(db());
    gl_mic = std::make_unique<mic>(db());
    // The manifest receives a plain pointer while gl_crt keeps the ownership, which is why
    // TearDown resets gl_mic before gl_crt.
    gl_mic->uso_crt(gl_crt.get());
    actualizaciones();
    grabador.limpio();
}

DBConn& PruebaMic::dna()
{
    // The database is opened and loaded on the first call only; later calls return the same
    // connection, so its initial data goes in once.
    if (m_dna)
        return *m_dna;
    m_dna = segunda_base(QStringLiteral("ref_mic"));
    cargo_sql_inicial(*m_dna, QStringLiteral("dna"));
    return *m_dna;
}

void PruebaMic::creo_maestros()
{
    if (!m_maestros)
        m_maestros.emplace(db(), dna());
}

void PruebaMic::TearDown()
{
    m_maestros.reset();
    gl_clientes.reset();
    gl_propietarios.reset();
    gl_representante.reset();
    gl_bultos.reset();
    gl_tipo_doc_personal.reset();
    gl_monedas.reset();
    gl_mic.reset();
    gl_crt.reset();
    gl_afectaciones_crt.reset();
    gl_empresa.reset();
    gl_camiones.reset();
    gl_semis.reset();
    gl_chofer.reset();
    gl_paises.reset();
    gl_ciudades.reset();
    gl_aduanas.reset();
    gl_lugar_operativo.reset();
    // These calls return references to shared settings, so assigning fresh values keeps what one
    // test installed from reaching the next.
    impresion_mic() = ImpresionMic{};
    catalogo_errores_mic() = CatalogoErroresMic{};
    m_dna.reset();
    PruebaBD::TearDown();
}

void PruebaMic::actualizaciones()
{
    completo_esquema_mic(db());
}

int PruebaMic::nuevo_crt(int codigo, const QString& numero, std::initializer_list<double> bultos, int empresa,
                         int imagen)
{
    // This query is never opened; it only quotes the text and formats the numbers for the SQL.
    TVtxQuery q(db());
    db().ejecuto(QStringLiteral("insert into TR600004 (codigo, numero, empresa, imagen) values (%1, %2, %3, %4)")
                     .arg(codigo)
                     .arg(q.StrQuoted(numero))
                     .arg(empresa)
                     .arg(imagen));
    int linea = 0;
    for (double b : bultos) {
        ++linea;
        db().ejecuto(QStringLiteral("insert into TR600003 (numero, linea, bultos, pesobruto, valor, descripcion, saldo, "
                                    "tipobulto) values (%1, %2, %3, %4, %5, 'MERCADERIA %2', 1, 'BUL')")
                         .arg(codigo)
                         .arg(linea)
                         .arg(q.FloatToStr(b), q.FloatToStr(b * 10), q.FloatToStr(b * 100)));
    }
    return codigo;
}

Mic_linea& PruebaMic::asigno(int cod_crt, int linea, double bultos)
{
    // Changes only the manifest in memory; the test must save it to reach the tables. The ratios
    // match nuevo_crt, so allocating all of a line's packages also takes its whole weight and
    // value.
    Mic_CRT& c = m().crts.agrego_crt(cod_crt);
    Mic_linea& l = c.lineas.agrego_linea(linea);
    l.bultos = bultos;
    l.pesobruto = bultos * 10;
    l.valor = bultos * 100;
    l.tipoBulto = QStringLiteral("BUL");
    return l;
}

QString PruebaMic::texto(const QString& consulta)
{
    TVtxQuery q(db());
    q.SQL.Add(consulta);
    q.Open();
    return q.Eof() ? QString() : q.Fields(0).AsString();
}

int PruebaMic::entero(const QString& consulta)
{
    TVtxQuery q(db());
    q.SQL.Add(consulta);
    q.Open();
    // No row reads as 0, so a balance of 0 from saldo() can also mean that the line does not
    // exist.
    return q.Eof() ? 0 : q.Fields(0).AsInteger();
}

int PruebaMic::cuento(const QString& tabla, const QString& donde)
{
    return entero(QStringLiteral("select count(*) from ") + tabla
                  + (donde.isEmpty() ? QString() : QStringLiteral(" where ") + donde));
}

QStringList PruebaMic::filas(const QString& consulta)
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

bool PruebaMic::existe_indice(const QString& nombre)
{
    // PostgreSQL is limited to the current schema, so an index of the same name in another schema
    // does not count.
    const QString consulta =
        es_postgres() ? QStringLiteral("select count(*) from pg_indexes where schemaname = current_schema() and "
                                       "lower(indexname) = lower('%1')")
                      : QStringLiteral("select count(*) from sqlite_master where type = 'index' and lower(name) = "
                                       "lower('%1')");
    return entero(consulta.arg(nombre)) == 1;
}

int PruebaMic::saldo(int cod_crt, int linea)
{
    return entero(QStringLiteral("select saldo from TR600003 where numero = %1 and linea = %2").arg(cod_crt).arg(linea));
}

QString de_largo(int n, QChar c)
{
    return QString(n, c);
}

}  // namespace dravolt::pruebas
