#pragma once
// Fixture of the tests of the central server's manifest services, the download and authorization
// forms and the manifest import: a main database with the manifest, CRT and party objects, a
// customs reference database made from db/dna (countries, offices, places, currencies, transport
// types, document types), a small fleet and a local central server whose answers each test sets.

#include "base/reloj.h"
#include "mic/importacion_mic.h"
#include "reference/te_bultos.h"
#include "reference/te_prorrateos.h"
#include "support/dos_bases_prueba.h"
#include "support/grabador_mensajes.h"
#include "support/maestros_prueba.h"
#include "support/servidor_prueba.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace dravolt::pruebas {

// A central server on 127.0.0.1 whose answers the test sets, path by path (the query is not part
// of the path); a path without an answer gets 404. SERVIDOR_CENTRAL points at it.
class ServidorCentralMic {
public:
    struct Respuesta {
        int estado = 200;
        std::string cuerpo;
        int demora_ms = 0;          // waits this long before answering
        std::string tipo = "text/xml";
    };

    ServidorCentralMic();
    ~ServidorCentralMic();
    void fijo(const std::string& camino, Respuesta r);
    ServidorPrueba& srv() { return m_srv; }
    std::vector<PedidoRecibido> pedidos() const { return m_srv.pedidos(); }

private:
    void respondo(const httplib::Request& req, httplib::Response& res);

    std::mutex m_mutex;
    std::map<std::string, Respuesta> m_respuestas;
    ServidorPrueba m_srv;
};

class PruebaServiciosMic : public PruebaDosBases {
public:
    // Keys of the sample data.
    struct Claves {
        int empresa = 0;            // "TRANSPORTES DEL SUR & CIA", foreign document "EXT-100"
        int empresa2 = 0;           // "CARGAS <NORTE>", foreign document "EXT-200"
        int representante = 0;      // of the first company
        int camion = 0;             // "SAA1001", usual trailer and driver
        int camion2 = 0;            // "SAB2002", no trailer nor driver
        int semi = 0;               // "STA5005"
        int chofer = 0;             // "JUAN PEREZ & HIJOS"
        int propietario = 0;        // owner of the first truck, document of the first company
        int remitente = 0, destinatario = 0;   // customers "EXPORTADORA SA", "IMPORTADORA SRL"
        int montevideo = 0, buenos_aires = 0;  // cities
    };

protected:
    PruebaServiciosMic() : PruebaDosBases("ref_micext") {}
    void SetUp() override;
    void TearDown() override;

    Claves datos();
    // A stored CRT of the first company with one line per packages count (weight 10 x packages,
    // value 100 x packages, "MERCADERIA <n>"). Returns its key.
    int guardo_crt(const QString& numero, std::initializer_list<double> bultos);

    QString texto(const QString& consulta);
    int entero(const QString& consulta);
    int cuento(const QString& tabla, const QString& donde = QString());
    void ejecuto(const QString& sentencia);
    // From now on the database refuses every row inserted into the table.
    // The database refuses every row `suceso` ("insert", "update of <column>") would write to
    // `tabla`, as a failure of the database would.
    void rechazo_inserciones(const QString& tabla, const QString& suceso = QStringLiteral("insert"));
    // The objects an import works through: the fixture's, with package types and apportionment
    // kinds of its own made on first use.
    ContextoImportacionMic contexto_importacion();

    GrabadorMensajes grabador;
    std::unique_ptr<ServidorCentralMic> central;
    Claves k;
    std::unique_ptr<bultos> tipos_bulto;
    std::unique_ptr<prorrateos> tipos_prorrateo;

private:
    // The master tables the fixture does not make itself, as the program has them all.
    std::optional<MaestrosDePrueba> m_maestros;
};

}  // namespace dravolt::pruebas
