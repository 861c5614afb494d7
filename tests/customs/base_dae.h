#pragma once
// Fixture of the customs message tests: a main database with the manifest, CRT, party and city
// objects, a customs reference database made from db/dna with the catalogue, document types,
// offices and places, and one manifest with everything a declaration carries (see datos()).
// The clock stands at 15 March 2024 10:20:30.

#include "base/reloj.h"
#include "database/vtxquery.h"
#include "support/dos_bases_prueba.h"
#include "support/grabador_mensajes.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace dravolt::pruebas {

class PruebaDae : public PruebaDosBases {
public:
    // Keys of the sample data made by datos().
    struct Claves {
        int empresa = 0;
        int camion = 0, semi = 0, propietario_camion = 0, propietario_semi = 0;
        int chofer = 0, chofer2 = 0;
        int consignatario = 0, remitente = 0, destinatario = 0;
        int montevideo = 0, buenos_aires = 0, fray_bentos = 0, puerto_unzue = 0;
        int crt1 = 0, crt2 = 0;
        int mic = 0;
    };

protected:
    PruebaDae() : PruebaDosBases("ref_dae") {}
    void SetUp() override;
    void TearDown() override;

    // The sample company, fleet, customers, cities, two CRTs (UY001 with two lines, UY002 with
    // one) and the manifest M-100 carrying them, not numbered, stored change code "M".
    Claves datos();
    // Saves gl_mic as it stands (whole), with the change codes of its CRTs and lines stored as
    // they are in memory.
    void guardo_mic();
    // The message of the manifest for the company; the lines as written.
    QStringList mensaje(int mic, int empresa);

    QString texto(const QString& consulta, DBConn* base = nullptr);
    int entero(const QString& consulta, DBConn* base = nullptr);

    GrabadorMensajes grabador;
    std::unique_ptr<RelojFijo> reloj;
};

}  // namespace dravolt::pruebas
