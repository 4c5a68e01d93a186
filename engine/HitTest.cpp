/*
 * Finds the element a tap lands on and operates its control. tapTarget walks the trees in draw
 * order, keeps the last element under the point that takes rays, then climbs its parents to the
 * nearest control. tapElement is a separate step that needs no View, so a control can be operated
 * without a position.
 */
#include "engine/HitTest.h"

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

// Compares the sign of the cross product at each edge, so either winding works. With corners
// (0,0), (10,0), (10,10), (0,10), the point (15,5) gives 50, then -50, and is rejected.
bool containsPoint(const View& view, const Element& e, Vec2 p) {
    if (!view.clipFor(e).contains(p)) return false;
    auto c = view.corners(e);
    // Inside the (possibly rotated) quad: the same side of every edge.
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 a = c[i], b = c[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // A point on an edge's line decides nothing; if all four edges give 0, as for a zero-size
        // quad, the result is false.
        if (cross == 0) continue;
        int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return sign != 0;
}

// Depth first in draw order; the last hit is the topmost.
void collect(const View& view, Element& e, Vec2 p, Element*& top) {
    if (!e.activeSelf() || e.pendingDestroy()) return;
    if (takesRays(e) && containsPoint(view, e, p)) top = &e;
    for (auto& ch : e.children()) collect(view, *ch, p, top);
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
    for (auto* r : roots) collect(view, *r, pixel, top);
    for (Element* e = top; e; e = e->parent())
        if (hasControl(*e)) return e;
    return nullptr;
}

bool tapElement(Element& e) {
    if (!e.activeInHierarchy() || e.destroyedOrPending()) return false;
    // The first kind found decides the result: a button that refuses the press does not fall
    // through to the tappables.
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
