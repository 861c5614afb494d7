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

#include "platform/almacen_certificados.h"
#include "base/lista_items.h"

#include <QByteArray>
#include <QDateTime>
#include <QDomNode>
#include <QIODevice>
#include <QString>

#include <memory>
#include <vector>

struct evp_pkey_st;
struct x509_st;
struct _xmlDoc;
struct _xmlNode;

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

    // Reads the store's list again. A choice from the store reads it again by itself when an
    // import changed the store since.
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
    // Reads the store's list again when an import changed the store since it was read.
    void almacen_al_dia();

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
    int m_version_almacen = -1;                 // the store's version m_almacen was read at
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


// Signs customs declarations and the program's other electronic documents with the certificate
// handed to it: an enveloped XML signature (RSA-SHA1 over canonical XML 1.0, one reference to the
// whole document with the enveloped transform, the certificate in KeyInfo), written without a
// prefix as the document element's last child, with no white space between its elements and its
// long base64 texts in 64-character lines. The key comes from the certificate store: its
// password is asked the first time it signs in a run (through the hook installed with
// instalo_pido_clave_firma) and kept in memory only.
//
// Errors raise ErrorBase with a Spanish text; no key material or password ever reaches a message
// or the log.
class TX509Signer {
public:
    TX509Signer();
    ~TX509Signer();
    TX509Signer(const TX509Signer&) = delete;
    TX509Signer& operator=(const TX509Signer&) = delete;

    // Signs with `Certificate` (the caller's object, which must outlive the signatures),
    // writing the certificate into KeyInfo when `IncludeX509Cert`, and the issuer with the serial
    // number when `IncludeIssuerSerial`. Returns 0.
    int AssignX509Certificate(TX509Certificate* Certificate, bool IncludeX509Cert, bool IncludeIssuerSerial);
    // Signs with X509Cert from now on, with the parts of KeyInfo chosen before.
    void AssignCert(TX509Certificate* X509Cert);
    // Makes the certificate's private key ready before anything is signed (its password is
    // asked the first time in the run); false, with the reason, when it cannot be had.
    bool preparo_clave(QString* error);

    // The document's text signed: the last unprefixed root child named Signature (any case) is
    // removed first, the signature appended; the XML declaration cut and the text trimmed.
    QString SignXml(const QString& xml);

    // Variants for other documents.
    // ISO-8859-1 documents; signs the root's last "lista" child (the root when there is none).
    QString SignXmlANP(const QString& xml);
    // Tabs and line breaks removed before and after signing; no old signature removed.
    QString SignXmlDGI(const QString& xml);
    // The tax office's electronic invoices: the certificate under Caratula, the signing time in
    // CFE, ADENDA removed, the root's last "CFE" child signed; a document already signed comes
    // back unchanged. The XML declaration stays.
    QString SignXmlEFact(const QString& xml);
    QString SignXmlDAE(const QString& xml, const QString& PemFile);   // the empty text
    QString SignHash(const QString& Hash);                              // the empty text
    // The empty text; when the certificate has no private key it tells so first.
    QString SignCode(const QString& Code);

    // Signature skeletons without a signature value, over the document given (changed in place).
    QString AddSignedInfo(QDomDocument& xml, const QString& Url);
    QString AddSignedInfoDAE(QDomDocument& xml);
    QString HashNode(const QDomNode& node);
    // The own canonical text of a node (not C14N): `segunda_forma` writes empty elements
    // self-closed; `espacios_de_nombres` writes xmlns attributes on every element (the document
    // element always carries them).
    static QString canonizo_nodo(const QDomNode& nodo, bool segunda_forma, bool espacios_de_nombres = false);
    static QString atributos_canonicos(const QDomNode& nodo, bool espacios_de_nombres);

    // Hashes and coding.
    static QString sha1ENC(const QString& Input);   // SHA-1 of the UTF-16LE bytes, base64
    static QString md5ENC(const QString& Input);    // MD5 of the UTF-16LE bytes, base64
    static QString md5(const QString& Input);       // MD5 of the UTF-8 bytes, lower-case hex
    static QString Decode(const QString& texto);    // base64 decoded, read as UTF-8
    static QString Sha1Body(QIODevice& Request);    // the stream read as Windows-1252, then sha1ENC
    static QString MemoryStreamToString(QIODevice* M);   // the whole stream as Windows-1252 text
    static QString EscXmlFirmaIso(const QString& source);
    QString Canonico(const QString& Source);        // checks the text loads; the empty text

    // Certificates in signed documents. The certificate of the last unprefixed Signature child of
    // RootNode (its KeyInfo / X509Data / X509Certificate); null when any part is missing.
    std::unique_ptr<TX509Certificate> X509CertOnXml(const QDomNode& RootNode);
    QString GetSignCertificateEnc(const QDomNode& node);
    // A KeyInfo with the issuer's name and the certificate's serial number, lines joined by CR LF.
    QString get_Issuer_Info_node();

    // SOAP 1.1 envelopes.
    static QString create_ENV_DGI(const QString& source, const QString& action, const QString& xmlns);
    static QString create_ENV_rpc(const QString& source);

    // Encrypts the Compl_Fiscal_Data element (XML Encryption, Triple-DES, the key transported by
    // RSA to the tax office's certificate <data>/dgi/cert/dgi.pem, key name CERT_DGI_EFACTURA).
    QString Encrypt_Complemento(const QString& s);

    // External signing services at the address given (never a built-in one): 1 the SOAP service
    // firmarArchivo, 3 a form post; another number gives the text back.
    QString Firmador_extermo(int id_Firmador, const QString& addr, const QString& Texto);
    QString Firmador_extermo(int id_Firmador, const QString& addr, const QString& filename, const QByteArray& Ms);

    TX509Certificate* X509Cert() const { return Cert; }
    void setAddX509Certificate(bool v) { FAddX509Certificate = v; }
    void setAddRSAKeyValue(bool v) { FAddRSAKeyValue = v; }

private:
    // The certificate's key, checked (RSA, valid, with a private key); asks its password.
    evp_pkey_st* clave_para_firmar(std::shared_ptr<evp_pkey_st>& guardo);
    // Appends the signature of the whole document (an enveloped reference URI="").
    void firmo_documento(_xmlDoc* doc, evp_pkey_st* clave);
    // Appends a signature whose digest is the C14N of `firmado` (null: the whole document as it
    // is before the signature is added), written with URI="".
    void firmo_a_mano(_xmlDoc* doc, _xmlNode* firmado, evp_pkey_st* clave);

    TX509Certificate* Cert;
    std::unique_ptr<TX509Certificate> m_propio;
    bool m_incluyo_certificado = false;
    bool m_incluyo_emisor_serie = false;
    bool m_datos_clave = false;     // AssignX509Certificate was called
    bool FAddX509Certificate = false;
    bool FAddRSAKeyValue = false;
};

// Asks the signing key's password the first time a key signs in a run; the program installs its
// password dialog, tests a scripted answer. Without one no password can be given.
void instalo_pido_clave_firma(PidoClaveCertificado pido);

// What the relay side learns from a signed document.
struct VerificacionFirma {
    bool valida = false;
    QString error;                  // why it is not valid (Spanish)
    QByteArray certificado_der;     // the certificate that signed (when valid)
};

// Checks the last unprefixed Signature child of the document element (the one X509CertOnXml
// reads) with the certificate it carries, whose chain must reach the trusted certificates of
// `archivo_ca` (PEM) and be valid now. Only C14N 1.0, RSA-SHA1, SHA-1, one Reference URI=""
// with the enveloped transform alone are accepted. A document type declaration is refused.
VerificacionFirma verifico_firma_xml(const QString& texto, const QString& archivo_ca);

// The signer of the run.
extern std::unique_ptr<TX509Signer> gl_x509_signer;

// The certificate holder of the run.
extern std::unique_ptr<TX509Certificate> gl_x509_certificate;

}  // namespace dravolt
