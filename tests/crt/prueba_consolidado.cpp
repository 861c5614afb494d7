// The consolidation record on SQLite and PostgreSQL: its tables, save, load, look-ups, deletion
// and the applied customs answers, checked against the stored rows; and its DAE message, line
// by line for each action and, with hostile texts, read back by xmllint and QtXml.
#include "xml/funciones_xml.h"
#include "base/reloj.h"
#include "database/dialecto.h"
#include "database/sentencias_preparadas.h"
#include "database/vtxquery.h"
#include "crt/te_consolidado.h"
#include "xml/espacio_dae.h"
#include "support/bases_prueba.h"
#include "support/columna_prueba.h"
#include "support/espera_prueba.h"
#include "support/qt_gtest.h"

#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// One text for several dangers: the XML specials, both kinds of quote (the single one also ends an
// SQL literal), accented letters, and an emoji that takes two UTF-16 units. It is 16 units long,
// so it fits the 50 character columns.
const QString kHostil = QStringLiteral("a&b<c>d\"e'f ñÁ😀");

// Gives each test a database with the consolidation tables and one record object, obj, to work on.
// Tests act through obj and then check the stored rows with plain SQL, so an error shared by the
// object's save and load would still show.
class PruebaConsolidado : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The constructor creates the tables, so it needs the open database from the base SetUp.
        obj = std::make_unique<Consolidado>(db());
    }
    void TearDown() override
    {
        // The object works on db(), so it goes before the base TearDown runs.
        obj.reset();
        PruebaBD::TearDown();
    }

    QStringList columna(const QString& consulta) { return columna_sql(db(), consulta); }
    // No row at all gives an empty text too, the same as a stored empty value; a test that must
    // tell them apart counts the rows.
    QString texto(const QString& consulta) { return columna(consulta).value(0); }
    int cuento(const QString& tabla, const QString& donde = QString())
    {
        return texto(QStringLiteral("select count(*) from ") + tabla
                     + (donde.isEmpty() ? QString() : QStringLiteral(" where ") + donde))
            .toInt();
    }
    // Every stored row of the four tables, each column as text, in a fixed order.
    QStringList filas()
    {
        // A snapshot to compare before and after a refused or failed operation. The order by
        // clauses matter: SQL promises no row order without them, and two equal sets of rows could
        // then compare as different.
        QStringList r;
        for (const char* c : {"select * from TR600121 order by codigo", "select * from TR600122 order by codigo, orden",
                              "select * from TR600124 order by codigo, orden, item",
                              "select * from TR600123 order by codigo, orden"})
            r << filas_sql(db(), QString::fromLatin1(c));
        return r;
    }

    // Appends a declaration to the record in memory and saves nothing. The reference returned
    // points at the element held by the record's list, so a caller can go on filling it, as the
    // large test does with its seals.
    static TDuaConsolidado& dua(Consolidado& c, int aduana, int numero, int ano, std::initializer_list<const char*> sellos = {},
                                const char* operacion = "")
    {
        TDuaConsolidado& d = c.Duas.add();
        d.aduana = aduana;
        d.dua = numero;
        d.ano = ano;
        d.operacion = QString::fromLatin1(operacion);
        for (const char* s : sellos) {
            TPrecinto& p = d.Precintos.add();
            p.tipo = QStringLiteral("PC");
            p.numero = QString::fromUtf8(s);
        }
        return d;
    }

    // A consolidation of three declarations (the second without seals) and two deposits, saved.
    int guardo_tipico(const QString& nombre = QStringLiteral("OPERACION 1"))
    {
        // A blank record has key 0, which makes the save below store a new consolidation instead
        // of rewriting the one obj held. obj keeps the saved record afterwards, so callers can
        // change, number or delete it without loading it. It leaves three declarations, three
        // seals (two, none and one) and two deposits.
        obj->inicializar();
        obj->Nombre = nombre;
        obj->MatriculaTractora = QStringLiteral("ABC 1234");
        obj->InicioViaje = QDate(2026, 3, 9);
        dua(*obj, 5, 1234, 2026, {"S1", "S2"});
        dua(*obj, 7, 99, 2025);
        dua(*obj, 5, 700001, 2026, {"S3"});
        obj->Depositos = {QStringLiteral("D1"), QStringLiteral("D2")};
        obj->salvo();
        return obj->codigo;
    }

    std::unique_ptr<Consolidado> obj;
};

TEST_P(PruebaConsolidado, CreaSusTablasUnaVez)
{
    for (const char* t : {"TR600121", "TR600122", "TR600123", "TR600124"})
        EXPECT_EQ(cuento(QString::fromLatin1(t)), 0) << t;
    // A second object on the same database finds the tables made by the one in SetUp; trying to
    // create them again would be an error of the engine.
    EXPECT_NO_THROW(Consolidado otro(db()));        // the tables exist: nothing created again
    // The unique index on the header's key.
    db().ejecuto(QStringLiteral("insert into TR600121 (codigo) values (9)"));
    // The same key was inserted by the statement above, so the engine itself must refuse this one,
    // without help from the object's checks.
    EXPECT_THROW(db().ejecuto(QStringLiteral("insert into TR600121 (codigo) values (9)")), ErrorBD);
}

TEST_P(PruebaConsolidado, InicializarDejaUnoNuevo)
{
    // The default start date of a new record comes from the clock, so the clock is held at 1 May
    // 2026 to make it a known value.
    RelojFijo reloj(QDateTime(QDate(2026, 5, 1), QTime(10, 0)));
    // The fields are filled with other values first, so that the checks after inicializar() show a
    // real reset and not just what a newly built object holds.
    obj->Nombre = QStringLiteral("X");
    obj->codigo = 4;
    obj->Numerado = true;
    dua(*obj, 5, 1, 2026);
    obj->Depositos << QStringLiteral("D");
    obj->inicializar();
    EXPECT_EQ(obj->codigo, 0);
    EXPECT_EQ(obj->Duas.Count(), 0);
    EXPECT_TRUE(obj->Depositos.isEmpty());
    EXPECT_TRUE(obj->Nombre.isEmpty());
    EXPECT_EQ(obj->InicioViaje, QDate(2026, 5, 1));
    EXPECT_EQ(obj->Accion, QStringLiteral("A"));
    EXPECT_EQ(obj->Operacion, QStringLiteral("CON"));
    EXPECT_FALSE(obj->Numerado);
}

TEST_P(PruebaConsolidado, GuardaYCargaConSusFilas)
{
    obj->inicializar();
    obj->Nombre = QStringLiteral("Operación d'Artigas 😀");
    obj->MatriculaTractora = kHostil;
    obj->MatriculaRemolque = QStringLiteral("REM 1");
    // Exactly the longest text the column takes: 50 characters pass here and 51 are refused in
    // RechazaLoQueNoSePuedeGuardar. The deposit of ten nines below does the same for its limit of
    // 10.
    obj->MatriculaSemiRemolque = QString(50, QLatin1Char('S'));
    obj->InicioViaje = QDate(2026, 3, 9);
    dua(*obj, 5, 1234, 2026, {"a&b", "<c>"});
    dua(*obj, 7, 99, 2025);
    obj->Depositos = {QStringLiteral("D'1"), QString(10, QLatin1Char('9'))};
    obj->salvo();
    const int cod = obj->codigo;
    ASSERT_GT(cod, 0);

    const QString k = QString::number(cod);
    // Dates are stored as eight digit text, year first: 9 March 2026 becomes 20260309.
    EXPECT_EQ(texto(QStringLiteral("select InicioViaje from TR600121 where codigo=") + k), QStringLiteral("20260309"));
    EXPECT_EQ(texto(QStringLiteral("select accion from TR600121 where codigo=") + k), QStringLiteral("A"));
    EXPECT_EQ(texto(QStringLiteral("select numerado from TR600121 where codigo=") + k), QStringLiteral("0"));
    // Positions are counted from 0 in the tables, in the order of the list in memory.
    EXPECT_EQ(columna(QStringLiteral("select orden from TR600122 order by orden")), (QStringList{"0", "1"}));
    EXPECT_EQ(columna(QStringLiteral("select dua from TR600122 order by orden")), (QStringList{"1234", "99"}));
    // Seals carry their declaration's position and their own; a declaration without seals has none.
    EXPECT_EQ(columna(QStringLiteral("select orden || '/' || item || '/' || numero from TR600124 order by orden, item")),
              (QStringList{"0/0/a&b", "0/1/<c>"}));
    EXPECT_EQ(columna(QStringLiteral("select deposito from TR600123 order by orden")),
              (QStringList{"D'1", QString(10, QLatin1Char('9'))}));

    // Loaded into another object, so that the values checked come from the tables and cannot be
    // left over from obj.
    Consolidado otro(db());
    ASSERT_TRUE(otro.Cargo(cod));
    EXPECT_EQ(otro.codigo, cod);
    EXPECT_EQ(otro.Nombre, QStringLiteral("Operación d'Artigas 😀"));
    EXPECT_EQ(otro.MatriculaTractora, kHostil);
    EXPECT_EQ(otro.MatriculaSemiRemolque, QString(50, QLatin1Char('S')));
    EXPECT_EQ(otro.InicioViaje, QDate(2026, 3, 9));
    EXPECT_EQ(otro.Accion, QStringLiteral("A"));
    EXPECT_EQ(otro.Operacion, QStringLiteral("CON"));
    ASSERT_EQ(otro.Duas.Count(), 2);
    EXPECT_EQ(otro.Duas.get_item(0)->aduana, 5);
    EXPECT_EQ(otro.Duas.get_item(0)->ano, 2026);
    ASSERT_EQ(otro.Duas.get_item(0)->Precintos.Count(), 2);
    EXPECT_EQ(otro.Duas.get_item(0)->Precintos.get_item(1)->numero, QStringLiteral("<c>"));
    EXPECT_EQ(otro.Duas.get_item(0)->Precintos.get_item(1)->tipo, QStringLiteral("PC"));
    // The two seals belong to the first declaration; a load that matched them by consolidation
    // alone would put them here as well.
    EXPECT_EQ(otro.Duas.get_item(1)->Precintos.Count(), 0);
    EXPECT_EQ(otro.Depositos, (QStringList{"D'1", QString(10, QLatin1Char('9'))}));

    // Removing the first declaration renumbers the following one together with its seals.
    otro.Duas.elimino(0);
    // The declaration 99 is now at position 0 and had no seals, so this one must be stored as
    // 0/0/N. Rows 0/0 and 0/1 of the removed declaration would show up beside it if the save did
    // not clear the old ones.
    otro.Duas.get_item(0)->Precintos.add().numero = QStringLiteral("N");
    otro.Depositos.clear();
    otro.salvo();
    // Saving a loaded record keeps its key and rewrites its rows; a new key here would mean a
    // second copy, which the header count below also rules out.
    EXPECT_EQ(otro.codigo, cod);
    EXPECT_EQ(columna(QStringLiteral("select orden || '/' || dua from TR600122")), (QStringList{"0/99"}));
    EXPECT_EQ(columna(QStringLiteral("select orden || '/' || item || '/' || numero from TR600124")),
              (QStringList{"0/0/N"}));
    EXPECT_EQ(cuento(QStringLiteral("TR600123")), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600121")), 1);
}

// More rows than one statement of the save carries: every declaration, seal and deposit is stored
// once, in its place, its texts whole (an empty one as an empty text, never NULL), and read back.
TEST_P(PruebaConsolidado, UnoGrandeGuardaTodasSusFilas)
{
    // With i % 3 seals for declaration i, the 230 declarations carry 229 seals: 76 full rounds of
    // 0, 1 and 2 give 228, and the last one, 229, adds one more. With 120 deposits, all three
    // detail tables get many rows.
    constexpr int kDuas = 230;
    const QString deposito = QStringLiteral("D'é😀<&>");
    obj->inicializar();
    obj->Nombre = QStringLiteral("GRANDE");
    QStringList esperadas;
    for (int i = 0; i < kDuas; ++i) {
        TDuaConsolidado& d = dua(*obj, i % 7, 1000 + i, 2026, {}, i % 2 ? "A" : "");
        for (int j = 0; j < i % 3; ++j) {
            TPrecinto& p = d.Precintos.add();
            // The first seal of a declaration has a null QString as its type, which Qt would bind
            // as NULL; it must be stored as an empty text. The second, when there is one, has PC.
            p.tipo = j ? QStringLiteral("PC") : QString();
            p.numero = QStringLiteral("%1-%2 ").arg(i).arg(j) + kHostil;
            // Built in the order of declaration and then seal, the same as the order by of the
            // query that is compared with it.
            esperadas << QStringLiteral("%1/%2/").arg(i).arg(j) + p.tipo + QLatin1Char('/') + p.numero;
        }
    }
    // Odd positions share one text, so 60 deposits are equal and only their position tells them
    // apart; a save that dropped repeats would lose them.
    for (int i = 0; i < 120; ++i)
        obj->Depositos << (i % 2 ? deposito : QString::number(i));
    obj->salvo();
    const int cod = obj->codigo;
    const QString k = QString::number(cod);

    EXPECT_EQ(cuento(QStringLiteral("TR600122"), QStringLiteral("codigo=") + k), kDuas);
    EXPECT_EQ(cuento(QStringLiteral("TR600122"), QStringLiteral("operacion is null")), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600124"), QStringLiteral("tipo is null")), 0);
    // In SQL, joining a text with NULL gives NULL, so a type lost on the way would spoil the whole
    // line and not just its own part.
    EXPECT_EQ(columna(QStringLiteral("select orden || '/' || item || '/' || tipo || '/' || numero from TR600124 "
                                     "order by orden, item")),
              esperadas);
    QStringList duas;
    for (int i = 0; i < kDuas; ++i)
        duas << QStringLiteral("%1/%2/%3/%4").arg(i).arg(1000 + i).arg(i % 7).arg(i % 2 ? "A" : "");
    // Declaration 8, for example, reads 8/1008/1/ with an empty mark at the end, and declaration 9
    // reads 9/1009/2/A.
    EXPECT_EQ(columna(QStringLiteral("select orden || '/' || dua || '/' || aduana || '/' || operacion from TR600122 "
                                     "order by orden")),
              duas);

    Consolidado otro(db());
    ASSERT_TRUE(otro.Cargo(cod));
    ASSERT_EQ(otro.Duas.Count(), kDuas);
    EXPECT_EQ(otro.Depositos, obj->Depositos);
    // The seals are collected again from the loaded object in the same form as esperadas, so one
    // comparison covers their number, order, owner and texts.
    QStringList leidas;
    for (int i = 0; i < kDuas; ++i) {
        const TDuaConsolidado& d = *otro.Duas.get_item(i);
        EXPECT_EQ(d.dua, 1000 + i);
        EXPECT_EQ(d.operacion, QString::fromLatin1(i % 2 ? "A" : ""));
        for (int j = 0; j < d.Precintos.Count(); ++j)
            leidas << QStringLiteral("%1/%2/").arg(i).arg(j) + d.Precintos.get_item(j)->tipo + QLatin1Char('/')
                          + d.Precintos.get_item(j)->numero;
    }
    EXPECT_EQ(leidas, esperadas);

    // Saved again with fewer rows: the old ones are gone, none doubled.
    otro.Duas.elimino(0);
    // Keeps the first 101 of the 120 deposits, so the second save has fewer rows than the first in
    // this table as well as among the declarations.
    otro.Depositos = otro.Depositos.mid(0, 101);
    otro.salvo();
    EXPECT_EQ(cuento(QStringLiteral("TR600122")), kDuas - 1);
    EXPECT_EQ(cuento(QStringLiteral("TR600123")), 101);
    // Still 229 seals although every declaration moved up one place, since the removed one had
    // none to take with it.
    EXPECT_EQ(cuento(QStringLiteral("TR600124")), static_cast<int>(esperadas.size()));   // declaration 0 had no seals
}

// A consolidation's rows go through statements the connection keeps: saving a second one of the
// same size prepares nothing new, and on a server the batches of all three tables are the ones
// the server holds prepared, not texts it reads and plans again on every save.
TEST_P(PruebaConsolidado, SusFilasVanPorSentenciasQueLaConexionGuarda)
{
    // Each call stores a new record, because inicializar() sets the key back to 0: 250
    // declarations, 500 seals and 3 deposits. Both calls must have the same counts, as the batches
    // of another size could need statements not prepared yet.
    const auto guardo = [this](const QString& nombre) {
        obj->inicializar();
        obj->Nombre = nombre;
        for (int i = 0; i < 250; ++i)
            dua(*obj, 5, 2000 + i, 2026, {"S1", "S2"});
        obj->Depositos = {QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D3")};
        obj->salvo();
    };
    guardo(QStringLiteral("PRIMERA"));
    // Counted after the first save, which prepares what it needs. The second save must find
    // everything there, so the number does not move.
    const qsizetype guardadas = sentencias_guardadas(db());
    guardo(QStringLiteral("SEGUNDA"));
    EXPECT_EQ(sentencias_guardadas(db()), guardadas);
    // Two saves of 250 declarations with two seals each: the reused statements carried the second
    // record's rows too.
    EXPECT_EQ(cuento(QStringLiteral("TR600124")), 1000);
    // The rest reads pg_prepared_statements, a view of PostgreSQL; SQLite ends here.
    if (!dialecto(db()).es_servidor())
        return;
    // That view lists the statements of the session that asks, so it has to be read through the
    // same connection that saved. In the pattern, arg() replaces %1 with the table name and leaves
    // the last percent sign as the wildcard of like.
    for (const char* tabla : {"TR600122", "TR600124", "TR600123"})
        EXPECT_GE(texto(QStringLiteral("select count(*) from pg_prepared_statements where statement like 'insert into %1 %'")
                            .arg(QLatin1String(tabla)))
                      .toInt(),
                  1)
            << tabla;
}

TEST_P(PruebaConsolidado, CargarUnaClaveQueNoExisteDejaUnoNuevo)
{
    guardo_tipico();
    // obj still holds the saved record at this point. A load that fails must blank it: with the
    // old key left in place, the save below would rewrite the first consolidation, and the header
    // count would be 1 instead of 2.
    EXPECT_FALSE(obj->Cargo(999));
    EXPECT_EQ(obj->codigo, 0);
    EXPECT_EQ(obj->Duas.Count(), 0);
    obj->Nombre = QStringLiteral("OTRA");
    obj->salvo();
    EXPECT_GT(obj->codigo, 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600121")), 2);
}

// What the tables cannot hold, a missing name and a name already taken are refused before
// anything is written.
TEST_P(PruebaConsolidado, RechazaLoQueNoSePuedeGuardar)
{
    // Mixed case with an accented capital in reach, so that the repeated name below differs in
    // case, in the accented letter and in the spaces around it.
    guardo_tipico(QStringLiteral("Ya Está"));
    const QStringList antes = filas();
    // Each case spoils one thing in a record that would otherwise be saved, and names the exact
    // message expected. The length cases are one character over the limit, and the declaration
    // number is tried just above six digits and below zero.
    const struct {
        const char* caso;
        std::function<void(Consolidado&)> rompo;
        QString motivo;
    } casos[] = {
        {"sin nombre", [](Consolidado& c) { c.Nombre = QStringLiteral("   "); }, QStringLiteral("Debe ingresar la Operacion")},
        {"nombre repetido", [](Consolidado& c) { c.Nombre = QStringLiteral("  ya estÁ "); },
         QStringLiteral("Ya existe un Consolidado con la Operacion ya estÁ")},
        {"nombre largo", [](Consolidado& c) { c.Nombre = QString(51, QLatin1Char('N')); },
         QStringLiteral("El campo nombre admite como máximo 50 caracteres (tiene 51)")},
        {"matricula larga", [](Consolidado& c) { c.MatriculaRemolque = QString(51, QLatin1Char('M')); },
         QStringLiteral("El campo MatriculaRemolque admite como máximo 50 caracteres (tiene 51)")},
        {"precinto largo", [](Consolidado& c) { c.Duas.get_item(0)->Precintos.add().numero = QString(51, QLatin1Char('P')); },
         QStringLiteral("El campo numero admite como máximo 50 caracteres (tiene 51)")},
        {"tipo de precinto largo", [](Consolidado& c) { c.Duas.get_item(0)->Precintos.add().tipo = QStringLiteral("ABCDEF"); },
         QStringLiteral("El campo tipo admite como máximo 5 caracteres (tiene 6)")},
        {"deposito largo", [](Consolidado& c) { c.Depositos << QString(11, QLatin1Char('D')); },
         QStringLiteral("El campo deposito admite como máximo 10 caracteres (tiene 11)")},
        {"precinto con un nulo",
         [](Consolidado& c) { c.Duas.get_item(0)->Precintos.add().numero = QStringLiteral("A") + QChar(0) + QStringLiteral("B"); },
         QStringLiteral("El texto contiene un carácter nulo (código 0), que no puede guardarse")},
        {"deposito con un nulo", [](Consolidado& c) { c.Depositos << QStringLiteral("D") + QChar(0); },
         QStringLiteral("El texto contiene un carácter nulo (código 0), que no puede guardarse")},
        {"dua de siete digitos", [](Consolidado& c) { c.Duas.get_item(0)->dua = 1000000; },
         QStringLiteral("El numero de Dua 1000000 no tiene 6 digitos")},
        {"dua negativa", [](Consolidado& c) { c.Duas.get_item(0)->dua = -1; },
         QStringLiteral("El numero de Dua -1 no tiene 6 digitos")},
    };
    // The record is built afresh for every case, so the damage done by one does not reach the
    // next.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        obj->inicializar();
        obj->Nombre = QStringLiteral("NUEVA");
        dua(*obj, 5, 1, 2026, {"S"});
        c.rompo(*obj);
        try {
            obj->salvo();
            // Reached when salvo() threw nothing; without it a case accepted by mistake would not
            // be reported at this point.
            ADD_FAILURE() << "se guardó";
        } catch (const ErrorBase& e) {
            EXPECT_EQ(e.texto(), c.motivo);
        }
        // The refused record stays new, with key 0, so it can be corrected and saved again.
        EXPECT_EQ(obj->codigo, 0);
        EXPECT_EQ(filas(), antes);
    }
    // The second argument is the key left out of the search. With 0 any record of that name
    // counts; with the record's own key it does not clash with itself, so a stored consolidation
    // can be saved again under its name.
    EXPECT_TRUE(obj->existe_nombre(QStringLiteral("YA ESTÁ"), 0));
    EXPECT_FALSE(obj->existe_nombre(QStringLiteral("YA ESTÁ"), obj->doy_id_por_nombre(QStringLiteral("Ya Está"))));
}

// A statement that fails half-way leaves the stored consolidation whole, and a new one unsaved.
TEST_P(PruebaConsolidado, UnGuardadoQueFallaAMitadNoDejaNada)
{
    // Its seals are S1, S2 and S3, all different, so the unique index below can be created over
    // the rows already there.
    const int cod = guardo_tipico();
    const QStringList antes = filas();
    // Makes two equal seal numbers in one consolidation fail in the engine. The object's own
    // checks know nothing of this index, so the save gets as far as writing before it breaks.
    db().ejecuto(QStringLiteral("create unique index TR600124_U on TR600124 (codigo, numero)"));

    // A changed stored one: its second declaration gets two seals of one number.
    obj->MatriculaTractora = QStringLiteral("CAMBIADA");
    // The declaration 99 moves to position 0 and gets the two equal seals. By then the record also
    // has a changed plate and one declaration fewer, and none of that may be seen in the tables.
    obj->Duas.elimino(0);
    obj->Duas.get_item(0)->Precintos.add().numero = QStringLiteral("IGUAL");
    obj->Duas.get_item(0)->Precintos.add().numero = QStringLiteral("IGUAL");
    EXPECT_THROW(obj->salvo(), ErrorBD);
    // The key in memory stays that of the stored record, so a later save would still rewrite it
    // and not add another.
    EXPECT_EQ(obj->codigo, cod);
    EXPECT_EQ(filas(), antes);

    // A new one.
    obj->inicializar();
    obj->Nombre = QStringLiteral("NUEVA");
    dua(*obj, 5, 1, 2026, {"X", "X"});
    EXPECT_THROW(obj->salvo(), ErrorBD);
    // A key handed out during the failed save must not remain in memory, or the next save would
    // take the record for one already stored.
    EXPECT_EQ(obj->codigo, 0);
    EXPECT_EQ(filas(), antes);

    db().ejecuto(QStringLiteral("drop index TR600124_U"));
    // The same object, not filled again, saves once the index is gone: the failure left its
    // contents and its new state as they were.
    obj->salvo();
    EXPECT_GT(obj->codigo, cod);
}

TEST_P(PruebaConsolidado, ListasYBusquedaPorNombre)
{
    const int a = guardo_tipico(QStringLiteral("PRIMERA"));
    const int b = guardo_tipico(QStringLiteral("SEGUNDA"));
    // A pair of one name stored before the names were checked.
    db().ejecuto(QStringLiteral("insert into TR600121 (codigo, nombre, accion, numerado) values (%1, 'PRIMERA', '', 1)")
                     .arg(b + 1));
    // The row inserted above went round salvo(), which would have refused the repeated name.
    ListaEnMemoria todas;
    obj->cargo_combo(todas);
    // The latest key comes first, which puts the inserted row ahead of SEGUNDA and the first
    // PRIMERA. Both records named PRIMERA are listed, told apart by their keys.
    EXPECT_EQ(todas.textos(), (QStringList{"PRIMERA", "SEGUNDA", "PRIMERA"}));
    EXPECT_EQ(todas.codigos(), (std::vector<int>{b + 1, b, a}));
    ListaEnMemoria envios;
    obj->cargo_combo_envios(envios);
    // The inserted row has an empty action and is already registered, so it is not offered for
    // sending; the other two still carry the action A of a new record.
    EXPECT_EQ(envios.codigos(), (std::vector<int>{b, a}));
    EXPECT_EQ(obj->doy_id_por_nombre(QStringLiteral("SEGUNDA")), b);
    // 0 stands for a name that was not found, and is also the key of a record not saved yet.
    EXPECT_EQ(obj->doy_id_por_nombre(QStringLiteral("NINGUNA")), 0);
}

TEST_P(PruebaConsolidado, EliminarRegistradoONo)
{
    const int suelto = guardo_tipico(QStringLiteral("SUELTO"));
    const int registrado = guardo_tipico(QStringLiteral("REGISTRADO"));
    // obj holds the record saved last, so this registers REGISTRADO and leaves SUELTO as it was.
    obj->Numerar(true, QStringLiteral("V-1"));

    ASSERT_TRUE(obj->Cargo(suelto));
    // Not registered, so nothing has to be cancelled elsewhere and the rows are removed from all
    // four tables at once.
    obj->eliminar();
    EXPECT_EQ(obj->Nombre, QStringLiteral("SUELTO"));        // the record in memory keeps its values
    for (const char* t : {"TR600121", "TR600122", "TR600123", "TR600124"})
        EXPECT_EQ(cuento(QString::fromLatin1(t), QStringLiteral("codigo=%1").arg(suelto)), 0) << t;

    // The load is needed: Numerar() writes to the table and not to the object, so the object
    // learns here that the record is registered, and eliminar() depends on that.
    ASSERT_TRUE(obj->Cargo(registrado));
    const int duas = cuento(QStringLiteral("TR600122"), QStringLiteral("codigo=%1").arg(registrado));
    // For a registered record the deletion is a request still to be sent: the action becomes B, in
    // memory and in the table, and the number and the detail rows stay until the answer is
    // applied.
    obj->eliminar();
    EXPECT_EQ(obj->Accion, QStringLiteral("B"));
    EXPECT_EQ(texto(QStringLiteral("select accion from TR600121 where codigo=%1").arg(registrado)), QStringLiteral("B"));
    EXPECT_EQ(texto(QStringLiteral("select numeroviaje from TR600121 where codigo=%1").arg(registrado)), QStringLiteral("V-1"));
    EXPECT_EQ(cuento(QStringLiteral("TR600122"), QStringLiteral("codigo=%1").arg(registrado)), duas);
    // S1, S2 and S3 are still stored.
    EXPECT_EQ(cuento(QStringLiteral("TR600124"), QStringLiteral("codigo=%1").arg(registrado)), 3);
}

TEST_P(PruebaConsolidado, NumerarNoCambiaLaMemoria)
{
    const int cod = guardo_tipico();
    // Registering stores the number and empties the stored action, as nothing is left to send. The
    // object keeps its old values until it is loaded again.
    obj->Numerar(true, QStringLiteral("V&7"));
    EXPECT_FALSE(obj->Numerado);
    EXPECT_EQ(obj->Accion, QStringLiteral("A"));
    // The final dot closes the text, so that an empty action can be seen in the expected value.
    EXPECT_EQ(texto(QStringLiteral("select numerado || '/' || numeroviaje || '/' || accion || '.' from TR600121")),
              QStringLiteral("1/V&7/."));
    // The way back: the number is erased and the action is A again, so the record can be
    // registered once more.
    obj->Numerar(false, QString());
    EXPECT_EQ(texto(QStringLiteral("select numerado || '/' || numeroviaje || '/' || accion from TR600121")),
              QStringLiteral("0//A"));
    ASSERT_TRUE(obj->Cargo(cod));
    EXPECT_FALSE(obj->Numerado);
}

// The accepted answer of each action, applied as one operation, and what stays pending.
TEST_P(PruebaConsolidado, RespuestasAceptadas)
{
    const int cod = guardo_tipico();
    const QString k = QString::number(cod);
    // Reads the header from the table at each call, so it shows what an answer stored and not what
    // obj believes.
    auto cabezal = [&] {
        return texto(QStringLiteral("select numerado || '/' || numeroviaje || '/' || accion || '.' from TR600121 where codigo=") + k);
    };
    // The pending action decides which answer is applied. Here it is A, that of a new record, so
    // the number received is stored and the action is emptied.
    EXPECT_EQ(obj->aplico_aceptacion(QStringLiteral("VJE-1")), QStringLiteral("Alta de Consolidacion Exitosa"));
    EXPECT_EQ(cabezal(), QStringLiteral("1/VJE-1/."));

    // A declaration added and a registered one removed before a send: the removal goes first,
    // then the addition, and nothing stays pending unsent.
    ASSERT_TRUE(obj->Cargo(cod));
    EXPECT_TRUE(obj->Numerado);
    // The list becomes 1234, 99, 700001 and 555. The next line marks the registered 99 for
    // removal, and the action Q sends removals first.
    dua(*obj, 5, 555, 2026, {"N1"}, "A");
    obj->Duas.get_item(1)->operacion = QStringLiteral("B");
    obj->Accion = QStringLiteral("Q");
    obj->salvo();
    // The answer to Q drops the declaration marked B and closes the gap it leaves. As 555 is still
    // marked A, the action moves on to G and the record stays pending. The empty argument does not
    // replace the stored number.
    EXPECT_EQ(obj->aplico_aceptacion(QString()), QStringLiteral("Baja de Duas Exitosa"));
    EXPECT_EQ(obj->Accion, QStringLiteral("G"));
    EXPECT_EQ(columna(QStringLiteral("select dua || operacion from TR600122 where codigo=") + k + QStringLiteral(" order by orden")),
              (QStringList{"1234", "700001", "555A"}));
    EXPECT_EQ(cabezal(), QStringLiteral("1/VJE-1/G."));
    // The answer to G clears the mark of the added declaration. No marks remain, so the action is
    // emptied too.
    EXPECT_EQ(obj->aplico_aceptacion(QString()), QStringLiteral("Alta de Dua Exitosa"));
    EXPECT_EQ(obj->Accion, QString());
    EXPECT_EQ(columna(QStringLiteral("select dua || operacion from TR600122 where codigo=") + k + QStringLiteral(" order by orden")),
              (QStringList{"1234", "700001", "555"}));
    EXPECT_EQ(cabezal(), QStringLiteral("1/VJE-1/."));
    ListaEnMemoria envios;
    obj->cargo_combo_envios(envios);
    // With an empty action the record is no longer offered for sending.
    EXPECT_EQ(envios.cantidad(), 0);

    // Nothing pending: nothing applied.
    EXPECT_EQ(obj->aplico_aceptacion(QStringLiteral("X")), QString());
    EXPECT_EQ(cabezal(), QStringLiteral("1/VJE-1/."));

    // The cancellation leaves it unregistered, ready to be registered again, with its rows.
    obj->eliminar();
    // The answer to B takes away the registration and the number and sets the action back to A.
    // The number passed with it is not stored.
    EXPECT_EQ(obj->aplico_aceptacion(QStringLiteral("IGNORADO")), QStringLiteral("Baja de Consolidacion Exitosa"));
    EXPECT_EQ(cabezal(), QStringLiteral("0//A."));
    // The declarations 1234, 700001 and 555 survive the cancellation.
    EXPECT_EQ(cuento(QStringLiteral("TR600122"), QStringLiteral("codigo=") + k), 3);
}

TEST_P(PruebaConsolidado, UnaRespuestaQueNoSePuedeAplicarNoCambiaNada)
{
    const int cod = guardo_tipico();
    // Registers the stored row; the load that follows brings that state into obj before the
    // removal is prepared.
    obj->Numerar(true, QStringLiteral("V"));
    ASSERT_TRUE(obj->Cargo(cod));
    obj->Duas.get_item(0)->operacion = QStringLiteral("B");
    obj->Accion = QStringLiteral("Q");
    obj->salvo();
    const QStringList antes = filas();
    // The deposits D1 and D2 are different, so the index can be created. It turns the repeated
    // deposit added to memory below into an error of the engine while the answer is being written.
    db().ejecuto(QStringLiteral("create unique index TR600123_U on TR600123 (codigo, deposito)"));
    obj->Depositos << QStringLiteral("D1");         // a second D1 makes the rewrite fail
    EXPECT_THROW(obj->aplico_aceptacion(QString()), ErrorBD);
    EXPECT_EQ(filas(), antes);
    // Memory goes back as well as the tables: the action is still Q and the declaration to remove
    // is still in the list with its mark. The same answer can then be applied again once the cause
    // is gone.
    EXPECT_EQ(obj->Accion, QStringLiteral("Q"));
    // Fatal, because the next line reads an element that would not exist in an empty list.
    ASSERT_EQ(obj->Duas.Count(), 3);
    EXPECT_EQ(obj->Duas.get_item(0)->operacion, QStringLiteral("B"));
}

INSTANCIO_MOTORES(PruebaConsolidado);

// ---- The DAE message ----

class MensajeConsolidado : public PruebaConsolidado {
protected:
    // The consolidation of the examples: declarations 650000, 700001 and 12, the second marked
    // "A" and the third "B", two deposits.
    void preparo(const QString& accion)
    {
        // Fills memory and does not save: the message is built from the object as it stands. The
        // year 23, customs 5 and 7 and number 12 are short on purpose, to show how the message
        // pads them.
        obj->inicializar();
        obj->Nombre = QStringLiteral("OP");
        obj->MatriculaTractora = QStringLiteral("TRA 1");
        obj->MatriculaSemiRemolque = QStringLiteral("SEMI 2");
        obj->InicioViaje = QDate(2026, 3, 9);
        obj->NumeroViaje = QStringLiteral("V-9");
        obj->Accion = accion;
        dua(*obj, 5, 650000, 2026, {"P1", "P2"});
        dua(*obj, 123, 700001, 23, {}, "A");
        dua(*obj, 7, 12, 2025, {"P3"}, "B");
        obj->Depositos = {QStringLiteral("DEP1"), QStringLiteral("DEP2")};
    }
};

QStringList bloque(const char* orden, const char* aduana, const char* ano, const char* numero,
                   std::initializer_list<const char*> sellos)
{
    // The expected lines of one declaration, written out here and not taken from the program's own
    // XML code. Without seals the Precintos element is still there, empty.
    QStringList l{"<DUA>", QStringLiteral("<DUAOrden>%1</DUAOrden>").arg(QLatin1String(orden)),
                  QStringLiteral("<DUAAduana>%1</DUAAduana>").arg(QLatin1String(aduana)),
                  QStringLiteral("<DUAAno>%1</DUAAno>").arg(QLatin1String(ano)),
                  QStringLiteral("<DUANumero>%1</DUANumero>").arg(QLatin1String(numero)), "<Precintos>"};
    for (const char* s : sellos)
        l << "<Precinto>" << QStringLiteral("<PrecintoNumero>%1</PrecintoNumero>").arg(QLatin1String(s))
          << "<PrecintoTipo>PC</PrecintoTipo>" << "</Precinto>";
    l << "</Precintos>" << "</DUA>";
    return l;
}

TEST_P(MensajeConsolidado, LineaPorLineaParaCadaAccion)
{
    // The message carries the time of its making, so the clock is held: 17:05:09 on 8 March 2026
    // must appear as 2026-03-08T17:05:09.
    RelojFijo reloj(QDateTime(QDate(2026, 3, 8), QTime(17, 5, 9)));
    // Customs codes and numbers are filled with zeros on the left, so 5 is 005 and 12 is 000012,
    // and the year 23 with spaces to four places. The declaration 700001 has an empty order and
    // uses up no number, so the one after it is 2.
    const QStringList todas = bloque("1", "005", "2026", "650000", {"P1", "P2"}) + bloque("", "123", "  23", "700001", {})
                              + bloque("2", "007", "2025", "000012", {"P3"});
    const QStringList depositos{"<Deposito NUM=\"1\">DEP1</Deposito>", "<Deposito NUM=\"2\">DEP2</Deposito>"};
    // What each action sends: A takes every declaration, whatever its mark; G those marked A; Q
    // those marked B, with the order starting again at 1; B none, and no deposits either.
    const struct {
        const char* accion;
        QStringList duas;
        QStringList recorrido;
    } casos[] = {
        {"A", todas, depositos},
        {"G", bloque("", "123", "  23", "700001", {}), depositos},
        {"Q", bloque("1", "007", "2025", "000012", {"P3"}), depositos},
        {"B", {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.accion);
        preparo(QString::fromLatin1(c.accion));
        const QString m = obj->DAE(QStringLiteral("RUT"), QStringLiteral("211234560018"));
        ASSERT_TRUE(m.endsWith(QStringLiteral("</DAE>\r\n")));
        QStringList lineas = m.split(QStringLiteral("\r\n"));
        // The message ends with a line break, so split() leaves an empty piece at the end that is
        // no line.
        lineas.removeLast();
        // A break by a lone CR or LF would survive the split inside a line; none is allowed.
        for (const QString& l : lineas)
            EXPECT_FALSE(l.contains(QLatin1Char('\r')) || l.contains(QLatin1Char('\n'))) << l.toStdString();
        QStringList esperado{
            QStringLiteral("<DAE xmlns=\"") + espacio_nombres_dae() + QStringLiteral("\">"),
            "<TipoDocumento>RUT</TipoDocumento>",
            "<IdDocumento>211234560018</IdDocumento>",
            "<FechaHoraDocumentoElectronico>2026-03-08T17:05:09</FechaHoraDocumentoElectronico>",
            "<CodigoIntercambio>WS_CONSOLIDA_DUA</CodigoIntercambio>",
            "<Objeto>",
            "<MatriculaTractora>TRA 1</MatriculaTractora>",
            "<MatriculaRemolque></MatriculaRemolque>",
            "<MatriculaSemiRemolque>SEMI 2</MatriculaSemiRemolque>",
            "<InicioViaje>2026-03-09</InicioViaje>",
            QStringLiteral("<Accion>%1</Accion>").arg(QLatin1String(c.accion)),
            "<Operacion>CON</Operacion>",
            "<NumeroViaje>V-9</NumeroViaje>",
            "<DUAs>"};
        esperado << c.duas << "</DUAs>" << "<Recorridos>" << c.recorrido << "</Recorridos>" << "</Objeto>" << "</DAE>";
        // The whole list is compared, so an element missing, repeated or out of its place fails as
        // much as a wrong value.
        EXPECT_EQ(lineas, esperado);
    }
}

// Every text of the message holding "&", "<", ">" and quotes: the message stays well-formed
// for xmllint and QtXml, and every value reads back as typed.
TEST_P(MensajeConsolidado, TextosHostilesSeLeenComoSeEscribieron)
{
    preparo(QStringLiteral("A"));
    obj->MatriculaTractora = kHostil;
    // Written without escaping, this would close its element early and add a second Accion with B
    // to the message.
    obj->MatriculaRemolque = QStringLiteral("</MatriculaRemolque><Accion>B</Accion>");
    // Text that looks escaped already must be escaped once more, or it would read back as a single
    // ampersand.
    obj->MatriculaSemiRemolque = QStringLiteral("&amp;");
    obj->NumeroViaje = QStringLiteral("V\"1'");
    obj->Duas.get_item(0)->Precintos.get_item(0)->numero = kHostil;
    obj->Duas.get_item(0)->Precintos.get_item(0)->tipo = QStringLiteral("<&>");
    obj->Depositos = {QStringLiteral("\"><x a=\""), kHostil};
    const QString m = obj->DAE(QStringLiteral("R&T"), QStringLiteral("<1>"));

    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("consolida.xml"));
    {
        // The inner block closes the file, and so writes out its buffer, before xmllint opens it.
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(m.toUtf8());
    }
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // Fails when the tool is not installed; a skip would let the check disappear unseen.
    ASSERT_FALSE(xmllint.isEmpty()) << "xmllint (libxml2-utils) no está instalado";
    QProcess p;
    // With --noout the tool prints no document and just parses it, so exit code 0 means the
    // message is well-formed.
    p.start(xmllint, {QStringLiteral("--noout"), ruta});
    ASSERT_TRUE(p.waitForFinished(kLimiteEspera));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    QDomDocument doc;
    QString error;
    ASSERT_TRUE(cargo_documento_xml(doc, m, &error)) << error.toStdString();
    const QDomElement raiz = doc.documentElement();
    EXPECT_EQ(raiz.tagName(), QStringLiteral("DAE"));
    EXPECT_EQ(raiz.attribute(QStringLiteral("xmlns")), espacio_nombres_dae());
    EXPECT_EQ(doy_texto_nodo(raiz, QStringLiteral("TipoDocumento")), QStringLiteral("R&T"));
    EXPECT_EQ(doy_texto_nodo(raiz, QStringLiteral("IdDocumento")), QStringLiteral("<1>"));
    const QDomElement objeto = busco_nodo(raiz, QStringLiteral("Objeto"));
    EXPECT_EQ(doy_texto_nodo(objeto, QStringLiteral("MatriculaTractora")), kHostil);
    EXPECT_EQ(doy_texto_nodo(objeto, QStringLiteral("MatriculaRemolque")), QStringLiteral("</MatriculaRemolque><Accion>B</Accion>"));
    EXPECT_EQ(doy_texto_nodo(objeto, QStringLiteral("MatriculaSemiRemolque")), QStringLiteral("&amp;"));
    // Still the record's own action, not the B typed inside the plate above.
    EXPECT_EQ(doy_texto_nodo(objeto, QStringLiteral("Accion")), QStringLiteral("A"));
    EXPECT_EQ(doy_texto_nodo(objeto, QStringLiteral("NumeroViaje")), QStringLiteral("V\"1'"));
    // The first declaration's first seal.
    const QDomElement primero = objeto.firstChildElement(QStringLiteral("DUAs"))
                                    .firstChildElement(QStringLiteral("DUA"))
                                    .firstChildElement(QStringLiteral("Precintos"))
                                    .firstChildElement(QStringLiteral("Precinto"));
    EXPECT_EQ(doy_texto_nodo(primero, QStringLiteral("PrecintoNumero")), kHostil);
    EXPECT_EQ(doy_texto_nodo(primero, QStringLiteral("PrecintoTipo")), QStringLiteral("<&>"));
    const QDomElement dep = objeto.firstChildElement(QStringLiteral("Recorridos")).firstChildElement(QStringLiteral("Deposito"));
    // Deposits are numbered from 1 in the message, although their positions in the table start at
    // 0.
    EXPECT_EQ(dep.attribute(QStringLiteral("NUM")), QStringLiteral("1"));
    // This value would end a quoted attribute and open a new element if it were written as it
    // stands.
    EXPECT_EQ(dep.text(), QStringLiteral("\"><x a=\""));
    EXPECT_EQ(dep.nextSiblingElement().text(), kHostil);
    EXPECT_EQ(dep.nextSiblingElement().attribute(QStringLiteral("NUM")), QStringLiteral("2"));
}

// The derived fixture is a test suite of its own: the line above for PruebaConsolidado does not
// run its tests, and a TEST_P runs only when its own suite is instantiated.
INSTANCIO_MOTORES(MensajeConsolidado);

}  // namespace
