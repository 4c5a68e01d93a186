/*
 * Checks when a TLS client context is built from a CA file, and which roots a context trusts when
 * OpenSSL's environment variables name the store. The first fixture gives each test its own
 * temporary directory with a test CA in it. The second builds on it: it saves and restores the two
 * variables, lays out hashed directories, and runs real chain verification against a context's
 * store. The variables belong to the whole process, so they must be set before a context is made
 * and put back after the test.
 */
#include "platform/http/LazyTlsContext.h"
#include "platform/http/TlsClient.h"
#include "support/TestCa.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include <openssl/pem.h>
#include <openssl/x509.h>

namespace {

using platform::tls::LazyTlsContext;

class LazyTlsContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() writes the chosen name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/tablorix-lazytls-XXXXXX";
        dir_ = mkdtemp(pattern);
        ca_ = testsupport::TestCa::create(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& text) {
        auto path = (dir_ / name).string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // it, so the file is complete before its path is returned.
        std::ofstream(path) << text;
        return path;
    }

    std::filesystem::path dir_;
    testsupport::TestCa ca_;
};

TEST_F(LazyTlsContextTest, MadeOnFirstUseAndOnceForEveryCopy) {
    LazyTlsContext tls(ca_.caFile);
    // The copy is taken before first use; making the context through it must show in the original,
    // so the two share state and not just a finished pointer.
    LazyTlsContext copy = tls;
    EXPECT_FALSE(tls.made());
    auto first = copy.get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(tls.made());
    EXPECT_EQ(tls.get(), first);
    EXPECT_EQ(copy.get(), first);
}

TEST_F(LazyTlsContextTest, UnusableCaFileIsRefusedAtOnce) {
    struct Case {
        const char* name;
        std::string file;
    };
    // The last file exists and is the server's key, so being readable is not enough: it has to
    // hold a certificate.
    std::vector<Case> cases{
        {"absent", (dir_ / "absent.pem").string()},
        {"empty", write("empty.pem", "")},
        {"not PEM", write("text.pem", "not a certificate\n")},
        {"a key only", ca_.serverKeyFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(LazyTlsContext{c.file}, std::runtime_error);
    }
}

TEST_F(LazyTlsContextTest, CaFileThatVanishedLaterFailsTheFirstUse) {
    // The test deletes its CA file, so it works on a copy. The braces in the lambda stand for the
    // end-of-stream iterator.
    auto file = write("ca-copy.pem", [&] {
        std::ifstream in(ca_.caFile);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    LazyTlsContext tls(file);
    std::filesystem::remove(file);
    // The constructor accepted the file while it was there; the first get() needs it again and
    // throws, and made() stays false afterwards.
    EXPECT_THROW(tls.get(), std::runtime_error);
    EXPECT_FALSE(tls.made());
}


// The system store as OpenSSL's environment names it: a hashed directory is used alone (looked up
// per issuer, the bundle never read), the bundle file only where the directory holds no hashed name.
class SystemTrustStoreTest : public LazyTlsContextTest {
protected:
    void SetUp() override {
        LazyTlsContextTest::SetUp();
        // Only variables that are set get saved; TearDown() clears both and puts back the saved
        // ones, so one that was unset ends unset.
        for (const char* v : {"SSL_CERT_DIR", "SSL_CERT_FILE"})
            if (const char* old = std::getenv(v)) saved_.emplace_back(v, old);
    }
    void TearDown() override {
        unsetenv("SSL_CERT_DIR");
        unsetenv("SSL_CERT_FILE");
        for (auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
        LazyTlsContextTest::TearDown();
    }

    // The caller owns the result and frees it with X509_free(); it is null when the file cannot be
    // opened or holds no PEM certificate.
    static X509* readCertificate(const std::string& file) {
        FILE* f = std::fopen(file.c_str(), "r");
        if (!f) return nullptr;
        X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr);
        std::fclose(f);
        return cert;
    }

    // A directory holding `caFile` under its subject hash, as c_rehash leaves it.
    std::string hashedDir(const std::string& name, const std::string& caFile) {
        auto dir = dir_ / name;
        std::filesystem::create_directories(dir);
        X509* ca = readCertificate(caFile);
        char hashed[16];
        // OpenSSL looks an issuer up by file name: eight hex digits of the subject hash, then a
        // counter. A hash of 0x1a2b3c gives "001a2b3c.0". The subject name belongs to the
        // certificate, so the hash is taken before X509_free().
        std::snprintf(hashed, sizeof hashed, "%08lx.0", X509_NAME_hash_ex(X509_get_subject_name(ca), nullptr, nullptr, nullptr));
        X509_free(ca);
        std::filesystem::copy_file(caFile, dir / hashed);
        return dir.string();
    }

    static bool verifies(const std::shared_ptr<boost::asio::ssl::context>& context, const std::string& certFile) {
        X509* cert = readCertificate(certFile);
        X509_STORE_CTX* check = X509_STORE_CTX_new();
        // No extra chain is passed, so the issuer has to come from the context's own store. That
        // store is borrowed and is not freed here.
        X509_STORE_CTX_init(check, SSL_CTX_get_cert_store(context->native_handle()), cert, nullptr);
        // X509_verify_cert() may return a negative value on error, which would count as true
        // without the comparison to 1.
        bool ok = X509_verify_cert(check) == 1;
        X509_STORE_CTX_free(check);
        X509_free(cert);
        return ok;
    }

    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(SystemTrustStoreTest, HashedDirectoryFirstBundleOnlyWithoutOne) {
    struct Case {
        const char* name;
        std::string dir, file;
        bool serverTrusted, otherRootTrusted;
    };
    auto empty = (dir_ / "empty").string();
    std::filesystem::create_directories(empty);
    // Directory and bundle name different roots in the first and last rows, so the two flags show
    // which source was used: in the first, trust in the other root would mean the bundle had been
    // read.
    std::vector<Case> cases{
        {"hashed directory, bundle of another root", hashedDir("hashed", ca_.caFile), ca_.otherCaFile, true, false},
        {"directory without hashed names, bundle", empty, ca_.caFile, true, false},
        {"neither", empty, (dir_ / "absent.pem").string(), false, false},
        {"hashed directory of the other root", hashedDir("other", ca_.otherCaFile), ca_.caFile, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("SSL_CERT_DIR", c.dir.c_str(), 1);
        setenv("SSL_CERT_FILE", c.file.c_str(), 1);
        auto context = platform::tls::makeClientContext("");
        EXPECT_EQ(verifies(context, ca_.serverCertFile), c.serverTrusted);
        EXPECT_EQ(verifies(context, ca_.otherCaFile), c.otherRootTrusted);
    }
}

}  // namespace
