/*
 * Shows and hides a panel of other games and opens the Play Store page of a chosen one. Awake
 * binds the handler names that the panel's buttons call and searches the panel's element tree once
 * to decide whether the opener, if the layout has one, is shown.
 */
#include "lobby/MoreGamesHandler.h"

#include "core/Services.h"
#include "engine/Params.h"
#include "engine/ui/Button.h"
#include "platform/DeviceServices.h"

namespace lobby {

void MoreGamesHandler::Awake() {
    panel = &refElement("panel");
    anim = panel;  // the panel carries its fade animation
    if (params().contains("opener")) opener_ = &refElement("opener");
    bindHandler("ShowMoreGames", [this](const std::string&) { ShowMoreGames(); });
    bindHandler("GoBackToMenu", [this](const std::string&) { GoBackToMenu(); });
    bindHandler("OpenPlayStoreGame", [this](const std::string& id) { OpenPlayStoreGame(id); });
    bindHandler("OpenAppstoreStoreGame", [this](const std::string& id) { OpenAppstoreStoreGame(id); });
    // Decided before the screen's first frame is drawn, or the button shows for a moment.
    if (opener_) opener_->setActive(offersAGame());
}

namespace {
// Depth-first search that ends at the first button bound to either of these two names. A button
// bound only to OpenAppstoreStoreGame does not count, so a panel with nothing else keeps its
// opener hidden.
bool opensAGame(const engine::Element& e) {
    if (auto* b = e.getComponent<engine::Button>())
        if (b->onClick.bindsHandler("OpenPlayStoreGame") || b->onClick.bindsHandler("OnOtherGameClick")) return true;
    for (auto& ch : e.children())
        if (opensAGame(*ch)) return true;
    return false;
}
}  // namespace

bool MoreGamesHandler::offersAGame() const { return opensAGame(*panel); }

void MoreGamesHandler::ShowMoreGames() {
    ++fadeTriggers;
    panel->setActive(true);
}

void MoreGamesHandler::GoBackToMenu() {
    ++fadeTriggers;
    panel->setActive(false);
}

void MoreGamesHandler::OpenPlayStoreGame(const std::string& androidpackageId) {
    core::device().openUrl("market://details?id=" + androidpackageId);
}

void MoreGamesHandler::OpenAppstoreStoreGame(const std::string&) {}

}  // namespace lobby
