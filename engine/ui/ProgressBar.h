#pragma once

#include "engine/Component.h"

namespace engine {

// A bar filled from the left by value between min and max.
class ProgressBar : public Component {
public:
    float minValue = 0, maxValue = 1;
    void applyParams() override;
    float value() const { return value_; }
    void setValue(float v);
    float normalized() const { return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0; }

private:
    float value_ = 0;
};

}  // namespace engine
