// The restore of a manifest's customs numbering and the clearing of the pending sends.
#include "customs/restauro_dna.h"

#include "mic/te_mic.h"

namespace dravolt {

// Rebuilds a manifest's customs numbering from downloaded data, and separately resets the modified
// value of pending sends. The restore reads by the manifest's customs number, turns a failed
// reading into a message, and otherwise strips the CRTs' numbering before marking again those the
// data names. CRTs are matched by number, and one the manifest lacks is skipped. The cleanup
// reaches the pending list only through the EnviosPendientes interface.
void analizo_informacion(mic& m, const DatosMicDna& datos)
{
    m.desnumero_crts();
    if (!datos.nro_original.isEmpty()) {
        m.fecha_manif = datos.fecha_num;
        m.deposito = datos.deposito;
    }
    for (const ConocimientoDna& c : datos.conocimientos) {
        if (c.conoc.isEmpty())
            continue;
        Mic_CRT* item = m.crts.get_numero_crt(c.conoc);
        if (!item)
            continue;
        item->operacion.clear();
        item->operacion_dna = QStringLiteral("X");
        item->numero_dna = c.nro_dna;
        // Sees m.numerado before restauro_con_respuesta sets it to true, so moving that assignment
        // ahead of this call would change which images are cleared.
        if (item->imagenes.Count() > 0 && m.numerado)
            if (auto* ultima = item->imagenes.get_imagen_ultima())
                ultima->operacion.clear();
        for (int nro : c.lineas) {
            if (Mic_linea* l = item->lineas.get_linea(nro)) {
                l->numerado = true;
                l->operacion.clear();
                l->operacion_dna = QStringLiteral("X");
            }
        }
    }
}

// Both failure checks return before the manifest is touched, so a failed reading leaves its
// numbering as it was.
ResultadoRestauro restauro_con_respuesta(mic& m, const LecturaDatosMic& lectura)
{
    if (lectura.fallo == FalloDatosMic::MalFormado)
        return {false, QStringLiteral("No se pudo conectar al Servidor.")};
    if (!lectura.correcta())
        return {false, QStringLiteral("No se pudo descargar informacion.")};
    analizo_informacion(m, lectura.datos);
    m.estado = 1;
    m.tipo_reg.clear();
    m.numerado = true;
    m.modificado = false;
    return {true, QStringLiteral("Informacion Procesada OK.")};
}

ResultadoRestauro restauro_desde_dna(mic& m, const std::function<void(const QString&)>& paso)
{
    if (paso)
        paso(QStringLiteral("Descargando Informacion desde Dna..."));
    const LecturaDatosMic lectura = leo_datos_mic_dna(m.numero_dna);
    if (lectura.correcta() && paso)
        paso(QStringLiteral("Analizando Informacion Recibida..."));
    // A failed reading is passed on too, since the callee chooses the message for it.
    return restauro_con_respuesta(m, lectura);
}

QStringList EnviosPendientesMic::lista_envios_pendientes()
{
    return m_manifiestos.lista_envios_pendientes();
}

void EnviosPendientesMic::seteo_valorModificado(int codigo, int valor)
{
    m_manifiestos.seteo_valorModificado(codigo, valor);
}

QString limpio_envios_dna(EnviosPendientes& manifiestos, const ProgresoLimpieza& progreso)
{
    EnviosPendientes& m = manifiestos;
    // The keys are taken once, so the total and the order stay fixed while the loop changes
    // values.
    const QStringList claves = m.lista_envios_pendientes();
    const int n = static_cast<int>(claves.size());
    const auto etiqueta = [&](const QString& t) {
        if (progreso.etiqueta)
            progreso.etiqueta(t);
    };
    etiqueta(QStringLiteral("Procesando 0 de %1...").arg(n));
    int valor = 0;
    for (int k = 1; k <= n; ++k) {
        etiqueta(QStringLiteral("Procesando %1 de %2...").arg(k).arg(n));
        m.seteo_valorModificado(claves.at(k - 1).toInt(), 0);
        // Integer division: with three keys the bar gets 33, 66 and 100. The last key gives
        // exactly 100, which selects the finished text below.
        valor = k * 100 / n;
        if (progreso.barra)
            progreso.barra(valor);
    }
    QString final = QStringLiteral("Procesando %1 de %2...").arg(n).arg(n);
    if (n == 0)
        final = QStringLiteral("Procesando 0 de 0...");
    if (valor == 100)
        final = QStringLiteral("Proceso finalizado");
    // With no keys the loop never runs and valor stays 0, so this text is the one returned.
    if (n == 0)
        final = QStringLiteral("No hay manifiestos para procesar");
    etiqueta(final);
    return final;
}

}  // namespace dravolt
