/*
 * Keeps the sound switch, its On/Off label and the stored preference in step: OnEnable reads the
 * store into the widgets, and OnSoundChanged writes a new choice back.
 */
#include "lobby/SettingsPanel.h"

#include "core/Services.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "platform/PreferenceStore.h"

namespace lobby {

namespace {
constexpr const char* kAudioKey = "audio";
}

void SettingsPanel::Awake() {
    soundToggle_ = &ref<engine::Toggle>("SoundToggle");
    soundState_ = &ref<engine::Text>("SoundState");
    bindHandler("OnSoundChanged", [this](const std::string& on) { OnSoundChanged(on == "true"); });
}

void SettingsPanel::OnEnable() {
    // With nothing stored the sound counts as on.
    bool on = core::prefs().getInt(kAudioKey, 1) == 1;
    // Set without notifying, so showing the stored value is not taken for a change and written
    // again.
    soundToggle_->setIsOnWithoutNotify(on);
    showSound(on);
}

void SettingsPanel::OnSoundChanged(bool on) {
    core::prefs().setInt(kAudioKey, on ? 1 : 0);
    showSound(on);
}

void SettingsPanel::showSound(bool on) { soundState_->text = on ? "On" : "Off"; }

}  // namespace lobby
