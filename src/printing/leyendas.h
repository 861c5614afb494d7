#pragma once
// The copy legends: the text printed at the foot of each copy of a CRT or a manifest, saying
// whom the copy is for. The legends of each document kind are rows of Tr000036 ('MIC' or
// 'CRT', numbered in printing order); the print dialog ticks the ones to print and sets the
// number of extra copies without legend.

#include "base/coleccion.h"
#include "database/dbobj.h"
#include "database/vtxquery.h"

#include <QString>

#include <memory>

namespace dravolt {

class leyenda {
public:
    // Inserts the legend; false when the statement fails.
    bool salvo(TVtxQuery& cons) const;

    QString Tipo;           // 'MIC' or 'CRT'
    int Numero = 0;
    QString Texto;
    bool Marcada = false;   // ticked in the print dialog
};

class leyendas : public Coleccion<leyenda> {
public:
    explicit leyendas(DBConn& db);
    leyendas(const leyendas&) = delete;
    leyendas& operator=(const leyendas&) = delete;

    // The legends of kind 1 ('MIC') or 2 ('CRT'), unticked, in their order; any other kind
    // gives an empty list.
    void CargoXTipo(int Tipo);
    void CargoTodas();
    // Only legend `nro` of kind 1 or 2.
    void cargo(int tipo, int nro);
    int CantidadMarcadas() const;
    // The text of the i-th ticked legend (from 0, in list order); empty when there are fewer.
    QString DoyLyendaXItemMarcado(int i) const;
    // Inserts every legend of the list in one transaction; false (nothing written) at the first
    // failure.
    bool salvo();

    int copias = 0;         // extra copies without legend

    TVtxQuery cons;

private:
    void lleno(const QStringList& lineas, bool solo_primera);

    DBConn& m_db;
};

extern std::unique_ptr<leyendas> gl_leyendas;

}  // namespace dravolt
