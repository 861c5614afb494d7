/*
 * Keeps two tables on the main connection, one of PDF field positions and one of imported texts
 * per country, and drives the import of a MIC or CRT from a PDF. The constructor probes the tables
 * and creates what is absent, seeding the positions from a built-in list. Both public import calls
 * go through one template, which empties the target document, lists the documents found at the
 * path, settles on one and hands its text to the reader of that kind. The windows object shows the
 * wait and asks the user to choose.
 */
#include "printing/campos_pdf.h"

#include "base/bitacora.h"
#include "base/mensajes.h"
#include "database/esquema.h"
#include "database/transaccion.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"

#include <QFileInfo>

#include <functional>
#include <type_traits>

namespace dravolt {

// Null until it is assigned.
std::unique_ptr<CamposPDF> gl_campos_pdf;

namespace {
// Marks the built-in rows in validodesde, so that reloading them leaves rows with another value
// alone.
const QString kFechaSemilla = QStringLiteral("19000101");
}

const QList<PosicionCampoPDF>& posiciones_campos_pdf()
{
    static const QList<PosicionCampoPDF> filas = {
        {1, 115, 284, 115, 284, 3},
        {1, 109, 71, 109, 72, 40.1},
        {2, 45, 263, 55, 263, 24.1},
        {2, 45, 173, 55, 175, 24.2},
        {3, 41, 148, 50, 149, 15.1},
        {3, 25, 75, 49, 88, 20},
    };
    return filas;
}

// The DNA connection comes first here, the reverse of TArmado_campos; both have the same type, so
// swapped arguments would compile.
CamposPDF::CamposPDF(DBConn& DNA, DBConn& dbDrav) : cons(DNA), consGeneral(dbDrav)
{
    if (!existen_tablas_pdf()) {
        creo_tablas_pdf();
        // Set once creation has been tried: a failed create is logged in creo_tablas_pdf and does
        // not reach this point as an error.
        se_creo_tabla = true;
    }
}

bool CamposPDF::existen_tablas_pdf()
{
    DBConn& db = consGeneral.Database();
    // The condition 1=0 returns no rows, so each query tests only that the table and the named
    // column can be read.
    return intento_lectura(db, [&] { db.ejecuto(QStringLiteral("select x1 from TRCamposPDF where 1=0")); }) &&
           intento_lectura(db, [&] { db.ejecuto(QStringLiteral("select codPais from TRRelImpoPDF where 1=0")); });
}

void CamposPDF::creo_tablas_pdf()
{
    DBConn& db = consGeneral.Database();
    // Each table has its own probe and transaction, so one that exists is kept and a failure on
    // the first does not stop the second.
    const auto bloque = [&](const char* tabla, const std::function<void()>& trabajo) {
        if (intento(db, [&] { db.ejecuto(QStringLiteral("select 1 from ") + QLatin1String(tabla) + QStringLiteral(" where 1=0")); }))
            return;
        try {
            Transaccion tx(db);
            trabajo();
            tx.commit();
        } catch (const ErrorBase& e) {
            qCWarning(lcBD).noquote() << "No se pudo crear la tabla" << tabla << ":" << e.texto();
        }
        esquema::olvido_catalogo(db);   // a copy of the catalogue kept by the start-up
    };
    bloque("TRCamposPDF", [&] {
        // campo is a floating column because field numbers carry decimals, such as 24.1 and 24.2.
        db.ejecuto(QStringLiteral("create table TRCamposPDF (tipo integer, x1 integer, y1 integer, x2 integer, "
                                  "y2 integer, campo ") +
                   consGeneral.DoubleDef() + QStringLiteral(", validodesde varchar(250))"));
        db.ejecuto(QStringLiteral("create index TRCamposPDFPX on TRCamposPDF (x1, y1, x2, y2, tipo, validodesde)"));
        cargo_coordenadas_pdf();
    });
    bloque("TRRelImpoPDF", [&] {
        db.ejecuto(QStringLiteral("create table TRRelImpoPDF (codPais integer, CodigoFinal integer, "
                                  "TextoImportado varchar(250))"));
        db.ejecuto(QStringLiteral("create index TRRelImpoPDFPX on TRRelImpoPDF (codpais, textoimportado)"));
    });
}

void CamposPDF::cargo_coordenadas_pdf()
{
    DBConn& db = consGeneral.Database();
    // The delete and the inserts are committed together, so a reload replaces the built-in rows
    // instead of duplicating them.
    Transaccion tx(db);
    db.ejecuto(QStringLiteral("delete  from TRCamposPDF where validodesde = ") + consGeneral.StrQuoted(kFechaSemilla));
    for (const PosicionCampoPDF& p : posiciones_campos_pdf())
        db.ejecuto(QStringLiteral("INSERT INTO  TRCamposPDF (tipo,x1,y1,x2,y2,campo,ValidoDesde) VALUES (%1,%2,%3,%4,%5,")
                       .arg(p.tipo)
                       .arg(p.x1)
                       .arg(p.y1)
                       .arg(p.x2)
                       .arg(p.y2) +
                   consGeneral.FloatToStr(p.campo) + QLatin1Char(',') + consGeneral.StrQuoted(kFechaSemilla) +
                   QLatin1Char(')'));
    tx.commit();
}

int CamposPDF::cuento_documentos_mic(const QString&) const { return 0; }
int CamposPDF::cuento_documentos_crt(const QString&) const { return 0; }
QList<DocumentoPDF> CamposPDF::cargo_documentos_mic(const QString&) const { return {}; }
QList<DocumentoPDF> CamposPDF::cargo_documentos_crt(const QString&) const { return {}; }
bool CamposPDF::importo_mic(const QString&, mic&, const QString&, bool) const { return false; }
bool CamposPDF::importo_crt(const QString&, crt&, const QString&, bool) const { return false; }
QStringList CamposPDF::ListoFuentes(const QString&) const { return {}; }

// es_crt must agree with Documento: it picks the count, the list and the messages, while the type
// picks the reader.
template <typename Documento>
bool CamposPDF::importo(const QString& camino, Documento& doc, VentanasImportacionPDF& ventanas, bool es_crt)
{
    doc.inicializo();
    // A missing file is only logged; the steps below still run.
    if (!QFileInfo(camino).isFile())
        qCWarning(lcGeneral).noquote() << "Importar PDF: no se encuentra el archivo" << camino;
    ventanas.muestro_espera();
    const auto cuento = [&] { return es_crt ? cuento_documentos_crt(camino) : cuento_documentos_mic(camino); };
    const auto leo = [&](const QString& texto, bool total) {
        // Resolved at compile time, since each reader accepts only its own document type.
        if constexpr (std::is_same_v<Documento, crt>)
            return importo_crt(camino, doc, texto, total);
        else
            return importo_mic(camino, doc, texto, total);
    };
    bool resultado = false;
    if (cuento() > 0) {
        const QList<DocumentoPDF> documentos = es_crt ? cargo_documentos_crt(camino) : cargo_documentos_mic(camino);
        if (documentos.size() == 1) {
            // A codigo above 0 lets the document be read; otherwise it is reported as already
            // stored.
            if (documentos.front().codigo > 0) {
                resultado = leo(documentos.front().texto, true);
                ventanas.oculto_espera();
            } else {
                ventanas.oculto_espera();
                muestro_mensaje_error((es_crt ? QStringLiteral("El CRT ya esta presente en la base de datos: ")
                                              : QStringLiteral("El MIC ya esta presente en la base de datos: ")) +
                                      documentos.front().texto);
            }
        } else if (!documentos.isEmpty()) {
            ventanas.oculto_espera();
            const std::optional<int> elegido = ventanas.elijo_documento(documentos, es_crt);
            // With three documents only 0 to 2 pass; no choice leaves the result false.
            if (elegido && *elegido >= 0 && *elegido < documentos.size()) {
                ventanas.muestro_espera();
                if (documentos[*elegido].codigo > 0)
                    resultado = leo(documentos[*elegido].texto, true);
            }
        }
    }
    // Some paths have already hidden the wait window, so oculto_espera must accept a repeated
    // call.
    ventanas.oculto_espera();
    return resultado;
}

bool CamposPDF::Importar_Desde_PDF(const QString& Camino, mic& Mic, VentanasImportacionPDF& ventanas)
{
    return importo(Camino, Mic, ventanas, false);
}

bool CamposPDF::Importar_Desde_PDF(const QString& Camino, crt& Crt, VentanasImportacionPDF& ventanas)
{
    return importo(Camino, Crt, ventanas, true);
}

}  // namespace dravolt
