/*
 * Moves truck rows between TR600005 and the fields of one record. The flota base handles the
 * common columns, and the code here adds only trailer, driver and insurance. Loads give the base
 * leo_propias as a callback, so those columns are read while `cons` still stands on the row. The
 * lists work in two steps on that same `cons`: a search first, then lleno_lista, which walks
 * whatever the search left open.
 */
#include "parties/te_camiones.h"

#include "base/fechas.h"
#include "base/funciones.h"
#include "parties/te_chofer.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"

namespace dravolt {

double arrastre_en_toneladas(double arrastre)
{
    // The limit itself still counts as tonnes: 28 stays 28 and 1000 stays 1000, while 25000
    // becomes 25.
    return arrastre_en_kilos(arrastre) ? arrastre / 1000 : arrastre;
}

QString arrastre_en_toneladas_sql(const QString& columna)
{
    // Uses the same strict comparison as arrastre_en_kilos, so lists and forms agree on a value of
    // exactly 1000. Dividing by 1000.0 keeps the decimals if the column is an integer: 25500 gives
    // 25.5, not 25.
    return QStringLiteral("CASE WHEN %1 > %2 THEN %1 / 1000.0 ELSE %1 END").arg(columna).arg(kArrastreKilosDesde);
}

std::unique_ptr<camiones> gl_camiones;

camiones::camiones(DBConn& db)
    : flota(db, QStringLiteral("TR600005"), {QStringLiteral("acoplado integer"), QStringLiteral("chofer integer")})
{
}

void camiones::inicializo()
{
    inicializo_comunes();
    acoplado = 0;
    chofer = 0;
    nroSeguro.clear();
    vencimientoSeguro = fecha_cero();
}

void camiones::leo_propias()
{
    acoplado = fila_entero("acoplado");
    chofer = fila_entero("chofer");
    nroSeguro = fila_texto("nro_seguro");
    // The expiry comes from the row as year-month-day text, so it is converted before it reaches
    // the QDate field.
    vencimientoSeguro = TVtxQuery::strYYYYMMDDtodate(fila_texto("vencimiento_seguro"));
}

bool camiones::cargo(int cod)
{
    return leo(cod, [this] { leo_propias(); });
}

bool camiones::cargo_por_matricula(const QString& mat)
{
    return leo_por_matricula(mat, [this] { leo_propias(); });
}

void camiones::salvo()
{
    // The first group holds the two columns whose definitions the constructor gives to the base;
    // the insurance columns travel in the second.
    salvo_con({{QStringLiteral("acoplado"), QVariant(acoplado)}, {QStringLiteral("chofer"), QVariant(chofer)}},
              {{QStringLiteral("nro_seguro"), valor_texto(nroSeguro, kNroSeguro, "nro_seguro")},
               {QStringLiteral("vencimiento_seguro"), valor_fecha(vencimientoSeguro)}});
}

int camiones::doy_codigo(const QString& mat)
{
    return codigo_de(mat);
}

bool camiones::matricula_existe(const QString& mat, int cod)
{
    return otro_con_matricula(cod, mat);
}

void camiones::elimino_chofer(int cod)
{
    // The trucks themselves stay. Key 0 means no usual driver, so no truck keeps pointing at the
    // driver given.
    ejecuto(QStringLiteral("update TR600005 set chofer=0 where chofer=") + numero(cod));
}

void camiones::elimino_semi(int cod)
{
    ejecuto(QStringLiteral("update TR600005 set acoplado=0 where acoplado=") + numero(cod));
}

QStringList camiones::matriculas_con_semi(int cod)
{
    return matriculas({QStringLiteral("select matricula from TR600005 where acoplado=") + numero(cod),
                       QStringLiteral("order by matricula")});
}

QStringList camiones::matriculas_con_chofer(int cod)
{
    return matriculas({QStringLiteral("select matricula from TR600005 where chofer=") + numero(cod),
                       QStringLiteral("order by matricula")});
}

QStringList camiones::matriculas(const QStringList& lineas)
{
    QStringList r;
    if (!abro_fila(lineas))
        return r;
    for (; !cons.Eof(); cons.Next())
        r << cons.Fields(0).AsString();
    // `cons` is shared with the other methods, so it is released as soon as the plates are copied.
    cons.Close();
    return r;
}

void camiones::lleno_lista(ListaItems& lista, propietarios& duenios, semis& semirremolques, dravolt::chofer& choferes,
                           bool marcado, bool con_vencimiento)
{
    CacheNombres semi_de([&semirremolques](int c) { return semirremolques.doy_matricula(c); });
    CacheNombres chofer_de([&choferes](int c) { return choferes.doy_nombre(c); });
    // Two callbacks are needed because the three measures sit between their columns: the first
    // gives trailer plate and driver, the second gives the policy number and, for the search list
    // only, the expiry. Both read the row `cons` is on when they are called.
    flota::lleno_lista(
        lista, duenios, marcado, [&] { return QStringList{semi_de(fila_entero("acoplado")), chofer_de(fila_entero("chofer"))}; },
        [&] {
            QStringList columnas{fila_texto("nro_seguro")};
            if (con_vencimiento)   // no date: empty
                columnas << formateo_fecha(fila_texto("vencimiento_seguro"), QStringLiteral("dd/mm/yyyy"));
            return columnas;
        });
}

void camiones::listaCamionesPorPropietario(ListaItems& lista, propietarios& duenios, semis& semirremolques,
                                           dravolt::chofer& choferes, const QString& propietario_buscado,
                                           const QString& matricula_buscada)
{
    lista.limpio();
    // The search has to come before lleno_lista, which has no query of its own and only shows the
    // current result.
    busco(duenios, propietario_buscado, matricula_buscada);
    lleno_lista(lista, duenios, semirremolques, choferes, false, true);
}

void camiones::listaParaExportar(ListaItems& lista, propietarios& duenios, semis& semirremolques,
                                 dravolt::chofer& choferes)
{
    lista.limpio();
    todos();
    lleno_lista(lista, duenios, semirremolques, choferes, true, false);
}

}  // namespace dravolt
