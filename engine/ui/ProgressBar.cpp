/*
 * Keeps a bar's value within its range.
 */
#include "engine/ui/ProgressBar.h"

#include <algorithm>

#include "engine/Params.h"

namespace engine {

void ProgressBar::applyParams() {
    minValue = params().value("min", minValue);
    maxValue = params().value("max", maxValue);
    // Comes after both bounds, because setValue clamps to them.
    setValue(params().value("value", value_));
}

// A maximum below the minimum counts as the minimum, since std::clamp needs ordered bounds.
void ProgressBar::setValue(float v) { value_ = std::clamp(v, minValue, std::max(minValue, maxValue)); }

}  // namespace engine
