/*
 * Loads and saves one configuration record that draws on two sources, the config01 row and the
 * registry. Both load paths read the row first and the registry second, and differ only in whether
 * the row's statement also asks for the schema level. Saving goes the other way for the config01
 * part alone: lengths are checked, then one transaction takes a lock, counts the rows and inserts
 * or updates. The reads and the count share the member query cons, so each block closes it on
 * leaving, while the writes run on a query of their own with the credentials bound.
 */
#include "database/te_config.h"

#include "base/ajustes.h"
#include "base/bitacora.h"
#include "base/carpetas_trabajo.h"
#include "database/esquema.h"
#include "database/transaccion.h"

#include <QSqlQuery>
#include <QVariant>

#include <optional>

namespace dravolt {

std::unique_ptr<config> gl_config;

namespace {

// Closes the query however the block is left, so no cursor outlives its transaction.
struct CierroConsulta {
    TVtxQuery& q;
    ~CierroConsulta() { q.Close(); }
};

// Blank, non-numeric or out-of-range text gives 0: " 587 " reads as 587, "25a" as 0.
int numero(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// A text bound as itself, never as NULL: an empty text is stored as an empty text.
QVariant texto_ligado(const QString& s)
{
    // A null QString would otherwise be bound as NULL, so it is swapped for an empty, non-null
    // one.
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

void verifico_largo(const QString& valor, const char* que)
{
    // The limit itself is accepted: 25 characters pass, 26 raise.
    if (valor.size() > LARGO_CREDENCIAL_DNA)
        throw ErrorBase(QStringLiteral("%1 de Aduana no puede tener más de %2 caracteres")
                            .arg(QLatin1String(que))
                            .arg(LARGO_CREDENCIAL_DNA));
}

// Runs one statement with its values bound, so that the customs password never stands in a
// statement text that could be traced or logged.
void ejecuto_ligado(DBConn& db, const QString& sentencia, const QVariantList& valores)
{
    QSqlQuery q(db.base());
    if (!q.prepare(sentencia))
        throw error_bd(q, sentencia);
    // Binding is positional, so the values must come in the order of the question marks.
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec())
        throw error_bd(q, sentencia);
}

}  // namespace

config::config(DBConn& db) : cons(db, true), m_db(db)
{
    const bool tiene_columna = esquema::se_lee_columna(m_db, QStringLiteral("config01"), QStringLiteral("noEnvioWebLastre"));
    if (!tiene_columna) {
        intento(m_db, [&] {
            cons.SQL.Clear();
            cons.SQL.Add(QStringLiteral("alter table config01 add noEnvioWebLastre integer"));
            cons.ExecSQL();
        });
        esquema::olvido_catalogo(m_db);
    }
}

void config::cargo()
{
    cargo_fila(false);
    cargo_registro();
}

std::optional<config::Nivel> config::cargo_con_nivel()
{
    // Nothing here means the statement failed, so the row is read again without drav_0. An empty
    // table still yields a Nivel, with hay_fila false, and causes no second read.
    auto nivel = cargo_fila(true);
    if (!nivel)
        cargo_fila(false);
    cargo_registro();
    return nivel;
}

std::optional<config::Nivel> config::cargo_fila(bool con_nivel)
{
    // Holds the row until the read is over, so a select that fails to open leaves the record's
    // fields untouched.
    struct Fila {
        QString usuario;
        QString clave;
        bool verifico;
        bool no_envio;
    };
    std::optional<Fila> fila;
    std::optional<Nivel> nivel;
    const bool leido = intento_lectura(m_db, [&] {
        CierroConsulta c{cons};
        cons.SQL.Clear();
        cons.SQL.Add(con_nivel ? QStringLiteral("select userDna, pwdDna, verifico_clienteDuplicado, noEnvioWebLastre, "
                                                "drav_0 from config01")
                               : QStringLiteral("select userDna, pwdDna, verifico_clienteDuplicado, noEnvioWebLastre "
                                                "from config01"));
        cons.Open();
        // Each run of this block starts clean. A Nivel set before the row is looked for tells
        // "read, but no row" from "not read".
        fila.reset();
        nivel = Nivel{};
        if (!cons.Eof()) {
            fila = Fila{cons.FieldByName(QStringLiteral("userDna")).AsString(),
                        cons.FieldByName(QStringLiteral("pwdDna")).AsString(),
                        cons.FieldByName(QStringLiteral("verifico_clienteDuplicado")).AsInteger() == 1,
                        cons.FieldByName(QStringLiteral("noEnvioWebLastre")).AsInteger() == 1};
            if (con_nivel)
                nivel = Nivel{true, cons.FieldByName(QStringLiteral("drav_0"))};
        }
    });
    if (fila) {
        userDna = fila->usuario;
        pwdDna = fila->clave;
        verifico_cliDuplicados = fila->verifico;
        noEnvioWebLastre = fila->no_envio;
    }
    // The block fills nivel even when the level was not asked for; returning it then would look
    // like a table without rows.
    if (!leido || !con_nivel)
        return std::nullopt;
    return nivel;
}

// Values are taken by position, v.at(0) to v.at(11), in the order of the names requested, so a
// name added in the middle shifts every later index.
void config::cargo_registro()
{
    // One reading of the settings for all of them; a value stored with another type reads as
    // empty.
    const QStringList v = leo_registros(
        {QStringLiteral("DIR_TEMP"), QStringLiteral("DIR_PDF"), QStringLiteral("DIR_IMPORTACION"), QStringLiteral("HOST"),
         QStringLiteral("PORT"), QStringLiteral("USER"), QLatin1String(VALOR_CLAVE_SMTP), QStringLiteral("REMITENTE"),
         QStringLiteral("NOMBRE_REMITENTE"), QStringLiteral("COPIA"), QStringLiteral("VALIDAR_MAIL"),
         QStringLiteral("ENVIOMAIL_POR_SMTP")},
        [](const QString& nombre) {
            qCWarning(lcGeneral).noquote() << "Valor de registro de otro tipo, leído vacío:" << nombre;
        });
    // errores.log and the printing files need a folder of their own, never the root.
    dir_temp = v.at(0);
    if (dir_temp.isEmpty())
        dir_temp = carpeta_trabajo_defecto(QStringLiteral("DIR_TEMP"));
    dir_pdf = v.at(1);
    dir_importacion = v.at(2);
    leo_registro_entero(QStringLiteral("SOLICITAR_CAMBIONUMEROMICCRT"));   // created as 0 when missing

    EnvioMail_Host = v.at(3);
    EnvioMail_Port = numero(v.at(4));
    EnvioMail_Username = v.at(5);
    EnvioMail_Password = v.at(6);
    EnvioMail_Remitente = v.at(7);
    EnvioMail_Nombre = v.at(8);
    EnvioMail_cco = v.at(9);
    // Only a value that parses to 1 switches this on; "true" or an empty text leaves it off.
    EnvioMail_valida_mail = numero(v.at(10)) == 1;
    EnvioMail_por_smtp = numero(v.at(11)) == 1;
}

void config::salvo()
{
    // Both lengths are checked before the transaction starts, so a refused value touches nothing
    // in the database.
    verifico_largo(userDna, "El usuario");
    verifico_largo(pwdDna, "La contraseña");

    const QVariantList valores{texto_ligado(userDna), texto_ligado(pwdDna)};
    Transaccion tx(m_db);
    // The lock has to come before the count: otherwise two stations could both count 0 and both
    // insert.
    bloqueo_asignacion_claves(m_db, QStringLiteral("config01"));   // one row, also with two workstations
    int filas = 0;
    {
        // The inner block closes the count's cursor before the insert or update runs.
        CierroConsulta c{cons};
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select count(*) as filas from config01"));
        cons.Open();
        filas = cons.FieldByName(QStringLiteral("filas")).AsInteger();
    }
    // These two go into the statement text because they can only be "0" or "1"; the credentials
    // are bound instead.
    const QString no_envio = noEnvioWebLastre ? QStringLiteral("1") : QStringLiteral("0");
    const QString verifico = verifico_cliDuplicados ? QStringLiteral("1") : QStringLiteral("0");
    if (filas == 0) {
        ejecuto_ligado(m_db,
                       QStringLiteral("insert into config01 (userDna, pwdDna, noEnvioWebLastre, "
                                      "verifico_clienteDuplicado) values (?, ?, %1, %2)")
                           .arg(no_envio, verifico),
                       valores);
    } else {
        const QString sentencia = QStringLiteral("UPDATE config01 SET\n"
                                                 "userDna =?,\n"
                                                 "pwdDna=?,\n"
                                                 "noEnvioWebLastre=%1,\n"
                                                 "verifico_clienteDuplicado = %2\n"
                                                 " where 1=1")
                                      .arg(no_envio, verifico);
        ejecuto_ligado(m_db, sentencia, valores);
    }
    // An exception before this point leaves the transaction uncommitted, and its destructor rolls
    // it back.
    tx.commit();
}

}  // namespace dravolt
