// The headless replay of a journal's match (--replay): it ends on the points and the winner the
// journal's server said, with a picture for each move, after a cut and a restart too; a damaged
// or cut journal shows what it holds and says that the rest is missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/JournalFile.h"
#include "support/Replay.h"
#include "support/TestPaths.h"

namespace {

using nlohmann::json;
using testsupport::journalLines;
using testsupport::replayJournal;

std::string fixture() { return testsupport::sourceDir() + "/tests/fixtures/journals/bot_match.journal"; }

// Keeps the lines as unparsed text, so that a test can cut them or mix in ones that are not valid
// JSON.
std::vector<std::string> rawLines(const std::string& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Counts the TURN events received with the success message; one without a msg falls back to the
// empty string and is not counted.
int acceptedMoves(const std::vector<json>& lines) {
    int n = 0;
    for (auto& l : lines)
        if (testsupport::receivedEvent(l, "TURN") && l["event"]["data"].value("msg", "") == "Turn Success!") ++n;
    return n;
}

class Replay : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testsupport::makeTempDir("replay"); }
    void TearDown() override {
        // A failed test leaves its journals and pictures in place for a look.
        if (!HasFailure()) std::filesystem::remove_all(dir_);
    }
    // Writes the first `to` lines, or all of them if there are fewer, then the tail exactly as
    // given. No newline follows the tail, so it can stand for a line broken off in the middle of a
    // write.
    std::string write(const std::string& name, const std::vector<std::string>& lines, std::size_t to, const std::string& tail = "") {
        std::string file = dir_ + "/" + name;
        std::ofstream out(file);
        for (std::size_t i = 0; i < to && i < lines.size(); ++i) out << lines[i] << "\n";
        out << tail;
        return file;
    }
    std::string dir_;
};

TEST_F(Replay, TheRecordedMatchEndsOnTheServersPointsAndWinnerWithAPictureAMove) {
    auto lines = journalLines(fixture());
    auto run = replayJournal(fixture(), dir_ + "/shots");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.closing, testsupport::serverResult(lines));
    EXPECT_EQ(run.board, testsupport::lastServerBoard(lines));
    EXPECT_EQ(run.pictures, acceptedMoves(lines));
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/shots/move-001.png"));
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/shots/result.png"));
}

TEST_F(Replay, ACutARestartAndAKeptResultReplayToTheKeptResult) {
    auto raw = rawLines(fixture());
    std::size_t cut = 0, winner = 0;
    int turns = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        auto l = json::parse(raw[i]);
        if (testsupport::receivedEvent(l, "TURN") && ++turns == 20) cut = i + 1;
        if (testsupport::receivedEvent(l, "WINNER")) winner = i;
    }
    auto kept = json::parse(raw[winner]);
    // The new session's clock starts again at 0.0, so the result is moved to just after the
    // JOIN_USER sent at 2.05.
    kept["at"] = 2.1;
    kept["utc"] = "2027-01-03T04:09:02.100Z";
    std::string tail = R"({"at":80.0,"utc":"2027-01-03T04:07:30.000Z","kind":"disconnected"})" "\n"
                       R"({"at":0.0,"utc":"2027-01-03T04:09:00.000Z","kind":"session","pid":4242})" "\n"
                       R"({"at":0.02,"utc":"2027-01-03T04:09:00.020Z","kind":"connected"})" "\n"
                       R"({"at":2.05,"utc":"2027-01-03T04:09:02.050Z","kind":"sent","event":{"en":"JOIN_USER","data":{"user_id":"umyfbvyb61"}}})" "\n" +
                       kept.dump() + "\n";
    auto file = write("restart.journal", raw, cut, tail);
    auto run = replayJournal(file, dir_ + "/shots");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.closing, testsupport::serverResult(journalLines(fixture())));
    // One picture for each of the 20 turns before the cut. The later moves are not in this
    // journal, so the closing can only come from the kept WINNER event.
    EXPECT_EQ(run.pictures, 20);
}

TEST_F(Replay, ADamagedAndCutJournalShowsWhatItHoldsAndSaysTheRestIsMissing) {
    auto raw = rawLines(fixture());
    raw.insert(raw.begin() + 40, "{\"at\":12.5,\"utc\": damaged");
    auto file = write("cut.journal", raw, raw.size() / 2, raw[raw.size() / 2].substr(0, 30));
    auto run = replayJournal(file, dir_ + "/shots");
    EXPECT_EQ(run.status, 1);
    EXPECT_GT(run.pictures, 5);
    EXPECT_NE(run.closing.find("the rest is missing"), std::string::npos) << run.closing;
    // The two are the inserted line and the one broken off at the end.
    EXPECT_NE(run.closing.find("2 damaged journal lines skipped"), std::string::npos) << run.closing;
}

TEST_F(Replay, AMatchTheJournalDoesNotHoldIsABadArgument) {
    // Status 2 marks a match that cannot be found at all, apart from the 1 of a replay that shows
    // only part of one.
    EXPECT_EQ(replayJournal(fixture(), dir_ + "/shots", {"--match", "2"}).status, 2);
    EXPECT_EQ(replayJournal(dir_ + "/none.journal", dir_ + "/shots").status, 2);
}

}  // namespace
