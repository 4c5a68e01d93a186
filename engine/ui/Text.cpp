/*
 * Loads a label's settings and bounds the length of outside text. setFitted takes a generous
 * character count from capacity, based on box and font size, and cutToChars cuts there; the count
 * is an upper bound, not an exact fit.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/Element.h"
#include "engine/Params.h"
#include "engine/ui/LayoutParams.h"

namespace engine {

void Text::applyParams() {
    auto& p = params();
    text = p.value("text", text);
    color = colorParam(p, "color", color);
    fontSize = p.value("fontSize", fontSize);
    bold = p.value("bold", bold);
    auto a = p.value("align", std::string("center"));
    align = a == "left" ? TextAlign::Left : a == "right" ? TextAlign::Right : TextAlign::Center;
    // The current mode is the default, so a missing key keeps it, whereas a missing align means
    // centre.
    auto o = p.value("overflow", std::string(overflow == TextOverflow::Ellipsis ? "ellipsis" : "wrap"));
    if (o != "wrap" && o != "ellipsis") throw LayoutError("Text overflow must be wrap or ellipsis, not " + o);
    overflow = o == "ellipsis" ? TextOverflow::Ellipsis : TextOverflow::Wrap;
    maxLines = p.value("maxLines", maxLines);
}

}  // namespace engine

namespace engine {

namespace {
constexpr float kNarrowestGlyph = 0.25f;    // of the font size: more glyphs than any real line holds
constexpr std::size_t kMinCapacity = 64;  // a label without a box still shows a short text whole
}  // namespace

std::size_t Text::capacity() const {
    // Keeps a zero or negative font size out of the divisions below.
    float em = std::max(fontSize, 1.0f);
    Vec2 box = element().size;
    auto perLine = static_cast<std::size_t>(std::max(0.0f, std::ceil(box.x / (em * kNarrowestGlyph))));
    // A 200 by 50 box at size 40 gives 200 / 10 = 20 a line and 2 + 1 lines, so 60, which the
    // minimum raises to 64.
    auto lines = static_cast<std::size_t>(std::max(0.0f, std::ceil(box.y / em))) + 1;
    return std::max(kMinCapacity, perLine * lines);
}

std::string cutToChars(std::string_view text, std::size_t maxChars) {
    std::size_t chars = 0, cut = 0;
    for (; cut < text.size(); ++cut) {
        if ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) continue;  // inside a character
        // Stops at the start of the first character too many, so a text of exactly maxChars
        // reaches the end and gets no ellipsis.
        if (chars++ == maxChars) break;
    }
    std::string out(text.substr(0, cut));
    if (cut < text.size()) out += "…";
    return out;
}

void Text::setFitted(std::string_view outside) { text = cutToChars(outside, capacity()); }

}  // namespace engine
