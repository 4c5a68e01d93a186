#pragma once
// Trigger contacts in 2D: axis-aligned boxes in world space. Once a frame, after the tweens,
// every pair of active colliders that starts to overlap reports the contact to both.

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

namespace engine {

class Collider2D : public Component {
public:
    Vec2 size{1, 1};    // in the element's own units; scaled with the element
    Vec2 offset{0, 0};  // centre of the box relative to the element's position
    Event<Collider2D&> onTriggerEnter;

    void applyParams() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool overlaps(const Collider2D& other) const;

    struct Box { Vec2 min, max; };
    Box worldBox() const;  // in world units
};

// Runs the overlap pass over every enabled collider; the engine calls it once a frame.
void updateTriggers();

}  // namespace engine
