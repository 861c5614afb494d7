/*
 * Finds out which spreadsheet programs the desktop offers, starts them on a file, and provides the
 * folder and names for the files to open. Callers reach detection, choice and opening through one
 * shared EntornoPlanilla, whose steps can be replaced one by one and restored. The default steps
 * query xdg-mime and the PATH, and start the program detached, so it outlives this one. File names
 * are reserved by creating the file, not merely by checking that it is absent.
 */
#include "spreadsheets/programas_planilla.h"

#include "platform/carpetas.h"
#include "base/reloj.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>

#include <optional>

namespace dravolt {

Q_DECLARE_LOGGING_CATEGORY(lcPlanilla)

namespace {

constexpr int kEsperaXdgMime = 5000;    // ms

EntornoPlanilla entorno_por_defecto()
{
    EntornoPlanilla e;
    e.detecto = detecto_programas;
    // With -1 as the answer, TCeldas::Detector leaves Tipo as it is when both programs are
    // installed.
    e.elijo = [](const QStringList&) { return -1; };
    e.abro = abro_planilla_con_programa;
    return e;
}

EntornoPlanilla& entorno_actual()
{
    // Built on first use, so it is ready even if another static object asks for it during
    // start-up.
    static EntornoPlanilla e = entorno_por_defecto();
    return e;
}

bool inicio_separado(const QString& programa, const QStringList& argumentos, QString* error)
{
    // Success means only that the process started; whether it could open the file is not known
    // here.
    if (QProcess::startDetached(programa, argumentos))
        return true;
    qCWarning(lcPlanilla) << "no se pudo iniciar" << programa;
    if (error)
        *error = QStringLiteral("no se pudo iniciar ") + programa;
    return false;
}

}  // namespace

const EntornoPlanilla& entorno_planilla()
{
    return entorno_actual();
}

EntornoPlanilla instalo_entorno_planilla(const EntornoPlanilla& entorno)
{
    // Copied before anything changes, so the caller can put back the whole set even if it replaced
    // a single step.
    EntornoPlanilla previo = entorno_actual();
    if (entorno.detecto)
        entorno_actual().detecto = entorno.detecto;
    if (entorno.elijo)
        entorno_actual().elijo = entorno.elijo;
    if (entorno.abro)
        entorno_actual().abro = entorno.abro;
    return previo;
}

void restauro_entorno_planilla()
{
    entorno_actual() = entorno_por_defecto();
}

// ---- Detection ----

namespace {

// The desktop entry xdg-mime names as the default program for the type: an empty text when it
// names none; nothing when xdg-mime is missing or does not answer within a few seconds.
std::optional<QString> consulto_programa(const QString& tipo_mime)
{
    const QString xdg_mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdg_mime.isEmpty())
        return std::nullopt;
    QProcess p;
    p.setProgram(xdg_mime);
    p.setArguments({QStringLiteral("query"), QStringLiteral("default"), tipo_mime});
    // With the null device as input, the tool cannot sit waiting for something to be typed.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    // This blocks the calling thread, for up to about six seconds with the wait after kill(). It
    // is also false when the process could not start.
    if (!p.waitForFinished(kEsperaXdgMime)) {
        p.kill();
        p.waitForFinished(1000);
        qCWarning(lcPlanilla) << "xdg-mime no respondió";
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    // A normal end with an error code counts as "none named", not as "unknown"; sin_programa_para
    // depends on that difference.
    if (p.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

}  // namespace

QString programa_xlsx_predeterminado()
{
    // Merges "none" and "unknown" into an empty text; use sin_programa_para where the two must be
    // told apart.
    return consulto_programa(QString::fromLatin1(MIME_XLSX)).value_or(QString());
}

bool sin_programa_para(const QString& tipo_mime)
{
    const auto programa = consulto_programa(tipo_mime);
    return programa && programa->isEmpty();
}

QString ejecutable_calc()
{
    for (const char* nombre : {"soffice", "libreoffice"}) {
        const QString ruta = QStandardPaths::findExecutable(QLatin1String(nombre));
        if (!ruta.isEmpty())
            return ruta;
    }
    return QString();
}

ProgramasInstalados detecto_programas()
{
    ProgramasInstalados hay;
    hay.programa_xlsx = !programa_xlsx_predeterminado().isEmpty();
    hay.calc = !ejecutable_calc().isEmpty();
    return hay;
}

// ---- Opening ----

bool abro_con_calc(const QString& archivo, QString* error)
{
    const QString calc = ejecutable_calc();
    if (calc.isEmpty()) {
        if (error)
            *error = QStringLiteral("no se encontró soffice ni libreoffice");
        return false;
    }
    // An absolute path does not depend on the working folder, and as it starts with "/" it cannot
    // be read as an option.
    return inicio_separado(calc, {QStringLiteral("--calc"), QFileInfo(archivo).absoluteFilePath()}, error);
}

bool abro_planilla_con_programa(int tipo, const QString& archivo, QString* error)
{
    if (tipo == 1)
        return abro_con_calc(archivo, error);
    if (tipo != 0) {
        if (error)
            *error = QStringLiteral("programa desconocido");
        return false;
    }
    const QString xdg_open = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdg_open.isEmpty()) {
        if (error)
            *error = QStringLiteral("no se encontró xdg-open");
        return false;
    }
    return inicio_separado(xdg_open, {QFileInfo(archivo).absoluteFilePath()}, error);
}

// ---- Files ----

QString carpeta_planillas()
{
    return QDir(carpeta_datos()).filePath(QStringLiteral("planillas"));
}

QString nuevo_archivo_planilla()
{
    const QString carpeta = carpeta_planillas();
    if (!creo_carpeta_privada(carpeta))
        return QString();
    const QString base = QStringLiteral("Planilla-") + ahora().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QDir dir(carpeta);
    for (int n = 1; n <= 1000; ++n) {
        const QString nombre = base + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".xlsx");
        QFile f(dir.filePath(nombre));
        // NewOnly creates the file or fails if it exists, in one step, so two runs in the same
        // second cannot both get the name. `f` closes on return and the empty file remains.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return f.fileName();
        if (!f.exists())
            return QString();   // not taken, yet it cannot be created: the folder refuses
    }
    return QString();
}

QString limpio_nombre_archivo(const QString& nombre)
{
    static const QString prohibidos = QStringLiteral("/\\:*?\"<>|");
    QString r;
    for (QChar ch : nombre)
        r += (ch.unicode() < 0x20 || ch.unicode() == 0x7F || prohibidos.contains(ch)) ? QLatin1Char('_') : ch;
    // Runs after the replacement: "../x" has become ".._x" and ends as "_x".
    qsizetype i = 0;
    while (i < r.size() && (r[i] == QLatin1Char('.') || r[i].isSpace()))
        ++i;
    r.remove(0, i);
    // The limit counts UTF-16 units without the ".xlsx" added later. If unit 199 opens a surrogate
    // pair, the cut moves one back so as not to split the character. Trailing blanks and dots are
    // removed afterwards because the cut may expose new ones.
    if (r.size() > 200)
        r.truncate(r[199].isHighSurrogate() ? 199 : 200);
    while (!r.isEmpty() && (r.back() == QLatin1Char('.') || r.back().isSpace()))
        r.chop(1);
    return r.isEmpty() ? QStringLiteral("Planilla") : r;
}

}  // namespace dravolt
