/*
 * Builds the engine's page for one sheet out of its stored print values, and reads the scale mode
 * from the settings. Both ways to get a page first load the wanted sheet and then read whatever
 * `datos` holds at that moment, so the load has to come first. They differ only in the source: a
 * load by three keys, or sheets already read together.
 */
#include "printing/motor/paginas_impresion.h"

#include "base/ajustes.h"
#include "base/errores.h"
#include "database/vtxquery.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "printing/armado_campos.h"
#include "printing/datos_impresion.h"
#include "printing/te_datos.h"

namespace dravolt {

motor::OpcionesMotor opciones_escala(const QString& documento)
{
    motor::OpcionesMotor o;
    // toInt() gives 0 for an empty or non-numeric entry: " 1 " turns the scaling on, "1x" does
    // not.
    if (leo_registro(QStringLiteral("AJUSTO_") + documento).trimmed().toInt() == 1)
        o.hoja_escala = leo_registro(QStringLiteral("HOJA_") + documento).trimmed().toInt();
    return o;
}

motor::CamposDatos campos_hoja(const Tdatos& datos, const DatosImpresion* juego)
{
    motor::CamposDatos campos;
    for (int i = 0; i < datos.Count(); ++i) {
        QString t = datos.get_item(i)->texto();
        t.replace(QStringLiteral("&#13;&#10;"), QStringLiteral("\r\n"));
        campos.insert(datos.get_item(i)->nombre, t);
    }
    // Runs after the stored values, and contains() keeps an empty field from taking the place of
    // one of them.
    if (juego)
        for (int i = 0; i < juego->Count(); ++i)
            if (!campos.contains(juego->get_item(i)->Nombre))
                campos.insert(juego->get_item(i)->Nombre, QString());
    campos.insert(QStringLiteral("Pie"), QString());
    return campos;
}

QString nombre_conjunto_hoja(const DatosImpresion* juego, const QString& por_defecto)
{
    return juego && !juego->Nombre.isEmpty() ? juego->Nombre : por_defecto;
}

namespace {

// The page of the sheet loaded in `datos`.
motor::PaginaInforme pagina_cargada(const Tdatos& datos, const QByteArray& definicion, const DatosImpresion* juego,
                                    const QString& nombre_juego)
{
    motor::PaginaInforme p;
    p.definicion = definicion;
    p.datos.insert(nombre_conjunto_hoja(juego, nombre_juego), campos_hoja(datos, juego));
    p.solo_datos = false;
    return p;
}

}  // namespace

motor::PaginaInforme pagina_de_valores(Tdatos& datos, const QByteArray& definicion, const DatosImpresion* juego,
                                       const QString& nombre_juego, int tipo, int codigo, int orden)
{
    datos.cargo(tipo, codigo, orden);
    return pagina_cargada(datos, definicion, juego, nombre_juego);
}

motor::PaginaInforme pagina_de_valores(Tdatos& datos, HojasDocumento& hojas, const QByteArray& definicion,
                                       const DatosImpresion* juego, const QString& nombre_juego, int tipo, int orden)
{
    // Fills the `datos` that `hojas` was made on; with another object passed here the page would
    // be built from values this load did not touch.
    hojas.cargo(tipo, orden);
    return pagina_cargada(datos, definicion, juego, nombre_juego);
}

}  // namespace dravolt
