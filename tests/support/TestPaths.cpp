/*
 * Builds the tests' paths from two tree roots fixed at compile time, and wraps the system calls
 * for temporary folders and whole-file reads.
 */
#include "support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

std::string sourceDir() { return TABLORIX_SOURCE_DIR; }
std::string binaryDir() { return TABLORIX_BINARY_DIR; }
std::string assetsDir() { return sourceDir() + "/assets"; }

std::string clientProgram() {
    const char* other = std::getenv("TABLORIX_TEST_CLIENT");
    // A variable that is set but empty counts as not set.
    return other && *other ? other : binaryDir() + "/bin/tablorix-client";
}

std::string makeTempDir(const std::string& prefix) {
    auto base = std::filesystem::temp_directory_path() / (prefix + "-XXXXXX");
    std::string pattern = base.string();
    // mkdtemp replaces the six X characters in place, so pattern afterwards holds the real folder
    // name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    return pattern;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace testsupport
