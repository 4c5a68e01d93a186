#pragma once

#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;

    void applyParams() override;
    void Awake() override;
    void OnDestroy() override;
    bool isOn() const { return isOn_; }
    void setIsOn(bool on);                 // runs the change listeners when it changed
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }
    ToggleGroup* group() const { return group_; }
    void setGroup(ToggleGroup* g);
    bool press();                          // a tap by the user

private:
    bool isOn_ = false;
    ToggleGroup* group_ = nullptr;
};

}  // namespace engine
