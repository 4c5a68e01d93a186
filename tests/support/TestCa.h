#pragma once
// Throwaway PKI for TLS tests, generated at test time as PEM files.

#include <filesystem>
#include <string>

namespace testsupport {

class TestCa {
public:
    // Writes into `dir` (which must exist):
    //   ca.pem                             the trusted test root
    //   server.pem, server-key.pem         "localhost", 127.0.0.1 and ::1, issued by ca.pem
    //   wrong-name.pem, wrong-name-key.pem "other.invalid" only, issued by ca.pem
    //   other-ca.pem                       an unrelated self-signed root
    // Throws std::runtime_error on an OpenSSL failure.
    static TestCa create(const std::filesystem::path& dir);

    std::string caFile;
    std::string serverCertFile;
    std::string serverKeyFile;
    std::string wrongNameCertFile;
    std::string wrongNameKeyFile;
    std::string otherCaFile;
};

}  // namespace testsupport
