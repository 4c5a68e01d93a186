/*
 * Shows and hides one panel from handlers that a layout calls by name, and passes a package id on
 * to the device's store page.
 */
#include "lobby/MoreGamesHandler.h"

#include "core/Services.h"
#include "platform/DeviceServices.h"

namespace lobby {

void MoreGamesHandler::Awake() {
    panel = &refElement("panel");
    anim = panel;  // the panel carries its fade animation
    bindHandler("ShowMoreGames", [this](const std::string&) { ShowMoreGames(); });
    bindHandler("GoBackToMenu", [this](const std::string&) { GoBackToMenu(); });
    bindHandler("OpenPlayStoreGame", [this](const std::string& id) { OpenPlayStoreGame(id); });
    bindHandler("OpenAppstoreStoreGame", [this](const std::string& id) { OpenAppstoreStoreGame(id); });
}

void MoreGamesHandler::ShowMoreGames() {
    // Counts calls rather than changes of state: showing a panel that is already open still adds
    // one.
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
