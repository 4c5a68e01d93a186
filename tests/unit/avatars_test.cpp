// The avatar chosen on this device is the one shown everywhere: in the menu's header before the
// server has answered (also offline), on the search, the match cards and the result.

#include <gtest/gtest.h>

#include "account_fixture.h"
#include "engine/ui/Image.h"
#include "support/MatchScreen.h"

using namespace accounttest;

namespace {

struct Avatars : ClientTest {
    engine::Color chosenTint(int k) { return component<engine::Image>("**/ProfilePanel/**/Avatar" + std::to_string(k) + "/Tint").color; }
};

TEST_F(Avatars, TheHeaderShowsTheChosenAvatarBeforeTheServerAnswers) {
    core::GlobalVariables::ProfileSetdata.clear();
    h.prefs.setInt("Avatar", 3);
    openMenu(false);  // the server out of reach
    EXPECT_EQ(component<engine::Image>("**/HomeAvatar").color, chosenTint(3));
    EXPECT_EQ(component<engine::Image>("**/HomeAvatar/Picture").sprite,
              component<engine::Image>("**/ProfilePanel/**/Avatar3/Tint/Picture").sprite);
}

TEST_F(Avatars, TheMatchShowsTheAvatarChosenInTheProfile) {
    for (const char* known : {"", "3"}) {  // not yet named by the server, or named as avatar 3
        SCOPED_TRACE(known);
        core::GlobalVariables::ProfileSetdata = known;
        h.prefs.setInt("Avatar", 3);
        openMenu();
        const engine::Color chosen = chosenTint(3);
        h.show("Ludo");
        h.frame();
        for (const char* shown : {"**/PlayerProfile", "**/playerProfile_searching"})
            EXPECT_EQ(component<engine::Image>(shown).color, chosen) << shown;
    }
    core::GlobalVariables::ProfileSetdata.clear();
}

}  // namespace
