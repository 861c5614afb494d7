#pragma once
// The program's handle on one X.509 certificate: the representative's signing certificate
// chosen from the user's certificate store by its common name, the certificates offered in the
// representative form, and certificates read from PKCS#12 files, base64 text or files. After
// every load the certificate's validity, the parts of its subject and issuer names, its serial
// number (hexadecimal and decimal) and the company tax number (RUT) are copied into plain
// fields, so that only the signer touches the certificate itself.
//
// Names are also read as text in the form "/" + short attribute name + "=" + value, in the
// certificate's order; there the serialNumber attribute (2.5.4.5) is written "SN" (the surname
// is written "surname"), as the RUT rule needs: the 12 characters after "/SN=RUC".

#include "common/lista_items.h"
#include "platform/almacen_certificados.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

struct evp_pkey_st;
struct x509_st;

namespace dravolt {

// The name parts of one side of a certificate.
class TCertData {
public:
    QString CommonName;
    QString FullName;           // subject: the friendly name the store keeps; issuer: its common name
    QString Country;
    QString Email;
    QString Locality;
    QString Organization;
    QString OrganizationUnit;
    QString State;
    QString SerialNumber;       // subject only: the serial number, upper-case hexadecimal
    QString SerialNumberDec;    // not filled
    QString UniqueID;           // issuer only: its name, most specific part first, joined by ","
};

class TX509Certificate {
public:
    // Reads the list of the user's certificate store once.
    TX509Certificate();
    ~TX509Certificate();
    TX509Certificate(const TX509Certificate&) = delete;
    TX509Certificate& operator=(const TX509Certificate&) = delete;

    // Reads the store's list again (after an import).
    void recargo_almacen();

    // The valid certificate (end of validity after now) whose common name is exactly `CommonName`;
    // of several, the last in the store's order. False, with the loaded certificate and the
    // fields unchanged, when there is none.
    bool LoadByCommonName(const QString& CommonName);
    // The loaded certificate's private key is available (in the store's PKCS#12 file, or read
    // with the certificate).
    bool HasPrivateKey() const;
    // Fills the combo with the common names of the store's certificates, sorted (duplicates
    // stay): with `vigentes` only those valid three hours from now (both ends included), with
    // `Pk` only those whose private key is available.
    void cargo_combo_certificados(ListaItems& combo, bool vigentes, bool Pk);
    // A PKCS#12 file and its password; false when the file is missing, damaged or the password
    // does not open it.
    bool LoadFromPfx(const QString& filename, const QString& pass);
    // A certificate in base64 (DER), line breaks allowed. Raises ErrorBase when the text is not
    // a certificate.
    bool LoadFromBase64(const QString& encodedCert);
    // A file in PEM, DER, PKCS#7 or PKCS#12 without password.
    bool LoadFromFile(const QString& Filename);
    // Writes the loaded certificate as a PKCS#7 certificate bundle (DER); false on any error.
    bool SaveToFile(const QString& Filename);
    // The store's certificate whose subject carries the tax number (the 12 characters three
    // after "/SN="); the last in the store's order. Validity is not looked at.
    bool LoadByRUT(const QString& Rut);
    bool LoadByIssuerSerial(const QString& Issuer, const QString& Serial);     // always false
    // The loaded certificate in DER as base64 on one line.
    QString GetEncodeCert() const;
    // Copies the loaded certificate into the plain fields.
    void cargo_datos();

    // The loaded certificate's private key for signing: the store asks its password the first
    // time in the run (through `pido_clave`). Nothing, with the reason, when not available.
    std::shared_ptr<evp_pkey_st> clave_privada(const PidoClaveCertificado& pido_clave, QString* error = nullptr);
    // The loaded certificate (owned by this object; null until a load succeeds).
    x509_st* certificado() const { return cert.get(); }

    QDateTime ValidFrom() const { return FValidFrom; }
    QDateTime ValidTo() const { return FValidTo; }
    bool IsExpired() const { return FIsExpired; }
    bool Revoked() const { return FRevoked; }
    const TCertData& Subject() const { return FSubjectData; }
    const TCertData& Issuer() const { return FIssuerData; }
    bool TrustedRoot() const { return FTrustedRoot; }
    QString Version() const { return FVersion; }
    QString SerialNumber() const { return FSerialNumber; }
    QString SerialNumberDec() const { return FSerialNumberDec; }
    QString Rut() const { return FRut; }

private:
    void tomo(std::shared_ptr<x509_st> x, int indice_almacen, std::shared_ptr<evp_pkey_st> clave,
              const QString& nombre_amigable);

    QDateTime FValidFrom;
    QDateTime FValidTo;
    bool FIsExpired = false;    // no operation sets it
    bool FRevoked = false;      // no operation sets it
    TCertData FSubjectData;
    TCertData FIssuerData;
    bool FTrustedRoot = false;  // no operation sets it
    QString FVersion;           // no operation sets it
    QString FSerialNumber;
    QString FSerialNumberDec;
    QString FRut;

    std::vector<CertificadoAlmacenado> m_almacen;
    std::shared_ptr<x509_st> cert;
    int m_indice = -1;                          // the store entry `cert` came from; -1 none
    std::shared_ptr<evp_pkey_st> m_clave;       // a key read together with `cert`
    QString m_nombre_amigable;
};

// A hexadecimal serial number as decimal text ("0A" gives "10"); the empty text for zero or a
// text that is not hexadecimal.
QString hex_a_decimal(const QString& hex);

// The certificate's subject (or, with `emisor`, issuer) name as "/" + short name + "=" + value
// parts, in the certificate's order.
QString nombre_en_barras(x509_st* certificado, bool emisor);

// The certificate holder of the run.
extern std::unique_ptr<TX509Certificate> gl_x509_certificate;

}  // namespace dravolt
