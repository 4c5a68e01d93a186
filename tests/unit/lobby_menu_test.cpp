// The main menu: creation and first run, the channel join and live count, game-play settings
// and rule texts, game-kind choice, the referral share and the profile picture flow.

#include <gtest/gtest.h>

#include "account_fixture.h"
#include "engine/Display.h"
#include "engine/View.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/ConnectionStatus.h"
#include "lobby/MenuManager.h"
#include "lobby/MoreGamesHandler.h"
#include "support/LogCapture.h"

using namespace accounttest;
using core::GlobalVariables;
using lobby::MenuManager;

namespace {

// One clock is a number and the other a string; both forms have to be accepted.
const char* kSettings =
    R"({"data":{"ludo_classic_time":280,"superfast_time":"100","free_style_message":"free rules","ludo_classic_message":"classic rules","superfast_message":"superfast rules","turbo_message":"turbo rules"}})";

struct Menu : ClientTest {
    // Dereferences the static instance, so it may be called only once a menu exists, as after
    // openMenu().
    MenuManager& menu() { return *MenuManager::instance; }
};

TEST_F(Menu, CreationStoresTodayMasksTheNumberAndJoinsTheChannelTwoSecondsLater) {
    // An old date is stored first, so the check below proves that the menu replaced it.
    h.prefs.setString("Date", "01/01/2026");
    openMenu();
    EXPECT_EQ(screenName(), "menu");
    EXPECT_EQ(h.prefs.getString("Date"), h.device.date);
    EXPECT_EQ(h.prefs.getString("Mobile"), "98******10");
    EXPECT_TRUE(h.device.awake);
    EXPECT_EQ(core::Socket::menu, &menu());
    EXPECT_FALSE(h.shown("**/loader")) << "the channel was open when the menu first ran";
    // The channel joined the user when it opened; the menu's own join follows 2 s later.
    ASSERT_EQ(sent("JOIN_USER").size(), 1u);
    // 1.9 s is just short of the delay and the next 0.1 s completes the 2 s, so the second join is
    // pinned from both sides.
    h.advance(1.9);
    EXPECT_EQ(sent("JOIN_USER").size(), 1u);
    h.advance(0.1);
    auto joins = sent("JOIN_USER");
    ASSERT_EQ(joins.size(), 2u);
    for (auto& j : joins) EXPECT_EQ(j["data"], (json{{"user_id", "u-1"}}));
}

TEST_F(Menu, ConnectingOverlayShownUntilTheChannelOpens) {
    openMenu(false);
    EXPECT_TRUE(h.shown("**/loader"));
    connectChannel();
    EXPECT_FALSE(h.shown("**/loader"));
}

// A server that cannot be reached: after the grace period the connecting overlay ends and one
// "No connection" bar with Retry takes its place, the balances shown stay; Retry connects at once
// and the balances are read again once the channel is up.
TEST_F(Menu, AChannelThatStaysDownEndsTheOverlayWithNoConnectionAndRetryRecovers) {
    // The strip shows the sum of the parts: 400 + 50 + 10 + 0 = 460.
    h.http.reply("api/wallet", R"({"data":{"amount":"400","unplayed_amount":"50","bonus":"10","new":"0"}})");
    openMenu(false);
    h.frame();
    EXPECT_EQ(h.text("**/Wallet_Amount_Text"), "₹460");
    ws().refuse("connection refused");
    // Half a second short of the grace period the overlay is still up; the 1.0 s that follows ends
    // half a second past it.
    h.advance(lobby::ConnectionStatus::kGrace - 0.5);
    EXPECT_TRUE(h.shown("**/loader"));
    EXPECT_FALSE(h.shown("**/NoConnectionBar"));
    h.advance(1.0);
    EXPECT_FALSE(h.shown("**/loader")) << "the overlay ends once the connection is known to be gone";
    EXPECT_TRUE(h.shown("**/NoConnectionBar"));
    EXPECT_EQ(h.text("**/NoConnectionText"), "No connection");
    EXPECT_EQ(h.text("**/Wallet_Amount_Text"), "₹460") << "the last balances stay";
    EXPECT_TRUE(h.shown("**/Balances_Not_Current"));

    // Both counts are taken before the press, so what Retry causes is measured apart from the
    // opening of the menu.
    auto attempts = h.sockets.made.size();
    int walletReads = h.http.countTo("api/wallet");
    component<engine::Button>("**/RetryConnection").press();
    h.frame();
    EXPECT_GT(h.sockets.made.size(), attempts) << "Retry connects at once";
    EXPECT_EQ(h.text("**/NoConnectionText"), "Connecting…");
    // The button is disabled while an attempt is under way and comes back once that attempt counts
    // as failed.
    EXPECT_FALSE(component<engine::Button>("**/RetryConnection").interactable);
    h.sockets.last()->refuse("still down");
    // A retry gets a grace period of its own before the bar says "No connection" again.
    h.advance(lobby::ConnectionStatus::kGrace + 0.5);
    EXPECT_EQ(h.text("**/NoConnectionText"), "No connection") << "a retry that failed says so again";
    EXPECT_TRUE(component<engine::Button>("**/RetryConnection").interactable);

    // The new amounts are set before the second Retry, so 500 + 50 + 10 = 560 can only come from a
    // fresh read and not from the kept 460.
    h.http.reply("api/wallet", R"({"data":{"amount":"500","unplayed_amount":"50","bonus":"10","new":"0"}})");
    component<engine::Button>("**/RetryConnection").press();
    h.frame();
    connectChannel();
    h.frame();
    h.frame();
    EXPECT_FALSE(h.shown("**/NoConnectionBar"));
    // At least one more read is enough here; the exact number is pinned by the test of a link that
    // comes back by itself.
    EXPECT_GE(h.http.countTo("api/wallet"), walletReads + 1);
    EXPECT_EQ(h.text("**/Wallet_Amount_Text"), "₹560");
    EXPECT_FALSE(h.shown("**/Balances_Not_Current"));
}

// The mark says all the strip's balances are stale: one band as wide as the strip, under every
// balance and clear of the strip's buttons, not a note beside one of them.
TEST_F(Menu, TheNotCurrentMarkReadsForTheWholeStrip) {
    // With the wallet request failing as well, the mark has to appear though no balance was ever
    // read.
    h.http.fail("api/wallet");
    openMenu(false);
    ws().refuse("connection refused");
    h.advance(lobby::ConnectionStatus::kGrace + 0.5);
    ASSERT_TRUE(h.shown("**/Balances_Not_Current"));
    // Both views have the same 9:16 shape, so this checks that the layout holds at two scales.
    for (auto view : {engine::View(450, 800), engine::View(1080, 1920)}) {
        auto mark = view.pixelBounds(h.find("**/Balances_Not_Current"));
        for (const char* amount : {"**/Unplayed_Amount_Text", "**/Winning_Amount_Text", "**/Bonus_Amount_Text"}) {
            // The mark's left and right edges must enclose each amount, and its top must lie at or
            // below the amount's bottom, y growing downwards.
            auto r = view.pixelBounds(h.find(amount));
            EXPECT_LE(mark.x, r.x) << amount;
            EXPECT_GE(mark.x + mark.w, r.x + r.w) << amount;
            EXPECT_GE(mark.y, r.y + r.h) << amount << ": the mark lies under the amounts";
        }
        for (const char* button : {"**/WalletHistoryButton", "**/WalletAddCashButton", "**/WithdrawButton"}) {
            auto overlap = view.pixelBounds(h.find(button)).intersect(mark);
            // An overlap needs both width and height, so rectangles that merely share an edge
            // pass.
            EXPECT_FALSE(overlap.w > 0 && overlap.h > 0) << button;
        }
    }
}

// A long name is cut in its own line beside the avatar and the two buttons, touching none of them.
TEST_F(Menu, TheHeaderNameStandsClearOfTheAvatarAndTheButtons) {
    // The name is long enough to need cutting; a short one could pass without the limit on its
    // line.
    h.prefs.setString("UserName", "Kiran Deshpande Venkataraman");
    openMenu();
    const engine::View view(1080, 1920);
    auto name = view.pixelBounds(h.find("**/User_Name"));
    for (const char* other : {"**/HomeAvatar", "**/ProfileButton", "**/WalletButton"}) {
        auto both = view.pixelBounds(h.find(other)).intersect(name);
        EXPECT_FALSE(both.w > 0 && both.h > 0) << other;
    }
}

// The link lost and back again by itself, without Retry: once the channel is up the balances
// are read again, after a drop shorter than the grace period and after one that showed the bar.
struct MenuLinkBack : Menu, ::testing::WithParamInterface<double> {};

TEST_P(MenuLinkBack, TheBalancesAreReadAgainWhenTheChannelComesBackByItself) {
    {
        // The parameter is the length of the outage in seconds.
        double down = GetParam();
        h.http.reply("api/wallet", R"({"data":{"amount":"400","unplayed_amount":"50","bonus":"10","new":"0"}})");
        openMenu();
        h.frame();
        ASSERT_EQ(h.text("**/Wallet_Amount_Text"), "₹460");
        // The server refuses every attempt while it is down, then takes the next one.
        std::size_t answered = h.sockets.made.size();
        ws().drop("network gone");
        // Time moves in steps of 0.05 s and every socket made meanwhile is refused, however many
        // attempts fall into the outage. Starting from the count before the drop leaves the
        // already open socket out.
        for (double t = 0; t < down; t += 0.05) {
            h.advance(0.05);
            for (; answered < h.sockets.made.size(); ++answered) h.sockets.made[answered]->refuse("connection refused");
        }
        // The next attempt is left unanswered for connectChannel() to open. The loop gives up
        // after 30 s, so a client that never tries again fails the check below and does not hang
        // the test.
        for (double t = 0; h.sockets.made.size() == answered && t < 30; t += 0.05) h.advance(0.05);
        ASSERT_GT(h.sockets.made.size(), answered) << "the client tries again by itself";
        // Only the 20 s outage has to show the bar; the 0.5 s one ends within the grace period.
        if (down > 10) ASSERT_TRUE(h.shown("**/NoConnectionBar")) << "the outage was shown";
        auto reads = [&] { return h.http.countTo("api/wallet"); };
        // Counted after the outage, so the check for exactly one more read covers the reconnection
        // alone and would catch a double refresh.
        int before = reads();
        h.http.reply("api/wallet", R"({"data":{"amount":"500","unplayed_amount":"50","bonus":"10","new":"0"}})");
        connectChannel();
        h.frame();
        h.frame();
        EXPECT_EQ(reads(), before + 1);
        EXPECT_EQ(h.text("**/Wallet_Amount_Text"), "₹560");
        EXPECT_FALSE(h.shown("**/NoConnectionBar"));
        EXPECT_FALSE(h.shown("**/Balances_Not_Current"));
    }
}

// The names are chosen by index: 0.5 gets the first and every later value the second. Test names
// must be unique, so a third value needs a name of its own here.
INSTANTIATE_TEST_SUITE_P(Outages, MenuLinkBack, ::testing::Values(0.5, 20.0),
                         [](auto& info) { return info.index == 0 ? std::string("ShorterThanTheGrace") : std::string("LongerThanTheGrace"); });

TEST_F(Menu, SettingsSetTheClocksAndTheRuleTextOfEachRuleSet) {
    // The capture has to exist before the menu opens, or the settings line would be logged unseen.
    testsupport::LogCapture log;
    h.http.reply("api/game-play-setting-time", kSettings);
    openMenu();
    h.frame();
    EXPECT_TRUE(log.contains("Game Settings :: "));
    EXPECT_EQ(GlobalVariables::ludo_classic_time, 280);
    EXPECT_EQ(GlobalVariables::superfast_time, 100);
    struct Case {
        const char* type;
        const char* shown;
    } cases[] = {{"time", "classic rules"}, {"time2", "superfast rules"}, {"score", "free rules"},
                 {"dice", "turbo rules"}, {"other", "turbo rules"}};
    for (auto& c : cases) {
        // Going back first brings every round to the same start, with the banner shown, so the
        // check that it is hidden means something each time.
        menu().OnBetPanelBackClick();
        // The label is preset to the turbo text: the first three types pass only if the click
        // replaces it, while "dice" and "other" have to end with the text already there.
        menu().RulesText->text = "turbo rules";
        menu().OnGameTypeClick(c.type);
        EXPECT_EQ(h.text("**/RulesText"), c.shown) << c.type;
        EXPECT_EQ(GlobalVariables::GameType, c.type);
        EXPECT_FALSE(h.shown("**/Banner"));
    }
    menu().OnBetPanelBackClick();
    EXPECT_TRUE(h.shown("**/Banner"));
    EXPECT_EQ(h.text("**/RulesText"), "");
}

TEST_F(Menu, MalformedClockStopsTheSettingsThereAndAFailureKeepsTheDefaults) {
    // The classic clock is good, the superfast one is not a number, and a valid message follows.
    // 250 is taken, the superfast clock keeps its default of 120, and the message is not reached.
    h.http.reply("api/game-play-setting-time",
                 R"({"data":{"ludo_classic_time":250,"superfast_time":"fast","ludo_classic_message":"classic rules"}})");
    openMenu();
    h.frame();
    EXPECT_EQ(GlobalVariables::ludo_classic_time, 250);
    EXPECT_EQ(GlobalVariables::superfast_time, 120);
    EXPECT_EQ(menu().ruleText("time"), "") << "nothing after the bad value is taken";
}

TEST_F(Menu, FailedSettingsShowTheToast) {
    h.http.reply("api/game-play-setting-time", "{}", 500);
    openMenu();
    h.frame();
    // Comparing the whole list also proves that the toast appears just once; the classic clock
    // keeps its default of 300.
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"Something Went Wrong!"});
    EXPECT_EQ(GlobalVariables::ludo_classic_time, 300);
}

TEST_F(Menu, LiveCountFromOnlineEventsOnceListening) {
    openMenu();
    // This count arrives before the menu listens and is dropped, not kept for later.
    push({{"en", "online"}, {"data", {{"count", 5}}}});
    EXPECT_EQ(GlobalVariables::LiveUser, 0) << "listening starts 1 s after the menu becomes active";
    h.advance(1.0);
    // The count may come as a string; one that is no number, as "many" below, leaves the last good
    // value of 7.
    push({{"en", "online"}, {"data", {{"count", "7"}}}});
    EXPECT_EQ(GlobalVariables::LiveUser, 7);
    push({{"en", "online"}, {"data", {{"count", "many"}}}});
    EXPECT_EQ(GlobalVariables::LiveUser, 7);
}

TEST_F(Menu, GameKindButtonsSwitchPanelsAndRecordAnalytics) {
    openMenu();
    h.find("**/modesPanel").setActive(true);
    // The press goes through the real button, so its wiring to the handler is tested too; the
    // direct call below tests the handler alone.
    ASSERT_TRUE(h.find("**/Ludo2Player").getComponent<engine::Button>()->press());
    EXPECT_TRUE(GlobalVariables::IsLudoTwoPlayer);
    EXPECT_FALSE(GlobalVariables::IsBubbleShooter);
    EXPECT_TRUE(h.shown("**/LudoBetPanel"));
    EXPECT_FALSE(h.shown("**/modesPanel"));
    h.find("**/modesPanel").setActive(true);
    menu().OnBubbleShooterClick();  // its button is hidden in a build without that screen
    // The two flags exclude each other: choosing one kind has to clear the other, and the bet
    // panels follow.
    EXPECT_FALSE(GlobalVariables::IsLudoTwoPlayer);
    EXPECT_TRUE(GlobalVariables::IsBubbleShooter);
    EXPECT_TRUE(h.shown("**/BubbleShooterBetPanel"));
    EXPECT_FALSE(h.shown("**/LudoBetPanel"));
    auto& events = analytics::AnalyticsSink::recorded();
    // One event per chosen kind; switching the panels by itself records nothing.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "Ludo_2_Player");
    EXPECT_EQ(events[1].name, "BubbleShooter");

    menu().GoBackToMenu();
    EXPECT_TRUE(h.shown("**/menuPanel"));
    EXPECT_FALSE(h.shown("**/betPanel"));
    // The whole list is compared, so the entire sequence above may play only a single click.
    EXPECT_EQ(h.audio.log.events, std::vector<std::string>{"play sounds/click.wav"});
}

TEST_F(Menu, ReferAndEarnPopupOncePerRunAndOnlyWithRealMoney) {
    openMenu();
    EXPECT_FALSE(h.shown("**/referandEarnPopup"));
    // The flag is turned on after the first opening, which therefore showed nothing and did not
    // use up the one showing of this run.
    GlobalVariables::IsAbletoShowAddCash = true;
    h.show("menu");
    h.frame();
    EXPECT_TRUE(h.shown("**/referandEarnPopup"));
    // The flag is still on at this third opening; only the earlier showing keeps the popup away.
    h.show("menu");
    h.frame();
    EXPECT_FALSE(h.shown("**/referandEarnPopup"));
}

// The popup opens over the home panel only: a player already on the stake list (a menu reached
// and left within its first frame) is not interrupted, and it waits for the next opening.
TEST_F(Menu, ReferAndEarnPopupNeverOpensOverAnotherPanel) {
    openMenu();
    GlobalVariables::IsAbletoShowAddCash = true;
    h.show("menu");
    // The click has to fall between show() and the first frame, since the popup is decided in that
    // frame.
    menu().OnLudo2PlayerClick();  // the stake list, before the menu's first run
    h.frame();
    EXPECT_TRUE(h.shown("**/betPanel"));
    // Being held back does not count as shown, or the next opening could not offer it.
    EXPECT_FALSE(h.shown("**/referandEarnPopup"));
    h.show("menu");
    h.frame();
    EXPECT_TRUE(h.shown("**/referandEarnPopup")) << "offered at the next opening, over the home panel";
}

TEST_F(Menu, ReferralShareCarriesTheCodePictureAndLink) {
    openMenu();
    menu().OnRefer_AddCash_Click();
    ASSERT_EQ(h.device.shared.size(), 1u);
    // The share is recorded as one string: the message with the code and link text, then the
    // picture's name and the link, parted by bars.
    EXPECT_EQ(h.device.shared[0], GlobalVariables::ShareText + " TLXREF1 \n\n" + GlobalVariables::LinkText + "\n|Share.png|" +
                                      GlobalVariables::RefrelLink);
}

TEST_F(Menu, GalleryPictureIsShownUploadedAndSentAsTheProfilePicture) {
    openMenu();
    // By 3 s the menu's own join, due at 2 s, is already behind.
    h.advance(3.0);
    menu().PickGalleryImage();
    ASSERT_EQ(h.device.pictureRequests.size(), 1u);
    EXPECT_EQ(h.device.pictureRequests[0].title, "Select Profile Image");
    EXPECT_EQ(h.device.pictureRequests[0].mimeType, "image/*");
    // The reply has to be in place before the pick is finished, because finishing it loads the
    // picture and starts the upload at once.
    h.http.reply("image_upload", R"({"msg":"Uploaded","err":"0","filename":"uploads/image_00ff.png"})");
    h.device.finishPick("/pictures/me.jpg");
    // A gallery picture is loaded with a size of 128; the camera test expects 256.
    EXPECT_EQ(h.device.loadedPictures.back(), (std::pair<std::string, int>{"/pictures/me.jpg", 128}));
    // The picture is the avatar's first child, and both the home and the profile avatar have to
    // change.
    for (auto* shown : {"**/HomeAvatar", "**/ProfileAvatar"})
        EXPECT_EQ(h.find(shown).child(0)->getComponent<engine::Image>()->sprite, "profile-picture") << shown;
    auto* upload = h.http.lastTo("image_upload");
    ASSERT_NE(upload, nullptr);
    // The upload must go out without an Authorization header.
    EXPECT_EQ(upload->findHeader("Authorization"), nullptr);
    EXPECT_NE(upload->body.find("name=\"profile_pic\""), std::string::npos);
    EXPECT_NE(upload->body.find("PNG-BYTES"), std::string::npos);
    h.frame();
    auto edits = sent("EDIT_PROFILE");
    ASSERT_EQ(edits.size(), 1u);
    // The profile gets the file name the server answered with, not the path on the device.
    EXPECT_EQ(edits[0]["data"], (json{{"profile_pic", "uploads/image_00ff.png"}}));
}

TEST_F(Menu, CancelledPickAndFailedUploadChangeNothingOnTheServer) {
    openMenu();
    menu().PickGalleryImage();
    h.device.finishPick("");
    // A cancelled pick ends before the loading step, so there is no upload either.
    EXPECT_TRUE(h.device.loadedPictures.empty());
    EXPECT_EQ(h.http.lastTo("image_upload"), nullptr);

    h.http.reply("image_upload", "{}", 500);
    menu().PickGalleryImage();
    h.device.finishPick("/pictures/me.png");
    h.frame();
    // Without a stored file name there is nothing to send as the profile picture. Unlike failed
    // settings, a failed upload shows no toast.
    EXPECT_TRUE(sent("EDIT_PROFILE").empty());
    EXPECT_TRUE(h.toasts().empty());
}

TEST_F(Menu, CameraOnlyFromALeftHalfPressAndNotWhileBusy) {
    openMenu();
    // With a width of 1080 the middle is at 540: a press at 800 is ignored and one at 539 opens
    // the camera.
    engine::Display::width = 1080;
    menu().OnCameraClick("800");
    EXPECT_TRUE(h.device.pictureRequests.empty());
    h.device.cameraIsBusy = true;
    // This press lies in the left half, so only the busy camera can be what stops it.
    menu().OnCameraClick("100");
    EXPECT_TRUE(h.device.pictureRequests.empty());
    h.device.cameraIsBusy = false;
    menu().OnCameraClick("539");
    ASSERT_EQ(h.device.pictureRequests.size(), 1u);
    EXPECT_EQ(h.device.pictureRequests[0].source, platform::PictureSource::Camera);
    EXPECT_EQ(h.device.pictureRequests[0].maxSize, 256);
    h.device.finishPick("/camera/photo.jpg");
    EXPECT_EQ(h.device.loadedPictures.back().second, 256);
}

TEST_F(Menu, RateUsOtherGamesAndStorePagesOpenTheirLinks) {
    openMenu();
    menu().OnRateUsClick();
    menu().OnOtherGameClick("https://games.example/other");
    component<lobby::MoreGamesHandler>("**/MoreGamesHandler").OpenPlayStoreGame("com.example.game");
    EXPECT_EQ(h.device.opened, (std::vector<std::string>{GlobalVariables::UpdateURL, "https://games.example/other",
                                                         "market://details?id=com.example.game"}));
}

}  // namespace

namespace {

TEST_F(Menu, ReturningHomeShowsTheOfferCarouselOnlyWithRealMoney) {
    openMenu();
    // The panel is switched on by hand, as the button pressed next belongs to the stake list.
    h.find("**/betPanel").setActive(true);
    ASSERT_TRUE(h.find("**/BetHome").getComponent<engine::Button>()->press());
    EXPECT_FALSE(h.shown("**/_OfferCorousel"));
    EXPECT_TRUE(h.shown("**/menuPanel"));
    // The carousel depends on this flag, which is not the one the refer-and-earn popup looks at.
    GlobalVariables::addcashDisplay = true;
    h.find("**/betPanel").setActive(true);
    ASSERT_TRUE(h.find("**/BetHome").getComponent<engine::Button>()->press());
    EXPECT_TRUE(h.shown("**/_OfferCorousel"));
}

}  // namespace

namespace {

// The chosen rule set's tab stands out from the other three, also when the stakes open again.
TEST_F(Menu, TheChosenRuleTabIsHighlighted) {
    openMenu();
    // The colour is looked up anew on each call, so comparisons after a press see the current
    // state.
    auto color = [&](const char* tab) { return h.find(std::string("**/RuleTabs/") + tab).getComponent<engine::Image>()->color; };
    const char* tabs[] = {"Rule_time", "Rule_time2", "Rule_score", "Rule_dice"};
    h.find("**/modesPanel").setActive(true);
    ASSERT_TRUE(h.find("**/Ludo2Player").getComponent<engine::Button>()->press());
    ASSERT_TRUE(h.find("**/RuleTabs/Rule_score").getComponent<engine::Button>()->press());
    for (const char* tab : tabs) {
        if (std::string(tab) == "Rule_score") continue;
        EXPECT_NE(color(tab), color("Rule_score")) << tab;
        // The unchosen tabs must all share one colour. Rule_time2 is the reference; only if it
        // matched the chosen tab would Rule_time stand in for it.
        EXPECT_EQ(color(tab), color("Rule_time2") == color("Rule_score") ? color("Rule_time") : color("Rule_time2")) << tab;
    }
    // Leaving the stake list and choosing the game again must keep the highlight on Rule_score.
    ASSERT_TRUE(h.find("**/BetBack").getComponent<engine::Button>()->press());
    ASSERT_TRUE(h.find("**/Ludo2Player").getComponent<engine::Button>()->press());
    EXPECT_NE(color("Rule_score"), color("Rule_dice")) << "still the chosen one";
    ASSERT_TRUE(h.find("**/RuleTabs/Rule_dice").getComponent<engine::Button>()->press());
    EXPECT_NE(color("Rule_dice"), color("Rule_score"));
    // The tab chosen before goes back to the plain colour, so one highlight is left and not two.
    EXPECT_EQ(color("Rule_score"), color("Rule_time"));
}

}  // namespace
