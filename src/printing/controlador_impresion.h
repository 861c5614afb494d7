#pragma once
// What the print-query administration window asks for, kept apart from its widgets: the built-in
// print query of a document kind, read-only test runs of an edited query shown in a table model,
// the fields the templates of a kind can show, the store of an edited query in the reference
// database, and the background picture of every template of a kind taken from a report
// definition (.fr3).

#include "database/dbobj.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace dravolt {

class ControlSql;
class ModeloFilas;
class SesionConsulta;

class PlantillaImpresion;
class Tdatos;

class ControladorImpresion {
public:
    // The stored print values object (its print query runs on the main database) and the
    // template object.
    ControladorImpresion(Tdatos& datos, PlantillaImpresion& plantilla);
    ~ControladorImpresion();

    // The built-in query of the kind as the one entry of `l`. No list: "Debe inicializar la lista".
    void cargoConsulta(QStringList* l, int tipoDoc) const;
    // Runs the query read-only, off the calling thread, and fills the model with its rows; the
    // query becomes the last one run. The test runs share one connection of their own, kept with
    // its set-up for the controller's life (opened anew when lost). No model: "Contenedor de resultado invalido"; no text:
    // "Consulta invalida"; a statement that may write: "Consulta invalida"; a table, column or
    // function a print query may not use, the time limit or a cancellation through `control`:
    // their own message; a refusal of the database: "Error al ejecutar la consulta. Error: " and
    // its message. True when the query gave more rows than the model shows (the row cap).
    bool ejecutarYMostrarResultadoDeConsulta(ModeloFilas* modelo, const QStringList& query, ControlSql* control = nullptr);
    // The last query run again; "No se encontro una consulta para ejecutar" when there is none.
    bool ejecutarUltimaConsultaHecha(ModeloFilas* modelo, ControlSql* control = nullptr);
    const QStringList& ultimaConsulta() const { return m_ultima; }
    // Stores an edited query of the kind in the reference database's IMPTE007, after a test run
    // with every "[CODIGO]" as 0 (its failure stops the store), stopped through `control` like
    // any test run. Printing does not read it.
    void guardarConsulta(const QStringList& query, int tipoDoc, ControlSql* control = nullptr);
    // The fields the templates of the kind can show.
    QStringList obtenerCamposDeImpresion(int tipoDoc);
    // The column names of the kind's built-in query.
    QStringList obtenerTagsDisponibles(int tipoDoc) const;
    // The background of template idPla, or of every template of a kind ("MIC", "CRT", and
    // "CONTINUACION" or "MIC LINEAS" for the continuation sheet), in one transaction.
    void reemplazarImagenDePlantilla(int idPla, const QStringList& img);
    void reemplazarImagenDeTodasLasPlantillas(const QString& tipoDoc, const QStringList& img);

private:
    Tdatos& m_datos;
    PlantillaImpresion& m_plantilla;
    QStringList m_ultima;
    std::unique_ptr<SesionConsulta> m_sesion;   // made at the first test run
};

// The column names of a query text: the items of its select list (split at the commas outside
// quotes and parentheses, up to its FROM), each named by what follows its last " AS ", trimmed,
// without "#D#S" and "#13#12"; an item without " AS " by its text after the last ".". Empty
// names are left out.
QStringList nombres_columnas_consulta(const QString& consulta);

// The background picture of a report definition: the attribute "BackPicture.PropData" of the
// first "TfrxReportPage" under the document element, cut into pieces of 200 characters. False
// when the text is not a well-formed document that the safe reader accepts (entities are
// refused); `piezas` is then empty, as it is for a definition without background.
bool leo_fondo_fr3(const QByteArray& datos, QStringList& piezas);

}  // namespace dravolt
