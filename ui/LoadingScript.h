#pragma once
// Animates the dots of a "Loading" text once a second.

#include "engine/Component.h"

namespace engine {
class Text;
}

namespace ui {

class LoadingScript : public engine::Component {
public:
    int count = 0;
    void Awake() override;
    void OnEnable() override;

private:
    engine::Text* loadingText_ = nullptr;
};

}  // namespace ui
