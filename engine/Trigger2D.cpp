/*
 * Finds pairs of boxes that begin to overlap and tells both colliders. Colliders enter one shared
 * register when enabled and leave it when disabled or destroyed. updateTriggers compares each pair
 * with the pairs remembered as touching, so a lasting contact is reported once. Leaving the
 * register also forgets contacts, so a collider that is disabled and enabled again reports anew.
 */
#include "engine/Trigger2D.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/Params.h"
#include "engine/ui/LayoutParams.h"

namespace engine {

namespace {

struct Contacts {
    std::vector<Collider2D*> colliders;
    // Each pair is stored with the lower address first, so a contact has one entry whichever
    // collider comes first in the list.
    std::set<std::pair<const Collider2D*, const Collider2D*>> touching;

    void forget(const Collider2D* c) {
        std::erase(colliders, c);
        std::erase_if(touching, [c](const auto& p) { return p.first == c || p.second == c; });
    }
};

Contacts& contacts() {
    static Contacts c;
    return c;
}

Vec2 vec2Param(const nlohmann::json& p, const char* key, Vec2 fallback) {
    auto it = p.find(key);
    if (it == p.end() || !it->is_array() || it->size() != 2) return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

}  // namespace

void Collider2D::applyParams() {
    // The current value is the fallback, so a missing or wrongly shaped parameter leaves the field
    // as it was.
    size = vec2Param(params(), "size", size);
    offset = vec2Param(params(), "offset", offset);
}

void Collider2D::OnEnable() {
    auto& all = contacts().colliders;
    // A collider listed twice would be paired with itself and report a contact.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void Collider2D::OnDisable() { contacts().forget(this); }
void Collider2D::OnDestroy() { contacts().forget(this); }

Collider2D::Box Collider2D::worldBox() const {
    Vec3 p = element().worldPosition();
    Vec3 s = element().worldScale();
    // Position 10, offset 1, scale 2 and size 3 give centre 12, half 3 and a box from 9 to 15. The
    // absolute value keeps min below max on a mirrored element.
    Vec2 centre{p.x + offset.x * s.x, p.y + offset.y * s.y};
    Vec2 half{std::abs(size.x * s.x) / 2, std::abs(size.y * s.y) / 2};
    return {centre - half, centre + half};
}

namespace {
bool boxesOverlap(const Collider2D::Box& a, const Collider2D::Box& b) {
    // The comparisons are strict, so boxes that only share an edge do not touch.
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
}  // namespace

bool Collider2D::overlaps(const Collider2D& other) const { return boxesOverlap(worldBox(), other.worldBox()); }

void updateTriggers() {
    auto& c = contacts();
    std::vector<std::pair<Collider2D*, Collider2D*>> entered;
    auto snapshot = c.colliders;
    std::vector<Collider2D::Box> boxes;  // each box once a frame, not once a pair
    boxes.reserve(snapshot.size());
    for (auto* col : snapshot) boxes.push_back(col->worldBox());
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        for (std::size_t j = i + 1; j < snapshot.size(); ++j) {
            Collider2D* a = snapshot[i];
            Collider2D* b = snapshot[j];
            auto key = a < b ? std::pair<const Collider2D*, const Collider2D*>{a, b}
                             : std::pair<const Collider2D*, const Collider2D*>{b, a};
            if (!a->enabled() || !b->enabled() || !boxesOverlap(boxes[i], boxes[j])) {
                // Forgetting the pair lets its next overlap be reported again.
                c.touching.erase(key);
                continue;
            }
            if (c.touching.insert(key).second) entered.emplace_back(a, b);
        }
    }
    // Reported after the pass, so a handler may move, disable or destroy colliders.
    for (auto& [a, b] : entered) {
        auto& all = c.colliders;
        // Compares addresses only, so a collider destroyed by an earlier handler is not read.
        bool bothAlive = std::find(all.begin(), all.end(), a) != all.end() && std::find(all.begin(), all.end(), b) != all.end();
        if (!bothAlive) continue;
        a->onTriggerEnter.invoke(*b);
        b->onTriggerEnter.invoke(*a);
    }
}

}  // namespace engine
