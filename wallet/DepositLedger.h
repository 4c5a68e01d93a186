#pragma once
// Deposits whose outcome is not known yet, kept in the preference store. An entry is written
// before the gateway order is asked for, so that a kill loses none, and it ends only on positive
// evidence: the gateway's final status, a credit push naming its order, or the wallet's deposited
// balance having risen by exactly its amount while it was open.

#include <optional>
#include <string>
#include <vector>

#include "core/Money.h"

namespace wallet {

struct InFlightDeposit {
    std::string orderId;                     // the backend's order
    std::string gatewayOrder;                // the gateway's order id, once it answered
    core::Money amount;
    std::string offerId;                     // empty: a deposit without offer
    std::optional<core::Money> depositBefore;  // the deposited balance when it was written, if current
    bool notConfirmed = false;               // checked once without an outcome
};

class DepositLedger {
public:
    static constexpr const char* kKey = "DepositsInFlight";

    static std::vector<InFlightDeposit> open();
    static std::optional<InFlightDeposit> find(const std::string& orderId);
    static void add(const InFlightDeposit& d);  // replaces an entry of the same order
    static void update(const InFlightDeposit& d);
    static void close(const std::string& orderId);

private:
    static void store(const std::vector<InFlightDeposit>& all);
};

}  // namespace wallet
