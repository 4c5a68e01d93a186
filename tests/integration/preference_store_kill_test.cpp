/*
 * Runs a separate writer process on a SQLite preference file and checks that the values it
 * reported as committed are still there after a SIGKILL or a normal exit. Each test works in its
 * own temporary directory and opens the file through SqlitePreferenceStore only once the writer
 * has ended. Key k followed by i is expected to hold i, so a lost or wrong value can be told from
 * the key alone.
 */
#include "platform/prefs/SqlitePreferenceStore.h"
#include "support/ChildProcess.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;

const std::string kWriter = testsupport::binaryDir() + "/bin/prefs_writer";

class PreferenceStoreKillTest : public ::testing::Test {
protected:
    PreferenceStoreKillTest() {
        char pattern[] = "/tmp/tablorix-kill-XXXXXX";
        dir_ = mkdtemp(pattern);
        file_ = dir_ / "prefs.db";
    }
    ~PreferenceStoreKillTest() override { fs::remove_all(dir_); }

    // Index in a "committed i" line.
    static int lastCommitted(const std::string& line) { return std::stoi(line.substr(line.find(' ') + 1)); }

    // Opens read-only without the create flag, so a missing file gives "cannot open" instead of an
    // empty database that would pass. Failures come back as text, which differs from "ok" and so
    // shows the reason in the test output.
    std::string integrityCheck() const {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "cannot open";
        sqlite3_stmt* statement = nullptr;
        std::string result = "cannot run";
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            // Copied into the string before the finalize below, which frees the column text.
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return result;
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(PreferenceStoreKillTest, CommittedWritesSurviveSigkill) {
    constexpr int kBurst = 1000000;  // far more than written before the kill
    auto writer = ChildProcess::start({kWriter, file_.string(), std::to_string(kBurst)});
    auto line = writer.readLineMatching(std::regex("^committed 2000$"), 60);
    ASSERT_TRUE(line) << writer.transcript();
    // Keep reading a little while the writer runs on, so the kill lands in the middle of a burst.
    for (int i = 0; i < 500; ++i) {
        auto next = writer.readLine(30);
        ASSERT_TRUE(next) << "writer stopped early";
        line = next;
    }
    // Lines the writer printed but the test has not read do not count, so the last number read is
    // a lower bound on what was committed.
    auto status = writer.kill9();
    EXPECT_EQ(status.signal, SIGKILL) << "writer finished before the kill";
    int reported = lastCommitted(*line);

    EXPECT_EQ(integrityCheck(), "ok");
    platform::SqlitePreferenceStore store(file_);
    int missing = 0;
    for (int i = 0; i <= reported; ++i) {
        // The default -1 never equals an expected value, since i starts at 0, so an absent key
        // counts as missing.
        if (store.getInt("k" + std::to_string(i), -1) != i) ++missing;
    }
    EXPECT_EQ(missing, 0) << "of " << reported + 1 << " reported commits";
    // Writes after the last line read may or may not have landed, but never with a wrong value.
    for (int i = reported + 1; store.hasKey("k" + std::to_string(i)); ++i) {
        EXPECT_EQ(store.getInt("k" + std::to_string(i), -1), i);
    }
}

TEST_F(PreferenceStoreKillTest, ValuesSurviveNormalRestart) {
    constexpr int kCount = 50;
    auto first = ChildProcess::start({kWriter, file_.string(), std::to_string(kCount)});
    ASSERT_TRUE(first.readLineMatching(std::regex("^done$"), 60)) << first.transcript();
    auto status = first.wait(30);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code, 0);

    {
        // The block closes this store before the second writer opens the same file.
        platform::SqlitePreferenceStore store(file_);
        for (int i = 0; i < kCount; ++i) EXPECT_EQ(store.getInt("k" + std::to_string(i), -1), i);
        store.setString("k0", "changed by the test");
    }
    // A second run overwrites its own keys and leaves others alone.
    auto second = ChildProcess::start({kWriter, file_.string(), "10"});
    ASSERT_TRUE(second.readLineMatching(std::regex("^done$"), 60)) << second.transcript();
    ASSERT_TRUE(second.wait(30));
    platform::SqlitePreferenceStore store(file_);
    // The second run writes k0 to k9, so k0 is the number 0 again instead of the string, while k49
    // still comes from the first run.
    EXPECT_EQ(store.getInt("k0", -1), 0);
    EXPECT_EQ(store.getInt("k49", -1), 49);
    EXPECT_EQ(integrityCheck(), "ok");
}

}  // namespace
