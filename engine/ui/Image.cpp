/*
 * Fills an image's fields from its layout parameters. A missing key leaves most of them as they
 * were, but the fill method and shape fall back to None and Rect.
 */
#include "engine/ui/Image.h"

#include "engine/Params.h"
#include "engine/ui/LayoutParams.h"

namespace engine {

void Image::applyParams() {
    auto& p = params();
    sprite = p.value("sprite", sprite);
    color = colorParam(p, "color", color);
    fillAmount = p.value("fillAmount", fillAmount);
    auto m = p.value("fill", std::string("none"));
    // An unknown word is not reported: it ends as None here and as Rect below.
    fillMethod = m == "horizontal" ? FillMethod::Horizontal
               : m == "vertical"   ? FillMethod::Vertical
               : m == "radial"     ? FillMethod::Radial
                                   : FillMethod::None;
    auto s = p.value("shape", std::string("rect"));
    shape = s == "rounded" ? Shape::RoundedRect
          : s == "sheet"   ? Shape::Sheet
          : s == "circle"  ? Shape::Circle
          : s == "ring"    ? Shape::Ring
                           : Shape::Rect;
    raycastTarget = p.value("raycastTarget", raycastTarget);
}

}  // namespace engine
