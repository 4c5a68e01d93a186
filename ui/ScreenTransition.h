#pragma once
// A screen transition of the layout: playing it shows and hides the panels it names, fading
// the shown ones in.

#include <vector>

#include "engine/Component.h"

namespace ui {

class ScreenTransition : public engine::Component {
public:
    void Awake() override;
    void Play();
    int timesPlayed() const { return played_; }

private:
    std::vector<engine::Element*> show_;
    std::vector<engine::Element*> hide_;
    int played_ = 0;
};

}  // namespace ui
