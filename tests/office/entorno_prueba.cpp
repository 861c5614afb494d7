/*
 * Replaces the spreadsheet environment with callbacks that count and record each call and answer
 * from public fields, which a test may change between calls. The destructor puts the earlier
 * environment back.
 */
#include "entorno_prueba.h"

#include "base/ajustes.h"
#include "platform/registro.h"

namespace dravolt::pruebas {

namespace {

QString clave_planilla()
{
    return clave_programa() + QStringLiteral("\\CFG\\PLANILLA");
}

}  // namespace

ProgramasDePrueba::ProgramasDePrueba(bool programa_xlsx, bool calc)
{
    hay.programa_xlsx = programa_xlsx;
    hay.calc = calc;
    EntornoPlanilla e;
    e.detecto = [this] {
        ++detecciones;
        return hay;
    };
    e.elijo = [this](const QStringList& programas) {
        ++preguntas;
        ofrecidos = programas;
        return eleccion;
    };
    e.abro = [this](int tipo, const QString& archivo, QString* error) {
        // Recorded before the result is decided, so an opening that fails is listed too.
        aperturas.push_back({tipo, archivo});
        if (!abre_bien && error)
            *error = QStringLiteral("programa de prueba");
        return abre_bien;
    };
    // The installed callbacks hold this object's address, so it must outlive their use; nested
    // objects have to end in reverse order of creation.
    m_previo = instalo_entorno_planilla(e);
    borro_eleccion_planilla();
}

ProgramasDePrueba::~ProgramasDePrueba()
{
    instalo_entorno_planilla(m_previo);
}

void borro_eleccion_planilla()
{
    Registro r(Colmena::Usuario);
    r.creo_clave(clave_programa());
    r.borro_valor(clave_planilla(), QStringLiteral("TIPO"));
    r.borro_valor(clave_programa(), QStringLiteral("tipo_planilla"));
}

QString tipo_guardado()
{
    return Registro(Colmena::Usuario).leo_texto(clave_planilla(), QStringLiteral("TIPO")).valor;
}

}  // namespace dravolt::pruebas
