// Every button of the menu does something the player can see, or is not shown: Settings (the
// sound switch, log-out), Help (support and the policy pages), the Wallet button, and More Games
// and the second game kind only where there is something behind them.

#include <gtest/gtest.h>

#include "account_fixture.h"
#include "core/GlobalVariables.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

using namespace accounttest;

namespace {

struct DeadEnds : ClientTest {
    void press(const std::string& path) { ASSERT_TRUE(component<engine::Button>(path).press()) << path; }
};

TEST_F(DeadEnds, SettingsSwitchesTheSoundAndKeepsTheChoice) {
    openMenu();
    press("**/settingsButton");
    h.frame();
    ASSERT_TRUE(h.shown("**/SettingsPanel"));
    EXPECT_EQ(h.text("**/SoundState"), "On");
    ASSERT_TRUE(component<engine::Toggle>("**/SoundToggle").press());
    EXPECT_EQ(h.prefs.getInt("audio", 1), 0);
    EXPECT_EQ(h.text("**/SoundState"), "Off");
    h.audio.log.events.clear();
    press("**/SettingsBack");
    h.advance(0.5);
    EXPECT_FALSE(h.shown("**/SettingsPanel"));
    core::GlobalVariables::IsLudoTwoPlayer = false;
    press("**/PlayNow");  // a button with the click sound
    press("**/ModesBack");
    EXPECT_TRUE(h.audio.log.events.empty()) << "silenced";
    press("**/settingsButton");
    h.frame();
    EXPECT_EQ(h.text("**/SoundState"), "Off");
    EXPECT_FALSE(component<engine::Toggle>("**/SoundToggle").isOn());
    ASSERT_TRUE(component<engine::Toggle>("**/SoundToggle").press());
    EXPECT_EQ(h.prefs.getInt("audio", 0), 1);
    EXPECT_EQ(h.text("**/SoundState"), "On");
}

TEST_F(DeadEnds, SettingsLogsOut) {
    openMenu();
    press("**/settingsButton");
    h.frame();
    press("**/SettingsLogOut");
    h.frame();
    EXPECT_EQ(screenName(), "login");
    EXPECT_EQ(h.prefs.getString("User"), "");
    EXPECT_EQ(h.prefs.getString("Token"), "");
}

TEST_F(DeadEnds, HelpOpensSupportAndEveryPolicyPage) {
    struct Case {
        const char* button;
        const char* page;  // after the backend base URL
    };
    const Case cases[] = {{"HelpContact", "contact"},
                          {"HelpPolicy", "privacy-policy"},
                          {"HelpTerms", "terms"},
                          {"HelpResponsible", "responsible-gaming-policy"},
                          {"HelpShipping", "shipping"}};
    openMenu();
    press("**/helpButton");
    h.frame();
    ASSERT_TRUE(h.shown("**/HelpPanel"));
    EXPECT_NE(h.text("**/SupportNote"), "");
    for (const auto& c : cases) {
        h.device.opened.clear();
        press(std::string("**/") + c.button);
        EXPECT_EQ(h.device.opened, std::vector<std::string>{core::GlobalVariables::Base_Url + c.page}) << c.button;
    }
    press("**/HelpBack");
    h.advance(0.5);
    EXPECT_FALSE(h.shown("**/HelpPanel"));
    EXPECT_TRUE(h.shown("**/menuPanel"));
}

TEST_F(DeadEnds, TheWalletButtonOpensTheWalletsHistory) {
    openMenu();
    ASSERT_FALSE(h.shown("**/TransactionsPanel"));
    press("**/WalletButton");
    h.frame();
    EXPECT_TRUE(h.shown("**/TransactionsPanel"));
}

TEST_F(DeadEnds, MoreGamesAndTheSecondGameAreHiddenWithNothingBehindThem) {
    openMenu();
    EXPECT_FALSE(h.shown("**/MoreGames")) << "the other-games panel lists no game";
    press("**/PlayNow");
    EXPECT_TRUE(h.shown("**/Ludo2Player"));
    EXPECT_FALSE(h.shown("**/BubbleShooterButton")) << "no BubbleShooter screen in this build";
}

// The screen is drawn once between its loading and its components' first update: a button that
// goes then was seen for a moment.
TEST_F(DeadEnds, MoreGamesIsNotShownEvenInTheMenusFirstFrame) {
    h.prefs.setString("User", "9876543210");
    h.prefs.setString("User_ID", "u-1");
    h.prefs.setString("Token", "tok-1");
    h.show("menu");
    EXPECT_FALSE(h.shown("**/MoreGames"));
}

TEST_F(DeadEnds, TheSecondGameIsOfferedWhenItsScreenIsThere) {
    h.engine.stage.registerScreen(7, "BubbleShooter", "layouts/login.json");
    openMenu();
    press("**/PlayNow");
    EXPECT_TRUE(h.shown("**/BubbleShooterButton"));
}

}  // namespace
