#pragma once
// A text label. `<color=#rrggbb>...</color>` markup is kept in the text; the renderer reads it.

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

class Text : public Component {
public:
    std::string text;
    Color color{0, 0, 0, 1};
    float fontSize = 36;
    bool bold = false;
    TextAlign align = TextAlign::Center;

    void applyParams() override;
    float opacity() const { return color.a; }
    void setOpacity(float a) { color.a = a; }
};

}  // namespace engine
