#pragma once
// OpenSSL's first use reads its configuration and sets up its providers and random generator
// (about a millisecond). The realtime link's key and every TLS connection need it at start-up, on
// the main thread, just when the first screen is due; a short thread does it beside the loading
// instead. Later calls find it done (or wait for it under OpenSSL's own once-lock).

#include <thread>

namespace platform::tls {

class CryptoWarmUp {
public:
    CryptoWarmUp();
    ~CryptoWarmUp();  // joins: the thread ends well before the first frame
    CryptoWarmUp(const CryptoWarmUp&) = delete;
    CryptoWarmUp& operator=(const CryptoWarmUp&) = delete;

private:
    std::thread thread_;
};

}  // namespace platform::tls
