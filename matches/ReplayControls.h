#pragma once
// The replay's bar over the match screen: what happened last in words, play and pause, a step
// to the next move, x1 and x4, and the way back to the menu; under it a layer that keeps taps
// off the board. Ends the replay when the screen goes.

#include "engine/Component.h"

namespace engine {
class Text;
}

namespace matches {

class ReplayControls : public engine::Component {
public:
    static inline ReplayControls* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void showCaption(const std::string& text);

private:
    void refresh();
    engine::Text *caption_ = nullptr, *playLabel_ = nullptr, *speedLabel_ = nullptr;
};

}  // namespace matches
