#pragma once
// A manifest and the CRTs it carries that wait for their freight split (crt::falta_desglose):
// the manifest is not put on paper, printed or exported, while one of them waits.

#include <QString>
#include <QStringList>

namespace dravolt {

class DBConn;

// The numbers of the CRTs the manifest carries that wait for their split, in the manifest's
// order, each once.
QStringList crts_sin_desglose_del_mic(DBConn& db, int cod_mic);

// What printing or exporting the manifest says of them; `accion` is what was refused
// ("imprimirlo", "exportarlo").
QString texto_mic_sin_desglose(const QString& numero_mic, const QStringList& crts, const QString& accion);

// Why a document (kind 1 a manifest, 2 a CRT) is not put on paper yet, the one refusal its
// print, its PDF and its preview show: a CRT it is or carries waits for its freight split. Empty
// when it may be. `accion` is what was refused ("imprimirlo", "exportarlo", "verlo").
QString motivo_sin_papel(DBConn& db, int tipo, int codigo, const QString& accion);

}  // namespace dravolt
