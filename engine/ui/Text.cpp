/*
 * Loads a label's text and style from its layout parameters. Absent keys keep current values,
 * except "align", which goes back to centre when absent or unknown.
 */
#include "engine/ui/Text.h"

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
}

}  // namespace engine
