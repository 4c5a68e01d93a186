#pragma once
// Mutually exclusive toggles: at most one is on.

#include <vector>

#include "engine/Component.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    void applyParams() override;
    void add(Toggle& t);
    void remove(Toggle& t);
    void notifyOn(Toggle& on);  // turns the others off
    void SetAllTogglesOff(bool sendCallback = true);
    bool anyTogglesOn() const;
    Toggle* firstActiveToggle() const;
    const std::vector<Toggle*>& toggles() const { return toggles_; }

private:
    std::vector<Toggle*> toggles_;
};

}  // namespace engine
