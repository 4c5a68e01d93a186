/*
 * Runs one toast from fade-in to destruction. Awake reads the timings and checks the layout, and
 * Start launches the Life coroutine, which needs the box and text found there.
 */
#include "ui/ToastNotificationPopUp.h"

#include "engine/Params.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace ui {

using namespace engine;

void ToastNotificationPopUp::Awake() {
    PopUpTransparacy = params().value("PopUpTransparacy", PopUpTransparacy);
    onScreenStayTime = params().value("onScreenStayTime", onScreenStayTime);
    popUpStyleTime = params().value("popUpStyleTime", popUpStyleTime);
    Element* box = element().child(0);
    if (!box || !box->getComponent<Image>()) throw LayoutError(describe() + ": the toast's first child must be an image");
    background_ = box->getComponent<Image>();
    message_ = box->getComponentInChildren<Text>();
    if (!message_) throw LayoutError(describe() + ": the toast's box needs a text");
}

void ToastNotificationPopUp::Start() { StartCoroutine(Life()); }

Routine ToastNotificationPopUp::Life() {
    auto& tweens = Tweens::current();
    // ToastMessage is read once here, so it must be set before Life begins.
    message_->text = ToastMessage;
    message_->setOpacity(0);
    background_->setOpacity(0);
    tweens.fade(*message_, PopUpTransparacy + 0.2f, popUpStyleTime - 0.03f);
    tweens.fade(*background_, PopUpTransparacy, popUpStyleTime);
    // The fades are not awaited, so the stay time includes the fade-in.
    co_await wait(onScreenStayTime);
    tweens.fade(*message_, 0, popUpStyleTime - 0.03f);
    // The whole toast goes, root included: the root is this element's parent.
    Element& whole = element().parent() ? *element().parent() : element();
    // Destruction hangs on the background's fade because it ends last, 0.03 s after the text's.
    // The weak handle covers a toast already destroyed by then.
    tweens.fade(*background_, 0, popUpStyleTime).onComplete([r = whole.weak()] {
        if (auto* e = r.get()) e->destroy();
    });
}

}  // namespace ui
