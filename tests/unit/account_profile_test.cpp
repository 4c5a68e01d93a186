// The profile screen, the home panel's stored copy of the profile, the winnings rule and the
// top players.

#include <gtest/gtest.h>

#include "account/LoadUserData.h"
#include "account/ProfileHandler.h"
#include "account_fixture.h"
#include "lobby/ConnectionStatus.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using namespace accounttest;
using account::ProfileHandler;
using core::GlobalVariables;

namespace {

// Builds the full set of profile fields and lays the test's own values over it, so a test names
// just what matters to it. Counts are text ("4") while todayWithdrawal is a number, and the tests
// keep that difference.
json profile(json fields) {
    json p = {{"ludo_play", "4"}, {"ludo_winner", "2"}, {"withdrawal", "150"}, {"profile_pic", "0"}, {"name", "Asha"},
              {"email", "a@x.in"}, {"address", "1 Road"}, {"city", "Pune"}, {"state", "MH"}, {"country", "India"},
              {"new", "0"}, {"todayWithdrawal", 50.5}};
    for (auto& [k, v] : fields.items()) {
        // Null is the mark for "leave this field out", which lets a test send an answer without
        // it. profile({{"email", nullptr}}) has no email key, whereas {{"name", ""}} keeps the key
        // with an empty text; the two cases are handled differently by the code under test.
        if (v.is_null()) p.erase(k);
        else p[k] = v;
    }
    return p;
}

// Wraps the fields in the envelope the client expects: the event name under "en", then "data" with
// the error code and a second, inner "data" that holds the profile itself.
json answer(const std::string& en, const json& p) { return {{"en", en}, {"data", {{"err", "0"}, {"data", p}}}}; }

// The panel lives inside the menu, so openProfile() opens the menu first and then activates it.
// screen() dereferences the handler's instance pointer without a check, so it may be called only
// once the menu is up.
struct Profile : ClientTest {
    ProfileHandler& screen() { return *ProfileHandler::instance; }
    engine::InputField& input(const std::string& name) { return component<engine::InputField>("**/" + name); }
    void openProfile() {
        openMenu();
        h.find("**/ProfilePanel").setActive(true);
    }
    // The sprite sits on the first child of the named object; the object's own image carries the
    // tint, which is why the colour checks below read the object directly.
    std::string shownPicture(const char* path) { return h.find(path).child(0)->getComponent<engine::Image>()->sprite; }
};

TEST_F(Profile, OpeningAsksForTheProfileAndShowsTheStoredCopy) {
    // The stored values go in before the panel opens, because the opening is what copies them into
    // the fields. Set afterwards, they would not be what this test checks.
    h.prefs.setString("Mobile", "98******10");
    h.prefs.setString("City", "Pune");
    h.prefs.setInt("Avatar", 2);
    openProfile();
    auto asked = sent("PROFILE_DETAILS");
    ASSERT_EQ(asked.size(), 1u);
    // The request carries a null payload, so it names no user itself.
    EXPECT_TRUE(asked[0]["data"].is_null());
    EXPECT_EQ(h.text("**/ReferralCode_Text"), "TLXREF1");
    EXPECT_EQ(h.text("**/ProfileNumber_Text"), "98******10");
    EXPECT_EQ(h.text("**/ProfileName_Text"), "98******10") << "no name yet: the masked number";
    // A stored value is the field's text, which a tap goes on editing; an unknown one leaves the
    // field empty under its name.
    EXPECT_EQ(input("City_InputField").text(), "Pune");
    EXPECT_EQ(input("City_InputField").placeholder, "City");
    EXPECT_EQ(input("Name_InputField").text(), "");
    EXPECT_EQ(input("Name_InputField").placeholder, "Name");
    // Typing appends to the field's text. "Pune" plus " East" gives "Pune East", which proves that
    // the stored city is real text; had it been a placeholder, the result would be " East" alone.
    input("City_InputField").typeCharacters(" East");
    EXPECT_EQ(input("City_InputField").text(), "Pune East");
    // The highlight follows the stored avatar number, here 2, and not the default 0.
    EXPECT_TRUE(h.shown("**/Highlight2"));
    EXPECT_FALSE(h.shown("**/Highlight0"));
}

TEST_F(Profile, DetailsAnswerFillsStatisticsAndPlaceholders) {
    openProfile();
    // One answer with three special cases: the name is present but empty, the email key is absent,
    // and the picture number differs from what the device holds. The other fields keep the
    // defaults of profile(), such as 4 games and 2 wins.
    push(answer("PROFILE_DETAILS", profile({{"name", ""}, {"email", nullptr}, {"profile_pic", "3"}})));
    EXPECT_EQ(h.text("**/TotalGamePlaytext"), "4");
    EXPECT_EQ(h.text("**/TotalWintext"), "2");
    EXPECT_EQ(h.text("**/TotalWithdrawaltext"), "₹150");
    EXPECT_EQ(input("Name_InputField").text(), "") << "an empty name keeps the field as it was";
    EXPECT_EQ(input("Email_InputField").text(), "") << "a missing field clears it";
    EXPECT_EQ(input("City_InputField").text(), "Pune");
    EXPECT_EQ(input("City_InputField").placeholder, "City");
    // The server's picture number reaches the shared ProfileSetdata, yet the panel's picture goes
    // on following the device's Avatar key, which this test does not set. So 3 is remembered while
    // picture 0 is shown.
    EXPECT_EQ(GlobalVariables::ProfileSetdata, "3");
    EXPECT_EQ(h.prefs.getString("New"), "0");
    EXPECT_EQ(shownPicture("**/ProfileAvatar"), "avatars/0") << "the device's stored avatar, not number 3";
}

TEST_F(Profile, EditingOnlyTheCitySendsAllSixFieldsAndStoresOnlyTheCity) {
    openProfile();
    input("City_InputField").setText("Delhi");
    screen().OnUpdateClick();
    EXPECT_TRUE(h.shown("**/ProfileLoader"));
    auto edits = sent("EDIT_PROFILE");
    ASSERT_EQ(edits.size(), 1u);
    // Fields the user did not touch go out as empty text and not as their current value, so the
    // request always has the same six keys and the edited one stands out.
    EXPECT_EQ(edits[0]["data"], (json{{"name", ""}, {"email", ""}, {"address", ""}, {"city", "Delhi"}, {"state", ""}, {"country", ""}}));
    // The answer still holds the name "Asha" and an email, since profile() fills them in. That is
    // what gives the next checks their point: the client has both values at hand and must store
    // the city alone, because it was the one field edited.
    push(answer("EDIT_PROFILE", profile({{"city", "Delhi"}})));
    EXPECT_EQ(h.prefs.getString("City"), "Delhi");
    EXPECT_FALSE(h.prefs.hasKey("UserName"));
    EXPECT_FALSE(h.prefs.hasKey("Email"));
    EXPECT_EQ(input("City_InputField").text(), "Delhi");
    EXPECT_FALSE(h.shown("**/ProfileLoader"));
    EXPECT_EQ(h.lastToast(), "Profile updated");
    // Sent again untouched, the shown values are no edits.
    screen().OnUpdateClick();
    // The city field now shows "Delhi", put there by the answer and not by the user. If the screen
    // compared against an empty field instead of the last shown value, "Delhi" would go out a
    // second time. back() picks this second request, as the first is still in the list.
    EXPECT_EQ(sent("EDIT_PROFILE").back()["data"], (json{{"name", ""}, {"email", ""}, {"address", ""}, {"city", ""}, {"state", ""}, {"country", ""}}));
}

TEST_F(Profile, EditedNameShowsOnTheProfileAndTheHomePanel) {
    openProfile();
    auto topReads = [&] {
        int n = 0;
        // The comparison yields 0 or 1, so the sum is the number of top-player requests so far.
        for (auto& r : h.http.sent) n += h.http.pathOf(r) == "api/top-10";
        return n;
    };
    // This frame lets the work left over from opening the menu run before the baseline is taken.
    // Otherwise a read belonging to the start could be counted as one caused by the new name.
    h.frame();
    const int readsBefore = topReads();
    input("Name_InputField").setText("Ravi");
    screen().OnUpdateClick();
    // The name is saved when the answer arrives, not on the click: the answer drives the stored
    // UserName, both labels and the fresh read of the top players.
    push(answer("EDIT_PROFILE", profile({{"name", "Ravi"}})));
    EXPECT_EQ(h.prefs.getString("UserName"), "Ravi");
    EXPECT_EQ(h.text("**/ProfileName_Text"), "Ravi");
    EXPECT_EQ(h.text("**/TopBar/User_Name"), "Ravi") << "the header's one name";
    h.frame();
    EXPECT_EQ(topReads(), readsBefore + 1) << "Top Players read again with the new name";
}

TEST_F(Profile, SavedAvatarIsStoredAtOnceSentAndShownWhenTheServerAnswers) {
    openProfile();
    screen().OnAvatarclick(4);
    EXPECT_TRUE(h.shown("**/Highlight4"));
    EXPECT_FALSE(h.shown("**/Highlight0"));
    screen().OnSaveAvatarClick();
    // Checked before any answer is pushed: the avatar is written to the device on the click,
    // unlike the text fields, which wait for the server.
    EXPECT_EQ(h.prefs.getInt("Avatar"), 4);
    auto edits = sent("EDIT_PROFILE");
    ASSERT_EQ(edits.size(), 1u);
    // An avatar save uses the same EDIT_PROFILE event as the text fields but sends the picture
    // number alone, as text. None of the six text fields goes along.
    EXPECT_EQ(edits[0]["data"], (json{{"profile_pic", "4"}}));
    push(answer("EDIT_PROFILE", profile({{"profile_pic", "4"}})));
    // The answer carries the name "Asha", so a handler that treated it like a text edit would have
    // created UserName here.
    EXPECT_FALSE(h.prefs.hasKey("UserName")) << "an avatar answer changes no stored field";
    for (auto* shown : {"**/HomeAvatar", "**/ProfileAvatar"}) {
        EXPECT_EQ(shownPicture(shown), "avatars/4") << shown;
        // The sprite alone does not make the avatar: its background tint must match that of entry
        // 4 in the picker as well, on the home panel and on the profile alike.
        EXPECT_EQ(h.find(shown).getComponent<engine::Image>()->color,
                  h.find("**/Avatar4").child(0)->getComponent<engine::Image>()->color);
    }
}

TEST_F(Profile, LinksAndClipboard) {
    openProfile();
    // The handlers are looked up by the names used for button bindings, so renaming one breaks
    // this lookup. Each is called with an empty argument, and the list order must match the order
    // of the expected addresses below, as the opened links are compared as a sequence.
    for (auto* handler : {"OnPolicyClick", "OnTearmsAndCondClick", "OnResponsibleGamingPolicyClick", "OnContactUsClick", "OnShippingClick"})
        (*screen().handler(handler))("");
    EXPECT_EQ(h.device.opened, (std::vector<std::string>{GlobalVariables::PrivacyPolicyURl, GlobalVariables::TearmAndCondiURl,
                                                         GlobalVariables::ResponsibleGamingPolicyURl, GlobalVariables::ContactUSUrl,
                                                         GlobalVariables::ShippingUrl}));
    screen().OnCopyClick();
    EXPECT_EQ(h.device.clip, "TLXREF1");
}

TEST_F(Profile, LogOutDeletesEveryKeyAndOpensTheLogin) {
    // These two keys have nothing to do with the profile. They are planted to show that the
    // log-out clears the whole store and not just the account's own keys.
    h.prefs.setString("UseWinning", "1");
    h.prefs.setInt("SelectedBetLudo", 10);
    openProfile();
    // Set to true before the log-out so that the last check can tell kept state from a reset:
    // stored keys go, while this in-memory flag stays.
    GlobalVariables::IsAbletoShowAddCash = true;
    screen().OnLogOutClick();
    h.frame();
    for (auto* key : {"User", "Token", "User_ID", "Refer_ID", "UseWinning", "SelectedBetLudo", "Mobile", "Date"})
        EXPECT_FALSE(h.prefs.hasKey(key)) << key;
    EXPECT_EQ(screenName(), "login");
    EXPECT_TRUE(GlobalVariables::IsAbletoShowAddCash) << "shared state outlives the log-out";
}

// Answers that land after the log-out, before the login screen takes over: the profile on the
// old connection, the wallet read of the old session. Neither writes anything back.
TEST_F(Profile, LogOutEndsTheSessionSoAnswersOnTheirWayWriteNothingBack) {
    // The order matters here: the requests must be on their way before the log-out, or there would
    // be no late answer to ignore.
    openProfile();
    h.advance(3.0);
    ASSERT_FALSE(sent("PROFILE_DETAILS").empty());
    // The index of the connection in use is noted before the log-out, because the log-out makes
    // another one and last() would then point at the new link.
    std::size_t old = h.sockets.made.size() - 1;
    screen().OnLogOutClick();
    // The server answers on the connection it knows, if the client still holds it open.
    if (!h.sockets.closedByClient(old))
        h.sockets.made[old]->deliver(sio::event("res", answer("PROFILE_DETAILS", profile({})).dump()));
    // answer() completes a request that is still waiting and reports whether there was one.
    // Expecting true keeps the test honest: with no wallet read under way, the missing keys below
    // would prove nothing.
    EXPECT_TRUE(h.http.answer("api/wallet", R"({"data":{"amount":"400","unplayed_amount":"50","bonus":"10","new":"0"}})"))
        << "the wallet read was on its way";
    h.frame();
    EXPECT_EQ(screenName(), "login");
    // The first group would come from the profile answer and the second, from "Wallet" on, from
    // the wallet answer or the session itself. A single key left here means that a late callback
    // wrote into a store that had already been cleared.
    for (auto* key : {"UserName", "Email", "Address", "City", "State", "Country", "New", "AmountWithdraw", "Mobile",
                      "Wallet", "Winning", "ShownDeposit", "ShownBonus", "Token", "User_ID"})
        EXPECT_FALSE(h.prefs.hasKey(key)) << key;
    EXPECT_TRUE(h.sockets.closedByClient(old)) << "the old session's link is closed";
    // An ASSERT, since the steps below talk to last() as the new link; if it were still the old
    // one, they would check the wrong connection.
    ASSERT_NE(h.sockets.last(), h.sockets.made[old]);
    h.sockets.last()->accept();
    h.sockets.last()->deliver(sio::open());
    // In the frame, 4 is the Engine.IO message type and 0 the Socket.IO connect packet, followed
    // by the login data. The client sends it in reply to the server's open packet, hence accept()
    // and deliver(open()) first.
    EXPECT_EQ(h.sockets.last()->sentFrames.back(), R"(40{"token":""})") << "the new link carries no token";
}

// ---- the home panel's user data

struct UserData : ClientTest {
    account::LoadUserData& data() { return *account::LoadUserData::instance; }
};

TEST_F(UserData, ProfileAnswerRewritesTheStoredCopy) {
    openMenu();
    h.advance(3.0);
    EXPECT_EQ(sent("PROFILE_DETAILS").size(), 1u) << "asked 3 s after the home panel first runs";
    push(answer("PROFILE_DETAILS", profile({})));
    EXPECT_EQ(h.prefs.getString("UserName"), "Asha");
    EXPECT_EQ(h.prefs.getString("Email"), "a@x.in");
    EXPECT_EQ(h.prefs.getString("Country"), "India");
    // The answer's todayWithdrawal, a number, is stored under AmountWithdraw as a float. 50.5 has
    // an exact binary form, so nothing is lost on the way.
    EXPECT_FLOAT_EQ(h.prefs.getFloat("AmountWithdraw"), 50.5f);
    // profile() has no phone number, so this value comes from what the session already knew and
    // not from the answer.
    EXPECT_EQ(h.prefs.getString("Mobile"), "98******10");
    EXPECT_EQ(h.text("**/User_Name"), "Asha");

    // An empty name overwrites the stored "Asha", and the label falls back to the masked number.
    // The profile screen differs: there an empty name leaves its input field alone.
    push(answer("PROFILE_DETAILS", profile({{"name", ""}})));
    EXPECT_EQ(h.prefs.getString("UserName"), "");
    EXPECT_EQ(h.text("**/User_Name"), "98******10");
}

TEST_F(UserData, MissingTodayWithdrawalStopsAfterTheContactFields) {
    openMenu();
    h.advance(2.0);
    // Both marks are planted after the menu has opened and before the answer, so any later write
    // to them shows up as a changed value.
    h.prefs.setFloat("AmountWithdraw", 20);
    h.prefs.setString("Mobile", "old");
    // The handler works through the fields in order. The name is stored before it reaches
    // todayWithdrawal; with that key absent it stops there, so the amount, the number and the
    // label are left as they were. "Kiran" is therefore in the store but not on the panel.
    push(answer("PROFILE_DETAILS", profile({{"todayWithdrawal", nullptr}, {"name", "Kiran"}})));
    EXPECT_EQ(h.prefs.getString("UserName"), "Kiran");
    EXPECT_FLOAT_EQ(h.prefs.getFloat("AmountWithdraw"), 20);
    EXPECT_EQ(h.prefs.getString("Mobile"), "old");
    EXPECT_EQ(h.text("**/User_Name"), "98******10") << "the stored copy the menu opened with";
}

// Every match replaces the menu with a new one: it shows the name and picture it knows at once,
// and an answer missed while the stake screen was open is asked for again.
TEST_F(UserData, AMenuOpenedAfterAMatchShowsTheNameAndAvatarAtOnce) {
    h.prefs.setInt("Avatar", 4);
    openMenu();
    h.advance(3.0);
    push(answer("PROFILE_DETAILS", profile({{"name", "Asha"}, {"profile_pic", "4"}})));
    // A function and not a saved reference: showing another screen replaces the menu and its
    // images, so the avatar has to be looked up afresh each time.
    auto avatarTint = [&] { return component<engine::Image>("**/HomeAvatar").color; };
    const auto avatar4 = component<engine::Image>("**/ProfilePanel/**/Avatar4/Tint").color;
    ASSERT_EQ(avatarTint(), avatar4);

    for (const char* after : {"Ludo", "menu"}) {  // a match, then back
        h.show(after);
        h.frame();
    }
    // A quarter of a second is well short of the 3 s wait for the request, so the name and the
    // tint seen here can only come from the stored copy.
    h.advance(0.25);
    EXPECT_EQ(h.text("**/User_Name"), "Asha");
    EXPECT_EQ(avatarTint(), avatar4);
    EXPECT_EQ(component<engine::Image>("**/HomeAvatar/Picture").sprite,
              component<engine::Image>("**/ProfilePanel/**/Avatar4/Tint/Picture").sprite);

    h.find("**/menuPanel").setActive(false);  // the stake screen, before the 3 s request
    h.advance(3.0);
    // Counts the requests made so far, including those of the first menu, so that the check after
    // the return measures just the one new request.
    const auto asked = sent("PROFILE_DETAILS").size();
    push(answer("PROFILE_DETAILS", profile({{"name", "Asha Rao"}})));  // reaches nobody
    EXPECT_EQ(h.text("**/User_Name"), "Asha") << "the stored copy stays";
    h.find("**/menuPanel").setActive(true);
    h.advance(2.0);
    EXPECT_EQ(sent("PROFILE_DETAILS").size(), asked + 1) << "asked again on the home panel";
    push(answer("PROFILE_DETAILS", profile({{"name", "Asha Rao"}})));
    EXPECT_EQ(h.text("**/User_Name"), "Asha Rao");
}

TEST_F(UserData, ADownloadedPictureIsShownAtOnceByTheNextMenu) {
    h.http.reply("uploads/me.png", "PNGDATA");
    openMenu();
    h.advance(3.0);
    push(answer("PROFILE_DETAILS", profile({{"profile_pic", "uploads/me.png"}})));
    // Gives the picture request time to be answered, so that the next menu starts with a picture
    // already fetched once.
    h.frame();
    ASSERT_EQ(component<engine::Image>("**/HomeAvatar/Picture").sprite, "uploads/me.png");
    h.show("menu");
    // A single frame after the new menu appears, with no profile answer pushed to it: the picture
    // must come from what the first menu left behind.
    h.frame();
    EXPECT_EQ(component<engine::Image>("**/HomeAvatar/Picture").sprite, "uploads/me.png");
}

TEST_F(UserData, UploadedPictureIsDownloadedFromTheBackend) {
    openMenu();
    h.advance(2.0);
    // The reply is registered before the answer is pushed, since the push is what starts the
    // download. The profile_pic text itself is the path asked for below the backend's base
    // address.
    h.http.reply("uploads/image_ab.png", "PNGDATA");
    push(answer("PROFILE_DETAILS", profile({{"profile_pic", "uploads/image_ab.png"}})));
    h.frame();
    auto* download = h.http.lastTo("uploads/image_ab.png");
    ASSERT_NE(download, nullptr);
    // The picture is fetched without the session's Authorization header, so the token does not
    // travel with it.
    EXPECT_EQ(download->findHeader("Authorization"), nullptr);
    EXPECT_EQ(h.find("**/HomeAvatar").child(0)->getComponent<engine::Image>()->sprite, "uploads/image_ab.png");
}

TEST_F(UserData, WinningsRuleIsStoredWithItsMessage) {
    struct Case {
        const char* rule;
        // The rule is text, "1" or "0". Both cases send the same message, so an empty label in the
        // second case comes from the rule and not from a missing message.
        const char* shown;
    } cases[] = {{"1", "Winnings can fund stakes"}, {"0", ""}};
    // The menu is opened again for each case in the same store. The "0" must therefore overwrite
    // the "1" left by the first round.
    for (auto& c : cases) {
        h.http.reply("api/game-play-amount-logic",
                     json{{"data", {{"game_play_amount", c.rule}, {"msg", "Winnings can fund stakes"}}}}.dump());
        openMenu();
        h.frame();
        EXPECT_EQ(h.prefs.getString("UseWinning"), c.rule);
        EXPECT_EQ(h.text("**/WinningMsgText"), c.shown);
    }
}

TEST_F(UserData, FailedWinningsRuleKeepsTheOldValueWithAToast) {
    h.prefs.setString("UseWinning", "1");
    h.http.reply("api/game-play-amount-logic", "{}", 500);
    openMenu();
    h.frame();
    EXPECT_EQ(h.prefs.getString("UseWinning"), "1");
    // Comparing the whole list also proves that the failure is reported once and not repeated.
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"Something Went Wrong!"});
}

TEST_F(UserData, TopPlayersInRankOrderWithAvatarsAndADetailCard) {
    h.http.reply("api/top-10", R"({"data":[
        {"name":"Asha","profile_pic":"3","ludo_play":"9","ludo_winner":"5","winning":{"today":{"earning":38}}},
        {"name":"Ravi","profile_pic":"","ludo_play":"2","ludo_winner":"1","winning":{"today":{"earning":0}}},
        {"name":"Mira","profile_pic":"uploads/image_cd.png","ludo_play":"1","ludo_winner":"0","winning":{"today":{"earning":9}}}]})");
    h.http.reply("uploads/image_cd.png", "PNG");
    openMenu();
    // The third player's picture can be asked for only after the list that names it has arrived,
    // so the test allows two frames.
    h.frame();
    h.frame();
    auto& list = h.find("**/TopUserContant");
    ASSERT_EQ(list.children().size(), 3u);
    EXPECT_FALSE(h.shown("**/NoUserText"));
    const char* names[] = {"Asha", "Ravi", "Mira"};
    for (int i = 0; i < 3; ++i) {
        auto& row = *list.child(i);
        // The avatar object at the front of a row is named after the row's index from 0, while the
        // rank text counts from 1: row 0 reads "#1".
        EXPECT_EQ(row.child(0)->name(), std::to_string(i));
        EXPECT_EQ(row.child(1)->child(0)->getComponent<engine::Text>()->text, "#" + std::to_string(i + 1));
        EXPECT_EQ(row.child(2)->getComponent<engine::Text>()->text, names[i]);
    }
    auto picture = [&](int i) { return list.child(i)->child(0)->child(0)->getComponent<engine::Image>()->sprite; };
    EXPECT_EQ(picture(0), "avatars/3");
    EXPECT_EQ(picture(1), "avatars/0") << "an empty picture keeps the default";
    EXPECT_EQ(picture(2), "uploads/image_cd.png");

    // Pressing the first row's avatar fills the shared detail card with that player's values. The
    // amount is winning.today.earning, so 38 becomes "₹38".
    ASSERT_TRUE(list.child(0)->child(0)->getComponent<engine::Button>()->press());
    EXPECT_TRUE(h.shown("**/TopUserSingleProfilePanel"));
    EXPECT_EQ(h.text("**/Name"), "Asha");
    EXPECT_EQ(h.text("**/TotalLudoGamePlay"), "9");
    EXPECT_EQ(h.text("**/TotalLudoGameWin"), "5");
    EXPECT_EQ(h.text("**/TotalWithdrawal"), "₹38");
    EXPECT_EQ(component<engine::Image>("**/ProfilePic").sprite, "avatars/3");
}

// Started with the server out of reach, the menu reads the top players once the server is back
// (by itself or by Retry), instead of leaving the list empty until the menu opens again.
TEST_F(UserData, TopPlayersAreReadOnceTheServerIsBack) {
    h.http.fail("api/top-10");
    // The menu opens without a connected channel here, which lets the test refuse the link itself.
    openMenu(false);
    ws().refuse("connection refused");
    h.advance(lobby::ConnectionStatus::kGrace + 0.5);
    ASSERT_TRUE(h.shown("**/NoConnectionBar"));
    EXPECT_TRUE(h.find("**/TopUserContant").children().empty());
    // The baseline already includes the failed read from the start, so the later checks count from
    // there.
    int reads = h.http.countTo("api/top-10");

    h.http.reply("api/top-10", R"({"data":[{"name":"Asha","profile_pic":"3"}]})");
    h.advance(10);  // the client's own retry
    connectChannel();
    h.frame();
    h.frame();
    // Exactly one more read: the return of the link triggers it because the list is still empty.
    // The entry also lacks the game counts, and a row is made from the name and picture alone.
    EXPECT_EQ(h.http.countTo("api/top-10"), reads + 1);
    ASSERT_EQ(h.find("**/TopUserContant").children().size(), 1u);
    EXPECT_EQ(h.find("**/TopUserContant").child(0)->child(2)->getComponent<engine::Text>()->text, "Asha");

    // A later drop and return reads nothing again: the list is there.
    ws().drop("network gone");
    h.advance(10);
    connectChannel();
    h.frame();
    h.frame();
    EXPECT_EQ(h.http.countTo("api/top-10"), reads + 1);
}

TEST_F(UserData, EmptyTopPlayersShowTheNoUserText) {
    h.http.reply("api/top-10", R"({"data":[]})");
    openMenu();
    h.frame();
    EXPECT_TRUE(h.shown("**/NoUserText"));
    EXPECT_TRUE(h.find("**/TopUserContant").children().empty());
}

}  // namespace
