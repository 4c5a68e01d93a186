#pragma once
// Outlines of the image shapes in unit coordinates (u right, v down, 0..1 across the element's
// rect), cut by the image's fill, as triangle lists.

#include <vector>

#include "engine/Math.h"
#include "engine/ui/Image.h"

namespace app {

using UnitPolygon = std::vector<engine::Vec2>;

// Convex outline of a shape on a rect of `size` (rounded corners keep their roundness).
UnitPolygon shapeOutline(engine::Shape shape, engine::Vec2 size);
// The part of the outline the fill shows, as triangles: horizontal from the left, vertical from
// the bottom, radial clockwise from the top.
std::vector<engine::Vec2> filledTriangles(const UnitPolygon& outline, engine::FillMethod method, float amount);
// A ring just inside the outline, `width` in units of the rect.
std::vector<engine::Vec2> outlineRing(const UnitPolygon& outline, float widthU, float widthV);

}  // namespace app
