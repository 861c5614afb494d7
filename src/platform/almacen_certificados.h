#pragma once
// The personal certificate store of the user: a private folder "certificados" under the data
// folder holding the PKCS#12 files the user imported, each with its certificate written beside
// it as PEM. The PEM file lets the program list the certificates (names, validity, whether the
// PKCS#12 holds the private key) without asking any password; the password of a PKCS#12 is
// asked when it is imported and again the first time its key signs in a run, and is then kept
// in memory for the rest of the run only. Passwords are never written or logged.
//
// The store's order, in which the last of several certificates of one name is the one chosen,
// is the order of the file names.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct evp_pkey_st;
struct x509_st;

namespace dravolt {

// Asks the password of a PKCS#12 file; `pregunta` says which file or certificate. Nothing when
// the user cancels.
using PidoClaveCertificado = std::function<std::optional<QString>(const QString& pregunta)>;

// One certificate of the store.
struct CertificadoAlmacenado {
    QString archivo_pem;        // the certificate as PEM
    QString archivo_p12;        // the PKCS#12 it was imported from
    QString nombre_amigable;    // the friendly name the PKCS#12 gave it ("" when none)
    bool tiene_clave = false;   // the PKCS#12 holds the certificate's private key
    std::shared_ptr<x509_st> certificado;
};

// What a PKCS#12 file holds, once opened with its password.
struct ContenidoPkcs12 {
    std::shared_ptr<x509_st> certificado;   // the certificate of the key, else the first one
    std::shared_ptr<evp_pkey_st> clave;     // the certificate's private key; null when none
    QString nombre_amigable;
};

enum class ErrorPkcs12 {
    Ninguno,
    Danado,             // not a PKCS#12 file, or one that cannot be read
    ClaveIncorrecta,    // the password does not open it
    SinCertificado,     // it opens but holds no certificate
};

// Opens a PKCS#12 file's bytes with a password. Nothing, with the reason, when it cannot.
std::optional<ContenidoPkcs12> abro_pkcs12(const QByteArray& datos, const QString& clave, ErrorPkcs12* error);

// The store's folder (not created).
QString carpeta_certificados();

// The certificates of the store, in the order of their file names. Files that cannot be read
// are left out.
std::vector<CertificadoAlmacenado> listo_certificados();

// A number that grows with every change of the store's contents in this run (an import), so
// that whoever keeps a list of the store knows when to read it again.
int version_almacen_certificados();

// A certificate offered for signing: its common name and its place in the list it came from.
struct CertificadoOfrecido {
    QString nombre_comun;
    int indice = 0;
};

// The certificates of `almacen` offered for signing, in its order: with `vigentes` only those
// valid three hours after `ahora` (both ends included), so that one that starts within them is
// offered and one that ends within them is not; with `con_clave` only those whose private key
// is available.
std::vector<CertificadoOfrecido> certificados_ofrecidos(const std::vector<CertificadoAlmacenado>& almacen,
                                                        const QDateTime& ahora, bool vigentes, bool con_clave);

struct ResultadoImportacion {
    bool importado = false;
    bool cancelado = false;     // the user did not give the password
    QString error;              // why it was not imported (never holds the password)
    QString nombre_comun;       // of the imported certificate
    QString archivo_pem;        // where its certificate was written
};

// The largest certificate file read (a PKCS#12 file is a few kilobytes).
inline constexpr qint64 TAMANO_MAXIMO_CERTIFICADO = 1024 * 1024;

// Imports a PKCS#12 file into the store: asks its password once, keeps a copy of the file and
// writes its certificate beside it as PEM. A certificate already in the store has its files
// replaced. The password is kept in memory for the run, so its first signature asks nothing.
// Only a regular file of at most TAMANO_MAXIMO_CERTIFICADO bytes is read; anything else (a device,
// a pipe, a folder, a larger file) is refused with its reason before any password is asked.
ResultadoImportacion importo_pkcs12(const QString& archivo, const PidoClaveCertificado& pido_clave);

// The private key of a stored certificate. The password is asked the first time in the run
// and kept in memory; nothing, with the reason in `error`, when the certificate has no key, the
// user cancels, or the password does not open the file.
std::shared_ptr<evp_pkey_st> clave_privada(const CertificadoAlmacenado& certificado,
                                           const PidoClaveCertificado& pido_clave, QString* error = nullptr);

// Forgets every password kept in memory.
void olvido_claves_certificados();

// The command-line switch that imports a PKCS#12 file: "/CERTIFICADO=<file>" (the switch's
// name in any case; the file name as written). The file of the last one given; nothing when
// the arguments hold none.
std::optional<QString> archivo_certificado_en_argumentos(const QStringList& argumentos);

}  // namespace dravolt
