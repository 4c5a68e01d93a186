#pragma once
// What the transaction history says of a match that ended while the player was away and that
// the server no longer reports: the credits newer than the match's entry fee.

#include <nlohmann/json.hpp>
#include <string>

#include "core/Money.h"
#include "engine/Routine.h"

namespace ludo {

inline constexpr const char* kEndedWhileAway = "The match ended while you were away";

// `rows`: the history's newest rows first ("description", "amount" as text). Walks them down to
// the entry fee of `stake` (the newest debit of that amount); a credit of the stake after it is
// the stake given back, another credit is named by its amount. Empty when the rows show
// nothing of the match (no such fee among them, nothing credited after it).
std::string awayFate(const nlohmann::json& rows, core::Money stake);

// Tells the player the match ended while they were away, in one notice: what the history's
// newest rows say of `stake`, or kEndedWhileAway alone when they say nothing or cannot be read.
engine::Routine showAwayFate(core::Money stake);

}  // namespace ludo
