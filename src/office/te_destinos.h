#pragma once
// Mail destinations (carga037: a name, a mailbox and the customs office it serves) and the
// user's mail accounts (carga038), both on the main database.

#include "base/lista_items.h"
#include "database/vtxquery.h"

#include <QString>

#include <memory>

namespace dravolt {

class aduanas;

// A mailbox address the program accepts: one plain "local@domain". The local part holds ASCII
// letters, digits and . _ + - (no dot at either end, none doubled, no leading "-");
// the domain two or more labels of ASCII letters, digits and inner hyphens once an
// internationalised domain is in its ASCII form (punycode, "xn--"); a label that mixes Latin
// letters with another script's (a Cyrillic "е" among Latin ones) is refused. So no blank,
// comma, semicolon, quote, angle bracket, line break, scheme ("mailto:"), "?", "&" or "%" escape,
// and no letter outside ASCII in the local part (full-width, Cyrillic look-alikes, accents).
bool casilla_valida(const QString& casilla);
// The address as it travels: the domain in its ASCII form ("ana@xn--and-6ma2c.uy"); empty when
// casilla_valida refuses it.
QString casilla_ascii(const QString& casilla);
// "La casilla de correo guardada para NOMBRE no es válida (CASILLA): corríjala en Direcciones de
// Correo." The stored text is shown on one line and cut at 100 characters.
QString mensaje_casilla_guardada_invalida(const QString& nombre, const QString& casilla);

class destinos {
public:
    explicit destinos(DBConn& db);

    bool cargo(const QString& nom);         // not found: false, the fields unchanged
    // Name, mailbox, the name of the customs office it serves.
    void cargo_lista(ListaItems& lista, aduanas& oficinas_aduana);
    void cargo_combo(ListaItems& combo);     // names; the only one selected
    // Saves the current fields under `nombre`: a new row when none has that name.
    void salvo();
    // Saves the current fields into the row of `nombre_original` (a rename keeps one row).
    void salvo_como(const QString& nombre_original);
    void bajo(const QString& nom);
    bool existe(const QString& nom);

    QString nombre;
    QString casilla;
    int frontera = 0;

private:
    TVtxQuery cons;
};

class origenes {
public:
    explicit origenes(DBConn& db);

    bool cargo(const QString& nom);
    // Names; the only one selected, else the default account (none without one). `predeterminada`
    // gets the default account's name.
    void cargo_combo(ListaItems& combo, QString* predeterminada = nullptr);
    void cargo_lista(ListaItems& lista);     // name, mailbox, "Predeterminada" or empty
    void salvo();
    void elimino_predeterminadas();
    void bajo(const QString& nom);
    bool existe(const QString& nom);
    int cantidad();

    QString nombre;
    QString usuario;
    QString servidor;
    QString casilla;
    int def = 0;

private:
    TVtxQuery cons;
};

extern std::unique_ptr<destinos> gl_destinos;
extern std::unique_ptr<origenes> gl_origenes;

}  // namespace dravolt
