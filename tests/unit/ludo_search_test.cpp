// A paid search is never given up on a guess: the match's own events open it when its players'
// answer was lost, and before a search ends (its link lost, or Exit) the server is asked what
// became of the table; a match that began is followed, and LEFT_TABLE goes out only once the
// server has shown that none did.

#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/FakeWebSocket.h"
#include "support/MatchScreen.h"

using ludo::GameManager;
using ludotest::json;
using ludotest::MatchScreen;

namespace {

struct Search : MatchScreen {
    std::vector<std::string> opened;
    // A paid "time" search whose table answer (the first seat) has come.
    explicit Search(int stake = 10) : MatchScreen("time", stake) {
        GameManager::openScreen = [this](const std::string& name) { opened.push_back(name); };
        h.advance(2.0);
        push("GPL", {{"seat", "1"}, {"type_number", 300}, {"user", json::array({users(0)[0]})}});
        h.frame();
        clearSent();
    }
    ~Search() { GameManager::openScreen = GameManager::defaultOpenScreen; }
    std::string title() { return h.text("**/SearchingPanel/Title"); }
    // The GPLS answer; `table` is what a server that names tables says of it ("" names nothing).
    void settings(const std::string& table) {
        json data = {{"ludo_dice", 24}};
        if (!table.empty()) data["table"] = table;
        push("GPLS", {{"data", data}});
        h.frame();
    }
    // The server's state of the match that began: local seat 0, the opponent's dice phase.
    json matchState() {
        return {{"type", "time"}, {"type_number", 300}, {"amount", "10"}, {"user", users(0)},
                {"board", json::array({{{"seat", "0"}, {"tokens", {"0", "0", "0", "0"}}},
                                       {{"seat", "1"}, {"tokens", {"0", "0", "0", "0"}}}})},
                {"score", {0, 0}}, {"skip", {0, 0}}, {"turn_count", {0, 0}}, {"turn", "1"}, {"phase", "dice"},
                {"timer", 10}, {"time_left", 290}};
    }
    json result() {
        return {{"data",
                 {{"resion", "skip"},
                  {"gameData",
                   {{"winnerId", "u-other"},
                    {"user", json::array({{{"user_id", "u-me"}, {"name", "Asha"}, {"total", 0}},
                                          {{"user_id", "u-other"}, {"name", "Ravi"}, {"total", 30}}})}}}}}};
    }
    // The link is lost and back; what the new link carried is in sentText().
    void loseLink() {
        ws().drop("network switched");
        h.advance(2.5);
        comeBack();
        h.frame();
    }
    // The back key: the way out of a search (its Exit button shows with the board).
    void pressExit() {
        engine::Input::pressKey(engine::Key::Escape);
        h.frame();
    }
    bool searchGoesOn() {
        h.advance(10.0);
        return sent("LEFT_TABLE").empty() && opened.empty() && h.shown("**/SearchingPanel") && !gm().isGameStarted;
    }
};

}  // namespace

// The players' answer (the second seat) is lost; the match's events still come on this link.
TEST(LudoSearch, TheMatchsOwnEventsWhileSearchingOpenIt) {
    struct Case { const char* en; json data; };
    for (const auto& c : {Case{"DGTS", {{"turn", "1"}, {"timer", 10}}}, Case{"ROLL_DICE", {{"dice", 3}, {"turn", "1"}}},
                          Case{"TURN", {{"msg", "Turn Success!"},
                                        {"data", {{"currentToken", "y-1"}, {"turn", "1"}, {"turn_count", 1}, {"kill", 0},
                                                  {"score", 3}, {"opponentScore", 0}}}}},
                          Case{"DGTE", {{"turn", "0"}, {"skip", 1}}}}) {
        SCOPED_TRACE(c.en);
        Search m;
        m.push(c.en, c.data);
        m.h.frame();
        EXPECT_EQ(m.title(), "Your match has begun");
        EXPECT_EQ(m.sent("GPLS").size(), 1u) << "the match's report is asked for";
        m.push("MATCH_STATE", m.matchState());
        m.h.advance(1.0);
        EXPECT_TRUE(m.gm().isGameStarted);
        EXPECT_FALSE(m.h.shown("**/SearchingPanel"));
        EXPECT_EQ(m.h.text("**/UserName"), "Ravi");
        m.h.advance(10.0);
        EXPECT_TRUE(m.sent("LEFT_TABLE").empty());
        EXPECT_TRUE(m.opened.empty());
    }
    // Against a server that never reports the match, its result still ends the search.
    Search m;
    m.push("DGTS", {{"turn", "1"}, {"timer", 10}});
    m.h.advance(20.0);
    EXPECT_EQ(m.title(), "Your match has begun");
    EXPECT_TRUE(m.sent("LEFT_TABLE").empty());
    m.push("WINNER", m.result());
    m.h.frame();
    EXPECT_FALSE(m.h.shown("**/SearchingPanel"));
    EXPECT_TRUE(m.h.shown("**/GameWinPanle"));
    EXPECT_EQ(m.h.text("**/ResultText"), "Asha Missed 3 Chances");
    EXPECT_TRUE(m.sent("LEFT_TABLE").empty());
}

// A search whose link was lost asks the server before it ends. Only a server that names the table
// can say after a lost link that no match began; a seat still held is then left, so that the
// stake comes back, by a leave that ends only the search.
TEST(LudoSearch, ASearchWhoseLinkWasLostEndsOnlyWhenTheServerShowsNoMatchBegan) {
    enum class Then { SearchGoesOn, Ends, Followed };
    struct Case { const char* name; const char* table; bool answered; Then then; bool leaves; };
    for (auto c : {Case{"no seat", "none", true, Then::Ends, false}, Case{"seat held", "waiting", true, Then::Ends, true},
                   Case{"match", "match", true, Then::Followed, false},
                   Case{"an answer that names no table", "", true, Then::SearchGoesOn, false},
                   Case{"no answer", "", false, Then::SearchGoesOn, false}}) {
        SCOPED_TRACE(c.name);
        Search m;
        m.loseLink();
        ASSERT_EQ(m.sent("GPLS").size(), 1u) << "the report is asked for on the new link";
        if (c.answered) m.settings(c.table);
        if (c.then == Then::Followed) m.push("MATCH_STATE", m.matchState());
        if (c.leaves) {
            ASSERT_EQ(m.sent("LEFT_TABLE"), std::vector<json>{json::parse(R"({"en":"LEFT_TABLE","data":{"only_search":true}})")});
            m.push("LEFT_TABLE", {{"msg", "Left the table"}});
            m.h.frame();
        }
        if (c.then == Then::Ends) { EXPECT_EQ(m.h.toasts(), std::vector<std::string>{GameManager::kSearchLost}); }
        m.h.advance(GameManager::kReportWait + 0.1);
        switch (c.then) {
            case Then::Ends:
                EXPECT_EQ(m.sent("LEFT_TABLE").size(), c.leaves ? 1u : 0u);
                EXPECT_EQ(m.opened, std::vector<std::string>{"menu"});
                break;
            case Then::Followed:
                EXPECT_TRUE(m.gm().isGameStarted);
                EXPECT_TRUE(m.sent("LEFT_TABLE").empty());
                break;
            case Then::SearchGoesOn:
                EXPECT_TRUE(m.searchGoesOn());
                EXPECT_TRUE(m.h.toasts().empty());
                EXPECT_EQ(m.title(), "Searching for an opponent");
                break;
        }
    }
}

// The race: an opponent is seated while the search is being given up. Whether the players'
// answer comes during the check or the server refuses the leave because the match began, the
// match is played, not forfeited.
TEST(LudoSearch, AnOpponentSeatedWhileTheSearchIsGivenUpIsPlayed) {
    for (bool refusedLeave : {false, true}) {
        SCOPED_TRACE(refusedLeave ? "the leave refused" : "the players' answer during the check");
        Search m;
        m.loseLink();
        if (refusedLeave) {
            m.settings("waiting");
            m.push("MATCH_STATE", m.matchState());
            m.push("LEFT_TABLE", {{"err", "1"}, {"msg", "Match under way"}});
        } else {
            m.push("GPL", {{"seat", "2"}, {"type_number", 300}, {"user", m.users(0)}});
            m.settings("match");
        }
        m.h.advance(12.0);
        EXPECT_TRUE(m.gm().isGameStarted);
        EXPECT_FALSE(m.h.shown("**/SearchingPanel"));
        EXPECT_TRUE(m.opened.empty());
        EXPECT_TRUE(m.h.toasts().empty());
        EXPECT_EQ(m.sent("LEFT_TABLE").size(), refusedLeave ? 1u : 0u);
    }
}

// Exit while searching: the server is asked first. A GPLS answer on the link that carried the
// table request shows that no opponent was seated before it; after a lost link, or without an
// answer, leaving may forfeit a match that began, and the player is asked.
TEST(LudoSearch, ExitWhileSearchingLeavesOnlyOnceTheServerShowsNoMatchBegan) {
    enum class Then { Leaves, Asks, Followed };
    struct Case { const char* name; bool lostLink; const char* answer; Then then; };
    for (auto c : {Case{"an answer on the table's link", false, "", Then::Leaves},
                   Case{"a server that names the table", true, "waiting", Then::Leaves},
                   Case{"no answer", false, nullptr, Then::Asks},
                   Case{"an answer that names no table after a lost link", true, "", Then::Asks},
                   Case{"the players' answer first", false, "players", Then::Followed}}) {
        SCOPED_TRACE(c.name);
        Search m;
        if (c.lostLink) m.loseLink();
        if (c.lostLink) m.h.advance(GameManager::kReportWait + 0.1);  // the search went on
        m.clearSent();
        m.pressExit();
        EXPECT_EQ(m.sentText(), std::vector<std::string>{R"({"en":"GPLS","data":null})"}) << "nothing is left yet";
        EXPECT_EQ(m.title(), "Checking your table…");
        if (c.answer && std::string(c.answer) == "players")
            m.push("GPL", {{"seat", "2"}, {"type_number", 300}, {"user", m.users(0)}});
        if (c.answer && std::string(c.answer) != "players") m.settings(c.answer);
        if (c.answer && std::string(c.answer) == "waiting") m.push("LEFT_TABLE", {{"msg", "Left the table"}});
        m.h.advance(GameManager::kReportWait + 0.1);
        switch (c.then) {
            case Then::Leaves:
                EXPECT_EQ(m.sent("LEFT_TABLE").size(), 1u);
                m.h.advance(1.0);
                EXPECT_EQ(m.opened, std::vector<std::string>{"menu"});
                break;
            case Then::Followed:
                m.h.advance(9.0);
                EXPECT_TRUE(m.gm().isGameStarted);
                EXPECT_TRUE(m.sent("LEFT_TABLE").empty());
                EXPECT_TRUE(m.opened.empty());
                break;
            case Then::Asks:
                EXPECT_TRUE(m.sent("LEFT_TABLE").empty());
                ASSERT_TRUE(m.h.shown("**/LeaveConfirmPanel"));
                EXPECT_EQ(m.h.text("**/LeaveConfirmPanel/**/Question"), "Leave and lose ₹10?");
                EXPECT_EQ(m.title(), "Searching for an opponent");
                m.h.find("**/LeaveConfirmPanel/**/ConfirmLeave").getComponent<engine::Button>()->press();
                EXPECT_EQ(m.sent("LEFT_TABLE").size(), 1u);
                m.h.advance(1.1);
                EXPECT_EQ(m.opened, std::vector<std::string>{"menu"});
                break;
        }
    }
}

// Exit in the first two seconds, before the table is asked for: no table is asked for after it.
TEST(LudoSearch, ExitBeforeTheTableIsAskedForAsksForNone) {
    MatchScreen m("time", 10);
    GameManager::openScreen = [](const std::string&) {};
    m.h.advance(1.5);
    engine::Input::pressKey(engine::Key::Escape);
    m.h.advance(1.0);
    EXPECT_TRUE(m.sent("GPL").empty());
    GameManager::openScreen = GameManager::defaultOpenScreen;
}
