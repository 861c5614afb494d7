#include "database/claves_en_lotes.h"
#include "database/consultas.h"
#include "database/esquema.h"
#include "base/fechas.h"
#include "database/sentencias_preparadas.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "support/bases_prueba.h"
#include "support/espera_prueba.h"
#include "support/grabador_mensajes.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <set>
#include <thread>
#include <tuple>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// A query on an unconnected connection with a given dialect: enough for the literal forms.
struct QueryDeDialecto {
    explicit QueryDeDialecto(const char* dialecto)
    {
        conexion.TipoMotor = QString::fromLatin1(dialecto);
        q = std::make_unique<TVtxQuery>(conexion);
    }
    DBConn conexion;
    std::unique_ptr<TVtxQuery> q;
};

}  // namespace

TEST(Literales, StrQuotedPorDialecto)
{
    struct Caso { const char* dialecto; const char* texto; const char* esperado; };
    const Caso casos[] = {
        {"", "O'Brien", "'O''Brien'"},
        {"SQLITE", "''", "''''''"},
        {"POSTGRESQL", "a\\b", "'a\\b'"},          // backslash is plain with standard strings
        {"MYSQL", "a\\'b", "'a\\\\''b'"},         // MySQL: backslashes doubled too
        {"", "", "''"},
        {"ACCESS", "", "' '"},
        {"POSTGRESQL", "dos\nlíneas €", "'dos\nlíneas €'"},
    };
    for (const auto& c : casos) {
        QueryDeDialecto d(c.dialecto);
        EXPECT_EQ(d.q->StrQuoted(QString::fromUtf8(c.texto)), QString::fromUtf8(c.esperado))
            << c.dialecto << " " << c.texto;
    }
}

TEST(Literales, StrQuotedRechazaElCaracterNulo)
{
    QueryDeDialecto d("POSTGRESQL");
    EXPECT_THROW(d.q->StrQuoted(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), ErrorBase);
}

TEST(Literales, FloatToStrYDoubleDef)
{
    QueryDeDialecto d("SQLITE");
    EXPECT_EQ(d.q->FloatToStr(1234.5), QStringLiteral("1234.500000"));
    EXPECT_EQ(d.q->FloatToStr(-0.25), QStringLiteral("-0.250000"));
    EXPECT_EQ(d.q->FloatToStr(0), QStringLiteral("0.000000"));
    EXPECT_EQ(d.q->FloatToStr(-0.0), QStringLiteral("0.000000"));
    EXPECT_EQ(d.q->FloatToStr(0.1 + 0.2), QStringLiteral("0.300000"));
    EXPECT_EQ(d.q->DoubleDef(), QStringLiteral("DOUBLE PRECISION"));
    QueryDeDialecto a("ACCESS");
    EXPECT_EQ(a.q->DoubleDef(), QStringLiteral("DOUBLE"));
}

TEST(Literales, FechaDeTextoYYYYMMDD)
{
    struct Caso { const char* texto; QDate esperada; };
    const Caso casos[] = {
        {"20240229", QDate(2024, 2, 29)},
        {"20230229", fecha_cero()},
        {"20231345", fecha_cero()},
        {"", fecha_cero()},
        {"2024", fecha_cero()},
        {"abcdefgh", fecha_cero()},
        {"19991231", QDate(1999, 12, 31)},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TVtxQuery::strYYYYMMDDtodate(QString::fromLatin1(c.texto)), c.esperada) << c.texto;
    EXPECT_EQ(fecha_cero().toString(QStringLiteral("yyyyMMdd")), QStringLiteral("18991230"));
}

TEST(Literales, FechaDeTextoConRestoOSignos)
{
    // Only the first eight characters count; a sign, a blank or a year 0 is no date.
    struct Caso { const char* texto; QDate esperada; };
    const Caso casos[] = {
        {"20240101123000", QDate(2024, 1, 1)},
        {"00000101", fecha_cero()},
        {"2024-1-1", fecha_cero()},
        {"2024 101", fecha_cero()},
        {"+2024010", fecha_cero()},
        {"2024123", fecha_cero()},
        {"99991231", QDate(9999, 12, 31)},
        {"20240230", fecha_cero()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TVtxQuery::strYYYYMMDDtodate(QString::fromUtf8(c.texto)), c.esperada) << c.texto;
}

TEST(Traza, VariosHilosEscribenSinPerderElOrdenDeCadaPar)
{
    // Query objects on several threads add to the one trace: every statement stays right after
    // its own time line, and the trace keeps its bound.
    borro_traza_sql();
    std::vector<std::thread> hilos;
    for (int h = 0; h < 4; ++h)
        hilos.emplace_back([h] {
            for (int i = 0; i < 200; ++i)
                agrego_traza_sql(QStringLiteral("select %1 from hilo%2").arg(i).arg(h));
        });
    for (std::thread& t : hilos)
        t.join();
    const QStringList traza = traza_sql();
    ASSERT_GE(traza.size(), 500);
    ASSERT_LE(traza.size(), 502);
    ASSERT_EQ(traza.size() % 2, 0);
    for (qsizetype i = 0; i < traza.size(); i += 2) {
        EXPECT_TRUE(QDateTime::fromString(traza[i], QStringLiteral("dd/MM/yyyy - hh:mm:ss")).isValid()) << i;
        EXPECT_TRUE(traza[i + 1].startsWith(QStringLiteral("select "))) << i;
    }
    borro_traza_sql();
    EXPECT_TRUE(traza_sql().isEmpty());
}

TEST(Guarda, UpdateSinWhere)
{
    struct Caso { const char* sentencia; bool corre; };
    const Caso casos[] = {
        {"update X set a=1", false},
        {"UPDATE X SET A=1", false},
        {"update X set a=1 where 1=1", true},
        {"update X set a=1\nwhere b=2", true},
        {"update X set a=1 where\nb=2", false},     // WHERE followed by a line break
        {" update X set a=1", true},                // does not begin with UPDATE
        {"\nupdate X set a=1", true},
        {"delete from X", true},
        {"insert into X values (1)", true},
        {"updateX set a=1", true},
        {"update X set nowhere=1", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TVtxQuery::tieneWhere(QString::fromLatin1(c.sentencia)), c.corre) << c.sentencia;
}

class PruebaQuery : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db().ejecuto(QStringLiteral("create table T (codigo integer, nombre varchar(40), importe DOUBLE PRECISION)"));
    }
    void inserto(int codigo, const QString& nombre, double importe = 0)
    {
        TVtxQuery q(db());
        q.SQL.Add(QStringLiteral("insert into T (codigo, nombre, importe) values (%1, %2, %3)")
                      .arg(codigo).arg(q.StrQuoted(nombre), q.FloatToStr(importe)));
        q.ExecSQL();
    }
    int cuento(const QString& where = QStringLiteral("1=1"))
    {
        TVtxQuery q(db());
        q.SQL.Add(QStringLiteral("select count(*) from T where ") + where);
        q.Open();
        return q.Fields(0).AsInteger();
    }
    // Another workstation's row of key 8, written on its own connection outside the key
    // allocation and committed once this workstation's statement waits on it (on PostgreSQL, seen
    // in pg_locks). SQLite lets one writer in at a time: the row is committed at once.
    class PuestoConLaClaveOcho {
    public:
        explicit PuestoConLaClaveOcho(PruebaQuery& prueba) : m_hilo([this, &prueba] { escribo(prueba); })
        {
            EXPECT_ESPERA(m_escrito.load()) << "the other workstation's uncommitted row";
        }
        ~PuestoConLaClaveOcho()
        {
            if (m_hilo.joinable())
                m_hilo.join();
        }
        // The other workstation done: true when it committed after this one waited on its row.
        bool termino()
        {
            m_hilo.join();
            return m_esperado.load();
        }

    private:
        void escribo(PruebaQuery& prueba)
        {
            auto otro = prueba.otra_conexion();
            if (!otro) {
                m_escrito = true;
                ADD_FAILURE() << "sin segunda conexión";
                return;
            }
            Transaccion t(*otro);
            otro->ejecuto(QStringLiteral("insert into T (codigo, nombre) values (8, 'ocho')"));
            m_escrito = true;
            if (otro->TipoMotor == QLatin1String("POSTGRESQL")) {
                auto espera = prueba.otra_conexion();
                m_esperado = espera && espero_que([&] {
                    TVtxQuery l(*espera);
                    l.SQL.Add(QStringLiteral("select count(*) from pg_locks where not granted"));
                    l.Open();
                    return l.Fields(0).AsInteger() > 0;
                });
            } else {
                m_esperado = true;
            }
            t.commit();
        }

        std::atomic<bool> m_escrito{false};
        std::atomic<bool> m_esperado{false};
        std::thread m_hilo;   // started once the flags exist
    };

    // The codes of table C, in order.
    std::vector<int> codigos_c()
    {
        TVtxQuery l(db());
        l.SQL.Add(QStringLiteral("select codigo from C order by codigo"));
        l.Open();
        std::vector<int> r;
        for (; !l.Eof(); l.Next())
            r.push_back(l.Fields(0).AsInteger());
        return r;
    }
};

TEST_P(PruebaQuery, RecorreFilasYLeeCamposSinImportarMayusculas)
{
    inserto(1, QStringLiteral("O'Higgins"), 12.5);
    inserto(2, QStringLiteral("a\\b \"c\" ñ €"), -0.25);
    TVtxQuery q(db());
    q.SQL.Add(QStringLiteral("SELECT codigo AS Codigo, nombre, importe, NULL AS vacio FROM T ORDER BY codigo"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO")).AsInteger(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Nombre")).AsString(), QStringLiteral("O'Higgins"));
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("importe")).AsFloat(), 12.5);
    EXPECT_TRUE(q.FieldByName(QStringLiteral("vacio")).IsNull());
    EXPECT_EQ(q.FieldByName(QStringLiteral("vacio")).AsString(), QString());
    EXPECT_EQ(q.FieldByName(QStringLiteral("vacio")).AsInteger(), 0);
    q.Next();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName(QStringLiteral("nombre")).AsString(), QStringLiteral("a\\b \"c\" ñ €"));
    EXPECT_THROW(q.FieldByName(QStringLiteral("no_existe")), ErrorBase);
    q.Next();
    EXPECT_TRUE(q.Eof());
    q.Close();
    EXPECT_TRUE(q.Eof());
}

TEST_P(PruebaQuery, UpdateSinWhereNoCorreYAvisa)
{
    inserto(1, QStringLiteral("uno"));
    GrabadorMensajes grabador;
    TVtxQuery q(db());
    q.SQL.Add(QStringLiteral("update T set nombre = 'cambiado'"));
    EXPECT_NO_THROW(q.ExecSQL());
    EXPECT_EQ(cuento(QStringLiteral("nombre = 'cambiado'")), 0);
    const auto ventanas = grabador.textos(TipoMensaje::ErrorSistema);
    ASSERT_EQ(ventanas.size(), 1u);
    EXPECT_EQ(ventanas[0], QStringLiteral("Formulario: VtxQuery\nDescripción: Falta el where en la consulta\n\n"
                                          "Otros Datos: update T set nombre = 'cambiado'"));
    q.SQL.Clear();
    q.SQL.Add(QStringLiteral("update T set nombre = 'cambiado'"));
    q.SQL.Add(QStringLiteral("where codigo = 1"));
    q.ExecSQL();
    EXPECT_EQ(cuento(QStringLiteral("nombre = 'cambiado'")), 1);
}

TEST_P(PruebaQuery, ErroresDeLaBaseLleganComoExcepcion)
{
    TVtxQuery q(db());
    q.SQL.Add(QStringLiteral("select * from NO_EXISTE"));
    try {
        q.Open();
        FAIL() << "abrió una tabla que no existe";
    } catch (const ErrorBD& e) {
        EXPECT_FALSE(e.texto().isEmpty());
        EXPECT_EQ(e.sentencia(), QStringLiteral("select * from NO_EXISTE"));
        EXPECT_FALSE(e.es_clave_duplicada());
    }
    q.SQL.Clear();
    q.SQL.Add(QStringLiteral("insert into NO_EXISTE values (1)"));
    EXPECT_THROW(q.ExecSQL(), ErrorBD);
}

TEST_P(PruebaQuery, CuentaFilas)
{
    inserto(1, QStringLiteral("ORDER"));
    inserto(2, QStringLiteral("b"));
    inserto(3, QStringLiteral("b"));
    inserto(4, QString());
    db().ejecuto(QStringLiteral("insert into T (codigo) values (5)"));
    struct Caso { const char* sentencia; int filas; };
    const Caso casos[] = {
        {"select codigo, nombre from T where codigo > 1 order by codigo", 4},
        {"select distinct nombre from T", 4},                   // the NULL name is a row too
        {"select nombre, count(*) from T group by nombre order by nombre", 4},
        {"select * from T where nombre = 'ORDER' or nombre = 'x from y'", 1},
        {"select codigo\nfrom T\r\nwhere codigo in (select codigo from T order by codigo)", 5},
        {"select * from T where 1=0", 0},
    };
    for (const auto& c : casos) {
        TVtxQuery q(db());
        q.SQL.Add(QString::fromLatin1(c.sentencia));
        EXPECT_EQ(q.RecordCount(), c.filas) << c.sentencia;
    }
}

TEST_P(PruebaQuery, LeoCompletoPermiteEscribirLaMismaTabla)
{
    for (int i = 1; i <= 5; ++i)
        inserto(i, QStringLiteral("n%1").arg(i));
    TVtxQuery lectura(db());
    lectura.LeoCompleto = true;
    lectura.SQL.Add(QStringLiteral("select codigo from T order by codigo"));
    lectura.Open();
    int vistas = 0;
    while (!lectura.Eof()) {
        inserto(lectura.FieldByName(QStringLiteral("codigo")).AsInteger() + 100, QStringLiteral("copia"));
        ++vistas;
        lectura.Next();
    }
    EXPECT_EQ(vistas, 5);
    EXPECT_EQ(cuento(), 10);
}

TEST_P(PruebaQuery, AbroPreparadaLeeLasFilasDeCadaValor)
{
    for (int i = 1; i <= 4; ++i)
        inserto(i, i % 2 ? QStringLiteral("impar") : QStringLiteral("par"), i * 1.5);
    TVtxQuery q(db());
    q.SQL.Add(QStringLiteral("select codigo, importe from T where nombre = ? and codigo >= ? order by codigo"));
    const auto codigos = [&] {
        std::vector<int> r;
        for (; !q.Eof(); q.Next()) {
            r.push_back(q.FieldByName(QStringLiteral("CODIGO")).AsInteger());
            EXPECT_DOUBLE_EQ(q.Fields(1).AsFloat(), r.back() * 1.5);
        }
        return r;
    };
    struct Caso { const char* nombre; int desde; std::vector<int> codigos; };
    const Caso casos[] = {{"impar", 1, {1, 3}}, {"par", 1, {2, 4}}, {"par", 3, {4}}, {"ninguno", 1, {}},
                          {"O'Brien", 1, {}}};
    for (const auto& c : casos) {
        q.AbroPreparada({QString::fromLatin1(c.nombre), c.desde});
        EXPECT_EQ(codigos(), c.codigos) << c.nombre << " " << c.desde;
    }
    // Walked again from memory: a row saved meanwhile is not seen until the query runs again.
    q.AbroPreparada({QStringLiteral("par"), 1});
    EXPECT_EQ(codigos(), (std::vector<int>{2, 4}));
    inserto(6, QStringLiteral("par"), 9);
    q.First();
    EXPECT_EQ(codigos(), (std::vector<int>{2, 4}));
    // Closed and opened again, it runs with the values it was opened with.
    q.Close();
    q.Open();
    EXPECT_EQ(codigos(), (std::vector<int>{2, 4, 6}));
    // Another statement in SQL is opened as written.
    lineas_sql(q, {QStringLiteral("select codigo, importe from T where nombre = 'impar' order by codigo")});
    q.Open();
    EXPECT_EQ(codigos(), (std::vector<int>{1, 3}));
    // A table dropped under the kept statement: the next opening fails as a database error.
    db().ejecuto(QStringLiteral("drop table T"));
    lineas_sql(q, {QStringLiteral("select codigo, importe from T where nombre = ? and codigo >= ? order by codigo")});
    EXPECT_THROW(q.AbroPreparada({QStringLiteral("par"), 1}), ErrorBD);
    EXPECT_TRUE(q.Eof());
}

// Several selects asked for the same keys in one statement: each part gives its rows for every
// key, in batches of keys as one part alone, and a key list shorter than its batch repeats no row.
TEST_P(PruebaQuery, LeoPorClavesEnPartesDaLasFilasDeCadaParte)
{
    db().ejecuto(QStringLiteral("create table U (codigo integer, importe DOUBLE PRECISION)"));
    {
        Transaccion tx(db());
        for (int i = 1; i <= 700; ++i) {
            inserto(i, QStringLiteral("t"), i);
            if (i % 3 == 0)
                db().ejecuto(QStringLiteral("insert into U (codigo, importe) values (%1, %2)").arg(i).arg(i * 2));
        }
        tx.commit();
    }
    const QList<ParteConClaves> partes{{QStringLiteral("select 0, codigo, importe from T where codigo"), QString()},
                                       {QStringLiteral("select 1, codigo, importe from U where codigo"), QString()}};
    struct Caso {
        const char* caso;
        QList<int> claves;
    };
    QList<int> muchas;
    for (int i = 700; i >= 1; --i)
        muchas << i;
    const Caso casos[] = {{"ninguna", {}}, {"tres", {3, 4, 5}}, {"más que un lote", muchas}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        std::multiset<std::tuple<int, int, double>> leidas;
        int lecturas = 0;
        leo_por_claves(db(), partes, c.claves, [&](QSqlQuery& q) {
            ++lecturas;
            while (q.next())
                leidas.insert({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble()});
        });
        std::multiset<std::tuple<int, int, double>> esperadas;
        for (const int k : c.claves) {
            esperadas.insert({0, k, double(k)});
            if (k % 3 == 0)
                esperadas.insert({1, k, double(k * 2)});
        }
        EXPECT_EQ(leidas, esperadas);
        EXPECT_EQ(lecturas, (c.claves.size() + 511) / 512);
    }
}

TEST_P(PruebaQuery, PreparadasGuardanLasUsadasMasRecientemente)
{
    inserto(7, QStringLiteral("siete"));
    // Each text a statement of its own, all giving the same row.
    const auto texto = [](int n) {
        return QStringLiteral("select nombre from T where codigo = ? and %1 = %1").arg(n);
    };
    const auto nombre = [&](int n) {
        const QVariantList fila = ejecuto_preparada(db(), texto(n), {7});
        return fila.isEmpty() ? QString() : fila.first().toString();
    };
    for (int n = 1; n <= 64; ++n)
        ASSERT_EQ(nombre(n), QStringLiteral("siete")) << n;
    EXPECT_EQ(sentencias_guardadas(db()), 64);
    // The first is used again, so the second is now the one used longest ago.
    EXPECT_EQ(nombre(1), QStringLiteral("siete"));
    EXPECT_EQ(nombre(65), QStringLiteral("siete"));
    EXPECT_EQ(sentencias_guardadas(db()), 64);
    EXPECT_FALSE(sentencia_guardada(db(), texto(2)));
    for (int n : {1, 3, 4, 63, 64, 65})
        EXPECT_TRUE(sentencia_guardada(db(), texto(n))) << n;
    // The dropped one is prepared again when asked for, in the place of the next oldest.
    EXPECT_EQ(nombre(2), QStringLiteral("siete"));
    EXPECT_TRUE(sentencia_guardada(db(), texto(2)));
    EXPECT_FALSE(sentencia_guardada(db(), texto(3)));
    EXPECT_EQ(sentencias_guardadas(db()), 64);
}

TEST_P(PruebaQuery, PreparadaLeeLasColumnasQueDejaElCambioDeLaTabla)
{
    inserto(1, QStringLiteral("uno"), 2.5);
    TVtxQuery q(db());
    q.SQL.Add(QStringLiteral("select * from T where codigo = ?"));
    const auto columnas = [&] {
        QStringList r;
        for (int i = 0; i < q.FieldCount(); ++i)
            r << q.Fields(i).FieldName().toLower();
        return r;
    };
    q.AbroPreparada({1});
    ASSERT_EQ(columnas(), (QStringList{QStringLiteral("codigo"), QStringLiteral("nombre"), QStringLiteral("importe")}));
    ASSERT_TRUE(sentencia_guardada(db(), q.SQL.Text()));

    // The program adds a column to its table, as it does at start-up.
    esquema::aseguro_tablas(db(), {QStringLiteral("create table T (codigo integer, nombre varchar(40), "
                                                  "importe DOUBLE PRECISION, destino varchar(20))")});
    db().ejecuto(QStringLiteral("update T set destino = 'Rivera' where codigo = 1"));
    q.AbroPreparada({1});
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(columnas(), (QStringList{QStringLiteral("codigo"), QStringLiteral("nombre"), QStringLiteral("importe"),
                                       QStringLiteral("destino")}));
    EXPECT_EQ(q.FieldByName(QStringLiteral("destino")).AsString(), QStringLiteral("Rivera"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("nombre")).AsString(), QStringLiteral("uno"));

    // A column dropped by the program's own statement, followed by its catalogue call.
    db().ejecuto(QStringLiteral("alter table T drop column nombre"));
    esquema::olvido_catalogo(db());
    q.AbroPreparada({1});
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(columnas(), (QStringList{QStringLiteral("codigo"), QStringLiteral("importe"), QStringLiteral("destino")}));
    EXPECT_EQ(q.FieldByName(QStringLiteral("destino")).AsString(), QStringLiteral("Rivera"));
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("importe")).AsFloat(), 2.5);
}

TEST_P(PruebaQuery, PreparadaSeRehaceEnOtraConexionYTrasReconectar)
{
    inserto(1, QStringLiteral("uno"));
    inserto(2, QStringLiteral("dos"));
    const QString sentencia = QStringLiteral("select nombre from T where codigo = ?");
    const auto nombre = [&](DBConn& c, int codigo) {
        TVtxQuery q(c);
        q.SQL.Add(sentencia);
        q.AbroPreparada({codigo});
        return q.Eof() ? QStringLiteral("<ninguna>") : q.Fields(0).AsString();
    };
    EXPECT_EQ(nombre(db(), 1), QStringLiteral("uno"));
    // Another workstation's connection prepares its own and sees what this one saved.
    auto otra = otra_conexion();
    ASSERT_TRUE(otra);
    EXPECT_EQ(nombre(*otra, 2), QStringLiteral("dos"));
    inserto(3, QStringLiteral("tres"));
    EXPECT_EQ(nombre(*otra, 3), QStringLiteral("tres"));
    EXPECT_EQ(nombre(db(), 2), QStringLiteral("dos"));
    // Closed and opened again, the connection prepares the statement anew.
    TDBParameters p;
    p.Alias = alias;
    if (es_postgres()) {
        p.Username = qEnvironmentVariable("DRAVOLT_TEST_PG_USER", QStringLiteral("dravolt"));
        p.Password = qEnvironmentVariable("DRAVOLT_TEST_PG_PASSWORD");
    }
    QString esquema;
    if (es_postgres()) {
        TVtxQuery q(*otra);
        q.SQL.Add(QStringLiteral("select current_schema()"));
        q.Open();
        esquema = q.Fields(0).AsString();
    }
    otra->DeConnect();
    ASSERT_TRUE(otra->Connect(p));
    if (es_postgres())
        otra->ejecuto(QStringLiteral("SET search_path TO ") + esquema);
    EXPECT_EQ(nombre(*otra, 1), QStringLiteral("uno"));
    EXPECT_EQ(nombre(*otra, 4), QStringLiteral("<ninguna>"));
}

TEST_P(PruebaQuery, VerificarCampoAgregaUnaVezYNoRompeLaTransaccion)
{
    TVtxQuery q(db());
    Transaccion t(db());
    EXPECT_TRUE(q.verificar_campo(QStringLiteral("extra"), QStringLiteral("T"), ftString, 20));
    EXPECT_FALSE(q.verificar_campo(QStringLiteral("extra"), QStringLiteral("T"), ftString, 20));
    EXPECT_TRUE(q.verificar_campo(QStringLiteral("cant"), QStringLiteral("T"), ftFloat, 0));
    EXPECT_FALSE(q.verificar_campo(QStringLiteral("otro"), QStringLiteral("T"), ftUnknown, 0));
    inserto(1, QStringLiteral("sigue"));      // the transaction survived the refused column
    t.commit();
    q.SQL.Add(QStringLiteral("select extra, cant from T"));
    q.Open();
    EXPECT_FALSE(q.Eof());
}

TEST_P(PruebaQuery, AmplioColumna)
{
    TVtxQuery q(db());
    EXPECT_TRUE(amplio_columna(QStringLiteral("T"), QStringLiteral("nombre"), 200, q));
    const QString largo(150, QLatin1Char('x'));
    inserto(1, largo);
    q.SQL.Clear();
    q.SQL.Add(QStringLiteral("select nombre from T"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("nombre")).AsString(), largo);
    q.Close();
    EXPECT_FALSE(amplio_columna(QStringLiteral("NO_EXISTE"), QStringLiteral("x"), 10, q) && es_postgres());
}

TEST_P(PruebaQuery, ProximoCodigoMaximoMasUno)
{
    TVtxQuery q(db());
    EXPECT_EQ(q.ProximoCodigo(QStringLiteral("T"), 0, QStringLiteral("codigo")), 1);
    inserto(2, QStringLiteral("dos"));
    inserto(7, QStringLiteral("siete"));
    EXPECT_EQ(q.ProximoCodigo(QStringLiteral("T"), 0, QStringLiteral("CODIGO")), 8);
    EXPECT_EQ(cuento(QStringLiteral("codigo = 8 and nombre is null")), 1);
}

TEST_P(PruebaQuery, ProximoCodigoSaltaLaClaveTomada)
{
    db().ejecuto(QStringLiteral("create unique index TX on T (codigo)"));
    inserto(7, QStringLiteral("siete"));
    // Another workstation writes key 8 outside the allocation and has not committed yet when
    // this one allocates: the maximum still reads 7, and the key given must be 9.
    PuestoConLaClaveOcho puesto(*this);
    TVtxQuery q(db());
    const int clave = q.ProximoCodigo(QStringLiteral("T"), 0, QStringLiteral("codigo"));
    EXPECT_TRUE(puesto.termino()) << "the allocation never waited on the other workstation's row";
    EXPECT_EQ(clave, 9);
    EXPECT_EQ(cuento(QStringLiteral("codigo = 8 and nombre = 'ocho'")), 1);
}

TEST_P(PruebaQuery, GuardoRegistroAsignaLaClaveYGuardaLaFilaEntera)
{
    // Texts that a literal would have to escape, an empty one (stored empty, never NULL) and
    // amounts: each record a new key after the maximum, its row whole; then saved again under its
    // key, the row changed in place.
    struct Caso {
        QString nombre;
        double importe;
    };
    const Caso casos[] = {
        {QStringLiteral("O'Higgins \\ 100%_"), 1234.5},
        {QString::fromUtf8("Ñandú “comillas” \u00e9\t😀"), -0.25},
        {QString(), 0},
        {QStringLiteral("?, $1 y ; en el texto"), 1e9 + 0.125},
    };
    inserto(7, QStringLiteral("siete"));
    const QStringList columnas{QStringLiteral("nombre"), QStringLiteral("importe")};
    TVtxQuery q(db());
    int esperada = 8;
    for (const Caso& c : casos) {
        int clave = 0;
        {
            Transaccion t(db());
            clave = q.GuardoRegistro(QStringLiteral("T"), QStringLiteral("codigo"), 0, columnas,
                                     {c.nombre.isNull() ? QVariant(QStringLiteral("")) : QVariant(c.nombre), c.importe});
            t.commit();
        }
        EXPECT_EQ(clave, esperada++) << c.nombre.toStdString();
        TVtxQuery l(db());
        l.SQL.Add(QStringLiteral("select nombre, importe from T where codigo = %1").arg(clave));
        l.Open();
        ASSERT_FALSE(l.Eof());
        EXPECT_FALSE(l.Fields(0).IsNull()) << c.nombre.toStdString();
        EXPECT_EQ(l.Fields(0).AsString(), c.nombre);
        EXPECT_DOUBLE_EQ(l.Fields(1).AsFloat(), c.importe);
    }
    {
        Transaccion t(db());
        EXPECT_EQ(q.GuardoRegistro(QStringLiteral("T"), QStringLiteral("codigo"), 9, columnas,
                                   {QStringLiteral("nueve"), 9.5}),
                  9);
        t.commit();
    }
    EXPECT_EQ(cuento(), 5);
    EXPECT_EQ(cuento(QStringLiteral("codigo = 9 and nombre = 'nueve' and importe = 9.5")), 1);
    EXPECT_EQ(cuento(QStringLiteral("codigo = 8 and nombre = 'O''Higgins \\ 100%_'")), 1);
    // A save that fails leaves nothing: neither the row nor its key.
    {
        Transaccion t(db());
        EXPECT_THROW(q.GuardoRegistro(QStringLiteral("T"), QStringLiteral("codigo"), 0,
                                      {QStringLiteral("nombre"), QStringLiteral("no_existe")}, {QStringLiteral("x"), 1}),
                     ErrorBD);
    }
    EXPECT_EQ(cuento(), 5);
}

// A server keeps by name the statements that allocate a key and write the row in one message: one
// per text, and records of many shapes (a CRT's rows of every count) make many texts. Past as
// many as the driver keeps, the one used longest ago is let go in the message that prepares the
// next, and a text let go is prepared again when it comes back.
TEST_P(PruebaQuery, AsignacionEnUnViajeNoAcumulaSentenciasEnElServidor)
{
    if (!dialecto(db()).clave_y_fila_juntas())
        GTEST_SKIP() << "solo en un servidor";
    const auto texto = [](int n) {
        return QStringLiteral("INSERT INTO T (codigo, nombre) VALUES ((SELECT COALESCE(MAX(codigo), 0) + 1 FROM T), $1) "
                              "RETURNING codigo + %1 - %1")
            .arg(n);
    };
    const auto guardo = [&](int n) {
        Transaccion t(db());
        const QVariantList fila = con_asignacion_en_un_viaje(db(), QStringLiteral("T"), texto(n),
                                                             {QStringLiteral("n%1").arg(n)});
        t.commit();
        return fila.value(0).toInt();
    };
    const auto en_el_servidor = [&] {
        TVtxQuery l(db());
        l.SQL.Add(QStringLiteral("select count(*) from pg_prepared_statements where from_sql and "
                                 "statement like '%RETURNING codigo + %'"));
        l.Open();
        return l.Fields(0).AsInteger();
    };
    for (int n = 1; n <= 80; ++n)
        ASSERT_EQ(guardo(n), n);
    EXPECT_EQ(en_el_servidor(), 64);
    // The first one, let go long ago, runs again.
    EXPECT_EQ(guardo(1), 81);
    EXPECT_EQ(en_el_servidor(), 64);
    EXPECT_EQ(cuento(), 81);
    EXPECT_EQ(cuento(QStringLiteral("codigo = 81 and nombre = 'n1'")), 1);
}

TEST_P(PruebaQuery, GuardoRegistroSaltaLaClaveTomada)
{
    db().ejecuto(QStringLiteral("create unique index TX on T (codigo)"));
    inserto(7, QStringLiteral("siete"));
    // Another workstation writes key 8 outside the allocation and commits only once this one's
    // save waits on it: the save's maximum read 7, its key 8 is refused as a duplicate, and the
    // key given must be 9.
    PuestoConLaClaveOcho puesto(*this);
    TVtxQuery q(db());
    int clave = 0;
    {
        Transaccion t(db());
        clave = q.GuardoRegistro(QStringLiteral("T"), QStringLiteral("codigo"), 0, {QStringLiteral("nombre")},
                                 {QStringLiteral("nueve")});
        t.commit();
    }
    EXPECT_TRUE(puesto.termino()) << "the save never waited on the other workstation's row";
    EXPECT_EQ(clave, 9);
    EXPECT_EQ(cuento(QStringLiteral("codigo = 8 and nombre = 'ocho'")), 1);
    EXPECT_EQ(cuento(QStringLiteral("codigo = 9 and nombre = 'nueve'")), 1);
}

TEST_P(PruebaQuery, GuardoRegistroRechazadoEntreOtrasEscriturasDejaLaTransaccionEntera)
{
    // A one-message save refused for a key another workstation took, amid the transaction's work.
    db().ejecuto(QStringLiteral("create unique index TX on T (codigo)"));
    db().ejecuto(QStringLiteral("create table C (codigo integer)"));
    inserto(7, QStringLiteral("siete"));
    PuestoConLaClaveOcho puesto(*this);
    TVtxQuery q(db());
    {
        Transaccion t(db());
        db().ejecuto(QStringLiteral("insert into C (codigo) values (1)"));
        EXPECT_EQ(q.GuardoRegistro(QStringLiteral("T"), QStringLiteral("codigo"), 0, {QStringLiteral("nombre")},
                                   {QStringLiteral("9")}), 9);
        db().ejecuto(QStringLiteral("insert into C (codigo) values (2)"));
        t.commit();
    }
    EXPECT_TRUE(puesto.termino()) << "the save never waited on the other workstation's row";
    EXPECT_EQ(cuento(QStringLiteral("codigo = 9 and nombre = '9'")), 1);
    EXPECT_EQ(codigos_c(), (std::vector<int>{1, 2}));
}

TEST_P(PruebaQuery, ProximoCodigoConValorIDRehaceLaFila)
{
    inserto(15, QStringLiteral("quince"), 3.5);
    inserto(16, QStringLiteral("dieciseis"));
    TVtxQuery q(db());
    EXPECT_EQ(q.ProximoCodigo(QStringLiteral("T"), 15, QStringLiteral("codigo")), 15);
    EXPECT_EQ(cuento(QStringLiteral("codigo = 15")), 1);
    EXPECT_EQ(cuento(QStringLiteral("codigo = 15 and nombre is null")), 1);
    EXPECT_EQ(cuento(), 2);
}

TEST_P(PruebaQuery, ProximoCodigoTerminaConErrorSinColgarse)
{
    // A column that must not be NULL: the key row cannot be inserted, whatever the key.
    db().ejecuto(QStringLiteral("create table OBLIGA (codigo integer, nombre varchar(10) NOT NULL)"));
    TVtxQuery q(db());
    try {
        q.ProximoCodigo(QStringLiteral("OBLIGA"), 0, QStringLiteral("codigo"));
        FAIL() << "asignó una clave en una tabla que no la admite";
    } catch (const ErrorBD& e) {
        EXPECT_FALSE(e.es_clave_duplicada());
    }
    // A missing table: the maximum cannot be read.
    EXPECT_THROW(q.ProximoCodigo(QStringLiteral("NO_EXISTE"), 0, QStringLiteral("codigo")), ErrorBD);
    // Inside a caller's transaction the failure leaves the transaction usable.
    Transaccion t(db());
    EXPECT_THROW(q.ProximoCodigo(QStringLiteral("NO_EXISTE"), 0, QStringLiteral("codigo")), ErrorBD);
    EXPECT_EQ(q.ProximoCodigo(QStringLiteral("T"), 0, QStringLiteral("codigo")), 1);
    t.commit();
    EXPECT_EQ(cuento(), 1);
}

TEST_P(PruebaQuery, ProximoCodigoMuestraSusErroresCuandoSeLePide)
{
    GrabadorMensajes grabador;
    TVtxQuery q(db());
    q.VerMensajeError = true;
    EXPECT_THROW(q.ProximoCodigo(QStringLiteral("NO_EXISTE"), 0, QStringLiteral("codigo")), ErrorBD);
    const auto ventanas = grabador.textos(TipoMensaje::ErrorSistema);
    ASSERT_EQ(ventanas.size(), 1u);
    EXPECT_TRUE(ventanas[0].startsWith(QStringLiteral("Formulario: VtxQuery\nDescripción: Error al obtener el MAX\nError: ")));
    EXPECT_TRUE(ventanas[0].endsWith(QStringLiteral("Otros Datos: SELECT MAX(codigo) AS MaxCodigo From NO_EXISTE")));
}

TEST_P(PruebaQuery, ProximoCodigoSigueAsignandoTrasUnaInsercionRechazada)
{
    // The allocation's statements are kept prepared and run again with other numbers. An insert
    // refused for something other than a duplicate (a CHECK) must leave them, and the caller's
    // transaction, usable; the failure names the insert with its number.
    db().ejecuto(QStringLiteral("create table C (codigo integer CHECK (codigo <> 2), nombre varchar(10))"));
    GrabadorMensajes grabador;
    TVtxQuery q(db());
    q.VerMensajeError = true;
    {
        Transaccion t(db());
        EXPECT_EQ(q.ProximoCodigo(QStringLiteral("C"), 0, QStringLiteral("codigo")), 1);
        try {
            q.ProximoCodigo(QStringLiteral("C"), 0, QStringLiteral("codigo"));
            ADD_FAILURE() << "asignó una clave que la tabla rechaza";
        } catch (const ErrorBD& e) {
            EXPECT_FALSE(e.es_clave_duplicada());
            EXPECT_EQ(e.sentencia(), QStringLiteral("INSERT INTO C (codigo) Values (\n2)"));
        }
        db().ejecuto(QStringLiteral("insert into C (codigo, nombre) values (5, 'cinco')"));
        EXPECT_EQ(q.ProximoCodigo(QStringLiteral("C"), 0, QStringLiteral("codigo")), 6);
        t.commit();
    }
    EXPECT_EQ(codigos_c(), (std::vector<int>{1, 5, 6}));
    const auto ventanas = grabador.textos(TipoMensaje::ErrorSistema);
    ASSERT_EQ(ventanas.size(), 1u);
    EXPECT_TRUE(ventanas[0].contains(QStringLiteral("Descripción: Error al intentar hacer el insert\n")));
    EXPECT_TRUE(ventanas[0].endsWith(QStringLiteral("Otros Datos: INSERT INTO C (codigo) Values (\n2)")));
    // A table made again under the same name: the kept statements work on the new one.
    db().ejecuto(QStringLiteral("drop table C"));
    db().ejecuto(QStringLiteral("create table C (nombre varchar(10), codigo integer)"));
    EXPECT_EQ(q.ProximoCodigo(QStringLiteral("C"), 0, QStringLiteral("codigo")), 1);
    EXPECT_EQ(q.ProximoCodigo(QStringLiteral("C"), 0, QStringLiteral("codigo")), 2);
    EXPECT_EQ(codigos_c(), (std::vector<int>{1, 2}));
}

TEST_P(PruebaQuery, ProximoCodigoComoPrimeraSentenciaDejaLaTransaccionEntera)
{
    // The allocation as the first work of a transaction (or after a plain statement), then a
    // statement that fails inside its own savepoint: the transaction keeps the allocated rows and
    // what follows, and undoes them all when it is not committed.
    db().ejecuto(QStringLiteral("create unique index TX on T (codigo)"));
    for (const bool antes : {false, true}) {
        for (const bool confirmo : {false, true}) {
            db().ejecuto(QStringLiteral("delete from T"));
            TVtxQuery q(db());
            {
                Transaccion t(db());
                if (antes)
                    db().ejecuto(QStringLiteral("delete from T where 1=0"));
                EXPECT_EQ(q.ProximoCodigo(QStringLiteral("T"), 0, QStringLiteral("codigo")), 1);
                EXPECT_FALSE(intento(db(), [&] { inserto(1, QStringLiteral("repetido")); }));
                EXPECT_EQ(q.ProximoCodigo(QStringLiteral("T"), 0, QStringLiteral("codigo")), 2);
                inserto(3, QStringLiteral("tres"));
                if (confirmo)
                    t.commit();
            }
            EXPECT_EQ(cuento(), confirmo ? 3 : 0) << antes << confirmo;
            EXPECT_EQ(cuento(QStringLiteral("codigo in (1, 2) and nombre is null")), confirmo ? 2 : 0) << antes << confirmo;
        }
    }
}

TEST_P(PruebaQuery, ProximoCodigoRechazadoDejaUsableLaTransaccionQueAbre)
{
    // A refused allocation as the first work of the caller's transaction (the message that opens
    // the server's transaction) or after other writes: the error reaches the caller, what was
    // written before stays, and the same transaction goes on writing and allocating.
    db().ejecuto(QStringLiteral("create table C (codigo integer CHECK (codigo <> 1 and codigo <> 9), nombre varchar(10))"));
    struct Caso {
        bool antes;
        bool confirmo;
        std::vector<int> quedan;
    };
    const Caso casos[] = {
        {false, true, {20, 21}},
        {true, true, {8, 20, 21}},
        {false, false, {}},
        {true, false, {}},
    };
    TVtxQuery q(db());
    for (const Caso& c : casos) {
        db().ejecuto(QStringLiteral("delete from C"));
        {
            Transaccion t(db());
            if (c.antes)
                db().ejecuto(QStringLiteral("insert into C (codigo, nombre) values (8, 'ocho')"));
            try {
                q.ProximoCodigo(QStringLiteral("C"), 0, QStringLiteral("codigo"));
                ADD_FAILURE() << "asignó una clave que la tabla rechaza";
            } catch (const ErrorBD& e) {
                EXPECT_FALSE(e.es_clave_duplicada());
                EXPECT_EQ(e.sentencia(), QStringLiteral("INSERT INTO C (codigo) Values (\n%1)").arg(c.antes ? 9 : 1));
            }
            db().ejecuto(QStringLiteral("insert into C (codigo, nombre) values (20, 'veinte')"));
            EXPECT_EQ(q.ProximoCodigo(QStringLiteral("C"), 0, QStringLiteral("codigo")), 21);
            if (c.confirmo)
                t.commit();
        }
        EXPECT_EQ(codigos_c(), c.quedan) << c.antes << c.confirmo;
    }
}

TEST_P(PruebaQuery, DosPuestosNuncaRecibenLaMismaClave)
{
    // No unique index on the key: only the allocation's own lock keeps the keys apart.
    constexpr int kPorPuesto = 40;
    std::vector<int> claves[2];
    std::atomic<bool> fallo{false};
    auto puesto = [&](int i) {
        auto c = otra_conexion();
        if (!c) {
            fallo = true;
            return;
        }
        TVtxQuery q(*c);
        try {
            for (int n = 0; n < kPorPuesto; ++n)
                claves[i].push_back(q.ProximoCodigo(QStringLiteral("T"), 0, QStringLiteral("codigo")));
        } catch (const ErrorBase& e) {
            ADD_FAILURE() << e.texto().toStdString();
            fallo = true;
        }
    };
    std::thread a(puesto, 0), b(puesto, 1);
    a.join();
    b.join();
    ASSERT_FALSE(fallo);
    std::set<int> todas(claves[0].begin(), claves[0].end());
    todas.insert(claves[1].begin(), claves[1].end());
    EXPECT_EQ(todas.size(), static_cast<size_t>(2 * kPorPuesto));
    EXPECT_EQ(cuento(), 2 * kPorPuesto);
}

TEST_P(PruebaQuery, DosPuestosGuardandoEnSusTransaccionesNuncaCompartenClave)
{
    // Each key allocated inside the workstation's own save (key, then the row's UPDATE, one
    // transaction; or key and row in one statement, every other save), with and without a unique
    // index on the key.
    constexpr int kPorPuesto = 25;
    for (const bool con_indice : {false, true}) {
        db().ejecuto(QStringLiteral("delete from T"));
        if (con_indice)
            db().ejecuto(QStringLiteral("create unique index TU on T (codigo)"));
        std::vector<int> claves[2];
        std::atomic<bool> fallo{false};
        auto puesto = [&](int i) {
            auto c = otra_conexion();
            if (!c) {
                fallo = true;
                return;
            }
            TVtxQuery q(*c);
            try {
                for (int n = 0; n < kPorPuesto; ++n) {
                    Transaccion t(*c);
                    int clave = 0;
                    if (n % 2 == 0) {
                        clave = q.ProximoCodigo(QStringLiteral("T"), 0, QStringLiteral("codigo"));
                        q.SQL.Clear();
                        q.SQL.Add(QStringLiteral("update T set nombre = 'puesto %1' where codigo = %2").arg(i).arg(clave));
                        q.ExecSQL();
                    } else {
                        // The master-data way: the key and the row in one statement.
                        clave = q.GuardoRegistro(QStringLiteral("T"), QStringLiteral("codigo"), 0,
                                                 {QStringLiteral("nombre")}, {QStringLiteral("puesto %1").arg(i)});
                    }
                    t.commit();
                    claves[i].push_back(clave);
                }
            } catch (const ErrorBase& e) {
                ADD_FAILURE() << e.texto().toStdString();
                fallo = true;
            }
        };
        std::thread a(puesto, 0), b(puesto, 1);
        a.join();
        b.join();
        ASSERT_FALSE(fallo);
        std::set<int> todas(claves[0].begin(), claves[0].end());
        todas.insert(claves[1].begin(), claves[1].end());
        EXPECT_EQ(todas.size(), static_cast<size_t>(2 * kPorPuesto)) << con_indice;
        EXPECT_EQ(*todas.rbegin(), 2 * kPorPuesto) << con_indice;     // no number skipped
        EXPECT_EQ(cuento(QStringLiteral("nombre like 'puesto %'")), 2 * kPorPuesto) << con_indice;
    }
}

TEST_P(PruebaQuery, ReGuardadoEnTransaccionNoMuestraLaFilaVacia)
{
    inserto(15, QStringLiteral("quince"), 3.5);
    auto lector = otra_conexion();
    ASSERT_TRUE(lector);
    auto nombre_visto = [&] {
        TVtxQuery q(*lector);
        q.SQL.Add(QStringLiteral("select nombre from T where codigo = 15"));
        q.Open();
        return q.Eof() ? QStringLiteral("<ninguna>") : q.FieldByName(QStringLiteral("nombre")).AsString();
    };
    {
        Transaccion t(db());
        TVtxQuery q(db());
        q.ProximoCodigo(QStringLiteral("T"), 15, QStringLiteral("codigo"));
        EXPECT_EQ(nombre_visto(), QStringLiteral("quince"));
        q.SQL.Add(QStringLiteral("update T set nombre = 'nuevo' where codigo = 15"));
        q.ExecSQL();
        EXPECT_EQ(nombre_visto(), QStringLiteral("quince"));
        t.commit();
    }
    EXPECT_EQ(nombre_visto(), QStringLiteral("nuevo"));
}

TEST_P(PruebaQuery, TrazaSqlGuardaLasUltimas500Lineas)
{
    borro_traza_sql();
    TVtxQuery q(db());
    q.log = true;
    for (int i = 0; i < 260; ++i) {
        q.SQL.Clear();
        q.SQL.Add(QStringLiteral("insert into T (codigo) values (%1)").arg(i));
        q.ExecSQL();
    }
    const QStringList traza = traza_sql();
    EXPECT_LE(traza.size(), 502);
    EXPECT_GE(traza.size(), 500);
    EXPECT_EQ(traza.last(), QStringLiteral("insert into T (codigo) values (259)"));
    EXPECT_TRUE(QDateTime::fromString(traza[traza.size() - 2],
                                      QStringLiteral("dd/MM/yyyy - hh:mm:ss")).isValid());
    borro_traza_sql();
}

TEST_P(PruebaQuery, EstampasDeCambioDeTablas)
{
    // Outside a transaction, then inside one whose first look finds no stamps table: the
    // transaction goes on and keeps its work.
    for (const bool en_transaccion : {false, true}) {
        std::optional<Transaccion> t;
        if (en_transaccion) {
            db().ejecuto(QStringLiteral("drop table TABLESUPDATE"));
            t.emplace(db());
        }
        TVtxQuery q(db());
        q.ValidarUpdate = true;
        EXPECT_FALSE(q.Datos_Vigentes(QStringLiteral("T")));   // first look: creates the stamp
        EXPECT_TRUE(q.Datos_Vigentes(QStringLiteral("T")));
        q.Seteo_Vigencia(QStringLiteral("T"), QStringLiteral("29991231000000000"));
        EXPECT_FALSE(q.Datos_Vigentes(QStringLiteral("t")));
        EXPECT_TRUE(q.Datos_Vigentes(QStringLiteral("T")));
        TVtxQuery apagada(db());
        EXPECT_TRUE(apagada.Datos_Vigentes(QStringLiteral("T")));
        inserto(1, QStringLiteral("uno"));
        if (t)
            t->commit();
    }
    EXPECT_EQ(cuento(), 2);
}

TEST_P(PruebaQuery, InsertoFilasEnLotesGuardaLoMismoQueFilaPorFila)
{
    // Texts and numbers that a multi-row statement could store differently: accents, quotes,
    // backslashes, emoji, line breaks, empty texts, NULLs, negative and tiny numbers.
    struct Caso { const char* nombre; bool nulo; double importe; };
    const Caso casos[] = {
        {"Peñarol ñandú ÁÉÍÓÚ", false, 1.5},
        {"O'Higgins ''dos''", false, -0.25},
        {"a\\b \"c\" ;--", false, 0},
        {"camión 🚚 🇺🇾", false, 1e-6},
        {"dos\nlíneas\r\ny tab\t", false, 123456789.125},
        {"", false, -0.0},
        {"", true, 7},
        {"),(99,'inyección',0", false, 2},
    };
    db().ejecuto(QStringLiteral("create table T2 (codigo integer, nombre varchar(40), importe DOUBLE PRECISION)"));
    TVtxQuery q(db());
    QStringList filas;
    int codigo = 0;
    for (const Caso& c : casos) {
        const QString valores = QStringLiteral("(%1,%2,%3)").arg(++codigo).arg(
            c.nulo ? QStringLiteral("NULL") : q.StrQuoted(QString::fromUtf8(c.nombre)), q.FloatToStr(c.importe));
        filas << valores;
        q.SQL.Clear();
        q.SQL.Add(QStringLiteral("insert into T2 (codigo,nombre,importe) values ") + valores);
        q.ExecSQL();
    }
    borro_traza_sql();
    q.log = true;
    inserto_filas(q, QStringLiteral("insert into T (codigo,nombre,importe) values"), filas, 3);
    EXPECT_EQ(traza_sql().size(), 2 * 3);   // 8 rows by 3: three statements
    borro_traza_sql();
    inserto_filas(q, QStringLiteral("insert into T (codigo,nombre,importe) values"), {}, 3);
    EXPECT_TRUE(traza_sql().isEmpty());
    q.log = false;
    auto leo = [&](const char* tabla) {
        std::vector<std::tuple<int, bool, QString, double>> r;
        TVtxQuery l(db());
        l.SQL.Add(QStringLiteral("select codigo, nombre, importe from %1 order by codigo").arg(QLatin1String(tabla)));
        for (l.Open(); !l.Eof(); l.Next())
            r.emplace_back(l.Fields(0).AsInteger(), l.Fields(1).IsNull(), l.Fields(1).AsString(), l.Fields(2).AsFloat());
        return r;
    };
    const auto en_lotes = leo("T");
    ASSERT_EQ(en_lotes.size(), std::size(casos));
    EXPECT_EQ(en_lotes, leo("T2"));
    for (size_t i = 0; i < std::size(casos); ++i) {
        EXPECT_EQ(std::get<1>(en_lotes[i]), casos[i].nulo) << i;
        if (!casos[i].nulo) {
            EXPECT_EQ(std::get<2>(en_lotes[i]), QString::fromUtf8(casos[i].nombre)) << i;
        }
        EXPECT_DOUBLE_EQ(std::get<3>(en_lotes[i]), casos[i].importe) << i;
    }
    // A row that fails fails its statement, like the row alone would.
    EXPECT_THROW(inserto_filas(q, QStringLiteral("insert into NO_EXISTE (codigo) values"), {QStringLiteral("(1)")}), ErrorBD);
}

TEST_P(PruebaQuery, PreparadaGuardaYDevuelveCadaTipoDeValor)
{
    // Each kind of value a save binds, stored as the driver stores it and read back as the
    // driver reads it: a null text is NULL, an empty one is stored empty, never NULL.
    struct Caso {
        const char* nombre;
        QVariantList fila;   // codigo, nombre, importe
        bool nombre_nulo;
        bool importe_nulo;
    };
    const Caso casos[] = {
        {"textos y reales", {1, QStringLiteral("O'Higgins \\ 100%_"), 1234.5}, false, false},
        {"texto con acentos y fuera del plano básico", {2, QString::fromUtf8("Ñandú “x” 😀"), -0.25}, false, false},
        {"texto vacío", {3, QStringLiteral(""), 0.0}, false, false},
        {"texto nulo y valor sin tipo", {4, QString(), QVariant()}, true, true},
        {"entero largo y entero en un real", {qlonglong(5), QStringLiteral("cinco"), 5}, false, false},
    };
    const QString insercion = QStringLiteral("insert into T (codigo, nombre, importe) values (?, ?, ?)");
    const QString lectura = QStringLiteral("select codigo, nombre, importe from T where codigo = ?");
    for (const Caso& c : casos) {
        int afectadas = -1;
        EXPECT_TRUE(ejecuto_preparada(db(), insercion, c.fila, &afectadas).isEmpty()) << c.nombre;
        EXPECT_EQ(afectadas, 1) << c.nombre;
        const QVariantList leida = ejecuto_preparada(db(), lectura, {c.fila[0]});
        ASSERT_EQ(leida.size(), 3) << c.nombre;
        EXPECT_EQ(leida[0].toInt(), c.fila[0].toInt()) << c.nombre;
        EXPECT_EQ(leida[1].isNull(), c.nombre_nulo) << c.nombre;
        if (!c.nombre_nulo) {
            EXPECT_EQ(leida[1].toString(), c.fila[1].toString()) << c.nombre;
        }
        EXPECT_EQ(leida[2].isNull(), c.importe_nulo) << c.nombre;
        if (!c.importe_nulo) {
            EXPECT_DOUBLE_EQ(leida[2].toDouble(), c.fila[2].toDouble()) << c.nombre;
        }
    }
    EXPECT_EQ(cuento(QStringLiteral("nombre = ''")), 1);
    EXPECT_EQ(cuento(QStringLiteral("nombre is null and importe is null")), 1);
    // No row: nothing read. A change counts the rows it changed.
    EXPECT_TRUE(ejecuto_preparada(db(), lectura, {99}).isEmpty());
    int afectadas = -1;
    ejecuto_preparada(db(), QStringLiteral("update T set importe = ? where codigo < ?"), {7.5, 3}, &afectadas);
    EXPECT_EQ(afectadas, 2);
}

TEST_P(PruebaQuery, PreparadaRechazadaQuedaListaParaLaSiguiente)
{
    // A refused insert raises as a duplicate, leaves nothing, and its kept statement runs the next
    // row; the transaction around it stays usable and commits the rest.
    db().ejecuto(QStringLiteral("create unique index TX on T (codigo)"));
    inserto(7, QStringLiteral("siete"));
    const QString insercion = QStringLiteral("insert into T (codigo, nombre) values (?, ?)");
    Transaccion t(db());
    ejecuto_preparada(db(), insercion, {6, QStringLiteral("seis")});
    try {
        Transaccion punto(db());   // a server undoes its whole transaction otherwise
        ejecuto_preparada(db(), insercion, {7, QStringLiteral("otro siete")});
        punto.commit();
        ADD_FAILURE() << "se guardó una clave repetida";
    } catch (const ErrorBD& e) {
        EXPECT_TRUE(e.es_clave_duplicada()) << e.texto().toStdString();
        EXPECT_EQ(e.sentencia(), insercion);
    }
    ejecuto_preparada(db(), insercion, {8, QStringLiteral("ocho")});
    t.commit();
    EXPECT_EQ(cuento(), 3);
    EXPECT_EQ(cuento(QStringLiteral("codigo = 7 and nombre = 'siete'")), 1);
    EXPECT_EQ(cuento(QStringLiteral("codigo in (6, 8)")), 2);
}

TEST_P(PruebaQuery, GuardoRegistroNoPasaDeClavePorOtraColumnaUnica)
{
    // A new record refused by another unique column is refused: no other key is tried, nothing is
    // written, and the error says it is a repeated value.
    db().ejecuto(QStringLiteral("create unique index TX on T (codigo)"));
    db().ejecuto(QStringLiteral("create unique index TN on T (nombre)"));
    inserto(7, QStringLiteral("siete"));
    TVtxQuery q(db());
    {
        Transaccion t(db());
        db().ejecuto(QStringLiteral("insert into T (codigo, nombre) values (3, 'tres')"));
        try {
            q.GuardoRegistro(QStringLiteral("T"), QStringLiteral("codigo"), 0, {QStringLiteral("nombre")},
                             {QStringLiteral("siete")});
            ADD_FAILURE() << "se guardó un nombre repetido";
        } catch (const ErrorBD& e) {
            EXPECT_TRUE(e.es_clave_duplicada()) << e.texto().toStdString();
        }
    }
    EXPECT_EQ(cuento(), 1);
    EXPECT_EQ(cuento(QStringLiteral("codigo > 7")), 0);
}

INSTANCIO_MOTORES(PruebaQuery);
