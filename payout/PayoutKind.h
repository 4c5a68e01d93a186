#pragma once
// What differs between the three payout kinds on the wire: the account key of a record, the
// id key of its update and delete bodies, and the endpoints.

#include <string_view>

#include "core/Backend.h"

namespace payout {

struct PayoutKind {
    std::string_view accountKey;  // "vpa", "bankAccount", "mobileNo"
    std::string_view idKey;       // the key of the record id in update and delete bodies
    const core::Endpoint& find;
    const core::Endpoint& update;
    const core::Endpoint& remove;
};

inline const PayoutKind kUpi{"vpa", "vpa_id", core::endpoints::VpaFind, core::endpoints::VpaUpdate,
                             core::endpoints::VpaDelete};
inline const PayoutKind kBank{"bankAccount", "banktransfer_id", core::endpoints::BankFind,
                              core::endpoints::BankUpdate, core::endpoints::BankDelete};
inline const PayoutKind kAmazon{"mobileNo", "amazon_id", core::endpoints::AmazonFind, core::endpoints::AmazonUpdate,
                                core::endpoints::AmazonDelete};

}  // namespace payout
