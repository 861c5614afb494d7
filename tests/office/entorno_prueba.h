#pragma once
// The spreadsheet programs as the tests see them: which are "installed", what the user "chooses"
// and every opening recorded instead of starting a program. Installed for the life of the object;
// the choice stored in the settings is cleared on creation.

#include "spreadsheets/programas_planilla.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace dravolt::pruebas {

struct Apertura {
    int tipo = -1;
    QString archivo;
};

class ProgramasDePrueba {
public:
    explicit ProgramasDePrueba(bool programa_xlsx = true, bool calc = false);
    ~ProgramasDePrueba();
    ProgramasDePrueba(const ProgramasDePrueba&) = delete;
    ProgramasDePrueba& operator=(const ProgramasDePrueba&) = delete;

    ProgramasInstalados hay;
    int detecciones = 0;

    int eleccion = -1;                  // what the "user" chooses when asked
    int preguntas = 0;
    QStringList ofrecidos;              // the list the user was asked to choose from

    bool abre_bien = true;              // false: the program "cannot be started"
    std::vector<Apertura> aperturas;

private:
    EntornoPlanilla m_previo;
};

// Removes TIPO of CFG\PLANILLA and tipo_planilla, leaving the program key in place.
void borro_eleccion_planilla();
// TIPO of CFG\PLANILLA as stored (empty when missing).
QString tipo_guardado();

}  // namespace dravolt::pruebas
