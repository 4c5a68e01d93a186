#pragma once
// Keeps its element where the layout puts it on the screen, and reading upright, however its
// ancestors turn: at the end of every frame it turns its own position and rotation back by
// their summed rotation. Meant for labels and controls inside something that turns about its
// own centre (a board turned for one seat), with no offsets between that ancestor and the
// element's parent.

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Upright : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void apply();  // at once, rather than at the end of the frame

private:
    Routine keep();
    Vec3 layoutPosition_;
    float layoutRotation_ = 0;
};

}  // namespace engine
