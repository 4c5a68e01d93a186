/*
 * Collects drawing as a list of ops in call order, since later ops paint over earlier ones and a
 * clip op governs what follows it. Calls that could show nothing, such as empty text or a fully
 * transparent colour, add no op, which also keeps them from making two frames differ.
 */
#include "app/DrawList.h"

namespace app {

bool operator==(const DrawOp& a, const DrawOp& b) {
    auto sameRect = [](const engine::Rect& p, const engine::Rect& q) { return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h; };
    // Each field is compared whatever the kind, as unused ones keep their defaults; the cheap ones
    // come first.
    return a.kind == b.kind && a.color == b.color && a.textureVersion == b.textureVersion && a.pixelSize == b.pixelSize &&
           a.bold == b.bold && a.at == b.at && a.angle == b.angle && sameRect(a.clip, b.clip) && a.triangles == b.triangles &&
           a.texture == b.texture && a.text == b.text;
}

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
    // {10, 20, 30, 40} gives corners (10,20), (40,20), (40,60) and (10,60), split into triangles
    // a-b-c and a-c-d.
    engine::Vec2 a{r.x, r.y}, b{r.x + r.w, r.y}, c{r.x + r.w, r.y + r.h}, d{r.x, r.y + r.h};
    polygon({{a, {0, 0}}, {b, {1, 0}}, {c, {1, 1}}, {a, {0, 0}}, {c, {1, 1}}, {d, {0, 1}}}, color);
}

}  // namespace app
