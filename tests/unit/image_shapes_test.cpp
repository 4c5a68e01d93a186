// The outlines the renderer fills for each image shape: which corners of the element's rect
// they cover.

#include <gtest/gtest.h>

#include "app/Shapes.h"
#include "engine/Params.h"

namespace {

using engine::Shape;
using engine::Vec2;

// Inside a convex outline, whichever way round it runs.
bool inside(const app::UnitPolygon& poly, Vec2 p) {
    // Walks the edges and notes on which side of each the point lies; the point is outside as soon
    // as two edges disagree. In the unit square, (0.5, -0.1) gives -0.1 for the top edge and +0.5
    // for the right one.
    int sign = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // On the edge's own line, or a repeated outline point: neither side, so it must not set
        // the sign.
        if (cross == 0) continue;
        int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

TEST(ImageShapes, EachShapeCoversTheCornersItKeepsSquare) {
    struct Case {
        const char* name;
        Shape shape;
        bool topLeft, topRight, bottomRight, bottomLeft;
    } cases[] = {
        {"rect", Shape::Rect, true, true, true, true},
        {"rounded", Shape::RoundedRect, false, false, false, false},
        {"sheet", Shape::Sheet, false, false, true, true},  // lies on the bottom edge
    };
    // A fraction of the size, so at 300 by 120 the probe lies 3 across and 1.2 down from its
    // corner.
    const float e = 0.01f;  // u right, v down
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Image image;
        // The case's name doubles as the shape parameter, so it must be a spelling the image
        // accepts.
        image.setParams(engine::Params(nlohmann::json{{"shape", c.name}}));
        image.applyParams();
        ASSERT_EQ(image.shape, c.shape);
        for (Vec2 size : {Vec2{1080, 900}, Vec2{300, 120}}) {
            auto outline = app::shapeOutline(c.shape, size);
            EXPECT_TRUE(inside(outline, {0.5f, 0.5f}));
            EXPECT_EQ(inside(outline, {e, e}), c.topLeft);
            EXPECT_EQ(inside(outline, {1 - e, e}), c.topRight);
            EXPECT_EQ(inside(outline, {1 - e, 1 - e}), c.bottomRight);
            EXPECT_EQ(inside(outline, {e, 1 - e}), c.bottomLeft);
            // The probes above would miss an outline that bulges past the rect.
            for (Vec2 p : outline) {
                EXPECT_GE(p.x, 0);
                EXPECT_LE(p.x, 1);
                EXPECT_GE(p.y, 0);
                EXPECT_LE(p.y, 1);
            }
        }
    }
}

}  // namespace
