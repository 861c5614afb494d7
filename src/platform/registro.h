#pragma once
// The registry: two hives, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, each kept in a text file
// of ini shape with the same key paths as the Windows registry (`Software\Veltrasco\...`).
//
//   [Software\Veltrasco\Dravolt]
//   "PASSWD"="a text value"
//   "TIPO_ENVIO"=dword:00000001
//
// Key paths (separated by "\") and value names are compared without regard to case, as on
// Windows; a key keeps the spelling it was created with. Values are typed: a text, a 32-bit
// integer, or a value of any other kind found in the file (kept as written, never read as text
// or integer). A key exists when it was created or when any key below it exists.
//
// The user hive (carpeta_configuracion_usuario()/user.ini) holds passwords: it is written
// readable and writable by its owner only (0600), and no value of either hive is ever logged.
// The machine hive (carpeta_maquina()/machine.ini) is written readable by everyone (0644); a
// user who may not write there gets false from every write, and the failure is logged.
//
// Every write re-reads the file under a lock, changes it, writes the whole hive to a
// temporary file beside it and renames that over the old one, so a failed or concurrent write
// never loses other values. Reads take the file as it stands. A write waits at most 5 s for
// another process's lock, then fails. Comment lines (";" or "#") stay above the key or value
// they stood above; a file that is not UTF-8 (edited by hand in the Windows code page) is read as
// Windows-1252 and written back in UTF-8 with the same values.

#include "platform/errores.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace dravolt {

enum class Colmena {
    Usuario,    // HKEY_CURRENT_USER
    Maquina,    // HKEY_LOCAL_MACHINE
};

// The file that holds a hive (the folder follows DRAVOLT_CONFIG_DIR / DRAVOLT_MACHINE_DIR).
QString archivo_colmena(Colmena colmena);

// Why the last write of this thread that returned false failed, in Spanish (for a message to the
// user who asked for the change; it never holds a value).
QString motivo_ultimo_fallo_registro();

enum class EstadoLectura {
    Leido,      // the value exists with the type asked for
    SinClave,   // the key does not exist (or the hive file cannot be read)
    SinValor,   // the key exists, the value does not
    OtroTipo,   // the value exists with another type
};

template <typename T>
struct LecturaRegistro {
    EstadoLectura estado = EstadoLectura::SinClave;
    T valor{};
    bool leido() const { return estado == EstadoLectura::Leido; }
};

// A value read with another type than the one it is stored with.
class ErrorRegistro : public ErrorBase {
public:
    using ErrorBase::ErrorBase;
};

// While one of these exists (the start-up reads some thirty values within milliseconds), a kept
// hive is taken as it is whenever its file keeps the same identity, however recently the file
// changed (outside, a file changed less than a coarse clock's tick before it was read is read
// again at every read). The program's own writes still forget the kept hive.
class ColmenasEnMemoria {
public:
    ColmenasEnMemoria();
    ~ColmenasEnMemoria();
    ColmenasEnMemoria(const ColmenasEnMemoria&) = delete;
    ColmenasEnMemoria& operator=(const ColmenasEnMemoria&) = delete;
};

class Registro {
public:
    explicit Registro(Colmena colmena) : m_colmena(colmena) {}

    Colmena colmena() const { return m_colmena; }
    QString archivo() const { return archivo_colmena(m_colmena); }

    bool existe_clave(const QString& clave) const;
    bool existe_valor(const QString& clave, const QString& nombre) const;

    LecturaRegistro<QString> leo_texto(const QString& clave, const QString& nombre) const;
    LecturaRegistro<int> leo_entero(const QString& clave, const QString& nombre) const;
    // Several text values of one key, in the order of `nombres`, all from one reading of the hive
    // (each as leo_texto would give it at that moment).
    std::vector<LecturaRegistro<QString>> leo_textos(const QString& clave, const QStringList& nombres) const;

    // Writes create the key (and so every key above it) when it is missing. Each returns false,
    // and logs why, when the hive cannot be written or the key path is not valid (empty, or
    // holding a control character); nothing in the file changes then.
    bool creo_clave(const QString& clave);
    bool grabo_texto(const QString& clave, const QString& nombre, const QString& valor);
    bool grabo_entero(const QString& clave, const QString& nombre, int valor);
    // True also when there was nothing to delete.
    bool borro_valor(const QString& clave, const QString& nombre);
    bool borro_clave(const QString& clave);   // with every key below it

    // The names of the keys right below `clave` and of its values, in the order of the file.
    QStringList subclaves(const QString& clave) const;
    QStringList nombres_valores(const QString& clave) const;

private:
    Colmena m_colmena;
};

}  // namespace dravolt
