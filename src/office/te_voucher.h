#pragma once
// The trip voucher: an HTML page that sums up one numbered manifest, followed by one block per
// goods line of its CRTs. Its two templates (kind 1 the page, kind 2 the block of one goods
// line) are the lines of TR600114 in the customs reference database.

#include "database/vtxquery.h"
#include "parties/maestros.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace dravolt {

class crt;
class mic;
struct DatosSmtp;

// What a voucher is filled from.
struct ObjetosVoucher {
    mic& manifiesto;            // reads the manifest's summary (left as it was)
    crt& cartas_porte;          // reads its CRTs' summaries (left as it was)
    Maestros maestros;          // company, places, vehicles, customs offices, customers and
                                // kinds of package by name
};

inline constexpr int VOUCHER_PAGINA = 1;
inline constexpr int VOUCHER_LINEA = 2;
inline constexpr int VOUCHER_LARGO_LINEA = 240;

class voucher {
public:
    // Makes TR600114 exist on the connection.
    explicit voucher(DBConn& db);

    // The lines of the template of kind `tipo`, in order (cleared first).
    void cargo_html(int tipo, QStringList& l);
    // Appends the filled voucher page of manifest `codigo` to Pagina_Mail. A manifest that does
    // not load appends nothing and gives false (callers say "No se encontro el manifiesto ").
    // No page template raises ErrorBase, so that no empty voucher goes out.
    // Weights and values read 9.500,50, package counts 500 with the package type's name, and each
    // CRT's customs number is its sequential number in the customs manifest. `numero`, when
    // given, gets the manifest's number.
    bool ArmarMail(const ObjetosVoucher& o, int codigo, QStringList& Pagina_Mail, QString* numero = nullptr);
    // Replaces the template of kind `tipo` by the lines of a file, in one transaction; with
    // lines longer than 240 characters shows "Linea N. Largo supera 240 chars" for each and
    // changes nothing. False when nothing was changed.
    bool agregar_html(int tipo, const QString& archivo);
    // Sends a voucher file by SMTP with the mail settings `datos` to `destino` (blind copy COPIA):
    // "Voucher enviado correctamente", or an error box ("No se encontro el archivo del voucher",
    // "Faltan los datos de configuracion de mail", "Error al intentar enviar el voucher por mail"
    // and the reason). True when sent.
    bool enviarMail(const DatosSmtp& datos, const QString& destino, const QString& asunto, const QString& archivo);

private:
    TVtxQuery cons;
};

extern std::unique_ptr<voucher> gl_voucher;

}  // namespace dravolt
