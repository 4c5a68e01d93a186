#pragma once
// Where elements land on the display. Canvas elements: canvas units (origin at the centre, y up)
// scaled uniformly to fit the display. World elements (below a WorldSpace): world units through
// the main camera, whose half-height spans half the display's height.

#include <array>

#include "engine/Element.h"
#include "engine/Math.h"

namespace engine {

// x' = a x + c y + tx, y' = b x + d y + ty
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    friend Affine operator*(const Affine& m, const Affine& n);
    static Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine rotation(float degrees);
    float rotationDegrees() const;  // of the x axis, counter-clockwise on screen
    float xScale() const;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // pixels: top-left corner; canvas: bottom-left corner
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Rect intersect(const Rect& o) const;
    bool empty() const { return w <= 0 || h <= 0; }
};

class View {
public:
    static constexpr Vec2 kCanvas{1080, 1920};
    // The canvas's width in Android's density-independent pixels: a 1080-pixel-wide phone at
    // 420 dpi (2.625 pixels a dp), the commonest density of such phones.
    static constexpr float kCanvasWidthDp = 411.4f;
    View(int pixelWidth, int pixelHeight);

    int width() const { return width_; }
    int height() const { return height_; }
    float pixelsPerCanvasUnit() const;
    float pixelsPerWorldUnit() const;  // from the main camera's half-height
    float pixelsPerDp() const { return pixelsPerCanvasUnit() * kCanvas.x / kCanvasWidthDp; }

    // Maps the element's local units (its centre at 0,0, y up) to display pixels (y down).
    Affine toPixels(const Element& e) const;
    // The element's rect (size around its centre) in pixels: corners top-left, top-right,
    // bottom-right, bottom-left as seen on the display.
    std::array<Vec2, 4> corners(const Element& e) const;
    Rect pixelBounds(const Element& e) const;
    // Pixel bounds in canvas units: origin at the display's centre, y up.
    Rect canvasBounds(const Element& e) const;
    Vec2 pixelToCanvas(Vec2 pixel) const;
    // The part of the display an element's content may draw into (scroll lists clip).
    Rect clipFor(const Element& e) const;

private:
    Affine local(const Element& e) const;
    Affine worldToPixels() const;
    int width_, height_;
};

}  // namespace engine
