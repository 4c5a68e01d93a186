// A finished match in the player's words on its row, and the lines saved for support without
// a token, a one-time password or a secret.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "matches/MatchExport.h"
#include "matches/MatchWords.h"
#include "support/TestPaths.h"

using matches::IndexedMatch;

namespace {
// Builds a match seen by "me" against "them", so the winner argument alone decides between won,
// lost and, when empty, no winner. Points left out stay empty, which stands for a record without
// them.
IndexedMatch played(const std::string& stake, const std::string& prize, const std::string& winner, const std::string& resion,
                    const std::string& localPoints = "", const std::string& opponentPoints = "") {
    IndexedMatch m;
    m.localPoints = localPoints;
    m.opponentPoints = opponentPoints;
    m.userId = "me";
    m.opponentId = "them";
    m.stake = stake;
    m.prize = prize;
    m.winnerId = winner;
    m.resion = resion;
    m.type = "dice";
    return m;
}
}  // namespace

TEST(MatchWords, TheResultAndItsReasonInThePlayersWords) {
    struct Case {
        IndexedMatch m;
        std::string result, table;
    } cases[] = {
        {played("10", "19", "me", "dice", "62", "40"), "You won ₹19 · higher score after the last move", "₹10 table · prize ₹19 · Dice"},
        {played("10", "19", "them", "timeout", "40", "62"), "You lost ₹10 · lower score when the time ran out", "₹10 table · prize ₹19 · Dice"},
        // Level points: the server broke the tie; points that do not show the winner ahead, or none, say no more than the end.
        {played("10", "19", "them", "timeout", "13", "13"), "You lost ₹10 · level scores when the time ran out", "₹10 table · prize ₹19 · Dice"},
        {played("10", "19", "me", "dice", "30", "30"), "You won ₹19 · level scores after the last move", "₹10 table · prize ₹19 · Dice"},
        {played("10", "19", "them", "timeout", "62", "40"), "You lost ₹10 · the time ran out", "₹10 table · prize ₹19 · Dice"},
        {played("10", "19", "me", "dice"), "You won ₹19 · the moves ran out", "₹10 table · prize ₹19 · Dice"},
        {played("10", "19", "them", "skip"), "You lost ₹10 · missed 3 chances", "₹10 table · prize ₹19 · Dice"},
        {played("25", "", "me", "skip"), "You won ₹48 · opponent missed 3 chances", "₹25 table · prize ₹48 · Dice"},
        {played("0", "0", "them", "left"), "You lost the free game · you left", "Free table · Dice"},
        {played("10", "19", "", "timeout"), "No winner", "₹10 table · prize ₹19 · Dice"},
    };
    // The reason compares the points from the player's side. A loss at 40:62 reads "lower score",
    // 13:13 reads "level scores", and a loss at 62:40 contradicts the winner, so only "the time
    // ran out" is left. An empty prize is filled in from the stake: 25 gives ₹48 in both the
    // result and the table.
    for (const auto& c : cases) {
        // All cases share the same two checks, so the trace with winner, reason and points tells
        // which one failed.
        SCOPED_TRACE(c.m.winnerId + " " + c.m.resion + " " + c.m.localPoints + ":" + c.m.opponentPoints);
        auto w = matches::matchWords(c.m);
        EXPECT_EQ(w.result, c.result);
        EXPECT_EQ(w.table, c.table);
    }
    auto first = played("10", "19", "me", "score");
    first.type = "time2";
    // The points read with the player's own first, joined by an en dash, not a hyphen.
    first.localPoints = "96";
    first.opponentPoints = "86";
    auto w = matches::matchWords(first);
    EXPECT_TRUE(w.won);
    EXPECT_EQ(w.table, "₹10 table · prize ₹19 · Quick");
    EXPECT_EQ(w.points, "96–86");
}

TEST(MatchExport, NoTokenOtpOrSecretGoesToSupport) {
    // The line hides its secrets in different ways: under a nested key, under a key with a capital
    // letter, inside a longer text and at the top level.
    auto line = nlohmann::json::parse(R"({"kind":"sent","event":{"en":"TURN","data":{"token":"r-1","position":"0",
        "otp":"123456","Secret":"s3","note":"Bearer tok-abc.def and more"}},"auth_token":"tok-abc.def"})");
    // The second argument is the session token, which is removed by its value wherever it stands,
    // even in the middle of a note.
    auto out = matches::scrubbed(line, "tok-abc.def");
    // Searching the whole dump finds a leak under any key at any depth.
    auto text = out.dump();
    EXPECT_EQ(text.find("tok-abc.def"), std::string::npos) << text;
    EXPECT_EQ(text.find("123456"), std::string::npos) << text;
    EXPECT_EQ(text.find("s3"), std::string::npos) << text;
    EXPECT_EQ(out["event"]["data"]["token"], "r-1");  // a board token's label is no secret
    // Only the token itself is replaced; the words around it stay, so the note is still of use to
    // support.
    EXPECT_EQ(out["event"]["data"]["note"], "Bearer [removed] and more");
}

TEST(MatchExport, TheMatchsLinesInOneFileOfTheOwnersOnly) {
    auto contents = matches::readJournalFile(testsupport::sourceDir() + "/tests/fixtures/journals/bot_match.journal");
    const auto& match = contents.matches.at(0);
    auto dir = testsupport::makeTempDir("match-export");
    // This token occurs nowhere in the match, so the seating and the result must come out
    // unchanged.
    auto file = matches::exportMatch(match, dir, "a-token-that-is-not-there");
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    // The export holds one line more than the match, and the checks below show that it comes
    // neither before the seating nor after the result. The assertion also stops the test before
    // front() and back() could be called on an empty vector.
    ASSERT_EQ(lines.size(), match.lines.size() + 1);
    EXPECT_EQ(lines.front()["event"], match.seating);
    EXPECT_EQ(lines.back()["event"], match.result);
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::filesystem::remove_all(dir);
}
