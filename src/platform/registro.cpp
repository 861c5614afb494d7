#include "platform/registro.h"

#include "platform/carpetas.h"
#include "platform/codificacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QSet>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace dravolt {

namespace {

Q_LOGGING_CATEGORY(lcRegistro, "dravolt.registro")

enum class Tipo { Texto, Entero, Otro };

struct Valor {
    QString nombre;
    Tipo tipo = Tipo::Texto;
    QString texto;
    qint32 entero = 0;
    QString crudo;      // a value of another kind, as it stands in the file after the "="
    QStringList comentarios;   // the comment lines right above it, kept as they were written
};

struct Clave {
    QString ruta;
    std::vector<Valor> valores;
    QStringList comentarios;   // the comment lines right above its header
};

struct Contenido {
    std::vector<Clave> claves;
    QStringList comentarios_inicio;   // above the first key (the file's own heading)
    QStringList comentarios_fin;      // below the last value
};

bool igual(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// The key path with its separators tidied ("\\a\\\\b\\" is "a\\b"); nothing when it is empty or
// holds a control character, which the file could not keep on one line.
std::optional<QString> normalizo_ruta(const QString& clave)
{
    const QStringList partes = clave.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (partes.isEmpty())
        return std::nullopt;
    for (const QString& p : partes)
        for (const QChar c : p)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return std::nullopt;
    return partes.join(QLatin1Char('\\'));
}

// `ruta` lies below `base` (not equal to it).
bool esta_debajo(const QString& ruta, const QString& base)
{
    return ruta.size() > base.size() && ruta.at(base.size()) == QLatin1Char('\\')
           && igual(ruta.left(base.size()), base);
}

Clave* busco_clave(Contenido& c, const QString& ruta)
{
    for (Clave& k : c.claves)
        if (igual(k.ruta, ruta))
            return &k;
    return nullptr;
}

const Clave* busco_clave(const Contenido& c, const QString& ruta)
{
    return busco_clave(const_cast<Contenido&>(c), ruta);
}

bool existe(const Contenido& c, const QString& ruta)
{
    for (const Clave& k : c.claves)
        if (igual(k.ruta, ruta) || esta_debajo(k.ruta, ruta))
            return true;
    return false;
}

Valor* busco_valor(Clave& k, const QString& nombre)
{
    for (Valor& v : k.valores)
        if (igual(v.nombre, nombre))
            return &v;
    return nullptr;
}

const Valor* busco_valor(const Clave& k, const QString& nombre)
{
    return busco_valor(const_cast<Clave&>(k), nombre);
}

// --- the file's text ---------------------------------------------------------------------------

QString escapo(const QString& s)
{
    QString r;
    r.reserve(s.size() + 2);
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            r += QLatin1String("\\\\");
        else if (u == u'"')
            r += QLatin1String("\\\"");
        else if (u == u'\n')
            r += QLatin1String("\\n");
        else if (u == u'\r')
            r += QLatin1String("\\r");
        else if (u == u'\t')
            r += QLatin1String("\\t");
        else if (u < 0x20 || u == 0x7f)
            r += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            r += c;
    }
    return QLatin1Char('"') + r + QLatin1Char('"');
}

int valor_hex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads the quoted text that opens at `pos`; returns the position after the closing quote, or
// -1 when the text is not closed.
qsizetype leo_entrecomillado(const QString& l, qsizetype pos, QString& salida)
{
    salida.clear();
    qsizetype i = pos + 1;
    while (i < l.size()) {
        const QChar c = l.at(i);
        if (c == QLatin1Char('"'))
            return i + 1;
        if (c == QLatin1Char('\\') && i + 1 < l.size()) {
            const QChar e = l.at(i + 1);
            if (e == QLatin1Char('n')) {
                salida += QLatin1Char('\n');
            } else if (e == QLatin1Char('r')) {
                salida += QLatin1Char('\r');
            } else if (e == QLatin1Char('t')) {
                salida += QLatin1Char('\t');
            } else if (e == QLatin1Char('x') && i + 3 < l.size() && valor_hex(l.at(i + 2)) >= 0
                       && valor_hex(l.at(i + 3)) >= 0) {
                salida += QChar(char16_t(valor_hex(l.at(i + 2)) * 16 + valor_hex(l.at(i + 3))));
                i += 2;
            } else {
                salida += e;
            }
            i += 2;
            continue;
        }
        salida += c;
        ++i;
    }
    return -1;
}

bool solo_blancos(const QString& s, qsizetype desde)
{
    for (qsizetype i = desde; i < s.size(); ++i)
        if (!s.at(i).isSpace())
            return false;
    return true;
}

// One `name=data` line; false when the line is not one.
bool leo_linea_valor(const QString& l, Valor& v)
{
    qsizetype igual_en;
    if (l.startsWith(QLatin1Char('"'))) {
        const qsizetype fin = leo_entrecomillado(l, 0, v.nombre);
        if (fin < 0)
            return false;
        igual_en = fin;
        while (igual_en < l.size() && l.at(igual_en).isSpace())
            ++igual_en;
        if (igual_en >= l.size() || l.at(igual_en) != QLatin1Char('='))
            return false;
    } else {
        igual_en = l.indexOf(QLatin1Char('='));
        if (igual_en <= 0)
            return false;
        v.nombre = l.left(igual_en).trimmed();
        if (v.nombre.isEmpty())
            return false;
    }
    const QString datos = l.mid(igual_en + 1).trimmed();
    if (datos.startsWith(QLatin1Char('"'))) {
        QString texto;
        const qsizetype fin = leo_entrecomillado(datos, 0, texto);
        if (fin > 0 && solo_blancos(datos, fin)) {
            v.tipo = Tipo::Texto;
            v.texto = texto;
            return true;
        }
    } else if (datos.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QString hex = datos.mid(6);
        bool ok = false;
        const uint n = hex.toUInt(&ok, 16);
        if (ok && !hex.isEmpty() && hex.size() <= 8 && valor_hex(hex.at(0)) >= 0) {
            v.tipo = Tipo::Entero;
            v.entero = static_cast<qint32>(n);
            return true;
        }
    }
    v.tipo = Tipo::Otro;
    v.crudo = datos;
    return true;
}

Contenido interpreto(const QString& texto)
{
    Contenido c;
    Clave* actual = nullptr;
    // Comment lines travel with the key or value below them, so a write keeps them in place.
    QStringList pendientes;
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    for (QString l : lineas) {
        l = l.trimmed();
        if (l.isEmpty())
            continue;
        if (l.startsWith(QLatin1Char(';')) || l.startsWith(QLatin1Char('#'))) {
            pendientes << l;
            continue;
        }
        if (l.startsWith(QLatin1Char('[')) && l.endsWith(QLatin1Char(']'))) {
            actual = nullptr;
            const auto ruta = normalizo_ruta(l.mid(1, l.size() - 2));
            if (!ruta)
                continue;
            actual = busco_clave(c, *ruta);
            if (!actual) {
                if (c.claves.empty()) {
                    c.comentarios_inicio = pendientes;
                    pendientes.clear();
                }
                c.claves.push_back(Clave{*ruta, {}, pendientes});
                actual = &c.claves.back();
            } else {
                actual->comentarios << pendientes;
            }
            pendientes.clear();
            continue;
        }
        if (!actual)
            continue;
        Valor v;
        if (!leo_linea_valor(l, v))
            continue;
        v.comentarios = pendientes;
        pendientes.clear();
        if (Valor* previo = busco_valor(*actual, v.nombre)) {
            v.comentarios = previo->comentarios + v.comentarios;
            *previo = v;                      // a name given twice: the later line holds
        } else {
            actual->valores.push_back(v);
        }
    }
    if (c.claves.empty())
        c.comentarios_inicio = pendientes;
    else
        c.comentarios_fin = pendientes;
    return c;
}

QString escribo(const Contenido& c, Colmena colmena)
{
    QString t;
    if (c.comentarios_inicio.isEmpty()) {
        t = colmena == Colmena::Usuario ? QStringLiteral("; Dravolt: HKEY_CURRENT_USER\n")
                                        : QStringLiteral("; Dravolt: HKEY_LOCAL_MACHINE\n");
        t += QStringLiteral("; \"nombre\"=\"texto\" o \"nombre\"=dword:hexadecimal\n");
    } else {
        t = c.comentarios_inicio.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    for (const Clave& k : c.claves) {
        t += QLatin1Char('\n');
        for (const QString& comentario : k.comentarios)
            t += comentario + QLatin1Char('\n');
        t += QLatin1Char('[') + k.ruta + QLatin1String("]\n");
        for (const Valor& v : k.valores) {
            for (const QString& comentario : v.comentarios)
                t += comentario + QLatin1Char('\n');
            t += escapo(v.nombre) + QLatin1Char('=');
            switch (v.tipo) {
            case Tipo::Texto:
                t += escapo(v.texto);
                break;
            case Tipo::Entero:
                t += QStringLiteral("dword:%1").arg(static_cast<quint32>(v.entero), 8, 16, QLatin1Char('0'));
                break;
            case Tipo::Otro:
                t += v.crudo;
                break;
            }
            t += QLatin1Char('\n');
        }
    }
    if (!c.comentarios_fin.isEmpty())
        t += QLatin1Char('\n') + c.comentarios_fin.join(QLatin1Char('\n')) + QLatin1Char('\n');
    return t;
}

// --- reading and writing the file --------------------------------------------------------------

QString texto_errno(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

void aviso_una_vez(const QString& archivo, const QString& motivo)
{
    static QMutex m;
    static QSet<QString> avisados;
    QMutexLocker l(&m);
    if (avisados.contains(archivo))
        return;
    avisados.insert(archivo);
    qCWarning(lcRegistro).noquote() << "No se puede leer el registro" << archivo << ":" << motivo;
}

// The file's bytes as they stand; false when the file exists but cannot be read (a missing file
// reads as no bytes). `st`, when given, receives the identity of what was read (zero when
// nothing was). Plain system calls: a start-up reads the hive some twenty times.
bool leo_bytes(const QString& archivo, QByteArray& datos, struct stat* st)
{
    datos.clear();
    struct stat propio {};
    if (!st)
        st = &propio;
    *st = {};
    const QByteArray ruta = QFile::encodeName(archivo);
    const int fd = ::open(ruta.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        struct stat existe {};
        if (::stat(ruta.constData(), &existe) != 0)
            return true;   // not there (or not to be seen): an empty hive
        aviso_una_vez(archivo, texto_errno(e));
        return false;
    }
    bool ok = ::fstat(fd, st) == 0;
    if (ok) {
        datos.resize(qsizetype(st->st_size));
        qsizetype leido = 0;
        for (;;) {
            if (leido == datos.size())
                datos.resize(datos.size() + 4096);   // grown since the look at its size
            const ssize_t n = ::read(fd, datos.data() + leido, size_t(datos.size() - leido));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            leido += n;
        }
        datos.resize(leido);
    }
    if (!ok) {
        aviso_una_vez(archivo, texto_errno(errno));
        datos.clear();
        *st = {};
    }
    ::close(fd);
    return ok;
}

Contenido interpreto_bytes(QByteArray datos)
{
    if (datos.startsWith("\xEF\xBB\xBF"))
        datos.remove(0, 3);
    // The program writes UTF-8; a file edited by hand in another editor may come in the Windows
    // code page, whose values must survive the next write as they read.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(datos);
    if (utf8.hasError())
        texto = texto_de_windows1252(datos);
    return interpreto(texto);
}

// False when the file exists but cannot be read; a missing file is an empty hive.
bool cargo(const QString& archivo, Contenido& c)
{
    QByteArray datos;
    const bool ok = leo_bytes(archivo, datos, nullptr);
    c = ok ? interpreto_bytes(datos) : Contenido{};
    return ok;
}

// --- the hives kept between reads --------------------------------------------------------------
//
// A start-up reads some twenty values: each read used to parse the whole file. The parsed hive
// is kept with the identity of the file it came from (device, inode, size, modification and
// change times to the nanosecond). The same identity only proves the same bytes when the file's
// times were already well in the past when it was read: a file changed in place within one tick
// of a coarse clock (2 s on some file systems) keeps its size and times. A file read less than
// that after its last change is read again at every read, and parsed again only when its bytes
// differ. The program's own writes forget the kept hive.

struct Identidad {
    dev_t dispositivo = 0;
    ino_t nodo = 0;
    off_t largo = 0;
    timespec modificado{};
    timespec cambiado{};

    static Identidad de(const struct stat& st)
    {
        return Identidad{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const Identidad& o) const
    {
        return dispositivo == o.dispositivo && nodo == o.nodo && largo == o.largo
               && modificado.tv_sec == o.modificado.tv_sec && modificado.tv_nsec == o.modificado.tv_nsec
               && cambiado.tv_sec == o.cambiado.tv_sec && cambiado.tv_nsec == o.cambiado.tv_nsec;
    }
};

// Coarsest clock of a file system the hives may live on (FAT counts modification times in 2 s).
constexpr qint64 kMargenRelojNs = 2'000'000'000;

qint64 en_ns(const timespec& t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

struct HiveGuardada {
    Identidad identidad;
    QByteArray datos;
    std::shared_ptr<const Contenido> contenido;
    bool confiable = false;   // read more than the clock's margin after the file's last change
};

struct Guardadas {
    std::mutex candado;
    std::unordered_map<std::string, HiveGuardada> por_archivo;
    int en_memoria = 0;   // ColmenasEnMemoria alive (under the lock)
};

Guardadas& guardadas()
{
    static Guardadas g;
    return g;
}

const std::shared_ptr<const Contenido>& colmena_vacia()
{
    static const auto vacia = std::make_shared<const Contenido>();
    return vacia;
}

void olvido_guardada(const QString& archivo)
{
    Guardadas& g = guardadas();
    std::lock_guard<std::mutex> l(g.candado);
    g.por_archivo.erase(QFile::encodeName(archivo).toStdString());
}

std::shared_ptr<const Contenido> leo_colmena(Colmena colmena)
{
    const QString archivo = archivo_colmena(colmena);
    const std::string clave = QFile::encodeName(archivo).toStdString();
    Guardadas& g = guardadas();
    struct stat st {};
    if (::stat(clave.c_str(), &st) != 0) {
        olvido_guardada(archivo);
        return colmena_vacia();   // a missing file is an empty hive
    }
    {
        std::lock_guard<std::mutex> l(g.candado);
        const auto it = g.por_archivo.find(clave);
        if (it != g.por_archivo.end() && (it->second.confiable || g.en_memoria > 0)
            && it->second.identidad == Identidad::de(st))
            return it->second.contenido;
    }
    // The time is taken before the bytes are read: a change made after the read gets a later
    // time, so another identity, once the read time is past the clock's margin.
    timespec ahora {};
    ::clock_gettime(CLOCK_REALTIME, &ahora);
    QByteArray datos;
    if (!leo_bytes(archivo, datos, &st) || st.st_ino == 0) {   // unreadable, or gone since the look
        olvido_guardada(archivo);
        return colmena_vacia();
    }
    HiveGuardada nueva;
    nueva.identidad = Identidad::de(st);
    nueva.confiable = en_ns(ahora) - std::max(en_ns(st.st_mtim), en_ns(st.st_ctim)) > kMargenRelojNs;
    nueva.datos = datos;
    {
        std::lock_guard<std::mutex> l(g.candado);
        const auto it = g.por_archivo.find(clave);
        if (it != g.por_archivo.end() && it->second.datos == datos)
            nueva.contenido = it->second.contenido;    // the same bytes: not parsed again
    }
    if (!nueva.contenido)
        nueva.contenido = std::make_shared<const Contenido>(interpreto_bytes(datos));
    std::shared_ptr<const Contenido> r = nueva.contenido;
    std::lock_guard<std::mutex> l(g.candado);
    g.por_archivo[clave] = std::move(nueva);
    return r;
}

}  // namespace

ColmenasEnMemoria::ColmenasEnMemoria()
{
    Guardadas& g = guardadas();
    std::lock_guard<std::mutex> l(g.candado);
    ++g.en_memoria;
}

ColmenasEnMemoria::~ColmenasEnMemoria()
{
    Guardadas& g = guardadas();
    std::lock_guard<std::mutex> l(g.candado);
    --g.en_memoria;
}

namespace {

// Why the last write of this thread failed.
QString& ultimo_fallo()
{
    thread_local QString motivo;
    return motivo;
}

// Writes the whole hive beside the file and renames it over the old one.
bool guardo(const QString& archivo, const Contenido& c, Colmena colmena, QString& motivo)
{
    const QFileInfo fi(archivo);
    QByteArray temporal = QFile::encodeName(fi.absolutePath() + QLatin1String("/.") + fi.fileName()
                                            + QLatin1String(".XXXXXX"));
    const int fd = ::mkstemp(temporal.data());   // created 0600
    if (fd < 0) {
        motivo = texto_errno(errno);
        return false;
    }
    const mode_t modo = colmena == Colmena::Usuario ? 0600 : 0644;
    const QByteArray datos = escribo(c, colmena).toUtf8();
    bool ok = ::fchmod(fd, modo) == 0;
    qsizetype escrito = 0;
    while (ok && escrito < datos.size()) {
        const ssize_t n = ::write(fd, datos.constData() + escrito, size_t(datos.size() - escrito));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            escrito += n;
    }
    if (ok && ::fsync(fd) != 0)
        ok = false;
    if (!ok)
        motivo = texto_errno(errno);
    if (::close(fd) != 0 && ok) {
        ok = false;
        motivo = texto_errno(errno);
    }
    if (ok && ::rename(temporal.constData(), QFile::encodeName(archivo).constData()) != 0) {
        ok = false;
        motivo = texto_errno(errno);
    }
    if (!ok)
        ::unlink(temporal.constData());
    return ok;
}

bool preparo_carpeta(Colmena colmena, const QString& carpeta)
{
    if (colmena == Colmena::Usuario)
        return creo_carpeta_privada(carpeta);
    return QDir().mkpath(carpeta);
}

// Re-reads the hive under its lock, lets `cambio` change it (it returns false when it changed
// nothing) and writes it back. False, logged, when any of that fails.
template <typename F>
bool modifico(Colmena colmena, const QString& clave, const QString& nombre, F&& cambio)
{
    const QString archivo = archivo_colmena(colmena);
    const QString carpeta = QFileInfo(archivo).absolutePath();
    auto fallo = [&](const QString& motivo) {
        ultimo_fallo() = motivo;
        qCWarning(lcRegistro).noquote() << "No se pudo grabar en el registro" << archivo << "clave" << clave
                                        << (nombre.isEmpty() ? QString() : QStringLiteral("valor ") + nombre)
                                        << ":" << motivo;
        return false;
    };
    if (!preparo_carpeta(colmena, carpeta))
        return fallo(QStringLiteral("no se puede crear la carpeta ") + carpeta);
    QLockFile candado(archivo + QLatin1String(".lock"));
    candado.setStaleLockTime(30000);
    if (!candado.tryLock(5000)) {
        return fallo(candado.error() == QLockFile::LockFailedError
                         ? QStringLiteral("otro proceso lo tiene bloqueado")
                         : QStringLiteral("no se puede crear el bloqueo"));
    }
    Contenido c;
    if (!cargo(archivo, c))
        return fallo(QStringLiteral("el archivo no se puede leer"));
    if (!cambio(c))
        return true;
    QString motivo;
    const bool grabado = guardo(archivo, c, colmena, motivo);
    olvido_guardada(archivo);
    if (!grabado)
        return fallo(motivo);
    return true;
}

bool grabo(Colmena colmena, const QString& clave, const QString& nombre, const Valor& nuevo)
{
    const auto ruta = normalizo_ruta(clave);
    if (!ruta) {
        qCWarning(lcRegistro).noquote() << "Clave de registro no válida:" << clave;
        return false;
    }
    return modifico(colmena, *ruta, nombre, [&](Contenido& c) {
        Clave* k = busco_clave(c, *ruta);
        if (!k) {
            c.claves.push_back(Clave{*ruta, {}, {}});
            k = &c.claves.back();
        }
        if (Valor* v = busco_valor(*k, nombre)) {
            const QString nombre_previo = v->nombre;   // the spelling it was created with
            const QStringList comentarios = v->comentarios;
            *v = nuevo;
            v->nombre = nombre_previo;
            v->comentarios = comentarios;
        } else {
            k->valores.push_back(nuevo);
        }
        return true;
    });
}

}  // namespace

QString motivo_ultimo_fallo_registro()
{
    return ultimo_fallo();
}

QString archivo_colmena(Colmena colmena)
{
    return colmena == Colmena::Usuario
               ? carpeta_configuracion_usuario() + QLatin1String("/user.ini")
               : carpeta_maquina() + QLatin1String("/machine.ini");
}

bool Registro::existe_clave(const QString& clave) const
{
    const auto ruta = normalizo_ruta(clave);
    return ruta && existe(*leo_colmena(m_colmena), *ruta);
}

bool Registro::existe_valor(const QString& clave, const QString& nombre) const
{
    const auto ruta = normalizo_ruta(clave);
    if (!ruta)
        return false;
    const Clave* k = busco_clave(*leo_colmena(m_colmena), *ruta);
    return k && busco_valor(*k, nombre);
}

namespace {

// A value of the key at `ruta` in a hive as read.
template <typename T, typename F>
LecturaRegistro<T> leo_en(const Contenido& c, const QString& ruta, const QString& nombre, Tipo tipo, F&& dato)
{
    LecturaRegistro<T> r;
    if (!existe(c, ruta))
        return r;
    r.estado = EstadoLectura::SinValor;
    const Clave* k = busco_clave(c, ruta);
    const Valor* v = k ? busco_valor(*k, nombre) : nullptr;
    if (!v)
        return r;
    if (v->tipo != tipo) {
        r.estado = EstadoLectura::OtroTipo;
        return r;
    }
    r.estado = EstadoLectura::Leido;
    r.valor = dato(*v);
    return r;
}

template <typename T, typename F>
LecturaRegistro<T> leo(Colmena colmena, const QString& clave, const QString& nombre, Tipo tipo, F&& dato)
{
    const auto ruta = normalizo_ruta(clave);
    if (!ruta)
        return LecturaRegistro<T>{};
    return leo_en<T>(*leo_colmena(colmena), *ruta, nombre, tipo, dato);
}

QString texto_de(const Valor& v)
{
    return v.texto;
}

}  // namespace

LecturaRegistro<QString> Registro::leo_texto(const QString& clave, const QString& nombre) const
{
    return leo<QString>(m_colmena, clave, nombre, Tipo::Texto, texto_de);
}

std::vector<LecturaRegistro<QString>> Registro::leo_textos(const QString& clave, const QStringList& nombres) const
{
    std::vector<LecturaRegistro<QString>> r(static_cast<size_t>(nombres.size()));
    const auto ruta = normalizo_ruta(clave);
    if (!ruta)
        return r;
    const auto c = leo_colmena(m_colmena);   // one look at the file for every name
    for (qsizetype i = 0; i < nombres.size(); ++i)
        r[static_cast<size_t>(i)] = leo_en<QString>(*c, *ruta, nombres.at(i), Tipo::Texto, texto_de);
    return r;
}

LecturaRegistro<int> Registro::leo_entero(const QString& clave, const QString& nombre) const
{
    return leo<int>(m_colmena, clave, nombre, Tipo::Entero, [](const Valor& v) { return int(v.entero); });
}

bool Registro::creo_clave(const QString& clave)
{
    const auto ruta = normalizo_ruta(clave);
    if (!ruta) {
        qCWarning(lcRegistro).noquote() << "Clave de registro no válida:" << clave;
        return false;
    }
    if (existe(*leo_colmena(m_colmena), *ruta))
        return true;
    return modifico(m_colmena, *ruta, QString(), [&](Contenido& c) {
        if (existe(c, *ruta))
            return false;
        c.claves.push_back(Clave{*ruta, {}, {}});
        return true;
    });
}

bool Registro::grabo_texto(const QString& clave, const QString& nombre, const QString& valor)
{
    Valor v;
    v.nombre = nombre;
    v.tipo = Tipo::Texto;
    v.texto = valor;
    return grabo(m_colmena, clave, nombre, v);
}

bool Registro::grabo_entero(const QString& clave, const QString& nombre, int valor)
{
    Valor v;
    v.nombre = nombre;
    v.tipo = Tipo::Entero;
    v.entero = valor;
    return grabo(m_colmena, clave, nombre, v);
}

bool Registro::borro_valor(const QString& clave, const QString& nombre)
{
    const auto ruta = normalizo_ruta(clave);
    if (!ruta)
        return false;
    return modifico(m_colmena, *ruta, nombre, [&](Contenido& c) {
        Clave* k = busco_clave(c, *ruta);
        if (!k)
            return false;
        for (auto it = k->valores.begin(); it != k->valores.end(); ++it) {
            if (igual(it->nombre, nombre)) {
                k->valores.erase(it);
                return true;
            }
        }
        return false;
    });
}

bool Registro::borro_clave(const QString& clave)
{
    const auto ruta = normalizo_ruta(clave);
    if (!ruta)
        return false;
    return modifico(m_colmena, *ruta, QString(), [&](Contenido& c) {
        const auto antes = c.claves.size();
        std::erase_if(c.claves, [&](const Clave& k) { return igual(k.ruta, *ruta) || esta_debajo(k.ruta, *ruta); });
        return c.claves.size() != antes;
    });
}

QStringList Registro::subclaves(const QString& clave) const
{
    QStringList r;
    const auto ruta = normalizo_ruta(clave);
    if (!ruta)
        return r;
    const auto c = leo_colmena(m_colmena);
    for (const Clave& k : c->claves) {
        if (!esta_debajo(k.ruta, *ruta))
            continue;
        const QString hija = k.ruta.mid(ruta->size() + 1).section(QLatin1Char('\\'), 0, 0);
        bool ya = false;
        for (const QString& s : r)
            ya = ya || igual(s, hija);
        if (!ya)
            r << hija;
    }
    return r;
}

QStringList Registro::nombres_valores(const QString& clave) const
{
    QStringList r;
    const auto ruta = normalizo_ruta(clave);
    if (!ruta)
        return r;
    const auto c = leo_colmena(m_colmena);
    if (const Clave* k = busco_clave(*c, *ruta))
        for (const Valor& v : k->valores)
            r << v.nombre;
    return r;
}

}  // namespace dravolt
