#pragma once
// Folders held by their descriptor. A folder is opened by walking its path one component at a
// time, never following a link another account made, and what the program writes in it is made
// relative to that descriptor: a link planted at a component, or a folder renamed after the check,
// cannot send a write elsewhere. The data folder is checked this way before the program writes
// its first byte in it (the log, the single-instance socket and its lock, the preparation).

#include <QByteArray>
#include <QString>

struct stat;

namespace dravolt {

// An open folder: the descriptor (closed with the object) and the path it was asked by.
class CarpetaAbierta {
public:
    CarpetaAbierta() = default;
    CarpetaAbierta(int fd, const QString& ruta) : m_fd(fd), m_ruta(ruta) {}
    ~CarpetaAbierta();
    CarpetaAbierta(CarpetaAbierta&& otra) noexcept;
    CarpetaAbierta& operator=(CarpetaAbierta&& otra) noexcept;
    CarpetaAbierta(const CarpetaAbierta&) = delete;
    CarpetaAbierta& operator=(const CarpetaAbierta&) = delete;

    bool abierta() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    const QString& ruta() const { return m_ruta; }
    // The path of `nombre` inside it, for messages.
    QString ruta_de(const QString& nombre) const;
    // The same folder reached through the process's own descriptor (/proc/self/fd/N/nombre): a
    // path the system resolves to this folder whatever happened to its name since it was opened.
    QByteArray por_descriptor(const char* nombre) const;

private:
    int m_fd = -1;
    QString m_ruta;
};

// Why a folder was not opened.
struct FalloCarpeta {
    enum Tipo {
        Ninguno,
        NoExiste,       // a component is missing
        NoEsCarpeta,    // a component is a file, a pipe...
        EnlaceAjeno,    // a link of another account on the way
        EnlaceFinal,    // the folder itself is a link (refused where asked)
        Cambiable,      // other accounts may change a folder on the way (where asked)
        Sistema,        // the system refused (permission, too many links...)
    };
    Tipo tipo = Ninguno;
    QString donde;   // the component (as a path) where it stopped
    int error_sistema = 0;

    // The reason in Spanish, naming the place, to follow a colon ("no existe la carpeta /x").
    QString texto() const;
};

struct OpcionesCarpeta {
    bool creo_faltantes = false;      // missing folders are made, owner only
    bool sin_enlace_final = false;    // the folder itself may not be a link, even the account's own
    bool camino_estable = false;      // no folder on the way may be changed by another account
};

// Opens the folder `ruta` (relative paths from the current folder). Each component is opened with
// O_DIRECTORY|O_NOFOLLOW; a link on the way is followed only when it is this account's own or the
// system's (root's): another account cannot make a link owned by this one, so such a link is the
// user's choice, while any other account's link is refused. With `camino_estable`, a folder on the
// way that another account may change (its owner is another account, or others may write in it
// without the sticky bit protecting the next component) is refused too, so that the path keeps
// leading to the folder that was checked. Not open, with `fallo` set, otherwise.
CarpetaAbierta abro_carpeta(const QString& ruta, FalloCarpeta& fallo, const OpcionesCarpeta& opciones = {});

// What stands at a place where the program keeps a file of its own, as the end of a sentence
// ("es un enlace a otro lugar", "hay una tubería (FIFO)", "hay una carpeta", "pertenece a otra
// cuenta del equipo"...); empty for a plain file of this account.
QString lo_que_hay(const struct stat& st);
// The refusal of what stands at `ruta` where `espera` was expected ("un archivo común"), with
// what to do.
QString mensaje_lugar_ocupado(const QString& ruta, const struct stat& st, const QString& espera);

// Opens the plain file `nombre` of the folder (owner-only, made when missing), never through a
// link and never waiting on a pipe; `flags` adds the access mode (O_RDWR, O_WRONLY|O_APPEND).
// Anything else at the name (a link, a folder, a pipe, another account's file) is refused: -1,
// with `error` saying what is there.
int abro_archivo_propio(const CarpetaAbierta& carpeta, const char* nombre, int flags, QString& error);

// Writes a file at exactly the path a user named (or a configured folder holds), and nowhere else.
// The folder is opened as abro_carpeta does (another account's link on the way is refused); in
// it, a link at the name, anything but a plain file of this account, or a folder of another
// account that others may write is refused. The data go to a new file made there exclusively,
// written, flushed to disk and renamed to the name inside the same open folder: a reader never
// finds half a file, and no work file is left on any failure. Empty when written, else the
// reason in Spanish.
QString escribo_archivo_pedido(const QString& archivo, const QByteArray& datos);

}  // namespace dravolt
