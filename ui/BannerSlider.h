#pragma once
// Moves a banner list on by one page every few seconds.

#include "engine/Component.h"

namespace engine {
class ScrollList;
}

namespace ui {

class BannerSlider : public engine::Component {
public:
    float DelayForScroll = 3;
    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine Slide();
    engine::ScrollList* scrollView_ = nullptr;
};

}  // namespace ui
