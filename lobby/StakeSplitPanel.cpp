/*
 * Holds one pending callback between ask(), which shows the question, and the Play or Cancel tap
 * that runs or drops it.
 */
#include "lobby/StakeSplitPanel.h"

#include <utility>

#include "engine/ui/Text.h"

namespace lobby {

void StakeSplitPanel::Awake() {
    instance = this;
    question_ = &ref<engine::Text>("Question");
    bindHandler("OnConfirmStake", [this](const std::string&) { OnConfirmStake(); });
    bindHandler("OnCancelStake", [this](const std::string&) { OnCancelStake(); });
}

void StakeSplitPanel::OnDestroy() {
    // Another panel may have taken `instance` since, and that one must stay registered.
    if (instance == this) instance = nullptr;
}

void StakeSplitPanel::ask(const std::string& split, std::function<void()> confirmed) {
    confirmed_ = std::move(confirmed);
    question_->text = split;
    element().setActive(true);
}

void StakeSplitPanel::OnConfirmStake() {
    element().setActive(false);
    // The callback is moved out before it runs, so a second tap finds nothing to run and the
    // callback may itself call ask() without losing the new question.
    if (auto run = std::exchange(confirmed_, nullptr)) run();
}

void StakeSplitPanel::OnCancelStake() {
    element().setActive(false);
    confirmed_ = nullptr;
}

}  // namespace lobby
