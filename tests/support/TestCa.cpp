/*
 * Builds a small certificate hierarchy with OpenSSL and writes it as PEM files. create makes a
 * root, signs two server certificates with it, and adds an unrelated root. issue builds every
 * certificate, self-signed or not, while check turns failures into exceptions and the owning
 * pointers free keys and certificates during unwinding. The root keys are never written out, so
 * nothing more can be issued under them once create returns.
 */
#include "support/TestCa.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace testsupport {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("TestCa: ") + what + " failed");
}

Key newKey() {
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "EVP_EC_gen");
    return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    // The context supplies the certificates from which values such as "hash" and "keyid" are
    // computed. A self-signed certificate is passed as its own issuer.
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "X509V3_EXT_conf_nid");
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stores a copy, so this one still has to be freed.
    X509_EXTENSION_free(ext);
}

// Self-signed when issuer is null.
Cert issue(const std::string& commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, bool ca,
           const char* subjectAltName, long serial) {
    Cert cert(X509_new());
    check(cert != nullptr, "X509_new");
    // The version field counts from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Starting an hour in the past tolerates a peer whose clock runs slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Tablorix Test"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    X509* signer = issuer ? issuer : cert.get();
    // The subject must be filled in by now, because a self-signed certificate takes its issuer
    // name from itself.
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    // Order matters for a root: the authority key identifier is copied from the signer's subject
    // key identifier, and here the signer is this same certificate. The hash in turn needs the
    // public key set above.
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    if (ca) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        // Read only for server certificates, so roots may pass null but servers must pass a value.
        addExtension(cert.get(), signer, NID_subject_alt_name, subjectAltName);
    }
    // Signing comes last because the signature covers all the fields and extensions above. Without
    // an issuer key the certificate's own key signs.
    check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "X509_sign");
    return cert;
}

void writeCert(const std::filesystem::path& path, X509* cert) {
    FILE* file = std::fopen(path.c_str(), "w");
    check(file != nullptr, "open certificate file");
    bool ok = PEM_write_X509(file, cert) == 1;
    // The file is closed before the result is checked, so a throw does not leak the handle.
    std::fclose(file);
    check(ok, "PEM_write_X509");
}

void writeKey(const std::filesystem::path& path, EVP_PKEY* key) {
    FILE* file = std::fopen(path.c_str(), "w");
    check(file != nullptr, "open key file");
    // The null cipher writes the key unencrypted, so it loads without a passphrase.
    bool ok = PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(file);
    check(ok, "PEM_write_PrivateKey");
}

}  // namespace

TestCa TestCa::create(const std::filesystem::path& dir) {
    TestCa out;
    out.caFile = dir / "ca.pem";
    out.serverCertFile = dir / "server.pem";
    out.serverKeyFile = dir / "server-key.pem";
    out.wrongNameCertFile = dir / "wrong-name.pem";
    out.wrongNameKeyFile = dir / "wrong-name-key.pem";
    out.otherCaFile = dir / "other-ca.pem";

    Key caKey = newKey();
    Cert ca = issue("Tablorix Test Root", caKey.get(), nullptr, nullptr, true, nullptr, 1);
    writeCert(out.caFile, ca.get());

    Key serverKey = newKey();
    // Serials must differ under one issuer, hence 1, 2 and 3 beneath the first root; the unrelated
    // root can reuse 1. "IP:::1" is the prefix "IP:" followed by the address ::1.
    Cert server = issue("localhost", serverKey.get(), ca.get(), caKey.get(), false,
                        "DNS:localhost,IP:127.0.0.1,IP:::1", 2);
    writeCert(out.serverCertFile, server.get());
    writeKey(out.serverKeyFile, serverKey.get());

    Key wrongKey = newKey();
    Cert wrong = issue("other.invalid", wrongKey.get(), ca.get(), caKey.get(), false, "DNS:other.invalid", 3);
    writeCert(out.wrongNameCertFile, wrong.get());
    writeKey(out.wrongNameKeyFile, wrongKey.get());

    Key otherKey = newKey();
    Cert other = issue("Unrelated Test Root", otherKey.get(), nullptr, nullptr, true, nullptr, 1);
    writeCert(out.otherCaFile, other.get());
    return out;
}

}  // namespace testsupport
