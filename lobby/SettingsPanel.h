#pragma once
// The menu's Settings screen: the sound switch (the stored "audio" preference, 1 on, 0 off)
// shown as it is stored each time the screen opens. Its Log out button is the profile's.

#include "engine/Component.h"

namespace engine {
class Text;
class Toggle;
}  // namespace engine

namespace lobby {

class SettingsPanel : public engine::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnSoundChanged(bool on);

private:
    void showSound(bool on);
    engine::Toggle* soundToggle_ = nullptr;
    engine::Text* soundState_ = nullptr;
};

}  // namespace lobby
