/*
 * Runs an endless coroutine that waits, then moves the list found in Awake.
 */
#include "ui/BannerSlider.h"

#include "engine/Params.h"
#include "engine/ui/ScrollList.h"

namespace ui {

using namespace engine;

void BannerSlider::Awake() {
    DelayForScroll = params().value("DelayForScroll", DelayForScroll);
    scrollView_ = &ref<ScrollList>("scrollView");
}

void BannerSlider::OnEnable() { StartCoroutine(Slide()); }

Routine BannerSlider::Slide() {
    while (true) {
        co_await wait(DelayForScroll);
        auto& pos = scrollView_->normalizedPosition.x;
        // Starting from 0 the position goes to 1, then back to 0; any value of 1 or more returns
        // to 0.
        pos = pos < 1 ? pos + 1 : 0;
    }
}

}  // namespace ui
