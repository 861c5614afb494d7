#pragma once
// Menu tables for tests: TRMENU01 without a key on id (so that broken tables can be written)
// and TRMENU02, with helpers to write rows, and an in-memory model for tests without a database.

#include "app/ob_menues.h"
#include "database/dbobj.h"

#include <QString>

namespace dravolt::pruebas {

inline void creo_tablas_menu(DBConn& db)
{
    db.ejecuto(QStringLiteral(
        "create table TRMENU01 (id integer, padre integer, nombre varchar(60), evento varchar(60), "
        "tipo varchar(20), visible integer, imagen integer, imagen_disab integer, barra_hija integer, "
        "fila integer, caption varchar(100), idioma varchar(5))"));
    db.ejecuto(QStringLiteral("create table TRMENU02 (id integer, idioma varchar(5), caption varchar(100))"));
}

struct FilaMenu {
    int id;
    int padre;
    const char* nombre;
    const char* evento;
    const char* tipo;
    int visible = 1;
    int imagen = 0;
    int imagen_disab = 0;
    int barra_hija = 0;
    int fila = 0;
};

inline void escribo_fila(DBConn& db, const FilaMenu& f, const char* caption = nullptr)
{
    db.ejecuto(QStringLiteral("insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, "
                              "imagen_disab, barra_hija, fila) values (%1, %2, '%3', '%4', '%5', %6, %7, %8, %9, %10)")
                   .arg(f.id)
                   .arg(f.padre)
                   .arg(QLatin1String(f.nombre), QLatin1String(f.evento), QLatin1String(f.tipo))
                   .arg(f.visible)
                   .arg(f.imagen)
                   .arg(f.imagen_disab)
                   .arg(f.barra_hija)
                   .arg(f.fila));
    if (caption)
        db.ejecuto(QStringLiteral("insert into TRMENU02 (id, idioma, caption) values (%1, 'ES', '%2')")
                       .arg(f.id)
                       .arg(QString::fromUtf8(caption)));
}

// The web-officialization row, out of the way (under a parent that is never loaded), so that
// the model does not add its own.
inline void escribo_fila_ofi_web(DBConn& db)
{
    escribo_fila(db, {9999, 9998, "mnOfiWebPrueba", "EnvioOfiWeb", "TMenuItem"});
}

// A model row for tests without a database.
inline item_menu fila_modelo(int id, int padre, const char* nombre, const char* accion, const QString& tipo,
                             bool visible = true, int fila = 0, int barra_hija = 0, const char* caption = "")
{
    item_menu i;
    i.id = id;
    i.padre = padre;
    i.nombre = QLatin1String(nombre);
    i.accion = QString::fromLatin1(accion).toUpper();
    i.tipo = tipo;
    i.visible = visible;
    i.fila = fila;
    i.barra_hija = barra_hija;
    i.caption = QString::fromUtf8(caption);
    return i;
}

}  // namespace dravolt::pruebas
