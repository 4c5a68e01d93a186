/*
 * Keeps the open withdrawals as one JSON list in the preference store. Each change reads the whole
 * list, alters the copy and writes it back. An entry carries its complete request, so it can be
 * sent again after a restart with the same key and fields.
 */
#include "payout/WithdrawalLedger.h"

#include <nlohmann/json.hpp>

#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "core/Services.h"
#include "core/StoredList.h"
#include "platform/PreferenceStore.h"

namespace payout {

namespace {

constexpr const char* kKeysHonouredBy = "KeysHonouredBy";

nlohmann::json toJson(const InFlightWithdrawal& w) {
    nlohmann::json fields = nlohmann::json::array();
    // Each field becomes a two-element array, which keeps the order of the fields and any repeated
    // name; a JSON object would not.
    for (const auto& [name, value] : w.fields) fields.push_back({name, value});
    return {{"key", w.key},
            {"amount", w.amount.text()},
            {"fields", fields},
            {"winningBefore", w.winningBefore.text()},
            {"todayBefore", w.todayBefore.text()}};
}

std::optional<InFlightWithdrawal> fromJson(const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("fields") || !j["fields"].is_array()) return std::nullopt;
    auto amount = core::Money::parse(core::jsonText(j, "amount"));
    auto winning = core::Money::parse(core::jsonText(j, "winningBefore"));
    auto today = core::Money::parse(core::jsonText(j, "todayBefore"));
    std::string key = core::jsonText(j, "key");
    // An entry without its key or one of its three amounts is rejected whole, since it could be
    // neither compared with the balances nor closed.
    if (!amount || !winning || !today || key.empty()) return std::nullopt;
    InFlightWithdrawal w{key, *amount, {}, *winning, *today};
    for (const auto& f : j["fields"]) {
        if (!f.is_array() || f.size() != 2 || !f[0].is_string() || !f[1].is_string()) return std::nullopt;
        w.fields.emplace_back(f[0].get<std::string>(), f[1].get<std::string>());
    }
    return w;
}

}  // namespace

std::vector<InFlightWithdrawal> WithdrawalLedger::open() { return core::readStoredList<InFlightWithdrawal>(kKey, fromJson, "withdrawal ledger"); }

// The oldest entry, because add() appends at the end.
std::optional<InFlightWithdrawal> WithdrawalLedger::first() {
    auto all = open();
    if (all.empty()) return std::nullopt;
    return all.front();
}

void WithdrawalLedger::add(const InFlightWithdrawal& w) {
    auto all = open();
    all.push_back(w);
    store(all);
}

void WithdrawalLedger::close(const std::string& key) {
    auto all = open();
    std::erase_if(all, [&](const InFlightWithdrawal& w) { return w.key == key; });
    store(all);
}

void WithdrawalLedger::store(const std::vector<InFlightWithdrawal>& all) { core::writeStoredList(kKey, all, toJson); }

// The stored value is the address that proved itself, so switching to another Base_Url makes this
// false until that backend proves itself too. Only the latest address is remembered.
bool WithdrawalLedger::keysHonoured() {
    return core::prefs().getString(kKeysHonouredBy) == core::GlobalVariables::Base_Url;
}

void WithdrawalLedger::learnKeysHonoured() {
    if (!keysHonoured()) core::prefs().setString(kKeysHonouredBy, core::GlobalVariables::Base_Url);
}

}  // namespace payout
