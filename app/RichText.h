#pragma once
// The `<color=...>...</color>` markup of texts: runs of text with the colour each is drawn in.

#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace app {

struct TextRun {
    std::string text;
    std::optional<engine::Color> color;  // none: the text's own colour
};

// Tags nest; an unknown or malformed tag is kept as plain text.
std::vector<TextRun> parseRichText(const std::string& text);

// "#rgb", "#rrggbb", "#rrggbbaa" or a colour name ("red", "white", ...).
std::optional<engine::Color> parseMarkupColor(const std::string& value);

}  // namespace app
