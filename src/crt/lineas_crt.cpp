#include "crt/lineas_crt.h"

#include "common/sentencias_preparadas.h"
#include "common/vtxquery.h"
#include "crt/te_crt_interno.h"
#include "parties/maestro.h"

namespace dravolt {

using namespace crt_interno;

QHash<int, double> saldos_bultos_de_lineas(DBConn& db, int cod_crt)
{
    TVtxQuery q(db);
    const QHash<int, double> paquetes = bultos_por_linea(q, QStringLiteral("TR600003"), QStringLiteral("numero"), cod_crt);
    const QHash<int, double> afectados = bultos_por_linea(q, QStringLiteral("TR600009"), QStringLiteral("cod_crt"), cod_crt);
    QHash<int, double> saldos;
    for (auto it = paquetes.cbegin(); it != paquetes.cend(); ++it)
        saldos.insert(it.key(), sin_ruido(it.value() - afectados.value(it.key())));
    for (auto it = afectados.cbegin(); it != afectados.cend(); ++it)
        if (!paquetes.contains(it.key()))
            saldos.insert(it.key(), sin_ruido(-it.value()));
    return saldos;
}

void cambio_moneda_y_tipo_bulto_linea(DBConn& db, int cod_crt, int linea, int cod_moneda, const QString& cod_bulto)
{
    maestro::verifico_ancho(cod_bulto, kTipoBulto, "tipobulto");
    // The text bound as its literal would store it, and refused where the literal is.
    static_cast<void>(literal_texto_sql(cod_bulto, db.TipoMotor));
    ejecuto_preparada(db, QStringLiteral("update TR600003 set moneda = ?, tipobulto = ? where numero = ? and linea = ?"),
                      {cod_moneda, texto_para_sql(cod_bulto), cod_crt, linea});
}

}  // namespace dravolt
