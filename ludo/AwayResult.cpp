#include "ludo/AwayResult.h"

#include <vector>

#include "core/Format.h"

namespace ludo {

namespace {
}  // namespace

std::string awayFate(const nlohmann::json& rows, core::Money stake) {
    if (!rows.is_array() || stake <= core::Money()) return "";
    std::vector<core::Money> credits;
    bool feeFound = false;
    for (const auto& row : rows) {
        auto amount = core::Money::parse(core::jsonText(row, "amount"));
        if (!amount) continue;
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
