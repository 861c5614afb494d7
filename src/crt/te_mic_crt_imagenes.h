#pragma once
// The customs images of a CRT inside the manifests that carry it. Customs knows each carried CRT
// under an image number; every registration or change at customs is one image with its number
// and sequence. A manifest keeps the ordered list of the images of each CRT it carries (TR600128,
// one row per image), each with its pending operation: "A" to register, "B" to cancel, empty when
// nothing is pending ("Procesado"). The last image of a list is the current one, and the only one
// sent.
//
// mics_lista gathers, for one CRT, every manifest that holds images of it, so that its images
// can be reviewed and changed across all those manifests.

#include "base/coleccion.h"
#include "base/lista_items.h"
#include "database/dbobj.h"
#include "database/vtxquery.h"
#include "crt/manifiestos_del_crt.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace dravolt {

// One image of a CRT inside a manifest.
class mic_crt_imagen {
public:
    int mic = 1;            // manifest key
    int crt = 0;            // CRT key
    int orden = 0;          // position in its list, from 0 (written at save)
    int imagen = 0;         // image number given by customs
    int secuencial = 0;     // customs sequence of the image
    QString operacion;      // "A", "B" or empty
};

// The images of one CRT inside one manifest, in the order they happened; the list owns them,
// and a copy copies every image.
class mic_crt_imagenes : public Coleccion<mic_crt_imagen> {
public:
    mic_crt_imagenes() = default;
    mic_crt_imagenes(const mic_crt_imagenes& otra) : Coleccion() { copio(otra); }
    mic_crt_imagenes& operator=(const mic_crt_imagenes& otra)
    {
        copio(otra);
        return *this;
    }
    mic_crt_imagenes(mic_crt_imagenes&&) noexcept = default;
    mic_crt_imagenes& operator=(mic_crt_imagenes&&) noexcept = default;

    // The first image of that number, unchanged; else a new one with that number, its position
    // plus 1 as sequence and "A".
    mic_crt_imagen& add_imagen(int imagen);
    mic_crt_imagen* get_imagen(int imagen);         // the first of that number
    mic_crt_imagen* get_imagen_ultima();            // the current image; none when empty
    const mic_crt_imagen* get_imagen_ultima() const;
    mic_crt_imagen* get_imagen_ultima_baja();       // the last one marked "B"
    mic_crt_imagen* get_imagen_por_datos(int imagen, int sec, const QString& oper);
    mic_crt_imagen* get_imagen_por_secuencial(int sec);
    // The number of the last image whose sequence rose over the image before it; 0 for an
    // empty list or a single image.
    int get_numero_ultimaSegunSecuencial() const;

    // Appends the stored images of the pair (the list is not emptied first); true.
    bool cargo(int mic, int crt, TVtxQuery& cons);
    // Rewrites the stored images of the pair from the list (each image takes the pair and its
    // position), as one transaction, or a savepoint inside the caller's; errors raise.
    bool salvo(int mic, int crt, TVtxQuery& cons);
    // What salvo inserts, for a caller that writes the images of several pairs together: each
    // image takes the pair and its position, and its row's values are appended to `filas` as
    // the literal list inserto_filas takes after cabeza_insercion(). Nothing is written.
    void filas_para_guardar(int mic, int crt, const TVtxQuery& cons, QStringList& filas);
    static QString cabeza_insercion();
    // One row per image: an empty caption, then the number, the sequence and the operation.
    void cargo_lv(ListaItems& lv) const;
};

// One manifest that carries the CRT, with the CRT's images inside it.
class mic_lista {
public:
    mic_crt_imagenes imagenesAux;   // a second copy, loaded together with imagenes
    int codigo = 0;                 // manifest key
    QString numero;                 // manifest number
    mic_crt_imagenes imagenes;      // the working copy

    // The last image has a pending operation.
    bool cambio_imagenes() const;
};

// The manifests that carry one CRT, with its images in each; the manifests' numbers and marks
// come from `manifiestos`.
class mics_lista : public Coleccion<mic_lista> {
public:
    mics_lista(DBConn& db, ManifiestosDelCrt& manifiestos);
    mics_lista(const mics_lista&) = delete;
    mics_lista& operator=(const mics_lista&) = delete;

    DBConn& base() const { return *m_db; }

    mic_lista& add_mic(int cod);                    // the manifest's item, or a new one
    mic_lista* get_mic(int cod);
    mic_lista* get_mic_por_num(const QString& num);

    // Adds the manifests holding images of the CRT, by manifest key, each with its number and
    // both copies of the CRT's images in it. Callers empty the list first.
    void cargo_por_crt_imagenes(int crt);
    // One row per manifest: its number, the last image's number ("0" when none), its sequence
    // (empty when 0) and its operation ("Alta", "Baja", "Procesado"); the row carries the
    // manifest key.
    void cargo_lv_ultima_imagen(ListaItems& lv) const;
    // Writes every image of every listed manifest whose row is missing; rows that exist keep
    // their stored values. One transaction (a savepoint inside the caller's): on a failure
    // other than an existing row nothing stays written and the answer is false, with the
    // reason in ultimo_error().
    bool salvo_imagenes();
    void borro_imagenes(int mic, int crt);
    // Marks the manifest modified and its CRT with the operation to send.
    void seteo_operacion_de_envio(int mic, int crt, const QString& oper);

    const QString& ultimo_error() const { return m_ultimo_error; }

private:
    DBConn* m_db;
    ManifiestosDelCrt* m_manifiestos;
    TVtxQuery cons;
    TVtxQuery cons2;
    QString m_ultimo_error;
};

// The stored images of every CRT of a manifest in one read: by CRT key, each CRT's in their
// order, as mic_crt_imagenes::cargo gives them one pair at a time.
QHash<int, mic_crt_imagenes> imagenes_de_mic(int mic, TVtxQuery& cons);

// The text of an image operation as the lists show it.
QString texto_operacion_imagen(const QString& operacion);

extern std::unique_ptr<mics_lista> gl_mics_lista;

}  // namespace dravolt
