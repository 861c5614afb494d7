#pragma once
// The one-time copy of the previous version's data. A main database of the previous version
// keeps its master data and documents in the TR0000 tables; the first time the program starts on
// it (the customers object has just created its table), they are copied into the current tables
// through the current business objects, so that every copied record gets current keys and is
// written exactly as the program writes it. The copy reports its progress through a callback;
// the progress window lives with the forms.

#include "database/dbobj.h"
#include "database/vtxquery.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace dravolt {

// A name as the copy compares it: trimmed, in capitals.
QString clave_nombre(const QString& nombre);

// One place text of the previous version's manifests and the city it became.
class TCiudad {
public:
    QString texto;      // the place text, trimmed and in capitals
    int codigo = 0;     // the city (TR600098)
};

// The place texts of the previous version's manifests with their cities. Texts are compared
// trimmed and without regard to case.
class TCiudades {
public:
    void agrego(const QString& texto, int codigo);
    bool existe(const QString& texto) const;
    int doy_codigo(const QString& texto) const;     // the last item with that text; 0 when none
    int Count() const { return static_cast<int>(m_items.size()); }
    const TCiudad& get_item(int i) const { return m_items[static_cast<size_t>(i)]; }
    void limpio();

private:
    std::vector<TCiudad> m_items;
    QHash<QString, int> m_ultimo;   // text → position of its last item
};

// A manifest state of the previous version as the program numbers it: 3 (accepted) becomes 1,
// 4 (with errors) becomes 3; every other value stays.
int convierto_estado(int estado);

// The city name a place text holds: when the country's name occurs in it (without regard to
// case), every occurrence of the name and then every "-" are removed. The result is trimmed.
QString nombre_de_lugar(const QString& lugar, const QString& nombre_pais);

// The progress window's time-left text: "Faltan " and the time as hh:mm:ss; empty when no time
// is left (0 or less).
QString texto_faltan(double segundos);

// What the copy reports when it starts a part and after each record.
struct AvanceMigracion {
    QString tabla;                  // what is being copied: "Clientes", "Camiones" ...
    int indice_tabla = 0;           // parts started so far
    int total_tablas = 11;
    int registro = 0;               // records of the current read done
    int total_registros = 0;        // records the current read returned
    double segundos_restantes = 0;  // estimated time left of the part; 0 when not estimated
};
using AvisoMigracion = std::function<void(const AvanceMigracion&)>;

// What the main database holds, as far as the copy is concerned.
enum class EstadoMigracion {
    SinVersionAnterior,   // no customers table of the previous version: a new installation
    Pendiente,            // the previous version's customers table, and empty current tables
    ConDatosActuales,     // the previous version's customers table, but current data too
};
EstadoMigracion estado_migracion(DBConn& M);

// The current tables the copy empties before filling them, each part with the tables that hold
// rows under its keys (so that no row is left behind to be taken by a copied record's key).
struct TablasDeParte {
    QString parte;
    QStringList tablas;
};
const std::vector<TablasDeParte>& tablas_que_se_vacian();

// Whether start-up is to copy the previous version's data into this main database, once its
// customers table has been created at this start. A new installation (no previous version's
// customers table) is skipped with a start-up log line. When current data exist, the user is
// asked with a warning question whether to delete them and copy; No skips with a log line.
bool hay_migracion_pendiente(DBConn& M);

// The copy itself, on the main (M) and customs reference (D) connections, through the global
// business objects.
class Migracion {
public:
    Migracion(DBConn& M, DBConn& D);

    // The whole copy, part by part. Each part runs in one transaction: an error undoes the part
    // where it happened, keeps the parts done before it, and raises ErrorBase naming the part.
    // Before the first part, the columns and tables that the current saves write and that only
    // later schema upgrades would add are added when missing.
    void migro_tablas(const AvisoMigracion& aviso = {});

    // Empties a table the copy fills.
    void limpio_tabla(const QString& tabla);

    TVtxQuery cons;        // reads the previous version's tables, empties the current ones
    TVtxQuery consItems;   // reads the previous version's lines
    TVtxQuery cons_DNA;    // the customs reference database
    TCiudades ciudades;    // place texts and the cities they became

    // The records whose save the object refused (customers, waybills), by part. They are left
    // out and logged, as the objects' own saves report them.
    int clientes_rechazados = 0;
    int conocimientos_rechazados = 0;

private:
    void verifico_objetos() const;
    void preparo_tablas();
    void leo_prefijos();
    void parte(const QString& nombre, bool suma_tabla, bool con_tiempo, const std::function<void()>& trabajo);
    void comienzo_lectura(int total);
    void avanzo();
    void vacio(const QString& parte_nombre);
    bool existe_tabla(const QString& tabla);

    void migro_clientes();
    void migro_propietarios();
    void migro_choferes();
    void migro_semis();
    void migro_camiones();
    void migro_empresas();
    void migro_numeraciones();
    void migro_conocimientos();
    void migro_ciudades();
    void agrego_lugar(const QString& lugar, int pais);
    void migro_manifiestos();
    void actualizo_saldos();

    int pais_de_nombre(const QString& nombre) const;
    int tipo_documento(int legado) const;
    int pais_de_numero(const QString& numero) const;
    QHash<QString, int> nombres(const QString& tabla, const QString& columna);

    DBConn* m_M;
    AvisoMigracion m_aviso;
    AvanceMigracion m_avance;
    bool m_con_tiempo = false;
    QElapsedTimer m_reloj;              // runs from the start of the copy
    qint64 m_inicio_parte = 0;          // its reading at the start of the current part

    std::vector<std::pair<QString, int>> m_prefijos;   // the countries' number prefixes, in table order
    QHash<QString, int> m_paises;       // country name → code
    QHash<QString, int> m_clientes, m_propietarios, m_choferes, m_semis, m_camiones, m_empresas;
    QHash<QString, int> m_ciudades;     // country code, "|" and city name → city code
    mutable QHash<int, int> m_tipos_doc;   // legacy document type → current one
};

// ---- Start-up ----

// Set while the global objects are created when this start is to copy the previous version's
// data (hay_migracion_pendiente); the start-up work reads it after creating them.
extern bool gl_migracion_pendiente;

// The progress window: runs the copy behind it and answers whether the copy finished.
using VentanaMigracion = std::function<bool(DBConn& M, DBConn& D)>;
// Installs the window start-up shows (the forms library installs its own); an empty function
// removes it.
void instalo_ventana_migracion(VentanaMigracion ventana);

// Runs the pending copy: behind the installed window, or without one when none is installed
// (an error is then shown with the error box). Clears gl_migracion_pendiente and writes the
// start-up log line "Migracion Ok", or "Migracion con errores" when the copy stopped. True when
// the copy finished.
bool migracion_de_datos(DBConn& M, DBConn& D);

}  // namespace dravolt
