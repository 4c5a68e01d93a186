#pragma once
// Where tests find the source tree, the build tree and a fresh temporary folder; a file's text.

#include <filesystem>
#include <string>

namespace testsupport {

std::string sourceDir();
std::string binaryDir();
std::string assetsDir();
// The client the end-to-end tests start: $TABLORIX_TEST_CLIENT when set (another build's, e.g.
// the sanitized one), else this build's.
std::string clientProgram();
// A new empty folder under the system's temporary folder; removed by the caller or left for inspection.
std::string makeTempDir(const std::string& prefix);
// The whole text of a file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

}  // namespace testsupport
