/*
 * Turns the newest transaction rows into one notice about a match that ended unseen. showAwayFate
 * fetches the rows and falls back to a fixed sentence; awayFate does the reading and touches
 * neither network nor screen.
 */
#include "ludo/AwayResult.h"

#include <vector>

#include "core/Backend.h"
#include "core/Format.h"
#include "platform/Log.h"
#include "ui/ToastPopUpManager.h"

namespace ludo {

namespace {
// The history's newest rows (the initializer list stays out of the coroutine's frame).
core::Reply newestHistoryRows() { return core::Backend::get(core::endpoints::TransactionCheck, {"0", "10"}); }
}  // namespace

engine::Routine showAwayFate(core::Money stake) {
    auto history = co_await newestHistoryRows();
    std::string fate;
    if (history.ok) fate = awayFate(core::jsonData(core::parseListAnswer(history.body, "transaction history")), stake);
    if (fate.empty()) fate = kEndedWhileAway;
    platform::log::info("{}", fate);
    ui::ToastPopUpManager::PopUp(fate);
}

std::string awayFate(const nlohmann::json& rows, core::Money stake) {
    if (!rows.is_array() || stake <= core::Money()) return "";
    std::vector<core::Money> credits;
    bool feeFound = false;
    for (const auto& row : rows) {
        auto amount = core::Money::parse(core::jsonText(row, "amount"));
        // A row whose amount cannot be parsed is passed over and does not end the search.
        if (!amount) continue;
        // Rows run newest first, so the credits gathered so far are all newer than the fee. For a
        // stake of 10, the rows +25, -10, +40 yield only the 25: the 40 is older than the fee.
        if (*amount == -stake) {
            feeFound = true;
            break;
        }
        if (*amount > core::Money()) credits.push_back(*amount);
    }
    if (!feeFound || credits.empty()) return "";
    std::string said;
    for (auto it = credits.rbegin(); it != credits.rend(); ++it) {  // oldest first
        if (!said.empty()) said += ", ";
        said += core::rupees(*it) + (*it == stake ? " given back" : " credited");
    }
    return "Match ended while you were away: " + said;
}

}  // namespace ludo
