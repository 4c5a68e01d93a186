#pragma once
// The match's sounds go through the one sound manager; silent when there is none.

#include <string>

#include "ui/AudioManager.h"

namespace ludo {

inline void playSound(const std::string& name) {
    if (auto* audio = ui::AudioManager::getInstance()) audio->PlaySound(name);
}

}  // namespace ludo
