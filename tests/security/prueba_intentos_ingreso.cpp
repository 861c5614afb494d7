// Failed logins on SQLite and PostgreSQL: the wait they impose on each user name, the same work
// and the same answer for a known and an unknown name, and a log that names the user but never
// the password. The clock of the waits is the test's own: nothing here really waits.

#include "security/claves.h"
#include "security/consultas_seguridad.h"
#include "security/forms/frm_act_seg.h"
#include "security/intentos_ingreso.h"
#include "seguridad_prueba.h"
#include "support/espera_prueba.h"
#include "support/utiles_prueba.h"

#include "base/reloj.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

class IntentosIngreso : public PruebaSeguridad {
protected:
    // Security on, logged in as admin; the waits run on `reloj_ms`, which a shown wait moves on.
    void preparo()
    {
        preparo_seguridad();
        // Desks without a token of their own, unless a test gives one its store.
        seg->intentos.leo_ficha = {};
        seg->intentos.grabo_ficha = {};
        seg->intentos.reloj = [this] { return reloj_ms; };
        guion.al_esperar = [this](qint64 ms) { reloj_ms += ms; };
        id_ana = creo_usuario(QStringLiteral("ana"), QStringLiteral("Buena1"), {0});
    }
    // One attempt: its answer and the PBKDF2 iterations it cost.
    std::pair<int, long long> intento(const QString& usuario, const QString& clave)
    {
        const long long antes = iteraciones_calculadas();
        const int id = seg->valido_usuario(usuario, clave);
        return {id, iteraciones_calculadas() - antes};
    }

    // From now on the tries are made at this desk: its address (and declared name) and the
    // tokens it keeps (none: a desk that keeps none).
    void en_escritorio(const QString& direccion, QHash<QString, QString>* fichas)
    {
        seg->intentos.estacion = seg->intentos.direccion = direccion;
        if (!fichas) {
            seg->intentos.leo_ficha = {};
            seg->intentos.grabo_ficha = {};
            return;
        }
        seg->intentos.leo_ficha = [fichas](const QString& usuario) { return fichas->value(usuario); };
        seg->intentos.grabo_ficha = [fichas](const QString& usuario, const QString& ficha) { fichas->insert(usuario, ficha); };
    }

    qint64 reloj_ms = 1000000;
    int id_ana = -1;
};
INSTANCIO_MOTORES(IntentosIngreso);

}  // namespace

TEST(EsperaTrasFallos, SeDuplicaDesdeElTerceroHastaTreintaSegundos)
{
    const std::pair<int, qint64> casos[] = {{0, 0},        {1, 0},        {2, 0},        {3, 1000},      {4, 2000},
                                            {5, 4000},     {6, 8000},     {7, 16000},    {8, 30000},     {9, 30000},
                                            {30, 30000},   {100000, 30000}};
    for (const auto& [fallos, ms] : casos)
        EXPECT_EQ(ControlIntentos::demora_tras(fallos), ms) << fallos << " fallos";
}

TEST_P(IntentosIngreso, UnNombreDesconocidoCuestaYEsperaLoMismoQueUnoConocido)
{
    preparo();
    // A legacy user, and one whose stored values are empty texts.
    ejecuto_ligado(db(), QStringLiteral("insert into SEG_USUARIOS (id,usuario,passwrd,passwd) values (20,'viejo',?,?)"),
                   {base64_plegado(QStringLiteral("Vieja1")), base64_plegado(QStringLiteral("Vieja1"))});
    ejecuto_ligado(db(), QStringLiteral("insert into SEG_USUARIOS (id,usuario,passwrd,passwd) values (21,'vacio','','')"), {});
    struct Caso { const char* usuario; const char* clave; };
    const Caso casos[] = {
        {"ana", "Mala-Clave"}, {"nadie", "Mala-Clave"}, {"viejo", "Mala-Clave"}, {"vacio", ""}, {"vacio", "Mala-Clave"},
    };
    LogCapturado log;
    for (const Caso& c : casos) {
        const QString u = QString::fromUtf8(c.usuario);
        seg->intentos.exito(u);
        for (int n = 1; n <= 5; ++n) {
            const auto [id, trabajo] = intento(u, QString::fromUtf8(c.clave));
            EXPECT_EQ(id, -1) << c.usuario;
            EXPECT_EQ(trabajo, iteraciones_clave()) << c.usuario << ": one hash's work, known name or not";
            EXPECT_EQ(seg->intentos.espera_pendiente(u), ControlIntentos::demora_tras(n)) << c.usuario << " " << n;
            reloj_ms += seg->intentos.espera_pendiente(u);
        }
        EXPECT_TRUE(log.todo().contains(QLatin1Char('"') + u + QStringLiteral("\" (fallos seguidos: 5;"))) << log.todo().toStdString();
    }
    EXPECT_FALSE(log.todo().contains(QStringLiteral("Mala-Clave"))) << "no password in the log";
    // The stored empty values stayed as they were: nothing was rehashed.
    EXPECT_EQ(texto(QStringLiteral("select passwrd from SEG_USUARIOS where id=21")).trimmed(), QString());
    EXPECT_TRUE(claves_de_fila(leo_ligado(db(), QStringLiteral("select * from SEG_USUARIOS where id=21"), {}).front())
                    .passhash.isEmpty());
}

TEST_P(IntentosIngreso, TrasTreintaFallosLaClaveBuenaEsperaSuTurno)
{
    preparo();
    for (int n = 1; n <= 30; ++n) {
        reloj_ms += seg->intentos.espera_pendiente(QStringLiteral("ana"));
        ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("mala%1").arg(n)).first, -1);
    }
    EXPECT_EQ(seg->intentos.espera_pendiente(QStringLiteral("ana")), 30000);
    // During the wait even the right password is not looked at.
    EXPECT_EQ(intento(QStringLiteral("ana"), QStringLiteral("Buena1")), std::make_pair(-1, 0LL));
    reloj_ms += 29999;
    EXPECT_EQ(intento(QStringLiteral("ana"), QStringLiteral("Buena1")).first, -1);
    reloj_ms += 1;
    EXPECT_EQ(intento(QStringLiteral("ana"), QStringLiteral("Buena1")).first, id_ana);
    // A good login starts the count over; other names were never held back.
    EXPECT_EQ(seg->intentos.fallos(QStringLiteral("ana")), 0);
    EXPECT_EQ(intento(QStringLiteral("ana"), QStringLiteral("otra")).first, -1);
    EXPECT_EQ(seg->intentos.espera_pendiente(QStringLiteral("ana")), 0);
    EXPECT_EQ(intento(QStringLiteral("admin"), QStringLiteral("Adm1n!")).first, 0);
}

TEST_P(IntentosIngreso, ElLoginMuestraLaEsperaYDejarlaCancelaElIngreso)
{
    preparo();
    struct Caso {
        const char* nombre;
        bool acepto_espera;
    };
    const Caso casos[] = {{"espera cumplida", true}, {"espera abandonada", false}};
    for (const Caso& c : casos) {
        // Three failures of one login dialog: no wait yet.
        seg->intentos.exito(QStringLiteral("ana"));
        guion.esperas.clear();
        guion.logins = {{"ana", "x"}, {"ana", "y"}, {"ana", "z"}};
        EXPECT_EQ(seg->Login(), -1) << c.nombre;
        EXPECT_TRUE(guion.esperas.empty()) << c.nombre;
        // The next login of the name waits 1 s in sight before its password is checked.
        guion.acepto_esperas = c.acepto_espera;
        guion.logins = {{"ana", "Buena1"}, {"ana", "Buena1"}};
        mensajes.limpio();
        const long long antes = iteraciones_calculadas();
        const int id = seg->Login();
        EXPECT_EQ(id, c.acepto_espera ? id_ana : -1) << c.nombre;
        EXPECT_EQ(guion.esperas, std::vector<qint64>{1000}) << c.nombre;
        EXPECT_TRUE(mensajes.textos(TipoMensaje::Informacion).empty()) << c.nombre;
        if (!c.acepto_espera) {
            EXPECT_EQ(iteraciones_calculadas(), antes) << "a wait given up checks nothing";
        }
        guion.acepto_esperas = true;
        guion.logins.clear();
    }
}

TEST_P(IntentosIngreso, LaComprobacionDelAdministradorCuentaYEsperaComoElIngreso)
{
    preparo();
    // "ana" is in group 0. Three wrong passwords at the switch's check: no wait yet, then 1 s.
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(seg->valido_administrador(QStringLiteral("ana"), QStringLiteral("mala%1").arg(n)));
    EXPECT_EQ(seg->intentos.espera_pendiente(QStringLiteral("ana")), 1000);
    // During the wait even the right password is not looked at; the login shares the count.
    const long long antes = iteraciones_calculadas();
    EXPECT_FALSE(seg->valido_administrador(QStringLiteral("ana"), QStringLiteral("Buena1")));
    EXPECT_EQ(iteraciones_calculadas(), antes);
    EXPECT_EQ(intento(QStringLiteral("ana"), QStringLiteral("Buena1")).first, -1);

    // The window shows the wait; given up, nothing is checked and the window stays.
    struct Caso {
        const char* nombre;
        bool acepto_espera;
        QDialog::DialogCode resultado;
    };
    const Caso casos[] = {{"espera abandonada", false, QDialog::Rejected}, {"espera cumplida", true, QDialog::Accepted}};
    for (const Caso& c : casos) {
        Tfrm_activar_seguridad a(*seg);
        a.show();
        a.usuario->setText(QStringLiteral("ana"));
        a.password->setText(QStringLiteral("Buena1"));
        guion.esperas.clear();
        guion.acepto_esperas = c.acepto_espera;
        mensajes.limpio();
        QTest::mouseClick(a.BitBtn2, Qt::LeftButton);
        EXPECT_EQ(guion.esperas, std::vector<qint64>{1000}) << c.nombre;
        EXPECT_EQ(a.result(), c.resultado) << c.nombre;
        EXPECT_TRUE(mensajes.textos(TipoMensaje::Error).empty()) << c.nombre;
    }
    guion.acepto_esperas = true;
    // The good check started the count over.
    EXPECT_EQ(seg->intentos.fallos(QStringLiteral("ana")), 0);
}

// A name holding a control character is nobody's name: "ana" followed by a NUL and anything is
// cut to "ana" by the PostgreSQL driver. It is refused before the count and the look-up, at the
// login and at the switch's check, even while "ana" waits; nothing is hashed and nothing counted.
TEST_P(IntentosIngreso, LosNombresConCaracteresDeControlSeRechazanSinBuscarNiContar)
{
    preparo();
    for (int n = 1; n <= 3; ++n)
        ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("mala%1").arg(n)).first, -1);
    ASSERT_EQ(seg->intentos.espera_pendiente(QStringLiteral("ana")), 1000);
    const struct {
        const char* caso;
        QString usuario;
    } casos[] = {
        {"NUL y algo", QStringView(u"ana\u0000x", 5).toString()},
        {"NUL al final", QStringView(u"ana\u0000", 4).toString()},
        {"U+0001", QStringLiteral("ana\u0001")},
        {"tabulador", QStringLiteral("\tana")},
        {"salto de línea", QStringLiteral("ana\n")},
        {"U+001F", QStringLiteral("an\u001Fa")},
        {"DEL", QStringLiteral("ana\u007F")},
        {"C1 U+0085", QStringLiteral("ana\u0085")},
        {"C1 U+009F", QStringLiteral("\u009Fana")},
    };
    const int filas_antes = cuento(QStringLiteral("select count(*) from SEG_INTENTOS"));
    for (const auto& c : casos) {
        EXPECT_EQ(intento(c.usuario, QStringLiteral("Buena1")), std::make_pair(-1, 0LL)) << c.caso;
        const long long antes = iteraciones_calculadas();
        EXPECT_FALSE(seg->valido_administrador(c.usuario, QStringLiteral("Buena1"))) << c.caso;
        EXPECT_EQ(iteraciones_calculadas(), antes) << c.caso;
        EXPECT_EQ(seg->intentos.fallos(c.usuario), 0) << c.caso;
        // Through the login dialog: the plain message, no wait shown.
        guion.esperas.clear();
        guion.logins = {{c.usuario, QStringLiteral("Buena1")}};
        mensajes.limpio();
        EXPECT_EQ(seg->Login(), -1) << c.caso;
        EXPECT_TRUE(guion.esperas.empty()) << c.caso;
        EXPECT_EQ(mensajes.textos(TipoMensaje::Informacion), std::vector<QString>{QStringLiteral("Usuario/Contraseña no validos")})
            << c.caso;
    }
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_INTENTOS")), filas_antes) << "nothing counted";
    EXPECT_EQ(seg->intentos.fallos(QStringLiteral("ana")), 3);
    EXPECT_EQ(seg->intentos.espera_pendiente(QStringLiteral("ana")), 1000) << "ana still waits";
}

// The count and its wait are kept in the security database: a wait still pending when the program
// ends holds before the first try of the next start, and the switch's check reads the same count.
TEST_P(IntentosIngreso, LaEsperaPendienteSigueAlReiniciar)
{
    preparo();
    for (int n = 1; n <= 4; ++n) {
        reloj_ms += seg->intentos.espera_pendiente(QStringLiteral("ana"));
        ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("mala%1").arg(n)).first, -1);
    }
    ASSERT_EQ(seg->intentos.espera_pendiente(QStringLiteral("ana")), 2000);
    EXPECT_EQ(cuento(QStringLiteral("select fallos from SEG_INTENTOS where usuario='ana'")), 4);

    // A new start, half a second later: admin logs in at once, ana's first try waits what is left.
    reloj_ms += 500;
    guion.logins = {{QStringLiteral("admin"), QStringLiteral("Adm1n!")}};
    guion.esperas.clear();
    arranco();
    ASSERT_TRUE(inicio_ok);
    EXPECT_TRUE(guion.esperas.empty());
    seg->intentos.reloj = [this] { return reloj_ms; };
    EXPECT_EQ(seg->intentos.fallos(QStringLiteral("ana")), 4);
    EXPECT_EQ(seg->intentos.fallos(QStringLiteral("ANA ")), 0) << "names counted exactly as the user table compares them";
    EXPECT_EQ(seg->intentos.espera_pendiente(QStringLiteral("ana")), 1500);
    {
        const long long antes = iteraciones_calculadas();
        EXPECT_FALSE(seg->valido_administrador(QStringLiteral("ana"), QStringLiteral("Buena1")));
        EXPECT_EQ(iteraciones_calculadas(), antes) << "the switch's check waits too";
        EXPECT_EQ(seg->espera_administrador(QStringLiteral("ana")), 1500);
    }
    guion.logins = {{QStringLiteral("ana"), QStringLiteral("Buena1")}};
    EXPECT_EQ(seg->Login(), id_ana);
    EXPECT_EQ(guion.esperas, std::vector<qint64>{1500});
    // (On PostgreSQL a row that remembers the address of the good login, "+" and the address, stays,
    // and so does the desk's token, "#" and its hash.)
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_INTENTOS where usuario='ana' and estacion not like '+%' and estacion not like '#%'")), 0)
        << "a good login starts over";

    // A clock set back does not stretch a wait beyond its own length.
    for (int n = 1; n <= 3; ++n)
        ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("mala%1").arg(n)).first, -1);
    reloj_ms -= 3600 * 1000;
    EXPECT_EQ(seg->intentos.espera_pendiente(QStringLiteral("ana")), 1000);
}

// "Activar/Desactivar" does one password hash's work for every name, known or not, so its time
// does not tell which users exist.
TEST_P(IntentosIngreso, LaComprobacionDelAdministradorCuestaLoMismoParaCualquierNombre)
{
    preparo();
    creo_usuario(QStringLiteral("beto"), QStringLiteral("Buena2"), {1});
    const struct {
        const char* usuario;
        const char* clave;
        bool valido;
    } casos[] = {
        {"nadie", "x", false}, {"ana", "mala", false}, {"beto", "Buena2", false}, {"beto", "mala", false},
        {"admin", "mala", false}, {"", "", false}, {"ana", "Buena1", true},
    };
    for (const auto& c : casos) {
        reloj_ms += seg->espera_administrador(QString::fromUtf8(c.usuario));
        const long long antes = iteraciones_calculadas();
        EXPECT_EQ(seg->valido_administrador(QString::fromUtf8(c.usuario), QString::fromUtf8(c.clave)), c.valido) << c.usuario;
        EXPECT_EQ(iteraciones_calculadas() - antes, iteraciones_clave()) << c.usuario << ": one hash's work";
    }
}

// Failures typed at one workstation do not keep the owner out at another: there the name waits
// at most the name's own wait (10 s) after each of them, while the workstation that failed keeps
// its longer wait, even after the owner's good login elsewhere. A name written otherwise is
// another name and holds back nobody.
TEST_P(IntentosIngreso, LosFallosDeUnaEstacionNoDejanAfueraAlDuenoEnOtra)
{
    preparo();
    const struct {
        const char* caso;
        const char* usuario;
        bool en_el_interruptor;       // failed at "Activar/Desactivar" rather than the login
    } casos[] = {
        {"el mismo nombre en el ingreso", "admin", false},
        {"el mismo nombre en el interruptor", "admin", true},
        {"con blancos y mayúsculas", " ADMIN ", false},
        {"con mayúsculas en el interruptor", "Admin", true},
    };
    for (const auto& c : casos) {
        sql(QStringLiteral("delete from SEG_INTENTOS where 1=1"));
        const QString atacante = QString::fromUtf8(c.usuario);
        seg->intentos.estacion = seg->intentos.direccion = QStringLiteral("mostrador");
        for (int n = 1; n <= 30; ++n) {
            reloj_ms += seg->intentos.espera_pendiente(atacante);
            if (c.en_el_interruptor)
                ASSERT_FALSE(seg->valido_administrador(atacante, QStringLiteral("mala%1").arg(n))) << c.caso;
            else
                ASSERT_EQ(seg->valido_usuario(atacante, QStringLiteral("mala%1").arg(n)), -1) << c.caso;
        }
        ASSERT_EQ(seg->intentos.espera_pendiente(atacante), 30000) << c.caso;
        const bool mismo = atacante == QLatin1String("admin");

        // At another workstation the owner waits the name's wait, or nothing, and gets in.
        seg->intentos.estacion = seg->intentos.direccion = QStringLiteral("oficina");
        EXPECT_EQ(seg->intentos.espera_pendiente(QStringLiteral("admin")), mismo ? 10000 : 0) << c.caso;
        EXPECT_EQ(seg->espera_administrador(QStringLiteral("admin")), mismo ? 10000 : 0) << c.caso;
        guion.esperas.clear();
        guion.logins = {{QStringLiteral("admin"), QStringLiteral("Adm1n!")}};
        EXPECT_EQ(seg->Login(), 0) << c.caso;
        EXPECT_EQ(guion.esperas, mismo ? std::vector<qint64>{10000} : std::vector<qint64>{}) << c.caso;
        EXPECT_TRUE(seg->valido_administrador(QStringLiteral("admin"), QStringLiteral("Adm1n!"))) << c.caso;

        // The workstation that failed still waits what is left of its own wait.
        seg->intentos.estacion = seg->intentos.direccion = QStringLiteral("mostrador");
        EXPECT_EQ(seg->intentos.espera_pendiente(atacante), mismo ? 20000 : 30000) << c.caso;
        EXPECT_EQ(seg->intentos.fallos(atacante), 30) << c.caso;
    }
}

// Failures spread over many workstations, none of which fails twice, still impose the name's
// wait at every workstation; a try during it is refused unchecked, and counted.
TEST_P(IntentosIngreso, LosFallosRepartidosEntreEstacionesHacenEsperarAlNombre)
{
    preparo();
    for (int n = 1; n <= 12; ++n) {
        seg->intentos.estacion = seg->intentos.direccion = QStringLiteral("estacion-%1").arg(n);
        ASSERT_EQ(seg->intentos.espera_pendiente(QStringLiteral("ana")), ControlIntentos::demora_nombre_tras(n - 1)) << n;
        reloj_ms += seg->intentos.espera_pendiente(QStringLiteral("ana"));
        ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("mala")).first, -1) << n;
        EXPECT_EQ(seg->intentos.fallos(QStringLiteral("ana")), 1) << n;
        EXPECT_EQ(seg->intentos.fallos_nombre(QStringLiteral("ana")), n) << n;
    }
    const std::pair<int, qint64> esperas[] = {{2, 0}, {3, 1000}, {5, 4000}, {7, 10000}, {12, 10000}, {100, 10000}};
    for (const auto& [fallos, ms] : esperas)
        EXPECT_EQ(ControlIntentos::demora_nombre_tras(fallos), ms) << fallos;
    seg->intentos.estacion = seg->intentos.direccion = QStringLiteral("otra");
    EXPECT_EQ(intento(QStringLiteral("ana"), QStringLiteral("Buena1")), std::make_pair(-1, 0LL)) << "within the name's wait";
    EXPECT_EQ(seg->intentos.fallos_nombre(QStringLiteral("ana")), 13);
    reloj_ms += seg->intentos.espera_pendiente(QStringLiteral("ana"));
    EXPECT_EQ(intento(QStringLiteral("ana"), QStringLiteral("Buena1")).first, id_ana);
    EXPECT_EQ(seg->intentos.fallos_nombre(QStringLiteral("ana")), 0) << "a good login starts the name over";
}

// Every try of a name counts: one made during a wait (refused unchecked, without lengthening
// the wait), one whose check ends in a database error, and a good login of another name that
// only differs in case does not clear this name's count.
TEST_P(IntentosIngreso, CadaIntentoCuentaAunqueNoSeCompruebe)
{
    preparo();
    const int id_otra = creo_usuario(QStringLiteral("Ana"), QStringLiteral("Otra2"), {1});
    const struct {
        const char* caso;
        qint64 avance;                  // the clock moves on this much first
        std::function<void()> intento;
        int suma;                       // what the try adds to ana's count
        qint64 espera;                  // ana's wait afterwards
    } casos[] = {
        {"durante la espera", 0,
         [&] { EXPECT_EQ(intento(QStringLiteral("ana"), QStringLiteral("Buena1")), std::make_pair(-1, 0LL)); }, 1, 1000},
        {"en el interruptor durante la espera", 0,
         [&] { EXPECT_FALSE(seg->valido_administrador(QStringLiteral("ana"), QStringLiteral("Buena1"))); }, 1, 1000},
        {"con un error de la base", 1000,
         [&] {
             sql(QStringLiteral("alter table SEG_USUARIOS rename to SEG_USUARIOS_APARTE"));
             EXPECT_THROW(seg->valido_usuario(QStringLiteral("ana"), QStringLiteral("mala")), ErrorBase);
             sql(QStringLiteral("alter table SEG_USUARIOS_APARTE rename to SEG_USUARIOS"));
         },
         1, ControlIntentos::demora_tras(6)},
        {"ingreso bueno de otro nombre de igual pliegue", 0,
         [&] {
             EXPECT_EQ(seg->valido_usuario(QStringLiteral("Ana"), QStringLiteral("Otra2")), id_otra);
             EXPECT_EQ(seg->valido_usuario(QStringLiteral("ANA"), QStringLiteral("Buena1")), -1);
         },
         0, ControlIntentos::demora_tras(6)},
    };
    for (int n = 1; n <= 3; ++n)
        ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("mala%1").arg(n)).first, -1);
    ASSERT_EQ(seg->intentos.espera_pendiente(QStringLiteral("ana")), 1000);
    int esperados = 3;
    for (const auto& c : casos) {
        reloj_ms += c.avance;
        c.intento();
        esperados += c.suma;
        EXPECT_EQ(seg->intentos.fallos(QStringLiteral("ana")), esperados) << c.caso;
        EXPECT_EQ(seg->intentos.fallos_nombre(QStringLiteral("ana")), esperados) << c.caso;
        EXPECT_EQ(cuento(QStringLiteral("select fallos from SEG_INTENTOS where usuario='ana' and estacion='*'")), esperados)
            << c.caso;
        EXPECT_EQ(seg->intentos.espera_pendiente(QStringLiteral("ana")), c.espera) << c.caso;
    }
    // The next checked failure waits as its count says.
    reloj_ms += ControlIntentos::demora_tras(6);
    EXPECT_EQ(intento(QStringLiteral("ana"), QStringLiteral("mala")).first, -1);
    EXPECT_EQ(seg->intentos.espera_pendiente(QStringLiteral("ana")), ControlIntentos::demora_tras(esperados + 1));
}

// A security database of the version that counted a name in several rows: the upgrade keeps one
// row per name, with the higher count and the later wait, and a unique index holds it so.
TEST_P(IntentosIngreso, LaActualizacionJuntaLasFilasDeUnNombre)
{
    preparo();
    sql(QStringLiteral("drop table SEG_INTENTOS"));
    sql(QStringLiteral("create table SEG_INTENTOS (usuario varchar(100), fallos integer, hasta bigint)"));
    sql(QStringLiteral("create index SEG_INTENTOSX01 on SEG_INTENTOS (usuario)"));
    for (const char* fila : {"'ana', 3, 5000", "'ana', 7, 2000", "'ana', 5, 9000", "'beto', 2, 100", "'ana', 1, 100"})
        sql(QStringLiteral("insert into SEG_INTENTOS (usuario, fallos, hasta) values (%1)").arg(QLatin1String(fila)));
    sql(QStringLiteral("update secure_vtx set act=8 where 1=1"));
    guion.logins = {{QStringLiteral("admin"), QStringLiteral("Adm1n!")}};
    arranco();
    ASSERT_TRUE(inicio_ok);
    EXPECT_EQ(cuento(QStringLiteral("select act from secure_vtx")), NIVEL_ESQUEMA_SEGURIDAD);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_INTENTOS where estacion not like '+%' and estacion not like '#%'")), 2);
    const struct {
        const char* usuario;
        int fallos;
        int hasta;
    } filas[] = {{"ana", 7, 9000}, {"beto", 2, 100}};
    for (const auto& f : filas) {
        const QString donde = QStringLiteral(" from SEG_INTENTOS where usuario='%1' and estacion='*'").arg(QLatin1String(f.usuario));
        EXPECT_EQ(cuento(QStringLiteral("select fallos") + donde), f.fallos) << f.usuario;
        EXPECT_EQ(cuento(QStringLiteral("select hasta") + donde), f.hasta) << f.usuario;
    }
    EXPECT_THROW(sql(QStringLiteral("insert into SEG_INTENTOS (usuario, estacion, fallos, hasta) values ('ana', '*', 1, 1)")),
                 ErrorBase)
        << "one row per name and workstation";
    // Counting goes on from the merged row.
    seg->intentos.reloj = [this] { return reloj_ms; };
    EXPECT_EQ(intento(QStringLiteral("ana"), QStringLiteral("mala")).first, -1);
    EXPECT_EQ(seg->intentos.fallos_nombre(QStringLiteral("ana")), 8);
    EXPECT_EQ(seg->intentos.fallos(QStringLiteral("ana")), 1);
}

// The waits run on the database's clock: a workstation whose clock is a day ahead, or three hours
// behind, neither keeps the owner out at another beyond the name's own wait nor lets him in
// sooner. Each workstation's clock is the program's, set for it; on PostgreSQL the time passes
// on the server (the test waits for it), on SQLite the owner's clock is moved on by the wait.
TEST_P(IntentosIngreso, ElRelojDeUnaEstacionNoCambiaLaEsperaDeOtra)
{
    preparo_seguridad();
    seg->intentos.reloj = {};
    constexpr qint64 kDia = 24 * 3600 * 1000LL, kTresHoras = 3 * 3600 * 1000LL;
    const struct {
        const char* caso;
        qint64 reloj_que_falla;
        qint64 reloj_del_dueno;
        bool solo_postgres;       // SQLite has no clock but the workstations' own
    } casos[] = {
        {"la que falla va un día adelantada", kDia, 0, false},
        {"la del dueño va tres horas atrasada", 0, -kTresHoras, false},
        {"un día adelantada la que falla, tres horas atrasada la del dueño", kDia, -kTresHoras, false},
        {"la que falla va tres horas atrasada, la del dueño un día adelantada", -kTresHoras, kDia, true},
    };
    const QDateTime real = QDateTime::currentDateTime();
    for (const auto& c : casos) {
        if (c.solo_postgres && !es_postgres())
            continue;
        sql(QStringLiteral("delete from SEG_INTENTOS where 1=1"));
        fijo_reloj(real.addMSecs(c.reloj_que_falla));
        seg->intentos.estacion = seg->intentos.direccion = QStringLiteral("adivina");
        QElapsedTimer desde_el_tercero;
        for (int n = 1; n <= 3; ++n) {
            if (n == 3)
                desde_el_tercero.start();
            ASSERT_EQ(seg->valido_usuario(QStringLiteral("admin"), QStringLiteral("mala%1").arg(n)), -1) << c.caso;
        }
        fijo_reloj(real.addMSecs(c.reloj_del_dueno));
        seg->intentos.estacion = seg->intentos.direccion = QStringLiteral("dueno");
        const qint64 espera = seg->intentos.espera_pendiente(QStringLiteral("admin"));
        // The name's wait after three failures, as if every clock were right: 1 s from the third.
        EXPECT_LE(espera, 1000) << c.caso;
        EXPECT_GE(espera, 1000 - desde_el_tercero.elapsed() - 1) << c.caso;
        fijo_reloj(real.addMSecs(c.reloj_del_dueno + espera));
        EXPECT_TRUE(QTest::qWaitFor([&] { return seg->intentos.espera_pendiente(QStringLiteral("admin")) == 0; }, kLimiteEspera))
            << c.caso;
        EXPECT_EQ(seg->valido_usuario(QStringLiteral("admin"), QStringLiteral("Adm1n!")), 0) << c.caso;
    }
    libero_reloj();
}

// On PostgreSQL the workstation is the address the server sees: the names one machine makes up
// for itself (another host name, another system user) count as one workstation, in one row.
TEST_P(IntentosIngreso, LosNombresInventadosEnUnaMaquinaCuentanComoUnaEstacion)
{
    if (!es_postgres())
        GTEST_SKIP() << "en SQLite no hay servidor que vea la dirección";
    preparo();
    seg->intentos.direccion.clear();
    for (int n = 1; n <= 8; ++n) {
        seg->intentos.estacion = QStringLiteral("inventada-%1@equipo-%1").arg(n);
        reloj_ms += seg->intentos.espera_pendiente(QStringLiteral("ana"));
        ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("mala%1").arg(n)).first, -1) << n;
        EXPECT_EQ(seg->intentos.fallos(QStringLiteral("ana")), n) << n;
    }
    // The machine's own wait (30 s at most), not the name's across workstations (10 s at most).
    EXPECT_EQ(seg->intentos.espera_pendiente(QStringLiteral("ana")), ControlIntentos::demora_tras(8));
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_INTENTOS where usuario='ana'")), 2);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_INTENTOS where usuario='ana' and estacion like 'inventada%'")), 0);
}

// On PostgreSQL an address from which the name has logged in is the owner's: guessers at three
// other machines keep the name's wait running everywhere else, never there, where only the
// address's own count holds the name.
TEST_P(IntentosIngreso, TresMaquinasQueAdivinanNoDejanAfueraAlDuenoEnLaSuya)
{
    if (!es_postgres())
        GTEST_SKIP() << "en SQLite la estación es el nombre que declara";
    preparo();
    seg->intentos.direccion = QStringLiteral("10.0.0.5");
    ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("Buena1")).first, id_ana);
    for (int vuelta = 1; vuelta <= 10; ++vuelta)
        for (const char* maquina : {"10.0.0.7", "10.0.0.8", "10.0.0.9"}) {
            seg->intentos.direccion = QLatin1String(maquina);
            reloj_ms += seg->intentos.espera_pendiente(QStringLiteral("ana"));
            ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("mala%1").arg(vuelta)).first, -1) << maquina;
        }
    // A machine the owner never logged in from waits the name's wait.
    seg->intentos.direccion = QStringLiteral("10.0.0.6");
    EXPECT_EQ(seg->intentos.espera_pendiente(QStringLiteral("ana")), 10000);
    EXPECT_EQ(intento(QStringLiteral("ana"), QStringLiteral("Buena1")), std::make_pair(-1, 0LL));
    // His own does not, and his password is checked at once.
    seg->intentos.direccion = QStringLiteral("10.0.0.5");
    EXPECT_EQ(seg->intentos.espera_pendiente(QStringLiteral("ana")), 0);
    EXPECT_EQ(intento(QStringLiteral("ana"), QStringLiteral("Buena1")).first, id_ana);
    // A guesser at the owner's machine meets that machine's own count.
    for (int n = 1; n <= 3; ++n)
        ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("mala%1").arg(n)).first, -1);
    EXPECT_EQ(seg->intentos.espera_pendiente(QStringLiteral("ana")), 1000);
}

// Addresses as the server may give them are compared in one form.
TEST(DireccionCanonica, UnaFormaPorDireccion)
{
    const std::pair<const char*, const char*> casos[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"::1", "127.0.0.1"},
        {"::ffff:127.0.0.1", "127.0.0.1"},
        {"::FFFF:10.0.0.5", "10.0.0.5"},
        {"0:0:0:0:0:0:0:1", "127.0.0.1"},
        {"127.0.0.2", "127.0.0.2"},
        {"fe80::1", "fe80::1"},
        {"local", "local"},
    };
    for (const auto& [dada, esperada] : casos)
        EXPECT_EQ(ControlIntentos::direccion_canonica(QString::fromLatin1(dada)), QString::fromLatin1(esperada)) << dada;
}

// The owner's desk keeps a token of its own for his name: guessers at his very address, at
// another form of it and at another machine, none of them with his token, keep guessing for an
// hour at 2.6 tries a minute each; the owner's logins with his token all pass at once, wherever
// his desk reaches the server from, and the guessers' tries still wait and are refused unchecked.
// The database keeps the token's hash, never the token.
TEST_P(IntentosIngreso, LaFichaDelDuenoLoDejaEntrarMientrasOtrosAdivinanEnSuDireccion)
{
    preparo();
    QHash<QString, QString> del_dueno, del_adivino;
    en_escritorio(QStringLiteral("127.0.0.1"), &del_dueno);
    ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("Buena1")).first, id_ana);
    const QString ficha = del_dueno.value(QStringLiteral("ana"));
    ASSERT_GE(ficha.size(), 64);
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(ficha.toUtf8(), QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_INTENTOS where usuario='ana' and estacion='#%1'").arg(hash)), 1);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_INTENTOS where estacion like '%%1%'").arg(ficha.left(16))), 0);

    const QString adivinos[] = {QStringLiteral("127.0.0.1"), QStringLiteral("::ffff:127.0.0.1"), QStringLiteral("127.0.0.2")};
    const QString del_dueno_en[] = {QStringLiteral("127.0.0.1"), QStringLiteral("::1")};
    int intentos = 0, sin_comprobar = 0;
    QHash<QString, int> sin_comprobar_de;
    QSet<QString> fichas_dadas{ficha};
    for (int vuelta = 1; vuelta <= 60; ++vuelta) {
        for (const QString& d : adivinos) {
            en_escritorio(d, &del_adivino);
            const auto [id, trabajo] = intento(QStringLiteral("ana"), QStringLiteral("mala%1").arg(vuelta));
            ASSERT_EQ(id, -1) << d.toStdString();
            ++intentos;
            sin_comprobar += trabajo == 0;
            sin_comprobar_de[d] += trabajo == 0;
        }
        en_escritorio(del_dueno_en[vuelta % 2], &del_dueno);
        EXPECT_EQ(seg->intentos.espera_pendiente(QStringLiteral("ana")), 0) << vuelta;
        EXPECT_EQ(intento(QStringLiteral("ana"), QStringLiteral("Buena1")).first, id_ana) << vuelta;
        fichas_dadas.insert(del_dueno.value(QStringLiteral("ana")));
        reloj_ms += 23000;
    }
    EXPECT_EQ(fichas_dadas.size(), 61) << "every good login gives the desk a new token";
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_INTENTOS where usuario='ana' and estacion like '#%'")), 1);
    EXPECT_TRUE(del_adivino.isEmpty());
    // The guessers are still held: most of their tries were refused unchecked, at every one of them.
    EXPECT_GT(sin_comprobar, intentos / 2);
    for (const QString& d : adivinos)
        EXPECT_GT(sin_comprobar_de.value(d), 10) << d.toStdString();
    if (es_postgres()) {
        // Both forms of the loopback are one workstation, with every try of both guessers there.
        en_escritorio(QStringLiteral("::ffff:127.0.0.1"), &del_adivino);
        EXPECT_EQ(seg->intentos.fallos(QStringLiteral("ana")), 120);
    }
}

// A token that fails too often is dropped: someone at the owner's desk gets ten tries at the
// token's own pace, then is counted as any other desk; the owner's next good login there gives
// the desk a new token.
TEST_P(IntentosIngreso, UnaFichaQueFallaDemasiadoSeDescarta)
{
    preparo();
    QHash<QString, QString> del_dueno;
    en_escritorio(QStringLiteral("10.0.0.5"), &del_dueno);
    ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("Buena1")).first, id_ana);
    const QString ficha = del_dueno.value(QStringLiteral("ana"));
    const QString filas_ficha = QStringLiteral("select count(*) from SEG_INTENTOS where usuario='ana' and estacion like '#%'");
    for (int n = 1; n <= FALLOS_MAXIMOS_FICHA; ++n) {
        reloj_ms += seg->intentos.espera_pendiente(QStringLiteral("ana"));
        ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("mala%1").arg(n)).first, -1) << n;
        EXPECT_EQ(seg->intentos.espera_pendiente(QStringLiteral("ana")), ControlIntentos::demora_tras(n)) << n;
    }
    EXPECT_EQ(cuento(filas_ficha), 1);
    EXPECT_EQ(seg->intentos.fallos(QStringLiteral("ana")), 0) << "the address's count was not touched";
    reloj_ms += seg->intentos.espera_pendiente(QStringLiteral("ana"));
    ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("mala")).first, -1);
    EXPECT_EQ(cuento(filas_ficha), 0) << "dropped";
    EXPECT_EQ(seg->intentos.fallos(QStringLiteral("ana")), 1) << "now counted as any desk";
    reloj_ms += seg->intentos.espera_pendiente(QStringLiteral("ana"));
    ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("Buena1")).first, id_ana);
    EXPECT_NE(del_dueno.value(QStringLiteral("ana")), ficha);
    EXPECT_EQ(cuento(filas_ficha), 1);
}

// A copy of the desk's token (another account of the machine read it, a backup of the settings)
// is dead once the owner logs in again: its tries are counted as any other desk's.
TEST_P(IntentosIngreso, UnaCopiaDeLaFichaMuereEnElSiguienteIngresoDelDueno)
{
    preparo();
    QHash<QString, QString> del_dueno;
    en_escritorio(QStringLiteral("10.0.0.5"), &del_dueno);
    ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("Buena1")).first, id_ana);
    QHash<QString, QString> copia = del_dueno;
    ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("Buena1")).first, id_ana);
    EXPECT_NE(del_dueno.value(QStringLiteral("ana")), copia.value(QStringLiteral("ana")));

    en_escritorio(QStringLiteral("10.0.0.66"), &copia);
    ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("mala")).first, -1);
    EXPECT_EQ(seg->intentos.fallos(QStringLiteral("ana")), 1) << "counted at its own address, not by the token";
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(copia.value(QStringLiteral("ana")).toUtf8(), QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_INTENTOS where estacion='#%1'").arg(hash)), 0);

    // The owner's own token still lets him in at once.
    en_escritorio(QStringLiteral("10.0.0.5"), &del_dueno);
    EXPECT_EQ(seg->intentos.espera_pendiente(QStringLiteral("ana")), 0);
    EXPECT_EQ(intento(QStringLiteral("ana"), QStringLiteral("Buena1")).first, id_ana);
}

// Someone sharing the owner's desk (and so his token) guesses within the token's own count and
// in the name's as well: other desks wait by the name's count, the owner does not, and his good
// login with the token is no failure of the name.
TEST_P(IntentosIngreso, LosIntentosConLaFichaCuentanTambienEnElNombre)
{
    preparo();
    QHash<QString, QString> del_escritorio;
    en_escritorio(QStringLiteral("10.0.0.5"), &del_escritorio);
    ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("Buena1")).first, id_ana);
    const int guesses = FALLOS_MAXIMOS_FICHA - 1;
    for (int n = 1; n <= guesses; ++n) {
        reloj_ms += seg->intentos.espera_pendiente(QStringLiteral("ana"));
        ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("mala%1").arg(n)).first, -1) << n;
    }
    EXPECT_EQ(seg->intentos.fallos_nombre(QStringLiteral("ana")), guesses);

    en_escritorio(QStringLiteral("10.9.9.9"), nullptr);
    EXPECT_EQ(seg->intentos.espera_pendiente(QStringLiteral("ana")), ControlIntentos::demora_nombre_tras(guesses))
        << "another desk waits by the name's count";

    en_escritorio(QStringLiteral("10.0.0.5"), &del_escritorio);
    reloj_ms += seg->intentos.espera_pendiente(QStringLiteral("ana"));
    ASSERT_EQ(intento(QStringLiteral("ana"), QStringLiteral("Buena1")).first, id_ana);
    EXPECT_EQ(seg->intentos.fallos_nombre(QStringLiteral("ana")), guesses) << "the good login is no failure";
}
