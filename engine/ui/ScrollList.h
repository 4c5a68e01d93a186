#pragma once
// A scrolling list: lays its content's active children out in a row or a column; the size
// fitter, when on, sizes the content to hold them all.

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class ScrollList : public Component {
public:
    bool horizontal = false;
    float spacing = 10;
    float padding = 0;
    bool sizeFitter = true;
    Vec2 normalizedPosition{0, 1};  // x: 0 start, 1 end; y: 1 top, 0 bottom

    void applyParams() override;
    void Awake() override;
    void Update(float dt) override;
    Element& content() const;
    void layout();  // places the content's children now

private:
    Element* content_ = nullptr;
};

}  // namespace engine
