#include "platform/http/CryptoWarmUp.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>

namespace platform::tls {

CryptoWarmUp::CryptoWarmUp()
    : thread_([] {
          OPENSSL_init_ssl(OPENSSL_INIT_LOAD_CONFIG, nullptr);
          unsigned char bytes[16];
          RAND_bytes(bytes, sizeof bytes);  // the shared generator is seeded once for all threads
          EVP_MD_free(EVP_MD_fetch(nullptr, "SHA1", nullptr));
      }) {}

CryptoWarmUp::~CryptoWarmUp() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace platform::tls
