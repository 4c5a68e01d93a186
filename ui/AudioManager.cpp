/*
 * Plays and stops sounds by name. Awake claims the single instance and reads the sound list from
 * the layout, then Start opens a channel for each entry, and PlaySound and StopSound search that
 * list.
 */
#include "ui/AudioManager.h"

#include "core/Services.h"
#include "engine/Params.h"
#include "engine/Stage.h"
#include "platform/PreferenceStore.h"

namespace ui {

void AudioManager::Awake() {
    // A duplicate reads no sounds and opens no channels.
    duplicate_ = !engine::keepOnlyInstance(instance, *this);
    if (duplicate_) return;
    for (auto& s : params().value("sounds", nlohmann::json::array())) {
        Sound sound;
        sound.name = s.value("name", "");
        sound.settings.clip = s.value("clip", "");
        sound.settings.volume = s.value("volume", 0.0f);
        sound.settings.loop = s.value("loop", false);
        sound.settings.pitch = s.value("pitch", 1.0f);
        sounds.push_back(std::move(sound));
    }
}

void AudioManager::Start() {
    if (duplicate_) return;
    auto* device = core::services().audio;
    if (!device) return;  // no sound output: every entry stays without a channel
    for (auto& s : sounds) s.source = device->createChannel(s.settings);
}

void AudioManager::OnDestroy() {
    // Only the holder clears the pointer, so a duplicate's end leaves the real instance in place.
    if (instance == this) instance = nullptr;
}

void AudioManager::PlaySound(const std::string& soundName) {
    // An unset preference counts as on. StopSound does not look at it, so a sound already playing
    // can still be stopped after audio is turned off.
    if (core::prefs().getInt("audio", 1) != 1) return;
    for (auto& s : sounds) {
        if (s.name != soundName || !s.source) continue;
        s.source->play();
        return;
    }
}

void AudioManager::StopSound(const std::string& soundName) {
    for (auto& s : sounds) {
        // Entries that are not playing are passed over, so among equal names the first one playing
        // is stopped.
        if (s.name != soundName || !s.source || !s.source->isPlaying()) continue;
        s.source->stop();
        return;
    }
}

}  // namespace ui
