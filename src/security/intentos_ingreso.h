#pragma once
// Failed logins, counted per user name and workstation. Every try of a name is counted before
// its password is checked, so a try whose check never ends (an error, a closed program) stays
// counted; a good login of the name at that workstation starts its count over.
//
// Two waits follow from the counts:
// - the workstation's: from the third failure in a row of a name at one workstation, the next
//   try of that name there waits 1 s, then twice as long after each further failure, never more
//   than 30 s;
// - the name's, across all workstations: the same from the name's third failure since its last
//   good login, but never more than 10 s. It bounds guessing spread over many workstations,
//   and since it is shorter than the workstation's own wait, failures typed at one workstation
//   never keep the owner out at another for more than 10 s at a time.
// A try made while a wait is pending is refused without being checked; it counts, without
// making the wait longer. Known and unknown names are counted alike, so the waits say nothing
// about which users exist. Names are counted exactly as typed, as the user table compares them:
// " ADMIN " is not "admin".
//
// The time of the waits is the database's: on PostgreSQL the server's now(), so that no
// workstation's clock, set right or wrong, lengthens or shortens another's wait. SQLite has no
// clock of its own: there the program's clock serves, and a stored end further ahead than the
// wait's own length counts from the moment it is first seen, so a workstation whose clock runs
// ahead keeps nobody out longer than the wait itself.
//
// The workstation is, on PostgreSQL, the client address the server sees (inet_client_addr()):
// names a machine makes up for itself (its host or system user) are one workstation. The
// declared name ("usuario@equipo") stays in the log. On SQLite and in memory the declared name
// is the workstation. On PostgreSQL an address from which the name has logged in well is
// remembered, and there the name's wait across workstations does not apply (the address's own
// wait does): guessers at other machines cannot keep the owner out at his own. Addresses are
// compared in one form: an IPv4 address written inside IPv6 ("::ffff:127.0.0.1") is the IPv4
// address, and "::1" is "127.0.0.1".
//
// A desk where a name has logged in well keeps a token of its own for that name: a random secret
// kept in the account's private settings (the owner-only user hive); the security database keeps
// only its hash, as a row of the name whose `estacion` is "#" and the hash. A try that presents a
// token the database knows is counted in that row and in the name's row for all workstations, and
// waits only by the token's count: what others type, at other machines, under other accounts or at
// the same address, never makes that desk wait, while whoever guesses with the token still feeds
// the name's count. Each good login made with a token replaces it, so a copy of it dies at the
// owner's next login. A token that fails ten times in a row is dropped, and the desk is counted as
// any other until its next good login gives it a new one.
//
// Once a security database is given, the counts and the time of each wait live in its table
// SEG_INTENTOS, one row per name and workstation plus one per name for all of them: a wait still
// pending holds at the next start of the program and at every workstation that shares the
// database. Without one (or while it cannot be reached) they live in memory, and the failures
// counted there are added to the database's count once it answers again.
//
// A name holding a control character (U+0000 to U+001F, U+007F to U+009F) is no user's name: it
// is refused before it is counted or looked up, so "ana" followed by a NUL and anything never
// reaches a driver that would cut it to "ana".

#include "database/guardado_confirmado.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

namespace dravolt {

class DBConn;
class TVtxQuery;

// The table of the failed logins and its creation (also steps of the security schema).
inline constexpr const char* TABLA_INTENTOS = "SEG_INTENTOS";
// The longest name kept in it; longer names are kept by their first characters (no user name is
// that long). Workstations are kept the same way.
inline constexpr int ANCHO_USUARIO_INTENTOS = 100;
// The `estacion` of a name's row for all workstations.
inline constexpr const char* ESTACION_TODAS = "*";
// Failures in a row after which a desk's token is dropped.
inline constexpr int FALLOS_MAXIMOS_FICHA = 10;
// Creates the table when missing; on a table of an earlier version adds the workstation column
// and, after merging the rows of one name into one (the higher count, the later wait), the
// unique index of name and workstation. Runs inside the caller's transaction.
void creo_tabla_intentos(TVtxQuery& c);

class ControlIntentos {
public:
    // Milliseconds since 1970.
    using Reloj = std::function<qint64()>;

    ControlIntentos();

    // The wait that `fallos` failures in a row of a name at one workstation impose before its
    // next try there, in milliseconds.
    static qint64 demora_tras(int fallos);
    // The wait that `fallos` failures of a name at any workstation impose before its next try at
    // any of them.
    static qint64 demora_nombre_tras(int fallos);
    // False for a name holding a control character.
    static bool nombre_admisible(const QString& usuario);
    // This workstation: the system user running the program and the machine's name
    // ("usuario@equipo").
    static QString estacion_propia();
    // An address as the server gives it, in the one form the counts compare.
    static QString direccion_canonica(const QString& direccion);

    // From now on the counts are read and written in this security database (its table is
    // created or brought up to date when needed); null: in memory only. The database must
    // outlive its use here.
    void uso_base(DBConn* base);
    DBConn* base() const { return m_base; }

    // Milliseconds still to wait before a try of this name is checked here (0: none): the
    // longer of the workstation's and the name's wait. Never more than the count's own wait,
    // whatever the clock did since it was written.
    qint64 espera_pendiente(const QString& usuario) const;
    // The failures in a row of the name at this workstation, and at all of them.
    int fallos(const QString& usuario) const;
    int fallos_nombre(const QString& usuario) const;
    // A try of the name is about to be checked: it is counted (as a failure until `exito` says
    // otherwise). False when a wait was pending: the try must be refused unchecked.
    bool admito_intento(const QString& usuario);
    // The try's password was wrong: written to the log with the name and the count, never the
    // password (the try was counted by admito_intento).
    void fallo(const QString& usuario);
    // A good login: the name's count at this workstation and across them starts over, and the
    // desk gets a new token for the name; after a try counted by the desk's token, the desk only
    // gets a new token, with a count of its own.
    void exito(const QString& usuario);

    // The moment the waits are measured from: the database's clock (see above). Tests that
    // check the arithmetic of the waits set a clock of their own, which then serves every engine.
    qint64 momento() const;

    // Empty: the database's clock. Set (tests), it replaces it on every engine.
    Reloj reloj;
    // The workstation as it names itself (estacion_propia unless a test sets another): the key of
    // the count on SQLite and in memory, shown in the log.
    QString estacion;
    // The workstation's key on PostgreSQL: empty, the client address the server sees; a test sets
    // one to stand for another machine.
    QString direccion;
    // Where this desk keeps its token of each name: by default the user hive. Tests stand for
    // other desks with stores of their own; with either left empty the desk keeps no token.
    std::function<QString(const QString& usuario)> leo_ficha;
    std::function<void(const QString& usuario, const QString& ficha)> grabo_ficha;

private:
    struct Cuenta {
        int fallos = 0;
        qint64 hasta = 0;       // the clock's time before which the next try waits
    };
    struct Cuentas {
        Cuenta estacion;        // of the name at this workstation
        Cuenta nombre;          // of the name at all workstations
        bool conocida = false;  // the name's last good login was made from this workstation
        bool con_ficha = false; // this desk presents a token the database knows
        Cuenta ficha;           // of that token
    };
    static QString clave_de(const QString& usuario);
    QString clave_estacion() const;
    // On PostgreSQL the row that says a good login of the name was made from this address
    // ("+" and the address); empty elsewhere.
    QString clave_conocida() const;
    // The row of this desk's token for the name ("#" and the token's hash); empty without one.
    QString fila_ficha(const QString& clave) const;
    // A try of the name at a desk whose token the database knows: counted in the token's row
    // alone. False when the desk presents no known token (or it was just dropped): the try is to
    // be counted as any other.
    bool sumo_en_ficha(const QString& clave, bool& espera);
    // After a good login: the desk gets a new token in place of the one it had (`con_ficha`: the
    // login was made with it, and its try is taken off the name's row).
    void renuevo_ficha(const QString& clave, bool con_ficha);
    // Adds `n` tries to one row of the name, making it when missing; the count after them.
    // Raises ErrorBase.
    Cuenta sumo_en_fila(const QString& clave, const QString& estacion_fila, int n);
    Cuentas cuentas(const QString& clave) const;
    Cuentas cuentas_en_memoria(const QString& clave) const;
    // Adds `n` tries to both rows of the name in the database, in one transaction; the counts
    // after them and whether a wait was pending before them. Raises ErrorBase.
    Cuentas sumo_en_base(const QString& clave, int n, bool& en_espera);
    // When the stored end of a wait lies further ahead than `limite`, the end counted here: the
    // moment it was first seen plus `limite` (kept while the stored end stays the same).
    qint64 fin_espera(const QString& fila, qint64 hasta, qint64 limite, qint64 t) const;
    bool en_espera(const QString& fila, qint64 hasta, int fallos_antes, bool de_nombre, qint64 t) const;
    QString fila_de(const QString& clave, bool de_nombre) const;
    bool en_servidor() const;
    QHash<QString, Cuenta> m_cuentas;       // by name and workstation
    mutable QHash<QString, std::pair<qint64, qint64>> m_vistos;   // row: stored end, end counted
    QString m_direccion_servidor;           // the client address the server saw
    QHash<QString, int> m_pendientes;       // tries counted in memory only, by name
    QSet<QString> m_con_ficha;              // names whose last try was counted by this desk's token
    QHash<QString, GuardadoIncierto> m_inciertos;   // a try whose count's commit lost its answer, by name
    DBConn* m_base = nullptr;
};

}  // namespace dravolt
