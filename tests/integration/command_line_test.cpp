// The client binary's start-up: a preference file named without a folder, and exit statuses
// that stay the documented 0, 1 and 2.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;

const std::string kClient = testsupport::clientProgram();

// A status of -1 means the client did not end in time.
struct Started {
    int status = -1;
    std::string output;
};

// The client started in `dir` by a shell, so that relative paths are relative to it.
Started startIn(const fs::path& dir, const std::string& args) {
    std::string client;
    // Starting the client can take several words; each is quoted on its own, so that a path with
    // spaces stays one word.
    for (auto& word : ChildProcess::command(kClient)) client += "'" + word + "' ";
    // The script is written after the change of folder, so its relative name finds it. With exec
    // the client replaces the shell, so the status is its own. The args are left unquoted for the
    // shell to split.
    std::string command = "cd '" + dir.string() + "' && printf 'quit\\n' > script.txt && exec " + client +
                          "--headless --settings '" + testsupport::assetsDir() + "/settings.json' --script script.txt " + args;
    auto child = ChildProcess::start({"sh", "-c", command}, {{"TABLORIX_BASE_URL", "http://127.0.0.1:9/"},
                                                            {"TABLORIX_REALTIME_URL", "ws://127.0.0.1:9/"}});
    while (child.readLine(30)) {
    }
    auto st = child.wait(30);
    // A death by signal is reported the way shells do, for example 128 + 11 = 139, so a crash
    // cannot pass for status 0, 1 or 2.
    return {st ? (st->signal ? 128 + st->signal : st->code) : -1, child.transcript()};
}

TEST(CommandLine, APreferenceFileWithoutAFolderLivesInTheWorkingFolder) {
    fs::path dir = testsupport::makeTempDir("tablorix-cmd");
    auto run = startIn(dir, "--prefs p.db --log client.log");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(dir / "p.db"));
    // The device id is stored beside the preference file, so it lands in the working folder too.
    EXPECT_TRUE(fs::exists(dir / "device-id"));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "client.log").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the log is the user's own";
    fs::remove_all(dir);
}

TEST(CommandLine, StartFailuresExitWithTwo) {
    fs::path dir = testsupport::makeTempDir("tablorix-cmd");
    // One empty folder serves every case: as preference file, as log file and as assets without a
    // screen list.
    fs::create_directories(dir / "blocked");
    struct Case {
        const char* what;
        std::string args;
    } cases[] = {
        {"a preference file that is a folder", "--prefs blocked"},
        {"a log file that is a folder", "--prefs p.db --log blocked"},
        {"assets without screens", "--prefs p.db --assets blocked"},
        {"an unknown argument", "--nonsense"},
    };
    for (auto& c : cases) {
        auto run = startIn(dir, c.args);
        EXPECT_EQ(run.status, 2) << c.what << "\n" << run.output;
    }
    fs::remove_all(dir);
}

}  // namespace
