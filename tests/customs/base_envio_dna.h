#pragma once
// Fixture of the sending tests: the customs message fixture with the representative of the
// sample company, its certificate in the store (the relay's declarant, CN "DECLARANTE DE
// PRUEBA"), the customs namespace set, the relay client, signer, catalogue, voucher and
// configuration objects the sends are handed, and the loopback relay over HTTPS (which also serves the central server's manifest
// routes: the data service from `datos_mic` and the officialization, recorded).

#include "base_dae.h"

#include "database/te_config.h"
#include "customs/envio_consolidado.h"
#include "customs/envio_dna.h"
#include "customs/ob_errores_dna.h"
#include "customs/utilsoapdna.h"
#include "customs/x509cert.h"
#include "office/te_voucher.h"
#include "support/relay_prueba.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace dravolt::pruebas {

// One record of a scripted customs answer.
struct RegistroPrueba {
    enum Envase { Referencias, Detalle, Ninguno };
    RegistroPrueba() = default;
    RegistroPrueba(QString tipo_, QString codigo_, QString descripcion_, QString ayuda_,
                   std::vector<std::pair<QString, QString>> refs_ = {}, Envase envase_ = Referencias, QString texto_detalle_ = {})
        : tipo(std::move(tipo_)), codigo(std::move(codigo_)), descripcion(std::move(descripcion_)), ayuda(std::move(ayuda_)),
          refs(std::move(refs_)), envase(envase_), texto_detalle(std::move(texto_detalle_))
    {
    }
    QString tipo;
    QString codigo;
    QString descripcion;
    QString ayuda;
    std::vector<std::pair<QString, QString>> refs;
    Envase envase = Referencias;
    QString texto_detalle;      // a Detalle element with this text (besides Referencias)
};
// The DAERespuesta of the records, CR LF lines, the relay's ISO-8859-1 declaration.
QByteArray respuesta_dae(const std::vector<RegistroPrueba>& registros);
// An accepted record of a record type with its references.
RegistroPrueba acepto(const QString& tipo, std::vector<std::pair<QString, QString>> refs, const QString& ayuda = {});

class PruebaEnvioDna : public PruebaDae {
protected:
    void SetUp() override;
    void TearDown() override;

    // The rows of the sending screen for the company, as the screen lists them.
    FilasEnMemoria filas_pendientes(int empresa, bool todos = true);
    // A further pending ballast manifest of the sample company; its key.
    int otro_mic(const QString& numero);
    // The manifest number in a relay request's declaration (ManifiestoOriginalNumero).
    static QString numero_en(const PedidoRelay& p);
    // What a manifest send is handed: the fixture's objects and the sample data's.
    ContextoEnvioDna contexto_envio();
    // What a consolidation send of `consolidado` is handed.
    ContextoEnvioConsolidado contexto_consolidado(Consolidado& consolidado);

    Claves k;
    std::unique_ptr<RelayPrueba> relay;
    QTemporaryDir carpeta;
    std::unique_ptr<config> configuracion;
    std::unique_ptr<errores_dna> catalogo;
    std::unique_ptr<voucher> comprobantes;
    std::unique_ptr<TSoapDNA> soap;
    std::unique_ptr<TX509Certificate> certificado;
    std::unique_ptr<TX509Signer> firmante;

    // The central server's manifest data answers by customs number, and the officialization
    // posts received.
    std::mutex mutex;
    std::map<std::string, std::pair<int, std::string>> datos_mic;
    std::vector<std::string> oficializaciones;
};

}  // namespace dravolt::pruebas
