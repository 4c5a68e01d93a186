#include "app/LayoutCheck.h"

#include <cmath>
#include <string>

#include "app/SceneDrawer.h"
#include "engine/HitTest.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace app {

using engine::Element;

namespace {

constexpr float kSlack = 1.0f;  // pixels of rounding

std::string px(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

std::string rectText(const engine::Rect& r) { return px(r.x) + "," + px(r.y) + " " + px(r.w) + "x" + px(r.h); }

// An element that puts something on the display: a visible image, a text or an input.
bool draws(const Element& e) {
    if (e.size.x <= 0 || e.size.y <= 0) return false;
    if (auto* img = e.getComponent<engine::Image>(); img && img->enabled() && img->color.a > 0) return true;
    if (auto* t = e.getComponent<engine::Text>(); t && t->enabled() && !t->text.empty() && t->color.a > 0) return true;
    auto* in = e.getComponent<engine::InputField>();
    return in && in->enabled();
}

// The renderer hides a toggle's "Checkmark" while the toggle is off.
bool hiddenByParent(const Element& e) {
    if (e.name() != "Checkmark" || !e.parent()) return false;
    auto* t = e.parent()->getComponent<engine::Toggle>();
    return t && !t->isOn();
}

class Checker {
public:
    Checker(const engine::View& view, SceneDrawer& drawer) : view_(view), drawer_(drawer) {}

    void walk(const Element& e, bool inList) {
        if (!e.activeSelf() || e.pendingDestroy() || hiddenByParent(e)) return;
        if (!inList && draws(e)) checkEdges(e);
        if (engine::operableControl(e)) checkTouch(e);
        if (auto* t = e.getComponent<engine::Text>(); t && t->enabled()) checkText(e, drawer_.measureText(view_, e, *t));
        if (auto* in = e.getComponent<engine::InputField>(); in && in->enabled())
            checkText(e, drawer_.measureInput(view_, e, *in));
        // A scroll list's contents move under its clip: the list itself is what must fit.
        bool list = inList || e.getComponent<engine::ScrollList>() != nullptr;
        for (auto& ch : e.children()) walk(*ch, list);
    }

    std::vector<std::string> problems;

private:
    void checkEdges(const Element& e) {
        engine::Rect r = view_.pixelBounds(e);
        float w = static_cast<float>(view_.width()), h = static_cast<float>(view_.height());
        if (r.x >= -kSlack && r.y >= -kSlack && r.x + r.w <= w + kSlack && r.y + r.h <= h + kSlack) return;
        problems.push_back(e.path() + ": past the screen edge (" + rectText(r) + " px on " + px(w) + "x" + px(h) + ")");
    }

    // The band a thumb can use, cut where the neighbouring controls of the same parent begin; a
    // control partly scrolled out of its list is not judged.
    void checkTouch(const Element& e) {
        engine::Rect own = view_.pixelBounds(e), clip = view_.clipFor(e);
        if (own.intersect(clip).h + kSlack < own.h) return;
        std::vector<const Element*> siblings;
        if (e.parent())
            for (auto& s : e.parent()->children())
                if (s.get() != &e && engine::operableControl(*s) && !hiddenByParent(*s)) siblings.push_back(s.get());
        float dp = engine::touchBand(view_, e, siblings).h / view_.pixelsPerDp();
        if (dp + 0.5f < engine::kMinTouchDp)
            problems.push_back(e.path() + ": touch target " + px(dp) + " dp high, under " + px(engine::kMinTouchDp));
    }

    void checkText(const Element& e, const std::optional<SceneDrawer::TextExtent>& x) {
        if (!x) return;
        if (x->width > x->boxWidth + kSlack)
            problems.push_back(e.path() + ": text " + px(x->width) + " px wide in a box of " + px(x->boxWidth));
        if (x->height > x->boxHeight + kSlack)
            problems.push_back(e.path() + ": text " + px(x->height) + " px high in a box of " + px(x->boxHeight));
    }

    const engine::View& view_;
    SceneDrawer& drawer_;
};

}  // namespace

std::vector<std::string> checkLayout(const engine::View& view, const std::vector<Element*>& roots, SceneDrawer& drawer) {
    Checker c(view, drawer);
    for (auto* r : roots)
        if (r) c.walk(*r, false);
    return std::move(c.problems);
}

}  // namespace app
