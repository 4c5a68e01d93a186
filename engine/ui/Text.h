#pragma once
// A text label. `<color=#rrggbb>...</color>` markup is kept in the text; the renderer reads it.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

// At most `maxChars` characters of `text`, cut on a character boundary and ended with "…" when
// longer.
std::string cutToChars(std::string_view text, std::size_t maxChars);

class Text : public Component {
public:
    std::string text;
    Color color{0, 0, 0, 1};
    float fontSize = 36;
    bool bold = false;
    TextAlign align = TextAlign::Center;

    void applyParams() override;
    // Outside text of any size: kept up to the most characters this label's box could show at
    // its font size, cut on a character boundary and ended with "…" when longer.
    void setFitted(std::string_view outside);
    std::size_t capacity() const;
    float opacity() const { return color.a; }
    void setOpacity(float a) { color.a = a; }
};

}  // namespace engine
