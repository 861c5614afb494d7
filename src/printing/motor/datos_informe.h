#pragma once
// The data a report page is filled from, as the engine (printing/motor/motor.h) and its own
// files take it.

#include <QHash>
#include <QString>

namespace dravolt::motor {

// One data set's single row: field name -> value. Values may hold line breaks.
using CamposDatos = QHash<QString, QString>;
// Data sets by name ("XMLCabezalMIC", "XMLCabezalCRT", "XMLMicCrt"). Set names are matched
// without regard to case; field names exactly, else without regard to case.
using DatosInforme = QHash<QString, CamposDatos>;

}  // namespace dravolt::motor
