// The rows a manifest save writes are the same whichever way they reach the database: one
// bound statement per row (SQLite), multi-row statements with their values bound (PostgreSQL) or
// multi-row literal statements (an engine of another kind), texts whole and numbers rounded as
// their literals are.
#include "base_mic.h"

#include "database/dialecto.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <functional>
#include <iterator>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

class FilasGuardadasMic : public PruebaMic {
protected:
    // Every row of the manifest's CRTs, lines, line containers and images, each value with the
    // type the database gives it back as (on SQLite its storage class), NULL apart.
    QStringList filas_del_manifiesto(int codigo)
    {
        const QString k = QString::number(codigo);
        const QString consultas[] = {
            QStringLiteral("select codigo, orden, cod_crt, numero_dna, imagen, sec_imagen, imagen_num, sec_imagen_num, "
                           "operacion from TR600008 where codigo = %1 order by orden"),
            QStringLiteral("select codigo, orden, cod_crt, linea, valor, bultos, pesobruto, monto_flete, monto_seguro, "
                           "operacion, numerado, tipobulto from TR600009 where codigo = %1 order by cod_crt, orden"),
            QStringLiteral("select codigo, conocimiento, linea, contenedor, operacion, bultos, numerado from TR600019 "
                           "where codigo = %1 order by conocimiento, linea, contenedor"),
            QStringLiteral("select mic, crt, orden, imagen, secuencial, operacion from TR600128 where mic = %1 "
                           "order by crt, orden"),
        };
        QStringList r;
        for (const QString& consulta : consultas) {
            QSqlQuery q(db().base());
            EXPECT_TRUE(q.exec(consulta.arg(k))) << consulta.toStdString();
            while (q.next()) {
                QStringList fila;
                for (int i = 0; i < q.record().count(); ++i) {
                    const QVariant v = q.value(i);
                    fila << (v.isNull() ? QStringLiteral("NULL")
                                        : QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString());
                }
                r << fila.join(QLatin1Char('|'));
            }
        }
        return r;
    }

    // The CRT rows of the manifest written again through a query of the test's own, in one
    // transaction; `traza` on has the query log them (the same statements are sent either way).
    void reescribo_crts(int codigo, bool traza)
    {
        TVtxQuery q(db());
        q.log = traza;
        Transaccion tx(db());
        m().crts.salvo(codigo, q, *gl_crt);
        tx.commit();
    }

    // The CRT rows of the manifest written again as an engine of another kind writes them (no
    // kept statements, no statements in one message, no batches bound): the deletes one by one,
    // then the rows as multi-row literal statements.
    void reescribo_crts_como_otro_motor(int codigo)
    {
        Transaccion tx(db());
        struct OtroMotor {
            DBConn& db;
            const QString antes = db.TipoMotor;
            ~OtroMotor() { db.TipoMotor = antes; }
        } otro{db()};
        db().TipoMotor = QStringLiteral("SQLSERVER");
        ASSERT_FALSE(dialecto(db()).filas_en_manejador());
        ASSERT_FALSE(dialecto(db()).sentencias_en_un_envio());
        ASSERT_FALSE(dialecto(db()).filas_en_lotes());
        TVtxQuery q(db());
        m().crts.salvo(codigo, q, *gl_crt);
        db().TipoMotor = otro.antes;
        tx.commit();
    }
};

TEST_P(FilasGuardadasMic, LasFilasEnlazadasSonLasDeLasSentenciasLiterales)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 10, 10, 10});
    nuevo_crt(200, QStringLiteral("CRT-B"), {2, 3});
    m().inicializo();
    m().numero = QStringLiteral("UY-9");
    m().empresa = 1;

    // Texts with accents, quotes, a backslash, emoji, empty and never set; numbers with more
    // decimals than a literal keeps, negative zero and negatives.
    struct Caso {
        int crt;
        int linea;
        QString tipo_bulto;
        double bultos;
        double peso;
        QString contenedor;
    };
    const Caso casos[] = {
        {100, 1, QStringLiteral("CAJ"), 1.5, 15, QStringLiteral("MSCU1234567")},
        {100, 2, QStringLiteral("Ñ'ü\"\\"), 0.1234567, 2.0000004, QStringLiteral("CONT 'Ñ' 😀")},
        {100, 3, QStringLiteral("😀😀"), -0.0, 1e-7, QString()},
        {100, 4, QString(), 3, -2.5, QStringLiteral("")},
        {200, 1, QStringLiteral(""), 2, 9.9999999, QStringLiteral("TCLU7654321")},
    };
    for (const Caso& c : casos) {
        Mic_linea& l = asigno(c.crt, c.linea, c.bultos);
        l.tipoBulto = c.tipo_bulto;
        l.pesobruto = c.peso;
        l.valor = c.peso * 1000.0 / 3.0;
        l.monto_flete = c.bultos / 7.0;
        if (!c.contenedor.isNull())
            l.Asoc_Cont.agregar_aso(c.contenedor, c.bultos / 3.0);
    }
    Mic_CRT& a = *m().crts.get_cod_crt(100);
    a.lineas.get_item(1)->operacion_dna = QStringLiteral("X");
    a.lineas.get_item(1)->operacion.clear();
    a.lineas.get_item(1)->numerado = true;
    a.imagenes.add_imagen(7).operacion.clear();
    a.imagenes.add_imagen(8);
    Mic_CRT& b = *m().crts.get_cod_crt(200);
    b.numero_dna = 4;
    b.operacion_dna = QStringLiteral("X");
    b.operacion = QString();
    b.imagenes.add_imagen(3);
    // The same CRT again: its images replace the first entry's.
    Mic_CRT& otra = m().crts.add();
    otra.cod_crt = 200;
    otra.imagenes.add_imagen(5).operacion = QStringLiteral("B");
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();

    const QStringList guardadas = filas_del_manifiesto(k);
    ASSERT_EQ(guardadas.size(), 3 + 5 + 4 + 3);
    reescribo_crts(k, true);
    EXPECT_EQ(filas_del_manifiesto(k), guardadas);
    reescribo_crts(k, false);
    EXPECT_EQ(filas_del_manifiesto(k), guardadas);
    // The same rows as literal statements store them.
    reescribo_crts_como_otro_motor(k);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(filas_del_manifiesto(k), guardadas);

    // Read back through the manifest: every text whole, every number as its literal rounds it.
    ASSERT_TRUE(m().cargo(k));
    for (const Caso& c : casos) {
        Mic_CRT* e = m().crts.get_cod_crt(c.crt);
        ASSERT_NE(e, nullptr);
        const Mic_linea* l = e->lineas.get_linea(c.linea);
        ASSERT_NE(l, nullptr) << c.crt << "/" << c.linea;
        EXPECT_EQ(l->tipoBulto, c.tipo_bulto.isNull() ? QStringLiteral("") : c.tipo_bulto);
        EXPECT_EQ(l->bultos, QString::number(c.bultos, 'f', 6).toDouble()) << c.linea;
        EXPECT_EQ(l->pesobruto, QString::number(c.peso, 'f', 6).toDouble()) << c.linea;
        if (!c.contenedor.isNull()) {
            ASSERT_EQ(l->Asoc_Cont.Count(), 1);
            EXPECT_EQ(l->Asoc_Cont.get_item(0)->contenedor, c.contenedor);
        } else {
            EXPECT_EQ(l->Asoc_Cont.Count(), 0);
        }
    }
    EXPECT_EQ(cuento(QStringLiteral("TR600009"), QStringLiteral("tipobulto is null")), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600128"), QStringLiteral("operacion is null")), 0);
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600128 where crt = 200 and imagen = 3")), 0);
}

// Whatever marks a line's rows held before (none, the wrong one, the right one, another value,
// rows that disagree), after a save, and after saving again unchanged, every row of every
// allocated line holds the mark its balance gives.
TEST_P(FilasGuardadasMic, CadaFilaDeLineaQuedaConLaMarcaDeSuSaldo)
{
    struct Caso {
        const char* antes;      // the line's stored mark
        const char* segunda;    // a second row of the same line (0 packages) with this mark
        double asignados;       // of the line's 10 packages
        int marca;              // the mark its balance gives
    };
    const Caso casos[] = {
        {"null", nullptr, 10, 0}, {"null", nullptr, 4, 1}, {"0", nullptr, 10, 0},  {"0", nullptr, 4, 1},
        {"1", nullptr, 10, 0},    {"1", nullptr, 4, 1},    {"2", nullptr, 4, 1},   {"1", "0", 4, 1},
        {"0", "1", 10, 0},        {"0", "null", 10, 0},    {"1", "1", 10, 0},
    };
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10});
    ASSERT_EQ(cuento(QStringLiteral("TR600003")), static_cast<int>(std::size(casos)));
    m().inicializo();
    m().numero = QStringLiteral("UY-10");
    m().empresa = 1;
    for (int i = 0; i < static_cast<int>(std::size(casos)); ++i) {
        const Caso& c = casos[i];
        ejecuto(QStringLiteral("update TR600003 set saldo = %1 where numero = 100 and linea = %2")
                    .arg(QLatin1String(c.antes))
                    .arg(i + 1));
        if (c.segunda)
            ejecuto(QStringLiteral("insert into TR600003 (numero, linea, bultos, saldo) values (100, %1, 0, %2)")
                        .arg(i + 1)
                        .arg(QLatin1String(c.segunda)));
        asigno(100, i + 1, c.asignados);
    }
    for (int vez = 0; vez < 2; ++vez) {
        ASSERT_TRUE(m().salvo(false));
        for (int i = 0; i < static_cast<int>(std::size(casos)); ++i)
            EXPECT_EQ(cuento(QStringLiteral("TR600003"), QStringLiteral("numero = 100 and linea = %1 and "
                                                                        "(saldo is null or saldo <> %2)")
                                                             .arg(i + 1)
                                                             .arg(casos[i].marca)),
                      0)
                << "línea " << i + 1 << ", guardado " << vez + 1;
    }
}

// A text no literal holds: the save fails with the same message on every engine and leaves the
// stored manifest as it was.
TEST_P(FilasGuardadasMic, UnTextoConNuloFallaComoLasSentenciasLiterales)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 10});
    asigno(100, 1, 4);
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    const QStringList antes = filas_del_manifiesto(k);

    struct Caso {
        const char* que;
        std::function<void(Mic_linea&)> pongo;
    };
    const QString con_nulo = QStringLiteral("A") + QChar(0) + QStringLiteral("B");
    const Caso casos[] = {
        {"tipo de bulto", [&](Mic_linea& l) { l.tipoBulto = con_nulo; }},
        {"contenedor", [&](Mic_linea& l) { l.Asoc_Cont.agregar_aso(con_nulo, 1); }},
    };
    for (const Caso& c : casos) {
        ASSERT_TRUE(m().cargo(k));
        Mic_linea& l = asigno(100, 2, 3);
        c.pongo(l);
        try {
            m().salvo(false);
            ADD_FAILURE() << c.que << ": se guardó";
        } catch (const ErrorBD&) {
            ADD_FAILURE() << c.que << ": error de la base en lugar del mensaje";
        } catch (const ErrorBase& e) {
            EXPECT_TRUE(e.texto().contains(QStringLiteral("carácter nulo"))) << c.que << ": " << e.texto().toStdString();
        }
        EXPECT_EQ(filas_del_manifiesto(k), antes) << c.que;
        EXPECT_EQ(saldo(100, 2), 1) << c.que;
    }
}

// An engine of another kind (no kept statements, no statements in one message) is sent the
// deletes of the stored rows one by one through the query object, then the rows as literals:
// a manifest written again that way, after it dropped a CRT, changed a line and an image, holds
// the rows and balance marks the usual way writes, and nothing of what it no longer carries.
TEST_P(FilasGuardadasMic, OtroMotorBorraYEscribeLasMismasFilas)
{
    nuevo_crt(100, QStringLiteral("CRT-A"), {10, 10, 10});
    nuevo_crt(200, QStringLiteral("CRT-B"), {5});
    m().inicializo();
    m().numero = QStringLiteral("UY-11");
    m().empresa = 1;
    asigno(100, 1, 4).Asoc_Cont.agregar_aso(QStringLiteral("MSCU1234567"), 2);
    asigno(100, 3, 10);
    asigno(200, 1, 5);
    m().crts.get_cod_crt(100)->imagenes.add_imagen(7);
    m().crts.get_cod_crt(200)->imagenes.add_imagen(3);
    ASSERT_TRUE(m().salvo(false));
    const int k = m().id();
    ASSERT_EQ(filas_del_manifiesto(k).size(), 2 + 3 + 1 + 2);
    ASSERT_EQ(saldo(200, 1), 0);

    ASSERT_TRUE(m().cargo(k));
    for (int i = m().crts.Count() - 1; i >= 0; --i)
        if (m().crts.get_item(i)->cod_crt == 200)
            m().crts.elimino(i);
    m().crts.get_cod_crt(100)->lineas.get_linea(3)->bultos = 6;
    m().crts.get_cod_crt(100)->imagenes.add_imagen(8);
    const QString marcas = QStringLiteral("select numero, linea, saldo from TR600003 order by numero, linea");
    reescribo_crts_como_otro_motor(k);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList de_otro_motor = filas_del_manifiesto(k);
    const QStringList marcas_de_otro_motor = filas(marcas);
    EXPECT_EQ(de_otro_motor.size(), 1 + 2 + 1 + 2) << de_otro_motor.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600128 where mic = %1 and crt = 200").arg(k)), 0);
    EXPECT_EQ(saldo(200, 1), 1);
    EXPECT_EQ(saldo(100, 3), 1);

    reescribo_crts(k, false);
    EXPECT_EQ(filas_del_manifiesto(k), de_otro_motor);
    EXPECT_EQ(filas(marcas), marcas_de_otro_motor);
}

INSTANCIO_MOTORES(FilasGuardadasMic);

}  // namespace
