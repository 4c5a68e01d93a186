/*
 * Builds image shapes as convex polygons in unit coordinates and turns them into plain triangle
 * lists, three points per triangle. `shapeOutline` makes the polygon, which then goes to
 * `filledTriangles` for the visible part of a fill or to `outlineRing` for a border. The functions
 * keep no state, and both consumers rely on the outline being convex and around the centre (0.5,
 * 0.5).
 */
#include "app/Shapes.h"

#include <algorithm>
#include <cmath>

namespace app {

using engine::Vec2;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kCircleSegments = 48;
constexpr int kCornerSegments = 8;
// Steps for a full turn, so a radial fill advances by about 5 degrees at a time.
constexpr int kRadialSteps = 72;
constexpr float kCornerRadius = 0.2f;  // of the shorter side

// Triangles share the first point, which covers the polygon correctly only if it is convex. Fewer
// than three points give nothing.
void fan(const UnitPolygon& poly, std::vector<Vec2>& out) {
    for (std::size_t i = 1; i + 1 < poly.size(); ++i) {
        out.push_back(poly[0]);
        out.push_back(poly[i]);
        out.push_back(poly[i + 1]);
    }
}

// Keeps the side where `inside` holds (Sutherland-Hodgman against one line).
template <typename Inside, typename Cross>
UnitPolygon clip(const UnitPolygon& poly, Inside inside, Cross cross) {
    // An edge adds its start when that is inside, and a crossing when its ends lie on different
    // sides. `cross` is therefore never called for an edge parallel to the cut, which keeps its
    // divisor non-zero.
    UnitPolygon out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        bool ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        if (ia != ib) out.push_back(cross(a, b));
    }
    return out;
}

// Where a ray from the centre at `angle` (clockwise from the top) leaves the convex outline.
Vec2 rayExit(const UnitPolygon& poly, float angle) {
    Vec2 o{0.5f, 0.5f}, d{std::sin(angle), -std::cos(angle)};
    float best = 1e9f;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        Vec2 e = b - a;
        // Cross product of ray and edge; near zero means parallel, with no single meeting point.
        // Below, `t` is the distance along the ray and `s` the position along the edge, with a
        // small tolerance so that a ray through a corner is not missed.
        float den = d.x * e.y - d.y * e.x;
        if (std::fabs(den) < 1e-9f) continue;
        Vec2 ao = a - o;
        float t = (ao.x * e.y - ao.y * e.x) / den;
        float s = (ao.x * d.y - ao.y * d.x) / den;
        if (t > 0 && s >= -1e-5f && s <= 1 + 1e-5f) best = std::min(best, t);
    }
    return best < 1e9f ? o + d * best : o;
}

}  // namespace

UnitPolygon shapeOutline(engine::Shape shape, Vec2 size) {
    UnitPolygon p;
    if (shape == engine::Shape::Circle) {
        for (int i = 0; i < kCircleSegments; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / kCircleSegments;
            p.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        return p;
    }
    if (shape == engine::Shape::Rect || size.x <= 0 || size.y <= 0) return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The radius is set in the rect's own units, then divided per axis so corners stay round after
    // stretching. For 200 by 100 it is 20, giving `ru` 0.1 and `rv` 0.2.
    float r = kCornerRadius * std::min(size.x, size.y);
    float ru = r / size.x, rv = r / size.y;
    // Top-right, bottom-right, bottom-left, top-left.
    const Vec2 centres[4] = {{1 - ru, rv}, {1 - ru, 1 - rv}, {ru, 1 - rv}, {ru, rv}};
    for (int corner = 0; corner < 4; ++corner) {
        if (shape == engine::Shape::Sheet && (corner == 1 || corner == 2)) {  // square at the bottom
            p.push_back({corner == 1 ? 1.0f : 0.0f, 1.0f});
            continue;
        }
        for (int i = 0; i <= kCornerSegments; ++i) {
            // Each corner sweeps a quarter turn clockwise; corner 0 runs from -90 to 0 degrees,
            // from the top edge to the right one.
            float a = kPi / 2 * (static_cast<float>(corner) - 1 + static_cast<float>(i) / kCornerSegments);
            p.push_back({centres[corner].x + ru * std::cos(a), centres[corner].y + rv * std::sin(a)});
        }
    }
    return p;
}

std::vector<Vec2> filledTriangles(const UnitPolygon& outline, engine::FillMethod method, float amount) {
    std::vector<Vec2> out;
    float f = std::clamp(amount, 0.0f, 1.0f);
    if (method == engine::FillMethod::None || f >= 1) {
        fan(outline, out);
        return out;
    }
    if (f <= 0) return out;
    if (method == engine::FillMethod::Horizontal) {
        fan(clip(outline, [f](Vec2 p) { return p.x <= f; },
                 [f](Vec2 a, Vec2 b) { return a + (b - a) * ((f - a.x) / (b.x - a.x)); }), out);
    } else if (method == engine::FillMethod::Vertical) {
        // v grows downwards, so an amount of 0.25 keeps the points with v of at least 0.75.
        float top = 1 - f;
        fan(clip(outline, [top](Vec2 p) { return p.y >= top; },
                 [top](Vec2 a, Vec2 b) { return a + (b - a) * ((top - a.y) / (b.y - a.y)); }), out);
    } else {
        // A quarter fill takes 18 steps. Each adds a triangle from the centre to two neighbouring
        // exit points.
        int steps = std::max(2, static_cast<int>(std::ceil(kRadialSteps * f)));
        Vec2 prev = rayExit(outline, 0);
        for (int i = 1; i <= steps; ++i) {
            Vec2 next = rayExit(outline, 2 * kPi * f * static_cast<float>(i) / static_cast<float>(steps));
            out.push_back({0.5f, 0.5f});
            out.push_back(prev);
            out.push_back(next);
            prev = next;
        }
    }
    return out;
}

std::vector<Vec2> outlineRing(const UnitPolygon& outline, float widthU, float widthV) {
    std::vector<Vec2> out;
    auto inner = [&](Vec2 p) {
        Vec2 d = p - Vec2{0.5f, 0.5f};
        // Length is scaled so that a point on the circle has 1 and moves inwards by exactly the
        // given width. A rect's corner has about 1.41, so it moves about 0.71 of the width on each
        // axis.
        float len = std::hypot(d.x / 0.5f, d.y / 0.5f);
        if (len <= 0) return p;
        return Vec2{p.x - d.x / len * 2 * widthU, p.y - d.y / len * 2 * widthV};
    };
    for (std::size_t i = 0; i < outline.size(); ++i) {
        Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        Vec2 ia = inner(a), ib = inner(b);
        // Two triangles fill the strip between an outer edge and its inner copy.
        out.insert(out.end(), {a, b, ib, a, ib, ia});
    }
    return out;
}

}  // namespace app
