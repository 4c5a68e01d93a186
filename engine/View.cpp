/*
 * Turns element positions, rotations and scales into display pixels by multiplying affine
 * transforms down the parent chain. toPixels is the core: corners, bounds and clipping are derived
 * from it, and the canvas conversions undo its last step. Nothing is cached, so a moved element or
 * camera counts from the next call.
 */
#include "engine/View.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Camera.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/WorldSpace.h"

namespace engine {

namespace {
constexpr float kDegrees = 3.14159265358979f / 180.0f;
constexpr float kDefaultHalfHeight = 5;
}  // namespace

// The right-hand transform is applied first: (m * n) maps a point through n, then through m.
Affine operator*(const Affine& m, const Affine& n) {
    return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,
            m.a * n.c + m.c * n.d, m.b * n.c + m.d * n.d,
            m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
}

Affine Affine::rotation(float degrees) {
    float r = degrees * kDegrees, cs = std::cos(r), sn = std::sin(r);
    // Counter-clockwise where y points up: 90 degrees takes (1, 0) to (0, 1).
    return {cs, sn, -sn, cs, 0, 0};
}

float Affine::rotationDegrees() const { return -std::atan2(b, a) / kDegrees; }  // pixel y points down
float Affine::xScale() const { return std::hypot(a, b); }

Rect Rect::intersect(const Rect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    // Rects that don't meet give a zero size instead of a negative one: spans 0 to 10 and 20 to 30
    // yield width 0, so empty() is true.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

View::View(int pixelWidth, int pixelHeight) : width_(pixelWidth), height_(pixelHeight) {}

float View::pixelsPerCanvasUnit() const {
    // The smaller ratio makes the whole canvas fit: on 1080 by 2400 the ratios are 1 and 1.25, so
    // 1 is used and height is left over.
    return std::min(static_cast<float>(width_) / kCanvas.x, static_cast<float>(height_) / kCanvas.y);
}

float View::pixelsPerWorldUnit() const {
    Camera* cam = Camera::main();
    // Without a camera, or with a size that isn't positive, the default applies, which also keeps
    // the divisor above zero. A half-height of 5 on 1920 pixels gives 192 pixels per unit.
    float half = cam && cam->orthographicSize > 0 ? cam->orthographicSize : kDefaultHalfHeight;
    return static_cast<float>(height_) / (2 * half);
}

Affine View::local(const Element& e) const {
    // Scale, then rotation, then translation, so an element's own scale and rotation don't shift
    // its position.
    return Affine::translate(e.position.x, e.position.y) * Affine::rotation(e.rotation) *
           Affine::scaling(e.scale.x, e.scale.y);
}

Affine View::worldToPixels() const {
    Vec3 eye{};
    if (Camera* cam = Camera::main()) eye = cam->element().worldPosition();
    float k = pixelsPerWorldUnit();
    // Read from the right: the eye moves to the origin, y is flipped while scaling, and the result
    // is centred on the display.
    return Affine::translate(width_ / 2.0f, height_ / 2.0f) * Affine::scaling(k, -k) * Affine::translate(-eye.x, -eye.y);
}

Affine View::toPixels(const Element& e) const {
    // Tested before the parent, so a WorldSpace element's own position is taken as world units and
    // its ancestors' transforms are ignored.
    if (e.getComponent<WorldSpace>()) return worldToPixels() * local(e);
    if (!e.parent()) {
        float k = pixelsPerCanvasUnit();
        return Affine::translate(width_ / 2.0f, height_ / 2.0f) * Affine::scaling(k, -k) * local(e);
    }
    return toPixels(*e.parent()) * local(e);
}

std::array<Vec2, 4> View::corners(const Element& e) const {
    Affine m = toPixels(e);
    float hx = e.size.x / 2, hy = e.size.y / 2;
    return {m.apply({-hx, hy}), m.apply({hx, hy}), m.apply({hx, -hy}), m.apply({-hx, -hy})};
}

Rect View::pixelBounds(const Element& e) const {
    auto c = corners(e);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // Rotation or a negative scale can put any corner outermost, so each one is compared.
    for (auto p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 View::pixelToCanvas(Vec2 p) const {
    float k = pixelsPerCanvasUnit();
    // The inverse of the canvas root's transform: on 1080 by 1920, pixel (0, 0) becomes (-540,
    // 960).
    return {(p.x - width_ / 2.0f) / k, (height_ / 2.0f - p.y) / k};
}

Rect View::canvasBounds(const Element& e) const {
    Rect r = pixelBounds(e);
    // Pixel y grows downwards, so the bottom edge is y + h.
    Vec2 bottomLeft = pixelToCanvas({r.x, r.y + r.h});
    float k = pixelsPerCanvasUnit();
    return {bottomLeft.x, bottomLeft.y, r.w / k, r.h / k};
}

Rect View::clipFor(const Element& e) const {
    Rect clip{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
    // Starts at the parent, so a list doesn't clip itself; nested lists narrow the clip step by
    // step.
    for (const Element* p = e.parent(); p; p = p->parent())
        if (p->getComponent<ScrollList>()) clip = clip.intersect(pixelBounds(*p));
    return clip;
}

}  // namespace engine
