// The fuzz targets without libFuzzer: every committed input of each target (its seeds in
// corpus/<target>/ and its findings in findings/<target>/) is one test, run once. A finding the
// target traps on, or that the sanitizers report, fails its test by ending the run under that
// test's name.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TestPaths.h"

extern "C" int fuzz_packet(const std::uint8_t*, std::size_t);
extern "C" int fuzz_menu_events(const std::uint8_t*, std::size_t);
extern "C" int fuzz_match_events(const std::uint8_t*, std::size_t);
extern "C" int fuzz_rest_answers(const std::uint8_t*, std::size_t);

namespace {

namespace fs = std::filesystem;
using Target = int (*)(const std::uint8_t*, std::size_t);

// The input under way, for the report of a target that traps (its process ends at once).
char running[4096];

extern "C" void reportTrap(int sig) {
    const char prefix[] = "fuzz replay: the target trapped on ";
    (void)!write(STDERR_FILENO, prefix, sizeof prefix - 1);
    (void)!write(STDERR_FILENO, running, std::strlen(running));
    (void)!write(STDERR_FILENO, "\n", 1);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

struct Replay : ::testing::Test {
    Replay(Target target, fs::path file) : target_(target), file_(std::move(file)) {}
    void TestBody() override {
        std::ifstream in(file_, std::ios::binary);
        ASSERT_TRUE(in) << file_;
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::snprintf(running, sizeof running, "%s", file_.c_str());
        EXPECT_EQ(target_(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        running[0] = '\0';
    }
    Target target_;
    fs::path file_;
};

std::string testName(const std::string& kind, const fs::path& file) {
    std::string name = kind + "_" + file.filename().string();
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// One test a file; returns how many.
int registerInputs(const std::string& target, Target run) {
    int count = 0;
    for (const char* kind : {"corpus", "findings"}) {
        fs::path dir = fs::path(testsupport::sourceDir()) / "tests" / "fuzz" / kind / target;
        if (!fs::is_directory(dir)) continue;
        std::vector<fs::path> files;
        for (auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && e.path().filename().string().front() != '.') files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (auto& f : files) {
            ::testing::RegisterTest(("FuzzReplay_" + target).c_str(), testName(kind, f).c_str(), nullptr, nullptr, __FILE__,
                                    __LINE__, [run, f]() -> ::testing::Test* { return new Replay(run, f); });
            ++count;
        }
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::signal(SIGILL, reportTrap);
    std::signal(SIGTRAP, reportTrap);
    struct {
        const char* name;
        Target run;
    } targets[] = {{"packet", fuzz_packet},
                   {"menu_events", fuzz_menu_events},
                   {"match_events", fuzz_match_events},
                   {"rest_answers", fuzz_rest_answers}};
    for (auto& t : targets) {
        if (registerInputs(t.name, t.run) == 0) {
            std::fprintf(stderr, "no committed inputs for the %s target\n", t.name);
            return 1;
        }
    }
    return RUN_ALL_TESTS();
}
