#pragma once
// One frame's drawing as plain data: filled polygons (plain or textured), text pieces and clip
// changes, in pixels. The main loop compares a frame's list with the last one shown and skips
// presenting frames that look the same.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/View.h"

namespace app {

struct DrawVertex {
    engine::Vec2 pos;  // pixels
    engine::Vec2 uv;   // texture coordinates, 0..1
    friend bool operator==(const DrawVertex&, const DrawVertex&) = default;
};

struct DrawOp {
    enum class Kind { Polygon, Text, Clip };
    Kind kind = Kind::Polygon;
    engine::Color color;
    // Polygon: a triangle list; `texture` names a sprite, empty for a plain fill.
    std::vector<DrawVertex> triangles;
    std::string texture;
    std::uint64_t textureVersion = 0;  // a picture's bytes changed under the same name
    // Text: one piece in one font, its top-left corner at `at`, rotated about its centre.
    std::string text;
    int pixelSize = 0;
    bool bold = false;
    engine::Vec2 at;
    float angle = 0;  // degrees clockwise, as SDL takes them
    // Clip: where the following ops may draw.
    engine::Rect clip;

    friend bool operator==(const DrawOp& a, const DrawOp& b);
};

class DrawList {
public:
    void clear() { ops_.clear(); }
    void polygon(std::vector<DrawVertex> triangles, engine::Color color, std::string texture = {},
                 std::uint64_t textureVersion = 0);
    void text(std::string text, int pixelSize, bool bold, engine::Vec2 at, engine::Color color, float angle = 0);
    void clip(engine::Rect r);
    void rect(engine::Rect r, engine::Color color);  // axis-aligned fill in pixels

    const std::vector<DrawOp>& ops() const { return ops_; }

private:
    std::vector<DrawOp> ops_;
};

}  // namespace app
