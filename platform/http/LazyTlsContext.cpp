/*
 * Checks an extra CA file on construction but builds the client TLS context only on the first
 * get(), keeping path and context in a State that copies share.
 */
#include "platform/http/LazyTlsContext.h"

#include "platform/http/TlsClient.h"

#include <openssl/err.h>
#include <openssl/x509_vfy.h>

#include <stdexcept>

namespace platform::tls {

namespace {

// Loads the file into a throwaway store: the same check the context's load makes later.
void checkCaFile(const std::string& file) {
    X509_STORE* store = X509_STORE_new();
    if (!store) throw std::runtime_error("cannot check CA file " + file + ": out of memory");
    bool loaded = X509_STORE_load_file(store, file.c_str()) == 1;
    X509_STORE_free(store);
    // A failed load leaves entries in OpenSSL's per-thread error queue, which a later TLS call
    // could report as its own.
    ERR_clear_error();
    if (!loaded) throw std::runtime_error("cannot load CA file " + file + ": no certificate could be read");
}

}  // namespace

LazyTlsContext::LazyTlsContext(std::string extraCaFile) : state_(std::make_shared<State>()) {
    if (!extraCaFile.empty()) checkCaFile(extraCaFile);
    state_->extraCaFile = std::move(extraCaFile);
}

std::shared_ptr<boost::asio::ssl::context> LazyTlsContext::get() const {
    // If this throws, the pointer stays null and the next call tries again.
    if (!state_->context) state_->context = makeClientContext(state_->extraCaFile);
    return state_->context;
}

}  // namespace platform::tls
