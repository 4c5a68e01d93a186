#include "ludo/MatchResume.h"

#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "core/Services.h"
#include "core/Socket.h"
#include "engine/Stage.h"
#include "ludo/GameManager.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace ludo {

namespace {

using core::GlobalVariables;
using core::jsonText;

// The rule set of a reported match: "time" with the classic clock, "time2" with another one.
void takeRuleSet(const nlohmann::json& state) {
    std::string type = jsonText(state, "type");
    auto number = core::parseInt(jsonText(state, "type_number"));
    if (type == "time") {
        if (number && *number == GlobalVariables::ludo_classic_time) {
            GlobalVariables::GameType = "time";
        } else {
            GlobalVariables::GameType = "time2";
            if (number && *number > 0) GlobalVariables::superfast_time = *number;
        }
    } else if (type == "score" || type == "dice") {
        GlobalVariables::GameType = type;
    }
    if (auto amount = core::parseInt(jsonText(state, "amount")); amount && *amount >= 0)
        core::prefs().setInt("SelectedBetLudo", *amount);
}

// The reported match is one of this user's: its players (MATCH_STATE) or its result's players
// (WINNER) name the signed-in user.
bool namesThisUser(const nlohmann::json& envelope, bool result) {
    static const nlohmann::json kNone;
    const auto& data = core::jsonData(envelope);
    const auto& inner = core::jsonData(data);
    const auto& holder = !result ? data : inner.is_object() && inner.contains("gameData") ? inner["gameData"] : kNone;
    if (!holder.is_object()) return false;
    auto users = holder.find("user");
    if (users == holder.end() || !users->is_array() || users->size() != 2) return false;
    std::string me = core::prefs().getString("User_ID");
    if (me.empty()) return false;
    for (const auto& u : *users)
        if (jsonText(u, "user_id") == me) return true;
    return false;
}

}  // namespace

void resumeReportedMatch(const nlohmann::json& envelope) {
    std::string en = jsonText(envelope, "en");
    if (en != "MATCH_STATE" && en != "WINNER") return;
    auto& stage = engine::Stage::current();
    const auto* shown = stage.currentScreen();
    if (GameManager::Instance || (shown && shown->name == "Ludo") || !stage.screenInfo("Ludo")) return;
    if (!namesThisUser(envelope, en == "WINNER")) {
        platform::log::warn("a reported {} names no match of this user; ignored", en);
        return;
    }
    if (en == "MATCH_STATE") takeRuleSet(core::jsonData(envelope));
    platform::log::info("the server reports a match of this user ({}): opening it", en);
    GlobalVariables::IsLudoTwoPlayer = true;
    GameManager::resumeWith = envelope;
    if (core::Socket::Instance) core::Socket::Instance->holdMatchEvents();
    stage.loadScreen("Ludo");
}

}  // namespace ludo
