// The leaderboard of latest withdrawals with its picture rule, and the leagues with the joined
// one, joining and a refused join.

#include <gtest/gtest.h>

#include "account/ProfileHandler.h"
#include "account_fixture.h"
#include "core/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "social/LeaderBoardScript.h"
#include "social/League.h"

using namespace accounttest;

namespace {

// The length that counts is that of the JSON text, quotes included. The string "4" is three
// characters and gives avatar 4, while the number 4 is one character and gives 0. The number 123
// has three again and is taken as it is. Text that is neither a picture path nor a number, null
// included, falls back to avatar 0.
TEST(LeaderboardPicture, ThePictureRuleReadsTheJsonTextOfTheValue) {
    struct Case {
        json pic;
        const char* path;
        int avatar;
    } cases[] = {
        {"uploads/image_12.png", "uploads/image_12.png", 0},
        {"uploads/p.jpg", "uploads/p.jpg", 0},
        {"4", "", 4},
        {4, "", 0},  // a number of one character
        {"", "", 0},
        {"12", "", 12},
        {123, "", 123},
        {"abc", "", 0},
        {nullptr, "", 0},
    };
    for (auto& c : cases) {
        auto choice = social::choosePicture(c.pic);
        EXPECT_EQ(choice.picturePath, c.path) << c.pic.dump();
        EXPECT_EQ(choice.avatar, c.avatar) << c.pic.dump();
    }
}

struct SocialTest : ClientTest {
    void SetUp() override { openMenu(); }
    // Rows being destroyed can still be listed among the children, so they are left out. The
    // pointers hold only until the list is cleared or built again.
    std::vector<engine::Element*> rows(const std::string& content) {
        std::vector<engine::Element*> out;
        for (auto& r : h.find("**/" + content).children())
            if (!r->pendingDestroy()) out.push_back(r.get());
        return out;
    }
    // The path must exist in the row and lead to a Text, since neither lookup is checked.
    static std::string textAt(engine::Element& row, const std::string& path) {
        return row.find(path)->getComponent<engine::Text>()->text;
    }
    // The league service has a base URL of its own, so its replies are registered under the full
    // URL, unlike the relative api/ paths.
    std::string league(const std::string& path) { return core::GlobalVariables::settings().leagueUrl + path; }
};

TEST_F(SocialTest, LeaderboardRowsFollowTheServerOrderAndGoWhenHidden) {
    // The amounts come both as a number and as a string and must read alike. The three picture
    // values cover an avatar number in a string, an uploaded file and a bare two-character number.
    h.http.reply("api/get-last-withdrawal", json{{"data", json::array({
        {{"transferMode", "upi"}, {"amount", 500}, {"usersData", {{"name", "Asha"}, {"profile_pic", "4"}}}},
        {{"transferMode", "amazonpay"}, {"amount", "150"}, {"usersData", {{"name", "Bala"}, {"profile_pic", "uploads/image_12.png"}}}},
        {{"transferMode", "banktransfer"}, {"amount", 100}, {"usersData", {{"name", "Chitra"}, {"profile_pic", 99}}}},
    })}}.dump());
    h.http.reply("uploads/image_12.png", "PNGBYTES");
    component<engine::Button>("**/LeaderBoardButton").press();
    h.frame();
    auto shown = rows("LeaderBoardContent");
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(textAt(*shown[0], "_name"), "Asha");
    EXPECT_EQ(textAt(*shown[0], "_amount"), "₹500 withdrawn");
    EXPECT_EQ(textAt(*shown[0], "_transferMode"), "to UPI");
    EXPECT_EQ(textAt(*shown[1], "_name"), "Bala");
    EXPECT_EQ(textAt(*shown[1], "_amount"), "₹150 withdrawn");
    EXPECT_EQ(textAt(*shown[1], "_transferMode"), "to Amazon Pay");
    EXPECT_EQ(textAt(*shown[2], "_transferMode"), "to a bank account");
    EXPECT_FALSE(h.shown("**/NoWithdrawalsText"));
    // Avatar 4 of the menu's set: its tint and picture.
    auto& avatar4 = *component<account::ProfileHandler>("**/ProfilePanel").avatarTint(4);
    EXPECT_EQ(shown[0]->find("Avatar")->getComponent<engine::Image>()->color, avatar4.getComponent<engine::Image>()->color);
    // The avatar's picture is the first child of its tint element, so colour and sprite are
    // compared separately.
    EXPECT_EQ(shown[0]->find("Avatar/_profile_pic")->getComponent<engine::Image>()->sprite,
              avatar4.child(0)->getComponent<engine::Image>()->sprite);
    // One more frame before looking for the picture, so that it need not arrive together with the
    // rows.
    h.frame();
    EXPECT_NE(h.http.lastTo("uploads/image_12.png"), nullptr) << "the picture comes from under the base URL";
    EXPECT_EQ(shown[1]->find("Avatar/_profile_pic")->getComponent<engine::Image>()->sprite, "uploads/image_12.png");
    auto& avatar0 = *component<account::ProfileHandler>("**/ProfilePanel").avatarTint(0);
    EXPECT_EQ(shown[2]->find("Avatar")->getComponent<engine::Image>()->color, avatar0.getComponent<engine::Image>()->color)
        << "a number of two characters shows avatar 0";

    component<engine::Button>("**/LeaderBoardPanelBack").press();
    h.frame();
    // Closing the panel empties the list, so the next opening does not add to old rows.
    EXPECT_TRUE(rows("LeaderBoardContent").empty());
}

TEST_F(SocialTest, AnEmptyLeaderboardSaysSoAndAFailedOneSaysNothingOfTheKind) {
    h.http.reply("api/get-last-withdrawal", json{{"data", json::array()}}.dump());
    component<engine::Button>("**/LeaderBoardButton").press();
    h.frame();
    EXPECT_TRUE(h.shown("**/NoWithdrawalsText"));
    EXPECT_EQ(h.text("**/NoWithdrawalsText"), "No withdrawals yet");
    component<engine::Button>("**/LeaderBoardPanelBack").press();
    // The panel is opened again after the text was showing, so the failed load has to hide it and
    // not just leave it unshown.
    h.http.reply("api/get-last-withdrawal", "{}", 503);
    component<engine::Button>("**/LeaderBoardButton").press();
    h.frame();
    EXPECT_FALSE(h.shown("**/NoWithdrawalsText")) << "not known to be empty";
}

TEST_F(SocialTest, LeaderboardFailureAndPicturesThatLeaveTheBackend) {
    h.http.reply("api/get-last-withdrawal", "{}", 503);
    component<engine::Button>("**/LeaderBoardButton").press();
    h.frame();
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"Something Went Wrong!"});
    EXPECT_TRUE(rows("LeaderBoardContent").empty());
    component<engine::Button>("**/LeaderBoardPanelBack").press();
    // A path starting with two slashes names another host when resolved as a URL, so joining it to
    // the base must not lead to a request there.
    h.http.reply("api/get-last-withdrawal", json{{"data", json::array({
        {{"transferMode", "upi"}, {"amount", 1}, {"usersData", {{"name", "Eve"}, {"profile_pic", "//evil.example/image.png"}}}}})}}.dump());
    // Forgets the earlier requests, so that the count of one below is the list alone.
    h.http.sent.clear();
    component<engine::Button>("**/LeaderBoardButton").press();
    // Longer than one frame, to give an unwanted picture request time to appear.
    h.advance(0.1);
    ASSERT_EQ(rows("LeaderBoardContent").size(), 1u);
    EXPECT_EQ(h.http.sent.size(), 1u) << "no request leaves the backend's origin";
    EXPECT_EQ(rows("LeaderBoardContent")[0]->find("Avatar/_profile_pic")->getComponent<engine::Image>()->sprite, "avatars/0");
}

struct LeagueTest : SocialTest {
    // Derives each figure from the id, so a value tells which row it belongs to: league 7 has 14
    // participants and an amount of 70.
    std::string leagues(std::initializer_list<int> ids) {
        json list = json::array();
        for (int id : ids) list.push_back({{"id", id}, {"participants", id * 2}, {"amount", id * 10}, {"name", "L" + std::to_string(id)}, {"duration", 3}});
        return json{{"response_data", list}}.dump();
    }
    void open() {
        component<engine::Button>("**/LeaguesButton").press();
        h.advance(0.1);  // the check, then the list
    }
    // Relies on the order of the row's children: the join button is the fifth, and its caption is
    // the button's first child.
    engine::Element& joinOf(engine::Element& row) { return *row.child(4); }
    std::string captionOf(engine::Element& row) { return joinOf(row).child(0)->getComponent<engine::Text>()->text; }
    bool pressable(engine::Element& row) { return joinOf(row).getComponent<engine::Button>()->interactable; }
};

TEST_F(LeagueTest, TheJoinedLeagueShowsJoinedAndTheOthersLoseTheirButtons) {
    // The participants and amount differ on purpose from the 14 and 70 of the list, which shows
    // that the row takes its figures from the list and only the id from here.
    h.http.reply(league("leagueCheck"), R"({"id":7,"participants":3,"amount":50,"name":"L7","duration":3})");
    h.http.reply(league("league"), leagues({5, 7, 9}));
    open();
    auto r = rows("LeagueContent");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(textAt(*r[1], "Name/NameText"), "L7");
    EXPECT_EQ(textAt(*r[1], "Participants/ParticipantsText"), "14");
    EXPECT_EQ(textAt(*r[1], "Amount/AmountText"), "70");
    EXPECT_EQ(captionOf(*r[1]), "Joined");
    EXPECT_FALSE(pressable(*r[1]));
    // The other buttons are hidden, whereas the joined league keeps its button visible but not
    // pressable.
    EXPECT_FALSE(joinOf(*r[0]).activeSelf());
    EXPECT_FALSE(joinOf(*r[2]).activeSelf());
    EXPECT_EQ(h.http.lastTo(league("leagueCheck"))->body, "userId=9876543210");
    // The league service gets the user id in the form body and no Authorization header.
    EXPECT_EQ(h.http.lastTo(league("leagueCheck"))->findHeader("Authorization"), nullptr);
}

TEST_F(LeagueTest, WithNoLeagueJoinedNoneShowsJoinedNotEvenIdZero) {
    // An empty body, text that is not JSON and an object without an id must all mean that no
    // league is joined.
    for (const char* check : {"", "not a league", "{}"}) {
        h.http.reply(league("leagueCheck"), check);
        // League 0 is in the list because a missing id read as 0 would match it and show it as
        // joined.
        h.http.reply(league("league"), leagues({0, 5, 9}));
        open();
        for (auto* row : rows("LeagueContent")) {
            EXPECT_TRUE(joinOf(*row).activeSelf()) << check;
            EXPECT_TRUE(pressable(*row)) << check;
            EXPECT_EQ(captionOf(*row), "Join") << check;
        }
        // Closes the panel so that the next pass loads again with its own reply.
        component<engine::Button>("**/LeaguePanelBack").press();
    }
}

TEST_F(LeagueTest, AJoinShowsJoinedOnlyOnceTheServerAcceptedIt) {
    h.http.reply(league("leagueCheck"), "");
    h.http.reply(league("league"), leagues({5, 9}));
    open();
    // These pointers are still used after the answer, so a join has to update the rows in place
    // and not rebuild them.
    auto r = rows("LeagueContent");
    EXPECT_EQ(textAt(*r[1], "Participants/ParticipantsText"), "18");
    // No reply is registered for the join, so the first press stays under way. The second press
    // and the one on the other league must then send nothing, which leaves one request, for league
    // 9.
    joinOf(*r[1]).getComponent<engine::Button>()->press();
    joinOf(*r[1]).getComponent<engine::Button>()->press();
    joinOf(*r[0]).getComponent<engine::Button>()->press();
    EXPECT_EQ(captionOf(*r[1]), "Join") << "not before the answer";
    int joins = 0;
    for (auto& s : h.http.sent) joins += s.url == league("leagueJoin");
    EXPECT_EQ(joins, 1);
    EXPECT_EQ(h.http.lastTo(league("leagueJoin"))->body, "userId=9876543210&leagueId=9");
    h.http.answer(league("leagueJoin"), R"({"msg":"Joined"})");
    h.frame();
    EXPECT_EQ(captionOf(*r[1]), "Joined");
    EXPECT_FALSE(pressable(*r[1]));
    EXPECT_FALSE(joinOf(*r[0]).activeSelf());
    // The count goes from 18 to 19 without the list being loaded again; league 5 keeps its 10.
    EXPECT_EQ(textAt(*r[1], "Participants/ParticipantsText"), "19") << "the player counts in the joined league";
    EXPECT_EQ(textAt(*r[0], "Participants/ParticipantsText"), "10");
}

TEST_F(LeagueTest, ALoadStartedAgainBuildsTheRowsOnceAndAStoppedJoinCanBeRetried) {
    h.http.reply(league("leagueCheck"), "");
    h.http.reply(league("league"), leagues({5, 9}));
    component<engine::Button>("**/LeaguesButton").press();
    // Starts a second load while the first is still under way. If both filled the list there would
    // be four rows instead of two.
    component<social::League>("**/LeaguePanel").GetLeague();
    h.advance(0.1);
    auto r = rows("LeagueContent");
    ASSERT_EQ(r.size(), 2u);
    joinOf(*r[0]).getComponent<engine::Button>()->press();  // no answer yet
    // Leaving the panel abandons the unanswered join. If it still counted as under way, the press
    // after reopening would be ignored.
    component<engine::Button>("**/LeaguePanelBack").press();
    h.http.reply(league("leagueJoin"), R"({"msg":"Joined"})");
    open();
    // Reopening builds new rows, so the old pointers must not be used any more.
    r = rows("LeagueContent");
    joinOf(*r[0]).getComponent<engine::Button>()->press();
    h.frame();
    EXPECT_EQ(captionOf(*r[0]), "Joined");
}

TEST_F(LeagueTest, ARefusedJoinLeavesTheButtonsAsTheyWereWithAToast) {
    h.http.reply(league("leagueCheck"), "");
    h.http.reply(league("league"), leagues({5, 9}));
    open();
    auto r = rows("LeagueContent");
    // The toast is a fixed text; the server's own message in the refusal is not shown.
    h.http.reply(league("leagueJoin"), R"({"msg":"Already in a league"})", 400);
    joinOf(*r[0]).getComponent<engine::Button>()->press();
    h.frame();
    EXPECT_EQ(h.lastToast(), "Could not join the league, please try again");
    // Both rows are checked, because an accepted join would have changed the pressed button and
    // hidden the other.
    for (auto* row : {r[0], r[1]}) {
        EXPECT_EQ(captionOf(*row), "Join");
        EXPECT_TRUE(pressable(*row));
        EXPECT_TRUE(joinOf(*row).activeSelf());
    }
    EXPECT_EQ(textAt(*r[0], "Participants/ParticipantsText"), "10") << "a refused join counts nobody";
}

}  // namespace
