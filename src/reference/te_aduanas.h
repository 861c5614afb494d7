#pragma once
// Customs offices, in one code space: positive codes are the customs authority's offices of the
// customs reference database (DUA00002), negative codes the user's own offices of the main
// database (TR600118, allocated downwards from -1), 0 is no office. Also the operative places of
// an office (TR600099) and the default warehouse of a pair of offices (TR600014), both in the
// customs reference database.

#include "base/lista_items.h"
#include "database/vtxquery.h"

#include <QString>

#include <memory>

namespace dravolt {

class aduanas {
public:
    // db: the customs reference database; dbMic: the main database (own offices).
    aduanas(DBConn& db, DBConn& dbMic);

    int id() const { return codigo; }

    static constexpr int kNombre = 250, kCodigoDna = 50;   // the widths of TR600118's texts

    void inicializo();
    // Loads an own office; false, with the record untouched, when there is none.
    bool Cargo(int Cod);
    // Saves the record as an own office: a new code (the smallest one minus one, never shared
    // with another workstation) while codigo is 0, then the whole row, in one transaction. Texts
    // longer than their columns (nombre 250, codigo_dna 50) are refused with ErrorBase first.
    void salvo();
    void eliminar(int Cod);

    QString doy_Nombre(int Cod);            // own table for codes <= 0, reference table otherwise
    QString doy_CodigoDNA(int Codigo);      // likewise
    // The reference office of that name and country, else the own one; 0 when neither.
    int Doy_Codigo_Por_Nombre_y_Pais(const QString& Nom, int CodPais);
    // Reference offices, then own offices, of the country; each item carries its office code.
    void CargoCombo(ListaItems& combo, int CodPais);
    void CargoComboPropias(ListaItems& combo, int CodPais);
    // Another own office (not `codigo`) of that country with that name.
    bool existe_nombre(const QString& nombre, int pais, int codigo);
    bool existe_codigo_dna(const QString& codigo_dna, int pais, int codigo);   // reference offices
    QString doyCodigo(int Cod, int CodPais);
    bool cargoPorNombre(const QString& Cod);

    int codigo = 0;
    QString Codigo_DNA;
    int Pais = 0;
    QString Nombre;

private:
    TVtxQuery cons;     // customs reference database
    TVtxQuery consBD;   // main database
};

class lugar_operativo {
public:
    explicit lugar_operativo(DBConn& db);

    // The operative places of an office by name, each item carrying its code.
    void cargo_combo(int aduana, ListaItems& combo);
    int doy_codigo(int aduana, const QString& nombre);
    QString doy_nombre(int codigo);
    QString doy_codigo_dna(int codigo);

private:
    TVtxQuery cons;
};

class deposito_def {
public:
    explicit deposito_def(DBConn& db);

    // The default warehouse of a pair of offices: the first when both are reference offices,
    // the one reference office when only one is; empty when none.
    QString doy_codigo(int aduana1, int aduana2);

private:
    TVtxQuery cons;
};

extern std::unique_ptr<aduanas> gl_aduanas;
extern std::unique_ptr<lugar_operativo> gl_lugar_operativo;
extern std::unique_ptr<deposito_def> gl_deposito_def;

}  // namespace dravolt
