/*
 * Prints the manifest template with field names in place of data, to a PDF file or a print queue,
 * and returns the reason as text when it fails. The destination comes from the command line; the
 * template's own definition supplies the expressions, and those that are plain fields are filled
 * before the one-page document goes to the chosen output. The message handler keeps what it is
 * given and answers without showing anything.
 */
#include "app/forms/hoja_prueba.h"

#include "database/dbobj.h"
#include "printing/motor/motor.h"
#include "printing/motor/salidas.h"
#include "printing/te_impresion.h"

#include <QRegularExpression>

namespace dravolt {

// When the option is repeated the last one wins; with nothing after the equals sign the result is
// empty, just as without the option.
QString destino_hoja_prueba(const QStringList& argumentos)
{
    const QString opcion = QStringLiteral("--prueba-impresion=");
    QString destino;
    for (const QString& a : argumentos)
        if (a.startsWith(opcion))
            destino = a.mid(opcion.size());
    return destino;
}

QString imprimo_hoja_prueba(const QString& destino)
{
    if (destino.trimmed().isEmpty())
        return QStringLiteral("Falta el destino de la hoja de prueba (un archivo .pdf o una cola de impresión)");
    if (!gl_db_dna || !gl_db_mic)
        return QStringLiteral("Las bases de datos no están conectadas");
    PlantillaImpresion plantilla(*gl_db_dna, *gl_db_mic);
    if (!plantilla.CargoPorCodigoDNA(1, true))
        return QStringLiteral("No se encuentra la plantilla de referencia del manifiesto");

    // Every field the sheet names shows its own name, where a document's value would go.
    motor::PaginaInforme pagina;
    pagina.definicion = plantilla.definicion_fr3();
    // Matches only a plain field: [Tabla."CAMPO"] captures Tabla and CAMPO, so the page data gets
    // CAMPO under Tabla with the value CAMPO. An expression of another shape does not match and
    // gets no data here.
    static const QRegularExpression campo(QStringLiteral("^\\[([^.\\]]+)\\.\"([^\"]+)\"\\]$"));
    for (const QString& expresion : motor::expresiones_sin_campo(pagina.definicion, {})) {
        const QRegularExpressionMatch m = campo.match(expresion);
        if (m.hasMatch())
            pagina.datos[m.captured(1)].insert(m.captured(2), m.captured(2));
    }
    motor::Documento documento;
    documento.titulo = QStringLiteral("Dravolt: hoja de prueba");
    documento.paginas.append(pagina);

    motor::ResultadoMotor r;
    // The ending decides in any letter case: "hoja.PDF" is written as a file, while "hoja" is
    // taken as the name of a queue.
    if (destino.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        // Written exactly where it was asked: never through a link, never over another account's file.
        motor::SalidaPdf salida(destino, documento.titulo);
        r = motor::imprimo_documento(documento, salida);
    } else {
        motor::SalidaImpresora salida(destino, 1, documento.titulo);
        r = motor::imprimo_documento(documento, salida);
    }
    // An output may fail without giving a text; the general message stands in, because an empty
    // result means success to the caller.
    if (!r.ok)
        return r.error.isEmpty() ? QStringLiteral("La hoja de prueba no se pudo imprimir en ") + destino : r.error;
    return QString();
}

bool ManejadorDesatendido::muestro(const Mensaje& m)
{
    m_mensajes.push_back(m);
    return false;
}

}  // namespace dravolt
