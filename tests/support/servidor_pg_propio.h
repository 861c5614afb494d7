#pragma once
// A throw-away PostgreSQL server of a test's own, in a temporary folder of its own on a free port
// (scripts/pg-test-start and pg-test-stop), for the tests that stop, restart, freeze or
// reconfigure their server: no other test, of this run or another on the same machine, is ever
// touched. The system odbc.ini, which every other test process reads, is left alone.

#include <QString>
#include <QTemporaryDir>

namespace dravolt::pruebas {

// A TCP port of 127.0.0.1 that nothing listens on now (0 when none could be had).
int puerto_libre();
// Registers a user data source of the test's odbc.ini on the server of 127.0.0.1:`puerto`,
// database "dravolt_test", role "dravolt"; returns its name (`prefijo` plus the port). A
// workstation process of a test registers the test's server this way in its own odbc.ini.
QString registro_fuente_pg(const QString& prefijo, const QString& puerto);

class ServidorPgPropio {
public:
    // `prefijo` names the temporary folder (dravolt-pg-<prefijo>-XXXXXX).
    explicit ServidorPgPropio(const QString& prefijo);
    ~ServidorPgPropio();
    ServidorPgPropio(const ServidorPgPropio&) = delete;
    ServidorPgPropio& operator=(const ServidorPgPropio&) = delete;

    // Starts the server on a free port, or on `puerto_fijo` when it is not 0; a port taken by
    // someone else meanwhile is tried again up to three times. False when it did not start.
    bool arranco(int puerto_fijo = 0);
    // Stops it, and starts it again in the same folder on the same port: the data stay.
    bool detengo();
    bool arranco_de_nuevo();

    QString carpeta() const { return m_dir.path(); }
    QString puerto() const { return m_puerto; }
    // A user data source on this server (registro_fuente_pg).
    QString registro_fuente(const QString& prefijo) const { return registro_fuente_pg(prefijo, m_puerto); }

private:
    bool guion(const char* nombre, const QStringList& argumentos) const;

    QTemporaryDir m_dir;
    QString m_puerto;
    bool m_arrancado = false;
};

}  // namespace dravolt::pruebas
