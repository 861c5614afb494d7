#pragma once
// The start-up work: connects the customs reference and main databases, creates the global
// business objects, loads the configuration record and brings the main database's schema to
// its current level. The object lives for the whole run; the main window can run single
// upgrade steps on it again. The global objects and the copy of the previous version's data
// write their lines to its log. Its members are defined in app/tablas.cpp, with the steps it
// runs.

#include "database/vtxquery.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace dravolt {

class Tt {
public:
    Tt();
    ~Tt();

    // Shows a progress text on the splash (set by the entry; nothing when unset).
    std::function<void(const QString&)> texto_splash;

    // The whole start-up work, as the program's entry runs it. `argumentos` are the command-line
    // arguments without the program's name. Sets `terminar` when the program must end.
    void FormCreate(const QStringList& argumentos);

    void log(const QString& texto) { llog << texto; }

    // The schema level stored in config01.drav_0, never below 15.
    int doy_ultima_actualizacion();
    void grabo_nivel_actualizacion(int n);
    // Runs upgrade step `nro`; with setAct the step and the store of its number are one
    // transaction. False when this build has no step of that number (nothing is stored).
    bool ejecutarActualizacion(int nro, bool setAct);
    // Adds the later columns of the customers table, each statement allowed to fail.
    void agrego_columnas_iclientes();

    QString alias = QStringLiteral("MIC");
    QString alias_aduana = QStringLiteral("DNA");
    std::unique_ptr<TVtxQuery> cons_act;
    std::unique_ptr<TVtxQuery> cons_act1;
    std::unique_ptr<TVtxQuery> cons_act_exec;
    QStringList llog;
    int ult_act = 0;
    bool terminar = false;

private:
    void splash(const QString& texto);
    bool conecto_bases(const QStringList& argumentos);
    // The level of a config01 read (15 when the table has no row, which then gets its row).
    int nivel_guardado(bool sin_fila, const Campo& drav_0);
    void trabajo_sobre_bases();
    // After the upgrades: the built-in fallback templates that the main database lacks.
    void copio_plantillas_predeterminadas();
};

extern std::unique_ptr<Tt> t;

}  // namespace dravolt
