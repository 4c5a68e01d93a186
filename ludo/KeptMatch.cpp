/*
 * Keeps one match as JSON text under a single preference key and hands it back only to the user it
 * was saved for. A loaded state passes through envelope() to take the form of a server message.
 * When the user joins with a kept match but no match screen, userJoined() starts a watch on the
 * scheduler, which opened() and clear() cancel. If it runs out, the state is cleared and the fate
 * of its stake is shown.
 */
#include "ludo/KeptMatch.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "core/Format.h"
#include "core/Money.h"
#include "core/Services.h"
#include "engine/Scheduler.h"
#include "ludo/AwayResult.h"
#include "ludo/GameManager.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace ludo {

namespace {
constexpr const char* kKey = "MatchUnderWay";
// Only the address is used, as the owner under which the scheduler finds and cancels the watch.
const char kWatchOwner = 0;

engine::Scheduler& clock() { return engine::Scheduler::current(); }

// Nothing of the kept match came: it ended while the app was away.
void endedWhileAway() {
    // Read before clear() erases it, because the stake is still needed for the notice.
    auto state = KeptMatch::load();
    KeptMatch::clear();
    if (!state || GameManager::Instance) return;
    platform::log::info("{}: the server showed nothing of the kept match after the restart", kEndedWhileAway);
    auto stake = core::parseInt(core::jsonText(*state, "amount")).value_or(0);
    clock().start(showAwayFate(core::Money::fromRupees(stake)));
}
}  // namespace

std::optional<nlohmann::json> KeptMatch::load() {
    std::string text = core::prefs().getString(kKey);
    if (text.empty()) return std::nullopt;
    // With exceptions off, broken text yields a discarded value, which the is_object() check below
    // turns away.
    auto state = nlohmann::json::parse(text, nullptr, false);
    std::string me = core::prefs().getString("User_ID");
    if (!state.is_object() || me.empty() || core::jsonText(state, "user_id") != me) return std::nullopt;
    return state;
}

// A store that cannot be written (a full disk) costs only the restart's resume, never the match.
void KeptMatch::save(const nlohmann::json& state) {
    try {
        core::prefs().setString(kKey, state.dump());
    } catch (const std::exception& e) {
        platform::log::warn("the match under way could not be kept: {}", core::logExcerpt(e.what()));
    }
}

void KeptMatch::clear() {
    // The watch goes with the state, so it cannot fire for a match already cleared.
    clock().cancelOwned(&kWatchOwner);
    try {
        if (core::prefs().hasKey(kKey)) core::prefs().deleteKey(kKey);
    } catch (const std::exception& e) {
        platform::log::warn("the match kept as under way could not be cleared: {}", core::logExcerpt(e.what()));
    }
}

nlohmann::json KeptMatch::envelope(const nlohmann::json& state) {
    nlohmann::json data = state;
    // The clock ran on while the app was away.
    auto left = core::parseInt(core::jsonText(state, "time_left"));
    auto savedAt = state.find("saved_at");
    if (left && savedAt != state.end() && savedAt->is_number_integer()) {
        auto now = std::chrono::duration_cast<std::chrono::milliseconds>(GameManager::utcNow().time_since_epoch()).count();
        // saved_at is in milliseconds, time_left in seconds: 30 left and saved 12500 ms ago gives
        // 12 away and 18 left. A clock set back counts as no time away, so time_left cannot grow.
        auto away = std::max<std::int64_t>(0, (now - savedAt->get<std::int64_t>()) / 1000);
        data["time_left"] = std::max<std::int64_t>(0, *left - away);
    }
    return {{"en", "MATCH_STATE"}, {"data", std::move(data)}, {"kept", true}};
}

bool KeptMatch::isKept(const nlohmann::json& envelope) {
    auto it = envelope.find("kept");
    return it != envelope.end() && it->is_boolean() && it->get<bool>();
}

double KeptMatch::silenceLimit(const nlohmann::json& state) {
    double phase = GameManager::kLongestPhase;
    // The kept phase can only shorten the limit; a missing, zero or larger one leaves
    // kLongestPhase in force.
    if (auto kept = core::parseDecimal(core::jsonText(state, "longest_phase")); kept && *kept > 0 && *kept < phase) phase = *kept;
    return phase + GameManager::kReportWait;
}

void KeptMatch::opened() { clock().cancelOwned(&kWatchOwner); }

void KeptMatch::userJoined() {
    if (GameManager::Instance) return;
    auto state = load();
    if (!state) return;
    double limit = silenceLimit(*state);
    clock().cancelOwned(&kWatchOwner);
    // Cancelling in its first run makes the repeating timer fire once.
    clock().repeat(&kWatchOwner, limit, limit, [] {
        clock().cancelOwned(&kWatchOwner);
        endedWhileAway();
    });
}

}  // namespace ludo
