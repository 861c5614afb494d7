#pragma once
// The master-data export: customers, drivers, own companies with their numbering, vehicle owners
// with their trucks and trailers, and the pairing of trucks with trailers and drivers, written as
// one XML file, ExportacionDravoltre.xml, in a folder the user chooses. Nothing in the program
// reads the file back.
//
// The file is what its declaration says: ISO-8859-1 bytes, lines ended by CR LF, no indentation.
// A character outside Latin-1 is written as a numeric reference; every value is escaped, so the
// file is always well-formed. Names and addresses marked for it are folded to plain letters
// (quito_acentos_xml); the rest keep what is stored.

#include "parties/maestros.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace dravolt {

class TVtxQuery;

class ExportacionDatos {
public:
    // The six progress bars of the export form.
    enum class Seccion { Clientes, Camiones, Choferes, Propietarios, Empresas, Semis };
    // Called with a section and its progress, 0 to 100.
    using Avance = std::function<void(Seccion, int)>;

    // `registros` and `detalle` are two queries on the main database: the first walks each
    // section's records, the second the trucks, trailers and representatives of one record.
    ExportacionDatos(TVtxQuery& registros, TVtxQuery& detalle, const Maestros& maestros, Avance avance = {});

    // The whole file as its lines, in the order written, from the main database through the
    // master tables (the last records stay loaded in them). Database errors raise.
    QStringList exportar_Datos();

    // exportar_Datos written to carpeta/ExportacionDravoltre.xml in one step: an error leaves an
    // earlier file as it was and raises ErrorBase with the reason.
    QString exporto_a_carpeta(const QString& carpeta);

    // "SemiRemolque" for 0, "Acoplado" for 1, empty otherwise.
    static QString doy_tipo_semi(int codTipo);

    // The lines as the file holds them: each ended by CR LF, ISO-8859-1, a character outside
    // Latin-1 as "&#N;".
    static QByteArray codifico_archivo(const QStringList& lineas);
    // A value written as stored: "&", "<", ">" escaped, line breaks as references (so a value
    // stays on its line and reads back whole), characters XML cannot hold left out.
    static QString valor_xml(const QString& valor);
    // A value marked for folding: accents to plain letters, "&" escaped, "<", ">", CR and LF
    // removed, trimmed; characters XML cannot hold left out.
    static QString valor_xml_e(const QString& valor);
    // A measure: three decimals with a point, right-aligned in ten characters.
    static QString valor_n3(double valor);

    static constexpr const char* kNombreArchivo = "ExportacionDravoltre.xml";

private:
    void exportar_Clientes();
    void exportar_Choferes();
    void exportar_Empresas();
    void exportar_Propietarios();
    void exportar_Camiones(int codPropietario);
    void exportar_Semis(int codPropietario);
    void exportar_relacion_camion_chofer_semi(const QString& matriculaCamion, int codSemi, int codChofer);
    void exportar_representantes_crt(int codCliente);
    void exportar_representantes_choferes(int codChofer);
    void representantes(const QString& sentencia);

    void hoja(const char* etiqueta, const QString& valor);     // an element already in XML form
    void texto(const char* etiqueta, const QString& valor) { hoja(etiqueta, valor_xml(valor)); }
    void texto_e(const char* etiqueta, const QString& valor) { hoja(etiqueta, valor_xml_e(valor)); }
    void entero(const char* etiqueta, int valor) { hoja(etiqueta, QString::number(valor)); }
    void avance(Seccion s, int escritos, int total);

    TVtxQuery& m_registros;
    TVtxQuery& m_detalle;
    Maestros m_maestros;
    Avance m_avance;
    QStringList m_lineas;
    QStringList m_relaciones;
};

}  // namespace dravolt
