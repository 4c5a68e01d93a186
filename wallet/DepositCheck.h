#pragma once
// What becomes of a deposit of the ledger: the evidence gathered about it, the outcome it
// shows, and the player told. Only positive evidence ends an entry; a deposit whose outcome is
// not known stays open, marked, and is checked again on the wallet's reads, on every join of the
// realtime link (start-up, a reconnect) and before a new deposit.

#include <optional>
#include <string>

#include "core/Money.h"
#include "engine/Routine.h"
#include "engine/Element.h"
#include "wallet/CashfreePayment.h"
#include "wallet/DepositLedger.h"

namespace wallet {

struct DepositEvidence {
    GatewayWord gateway = GatewayWord::NoAnswer;
    bool pushNamedIt = false;              // a credit push naming its order
    bool cancelledByPlayer = false;        // the payment page reported a failed or cancelled payment
    std::optional<core::Money> depositNow;  // the deposited balance read now
};

enum class DepositOutcome { Credited, NotPaid, Unknown };

DepositOutcome decide(const InFlightDeposit& d, const DepositEvidence& e);

class DepositCheck {
public:
    // Ends the entry of `orderId` with `outcome` and tells the player; false when it was not open.
    // `tell`: an outcome not known yet is told too (a check the player waits for).
    static bool settle(const std::string& orderId, DepositOutcome outcome, bool tell);
    // A wallet read: an open deposit whose amount the deposited balance shows is credited.
    static void onBalances(core::Money deposit);
    // Checks every open entry that no payment of this run still handles.
    static engine::Routine checkAll(bool tell);
    // Whether a new deposit may go: no check runs, and every open entry of an earlier run has
    // been checked in this one.
    static bool mayDeposit();
    static bool checking() { return checking_; }
    // Checks on every join of the realtime link while `owner` lives.
    static engine::Routine checkOnEveryJoin(engine::WeakElement owner);

    static void resetForTests() {
        checking_ = false;
        checkedThisRun_ = false;
    }

private:
    static bool inProgress(const std::string& orderId);
    static inline bool checking_ = false;
    static inline bool checkedThisRun_ = false;
};

std::string creditedText(core::Money amount);
std::string notPaidText(core::Money amount);
std::string notConfirmedText(core::Money amount);

}  // namespace wallet
