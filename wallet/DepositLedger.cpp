#include "wallet/DepositLedger.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/Format.h"
#include "core/Services.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace wallet {

namespace {

nlohmann::json toJson(const InFlightDeposit& d) {
    nlohmann::json j{{"orderId", d.orderId},
                     {"gatewayOrder", d.gatewayOrder},
                     {"amount", d.amount.text()},
                     {"offerId", d.offerId},
                     {"notConfirmed", d.notConfirmed}};
    if (d.depositBefore) j["depositBefore"] = d.depositBefore->text();
    return j;
}

std::optional<InFlightDeposit> fromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    auto amount = core::Money::parse(core::jsonText(j, "amount"));
    std::string orderId = core::jsonText(j, "orderId");
    if (!amount || orderId.empty()) return std::nullopt;
    InFlightDeposit d{orderId, core::jsonText(j, "gatewayOrder"), *amount, core::jsonText(j, "offerId"), std::nullopt,
                      j.value("notConfirmed", false)};
    if (j.contains("depositBefore")) d.depositBefore = core::Money::parse(core::jsonText(j, "depositBefore"));
    return d;
}

}  // namespace

std::vector<InFlightDeposit> DepositLedger::open() {
    std::vector<InFlightDeposit> out;
    auto all = core::parseJson(core::prefs().getString(kKey));
    if (!all.is_array()) return out;
    for (const auto& j : all) {
        if (auto d = fromJson(j)) out.push_back(std::move(*d));
        else platform::log::error("deposit ledger: an entry that cannot be read is dropped");
    }
    return out;
}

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
    if (all.size() != before) store(all);
}

void DepositLedger::store(const std::vector<InFlightDeposit>& all) {
    auto& prefs = core::prefs();
    if (all.empty()) {
        prefs.deleteKey(kKey);
        return;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& d : all) list.push_back(toJson(d));
    prefs.setString(kKey, list.dump());
}

}  // namespace wallet
