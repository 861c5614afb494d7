#pragma once
// The work behind the template configuration form "Configuración de Impresión": choosing the
// template of a document type for a company ("Predeterminada" for the built-in fallbacks) and a
// country, or a reference template; saving the designer's definition as that template; deleting,
// copying, importing and exporting templates. Every question and message is asked here through
// the message functions, so the form only reads its controls and shows what these return.
//
// It works on one print template object (the program's gl_plantilla_impresion), and stores on the
// template's main database.

#include "printing/te_impresion.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace dravolt {

struct JuegosDatosImpresion;

// What the form's selection holds when an operation runs.
struct SeleccionConfig {
    QString tipo;                   // the name chosen in "Tipo:" ("MIC", "CRT", "CONTINUACION", "DORSO MIC" ...)
    int empresa = 0;                // the company's code; 0 for "Predeterminada" or none
    QString empresaNom;
    bool predeterminada = false;    // "Predeterminada" chosen
    int pais = 0;                   // 0 for the blank
    QString paisNom;
    bool dna = false;               // "Trabajar sobre plantillas de la DNA"
};

// The origin or the destination of a copy.
struct DataCopia {
    int empresa = 0;
    QString empresaNom;
    int pais = 0;
    QString paisNom;
};

// One print data set as the designer offers it: its name, its fields and their current values.
struct JuegoDatosDisenio {
    QString nombre;                 // "XMLCabezalMIC", "XMLCabezalCRT", "XMLMicCrt"
    QStringList campos;             // in the data set's order
    QHash<QString, QString> valores;
};

// The program's three print data sets with the values they hold now; sets that were not made
// (null) are left out.
QList<JuegoDatosDisenio> juegos_datos_impresion(const JuegosDatosImpresion& juegos);
// By data set name, as the report engine takes them (motor::DatosInforme).
QHash<QString, QHash<QString, QString>> datos_de_juegos(const QList<JuegoDatosDisenio>& juegos);

// Collects a character typed in `tecleado`; true when Enter finds the access word (a setting,
// never shown) typed: the list of configured templates opens, and the characters stay. Any other
// Enter clears them.
bool tecleo_clave_lista(QString& tecleado, QChar c);

class ConfigImpresion {
public:
    explicit ConfigImpresion(PlantillaImpresion& plantilla) : m_p(plantilla) {}

    // "MIC" 1, "CRT" 2, "CONTINUACION" 3, "DORSO MIC" 5, "DORSO CRT" 6, "DORSO CONT" 7, else 0.
    static int doy_codigo_tipo(const QString& nombre);
    // The built-in template of a type name: "MIC" -1, "CRT" -2, "CONTINUACION" (or "MICCRT") -3;
    // 0 for any other.
    static int codigo_predeterminado(const QString& tipo);
    // "Predeterminado-MIC-0", "Predeterminado-CRT-0", "Predeterminado-MICCRT-0".
    static QString nombre_predeterminado(int codigo);

    // Loads the template of document type `cod` for a company and a country into the template
    // object: the reference template with `s.dna`, the built-in one with `s.predeterminada`, else
    // the one that prints the company's documents (a fallback becomes a new template of the
    // chosen company, country and type). Nothing found: "No se encontro ninguna plantilla",
    // false. `utilizar_predeterminada` receives the state the form's check box takes, when it
    // changes.
    bool cargo_plantilla(int cod, int CEmpresa, int CPais, const SeleccionConfig& s,
                         std::optional<bool>* utilizar_predeterminada = nullptr);

    struct ResultadoDefinir {
        bool buscada = false;               // the selection passed its checks and was looked up
        bool cargada = false;               // the template object holds a template to design
        bool bloquea = false;               // a stored template: the selection is locked
        QString referencia;                 // "Referencia de plantilla: " and the code, when locked
        QString cantidad;                   // "Se encontraron n plantillas para este filtro", when n > 1
        std::optional<bool> utilizar_predeterminada;
        bool imprime_formulario = true;
    };
    // "Definir".
    ResultadoDefinir definir(const SeleccionConfig& s);

    struct OpcionesSalvar {
        bool definida = true;               // a template was locked by "Definir"
        bool imprime_formulario = true;
        bool salvar_fondo = false;
        bool utilizar_predeterminada = false;
    };
    // "Salvar": reads the designer's definition back into the template and stores it. False when
    // the user said No or the store failed (the error shown).
    bool salvar(const QByteArray& definicion, const SeleccionConfig& s, const OpcionesSalvar& o);
    // "SALVAR DNA": the definition stored as a reference template.
    bool salvar_dna(const QByteArray& definicion);

    enum class Resultado { Hecho, NoHecho, FaltaSeleccion };
    // "Eliminar plantilla": the template defined last. One that other assignments share loses
    // only the chosen company's assignment.
    Resultado elimino_plantilla(const SeleccionConfig& s);
    // "Eliminar todas": the assignments of the company, the country (0 when none) and the type.
    Resultado elimino_todas(const SeleccionConfig& s);
    // The hidden "Elimina la plantilla seleccionada" and "Elimina todas las plantillas de la
    // empresa seleccionada"; `paises` are the country codes of the country list.
    Resultado elimino_seleccionada(const SeleccionConfig& s);
    Resultado elimino_todas_empresa(const SeleccionConfig& s, const QList<int>& paises);
    // "Limpia Todo".
    bool limpio_todo();

    // The checks before the copy dialog: a type and a destination company. False (message shown)
    // when one is missing.
    static bool puedo_pedir_origen(int cod, const DataCopia& destino);
    // "Copiar desde" after the dialog: the origin's template stored as the destination's. An
    // origin without company abandons quietly; a company name without code is refused.
    bool copio_desde(int cod, const DataCopia& origen, const DataCopia& destino, const SeleccionConfig& s);
    // "Aplicar configuracion a" after the dialog: asks, and changes nothing.
    bool aplico_configuracion(const DataCopia& origen);
    // The hidden "Salvar a todas": the definition stored for every other company of the list.
    bool salvo_a_todas(const QByteArray& definicion, const SeleccionConfig& s, bool imprime_formulario,
                       const QList<QPair<int, QString>>& empresas);
    // The hidden "Copiar": the company's template of the copy group loaded for the chosen type.
    bool copio_a_disenio(int cod, int empresa_copia, int pais_copia);

    // "Exportar": the template as last loaded or saved, written to `archivo`.
    bool exporto(const QString& archivo);
    // "Importar": the file's definition, checked (entities and document types refused); empty,
    // with the message shown, when it cannot be read.
    static QByteArray importo(const QString& archivo);

    // A character typed on the hidden copy check box, collected in ClaveLista (tecleo_clave_lista).
    bool tecla_lista(QChar c) { return tecleo_clave_lista(ClaveLista, c); }

    int IDPlantillaGlobal = 0;
    QString NombrePlantillaGlobal;
    QString ClaveLista;

private:
    void guardo_predeterminada();

    PlantillaImpresion& m_p;
};

}  // namespace dravolt
