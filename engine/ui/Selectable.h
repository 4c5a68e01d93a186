#pragma once
// Base of the controls a user can operate; keeps the currently selected element.

#include "engine/Component.h"

namespace engine {

class Selectable : public Component {
public:
    bool interactable = true;
    void applyParams() override;
    bool canOperate() const { return interactable && isActiveAndEnabled() && !element().destroyedOrPending(); }

    static Element* currentSelected() { return selected_.get(); }
    static void select(Element* e) { selected_ = e ? e->weak() : WeakElement{}; }

private:
    static inline WeakElement selected_;
};

}  // namespace engine
