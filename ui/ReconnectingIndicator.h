#pragma once
// Shows its indicator element while the realtime channel, once opened, is down, and hides it
// when the channel opens again.

#include "engine/Component.h"

namespace ui {

class ReconnectingIndicator : public engine::Component {
public:
    engine::Element* indicator = nullptr;

    void Awake() override;
    void Update(float dt) override;
};

}  // namespace ui
