#pragma once
// Amounts in the preference store, in the forms the store has always held them: decimal text
// ("Wallet", "Winning") or a float key ("AmountWithdraw", kept at full precision).

#include <string>

#include "core/Money.h"

namespace core {

// A decimal-text key; missing or unreadable reads as 0.
Money storedAmount(const std::string& key);
// A float key, to the nearest paisa; missing or unreadable reads as 0.
Money storedFloatAmount(const std::string& key);
void storeFloatAmount(const std::string& key, Money amount);

}  // namespace core
