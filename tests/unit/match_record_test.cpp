// The match record read back from the journal: its matches split at the seating and the result,
// a restart and a cut kept within the match they interrupt, a kept result reported after a
// restart, damaged and cut lines; and the index of finished matches beside the journal.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "core/MatchJournal.h"
#include "matches/JournalReader.h"
#include "matches/MatchIndex.h"
#include "support/TestPaths.h"

using matches::IndexedMatch;
using matches::MatchIndex;
using nlohmann::json;

namespace {

std::string fixture() { return testsupport::sourceDir() + "/tests/fixtures/journals/bot_match.journal"; }

std::vector<std::string> fixtureLines() {
    std::vector<std::string> out;
    std::ifstream in(fixture());
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

bool isReceived(const std::string& line, const std::string& en) {
    auto j = json::parse(line);
    return j.value("kind", "") == "received" && j["event"].value("en", "") == en;
}

std::size_t indexOfFirst(const std::vector<std::string>& lines, const std::string& en, std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i)
        if (isReceived(lines[i], en)) return i;
    return lines.size();
}

matches::JournalContents read(const std::string& text) {
    std::istringstream in(text);
    return matches::readJournal(in);
}

std::string joined(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to && i < lines.size(); ++i) out += lines[i] + "\n";
    return out;
}

// The fixture cut after its 20th move, then the link lost and the app started again, the user
// joined once more and the server's kept result reported.
std::string cutRestartAndKeptResult(const std::vector<std::string>& lines, json& kept) {
    std::size_t turn = 0, cut = 0;
    for (std::size_t i = 0; i < lines.size() && turn < 20; ++i)
        if (isReceived(lines[i], "TURN") && ++turn == 20) cut = i + 1;
    std::size_t winner = indexOfFirst(lines, "WINNER");
    auto result = json::parse(lines[winner]);
    kept = result["event"];
    std::string text = joined(lines, 0, cut);
    text += R"({"at":80.0,"utc":"2027-01-03T04:07:30.000Z","kind":"disconnected"})" "\n";
    text += R"({"at":0.0,"utc":"2027-01-03T04:09:00.000Z","kind":"session","pid":4242})" "\n";
    text += R"({"at":0.02,"utc":"2027-01-03T04:09:00.020Z","kind":"connected"})" "\n";
    text += R"({"at":2.05,"utc":"2027-01-03T04:09:02.050Z","kind":"sent","event":{"en":"JOIN_USER","data":{"user_id":"umyfbvyb61"}}})" "\n";
    result["at"] = 2.1;
    result["utc"] = "2027-01-03T04:09:02.100Z";
    text += result.dump() + "\n";
    return text;
}

}  // namespace

TEST(JournalReader, TheRecordedMatchRunsFromTheSeatingToTheResult) {
    auto lines = fixtureLines();
    auto contents = matches::readJournalFile(fixture());
    ASSERT_EQ(contents.matches.size(), 1u);
    const auto& m = contents.matches[0];
    EXPECT_EQ(contents.damagedLines, 0);
    EXPECT_FALSE(contents.truncated);
    EXPECT_EQ(m.userId, "umyfbvyb61");
    EXPECT_EQ(m.seating, json::parse(lines[indexOfFirst(lines, "GPL", indexOfFirst(lines, "GPL") + 1)])["event"]);
    ASSERT_TRUE(m.hasResult());
    EXPECT_EQ(m.result, json::parse(lines[indexOfFirst(lines, "WINNER")])["event"]);
    EXPECT_EQ(m.lines.back().line["event"]["en"], "WINNER");
    // The pace is the journal's: the result comes as long after the seating as it did then.
    double seated = json::parse(lines[indexOfFirst(lines, "GPL", indexOfFirst(lines, "GPL") + 1)])["at"];
    double ended = json::parse(lines[indexOfFirst(lines, "WINNER")])["at"];
    EXPECT_NEAR(m.lines.back().offset, ended - seated, 1e-6);
}

TEST(JournalReader, ACutAndARestartStayInTheMatchThatEndsOnTheKeptResult) {
    json kept;
    auto contents = read(cutRestartAndKeptResult(fixtureLines(), kept));
    ASSERT_EQ(contents.matches.size(), 1u);
    const auto& m = contents.matches[0];
    EXPECT_EQ(m.result, kept);
    std::vector<std::string> kinds;
    for (auto& l : m.lines) kinds.push_back(l.line.value("kind", ""));
    auto at = std::find(kinds.begin(), kinds.end(), "session");
    ASSERT_NE(at, kinds.end());
    EXPECT_EQ(std::vector<std::string>(at - 1, kinds.end()),
              (std::vector<std::string>{"disconnected", "session", "connected", "sent", "received"}));
    // The 90 s the app was gone is shortened on the replay's timeline.
    double before = (m.lines.end() - 5)->offset, after = (m.lines.end() - 4)->offset;
    EXPECT_DOUBLE_EQ(after - before, matches::kLongestPause);
}

TEST(JournalReader, ADamagedOrCutJournalGivesWhatItHoldsAndSaysTheResultIsMissing) {
    auto lines = fixtureLines();
    std::size_t winner = indexOfFirst(lines, "WINNER");
    std::string text = joined(lines, 0, 40) + "{\"at\":12.5,\"utc\":\x01 damaged\n" + joined(lines, 40, winner - 5);
    text += lines[winner - 5].substr(0, lines[winner - 5].size() / 2);  // the write the kill cut short
    auto contents = read(text);
    EXPECT_EQ(contents.damagedLines, 2);  // the damaged line and the cut one
    EXPECT_TRUE(contents.truncated);
    ASSERT_EQ(contents.matches.size(), 1u);
    EXPECT_FALSE(contents.matches[0].hasResult());
    EXPECT_GT(contents.matches[0].lines.size(), 100u);
}

TEST(JournalReader, TwoMatchesOneAfterTheOtherAndARepeatedResult) {
    auto lines = fixtureLines();
    std::size_t winner = indexOfFirst(lines, "WINNER");
    std::string one = joined(lines, 0, lines.size());
    auto contents = read(one + one + lines[winner] + "\n");
    ASSERT_EQ(contents.matches.size(), 2u);
    EXPECT_EQ(contents.matches[1].number, 2);
    EXPECT_TRUE(contents.matches[1].hasResult());
    EXPECT_EQ(contents.matches[1].lines.size(), contents.matches[0].lines.size());
}

namespace {
struct Index : ::testing::Test {
    std::string dir = testsupport::makeTempDir("match-index");
    std::string journal = dir + "/match.journal";
    std::string index = MatchIndex::fileFor(journal);
    void TearDown() override {
        MatchIndex::stop();
        core::MatchJournal::close();
        std::filesystem::remove_all(dir);
    }
    // Writes the fixture's lines through the journal as the client would.
    void record(const std::vector<std::string>& lines) {
        for (auto& text : lines) {
            auto j = nlohmann::ordered_json::parse(text);
            std::string kind = j["kind"];
            if (kind == "session") continue;
            j.erase("at");
            j.erase("utc");
            j.erase("kind");
            core::MatchJournal::write(kind, j);
        }
    }
};
}  // namespace

TEST_F(Index, EachResultAddsTheMatchWithItsTableOpponentAndPoints) {
    core::MatchJournal::open(journal);
    MatchIndex::follow(index);
    auto lines = fixtureLines();
    record(lines);
    auto entries = MatchIndex::read(index, "umyfbvyb61", 50);
    ASSERT_EQ(entries.size(), 1u);
    const auto& m = entries[0];
    EXPECT_EQ(m.type, "dice");
    EXPECT_EQ(m.stake, "0");
    EXPECT_EQ(m.prize, "0");
    EXPECT_EQ(m.opponentName, "Aarav");
    EXPECT_EQ(m.opponentId, "bot-0");
    EXPECT_EQ(m.winnerId, "umyfbvyb61");
    EXPECT_EQ(m.resion, "dice");
    EXPECT_EQ(m.localPoints, "96");
    EXPECT_EQ(m.opponentPoints, "86");
    EXPECT_FALSE(m.startedUtc.empty());
    EXPECT_TRUE(MatchIndex::read(index, "someone-else", 50).empty());
    struct stat st{};
    ASSERT_EQ(::stat(index.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The replay finds the match by the result's time in the journal written.
    auto found = matches::findMatch(journal, m.resultUtc);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->hasResult());
}

TEST_F(Index, OutlivesTheJournalsRotationAndStaysWithinItsLimit) {
    core::MatchJournal::open(journal, 20 * 1024);  // rotates several times within one match
    MatchIndex::follow(index);
    auto lines = fixtureLines();
    record(lines);
    record(lines);
    EXPECT_TRUE(std::filesystem::exists(journal + ".1"));
    auto entries = MatchIndex::read(index, "umyfbvyb61", 50);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(matches::findMatch(journal, entries[1].resultUtc));  // its lines are gone
    IndexedMatch m = entries[0];
    for (int i = 0; i < 400; ++i) MatchIndex::append(index, m, 64 * 1024);
    EXPECT_LE(std::filesystem::file_size(index), 64u * 1024);
    auto newest = MatchIndex::read(index, "umyfbvyb61", 100);
    EXPECT_EQ(newest.size(), 100u);  // bounded however many there are
}

TEST_F(Index, TheJournalItsOlderPartAndTheIndexStayWithinEightMegabytes) {
    core::MatchJournal::open(journal);
    MatchIndex::follow(index);
    std::string filler(600, 'x');
    for (int i = 0; i < 20000; ++i) core::MatchJournal::write("positions", {{"note", filler}});  // 12 MB written
    IndexedMatch m;
    m.userId = "umyfbvyb61";
    m.opponentName = std::string(300, 'n');
    for (int i = 0; i < 2000; ++i) MatchIndex::append(index, m, core::MatchJournal::kIndexBytes);
    auto total = std::filesystem::file_size(journal) + std::filesystem::file_size(journal + ".1") + std::filesystem::file_size(index);
    EXPECT_LE(total, 8u * 1024 * 1024);
    EXPECT_GT(std::filesystem::file_size(journal + ".1"), 3u * 1024 * 1024);  // the older part is kept, not dropped
}
