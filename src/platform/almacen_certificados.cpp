/*
 * Keeps imported PKCS#12 files in a private folder, lists their certificates without a password
 * and hands out their private keys for signing. An import opens the file with its password, then
 * stores the original bytes and a PEM with two header lines, and listing reads only that PEM.
 * Getting a key opens the stored PKCS#12 again through the same function the import uses. Two
 * pieces of state last for the run: the passwords by absolute file path, and a counter that tells
 * callers holding a list that an import has changed the store. Raw OpenSSL objects are wrapped in
 * shared pointers as soon as their owner is settled.
 */
#include "platform/almacen_certificados.h"

#include "platform/archivo_limitado.h"
#include "platform/carpetas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

namespace dravolt {

namespace {

// These two labels are a file format: pem_de writes them and listo_certificados looks for them. If
// either text changes, PEM files already in a store lose their friendly name or are listed as
// having no key.
const QLatin1String kMarcaNombre("Nombre amigable: ");
const QLatin1String kMarcaClave("Clave privada: ");

// The passwords given in this run, by the PKCS#12 file they open. Only in memory.
QHash<QString, QString>& claves_en_memoria()
{
    static QHash<QString, QString> claves;
    return claves;
}

// Goes up by one for each completed import, and starts again at 0 in every run, so its value means
// something only within one process.
std::atomic<int> g_version_almacen{0};

// PKCS#12 files written by older programs protect their contents with ciphers that OpenSSL 3
// keeps in its "legacy" provider; it is loaded beside the default one when it is installed.
void cargo_proveedor_legado()
{
    static std::once_flag una_vez;
    // The last argument, 1, keeps OpenSSL's fallback to the default provider; without it, loading
    // "legacy" explicitly would leave the ordinary algorithms unavailable. The result is ignored
    // because files with modern ciphers open without the module.
    std::call_once(una_vez, [] { OSSL_PROVIDER_try_load(nullptr, "legacy", 1); });
}

// Takes over the caller's reference: the certificate is freed with the last copy of the pointer,
// so the caller must not free it too. Null gives an empty pointer.
std::shared_ptr<x509_st> comparto(X509* x)
{
    return x ? std::shared_ptr<x509_st>(x, X509_free) : nullptr;
}

std::shared_ptr<evp_pkey_st> comparto(EVP_PKEY* k)
{
    return k ? std::shared_ptr<evp_pkey_st>(k, EVP_PKEY_free) : nullptr;
}

QByteArray der_de(X509* x)
{
    unsigned char* buffer = nullptr;
    // Given a null buffer, i2d_X509 allocates one itself, which is why the bytes are copied out
    // and the buffer released with OPENSSL_free.
    const int n = i2d_X509(x, &buffer);
    if (n <= 0)
        return QByteArray();
    QByteArray r(reinterpret_cast<const char*>(buffer), n);
    OPENSSL_free(buffer);
    return r;
}

QString nombre_comun_de(X509* x)
{
    X509_NAME* n = X509_get_subject_name(x);
    // The search starts after index -1, that is, at the beginning, so the first common name counts
    // when the subject has several. A subject without one gives an empty string.
    const int i = X509_NAME_get_index_by_NID(n, NID_commonName, -1);
    if (i < 0)
        return QString();
    unsigned char* utf8 = nullptr;
    const int largo = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(n, i)));
    if (largo < 0)
        return QString();
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(utf8), largo);
    OPENSSL_free(utf8);
    return r;
}

QDateTime momento(const ASN1_TIME* t)
{
    struct tm m = {};
    if (!t || ASN1_TIME_to_tm(t, &m) != 1)
        return QDateTime();
    // struct tm counts years from 1900 and months from 0: March 2025 arrives as 125 and 2.
    // Certificate times are in UTC, and a missing or unreadable time gives an invalid QDateTime.
    return QDateTime(QDate(m.tm_year + 1900, m.tm_mon + 1, m.tm_mday), QTime(m.tm_hour, m.tm_min, m.tm_sec),
                     Qt::UTC);
}

// One line without control characters, for the PEM file's explanatory text.
QString una_linea(const QString& texto)
{
    QString r;
    // A line break inside a friendly name would otherwise start a new header line, which
    // listo_certificados could take for the key mark.
    for (const QChar c : texto)
        r += c.isPrint() ? c : QLatin1Char(' ');
    return r.trimmed();
}

// The labelled lines go before the BEGIN line, where PEM readers skip over any text, so the file
// is still an ordinary PEM certificate.
QByteArray pem_de(X509* x, const QString& nombre_amigable, bool tiene_clave)
{
    QByteArray r;
    r += QString(kMarcaNombre + una_linea(nombre_amigable) + QLatin1Char('\n')).toUtf8();
    r += QString(kMarcaClave + QLatin1String(tiene_clave ? "si" : "no") + QLatin1Char('\n')).toUtf8();
    BIO* b = BIO_new(BIO_s_mem());
    if (PEM_write_bio_X509(b, x) == 1) {
        char* datos = nullptr;
        const long n = BIO_get_mem_data(b, &datos);
        // The memory belongs to the BIO, so it has to be copied before BIO_free.
        r += QByteArray(datos, static_cast<int>(n));
    }
    BIO_free(b);
    return r;
}

// A file name for the store made from the imported file's name: letters, digits, ".", "-" and
// "_" kept, anything else "_", never a leading dot, never empty.
QString base_limpia(const QString& nombre)
{
    // For example, "..mi cert (1)" becomes "..mi_cert__1_" and then "mi_cert__1_". Accented
    // letters count as letters and stay.
    QString r;
    for (const QChar c : nombre)
        r += c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_')
                 ? c
                 : QLatin1Char('_');
    while (r.startsWith(QLatin1Char('.')))
        r.remove(0, 1);
    // The cut leaves room for the "-2" style suffix and the extension that importo_pkcs12 adds.
    r.truncate(100);
    return r.isEmpty() ? QStringLiteral("certificado") : r;
}

}  // namespace

// Works in three steps: decode the outer structure, check the password against the MAC, then
// decrypt and pair the key with a certificate. When the result holds a key, that key has been
// checked to match the certificate returned with it.
std::optional<ContenidoPkcs12> abro_pkcs12(const QByteArray& datos, const QString& clave, ErrorPkcs12* error)
{
    auto fallo = [&](ErrorPkcs12 e) -> std::optional<ContenidoPkcs12> {
        if (error)
            *error = e;
        // OpenSSL's error queue belongs to the thread and outlives the call, so leftovers could be
        // mistaken for the failure of a later, unrelated operation.
        ERR_clear_error();
        return std::nullopt;
    };
    cargo_proveedor_legado();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(datos.constData());
    PKCS12* p12 = d2i_PKCS12(nullptr, &p, datos.size());
    if (!p12)
        return fallo(ErrorPkcs12::Danado);
    const QByteArray pass = clave.toUtf8();
    // The file's MAC tells a wrong password from a damaged file.
    const bool con_mac = PKCS12_mac_present(p12) == 1;
    // An empty password can be encoded in two ways in PKCS#12, as an empty string or as no
    // password at all, and they give different MACs. Both are tried before an empty password is
    // called wrong.
    if (con_mac && PKCS12_verify_mac(p12, pass.constData(), static_cast<int>(pass.size())) != 1
        && !(pass.isEmpty() && PKCS12_verify_mac(p12, nullptr, 0) == 1)) {
        PKCS12_free(p12);
        return fallo(ErrorPkcs12::ClaveIncorrecta);
    }
    EVP_PKEY* clave_privada = nullptr;
    X509* certificado = nullptr;
    STACK_OF(X509)* otros = nullptr;
    const int ok = PKCS12_parse(p12, pass.constData(), &clave_privada, &certificado, &otros);
    PKCS12_free(p12);
    // Once the MAC has matched, the password is known to be right, so a failure here means damaged
    // contents. Without a MAC there is no such proof, and the password is taken to be the cause.
    if (ok != 1)
        return fallo(con_mac ? ErrorPkcs12::Danado : ErrorPkcs12::ClaveIncorrecta);

    ContenidoPkcs12 r;
    r.clave = comparto(clave_privada);
    if (certificado && r.clave && X509_check_private_key(certificado, clave_privada) != 1) {
        // The key belongs to another certificate of the file, if to any.
        if (!otros)
            otros = sk_X509_new_null();
        // A successful push hands the certificate to the list; only when there is no list or the
        // push fails does it have to be freed here.
        if (!otros || sk_X509_push(otros, certificado) <= 0)
            X509_free(certificado);
        certificado = nullptr;
    }
    // Looks for the key's own certificate first. If there is no key or nothing matches, the first
    // of the list is taken and the result carries no key.
    if (!certificado && otros) {
        for (int i = 0; i < sk_X509_num(otros); ++i) {
            X509* x = sk_X509_value(otros, i);
            if (r.clave && X509_check_private_key(x, clave_privada) == 1) {
                certificado = x;
                break;
            }
        }
        if (!certificado && sk_X509_num(otros) > 0) {
            certificado = sk_X509_value(otros, 0);
            // This frees the key, so the raw clave_privada pointer must not be used from here on.
            r.clave.reset();    // no certificate of the file goes with the key
        }
        // Up to here the certificate is only borrowed from the list. The extra reference keeps it
        // alive when sk_X509_pop_free releases the list, and comparto later takes that reference
        // over.
        if (certificado)
            X509_up_ref(certificado);   // the list's reference goes with the list
    }
    if (otros)
        sk_X509_pop_free(otros, X509_free);
    if (!certificado)
        return fallo(ErrorPkcs12::SinCertificado);
    r.certificado = comparto(certificado);
    int largo = 0;
    if (const unsigned char* alias = X509_alias_get0(certificado, &largo); alias && largo > 0)
        r.nombre_amigable = QString::fromUtf8(reinterpret_cast<const char*>(alias), largo);
    // Even a successful opening can leave errors queued, for instance from each certificate that
    // did not match the key.
    ERR_clear_error();
    if (error)
        *error = ErrorPkcs12::Ninguno;
    return r;
}

QString carpeta_certificados()
{
    return carpeta_datos() + QStringLiteral("/certificados");
}

std::vector<CertificadoAlmacenado> listo_certificados()
{
    std::vector<CertificadoAlmacenado> r;
    const QDir carpeta(carpeta_certificados());
    if (!carpeta.exists())
        return r;
    QStringList nombres = carpeta.entryList({QStringLiteral("*.pem")}, QDir::Files, QDir::NoSort);
    // Sorted here by character code rather than by the system's locale, so the order is the same
    // on every machine: "Z.pem" comes before "a.pem".
    std::sort(nombres.begin(), nombres.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    for (const QString& nombre : nombres) {
        QFile f(carpeta.filePath(nombre));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray datos = f.readAll();
        // The BIO reads straight from datos without copying, so datos must stay unchanged until
        // BIO_free.
        BIO* b = BIO_new_mem_buf(datos.constData(), static_cast<int>(datos.size()));
        X509* x = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
        BIO_free(b);
        ERR_clear_error();
        if (!x)
            continue;
        CertificadoAlmacenado c;
        c.archivo_pem = f.fileName();
        // completeBaseName drops just the last extension: "a.b.pem" pairs with "a.b.p12", the way
        // importo_pkcs12 names the two files.
        c.archivo_p12 = carpeta.filePath(QFileInfo(nombre).completeBaseName() + QStringLiteral(".p12"));
        c.certificado = comparto(x);
        bool marca_clave = false;
        // Only the text before the certificate is searched for the labels.
        for (const QByteArray& linea : datos.split('\n')) {
            if (linea.startsWith("-----BEGIN"))
                break;
            const QString l = QString::fromUtf8(linea).trimmed();
            if (l.startsWith(kMarcaNombre))
                c.nombre_amigable = l.mid(kMarcaNombre.size()).trimmed();
            else if (l.startsWith(kMarcaClave))
                marca_clave = l.mid(kMarcaClave.size()).trimmed() == QLatin1String("si");
        }
        // The mark alone is not enough: if the PKCS#12 has been removed, the certificate is still
        // listed, but without a key.
        c.tiene_clave = marca_clave && QFileInfo::exists(c.archivo_p12);
        r.push_back(std::move(c));
    }
    return r;
}

int version_almacen_certificados()
{
    return g_version_almacen.load();
}

// Each result's index refers to the vector passed in, so it is valid only against that same list,
// not one read again later. Every entry must hold a certificate, as those from listo_certificados
// do.
std::vector<CertificadoOfrecido> certificados_ofrecidos(const std::vector<CertificadoAlmacenado>& almacen,
                                                        const QDateTime& ahora, bool vigentes, bool con_clave)
{
    std::vector<CertificadoOfrecido> r;
    // With ahora at 10:00 the validity is tested at 13:00: a certificate that ends at 12:59 is
    // left out, and one that starts at 13:00 is offered.
    const QDateTime referencia = ahora.addSecs(3 * 3600);
    for (int i = 0; i < static_cast<int>(almacen.size()); ++i) {
        const CertificadoAlmacenado& c = almacen[static_cast<size_t>(i)];
        X509* x = c.certificado.get();
        if (vigentes
            && !(momento(X509_get0_notBefore(x)) <= referencia && momento(X509_get0_notAfter(x)) >= referencia))
            continue;
        if (con_clave && !c.tiene_clave)
            continue;
        r.push_back(CertificadoOfrecido{nombre_comun_de(x), i});
    }
    return r;
}

// Nothing is written until the file has been read, recognised and opened with its password, so a
// cancelled or failed attempt up to that point leaves the store as it was.
ResultadoImportacion importo_pkcs12(const QString& archivo, const PidoClaveCertificado& pido_clave)
{
    ResultadoImportacion r;
    const QString nombre = QFileInfo(archivo).fileName();
    QByteArray datos;
    if (!leo_archivo_regular(archivo, TAMANO_MAXIMO_CERTIFICADO, datos, r.error))
        return r;
    {
        // A file that is not PKCS#12 at all is refused before any password is asked.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(datos.constData());
        // The outer structure can be decoded without the password, so this trial needs none; the
        // result is thrown away and abro_pkcs12 decodes the bytes again.
        PKCS12* prueba = d2i_PKCS12(nullptr, &p, datos.size());
        ERR_clear_error();
        if (!prueba) {
            r.error = QStringLiteral("El archivo ") + nombre + QStringLiteral(" no es un certificado PKCS#12 valido");
            return r;
        }
        PKCS12_free(prueba);
    }
    // Without a callback there is nobody to ask, and the import ends as cancelled.
    const std::optional<QString> clave =
        pido_clave ? pido_clave(QStringLiteral("Contraseña del certificado ") + nombre) : std::nullopt;
    if (!clave) {
        r.cancelado = true;
        return r;
    }
    ErrorPkcs12 error = ErrorPkcs12::Ninguno;
    const auto contenido = abro_pkcs12(datos, *clave, &error);
    if (!contenido) {
        switch (error) {
        case ErrorPkcs12::ClaveIncorrecta:
            r.error = QStringLiteral("La contraseña del certificado es incorrecta");
            break;
        case ErrorPkcs12::SinCertificado:
            r.error = QStringLiteral("El archivo ") + nombre + QStringLiteral(" no contiene ningun certificado");
            break;
        default:
            r.error = QStringLiteral("El archivo ") + nombre + QStringLiteral(" no es un certificado PKCS#12 valido");
            break;
        }
        return r;
    }

    const QString carpeta = carpeta_certificados();
    if (!creo_carpeta_privada(carpeta)) {
        r.error = QStringLiteral("No se pudo crear la carpeta de certificados ") + carpeta;
        return r;
    }
    // The same certificate imported again replaces its files; otherwise a free name is taken.
    QString base;
    const QByteArray der = der_de(contenido->certificado.get());
    // Certificates are compared by their whole DER encoding, so a renewed certificate with the
    // same common name counts as a different one and gets its own files.
    for (const CertificadoAlmacenado& c : listo_certificados())
        if (der_de(c.certificado.get()) == der)
            base = QFileInfo(c.archivo_pem).completeBaseName();
    if (base.isEmpty()) {
        const QDir d(carpeta);
        const QString limpia = base_limpia(QFileInfo(archivo).completeBaseName());
        base = limpia;
        // A name is free only when neither of its two files exists: if "juan" is taken, "juan-2"
        // is tried, then "juan-3".
        for (int n = 2; d.exists(base + QStringLiteral(".pem")) || d.exists(base + QStringLiteral(".p12")); ++n)
            base = limpia + QLatin1Char('-') + QString::number(n);
    }
    const QString p12 = carpeta + QLatin1Char('/') + base + QStringLiteral(".p12");
    const QString pem = carpeta + QLatin1Char('/') + base + QStringLiteral(".pem");
    const bool tiene_clave = contenido->clave != nullptr;
    // The PKCS#12 goes first because the store is listed by its PEM files: if this first write
    // fails, no PEM is written for it.
    if (!escribo_archivo_privado(p12, datos)
        || !escribo_archivo_privado(pem, pem_de(contenido->certificado.get(), contenido->nombre_amigable, tiene_clave))) {
        r.error = QStringLiteral("No se pudo guardar el certificado en ") + carpeta;
        return r;
    }
    // The key must have the same absolute form that clave_privada looks up. On a repeated import,
    // insert replaces the password remembered for the earlier file.
    if (tiene_clave)
        claves_en_memoria().insert(QFileInfo(p12).absoluteFilePath(), *clave);
    // Raised only after both files are written, so a reader that sees the new number finds the new
    // certificate on disk.
    ++g_version_almacen;
    r.importado = true;
    r.nombre_comun = nombre_comun_de(contenido->certificado.get());
    r.archivo_pem = pem;
    return r;
}

// Tries the password remembered for the file first and asks only if there is none or it no longer
// works. The user is asked at most once per call, and a password that fails is not kept.
std::shared_ptr<evp_pkey_st> clave_privada(const CertificadoAlmacenado& certificado,
                                           const PidoClaveCertificado& pido_clave, QString* error)
{
    auto fallo = [&](const QString& texto) -> std::shared_ptr<evp_pkey_st> {
        if (error)
            *error = texto;
        return nullptr;
    };
    if (!certificado.tiene_clave || !certificado.certificado)
        return fallo(QStringLiteral("El certificado no tiene clave privada"));
    QByteArray datos;
    QString motivo;
    if (!leo_archivo_regular(certificado.archivo_p12, TAMANO_MAXIMO_CERTIFICADO, datos, motivo))
        return fallo(QStringLiteral("No se pudo leer el archivo del certificado ")
                     + QFileInfo(certificado.archivo_p12).fileName());
    const QString ruta = QFileInfo(certificado.archivo_p12).absoluteFilePath();

    // Opening the file is not enough: the key must also match the listed certificate, since the
    // PKCS#12 on disk may have been replaced after the list was read.
    auto clave_de = [&](const QString& clave) -> std::shared_ptr<evp_pkey_st> {
        const auto contenido = abro_pkcs12(datos, clave, nullptr);
        if (!contenido || !contenido->clave
            || X509_check_private_key(certificado.certificado.get(), contenido->clave.get()) != 1) {
            ERR_clear_error();
            return nullptr;
        }
        return contenido->clave;
    };
    auto& claves = claves_en_memoria();
    if (const auto guardada = claves.constFind(ruta); guardada != claves.constEnd()) {
        if (auto k = clave_de(*guardada))
            return k;
        // The iterator guardada is invalid after this removal, so it must not be used below.
        claves.remove(ruta);     // the file changed since: ask again
    }
    const QString nombre = nombre_comun_de(certificado.certificado.get());
    const std::optional<QString> clave =
        pido_clave ? pido_clave(QStringLiteral("Contraseña del certificado ") + nombre) : std::nullopt;
    if (!clave)
        return fallo(QStringLiteral("No se ingresó la contraseña del certificado"));
    auto k = clave_de(*clave);
    if (!k)
        return fallo(QStringLiteral("La contraseña del certificado es incorrecta"));
    claves.insert(ruta, *clave);
    return k;
}

// Affects only the passwords: keys already handed out stay usable by whoever holds them, and the
// next call to clave_privada asks again.
void olvido_claves_certificados()
{
    claves_en_memoria().clear();
}

std::optional<QString> archivo_certificado_en_argumentos(const QStringList& argumentos)
{
    static const QLatin1String kSwitch("/CERTIFICADO=");
    std::optional<QString> r;
    // There is no early exit, so the last match wins: "/certificado=a.p12" followed by
    // "/CERTIFICADO=b.p12" gives "b.p12". A switch with nothing after the equals sign gives an
    // empty name, which is not the same as nothing.
    for (const QString& a : argumentos)
        if (a.startsWith(kSwitch, Qt::CaseInsensitive))
            r = a.mid(kSwitch.size());
    return r;
}

}  // namespace dravolt
