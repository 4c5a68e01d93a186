#include "platform/http/TlsClient.h"

#include "platform/http/TlsSessionCache.h"
#include "platform/http/Url.h"

#include <boost/asio/error.hpp>
#include <boost/asio/ssl/error.hpp>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace platform::tls {

namespace ssl = boost::asio::ssl;

namespace {

constexpr const char* kKeyExchangeGroups = "X25519:P-256:P-384:P-521";

// A name OpenSSL's directory lookup reads: the subject hash in hex, a dot and a number.
bool isHashedName(std::string_view name) {
    auto dot = name.find('.');
    if (dot != 8 || name.size() == dot + 1) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        bool ok = i < dot ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : i == dot || std::isdigit(static_cast<unsigned char>(c)) != 0;
        if (!ok) return false;
    }
    return true;
}

// Whether one of the directories (a list as OpenSSL takes it) holds a hashed certificate name.
bool holdsHashedCertificates(const std::string& dirs) {
    std::size_t start = 0;
    while (start <= dirs.size()) {
        auto end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::error_code ec;
        for (std::filesystem::directory_iterator it(dirs.substr(start, end - start), ec), last; !ec && it != last; it.increment(ec))
            if (isHashedName(it->path().filename().string())) return true;
        start = end + 1;
    }
    return false;
}

std::string fromEnvironment(const char* variable, const char* fallback) {
    const char* v = std::getenv(variable);
    return v && *v ? v : fallback;
}

// The system's roots. The hashed directory (as Debian and Android keep one) is looked up per
// issuer while a chain is verified, so nothing is read before the first handshake; the bundle
// file, read whole when loaded, only where no such directory exists. SSL_CERT_DIR and
// SSL_CERT_FILE override the two as they do for OpenSSL's own defaults.
void addSystemRoots(SSL_CTX* ctx) {
    auto dir = fromEnvironment(X509_get_default_cert_dir_env(), X509_get_default_cert_dir());
    if (holdsHashedCertificates(dir)) {
        SSL_CTX_load_verify_dir(ctx, dir.c_str());
    } else {
        auto file = fromEnvironment(X509_get_default_cert_file_env(), X509_get_default_cert_file());
        SSL_CTX_load_verify_file(ctx, file.c_str());
    }
    ERR_clear_error();  // a missing store leaves only the extra CA, as the defaults would
}

}  // namespace

std::shared_ptr<ssl::context> makeClientContext(const std::string& extraCaFile) {
    auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
    SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
    // The key exchange offered first is X25519, as phones' own TLS stacks offer it, whatever the
    // system's configuration prefers (a first choice of P-384 costs milliseconds a handshake).
    if (SSL_CTX_set1_groups_list(context->native_handle(), kKeyExchangeGroups) != 1) ERR_clear_error();
    addSystemRoots(context->native_handle());
    TlsSessionCache::install(context->native_handle());
    if (!extraCaFile.empty()) {
        boost::system::error_code ec;
        context->load_verify_file(extraCaFile, ec);
        if (ec) throw std::runtime_error("cannot load CA file " + extraCaFile + ": " + ec.message());
    }
    context->set_verify_mode(ssl::verify_peer);
    return context;
}

boost::system::error_code prepare(SSL* ssl, const Url& url) {
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    bool ip = url.hostIsIpLiteral();
    int checked = ip ? X509_VERIFY_PARAM_set1_ip_asc(param, url.host.c_str())
                     : X509_VERIFY_PARAM_set1_host(param, url.host.c_str(), url.host.size());
    if (checked != 1) return boost::asio::error::invalid_argument;
    if (!ip && SSL_set_tlsext_host_name(ssl, url.host.c_str()) != 1) {
        return {static_cast<int>(ERR_get_error()), boost::asio::error::get_ssl_category()};
    }
    TlsSessionCache::offer(ssl, url.host + ":" + url.port);
    return {};
}

std::string describeHandshakeError(const boost::system::error_code& ec, SSL* ssl) {
    std::string text = "TLS handshake failed: " + ec.message();
    long verify = SSL_get_verify_result(ssl);
    // X509_V_OK means the certificate check recorded no error, so ec's own message stands alone.
    if (verify != X509_V_OK) text += std::string(" (") + X509_verify_cert_error_string(verify) + ")";
    return text;
}

}  // namespace platform::tls
