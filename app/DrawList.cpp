/*
 * Collects a frame's drawing steps in call order and reduces them to one number.
 * ClientApp::render() builds a list each time, compares its hash with that of the last painted
 * one, and skips the painting when they match and nothing forces it. Polygons and texts that would
 * show nothing are left out, so they cannot cause a repaint.
 */
#include "app/DrawList.h"

#include <cstring>

namespace app {

namespace {

struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void f(float v) { bytes(&v, sizeof v); }
    // The length closes each string, so "ab" then "c" does not feed the same bytes as "a" then
    // "bc".
    void s(const std::string& v) { bytes(v.data(), v.size()); f(static_cast<float>(v.size())); }
    void c(engine::Color k) { f(k.r), f(k.g), f(k.b), f(k.a); }
};

}  // namespace

void DrawList::polygon(std::vector<DrawVertex> triangles, engine::Color color, std::string texture,
                       std::uint64_t textureVersion) {
    if (triangles.empty() || color.a <= 0) return;
    DrawOp op;
    op.kind = DrawOp::Kind::Polygon;
    op.triangles = std::move(triangles);
    op.color = color;
    op.texture = std::move(texture);
    op.textureVersion = textureVersion;
    ops_.push_back(std::move(op));
}

void DrawList::text(std::string text, int pixelSize, bool bold, engine::Vec2 at, engine::Color color, float angle) {
    if (text.empty() || color.a <= 0 || pixelSize <= 0) return;
    DrawOp op;
    op.kind = DrawOp::Kind::Text;
    op.text = std::move(text);
    op.pixelSize = pixelSize;
    op.bold = bold;
    op.at = at;
    op.color = color;
    op.angle = angle;
    ops_.push_back(std::move(op));
}

void DrawList::clip(engine::Rect r) {
    DrawOp op;
    op.kind = DrawOp::Kind::Clip;
    op.clip = r;
    ops_.push_back(std::move(op));
}

void DrawList::rect(engine::Rect r, engine::Color color) {
    engine::Vec2 a{r.x, r.y}, b{r.x + r.w, r.y}, c{r.x + r.w, r.y + r.h}, d{r.x, r.y + r.h};
    // Triangles a-b-c and a-c-d share a diagonal. For {10, 20, 30, 40}, a is (10, 20) and c is
    // (40, 60).
    polygon({{a, {0, 0}}, {b, {1, 0}}, {c, {1, 1}}, {a, {0, 0}}, {c, {1, 1}}, {d, {0, 1}}}, color);
}

// A field added to DrawOp has to be added here too, or a change in it alone would not repaint the
// window.
std::uint64_t DrawList::hash() const {
    Fnv h;
    for (auto& op : ops_) {
        auto kind = static_cast<int>(op.kind);
        h.bytes(&kind, sizeof kind);
        h.c(op.color);
        for (auto& v : op.triangles) h.f(v.pos.x), h.f(v.pos.y), h.f(v.uv.x), h.f(v.uv.y);
        h.s(op.texture);
        // A new version under the same texture name changes the hash too.
        h.bytes(&op.textureVersion, sizeof op.textureVersion);
        h.s(op.text);
        h.f(static_cast<float>(op.pixelSize)), h.f(op.bold ? 1 : 0), h.f(op.at.x), h.f(op.at.y), h.f(op.angle);
        h.f(op.clip.x), h.f(op.clip.y), h.f(op.clip.w), h.f(op.clip.h);
    }
    return h.h;
}

}  // namespace app
