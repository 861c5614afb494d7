#pragma once
// What printing and the PDF export share: a sheet as the engine draws it, made from the stored
// print values, and the scale mode of the print settings.

#include "printing/contexto_impresion.h"
#include "printing/motor/motor.h"

#include <QByteArray>
#include <QString>

namespace dravolt {

class DatosImpresion;
class HojasDocumento;
class Tdatos;

// The scale mode of AJUSTO_<documento>/HOJA_<documento> ("MIC" or "CRT"): the paper code of
// HOJA_ when AJUSTO_ reads as the number 1, otherwise no scaling.
motor::OpcionesMotor opciones_escala(const QString& documento);

// The fields of one sheet as the engine gets them: the stored values loaded in `datos` (each as
// its text with the line break after every entry, every "&#13;&#10;" turned into a line break),
// every field of the data set `juego` present (empty when not stored), and an empty footer "Pie".
motor::CamposDatos campos_hoja(const Tdatos& datos, const DatosImpresion* juego);
// The name the sheet's data set goes under: the data set's own name, else `por_defecto`.
QString nombre_conjunto_hoja(const DatosImpresion* juego, const QString& por_defecto);

// Sheet (tipo, codigo, orden) of the stored values, loaded into `datos`, as one page of
// `definicion`: every stored field under the data set's name (the name of `juego`, else
// `nombre_juego`), with its entries joined by line breaks and every "&#13;&#10;" turned into a
// line break; every field of `juego` that is not stored, empty; the footer "Pie" empty. The
// background prints (solo_datos off).
motor::PaginaInforme pagina_de_valores(Tdatos& datos, const QByteArray& definicion, const DatosImpresion* juego,
                                       const QString& nombre_juego, int tipo, int codigo, int orden);
// The same, with the sheet taken from the document's sheets read at once (`hojas`, made on
// `datos`), for a print that walks several of them.
motor::PaginaInforme pagina_de_valores(Tdatos& datos, HojasDocumento& hojas, const QByteArray& definicion,
                                       const DatosImpresion* juego, const QString& nombre_juego, int tipo, int orden);

}  // namespace dravolt
