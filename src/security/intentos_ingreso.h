#pragma once
// Failed logins, counted per user name. From the third failure in a row of a name, the next
// attempt with that name waits: 1 s, then twice as long after each further failure, never more
// than 30 s. A good login of the name starts it over. Known and unknown names are counted alike,
// so the waits say nothing about which users exist.
//
// Once a security database is given, the counts and the time of each wait live in its table
// SEG_INTENTOS: a wait still pending holds at the next start of the program and at every
// workstation that shares the database. Without one (or when it cannot be written) they live in
// memory for the run.
//
// A name holding a control character (U+0000 to U+001F, U+007F to U+009F) is no user's name: it
// is refused before it is counted or looked up, so "ana" followed by a NUL and anything never
// reaches a driver that would cut it to "ana".

#include <QHash>
#include <QString>

#include <functional>

namespace dravolt {

class DBConn;
class TVtxQuery;

// The table of the failed logins and its creation (also a step of the security schema).
inline constexpr const char* TABLA_INTENTOS = "SEG_INTENTOS";
// The longest name kept in it; longer names are kept by their first characters (no user name is
// that long).
inline constexpr int ANCHO_USUARIO_INTENTOS = 100;
void creo_tabla_intentos(TVtxQuery& c);

class ControlIntentos {
public:
    // Milliseconds of the program's clock since 1970 (tests set another).
    using Reloj = std::function<qint64()>;

    ControlIntentos();

    // The wait that `fallos` failures in a row impose before the next attempt, in milliseconds.
    static qint64 demora_tras(int fallos);
    // False for a name holding a control character.
    static bool nombre_admisible(const QString& usuario);

    // From now on the counts are read and written in this security database (its table is
    // created when missing); null: in memory only. The database must outlive its use here.
    void uso_base(DBConn* base);
    DBConn* base() const { return m_base; }

    // Milliseconds still to wait before an attempt with this name is checked (0: none). Never
    // more than the count's own wait, whatever the clock did since it was written.
    qint64 espera_pendiente(const QString& usuario) const;
    int fallos(const QString& usuario) const;
    // A failed attempt (written to the log with the name, never the password).
    void fallo(const QString& usuario);
    // A good login: the name's count starts over.
    void exito(const QString& usuario);

    Reloj reloj;

private:
    struct Cuenta {
        int fallos = 0;
        qint64 hasta = 0;       // the clock's time before which the next attempt waits
    };
    static QString clave_de(const QString& usuario);
    Cuenta cuenta(const QString& clave) const;
    QHash<QString, Cuenta> m_cuentas;
    DBConn* m_base = nullptr;
};

}  // namespace dravolt
