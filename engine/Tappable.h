#pragma once
// A component that takes taps on its element, the way world objects with a collider do: a tap
// on the element (or on a child without a control of its own) calls OnMouseDown.

namespace engine {

class Tappable {
public:
    virtual ~Tappable() = default;
    virtual void OnMouseDown() = 0;
};

}  // namespace engine
