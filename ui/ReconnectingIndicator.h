#pragma once
// Shows its indicator element while the realtime channel, once opened, is down ("Reconnecting..."),
// and when it opens again says so for a moment ("Connected again") before hiding it. An element
// named by "supersededBy" (the "No connection" bar) says it instead while shown.

#include <string>

#include "engine/Math.h"
#include "engine/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace ui {

class ReconnectingIndicator : public engine::Component {
public:
    static constexpr float kBackShownSeconds = 2.0f;
    engine::Element* indicator = nullptr;
    engine::Element* supersededBy = nullptr;

    void Awake() override;
    void Update(float dt) override;

private:
    void show(bool down);
    engine::Text* label_ = nullptr;
    engine::Image* banner_ = nullptr;
    std::string downText_;
    engine::Color downColor_{};
    bool wasDown_ = false;
    float backFor_ = 0;  // seconds the "back" notice stays
};

}  // namespace ui
