/*
 * Switches panels on and off when the layout calls "Play". Awake looks the panels up once and
 * keeps plain pointers, so they must outlive their use here.
 */
#include "ui/ScreenTransition.h"

#include "engine/Params.h"

namespace ui {

void ScreenTransition::Awake() {
    for (auto& path : params().value("show", nlohmann::json::array())) show_.push_back(&findPath(path.get<std::string>()));
    for (auto& path : params().value("hide", nlohmann::json::array())) hide_.push_back(&findPath(path.get<std::string>()));
    bindHandler("Play", [this](const std::string&) { Play(); });
}

void ScreenTransition::Play() {
    ++played_;
    // Hiding comes first, so a panel in both lists ends up shown.
    for (auto* e : hide_) e->setActive(false);
    for (auto* e : show_) e->setActive(true);
}

}  // namespace ui
