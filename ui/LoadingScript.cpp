/*
 * Steps a text through four frames with a repeating timer that starts on enable.
 */
#include "ui/LoadingScript.h"

#include <array>

#include "engine/ui/Text.h"

namespace ui {

using namespace engine;

void LoadingScript::Awake() { loadingText_ = &ref<Text>("loadingText"); }

void LoadingScript::OnEnable() {
    static const std::array<const char*, 4> kFrames{"Loading.", "Loading..", "Loading...", "Loading"};
    InvokeRepeating(1, 1, [this] {
        loadingText_->text = kFrames[static_cast<std::size_t>(count)];
        // Wraps at the size of kFrames, so both must change together. The count is not reset on
        // enable, so the animation resumes where it stopped.
        count = (count + 1) % 4;
    });
}

}  // namespace ui
