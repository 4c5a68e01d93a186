/*
 * Shows one row of the stake table and passes a tap on it to MenuManager. Awake finds the texts,
 * Fill writes them from the server's row, and the tap reads the stake back from the _amount text,
 * so that text has to stay a plain number.
 */
#include "lobby/BetScript.h"

#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "engine/ui/Text.h"
#include "lobby/MenuManager.h"

namespace lobby {

using core::jsonText;

engine::Text& BetScript::child(const char* name) {
    auto* e = element().findDeep(name);
    auto* t = e ? e->getComponent<engine::Text>() : nullptr;
    if (!t) throw engine::LayoutError(describe() + ": the row lacks the text '" + name + "'");
    return *t;
}

void BetScript::Awake() {
    _title = &child("_title");
    _reward = &child("_reward");
    _bonus = &child("_bonus");
    _amount = &child("_amount");
    _online_player = &child("_online_player");
    bindHandler("OnBetSelectClick", [this](const std::string&) { OnBetSelectClick(); });
}

void BetScript::Fill(const nlohmann::json& row, bool free) {
    _title->text = jsonText(row, "title");
    _amount->text = jsonText(row, "amount");
    _online_player->text = jsonText(row, "online_player");
    // A free table's button says so instead of showing a stake of ₹0; the amount stays for the tap.
    for (const char* stakeShown : {"Play/StakeRupee", "Play/_amount", "Play/PlayCaption"})
        if (auto* e = element().find(stakeShown)) e->setActive(!free);
    if (auto* e = element().find("Play/FreeCaption")) e->setActive(free);
    if (free) {
        _bonus->text = "";
        _reward->text = "Free";
    } else {
        _bonus->text = "-" + jsonText(row, "bonus") + "% From Bonus Account";
        _reward->text = "Win " + core::rupees(jsonText(row, "reward"));
    }
}

void BetScript::OnBetSelectClick() {
    // A free row parses to 0, which still goes through; only text that is no number, or a missing
    // menu, stops the tap.
    auto stake = core::parseInt(_amount->text);
    if (!stake || !MenuManager::instance) return;
    MenuManager::instance->OnPlayGameClicked(*stake);
    // Doubled as a floating-point value, so a huge stake cannot overflow int before it is clamped;
    // 50 gives 100.
    core::GlobalVariables::betAmount = core::saturatedInt(2.0 * *stake);
}

}  // namespace lobby
