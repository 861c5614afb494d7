#pragma once
// The legal representatives (TR600029): the person who signs an own company's customs
// declarations, with the customs web-service user and password under which they are sent and
// the mail address for officialization notices. A company names its representative by document
// type and number. The signing certificate of a document number is a setting of the
// workstation ("CERT" followed by the number).

#include "parties/maestro.h"

#include <memory>

namespace dravolt {

class representante : public maestro {
public:
    // Creates TR600029 and its two indexes when missing, then adds the mail and customs-user
    // columns when they are missing.
    explicit representante(DBConn& db);

    int Id() const { return Codigo; }

    void inicializo();
    bool cargo(int cod);                          // no row: false, fields unchanged
    bool CargoPorNombre(const QString& c);        // exactly that name
    void salvo();                                 // a new key only while Codigo is 0
    // Every name, ordered by name, each item carrying the representative's key.
    void cargo_combo(ListaItems& combo);
    void elimino(int cod);
    QString doy_nombre(int cod);
    int doy_codigo(const QString& nombre);        // the name trimmed and upper-cased first
    // The key of a representative other than `codigo` with that document type and number; 0 when none.
    int doy_rep_por_tipo_y_nro_doc(int codigo, int tipo, const QString& nro);
    // True when a representative other than `codigo` has exactly this name (case and blanks count).
    bool nombre_existe(const QString& nombre, int codigo);

    int Codigo = 0;
    QString nombre;
    QString direccion;
    int tipo_doc = 0;             // personal document type of country 858
    QString nro_doc;
    QString email;
    QString userdna;              // customs web-service user
    QString passdna;              // its password: stored as the table keeps it, never logged or shown

    static constexpr int kNombre = 240, kDireccion = 240, kNroDoc = 15, kEmail = 200, kUserDna = 20,
                         kPassDna = 20;
};

extern std::unique_ptr<representante> gl_representante;

// The setting that names the signing certificate of a document number: "CERT" followed by the
// number without "\" and control characters, so that a typed number never makes a setting path.
QString nombre_valor_certificado(const QString& nro_doc);
// The common name of the certificate chosen for that document number; "" when none.
QString leo_certificado_representante(const QString& nro_doc);
bool grabo_certificado_representante(const QString& nro_doc, const QString& nombre_certificado);

}  // namespace dravolt
