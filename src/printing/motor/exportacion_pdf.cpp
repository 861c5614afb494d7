/*
 * Builds the PDF of a manifest or of a CRT and opens finished files on the desktop. Both exports
 * go through the same stages: refuse a document that may not go on paper, work out the destination
 * path, assemble the stored values, ask the user, then add pages to a motor::Documento that
 * escribo turns into a file. An empty string tells the caller that nothing was written, be it a
 * refusal, a failure or a No. ErrorBase is caught in the exports and shown as a message. The
 * opener held by abridor() is the one piece of state shared between calls.
 */
#include "printing/motor/exportacion_pdf.h"

#include "base/ajustes.h"
#include "base/bitacora.h"
#include "base/carpetas_trabajo.h"
#include "base/errores.h"
#include "base/mensajes.h"
#include "base/pregunta_ok.h"
#include "database/te_config.h"
#include "database/vtxquery.h"
#include "spreadsheets/programas_planilla.h"
#include "crt/desglose_mic.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "printing/datos_impresion.h"
#include "printing/motor/motor.h"
#include "printing/motor/paginas_impresion.h"
#include "printing/motor/salidas.h"
#include "printing/te_datos.h"
#include "printing/te_impresion.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace dravolt {

namespace {

// The reference templates the export draws on.
constexpr int kPlantillaCaratula = 1;
// Template codes; the document kind given to pagina_de_valores happens to carry the same number (1
// cover, 2 CRT, 3 continuation), but the two are separate arguments and change separately.
constexpr int kPlantillaCrt = 2;
constexpr int kPlantillaContinuacion = 3;

const QString kErrorAbierto = QStringLiteral("No se pudo exportar pdf, posiblemente el archivo este abierto.");
const QString kErrorGuardar = QStringLiteral("No se pudo guardar el archivo.");

// The definition of a reference template with its objects; empty, with the message shown, when
// the reference database lacks it.
QByteArray definicion_referencia(const ContextoSalidaImpresion& ctx, int codigo)
{
    // Two connections are needed: the template is looked up by its code in the reference database,
    // while the second one is the database the documents themselves are read from.
    PlantillaImpresion p(ctx.armado.consultas_dna.Database(), ctx.armado.datos.cons.Database());
    if (!p.CargoPorCodigoDNA(codigo, true)) {
        muestro_mensaje_error(QStringLiteral("No se encontro la plantilla de referencia ") + QString::number(codigo));
        return {};
    }
    return p.definicion_fr3();
}

// Writes the document to `ruta`. Something there that cannot be replaced (a folder of that name,
// a folder that cannot be written) shows the open-file message; a failing write the save message.
QString escribo(const motor::Documento& documento, const QString& ruta, const motor::OpcionesMotor& opciones,
                const QString& que = QString())
{
    const QFileInfo destino(ruta);
    // Tested before the engine draws anything. The folder must be writable too, because an
    // existing file is replaced by renaming a new one over it. A destination that does not exist
    // yet skips this test, so a folder that cannot take it shows up as a failed result below.
    if (destino.exists() && (destino.isDir() || !destino.isWritable() || !QFileInfo(destino.absolutePath()).isWritable())) {
        muestro_mensaje_error(kErrorAbierto);
        return {};
    }
    motor::SalidaPdf salida(ruta, documento.titulo);
    const motor::ResultadoMotor r = motor::imprimo_documento(documento, salida, opciones);
    // The user gets the general save message; the engine's own reason goes to the log only.
    if (!r.ok) {
        qCWarning(lcGeneral).noquote() << "Exportacion a PDF" << ruta << ":" << r.error;
        muestro_mensaje_error(kErrorGuardar);
        return {};
    }
    // Cut text does not fail the export: the file is already written, so the user gets a notice
    // naming the document (`que`) and the path is still returned.
    if (!r.recortados.isEmpty())
        muestro_informacion(motor::aviso_recortados(r.recortados, r.casillas_recortadas, que));
    return ruta;
}

// Turns the silent empty result of ruta_pdf into the save message, so callers only have to return
// when they get an empty path.
QString ruta_o_mensaje(const ContextoSalidaImpresion& ctx, const QString& numero, const QString& sufijo)
{
    const QString ruta = ruta_pdf(carpeta_pdf(ctx.configuracion), numero, sufijo);
    if (ruta.isEmpty())
        muestro_mensaje_error(kErrorGuardar);
    return ruta;
}

// The installed opener, created empty on first use. Empty means the default desktop behaviour; the
// reference returned lets instalo_abridor_escritorio replace it in place.
AbridorEscritorio& abridor()
{
    static AbridorEscritorio a;
    return a;
}

}  // namespace

// Accepts a null configuration, and a folder setting made only of blanks counts as not set. The
// setting is returned trimmed.
QString carpeta_pdf(const config* configuracion)
{
    if (configuracion && !configuracion->dir_pdf.trimmed().isEmpty())
        return configuracion->dir_pdf.trimmed();
    // Never the temporary folder, which the next export empties: an exported document stays.
    return carpeta_trabajo_defecto(QStringLiteral("DIR_PDF"));
}

// Number "012/AR 345" with suffix "_MIC.pdf" gives "012-AR-345_MIC.pdf". The suffix is added as it
// comes, without the character replacement, so callers must pass one that is fit for a file name.
QString ruta_pdf(const QString& carpeta, const QString& numero, const QString& sufijo)
{
    if (carpeta.isEmpty())
        return {};
    QString nombre = numero;
    nombre.replace(QLatin1Char('/'), QLatin1Char('-'));
    // Each character is replaced by exactly one "-", so the length is kept: "Nº 5" becomes "N--5".
    // Only plain ASCII letters pass; accented ones are replaced as well.
    for (QChar& c : nombre) {
        const char16_t u = c.unicode();
        const bool valido = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' ||
                            u == '_' || u == '-';
        if (!valido)
            c = QLatin1Char('-');
    }
    // Names such as "." and ".." mean folders, hence the refusal of a number with nothing but
    // dots.
    if (nombre.isEmpty() || nombre.count(QLatin1Char('.')) == nombre.size())
        return {};
    const QDir dir(carpeta);
    const QString ruta = QDir::cleanPath(dir.absoluteFilePath(nombre + sufijo));
    // Both sides go through cleanPath first, so a trailing slash or a ".." in the configured
    // folder does not make equal folders look different. The file must sit directly in the folder,
    // not in a subfolder.
    if (QFileInfo(ruta).absolutePath() != QDir::cleanPath(dir.absolutePath()))
        return {};
    return ruta;
}

// Checks and the path come before the questions, so the user is not asked about an export that
// cannot start. The pages follow the answers: cover alone, continuation sheets alone, or both,
// with the cover first.
QString exporto_mic_pdf(const ContextoSalidaImpresion& ctx, int codigo)
{
    try {
        Tdatos& datos = ctx.armado.datos;
        DBConn& base = datos.cons.Database();
        mic documento(base);
        if (!documento.CargoXImpresion(codigo)) {
            muestro_mensaje_error(QStringLiteral("No existe el manifiesto de codigo ") + QString::number(codigo));
            return {};
        }
        // The same rule as its printing: not while a CRT it carries waits for its freight split.
        if (const QString motivo = motivo_sin_papel(base, 1, codigo, QStringLiteral("exportarlo")); !motivo.isEmpty()) {
            muestro_mensaje_error(motivo);
            return {};
        }
        const motor::OpcionesMotor opciones = opciones_escala(QStringLiteral("MIC"));
        const QString ruta = ruta_o_mensaje(ctx, documento.numero, QStringLiteral("_MIC.pdf"));
        if (ruta.isEmpty())
            return {};
        // The stored values must exist before hojas_leidas reads them, so this call stays ahead of
        // the first page. The final false asks for no rebuild: values already stored are used as
        // they are.
        ctx.juego_caratula.armo_campos_impresion(ctx.armado, 1, codigo, false);

        motor::Documento d;
        d.titulo = documento.numero;
        // The sheets are read together once the questions are answered.
        std::unique_ptr<HojasDocumento> leidas;
        // Reads on the first call and hands back the same object afterwards, so the cover and the
        // continuation sheets share one reading. Answering No to both questions reads nothing.
        const auto hojas_leidas = [&]() -> HojasDocumento& {
            if (!leidas)
                leidas = std::make_unique<HojasDocumento>(datos, 1, codigo);
            return *leidas;
        };
        if (pregunto_informacion_ok_por_defecto(QStringLiteral("¿Desea exportar MIC Carátula. Numero: ") + documento.numero +
                                 QStringLiteral("?"))) {
            const QByteArray def = definicion_referencia(ctx, kPlantillaCaratula);
            if (def.isEmpty())
                return {};
            d.paginas.append(pagina_de_valores(datos, hojas_leidas(), def, &ctx.juego_caratula, QStringLiteral("XMLCabezalMIC"), 1, 0));
        }
        // Every stored sheet, whatever the CRT count says.
        const int hojas = datos.cantidad_hojas_continuacion(codigo);
        // The count is tested first, so a manifest without continuation sheets does not bring up
        // the question.
        if (hojas > 0 && pregunto_informacion_ok_por_defecto(QStringLiteral("¿Desea exportar continuaciones?"))) {
            // Without this template the whole export is dropped, even when the cover page is
            // already in `d`: no partial PDF is written.
            const QByteArray def = definicion_referencia(ctx, kPlantillaContinuacion);
            if (def.isEmpty())
                return {};
            // Continuation sheets are numbered from 1; the cover took sheet 0. With 3 stored
            // sheets and Yes to both questions the document has 4 pages.
            for (int j = 1; j <= hojas; ++j)
                d.paginas.append(pagina_de_valores(datos, hojas_leidas(), def, &ctx.juego_continuacion, QStringLiteral("XMLMicCrt"), 3, j));
        }
        if (d.paginas.isEmpty())
            return {};
        return escribo(d, ruta, opciones, QStringLiteral("el MIC/DTA ") + documento.numero.trimmed());
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(e.texto());
        return {};
    }
}

// Uses only the Codigo and Numero of the object given: the printed values come from what is stored
// under that key.
QString exporto_crt_pdf(const ContextoSalidaImpresion& ctx, const crt& documento)
{
    try {
        // A CRT whose freight has no payer yet is not put on paper.
        if (const QString motivo = motivo_sin_papel(ctx.armado.datos.cons.Database(), 2, documento.Codigo, QStringLiteral("exportarlo"));
            !motivo.isEmpty()) {
            muestro_mensaje_error(motivo);
            return {};
        }
        const motor::OpcionesMotor opciones = opciones_escala(QStringLiteral("CRT"));
        const QString ruta = ruta_o_mensaje(ctx, documento.Numero, QStringLiteral(".pdf"));
        if (ruta.isEmpty())
            return {};
        // Runs before the question, so a No still leaves the stored values assembled, though no
        // file is written.
        ctx.juego_crt.armo_campos_impresion(ctx.armado, 2, documento.Codigo, false);
        if (!pregunto_informacion_ok_por_defecto(QStringLiteral("¿Desea exportar CRT. Numero: ") + documento.Numero + QStringLiteral("?")))
            return {};
        const QByteArray def = definicion_referencia(ctx, kPlantillaCrt);
        if (def.isEmpty())
            return {};
        motor::Documento d;
        d.titulo = documento.Numero;
        d.paginas.append(pagina_de_valores(ctx.armado.datos, def, &ctx.juego_crt, QStringLiteral("XMLCabezalCRT"), 2, documento.Codigo, 0));
        return escribo(d, ruta, opciones, QStringLiteral("el CRT ") + documento.Numero.trimmed());
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(e.texto());
        return {};
    }
}

QString exporto_crt_pdf(const ContextoSalidaImpresion& ctx, int codigo)
{
    // Key 0 is kept out of the match, so an editor document whose key is still 0 is not picked up
    // here; that key goes through the load below instead.
    if (ctx.crt_en_edicion && ctx.crt_en_edicion->Codigo == codigo && codigo != 0)
        return exporto_crt_pdf(ctx, *ctx.crt_en_edicion);
    try {
        crt documento(ctx.armado.datos.cons.Database());
        if (!documento.cargo(codigo)) {
            muestro_mensaje_error(QStringLiteral("No existe el CRT de codigo ") + QString::number(codigo));
            return {};
        }
        // The call picks the overload for a loaded CRT, which catches its own errors; the catch
        // below serves the construction and the load.
        return exporto_crt_pdf(ctx, documento);
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(e.texto());
        return {};
    }
}

// Keep the returned opener and install it again to undo the change.
AbridorEscritorio instalo_abridor_escritorio(AbridorEscritorio nuevo)
{
    AbridorEscritorio anterior = std::move(abridor());
    abridor() = std::move(nuevo);
    return anterior;
}

bool abro_en_escritorio(const QString& archivo)
{
    // An installed opener receives everything, web addresses included, and its answer is returned
    // unchanged.
    if (abridor())
        return abridor()(archivo);
    // A web address (the versions page) opens in the browser; anything else is a local file.
    if (archivo.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
        || archivo.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        return QDesktopServices::openUrl(QUrl(archivo));
    // A desktop with no program for the file's type would accept the request and show nothing.
    if (sin_programa_para(QMimeDatabase().mimeTypeForFile(archivo).name()))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(archivo));
}

// Skipping empty paths lets callers pass the results of several exports as they came, refused ones
// included. A file that fails to open does not stop the rest.
int abro_pdfs(const QStringList& archivos)
{
    int n = 0;
    for (const QString& a : archivos)
        if (!a.isEmpty() && abro_en_escritorio(a))
            ++n;
    return n;
}

}  // namespace dravolt
