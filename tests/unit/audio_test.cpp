// Interface sounds by name, gated by the stored "audio" switch.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "engine/Layout.h"
#include "ludo/DiceController.h"
#include "ludo/PlayerController.h"
#include "support/Harness.h"
#include "support/TestPaths.h"
#include "ui/AudioManager.h"

using testsupport::Harness;
using ui::AudioManager;
using nlohmann::json;

namespace {

// "click" appears twice with different clips to test which one wins, and "tick" loops and gives no
// volume.
json soundScreen() {
    json sounds = json::array({{{"name", "click"}, {"clip", "sounds/click.wav"}, {"volume", 0.8}},
                               {{"name", "click"}, {"clip", "sounds/other.wav"}, {"volume", 1}},
                               {{"name", "tick"}, {"clip", "sounds/tick.wav"}, {"loop", true}}});
    return {{"root", {{"name", "Canvas"}, {"children", {{{"name", "Audio"}, {"components", {{{"type", "AudioManager"}, {"sounds", sounds}}}}}}}}}};
}

struct Sounds : ::testing::Test {
    Harness h;
    std::vector<std::string>& events() { return h.audio.log.events; }
};

// Channels are created when the manager first runs, so an earlier PlaySound() has nothing to play
// and is ignored. Settings follow the order of the sound list: index 0 is the first click, index 2
// the looping tick.
TEST_F(Sounds, NothingPlaysBeforeTheManagerFirstRuns) {
    h.showDocument(soundScreen());
    AudioManager::getInstance()->PlaySound(AudioManager::PLAY_CLICK);
    EXPECT_TRUE(events().empty());
    h.frame();
    EXPECT_EQ(h.audio.settings.size(), 3u);
    EXPECT_FLOAT_EQ(h.audio.settings[0].volume, 0.8f);
    EXPECT_TRUE(h.audio.settings[2].loop);
}

// Playing again adds a second play without a stop between them. An unknown name is ignored without
// an event.
TEST_F(Sounds, TheFirstEntryOfANamePlaysAndReplayingRestartsIt) {
    h.showDocument(soundScreen());
    h.frame();
    auto* m = AudioManager::getInstance();
    m->PlaySound("click");
    m->PlaySound("click");
    m->PlaySound("unknown");
    EXPECT_EQ(events(), (std::vector<std::string>{"play sounds/click.wav", "play sounds/click.wav"}));
}

TEST_F(Sounds, TheSwitchSilencesPlayingButNotStopping) {
    h.showDocument(soundScreen());
    h.frame();
    auto* m = AudioManager::getInstance();
    m->PlaySound("tick");
    // The switch is read at each play, so turning it off midway silences the click, while the tick
    // already sounding can still be stopped.
    h.prefs.setInt("audio", 0);
    m->PlaySound("click");
    m->StopSound("tick");
    m->StopSound("tick");  // no longer playing: nothing to stop
    EXPECT_EQ(events(), (std::vector<std::string>{"play sounds/tick.wav", "stop sounds/tick.wav"}));
}

// The second screen brings its own manager, which must give way to the first. Three channels
// instead of six show that it set nothing up.
TEST_F(Sounds, OneManagerLivesAcrossScreens) {
    h.showDocument(soundScreen(), "first");
    auto* first = AudioManager::getInstance();
    h.showDocument(soundScreen(), "second");
    h.frame();
    EXPECT_EQ(AudioManager::getInstance(), first);
    EXPECT_EQ(h.audio.settings.size(), 3u);  // the duplicate never made channels
}

}  // namespace

TEST(AppSounds, EverySoundTheMatchPlaysHasAnEntryWithAClipInTheApp) {
    namespace fs = std::filesystem;
    auto login = engine::readJsonFile((fs::path(testsupport::assetsDir()) / "layouts" / "login.json").string());
    std::map<std::string, std::string> clips;
    // A std::function is used because the walk calls itself for each child node.
    std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& node) {
        // Nodes without components or children count as empty. emplace keeps the first clip for a
        // name, matching the manager's rule that the first entry plays.
        for (auto& c : node.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "AudioManager")
                for (auto& s : c["sounds"]) clips.emplace(s["name"].get<std::string>(), s["clip"].get<std::string>());
        for (auto& child : node.value("children", nlohmann::json::array())) collect(child);
    };
    collect(login["root"]);
    // Default-built controllers supply the sound names they really use, so a renamed sound is
    // checked without editing this list.
    ludo::PlayerController token;
    ludo::DiceController dice;
    for (const std::string& name : {token.StepSound, token.HomeSound, token.DieSound, dice.rollSound, std::string("player_turn")}) {
        SCOPED_TRACE(name);
        // Must stop here if the name is missing: clips[name] would insert an empty clip, and the
        // path would then be the assets folder itself, which exists.
        ASSERT_TRUE(clips.count(name));
        EXPECT_TRUE(fs::exists(fs::path(testsupport::assetsDir()) / clips[name]));
    }
}
