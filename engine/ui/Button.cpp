/*
 * Runs a user's press: the button becomes the selected element before the click listeners run, so
 * a listener already sees it as selected.
 */
#include "engine/ui/Button.h"

namespace engine {

bool Button::press() {
    if (!canOperate()) return false;
    select(&element());
    onClick.invoke();
    return true;
}

}  // namespace engine
