/*
 * Brings a test database to the state the security tests start from, with security active and the
 * administrator logged in, and computes reference ciphertexts with the openssl program. Each start
 * builds a new TSecurity on the fixture's connection, with scripted answers in place of dialogs,
 * and leaves its outcome in shared members that the tests read. SetUp must run first and
 * preparo_seguridad before users are created.
 */
#include "seguridad_prueba.h"

#include "database/vtxquery.h"

#include <QProcess>
#include "security/claves.h"
#include "security/consultas_seguridad.h"
#include "support/espera_prueba.h"

namespace dravolt::pruebas {

// Encrypts whole 8-byte blocks, since padding is off. Blowfish sits in OpenSSL's legacy provider,
// and naming one provider stops the default from loading by itself, so both are named. Closing the
// write channel tells openssl that the input is complete.
QByteArray bloque_openssl(const QByteArray& clave, const QByteArray& bloque)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), {QStringLiteral("enc"), QStringLiteral("-bf-ecb"), QStringLiteral("-nopad"), QStringLiteral("-K"),
                                        QString::fromLatin1(clave.toHex()), QStringLiteral("-provider"), QStringLiteral("legacy"),
                                        QStringLiteral("-provider"), QStringLiteral("default")});
    p.write(bloque);
    p.closeWriteChannel();
    p.waitForFinished(kLimiteEspera);
    return p.readAllStandardOutput();
}

// Each byte is XORed with the first byte of the encrypted register, which then drops its first
// byte and takes in the cipher byte, staying at 8. This runs openssl once per byte plus once for
// the start: 6 runs for 5 bytes.
QByteArray cifro_cfb8_openssl(const QByteArray& clave, const QByteArray& claro)
{
    QByteArray registro = bloque_openssl(clave, QByteArray(8, '\0'));     // the initial vector
    QByteArray salida;
    for (char c : claro) {
        const char cifrado = char(c ^ bloque_openssl(clave, registro).at(0));
        salida.append(cifrado);
        registro = registro.mid(1) + cifrado;
    }
    return salida;
}

QString cifro_legado_openssl(const QByteArray& clave_texto, const QByteArray& claro)
{
    return QString::fromLatin1(cifro_cfb8_openssl(ripemd128(clave_texto), claro).toBase64());
}

void PruebaSeguridad::SetUp()
{
    PruebaBD::SetUp();
    fijo_iteraciones_clave(1000);       // fast hashes in tests
}

void PruebaSeguridad::TearDown()
{
    // Destroyed before the base class closes down, because it works on that database.
    seg.reset();
    fijo_iteraciones_clave(0);
    PruebaBD::TearDown();
}

TSecurity& PruebaSeguridad::arranco(bool requiere_login)
{
    seg.reset();
    termino = false;
    seg = std::make_unique<TSecurity>(nullptr, guion);
    // Set before Inicializar, which may call it. The reference is returned even if the start
    // failed, so callers check inicio_ok.
    seg->al_terminar = [this] { termino = true; };
    inicio_ok = seg->Inicializar(db(), requiere_login);
    return *seg;
}

void PruebaSeguridad::preparo_seguridad()
{
    // Three starts: one before activation is stored, one that takes the administrator's new
    // password and ends the program, and one that logs in.
    arranco();
    sql(QStringLiteral("update secure_vtx set activa=1 where 1=1"));
    guion.claves_admin.push_back(QStringLiteral("Adm1n!"));
    arranco();
    ASSERT_TRUE(termino);
    // The tests build the rules and tasks they need on an empty set: the program's own, which a
    // new security database starts with, are taken out.
    for (const char* t : {"SEG_COMPONENTES", "SEG_TAREAS", "SEG_TAREA_COMP"})
        sql(QStringLiteral("delete from %1 where sistema=1").arg(QLatin1String(t)));
    guion.logins.push_back({QStringLiteral("admin"), QStringLiteral("Adm1n!")});
    arranco();
    ASSERT_TRUE(inicio_ok);
    ASSERT_EQ(seg->User.Id, 0);
    mensajes.limpio();
}

int PruebaSeguridad::creo_usuario(const QString& nombre, const QString& clave, std::initializer_list<int> grupos)
{
    const int id = cuento(QStringLiteral("select max(id) from SEG_USUARIOS")) + 1;
    ejecuto_ligado(db(), QStringLiteral("insert into SEG_USUARIOS (id,usuario,descripcion,passhash) values (?,?,?,?)"),
                   {id, nombre, QStringLiteral("Usuario ") + nombre, hash_clave(clave)});
    for (int g : grupos)
        sql(QStringLiteral("insert into SEG_GRUPO_USER (id_usuario,id_grupo) values (%1,%2)").arg(id).arg(g));
    return id;
}

int PruebaSeguridad::cuento(const QString& sentencia)
{
    TVtxQuery q(db());
    q.SQL.Add(sentencia);
    q.Open();
    return q.Eof() ? 0 : q.Fields(0).AsInteger();
}

QString PruebaSeguridad::texto(const QString& sentencia)
{
    TVtxQuery q(db());
    q.SQL.Add(sentencia);
    q.Open();
    // No row and a null field both give this mark, which keeps them apart from an empty text.
    return q.Eof() || q.Fields(0).IsNull() ? QStringLiteral("<NULL>") : q.Fields(0).AsString();
}

void PruebaSeguridad::sql(const QString& sentencia)
{
    db().ejecuto(sentencia);
}

}  // namespace dravolt::pruebas
