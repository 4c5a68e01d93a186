#pragma once
// A text label. `<color=#rrggbb>...</color>` markup is kept in the text; the renderer reads it.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
// Wrap: as many lines as the text needs. Ellipsis: at most `maxLines` lines (one when 0), the
// last one shortened with "…" when the text does not fit (see TextFit.h).
enum class TextOverflow { Wrap, Ellipsis };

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
    TextOverflow overflow = TextOverflow::Wrap;
    int maxLines = 0;

    // The lines a text may take: 0 for no limit.
    int lineLimit() const { return overflow == TextOverflow::Ellipsis ? (maxLines > 0 ? maxLines : 1) : 0; }

    void applyParams() override;
    // Outside text of any size: kept up to the most characters this label's box could show at
    // its font size, cut on a character boundary and ended with "…" when longer.
    void setFitted(std::string_view outside);
    std::size_t capacity() const;
    float opacity() const { return color.a; }
    void setOpacity(float a) { color.a = a; }
};

}  // namespace engine
