#pragma once
// Failed logins, counted per user name for the life of the program. From the third failure in a
// row of a name, the next attempt with that name waits: 1 s, then twice as long after each
// further failure, never more than 30 s. A good login of the name starts it over. Known and
// unknown names are counted alike, so the waits say nothing about which users exist.

#include <QHash>
#include <QString>

#include <functional>

namespace dravolt {

class ControlIntentos {
public:
    // Milliseconds of a clock that never goes back (a steady clock unless a test sets another).
    using Reloj = std::function<qint64()>;

    ControlIntentos();

    // The wait that `fallos` failures in a row impose before the next attempt, in milliseconds.
    static qint64 demora_tras(int fallos);

    // Milliseconds still to wait before an attempt with this name is checked (0: none).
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
    QHash<QString, Cuenta> m_cuentas;
};

}  // namespace dravolt
