#include "platform/http/LazyTlsContext.h"
#include "support/TestCa.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using platform::tls::LazyTlsContext;

class LazyTlsContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tablorix-lazytls-XXXXXX";
        dir_ = mkdtemp(pattern);
        ca_ = testsupport::TestCa::create(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& text) {
        auto path = (dir_ / name).string();
        std::ofstream(path) << text;
        return path;
    }

    std::filesystem::path dir_;
    testsupport::TestCa ca_;
};

TEST_F(LazyTlsContextTest, MadeOnFirstUseAndOnceForEveryCopy) {
    LazyTlsContext tls(ca_.caFile);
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
    auto file = write("ca-copy.pem", [&] {
        std::ifstream in(ca_.caFile);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    LazyTlsContext tls(file);
    std::filesystem::remove(file);
    EXPECT_THROW(tls.get(), std::runtime_error);
    EXPECT_FALSE(tls.made());
}

}  // namespace
