#pragma once
// The wallet's balances as the stake rule and the withdrawal screen read them, and what the other
// screens ask of the wallet. The three balances are process-wide (zero until the first answer);
// the wallet screen registers itself while it exists: `instance` is null before it has woken and
// after it is destroyed.

#include <string>

#include "core/Money.h"

namespace core {

class WalletView {
public:
    static inline WalletView* instance = nullptr;
    static inline Money Bonus;
    static inline Money Unplayed_Amount;
    static inline Money Winning_Amount;

    virtual ~WalletView() = default;
    // Loads the balances again while the screen is shown (showing a shown screen loads nothing).
    virtual void Reload() = 0;
    // Applies a wallet answer; false when it could not be read (the last good balances stay).
    virtual bool SetWallet(const std::string& data) = 0;
    // The balances shown may be older than the backend's (no connection): marked until an answer.
    virtual void markNotCurrent() = 0;
};

}  // namespace core
