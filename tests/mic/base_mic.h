#pragma once
// Fixture of the manifest tests: a main database with the manifest object, the CRT object it
// gives balances back through, the tables and columns the numbered upgrades add, and small
// helpers to write CRTs and read rows.

#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "support/bases_prueba.h"
#include "support/grabador_mensajes.h"
#include "support/maestros_prueba.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace dravolt::pruebas {

class PruebaMic : public PruebaBD {
protected:
    void SetUp() override;
    void TearDown() override;

    // The manifest global on the test's database (created by SetUp).
    mic& m() { return *gl_mic; }

    // What the numbered upgrades add to the manifest and CRT tables.
    void actualizaciones();

    // A CRT with its lines (packages of each line given; weight = 10 x packages, value = 100 x
    // packages, description "MERCADERIA <n>"), balance marks 1. Returns its key.
    int nuevo_crt(int codigo, const QString& numero, std::initializer_list<double> bultos, int empresa = 1,
                  int imagen = 0);
    // Adds to the manifest held by gl_mic an allocation of line `linea` of the CRT.
    Mic_linea& asigno(int cod_crt, int linea, double bultos);

    void ejecuto(const QString& sentencia) { db().ejecuto(sentencia); }
    QString texto(const QString& consulta);
    int entero(const QString& consulta);
    int cuento(const QString& tabla, const QString& donde = QString());
    // The rows of a query as text lines, columns joined by "|".
    QStringList filas(const QString& consulta);
    bool existe_indice(const QString& nombre);
    int saldo(int cod_crt, int linea);

    // A customs reference database of the test's own, holding the sample reference data.
    DBConn& dna();
    // The master tables the program hands its units (maestros()) that the test has not made
    // yet, parties on the test's database and reference tables on dna(); TearDown drops them.
    void creo_maestros();

    GrabadorMensajes grabador;

private:
    std::unique_ptr<DBConn> m_dna;
    std::optional<pruebas::MaestrosDePrueba> m_maestros;
};

// A text of n characters.
QString de_largo(int n, QChar c = QLatin1Char('X'));

}  // namespace dravolt::pruebas
