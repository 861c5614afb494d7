#pragma once
// Fixture of the tests of the copy of the previous version's data: the test's database plays a
// main database of the previous version (its config01 and the TR0000 tables the test writes with
// plain SQL), a second database plays the customs reference database with the sample reference
// data, and `arranco` creates the program's global objects on both as start-up does, so the
// current tables are exactly what a first start leaves before the copy.

#include "app/migracion/migracion.h"
#include "database/vtxquery.h"
#include "support/bases_prueba.h"
#include "support/grabador_mensajes.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace dravolt::pruebas {

class PruebaMigracion : public PruebaBD {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program's global objects on this database and the reference database, created as
    // start-up creates them (the start-up form exists, so its log can be read).
    void arranco();

    // Runs statements on the test's database (before or after a start).
    void ejecuto(std::initializer_list<QString> sentencias);
    void ejecuto(const QString& sentencia) { ejecuto({sentencia}); }

    // A complete main database of the previous version, written with plain SQL: customers,
    // owners, drivers, trailers, trucks, companies with numbering, waybills with lines, and
    // manifests with their waybills. The rows are described where they are written.
    void version_anterior();
    // The same pieces one by one, so that a test can leave one out or change it.
    void clientes_anteriores();
    void propietarios_anteriores();
    void choferes_anteriores();
    void semis_anteriores();
    void camiones_anteriores();
    void empresas_anteriores();
    void numeraciones_anteriores();
    void conocimientos_anteriores();
    void manifiestos_anteriores();

    // The rows of a query, columns joined by "|".
    QStringList filas(const QString& consulta);
    QString texto(const QString& consulta);
    int entero(const QString& consulta);
    int cuento(const QString& tabla, const QString& donde = QString());

    GrabadorMensajes grabador;

private:
    std::unique_ptr<DBConn> m_dna;
};

}  // namespace dravolt::pruebas
