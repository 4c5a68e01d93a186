/*
 * Holds the caller's callback while the player decides whether to give up a stake. ask() stores it
 * and shows the panel; confirming runs it, cancelling drops it, and either hides the panel.
 */
#include "ludo/LeaveConfirmPanel.h"

#include <utility>

#include "core/Money.h"
#include "engine/ui/Text.h"

namespace ludo {

void LeaveConfirmPanel::Awake() {
    instance = this;
    question_ = &ref<engine::Text>("Question");
    bindHandler("OnConfirmLeave", [this](const std::string&) { OnConfirmLeave(); });
    bindHandler("OnCancelLeave", [this](const std::string&) { OnCancelLeave(); });
}

void LeaveConfirmPanel::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void LeaveConfirmPanel::ask(const std::string& stake, std::function<void()> confirmed) {
    confirmed_ = std::move(confirmed);
    question_->text = "Leave and lose " + core::rupees(stake) + "?";
    element().setActive(true);
}

void LeaveConfirmPanel::OnConfirmLeave() {
    element().setActive(false);
    // Emptied before it runs, so a second press finds nothing and the callback may call ask()
    // again.
    if (auto run = std::exchange(confirmed_, nullptr)) run();
}

void LeaveConfirmPanel::OnCancelLeave() {
    element().setActive(false);
    confirmed_ = nullptr;
}

}  // namespace ludo
