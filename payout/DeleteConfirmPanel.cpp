/*
 * Holds one pending action while its question is shown, then runs it on confirmation or drops it
 * on cancel. Asking again replaces the pending action.
 */
#include "payout/DeleteConfirmPanel.h"

#include <utility>

#include "engine/ui/Text.h"

namespace payout {

void DeleteConfirmPanel::Awake() {
    instance = this;
    question_ = &ref<engine::Text>("Question");
    bindHandler("OnConfirmDelete", [this](const std::string&) { OnConfirmDelete(); });
    bindHandler("OnCancelDelete", [this](const std::string&) { OnCancelDelete(); });
}

void DeleteConfirmPanel::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void DeleteConfirmPanel::ask(const std::string& account, std::function<void()> confirmed) {
    confirmed_ = std::move(confirmed);
    question_->text = "Delete " + account + "?";
    element().setActive(true);
}

void DeleteConfirmPanel::OnConfirmDelete() {
    element().setActive(false);
    // Emptied before it runs, so a repeated press finds nothing to run and the action itself may
    // ask a new question.
    if (auto run = std::exchange(confirmed_, nullptr)) run();
}

void DeleteConfirmPanel::OnCancelDelete() {
    element().setActive(false);
    confirmed_ = nullptr;
}

}  // namespace payout
