#pragma once
// The question asked before a paid match is left: leaving forfeits the stake, so nothing is sent
// until the player confirms.

#include <functional>
#include <string>

#include "engine/Component.h"

namespace engine {
class Text;
}

namespace ludo {

class LeaveConfirmPanel : public engine::Component {
public:
    static inline LeaveConfirmPanel* instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Shows "Leave and lose ₹<stake>?"; `confirmed` runs on Leave, nothing on Stay.
    void ask(const std::string& stake, std::function<void()> confirmed);
    void OnConfirmLeave();
    void OnCancelLeave();

private:
    engine::Text* question_ = nullptr;
    std::function<void()> confirmed_;
};

}  // namespace ludo
