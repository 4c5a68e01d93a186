/*
 * Finds the control a tap reaches and operates it. A first walk in draw order keeps the last
 * element hit, and the search then climbs from it to the nearest control. Only if that finds none
 * does a second walk try the enlarged bands of controls drawn later. Both walks skip the same
 * subtrees and number elements alike, so their order values can be compared.
 */
#include "engine/HitTest.h"

#include <algorithm>

#include "engine/Tappable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {

bool takesRays(const Element& e) {
    if (hasControl(e)) return true;
    auto* img = e.getComponent<Image>();
    return img && img->raycastTarget && img->isActiveAndEnabled();
}

bool containsPoint(const View& view, const Element& e, Vec2 p) {
    if (!view.clipFor(e).contains(p)) return false;
    auto c = view.corners(e);
    // Inside the (possibly rotated) quad: the same side of every edge.
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 a = c[i], b = c[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // A point on an edge's line favours neither side, so borders count as inside. For a 10 by
        // 10 square at the origin, (5, 5) gives 50 on all four edges, while (15, 5) gives 50 and
        // then -50 and is rejected.
        if (cross == 0) continue;
        int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    // Still zero when the quad has collapsed to a line or point, which therefore takes no hit.
    return sign != 0;
}

// Depth first in draw order; the last hit is the topmost. `order` counts the elements walked, so
// that `topOrder` says how far up the drawing the topmost lies.
void collect(const View& view, Element& e, Vec2 p, Element*& top, int& order, int& topOrder) {
    if (!e.activeSelf() || e.pendingDestroy()) return;
    ++order;
    if (takesRays(e) && containsPoint(view, e, p)) {
        top = &e;
        topOrder = order;
    }
    for (auto& ch : e.children()) collect(view, *ch, p, top, order, topOrder);
}

// The controls drawn after element number `after` whose band holds the point, the nearest first.
void collectBands(const View& view, Element& e, Vec2 p, int after, int& order, Element*& best, float& bestDistance) {
    if (!e.activeSelf() || e.pendingDestroy()) return;
    ++order;
    // With nothing hit, `after` is 0 and every control qualifies.
    if (order > after && operableControl(e) && e.rotation == 0 && touchBand(view, e).contains(p)) {
        Rect r = view.pixelBounds(e);
        // Vertical plus horizontal gap to the drawn bounds, 0 inside them: a point 6 px below and
        // within the width scores 6.
        float d = std::max({r.y - p.y, p.y - (r.y + r.h), 0.0f}) + std::max({r.x - p.x, p.x - (r.x + r.w), 0.0f});
        // On a tie the later one, drawn on top, wins.
        if (!best || d <= bestDistance) {
            best = &e;
            bestDistance = d;
        }
    }
    for (auto& ch : e.children()) collectBands(view, *ch, p, after, order, best, bestDistance);
}

Element* controlAtOrAbove(Element* e) {
    for (; e; e = e->parent())
        if (hasControl(*e)) return e;
    return nullptr;
}

}  // namespace

bool hasControl(const Element& e) {
    for (auto& c : e.components()) {
        if (dynamic_cast<const Selectable*>(c.get()) || dynamic_cast<const Tappable*>(c.get())) return true;
    }
    return false;
}

Element* tapTarget(const View& view, const std::vector<Element*>& roots, Vec2 pixel) {
    Element* top = nullptr;
    int order = 0, topOrder = 0;
    for (auto* r : roots) collect(view, *r, pixel, top, order, topOrder);
    // hasControl ignores whether the control can operate, so a disabled button still takes the tap
    // instead of passing it to a neighbour's band.
    if (Element* hit = controlAtOrAbove(top)) return hit;
    // No control under the point: the nearest band of a control drawn over what was hit.
    Element* best = nullptr;
    float bestDistance = 0;
    order = 0;
    for (auto* r : roots) collectBands(view, *r, pixel, topOrder, order, best, bestDistance);
    return best;
}

// Only a Selectable counts, so an element with just a Tappable gets no band.
bool operableControl(const Element& e) {
    if (!e.activeInHierarchy() || e.destroyedOrPending()) return false;
    for (auto& c : e.components())
        if (auto* s = dynamic_cast<const Selectable*>(c.get()); s && s->canOperate()) return true;
    return false;
}

// At 2 pixels per dp the need is 96: a control at y 100, 40 high, has its middle at 120 and a band
// from 72 to 168. A sibling starting at 150 cuts that to 72 to 150. Siblings that overlap the
// control vertically cut nothing.
Rect touchBand(const View& view, const Element& control, const std::vector<const Element*>& siblings) {
    Rect own = view.pixelBounds(control);
    float need = kMinTouchDp * view.pixelsPerDp();
    float mid = own.y + own.h / 2;
    float top = std::min(own.y, mid - need / 2), bottom = std::max(own.y + own.h, mid + need / 2);
    for (const Element* s : siblings) {
        if (s == &control) continue;
        Rect o = view.pixelBounds(*s);
        if (o.x >= own.x + own.w || o.x + o.w <= own.x) continue;  // not above or below it
        if (o.y >= own.y + own.h) bottom = std::min(bottom, o.y);
        else if (o.y + o.h <= own.y) top = std::max(top, o.y + o.h);
    }
    return Rect{own.x, top, own.w, bottom - top}.intersect(view.clipFor(control));
}

// The first kind found decides, in the order button, toggle, input; tappables are called only when
// the element has none of these.
bool tapElement(Element& e) {
    if (!e.activeInHierarchy() || e.destroyedOrPending()) return false;
    if (auto* b = e.getComponent<Button>()) return b->press();
    if (auto* t = e.getComponent<Toggle>()) return t->press();
    if (auto* in = e.getComponent<InputField>()) {
        if (!in->canOperate()) return false;
        Selectable::select(&e);
        return true;
    }
    bool any = false;
    for (auto& c : e.components()) {
        auto* t = dynamic_cast<Tappable*>(c.get());
        if (!t || !c->isActiveAndEnabled()) continue;
        t->OnMouseDown();
        any = true;
    }
    return any;
}

}  // namespace engine
