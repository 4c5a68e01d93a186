#pragma once
// Where a textured triangle list lands, in the terms every SDL renderer draws the same way,
// the software one included: a copy of the sprite turned by quarter turns and mirrored as the
// element is (a variant, made once), a source rect of that variant, a destination rect and
// the rest of the element's turn (0 unless it is turned by other than quarter turns). Drawing
// textured triangles, or copies flipped by the renderer, reads outside the texture in SDL's
// software renderer; a plain copy of a variant does not.

#include <optional>
#include <vector>

#include "app/DrawList.h"

namespace app {

// How a variant's unit square (s right, t down) maps onto the sprite's (u right, v down):
// s and t are mirrored first, then swapped.
struct Orientation {
    bool flipS = false, flipT = false, swap = false;
    engine::Vec2 toSprite(engine::Vec2 st) const;
    engine::Vec2 toVariant(engine::Vec2 uv) const;
    bool identity() const { return !flipS && !flipT && !swap; }
    int code() const { return (flipS ? 1 : 0) | (flipT ? 2 : 0) | (swap ? 4 : 0); }
};

struct SpritePlacement {
    Orientation orientation;
    engine::Rect source;              // of the variant's unit square
    engine::Rect dest;                // pixels, before `angle`
    float angle = 0;                  // degrees clockwise about dest's centre
    std::vector<engine::Vec2> mask;   // triangles in the variant's unit square; empty: all of `source` shows
};

// Null for a list that covers no area.
std::optional<SpritePlacement> placeSprite(const std::vector<DrawVertex>& triangles);

}  // namespace app
