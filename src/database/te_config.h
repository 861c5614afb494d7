#pragma once
// The program-wide configuration record: the customs web-service user and password and two
// switches, kept in the one row of the main database's table config01, joined with the
// workstation's folders and mail-sending settings of the registry.

#include "database/dbobj.h"
#include "database/vtxquery.h"

#include <QString>

#include <memory>
#include <optional>

namespace dravolt {

class config {
public:
    // Creates the query on the connection and adds the column noEnvioWebLastre to config01
    // when it is missing (a missing table is left alone).
    explicit config(DBConn& db);

    // Loads the record: the config01 row (a failed select or a table without rows leaves those
    // fields as they were), then the folders and mail settings of the registry. Reports nothing.
    void cargo();

    // The schema level column drav_0 of config01 as one read found it.
    struct Nivel {
        bool hay_fila = false;
        Campo drav_0;   // NULL when there is no row
    };
    // As cargo(), reading the schema level in the same statement; nothing when that statement
    // fails (a table without the level column...): the record is then loaded as cargo() does and
    // the caller reads the level on its own, with its own errors.
    std::optional<Nivel> cargo_con_nivel();
    // Writes the config01 part of the record, inserting the row when the table has none.
    // Raises ErrorBD on a database error, ErrorBase when the user or password is longer than
    // its column (25 characters).
    void salvo();

    TVtxQuery cons;
    QString userDna;                        // customs web-service user (config01)
    QString pwdDna;                         // its password (config01); never logged or shown
    QString dir_temp;                       // registry DIR_TEMP; when empty, the default temporary folder
    QString dir_pdf;                        // registry DIR_PDF
    QString dir_importacion;                // registry DIR_IMPORTACION
    bool verifico_cliDuplicados = false;    // config01.verifico_clienteDuplicado = 1
    bool noEnvioWebLastre = false;          // config01.noEnvioWebLastre = 1
    QString EnvioMail_Host;                 // registry HOST
    int EnvioMail_Port = 0;                 // registry PORT, 0 when empty or not a number
    QString EnvioMail_Username;             // registry USER
    QString EnvioMail_Password;             // registry SMTP_PASSWD
    QString EnvioMail_Remitente;            // registry REMITENTE
    QString EnvioMail_Nombre;               // registry NOMBRE_REMITENTE
    QString EnvioMail_cco;                  // registry COPIA
    bool EnvioMail_valida_mail = false;     // registry VALIDAR_MAIL reads as 1
    bool EnvioMail_por_smtp = false;        // registry ENVIOMAIL_POR_SMTP reads as 1

private:
    // The config01 row into the record; with `con_nivel` the level too (nothing when the
    // statement failed).
    std::optional<Nivel> cargo_fila(bool con_nivel);
    void cargo_registro();   // the registry's folders and mail settings

    DBConn& m_db;
};

// Width of config01.userDna and config01.pwdDna.
inline constexpr int LARGO_CREDENCIAL_DNA = 25;

extern std::unique_ptr<config> gl_config;

}  // namespace dravolt
