#pragma once
// The customer file (iclientes) with the data invoicing needs: credit days, business name, the
// document type of PDF documents and ordered addenda lines (iclientesAdendas). TCliente is the
// customer row, TClienteFacturacion adds the invoicing data. Neither is used on its own: they are
// the base of the one customer object of the program (clientes, te_clientes.h).
//
// Saves write all their rows in one transaction and answer whether they succeeded; a failed
// save leaves nothing written (a new customer gets no key row) and keeps its reason in
// error_guardado().

#include "parties/maestro.h"

#include <functional>

namespace dravolt {

class TCliente : public maestro {
public:
    // Creates iclientes with its key index when missing (a failure of either is left alone),
    // then adds tipoDocumentoDGI and telefono when they are missing.
    explicit TCliente(DBConn& db);

    void inicializo();
    bool cargo(int Cod);              // no row: false, the fields keep their values
    bool salvo();                     // a new key while Codigo is 0, then the row
    // The key of a name, else of a business name; 0 when neither (inactive customers count).
    int DoyCodigo(const QString& nombre);
    QString DoyNombrePorCodigo(int Cod);
    // Names (not empty) with their keys, ordered by name; inactive customers only with `todos`.
    void cargo_combo(ListaItems& lista, bool todos);
    bool existe_nombre(int cod, const QString& nom);      // another active customer has exactly it
    // Another active customer has exactly this document type and number.
    bool existe_tipoNumeroDocumento(int cod, int tip, const QString& num);
    int doy_proximo_codigo();         // the greatest key plus 1 (1 on an empty table)
    void eliminar(int cod);           // the iclientes row only

    // Why the last save failed ("" after a save that succeeded).
    const QString& error_guardado() const { return m_error; }

    int Codigo = 0;                   // 0: a customer not saved yet
    QString Nombre;
    QString Direccion;
    QString NumeroDocumento;
    int TipoDocumento = 0;            // personal document type of the customer's country
    int TipoDocumentoDGI = 0;         // tax-office document type; 0: not set
    bool Inactivo = false;
    QString NumeroDocumentoEFact;     // document number for electronic invoices
    int Pais = 0;                     // country code (858: the home country)
    QString NumeroTelefono;           // iclientes.telefono

    static constexpr int kNombre = 240, kDireccion = 240, kNumeroDocumento = 100, kNumeroDocumentoEFact = 100,
                         kTelefono = 200;

protected:
    void verifico_cliente() const;
    // The customer row inside the caller's transaction: a new key first.
    void escribo_cliente();
    // Runs the checks, then the writing in one transaction; on failure `Codigo` gets back its
    // value, the reason is kept and false returned.
    bool guardo_cliente(const std::function<void()>& verifico, const std::function<void()>& escribo);

    QString m_error;
};

class TClienteFacturacion : public TCliente {
public:
    // The customer part, then iclientesAdendas with its index when missing (failures left
    // alone), then tipoDocumentoPDF, diasCredito and razonSocial when they are missing.
    explicit TClienteFacturacion(DBConn& db);

    void inicializo();
    // The customer row, then the invoicing columns, and with `cargoAdenda` the addenda lines
    // (without it the lines stay as they were).
    bool cargo(int Cod, bool cargoAdenda);
    // The customer row and the invoicing columns, and with `guardarAdenda` the addenda lines
    // (those of the customer are replaced), all in one transaction.
    bool salvo(bool guardarAdenda);

    // The addenda lines as one text, each followed by a carriage return and a line feed.
    QString Adenda() const;
    // Cuts the text into lines of 240 characters (an empty text gives none).
    void setAdenda(const QString& texto);

    int diasCredito = 0;
    QStringList FAdenda;              // the addenda lines, in their order
    QString razonSocial;
    QString TipoDocumentoPDF;

    static constexpr int kRazonSocial = 240, kTipoDocumentoPDF = 240, kAdenda = 240;

protected:
    void verifico_facturacion() const;
    void escribo_facturacion(bool guardarAdenda);
};

}  // namespace dravolt
