#include "ludo/MatchResume.h"

#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "core/Services.h"
#include "core/Socket.h"
#include "engine/Stage.h"
#include "ludo/GameManager.h"
#include "ludo/KeptMatch.h"
#include "ludo/MatchReports.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace ludo {

namespace {

using core::GlobalVariables;
using core::jsonText;

// The rule set of a reported match: "time" with the classic clock, "time2" with another one.
void takeRuleSet(const core::JsonView& state) {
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
bool namesThisUser(const core::JsonView& envelope, bool result) {
    const auto& data = core::jsonData(envelope);
    const auto& holder = result ? core::jsonData(data)["gameData"] : data;
    const auto& users = holder["user"];
    if (!users.is_array() || users.size() != 2) return false;
    std::string me = core::prefs().getString("User_ID");
    if (me.empty()) return false;
    for (const auto& u : users)
        if (jsonText(u, "user_id") == me) return true;
    return false;
}

void openMatchScreen(nlohmann::json envelope) {
    KeptMatch::opened();
    GlobalVariables::IsLudoTwoPlayer = true;
    GameManager::resumeWith = std::move(envelope);
    if (core::Socket::Instance) core::Socket::Instance->holdMatchEvents();
    engine::Stage::current().loadScreen("Ludo");
}

}  // namespace

void resumeReportedMatch(const core::JsonView& envelope) {
    std::string en = jsonText(envelope, "en");
    auto& stage = engine::Stage::current();
    const auto* shown = stage.currentScreen();
    if (GameManager::Instance || (shown && shown->name == "Ludo") || !stage.screenInfo("Ludo")) return;
    if (en != "MATCH_STATE" && en != "WINNER") return followKeptMatch(envelope);
    if (!namesThisUser(envelope, en == "WINNER")) {
        platform::log::warn("a reported {} names no match of this user; ignored", en);
        return;
    }
    if (en == "MATCH_STATE") takeRuleSet(core::jsonData(envelope));
    platform::log::info("the server reports a match of this user ({}): opening it", en);
    openMatchScreen(envelope.json());
}

// An event of the match kept from before a restart (one naming a seat): the match goes on, and
// its screen opens with what the client kept; the event follows.
void followKeptMatch(const core::JsonView& envelope) {
    int seat = readSeat(jsonText(core::jsonData(envelope), "turn"));
    if (seat == kNoSeat) return;
    auto kept = KeptMatch::load();
    if (!kept) return;
    takeRuleSet(*kept);
    platform::log::info("the kept match of this user goes on ({}): opening it", jsonText(envelope, "en"));
    openMatchScreen(KeptMatch::envelope(*kept));
}

}  // namespace ludo
