/*
 * Recovers from a textured triangle list how the sprite is scaled, mirrored and turned, and
 * restates that as a rectangle copy. One triangle yields the sprite's axes in pixels; these are
 * split into an orientation made of mirrors and a swap, and a small remaining angle. The vertices
 * are then mapped into the oriented square to find the source rect and whether a mask is needed.
 * One mapping stands for the whole list, so all its triangles must share it.
 */
#include "app/SpritePlacement.h"

#include <algorithm>
#include <cmath>

namespace app {

using engine::Vec2;

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;
constexpr float kAngleEpsilon = 0.01f;  // degrees: closer to a quarter turn counts as one
constexpr float kCoverEpsilon = 1e-3f;

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// pixel = origin + u * du + v * dv, from the first triangle that spans an area of the sprite.
struct UvFrame {
    Vec2 origin, du, dv;
};

std::optional<UvFrame> frameOf(const std::vector<DrawVertex>& tris) {
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const DrawVertex &a = tris[i], &b = tris[i + 1], &c = tris[i + 2];
        Vec2 e1 = b.uv - a.uv, e2 = c.uv - a.uv;
        float det = cross(e1, e2);
        if (std::fabs(det) < 1e-9f) continue;
        Vec2 p1 = b.pos - a.pos, p2 = c.pos - a.pos;
        // Cramer's rule on p1 = du * e1.x + dv * e1.y and the same for p2; the skipped small
        // determinants are triangles without area in the sprite.
        Vec2 du = (p1 * e2.y - p2 * e1.y) * (1 / det);
        Vec2 dv = (p2 * e1.x - p1 * e2.x) * (1 / det);
        return UvFrame{a.pos - du * a.uv.x - dv * a.uv.y, du, dv};
    }
    return std::nullopt;
}

}  // namespace

Vec2 Orientation::toSprite(Vec2 st) const {
    Vec2 m{flipS ? 1 - st.x : st.x, flipT ? 1 - st.y : st.y};
    return swap ? Vec2{m.y, m.x} : m;
}

Vec2 Orientation::toVariant(Vec2 uv) const {
    // Undoes toSprite in reverse order, swap before mirrors. With flipS and swap, (0.2, 0.3) goes
    // to (0.3, 0.8) and comes back.
    Vec2 m = swap ? Vec2{uv.y, uv.x} : uv;
    return {flipS ? 1 - m.x : m.x, flipT ? 1 - m.y : m.y};
}

std::optional<SpritePlacement> placeSprite(const std::vector<DrawVertex>& tris) {
    auto frame = frameOf(tris);
    if (!frame) return std::nullopt;
    // The variant's axes on the display: the sprite's u axis turned back to the nearest quarter turn.
    float theta = std::atan2(frame->du.y, frame->du.x) / kDegrees;
    // The rest lies within 45 degrees either way: 100 degrees leaves 10, and the quarter turn goes
    // into the orientation.
    float rest = theta - 90.0f * std::round(theta / 90.0f);
    if (std::fabs(rest) < kAngleEpsilon) rest = 0;
    Vec2 e1{std::cos(rest * kDegrees), std::sin(rest * kDegrees)}, e2{-e1.y, e1.x};

    SpritePlacement out;
    float width = 0, height = 0;  // of the variant's unit square, pixels
    float a1 = dot(frame->du, e1), a2 = dot(frame->du, e2);
    float b1 = dot(frame->dv, e1), b2 = dot(frame->dv, e2);
    if (std::fabs(a1) >= std::fabs(a2)) {  // u runs along s
        out.orientation = {a1 < 0, b2 < 0, false};
        width = std::fabs(a1), height = std::fabs(b2);
    } else {                               // u runs along t
        // A clockwise quarter turn with du (0, 100) and dv (-50, 0) ends here: flipS and swap are
        // set, width is 50 and height 100.
        out.orientation = {b1 < 0, a2 < 0, true};
        width = std::fabs(b1), height = std::fabs(a2);
    }
    if (width <= 0 || height <= 0) return std::nullopt;

    Vec2 lo{1, 1}, hi{0, 0};
    float area = 0;
    out.mask.reserve(tris.size());
    for (std::size_t i = 0; i < tris.size(); ++i) {
        Vec2 st = out.orientation.toVariant(tris[i].uv);
        st = {std::clamp(st.x, 0.0f, 1.0f), std::clamp(st.y, 0.0f, 1.0f)};
        out.mask.push_back(st);
        lo = {std::min(lo.x, st.x), std::min(lo.y, st.y)};
        hi = {std::max(hi.x, st.x), std::max(hi.y, st.y)};
        if (i % 3 == 2) area += std::fabs(cross(out.mask[i - 1] - out.mask[i - 2], st - out.mask[i - 2])) / 2;
    }
    float box = (hi.x - lo.x) * (hi.y - lo.y);
    if (box <= 0) return std::nullopt;
    // A half-width fill covers its own box, so the source rect alone describes it; a circle covers
    // about 0.78 and keeps its mask. Areas are summed, so the triangles must not overlap.
    if (area >= box * (1 - kCoverEpsilon)) out.mask.clear();
    out.source = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};

    Vec2 origin = frame->origin + frame->du * out.orientation.toSprite({0, 0}).x +
                  frame->dv * out.orientation.toSprite({0, 0}).y;
    Vec2 mid{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
    // The turn is about dest's centre, so the centre is placed along the turned axes first and the
    // upright rect is laid around it.
    Vec2 centre = origin + e1 * (mid.x * width) + e2 * (mid.y * height);
    float w = out.source.w * width, h = out.source.h * height;
    out.dest = {centre.x - w / 2, centre.y - h / 2, w, h};
    out.angle = rest;
    return out;
}

}  // namespace app
