// The match journal: a restart appends a new session to the earlier record, the file is the
// owner's only, and at its size limit it moves to FILE.1 and starts again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "core/MatchJournal.h"
#include "support/TestPaths.h"

using core::MatchJournal;

namespace {

// Parses each line as a JSON document of its own. A damaged or half-written line makes parse
// throw, so every test that reads through here also checks that the journal's lines are whole. A
// file that can't be opened gives an empty vector.
std::vector<nlohmann::json> lines(const std::string& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

std::vector<std::string> kinds(const std::string& file) {
    std::vector<std::string> out;
    for (auto& l : lines(file)) out.push_back(l.value("kind", ""));
    return out;
}

struct Journal : ::testing::Test {
    std::string dir = testsupport::makeTempDir("journal");
    std::string file = dir + "/match.journal";
    void TearDown() override {
        // The journal is reached through static calls, so one left open would carry over into the
        // next test. It is closed before its directory is removed.
        MatchJournal::close();
        std::filesystem::remove_all(dir);
    }
};

}  // namespace

TEST_F(Journal, ARestartAppendsASessionToTheEarlierRecord) {
    MatchJournal::open(file);
    MatchJournal::write("connected");
    MatchJournal::close();
    MatchJournal::open(file);  // the app started again after a crash
    MatchJournal::write("disconnected");
    // Each open puts its own session line first, so two opens with one write each give four lines.
    EXPECT_EQ(kinds(file), (std::vector<std::string>{"session", "connected", "session", "disconnected"}));
    EXPECT_TRUE(lines(file)[0].contains("pid"));
}

TEST_F(Journal, IsReadableByItsOwnerOnlyAlsoWhenItWasNot) {
    { std::ofstream(file) << R"({"kind":"older"})" << "\n"; }
    ::chmod(file.c_str(), 0644);
    // The file already exists with mode 0644, so setting the mode only on creation would not pass.
    // The older line must still come first, which shows that opening appends and does not
    // truncate.
    MatchJournal::open(file);
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(kinds(file).front(), "older");
}

TEST_F(Journal, AtItsSizeLimitMovesToDotOneAndStartsAgainKeepingOnlyThePrevious) {
    MatchJournal::open(file, 2000);
    // A line with its time fields takes roughly 70 bytes, so 60 of them come to about 4200 and
    // pass the 2000-byte limit more than once. The second move has to replace FILE.1, not add a
    // FILE.2.
    for (int i = 0; i < 60; ++i) MatchJournal::write("positions", {{"n", i}});
    MatchJournal::close();
    ASSERT_TRUE(std::filesystem::exists(file + ".1"));
    EXPECT_FALSE(std::filesystem::exists(file + ".2"));
    EXPECT_LE(std::filesystem::file_size(file), 2000u);
    EXPECT_LE(std::filesystem::file_size(file + ".1"), 2000u);
    auto now = lines(file);
    ASSERT_FALSE(now.empty());
    EXPECT_EQ(now.front().value("kind", ""), "session") << "a rotated journal starts with a session line";
    EXPECT_EQ(now.back().value("n", -1), 59) << "the latest line is kept";
    struct stat st{};
    ASSERT_EQ(::stat((file + ".1").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Journal, ASymlinkInPlaceOfTheFileIsRefused) {
    std::string target = dir + "/elsewhere";
    { std::ofstream(target) << ""; }
    std::filesystem::create_symlink(target, file);
    // The link's target exists and can be written, so an open that followed the link would succeed
    // and throw nothing.
    EXPECT_THROW(MatchJournal::open(file), std::runtime_error);
}
