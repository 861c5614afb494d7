#pragma once
// The road places of the customs reference database (DUA00132), offered by the city form so
// that a city's ISO place code (country part, a blank, place part) can be chosen, and the
// itinerary texts of trips (TR600117 of the main database) that the manifest editor proposes
// again for the same departure city, destination city and customs office.

#include "base/lista_items.h"
#include "database/vtxquery.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace dravolt {

class lugares {
public:
    explicit lugares(DBConn& db);

    // The places of a country part by name, each item carrying its place code as text.
    void cargo_combo(const QString& pais, ListaItems& combo);
    // The ISO place code of the named place: its country part, a blank and its place part.
    QString doy_iso_por_pais_y_nombre(const QString& pais, const QString& lugar);

private:
    TVtxQuery cons;
};

class ruta {
public:
    // Creates TR600117 when missing and widens its text column to 240 characters.
    explicit ruta(DBConn& db);

    // The pieces of the route of the two cities (of that office when aduana > 0; of every office
    // otherwise), in order, one line each. False, with `lineas` unchanged, when none is stored.
    bool cargo(int lugar_partida, int lugar_destino, int aduana, QStringList& lineas);
    // Replaces the route of that exact office: the lines joined by single blanks, trimmed, and
    // stored in pieces of 240 characters; the text is cut at 720 characters (largo_maximo).
    // One transaction.
    void salvo(int lugar_partida, int lugar_destino, int aduana, const QStringList& lineas);

    static constexpr int largo_pieza = 240;
    static constexpr int largo_maximo = 3 * largo_pieza;

private:
    void existe_tabla();

    TVtxQuery cons;
};

extern std::unique_ptr<lugares> gl_lugares;
extern std::unique_ptr<ruta> gl_ruta;

}  // namespace dravolt
