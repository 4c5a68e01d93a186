#pragma once
// What the backend shows now about a withdrawal whose answer was lost. Only positive evidence
// counts: today's list naming its key (a backend that keeps one), or the wallet's winning balance
// and the profile's today's total both moved by exactly its amount since it was sent. Finding
// nothing says nothing: the request may still be on its way.

#include <memory>
#include <optional>

#include "core/Money.h"
#include "engine/Routine.h"
#include "payout/WithdrawalLedger.h"

namespace payout {

struct WithdrawalEvidence {
    bool paid = false;
    std::optional<core::Money> todayTotal;  // the backend's total for today, when it told it
};

// Fills `out`; reads the wallet (and shows its balances), today's withdrawals and the profile.
engine::Routine gatherEvidence(InFlightWithdrawal w, std::shared_ptr<WithdrawalEvidence> out);

inline constexpr double kProfileWait = 5.0;  // seconds for the profile's answer on the realtime link

}  // namespace payout
