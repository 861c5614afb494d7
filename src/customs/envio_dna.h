#pragma once
// Sending a company's pending manifests to customs and applying the answers, apart from the
// sending screen: the screen's list is seen through FilasEnvioDna, so that the whole work runs
// (and is tested) without widgets.
//
// One send goes manifest by manifest: the manifest is claimed (on PostgreSQL an advisory lock on
// its key, held by this connection until its answer is applied; on every engine it is reloaded
// and must still be pending), its DAE message built, signed with the representative's
// certificate, posted to the relay and its answer applied in one transaction of the main
// database. The catalogue additions and the officialization post run after the commit.
//
// The objects the send works through are handed to it (ContextoEnvioDna).

#include "base/coleccion.h"
#include "office/te_voucher.h"
#include "customs/mensaje_dna.h"
#include "customs/respuesta_dna.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace dravolt {

class config;
class errores_dna;
class representante;
class TSoapDNA;
class TX509Certificate;
class TX509Signer;

// The objects a manifest send works through.
struct ContextoEnvioDna {
    ObjetosMensajeDna mensaje;          // what the message is written from; the checks read it too
    representante& representantes;      // the company's representative: the signer's name, the login
    Mics_a_Enviar& cola;                // the queue of the sending screen and its folders
    TX509Certificate& certificado;
    TX509Signer& firmante;
    TSoapDNA& servicio;                 // the customs web service
    voucher& comprobantes;              // the accepted manifests' vouchers
    ObjetosVoucher objetos_voucher;     // what those vouchers are filled from
    // Optional: without it the codes an answer brings are not added to the catalogue.
    errores_dna* catalogo_errores = nullptr;
    // Optional: without it the vouchers go to the queue's temporary folder.
    const config* configuracion = nullptr;
};

// The rows of the sending screen: one manifest per row, its number as caption.
class FilasEnvioDna {
public:
    virtual ~FilasEnvioDna() = default;
    virtual int cantidad() const = 0;
    virtual QString numero(int fila) const = 0;     // the caption (the manifest's number)
    virtual int codigo(int fila) const = 0;         // the manifest's key
    virtual bool marcada(int fila) const = 0;
    virtual int imagen(int fila) const = 0;
    virtual QString respuesta(int fila) const = 0;  // the "Respuesta" column
    virtual void pongo_imagen(int fila, int imagen) = 0;
    virtual void pongo_respuesta(int fila, const QString& texto) = 0;
    // Repaints the list and lets pending events run (between manifests).
    virtual void repinto() {}
};

// Rows kept in memory (tests; also what a list's rows are copied from).
class FilasEnMemoria : public FilasEnvioDna {
public:
    struct Fila {
        QStringList columnas;   // Mic, Camion, Nro Dna, Operacion, Respuesta
        int codigo = 0;
        bool marcada = false;
        int imagen = IMAGEN_SIN_RESPUESTA;
    };
    int cantidad() const override { return static_cast<int>(filas.size()); }
    QString numero(int f) const override { return filas.at(f).columnas.value(0); }
    int codigo(int f) const override { return filas.at(f).codigo; }
    bool marcada(int f) const override { return filas.at(f).marcada; }
    int imagen(int f) const override { return filas.at(f).imagen; }
    QString respuesta(int f) const override { return filas.at(f).columnas.value(4); }
    void pongo_imagen(int f, int imagen) override { filas.at(f).imagen = imagen; }
    void pongo_respuesta(int f, const QString& texto) override;
    void repinto() override { ++repintadas; }

    std::vector<Fila> filas;
    int repintadas = 0;
};

// The answer details of one manifest: each text with its result kind (2, 3 or 5).
class TDetalle {
public:
    int id = 0;
    std::vector<std::pair<QString, int>> respuestas;
};

class TDetalles : public Coleccion<TDetalle> {
public:
    // Appends the text to the last item of that key (a new one when none).
    void agrego_detalle(int id, int tipo, const QString& texto);
    TDetalle* get_id(int id);   // the last item of that key; none when there is none
};

// The results of a send on the screen's rows, and the answer texts kept per manifest.
class ResultadosEnvioDna {
public:
    explicit ResultadosEnvioDna(FilasEnvioDna& filas) : m_filas(filas) {}
    virtual ~ResultadosEnvioDna() = default;

    // The last row whose caption is `numero`; -1 when none.
    int busco_item_mic(const QString& numero) const;
    // Updates a row by its image and records the detail against the manifest loaded
    // (mic_cargado).
    void actualizo_item_respuesta(int fila, const QString& status, const QString& detalle, int tipo);

    // Some row shows the accepted image.
    bool hay_aceptados() const;
    // "Imprimir" is usable: the loop went through every manifest, or some row shows the accepted
    // image (also after the loop stopped half-way).
    bool puedo_imprimir() const { return termino || hay_aceptados(); }
    bool termino = false;   // the last send went through the whole queue

    TDetalles Detalles_resp;

protected:
    // The key of the manifest the details are recorded against; none (0) here.
    virtual int mic_cargado() const { return 0; }

    FilasEnvioDna& m_filas;
};

// The whole send of the screen.
class EnvioDna : public ResultadosEnvioDna {
public:
    EnvioDna(FilasEnvioDna& filas, const ContextoEnvioDna& contexto);

    // "Enviar" for company `empresa` (its key). True once the send loop has started (the
    // screen then keeps "Enviar" disabled); false when it stopped before sending anything
    // (message shown, or errores.log written and opened).
    bool envio(int empresa);

    // The pre-send checks of the queue; false when some manifest failed.
    bool valido_mics();
    // Writes errores.log into the temporary folder, opens it, and returns its path.
    QString muestro_errores_validacion();

    // Applies the customs answer to manifest `codigo` (aplico_respuesta_dna), its results shown
    // on the manifest's row and recorded as its details. A malformed or refused answer, or a
    // database failure, raises ErrorBase with nothing of the answer applied.
    void proceso_respuesta(int codigo, const QByteArray& respuesta);

    // "Imprimir": the voucher of every accepted manifest, once each, written to rep<i>.html in
    // the temporary folder and printed unseen. Returns how many were printed.
    int imprimo();

    // Opens a file with the desktop's program (errores.log); the page service's by default.
    std::function<void(const QString& archivo)> abro_archivo;

protected:
    int mic_cargado() const override;

private:
    bool preparo_firma();
    // Sends one queued manifest; false when the loop must stop.
    bool envio_uno(int codigo, int empresa);

    ContextoEnvioDna ctx;
};

// Hands the certificate of the company's representative to the signer and unlocks its key (its
// password asked the first time in the run): the common name is the value CERT + the company's
// representative document number. False, with the message shown (`sin_certificado` when the
// store has none of that name), when it cannot sign.
bool preparo_certificado_firma(TX509Certificate& certificado, TX509Signer& firmante, const QString& nro_doc_rep,
                               const QString& sin_certificado);

// The folder of the debug copies and the switch that turns them on: <data>/temp/ws.dat and
// <data>/temp/temp/ (created private when missing).
QString carpeta_depuracion_envio();
bool depuracion_envio_activa();
// <data>/pub/, created private when missing (the consolidation's request and answer files).
QString carpeta_publica_envio();

// The PostgreSQL advisory-lock key (an SQL expression) under which a workstation holds manifest
// `codigo` while it sends it.
QString clave_reclamo_mic(int codigo);

}  // namespace dravolt
