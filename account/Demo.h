#pragma once
// Copies a six-character code out of an incoming SMS into the OTP input.

#include <string>

#include "engine/Component.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace account {

class Demo : public engine::Component {
public:
    engine::Text* otpmessage = nullptr;
    engine::InputField* _code = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnSMSReceive(const std::string& message);
};

}  // namespace account
