#pragma once
// A picture or a plain rectangle: tint colour with opacity, and a fill amount.

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial };
// Ring: the edge of a circle, a seventh of its size wide (a mark around a round thing).
// Sheet: rounded at the top only, for a panel that lies on the screen's bottom edge.
enum class Shape { Rect, RoundedRect, Circle, Ring, Sheet };

class Image : public Component {
public:
    std::string sprite;       // asset name or a downloaded picture's key; empty: a plain shape
    Color color{1, 1, 1, 1};  // tint; alpha is the opacity
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;     // 0..1
    Shape shape = Shape::Rect;
    bool raycastTarget = true;

    void applyParams() override;
    float opacity() const { return color.a; }
    void setOpacity(float a) { color.a = a; }
};

}  // namespace engine
