#pragma once
// What the other screens ask of the main menu (its analytics, its avatars, its panels), and the
// stake it funds. The menu registers itself while it exists: `instance` is null before the menu
// has woken and after it is destroyed, so every caller checks it.

#include <string>

#include "core/Money.h"

namespace engine {
class Element;
}

namespace core {

class MainMenu {
public:
    static inline MainMenu* instance = nullptr;
    // The amount the add-cash prompt of a stake asks for (lobby::BetAddCash sets it); zero until
    // a stake has needed one.
    static inline Money stakeToAdd;

    virtual ~MainMenu() = default;
    virtual void FirebaseAnalytics_Events(const std::string& Event_Name, const std::string& Event_Value, int Event_Amount) = 0;
    // The wallet panel over the menu, the add-cash panel closed (after a recharge).
    virtual void showWalletPanel() = 0;
    // The wallet strip (balances and their buttons) shown again, as a closed screen leaves it.
    virtual void showWalletStrip() = 0;
    // Shows avatar `index` of the menu's set under `avatar`; false when there is no such avatar.
    virtual bool showAvatar(int index, engine::Element& avatar) const = 0;
};

}  // namespace core
