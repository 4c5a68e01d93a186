// Entering the match: the exact join requests, the prize pool, seating and the start countdown.

#include <gtest/gtest.h>

#include "engine/View.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/MatchScreen.h"

using ludotest::json;
using ludotest::MatchScreen;
using core::GlobalVariables;

// Each row pairs a rule set with the full text of its GPL request, so key order, the stake sent as
// a string and the missing type_number of "other" are all fixed. The row "time2" goes out as type
// "time" and differs from "time" by its 120 alone.
TEST(LudoCreation, SendsGplsAtOneSecondThenGplOfTheRuleSetAtTwo) {
    struct Case { std::string type; std::string gpl; };
    const std::vector<Case> cases = {
        {"time", R"({"en":"GPL","data":{"amount":"10","type":"time","type_number":300}})"},
        {"time2", R"({"en":"GPL","data":{"amount":"10","type":"time","type_number":120}})"},
        {"score", R"({"en":"GPL","data":{"amount":"10","type":"score","type_number":180}})"},
        {"dice", R"({"en":"GPL","data":{"amount":"10","type":"dice","type_number":24}})"},
        {"other", R"({"en":"GPL","data":{"amount":"10","type":"other"}})"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.type);
        MatchScreen m(c.type);
        // The steps bracket the one-second mark: nothing at 0.98 s, GPLS at 1.03 s. The next full
        // second ends at 2.03 s, just past the second mark.
        m.h.advance(0.98);
        EXPECT_TRUE(m.sentText().empty());
        m.h.advance(0.05);
        EXPECT_EQ(m.sentText(), std::vector<std::string>{R"({"en":"GPLS","data":null})"});
        // This answer has to arrive before the second request leaves, because the dice row takes
        // its 24 from ludo_dice. The other rows get the same answer and still send their own
        // numbers.
        m.push("GPLS", {{"data", {{"ludo_dice", 24}}}});
        m.h.advance(1.0);
        // Stops here if the second request is absent, since the next line indexes it.
        ASSERT_EQ(m.sentText().size(), 2u);
        EXPECT_EQ(m.sentText()[1], c.gpl);
    }
}

// No GPLS answer is pushed here, so the request leaves on schedule with 0 instead of waiting for
// the allowance. The move counter takes the place of the clock even then.
TEST(LudoCreation, ADiceGameWhoseAllowanceIsLateSendsZero) {
    MatchScreen m("dice");
    m.h.advance(2.05);
    EXPECT_EQ(m.sent("GPL").at(0)["data"]["type_number"], 0);
    EXPECT_TRUE(m.h.find("**/MovesText").activeSelf());
    EXPECT_FALSE(m.h.find("**/ClockText").activeSelf());
}

TEST(LudoCreation, PrizePoolIsTwiceTheStakeLessTenPercentRoundedDown) {
    // The tenth is taken from one stake, not from both, and it is the tenth that loses its
    // fraction. A stake of 25 gives 50 less 2, so 48; a stake of 5 has a tenth of 0 and gives the
    // full 10.
    for (auto [stake, shown] : std::vector<std::pair<int, std::string>>{{10, "19"}, {25, "48"}, {5, "10"}, {15, "29"}, {0, "0"}}) {
        MatchScreen m("time", stake);
        m.h.frame();
        EXPECT_EQ(m.h.text("**/BetAmountText"), "Prize Pool\n ₹" + shown) << stake;
    }
}

TEST(LudoCreation, AScoreGameStartsBothScoresAtZeroOfTarget) {
    MatchScreen m("score");
    // Read with no time advanced by the test, so the scores must be in place before any answer
    // comes. The target is the same 180 that the score rule set sends as its type_number.
    EXPECT_EQ(m.h.text("**/FirstPlayerScoreText"), "Score\n0/180");
    EXPECT_EQ(m.h.text("**/SecondPlayerScoreText"), "Score\n0/180");
    EXPECT_FALSE(m.h.find("**/ClockText").activeSelf());
}

TEST(LudoCreation, FirstSeatOnlyUpdatesTheMoveCounterAndKeepsSearching) {
    MatchScreen m("dice");
    m.h.advance(2.0);
    m.push("GPL", {{"seat", "1"}, {"type_number", 24}, {"user", json::array()}});
    // Ten seconds is longer than the nine a found opponent needs to bring the match to its start,
    // so a countdown begun by mistake would show up here as a started game.
    m.h.advance(10.0);
    EXPECT_EQ(m.h.text("**/MovesText"), "Moves\n24");
    EXPECT_TRUE(m.h.shown("**/SearchingPanel"));
    EXPECT_FALSE(m.gm().isGameStarted);
}

// Times count from the GPL answer for seat two: effects until 2 s, the countdown from 2 s to 9 s,
// then play. The checks stand just before or just after these marks, so a changed delay needs the
// later steps adjusted too.
TEST(LudoCreation, OpponentFoundRunsEffectsThenCountdownThenPlay) {
    MatchScreen m("time");
    m.h.advance(2.0);
    m.push("GPL", {{"seat", "2"}, {"type_number", 300}, {"user", m.users(0)}});
    EXPECT_TRUE(m.h.shown("**/playerParticle"));
    EXPECT_FALSE(m.h.shown("**/opponentSearchingAnim"));
    m.h.advance(1.98);
    EXPECT_FALSE(m.h.shown("**/GameStartPanel"));
    m.h.advance(0.05);
    EXPECT_TRUE(m.h.shown("**/GameStartPanel"));
    EXPECT_FALSE(m.h.shown("**/playerParticle"));
    EXPECT_TRUE(m.h.shown("**/GameCanvas"));
    EXPECT_EQ(m.h.text("**/CountdownText"), "Game will Start in \n7 sec...");  // the first tick runs at once
    m.h.advance(3.0);
    // Now 5.03 s after the answer. Ticks at about 2, 3, 4 and 5 s have shown 7, 6, 5 and 4.
    EXPECT_EQ(m.h.text("**/CountdownText"), "Game will Start in \n4 sec...");
    EXPECT_FALSE(m.gm().isGameStarted);
    m.h.advance(4.0);  // 9 s after the opponent was found
    EXPECT_FALSE(m.h.shown("**/SearchingPanel"));
    EXPECT_FALSE(m.h.shown("**/GameStartPanel"));  // the countdown goes with the searching screen
    EXPECT_TRUE(m.gm().isGameStarted);
    EXPECT_TRUE(m.gm().TimerOn);
    // The 300 seconds would read 05:00; the first second is already off when the clock is read
    // just after the start.
    EXPECT_EQ(m.h.text("**/ClockText"), "04:59");
}

TEST(LudoCreation, SeatingTurnsTheBoardOnlyForSeatZeroAndNamesSideAAfterTheLocalPlayer) {
    for (int seat : {0, 1}) {
        SCOPED_TRACE(seat);
        MatchScreen m("time");
        m.seat(seat);
        EXPECT_EQ(GlobalVariables::LocalUser, seat);
        // Seat 1 sees the board as it is laid out, while seat 0 sees it turned by half a circle.
        EXPECT_EQ(m.h.find("**/Board").rotation, seat == 0 ? 180.0f : 0.0f);
        EXPECT_EQ(m.gm().LocalUserName, "Asha");
        // Index 0 is the local side and index 2 the opponent's, whichever seat was given. The two
        // sides between them, 1 and 3, stay hidden in this two-player match.
        EXPECT_EQ(m.gm().baseOfPlayers[0]->child(0)->name(), "Asha");
        EXPECT_EQ(m.gm().baseOfPlayers[2]->child(0)->name(), "Ravi");
        EXPECT_EQ(m.h.text("**/FirstPlayerNameText"), "Asha");
        EXPECT_EQ(m.h.text("**/SecondPlayerNameText"), "Ravi");
        // UserName carries the opponent's name, not the local player's.
        EXPECT_EQ(m.h.text("**/UserName"), "Ravi");
        EXPECT_EQ(m.h.text("**/TotalLudoGamePlay"), "12");
        EXPECT_EQ(m.h.text("**/TotalLudoGameWin"), "7");
        EXPECT_EQ(m.h.text("**/TotalWithdrawal"), "₹150");
        EXPECT_FALSE(m.h.shown("**/Side1"));
        EXPECT_FALSE(m.h.shown("**/Side3"));
    }
}

TEST(LudoCreation, EachSideReadsUprightOnItsOwnHalfOfTheScreenWhicheverSeat) {
    // The local side's name and dice sit by the local avatar at the bottom, the opponent's at
    // the top, none turned with the board.
    const engine::View view(900, 1600);
    for (int seat : {0, 1}) {
        SCOPED_TRACE(seat);
        MatchScreen m("time");
        m.seat(seat);
        m.h.frame();
        struct Part { std::string path; bool local; };
        // The dice paths run through elements named after the players, so they resolve only once
        // seating has renamed the children of Base0 and Base2.
        for (const Part& p : {Part{"**/FirstPlayerNameText", true}, Part{"**/SecondPlayerNameText", false},
                              Part{"Board/baseOfPlayers/Base0/Asha/DiceHolder/Dice", true},
                              Part{"Board/baseOfPlayers/Base2/Ravi/DiceHolder/Dice", false}}) {
            SCOPED_TRACE(p.path);
            auto& e = m.h.find(p.path);
            // Rotation is measured in the final pixels, parents included. With the board at 180
            // degrees for seat 0, an upright part has to make up for that turn.
            EXPECT_NEAR(view.toPixels(e).rotationDegrees(), 0, 0.01);
            float y = view.pixelBounds(e).y, avatar = view.pixelBounds(m.h.find(p.local ? "**/PlayerProfile" : "**/opponentProfileImage")).y;
            EXPECT_NEAR(y, avatar, 80) << "beside its avatar";
            // Pixel y grows downwards and the view is 1600 high, so above 800 means the lower
            // half, where the local side belongs.
            EXPECT_EQ(y > 800, p.local);
        }
    }
}

TEST(LudoCreation, OpponentAvatarByNumberOrDownloadedPicture) {
    {
        MatchScreen m("time");
        m.seat(0, "3");
        auto& avatar3 = m.h.find("**/Avatar3");
        EXPECT_EQ(m.h.find("**/opponentProfileImage").child(0)->getComponent<engine::Image>()->sprite, "avatars/3");
        EXPECT_EQ(m.h.find("**/OpponentProfile").getComponent<engine::Image>()->color,
                  avatar3.child(0)->getComponent<engine::Image>()->color);
    }
    {
        MatchScreen m("time");
        // The reply is registered before seating, so the picture is there when the opponent's
        // profile asks for it.
        m.h.http.reply("uploads/image_01.png", "PNGDATA");
        m.seat(0, "uploads/image_01.png");
        auto a = m.h.find("**/opponentProfileImage").child(0)->getComponent<engine::Image>()->sprite;
        auto b = m.h.find("**/OpponentProfile").child(0)->getComponent<engine::Image>()->sprite;
        // The name given to a downloaded sprite is left open. What counts is that it is not this
        // built-in avatar and that both places show the same picture.
        EXPECT_NE(a, "avatars/2");
        EXPECT_EQ(a, b);
    }
}

// Only the two seats matter: a second seat-two answer or one listing 100 000 users keeps the
// first two, and seating reads them.
TEST(LudoCreation, OnlyTheFirstTwoUsersOfSeatTwoAnswersAreKept) {
    {
        MatchScreen m("time");
        m.seat(1);
        // The second answer brings the list for the opposite seating. LocalUser staying at 1 shows
        // that the players were not seated again from it.
        m.push("GPL", {{"seat", "2"}, {"type_number", 300}, {"user", m.users(0)}});
        EXPECT_EQ(m.gm().UserData.size(), 2u);
        EXPECT_EQ(GlobalVariables::LocalUser, 1);
    }
    {
        MatchScreen m("time");
        auto users = m.users(1);
        // The crowd is appended behind the two real players, so the cut must keep the front of the
        // list. Checking the id at index 1 as well as the size proves which two survived.
        for (int i = 0; i < 100000; ++i) users.push_back({{"user_id", "crowd-" + std::to_string(i)}, {"name", "Crowd"}});
        m.push("GPL", {{"seat", "2"}, {"type_number", 300}, {"user", users}});
        EXPECT_EQ(m.gm().UserData.size(), 2u);
        EXPECT_EQ(m.gm().UserData[1].userId, m.users(1)[1].value("user_id", ""));
    }
}
