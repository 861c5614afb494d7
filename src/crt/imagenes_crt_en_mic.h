#pragma once
// The four image numbers of a CRT inside a manifest (the current image and its sequence, the
// image customs numbered and its sequence), the state they show, and the marks the user can put
// on them before the manifest is sent.

#include <QString>

namespace dravolt {

struct NumerosImagenCrt {
    int imagen = 0;             // current customs image of the CRT, and its sequence number
    int sec_imagen = 0;
    int imagen_num = 0;         // last image customs numbered, and its sequence number
    int sec_imagen_num = 0;
};

enum class IconoImagen { Pendiente, Hecho, Anulado };

struct EstadoImagenCrt {
    QString estado;         // "Pendiente", "OK", "Anulado" or empty
    QString operacion;      // "Alta de: 7", "Baja de: 4", "Sin operacion"
    IconoImagen icono = IconoImagen::Hecho;
};

EstadoImagenCrt estado_imagen_crt(const NumerosImagenCrt& n);

// The marks. Each changes only what its rule allows and leaves the rest as it was.
void marco_alta_imagen(NumerosImagenCrt& n);
void marco_baja_imagen(NumerosImagenCrt& n);
void marco_sin_operacion_imagen(NumerosImagenCrt& n);      // also "Numerado"
void marco_anulado_imagen(NumerosImagenCrt& n);
// Removing the row: a pending or cancelled state goes back to what customs has (or to nothing).
void elimino_marca_imagen(NumerosImagenCrt& n);
// An image typed by the user: "Alta" (true) makes it the current image, "Baja" the one to cancel.
void ingreso_imagen(NumerosImagenCrt& n, int numero, int secuencial, bool alta);

}  // namespace dravolt
