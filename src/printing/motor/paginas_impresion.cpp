#include "printing/motor/paginas_impresion.h"

#include "common/ajustes.h"
#include "printing/datos_impresion.h"
#include "printing/te_datos.h"

namespace dravolt {

motor::OpcionesMotor opciones_escala(const QString& documento)
{
    motor::OpcionesMotor o;
    if (leo_registro(QStringLiteral("AJUSTO_") + documento).trimmed().toInt() == 1)
        o.hoja_escala = leo_registro(QStringLiteral("HOJA_") + documento).trimmed().toInt();
    return o;
}

motor::PaginaInforme pagina_de_valores(Tdatos& datos, const QByteArray& definicion, const DatosImpresion* juego,
                                       const QString& nombre_juego, int tipo, int codigo, int orden)
{
    datos.cargo(tipo, codigo, orden);
    motor::CamposDatos campos;
    for (int i = 0; i < datos.Count(); ++i) {
        QString t = datos.get_item(i)->texto();
        t.replace(QStringLiteral("&#13;&#10;"), QStringLiteral("\r\n"));
        campos.insert(datos.get_item(i)->nombre, t);
    }
    QString nombre = nombre_juego;
    if (juego) {
        if (!juego->Nombre.isEmpty())
            nombre = juego->Nombre;
        for (int i = 0; i < juego->Count(); ++i)
            if (!campos.contains(juego->get_item(i)->Nombre))
                campos.insert(juego->get_item(i)->Nombre, QString());
    }
    campos.insert(QStringLiteral("Pie"), QString());
    motor::PaginaInforme p;
    p.definicion = definicion;
    p.datos.insert(nombre, campos);
    p.solo_datos = false;
    return p;
}

}  // namespace dravolt
