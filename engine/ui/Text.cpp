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
    auto o = p.value("overflow", std::string(overflow == TextOverflow::Ellipsis ? "ellipsis" : "wrap"));
    if (o != "wrap" && o != "ellipsis") throw LayoutError("Text overflow must be wrap or ellipsis, not " + o);
    overflow = o == "ellipsis" ? TextOverflow::Ellipsis : TextOverflow::Wrap;
    maxLines = p.value("maxLines", maxLines);
}

}  // namespace engine
