/*
 * Switches toggles and keeps a group to one choice. A toggle joins its group in Awake and leaves
 * it in OnDestroy, because the group holds plain pointers. Switching one on makes the group switch
 * the others off before the toggle's own listeners run.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/Params.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::applyParams() {
    Selectable::applyParams();
    // Writes the field directly, so neither the group nor the listeners hear of it.
    isOn_ = params().value("isOn", isOn_);
}

void Toggle::Awake() {
    auto g = params().find("group");
    if (g != params().end() && g->is_string()) setGroup(&ref<ToggleGroup>("group"));
}

void Toggle::OnDestroy() { setGroup(nullptr); }

void Toggle::setGroup(ToggleGroup* g) {
    if (group_) group_->remove(*this);
    group_ = g;
    if (group_) group_->add(*this);
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    if (!on && group_ && !group_->allowSwitchOff) return;  // the group keeps one on
    // Set before the group is told, so that the other toggles' listeners already see this one on.
    isOn_ = on;
    if (on && group_) group_->notifyOn(*this);
    onValueChanged.invoke(isOn_);
}

bool Toggle::press() {
    if (!canOperate()) return false;
    select(&element());
    setIsOn(!isOn_);
    return true;
}

void ToggleGroup::applyParams() { allowSwitchOff = params().value("allowSwitchOff", allowSwitchOff); }

void ToggleGroup::add(Toggle& t) {
    if (std::find(toggles_.begin(), toggles_.end(), &t) == toggles_.end()) toggles_.push_back(&t);
}

void ToggleGroup::remove(Toggle& t) { std::erase(toggles_, &t); }

void ToggleGroup::notifyOn(Toggle& on) {
    // Listeners run inside the loop and may change the group's membership, which would invalidate
    // iterators into toggles_.
    auto snapshot = toggles_;
    for (auto* t : snapshot) {
        if (t == &on || !t->isOn()) continue;
        // setIsOn would refuse this in a group that does not allow switching off.
        t->setIsOnWithoutNotify(false);
        t->onValueChanged.invoke(false);
    }
}

// Bypasses allowSwitchOff, so it can leave the group with none on.
void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    auto snapshot = toggles_;
    for (auto* t : snapshot) {
        if (!t->isOn()) continue;
        t->setIsOnWithoutNotify(false);
        if (sendCallback) t->onValueChanged.invoke(false);
    }
}

bool ToggleGroup::anyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn(); });
}

Toggle* ToggleGroup::firstActiveToggle() const {
    for (auto* t : toggles_)
        if (t->isOn()) return t;
    return nullptr;
}

}  // namespace engine
