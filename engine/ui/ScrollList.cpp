/*
 * Places the active children of a content element one after another, from the left or from the
 * top, and can size the content to hold them. Awake finds the content and must run before layout,
 * which each Update repeats.
 */
#include "engine/ui/ScrollList.h"

#include "engine/Params.h"

namespace engine {

void ScrollList::applyParams() {
    auto& p = params();
    horizontal = p.value("horizontal", horizontal);
    spacing = p.value("spacing", spacing);
    padding = p.value("padding", padding);
    sizeFitter = p.value("sizeFitter", sizeFitter);
}

void ScrollList::Awake() {
    auto& p = params();
    content_ = p.contains("content") ? &refElement("content") : element().find("Content");
    if (!content_) throw LayoutError(describe() + ": scroll list needs a 'Content' child");
}

Element& ScrollList::content() const { return *content_; }

void ScrollList::Update(float) { layout(); }

void ScrollList::layout() {
    Element& c = *content_;
    float along = padding;
    for (auto& ch : c.children()) {
        if (!ch->activeSelf()) continue;
        float extent = horizontal ? ch->size.x : ch->size.y;
        if (horizontal) ch->position.x = -c.size.x / 2 + along + extent / 2;
        else ch->position.y = c.size.y / 2 - along - extent / 2;
        along += extent + spacing;
    }
    if (!sizeFitter) return;
    // The last child's trailing spacing is taken off, if any child was placed. Padding 10, spacing
    // 5 and two children of 100 give 220 - 5 + 10 = 225.
    float total = along - (along > padding ? spacing : 0) + padding;
    float oldTop = c.position.y + c.size.y / 2;
    if (horizontal) {
        c.size.x = total;
    } else {
        c.size.y = total;
        c.position.y = oldTop - total / 2;  // keep the top edge in place
    }
}

}  // namespace engine
