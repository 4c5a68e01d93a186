#pragma once
// Withdrawals whose outcome is not known yet, kept in the preference store. An entry is written
// before its request goes out, so that a kill loses none, and it is removed only once the
// outcome is known: the answer, or evidence that the backend paid it out.

#include <optional>
#include <string>
#include <vector>

#include "core/Backend.h"
#include "core/Money.h"

namespace payout {

struct InFlightWithdrawal {
    std::string key;            // its Idempotency-Key
    core::Money amount;         // whole rupees
    core::FormFields fields;    // the request as sent, the account among them
    core::Money winningBefore;  // the wallet's winning balance when it was sent
    core::Money todayBefore;    // today's withdrawn total when it was sent

    std::string amountText() const { return amount.text(); }
};

class WithdrawalLedger {
public:
    static constexpr const char* kKey = "WithdrawalsInFlight";

    static std::vector<InFlightWithdrawal> open();
    static std::optional<InFlightWithdrawal> first();
    static void add(const InFlightWithdrawal& w);
    static void close(const std::string& key);

    // Whether the backend has shown that it honours Idempotency-Key: an answer of a withdrawal
    // that named the key it was sent with. Learnt per backend address, kept across runs.
    static bool keysHonoured();
    static void learnKeysHonoured();

private:
    static void store(const std::vector<InFlightWithdrawal>& all);
};

}  // namespace payout
