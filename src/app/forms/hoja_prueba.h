#pragma once
// The test sheet of an installation: the manifest's reference template, every field showing its
// own name, printed without a dialog to a PDF file or to a print queue. It checks, on a desk
// just installed, that printing works and that the sheet keeps the fonts its template names.
//   dravolt --prueba-impresion=ARCHIVO.pdf   (or =COLA, a queue of the system)

#include "base/mensajes.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace dravolt {

// The destination the command line asks for ("--prueba-impresion=..."); empty when none.
QString destino_hoja_prueba(const QStringList& argumentos);

// Prints the sheet to `destino`: a PDF file when it ends in ".pdf" (made new at exactly that
// path: a link there, or a folder other accounts may write and not the user's, is refused),
// otherwise the print queue of that name. Needs the connected databases of a finished start. Empty when it came out, else
// the reason.
QString imprimo_hoja_prueba(const QString& destino);

// The test sheet's run is a check that nobody watches: nothing is shown and nobody is waited
// for. Every message of the start is kept, in order, for the run to report at its end (the log
// has it already), and every question is answered No.
class ManejadorDesatendido : public ManejadorMensajes {
public:
    bool muestro(const Mensaje& m) override;
    const std::vector<Mensaje>& mensajes() const { return m_mensajes; }

private:
    std::vector<Mensaje> m_mensajes;
};

}  // namespace dravolt
