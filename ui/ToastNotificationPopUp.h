#pragma once
// One toast on screen: fades in, stays, fades out and destroys itself.

#include <string>

#include "engine/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace ui {

class ToastNotificationPopUp : public engine::Component {
public:
    std::string ToastMessage = "This Is Test Toaster Msg";
    float PopUpTransparacy = 0.8f;
    float onScreenStayTime = 2.0f;
    float popUpStyleTime = 0.3f;

    void Awake() override;
    void Start() override;

private:
    engine::Routine Life();
    engine::Image* background_ = nullptr;
    engine::Text* message_ = nullptr;
};

}  // namespace ui
