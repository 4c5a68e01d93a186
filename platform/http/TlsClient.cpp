/*
 * Sets up client TLS in three steps: a context holding trust roots and protocol limits,
 * per-connection name settings on an SSL object, and readable text when the handshake fails.
 * prepare must run before the handshake, because the name it stores is compared with the
 * certificate while the peer is being verified.
 */
#include "platform/http/TlsClient.h"

#include "platform/http/Url.h"

#include <boost/asio/error.hpp>
#include <boost/asio/ssl/error.hpp>

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace platform::tls {

namespace ssl = boost::asio::ssl;

std::shared_ptr<ssl::context> makeClientContext(const std::string& extraCaFile) {
    auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
    SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
    context->set_default_verify_paths();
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
