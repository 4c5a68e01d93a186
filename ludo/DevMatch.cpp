/*
 * Runs as one routine: waits for the channel, joins the user, fetches the clock lengths, then
 * stores the rule set and stake before loading the match screen, which reads them as it wakes and
 * starts.
 */
#include "ludo/DevMatch.h"

#include "core/Backend.h"
#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "core/Services.h"
#include "core/Socket.h"
#include "engine/Scheduler.h"
#include "engine/Stage.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace ludo {

namespace {

using core::GlobalVariables;

// Taken by value, so the text outlives the caller's string while the routine is suspended.
engine::Routine devMatch(std::string ruleset) {
    co_await engine::until([] { return core::Socket::Instance && core::Socket::Instance->Connected(); });
    core::Socket::Instance->SendJoinUser();
    auto res = co_await core::Backend::get(core::endpoints::GamePlaySettingTime);
    if (res.ok) {
        auto body = core::parseJson(res.body);
        const auto& data = core::jsonData(body);
        // A length that does not parse keeps its current value, as does a failed request.
        GlobalVariables::ludo_classic_time = core::parseInt(core::jsonText(data, "ludo_classic_time")).value_or(GlobalVariables::ludo_classic_time);
        GlobalVariables::superfast_time = core::parseInt(core::jsonText(data, "superfast_time")).value_or(GlobalVariables::superfast_time);
    }
    GlobalVariables::GameType = ruleset;
    // A stake of 0 makes the match show a prize pool of 0.
    core::prefs().setInt("SelectedBetLudo", 0);
    platform::log::info("developer match: {} on the free table", ruleset);
    engine::Stage::current().loadScreen("Ludo");
}

}  // namespace

void startDevMatch(const std::string& ruleset) { engine::Scheduler::current().start(devMatch(ruleset)); }

}  // namespace ludo
