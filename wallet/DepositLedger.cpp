/*
 * Keeps the open deposits as one stored list under kKey. Each call reads the list afresh and a
 * change writes it back whole, so what open and find return are copies: an edit lasts only once it
 * is passed to update, and callers may close entries while looping over open.
 */
#include "wallet/DepositLedger.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/Format.h"
#include "core/StoredList.h"

namespace wallet {

namespace {

nlohmann::json toJson(const InFlightDeposit& d) {
    nlohmann::json j{{"orderId", d.orderId},
                     {"gatewayOrder", d.gatewayOrder},
                     {"amount", d.amount.text()},
                     {"offerId", d.offerId},
                     {"notConfirmed", d.notConfirmed}};
    // The key is left out when the balance was not known, which fromJson reads back as no value,
    // not as zero.
    if (d.depositBefore) j["depositBefore"] = d.depositBefore->text();
    return j;
}

std::optional<InFlightDeposit> fromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    auto amount = core::Money::parse(core::jsonText(j, "amount"));
    std::string orderId = core::jsonText(j, "orderId");
    // An entry without a readable amount or an order id could be neither matched nor settled, so
    // it is refused.
    if (!amount || orderId.empty()) return std::nullopt;
    InFlightDeposit d{orderId, core::jsonText(j, "gatewayOrder"), *amount, core::jsonText(j, "offerId"), std::nullopt,
                      j.value("notConfirmed", false)};
    if (j.contains("depositBefore")) d.depositBefore = core::Money::parse(core::jsonText(j, "depositBefore"));
    return d;
}

}  // namespace

std::vector<InFlightDeposit> DepositLedger::open() { return core::readStoredList<InFlightDeposit>(kKey, fromJson, "deposit ledger"); }

std::optional<InFlightDeposit> DepositLedger::find(const std::string& orderId) {
    for (auto& d : open())
        if (d.orderId == orderId) return d;
    return std::nullopt;
}

void DepositLedger::add(const InFlightDeposit& d) {
    auto all = open();
    std::erase_if(all, [&](const InFlightDeposit& o) { return o.orderId == d.orderId; });
    all.push_back(d);
    store(all);
}

// An order that is not in the list is not added, so a late update cannot reopen a closed deposit.
void DepositLedger::update(const InFlightDeposit& d) {
    auto all = open();
    for (auto& o : all)
        if (o.orderId == d.orderId) o = d;
    store(all);
}

void DepositLedger::close(const std::string& orderId) {
    auto all = open();
    auto before = all.size();
    std::erase_if(all, [&](const InFlightDeposit& d) { return d.orderId == orderId; });
    // Closing an order twice is harmless: the second call finds nothing and skips the write.
    if (all.size() != before) store(all);
}

void DepositLedger::store(const std::vector<InFlightDeposit>& all) { core::writeStoredList(kKey, all, toJson); }

}  // namespace wallet
