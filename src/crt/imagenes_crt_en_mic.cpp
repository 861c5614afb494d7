/*
 * Works out the state a CRT's image shows from four numbers, and moves those numbers when a mark
 * is put on it. An image number of 0 means there is none, so the state depends on which of the two
 * are set and whether they match. The marks edit the caller's struct in place and store nothing.
 */
#include "crt/imagenes_crt_en_mic.h"

namespace dravolt {

EstadoImagenCrt estado_imagen_crt(const NumerosImagenCrt& n)
{
    const QString sin_op = QStringLiteral("Sin operacion");
    if (n.imagen != 0 && n.imagen_num == 0)
        return {QStringLiteral("Pendiente"), QStringLiteral("Alta de: ") + QString::number(n.imagen), IconoImagen::Pendiente};
    if (n.imagen != 0 && n.imagen_num == n.imagen)
        return {QStringLiteral("OK"), sin_op, IconoImagen::Hecho};
    // Reached when the current image is missing or differs: 0 against 4, or 7 against 4, both show
    // "Baja de: 4".
    if (n.imagen_num != 0)
        return {QStringLiteral("Anulado"), QStringLiteral("Baja de: ") + QString::number(n.imagen_num), IconoImagen::Anulado};
    return {QString(), sin_op, IconoImagen::Hecho};
}

void marco_alta_imagen(NumerosImagenCrt& n)
{
    if (n.imagen == n.imagen_num || n.imagen_num == 0)
        return;
    // The unnumbered image gives way: images 5 and 4 with numbered sequence 3 become 4 and 0, with
    // sequences 1 and 2.
    if (n.imagen != 0) {
        --n.sec_imagen_num;
        n.sec_imagen = n.sec_imagen_num - 1;
    }
    n.imagen = n.imagen_num;
    n.imagen_num = 0;
}

void marco_baja_imagen(NumerosImagenCrt& n)
{
    if (n.imagen_num == 0)
        return;
    if (n.imagen != 0 && n.imagen != n.imagen_num) {
        --n.sec_imagen_num;
        n.sec_imagen = n.sec_imagen_num - 1;
    }
    n.imagen = 0;
}

void marco_sin_operacion_imagen(NumerosImagenCrt& n)
{
    if (n.imagen == n.imagen_num)
        return;
    if (n.imagen_num != 0) {
        n.imagen = n.imagen_num;
        if (n.sec_imagen_num > 1) {
            --n.sec_imagen;
            --n.sec_imagen_num;
        }
    } else {
        n.imagen_num = n.imagen;
    }
}

void marco_anulado_imagen(NumerosImagenCrt& n)
{
    if (n.imagen != n.imagen_num)
        n = NumerosImagenCrt{};
}

void elimino_marca_imagen(NumerosImagenCrt& n)
{
    if (estado_imagen_crt(n).icono == IconoImagen::Hecho)
        return;
    if (n.imagen_num != 0)
        marco_sin_operacion_imagen(n);
    else
        n = NumerosImagenCrt{};
}

void ingreso_imagen(NumerosImagenCrt& n, int numero, int secuencial, bool alta)
{
    n.imagen = alta ? numero : 0;
    n.imagen_num = alta ? 0 : numero;
    n.sec_imagen = secuencial - 1;
    n.sec_imagen_num = secuencial;
}

}  // namespace dravolt
