/*
 * Reads and writes amounts through the preference store; a stored value that Money cannot take
 * becomes a default Money through value_or, not an error.
 */
#include "core/StoredMoney.h"

#include "core/Services.h"
#include "platform/PreferenceStore.h"

namespace core {

Money storedAmount(const std::string& key) { return Money::parse(prefs().getString(key, "0")).value_or(Money()); }

Money storedFloatAmount(const std::string& key) {
    return Money::fromDouble(prefs().getDouble(key, 0.0)).value_or(Money());
}

void storeFloatAmount(const std::string& key, Money amount) { prefs().setDouble(key, amount.toDouble()); }

}  // namespace core
