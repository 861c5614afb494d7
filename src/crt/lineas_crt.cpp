#include "crt/lineas_crt.h"

#include "common/sentencias_preparadas.h"
#include "common/vtxquery.h"
#include "crt/te_crt_interno.h"
#include "parties/maestro.h"

namespace dravolt {

using namespace crt_interno;

QHash<int, double> saldos_bultos_de_lineas(DBConn& db, int cod_crt)
{
    return saldos_bultos_de_lineas(db, QList<int>{cod_crt}).value(cod_crt);
}

QHash<int, QHash<int, double>> saldos_bultos_de_lineas(DBConn& db, const QList<int>& crts)
{
    QHash<int, QHash<int, double>> saldos;
    for (const int c : crts)
        saldos[c];
    TVtxQuery q(db);
    const QHash<int, QHash<int, double>> paquetes = bultos_por_linea(q, QStringLiteral("TR600003"), QStringLiteral("numero"), crts);
    const QHash<int, QHash<int, double>> afectados = bultos_por_linea(q, QStringLiteral("TR600009"), QStringLiteral("cod_crt"), crts);
    for (auto s = saldos.begin(); s != saldos.end(); ++s) {
        const QHash<int, double> suyos = paquetes.value(s.key());
        const QHash<int, double> asignados = afectados.value(s.key());
        for (auto it = suyos.cbegin(); it != suyos.cend(); ++it)
            s->insert(it.key(), sin_ruido(it.value() - asignados.value(it.key())));
        for (auto it = asignados.cbegin(); it != asignados.cend(); ++it)
            if (!suyos.contains(it.key()))
                s->insert(it.key(), sin_ruido(-it.value()));
    }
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
