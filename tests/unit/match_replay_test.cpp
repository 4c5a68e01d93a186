// A recorded match replayed in the app on a live channel: the match screen ends on the journal's
// result, no match request goes out and nothing is journalled; pausing holds the match still and
// a step plays exactly the next move; leaving gives the session state back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/GlobalVariables.h"
#include "core/MatchJournal.h"
#include "core/Socket.h"
#include "engine/ui/Text.h"
#include "ludo/GameManager.h"
#include "matches/JournalReader.h"
#include "matches/MatchReplay.h"
#include "support/FakeWebSocket.h"
#include "support/Harness.h"
#include "support/TestPaths.h"

using nlohmann::json;
namespace sio = testsupport::sio;

namespace {

// Puts the recorded match on a menu screen whose socket is live, with a real journal open beside
// it. A request sent or a line journalled during the replay would therefore show up in
// sentEvents() or journalLines(). The hooks passed by begin() collect the captions and count the
// moves shown.
struct InAppReplay : ::testing::Test {
    testsupport::Harness h;
    std::string dir = testsupport::makeTempDir("replay-journal");
    std::string journal = dir + "/match.journal";
    matches::RecordedMatch match;
    json winner;
    std::vector<std::string> captions;
    int movesShown = 0;

    void SetUp() override {
        auto contents = matches::readJournalFile(testsupport::sourceDir() + "/tests/fixtures/journals/bot_match.journal");
        match = contents.matches.at(0);
        winner = match.result;
        h.prefs.setString("User_ID", match.userId);
        // The recorded match is a dice game at stake 0, so 25 and "score" differ from its own
        // values. A replay that left its settings behind would be noticed.
        h.prefs.setInt("SelectedBetLudo", 25);
        core::GlobalVariables::GameType = "score";
        h.showDocument({{"root", {{"name", "Canvas"}, {"children", {{{"name", "Channel"}, {"components", {{{"type", "Socket"}}}}}}}}}},
                       "menu");
        h.frame();
        // The handshake in its order: the transport is accepted, then the open packet arrives,
        // then the connect acknowledgement.
        h.sockets.last()->accept();
        h.sockets.last()->deliver(sio::open());
        h.sockets.last()->deliver(sio::connectAck());
        core::MatchJournal::open(journal);
    }
    void TearDown() override {
        // The hooks capture this fixture, so the replay has to end before the fixture goes. After
        // a test that ended the replay itself, this is a second call.
        matches::MatchReplay::end();
        core::MatchJournal::close();
        std::filesystem::remove_all(dir);
    }
    void begin() {
        matches::MatchReplay::Hooks hooks;
        hooks.caption = [this](const std::string& t) { captions.push_back(t); };
        hooks.moveShown = [this] { ++movesShown; };
        matches::MatchReplay::begin(match, std::move(hooks));
    }
    std::vector<std::string> sentEvents() {
        std::vector<std::string> out;
        // "42" marks a Socket.IO event frame. What follows is an array whose second element is a
        // string that holds JSON itself, hence the two parses.
        for (auto& f : h.sockets.last()->sentFrames)
            if (f.starts_with("42")) out.push_back(json::parse(json::parse(f.substr(2))[1].get<std::string>()).value("en", ""));
        return out;
    }
    int journalLines() {
        std::ifstream in(journal);
        int n = 0;
        for (std::string l; std::getline(in, l);) ++n;
        return n;
    }
    std::string text(const std::string& name) { return h.text("**/" + name); }
};

}  // namespace

TEST_F(InAppReplay, EndsOnTheJournalsResultWithoutARequestOrAJournalLine) {
    int before = journalLines();
    auto sentBefore = sentEvents().size();
    begin();
    // Offsets count seconds from the seating and the last line is the result, so this runs 5 s
    // past it.
    h.advance(match.lines.back().offset + 5);
    const auto& game = winner["data"]["data"]["gameData"];
    EXPECT_TRUE(h.shown("**/GameWinPanle"));
    EXPECT_EQ(text("WinnerNameText"), game["user"][0]["name"]);
    EXPECT_EQ(text("WinnerScoreText"), std::to_string(game["user"][0]["total"].get<int>()));
    EXPECT_EQ(text("LoserScoreText"), std::to_string(game["user"][1]["total"].get<int>()));
    EXPECT_EQ(sentEvents().size(), sentBefore) << "a request went out during the replay";
    EXPECT_EQ(journalLines(), before);
    EXPECT_NE(std::find(captions.begin(), captions.end(), "You tapped the dice"), captions.end());
    matches::MatchReplay::end();
    EXPECT_FALSE(core::Socket::replaying);
    EXPECT_EQ(h.prefs.getInt("SelectedBetLudo", 0), 25);
    EXPECT_EQ(core::GlobalVariables::GameType, "score");
    // Exactly one more line shows that the replay only held the journal back and left it open.
    core::MatchJournal::write("connected");
    EXPECT_EQ(journalLines(), before + 1);  // the journal goes on after the replay
}

TEST_F(InAppReplay, APauseHoldsTheMatchAndAStepPlaysTheNextMoveOnly) {
    begin();
    h.advance(20);
    auto* r = matches::MatchReplay::current();
    ASSERT_TRUE(r);
    ASSERT_GT(movesShown, 0);
    r->pause(true);
    h.advance(1);  // a walk under way ends
    // Taken after the extra second, so that the end of a walk already begun does not count as
    // movement during the pause. The separator keeps pairs such as 1 and 12 apart from 11 and 2.
    auto scores = text("FirstPlayerScoreText") + "|" + text("SecondPlayerScoreText");
    int shown = movesShown;
    h.advance(30);
    EXPECT_EQ(movesShown, shown);
    EXPECT_EQ(text("FirstPlayerScoreText") + "|" + text("SecondPlayerScoreText"), scores);
    r->step();
    // Ten seconds leave time for further moves, yet the count may rise by one only: a step leaves
    // the replay paused.
    h.advance(10);
    EXPECT_TRUE(r->paused());
    EXPECT_EQ(movesShown, shown + 1);
    EXPECT_NE(text("FirstPlayerScoreText") + "|" + text("SecondPlayerScoreText"), scores);
}
