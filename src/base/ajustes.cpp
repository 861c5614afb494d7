#include "base/ajustes.h"

#include "platform/carpetas.h"
#include "platform/registro.h"
#include "platform/version_programa.h"
#include "base/funciones.h"
#include "base/listados_ini.h"
#include "base/reloj.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <optional>

namespace dravolt {

namespace {

const QString& raiz_veltrasco()
{
    static const QString r = QStringLiteral("Software\\Veltrasco\\");
    return r;
}

bool igual(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

[[noreturn]] void tipo_invalido(const QString& nombre)
{
    throw ErrorRegistro(QStringLiteral("Tipo de dato inválido para '%1'").arg(nombre));
}

// A text value of the user hive; a value of another type raises.
QString leo_texto_usuario(const QString& clave, const QString& nombre)
{
    const auto l = Registro(Colmena::Usuario).leo_texto(clave, nombre);
    if (l.estado == EstadoLectura::OtroTipo)
        tipo_invalido(nombre);
    return l.valor;
}

// A setting of the user hive with a built-in default; a missing, empty or unreadable value gives
// the default, and nothing is written.
QString leo_con_defecto(const char* nombre, const char* por_defecto)
{
    const auto l = Registro(Colmena::Usuario).leo_texto(clave_programa(), QLatin1String(nombre));
    return l.leido() && !l.valor.isEmpty() ? l.valor : QString::fromLatin1(por_defecto);
}

// The file's name of a path written with either separator.
QString nombre_de_archivo(const QString& ruta)
{
    const qsizetype i = std::max(ruta.lastIndexOf(QLatin1Char('/')), ruta.lastIndexOf(QLatin1Char('\\')));
    return ruta.mid(i + 1);
}

// The ini base name of the registry copies: the file's name without its extension, or the
// program's name when no file is named.
QString nombre_base_ini(const QString& archivo)
{
    if (archivo.isEmpty())
        return nombre_programa();
    const QString nombre = nombre_de_archivo(archivo);
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    return punto > 0 ? nombre.left(punto) : nombre;
}

// The folder listings kept while a ListadosEnMemoria exists, by folder and name looked for.
struct Listados {
    int niveles = 0;
    QHash<QString, QStringList> por_carpeta;
    QHash<QString, QString> hallados;   // each file looked for: where it was found (empty: nowhere)
};

Listados& listados()
{
    static Listados l;
    return l;
}

// The files of the folder whose names can equal `nombre` without regard to case, in name order.
QStringList candidatos(const QDir& d, const QString& nombre)
{
    // Each entry's name compared with the one looked for: only the entries that match are kept
    // and sorted, not a whole large folder (the current one may be any), and no pattern is built.
    const auto listo = [&] {
        QStringList r;
        QDirIterator it(d.absolutePath(), QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            if (igual(it.fileName(), nombre))
                r << it.fileName();
        }
        r.sort();   // in name order, as a sorted listing gives them
        return r;
    };
    Listados& l = listados();
    if (l.niveles == 0)
        return listo();
    const QString clave = d.absolutePath() + QLatin1Char('/') + nombre.toLower();
    auto it = l.por_carpeta.find(clave);
    if (it == l.por_carpeta.end())
        it = l.por_carpeta.insert(clave, listo());
    return *it;
}

// A file of the folder whose name equals `nombre` without regard to case (the exact spelling
// first, then the first in name order); empty when there is none.
QString busco_sin_caso(const QString& carpeta, const QString& nombre)
{
    if (nombre.isEmpty() || carpeta.isEmpty())
        return QString();
    const QDir d(carpeta);
    if (QFileInfo(d.filePath(nombre)).isFile())
        return d.filePath(nombre);
    for (const QString& e : candidatos(d, nombre))
        if (igual(e, nombre))
            return d.filePath(e);
    return QString();
}

// The file's text lines: a byte-order mark says the encoding, else UTF-8 when the bytes are
// valid UTF-8, else Windows-1252. Lines end at CR LF, LF or CR.
std::optional<QStringList> leo_lineas(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray datos = f.readAll();
    QString texto;
    if (datos.startsWith("\xEF\xBB\xBF")) {
        texto = QString::fromUtf8(datos.mid(3));
    } else if (datos.startsWith("\xFF\xFE") || datos.startsWith("\xFE\xFF")) {
        QStringDecoder d(datos.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        texto = d.decode(datos.mid(2));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        texto = utf8.decode(datos);
        if (utf8.hasError()) {
            QStringDecoder ansi("windows-1252");
            texto = ansi.isValid() ? QString(ansi.decode(datos)) : QString::fromLatin1(datos);
        }
    }
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lineas = texto.split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

// The text after the "=" that ends a line's key name (the first one outside double quotes),
// unchanged; empty when the line has none.
QString valor_de_linea(const QString& linea)
{
    bool entre_comillas = false;
    for (qsizetype i = 0; i < linea.size(); ++i) {
        const QChar c = linea.at(i);
        if (c == QLatin1Char('"'))
            entre_comillas = !entre_comillas;
        else if (c == QLatin1Char('=') && !entre_comillas)
            return linea.mid(i + 1);
    }
    return QString();
}

// busco_archivo_ini without what is kept.
QString busco_archivo_ini_ahora(const QString& archivo)
{
    if (archivo.isEmpty()) {
        const QString aqui = busco_sin_caso(QDir::currentPath(), archivo_ini_programa());
        return aqui.isEmpty() ? busco_sin_caso(doy_directorio_windows(), archivo_ini_programa()) : aqui;
    }
    const QString nombre = nombre_de_archivo(archivo);
    if (!archivo.contains(QLatin1Char('\\'))) {
        const QFileInfo fi(archivo);
        if (fi.isFile())
            return archivo;
        const QString alli = busco_sin_caso(fi.path(), nombre);
        if (!alli.isEmpty())
            return alli;
    }
    return busco_sin_caso(doy_directorio_windows(), nombre);
}

// The key's value in the ini file, or nothing when the file, the section or the key is missing.
// The section starts after the first line equal, without regard to case and untrimmed, to
// "[section]"; the key is looked for from there to the end of the file, past later headers.
std::optional<QString> busco_en_ini(const QString& archivo, const QString& seccion, const QString& clave,
                                    bool recorto_nombres)
{
    const QString ruta = busco_archivo_ini(archivo);
    if (ruta.isEmpty())
        return std::nullopt;
    const auto lineas = leo_lineas(ruta);
    if (!lineas)
        return std::nullopt;
    const QString cabezal = QLatin1Char('[') + seccion + QLatin1Char(']');
    qsizetype i = 0;
    while (i < lineas->size() && !igual(lineas->at(i), cabezal))
        ++i;
    if (i >= lineas->size())
        return std::nullopt;
    for (++i; i < lineas->size(); ++i) {
        const QString& l = lineas->at(i);
        if (igual(doy_campo(l, 1, QLatin1Char('='), recorto_nombres), clave))
            return valor_de_linea(l);
    }
    return std::nullopt;
}

}  // namespace

// --- program identity ---------------------------------------------------------------------------

QString nombre_programa()
{
    return QStringLiteral("Dravolt");
}

QString clave_programa()
{
    return raiz_veltrasco() + nombre_programa();
}

QString archivo_ini_programa()
{
    return nombre_programa() + QLatin1String(".ini");
}

// --- values of the program key ------------------------------------------------------------------

QString leo_registro(const QString& nombre)
{
    return leo_texto_usuario(clave_programa(), nombre);
}

QStringList leo_registros(const QStringList& nombres, const std::function<void(const QString& nombre)>& otro_tipo)
{
    const auto lecturas = Registro(Colmena::Usuario).leo_textos(clave_programa(), nombres);
    QStringList r;
    r.reserve(nombres.size());
    for (qsizetype i = 0; i < nombres.size(); ++i) {
        const auto& l = lecturas[static_cast<size_t>(i)];
        if (l.estado == EstadoLectura::OtroTipo) {
            if (!otro_tipo)
                tipo_invalido(nombres.at(i));
            otro_tipo(nombres.at(i));
        }
        r << l.valor;
    }
    return r;
}

bool grabo_registro(const QString& nombre, const QString& valor)
{
    return Registro(Colmena::Usuario).grabo_texto(clave_programa(), nombre, valor);
}

int leo_registro_entero(const QString& nombre)
{
    Registro r(Colmena::Usuario);
    const auto l = r.leo_entero(clave_programa(), nombre);
    switch (l.estado) {
    case EstadoLectura::Leido:
        return l.valor;
    case EstadoLectura::SinClave:
        return 0;
    case EstadoLectura::SinValor:
    case EstadoLectura::OtroTipo:
        r.grabo_entero(clave_programa(), nombre, 0);
        return 0;
    }
    return 0;
}

bool grabo_registro_entero(const QString& nombre, int valor)
{
    return Registro(Colmena::Usuario).grabo_entero(clave_programa(), nombre, valor);
}

int leo_registro_entero_maquina(const QString& nombre)
{
    Registro r(Colmena::Maquina);
    const auto l = r.leo_entero(clave_programa(), nombre);
    if (l.estado == EstadoLectura::OtroTipo)
        r.grabo_entero(clave_programa(), nombre, 0);   // a refused write is logged there
    return l.leido() ? l.valor : 0;
}

bool grabo_registro_entero_maquina(const QString& nombre, int valor)
{
    return Registro(Colmena::Maquina).grabo_entero(clave_programa(), nombre, valor);
}

QString doy_driver_bd()
{
    QString s = leo_registro(QStringLiteral("DBD"));
    if (s.isEmpty()) {
        s = QStringLiteral("FDC");
        grabo_registro(QStringLiteral("DBD"), s);
    }
    return s;
}

bool es_modo_desa()
{
    try {
        return leo_registro_entero(QStringLiteral("DESA")) == 1;
    } catch (...) {
        return false;
    }
}

namespace {

QString clave_cfg(const QString& seccion)
{
    // Built with the program name in capitals: the same key, as key paths ignore case.
    return raiz_veltrasco() + nombre_programa().toUpper() + QLatin1String("\\CFG\\") + seccion;
}

}  // namespace

bool grabo_registro_cfg(const QString& seccion, const QString& nombre, const QString& valor)
{
    return Registro(Colmena::Usuario).grabo_texto(clave_cfg(seccion), nombre, valor);
}

QString leo_registro_cfg(const QString& seccion, const QString& nombre)
{
    const QString s = leo_texto_usuario(clave_cfg(seccion), nombre);
    if (!s.isEmpty())
        return s;
    return leo_ini(QString(), seccion, nombre);
}

// --- settings that replace built-in secrets and defaults -----------------------------------------

QString usuario_bd_configurado()
{
    return leo_con_defecto(VALOR_USUARIO_BD, "jazjcq");
}

QString clave_bd_defecto_configurada()
{
    return leo_con_defecto(VALOR_CLAVE_BD_DEFECTO, "quobrenit");
}

QString clave_lista_plantillas_configurada()
{
    return leo_con_defecto(VALOR_CLAVE_LISTA_PLANTILLAS, "pavindo");
}

// --- ini files ------------------------------------------------------------------------------------

QString leo_ini_registro(const QString& archivo, const QString& seccion, const QString& clave)
{
    return leo_ini_registros(archivo, seccion, {clave}).front();
}

QStringList leo_ini_registros(const QString& archivo, const QString& seccion, const QStringList& claves)
{
    const QString ruta = raiz_veltrasco() + nombre_base_ini(archivo) + QLatin1String("\\Ini\\") + seccion;
    Registro r(Colmena::Usuario);
    const auto lecturas = r.leo_textos(ruta, claves);
    QStringList valores;
    valores.reserve(claves.size());
    for (qsizetype i = 0; i < claves.size(); ++i) {
        const QString& clave = claves.at(i);
        const auto& l = lecturas[static_cast<size_t>(i)];
        if (l.estado == EstadoLectura::OtroTipo)
            tipo_invalido(clave);
        QString valor = l.valor;
        if (valor.isEmpty()) {
            if (const auto en_archivo = busco_en_ini(archivo, seccion, clave, true)) {
                r.grabo_texto(ruta, clave, *en_archivo);
                valor = *en_archivo;
            } else if (!l.leido()) {
                r.grabo_texto(ruta, clave, QString());   // the key and an empty value, as a first read leaves them
            }
        }
        valores << valor;
    }
    return valores;
}

QString leo_ini_archivo(const QString& archivo, const QString& seccion, const QString& clave)
{
    return busco_en_ini(archivo, seccion, clave, true).value_or(QString());
}

QString leo_ini(const QString& archivo, const QString& seccion, const QString& clave)
{
    return busco_en_ini(archivo, seccion, clave, false).value_or(QString());
}

ListadosEnMemoria::ListadosEnMemoria()
{
    ++listados().niveles;
}

ListadosEnMemoria::~ListadosEnMemoria()
{
    if (--listados().niveles == 0) {
        listados().por_carpeta.clear();
        listados().hallados.clear();
    }
}

QString busco_archivo_ini(const QString& archivo)
{
    Listados& l = listados();
    if (l.niveles == 0)
        return busco_archivo_ini_ahora(archivo);
    // The same file is looked for once: the folders it may be in, as they stand now, are part
    // of what is kept.
    const QString clave = archivo + QChar(0) + QDir::currentPath() + QChar(0) + doy_directorio_windows();
    auto it = l.hallados.constFind(clave);
    if (it == l.hallados.cend())
        it = l.hallados.insert(clave, busco_archivo_ini_ahora(archivo));
    return *it;
}

QString doy_directorio_windows()
{
    return carpeta_maquina();
}

QString doy_dir_windows()
{
    return carpeta_maquina();
}

void separo_campos(QStringList& lista, const QString& texto, QChar delimitador)
{
    separo_en_lista(lista, texto, delimitador, true);
}

QString doy_campo(const QString& texto, int n, QChar delimitador, bool recortado)
{
    return doy_campo_delimitado(texto, n, delimitador, recortado);
}

// --- version and season ---------------------------------------------------------------------------

QString corto_version(const QString& version, int n)
{
    if (version.isEmpty() || n <= 0)
        return QString();
    QStringList partes = version.split(QLatin1Char('.'));
    while (partes.size() < 4)
        partes << QStringLiteral("0");
    return partes.mid(0, std::min(n, 4)).join(QLatin1Char('.'));
}

QString doy_version(int n)
{
    return corto_version(QString::fromLatin1(version_programa()), n);
}

bool es_temporada_fiestas(const QDate& fecha)
{
    return (fecha.month() == 12 && fecha.day() >= 20) || (fecha.month() == 1 && fecha.day() <= 6);
}

bool es_temporada_fiestas()
{
    return es_temporada_fiestas(hoy());
}

}  // namespace dravolt
