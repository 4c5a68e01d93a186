/*
 * Sends an event to the analytics service when one is set, then appends it to a single static list
 * that recorded() exposes. The list fills whether or not a service exists, so events can be read
 * back without one.
 */
#include "analytics/AnalyticsSink.h"

#include "core/Services.h"
#include "platform/Analytics.h"

namespace analytics {

namespace {

constexpr std::size_t kKeptEvents = 1000;

std::vector<RecordedEvent>& events() {
    static std::vector<RecordedEvent> e;
    return e;
}

// Drops the oldest event before adding to a full list: with 1000 kept, the next one removes entry
// 0 and the size stays 1000.
void keep(RecordedEvent e) {
    auto& all = events();
    if (all.size() >= kKeptEvents) all.erase(all.begin());
    all.push_back(std::move(e));
}

platform::Analytics* service() { return core::services().analytics; }

}  // namespace

void AnalyticsSink::record(const std::string& name, const std::string& value, int amount) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // The value text becomes the parameter's key: record("transaction", "value", 500) sends
    // {"value": 500}.
    params[value] = amount;
    if (auto* s = service()) s->logEvent(name, params);
    keep({"firebase", name, value, amount, params});
}

void AnalyticsSink::firebase(const std::string& name, const nlohmann::ordered_json& params) {
    if (auto* s = service()) s->logEvent(name, params);
    keep({"firebase", name, "", 0, params});
}

void AnalyticsSink::facebookPurchase(double amount, const std::string& currency) {
    if (auto* s = service()) s->facebookLogPurchase(amount, currency);
    keep({"facebook", "purchase", "", 0, {{"amount", amount}, {"currency", currency}}});
}

void AnalyticsSink::facebookEvent(const std::string& name, const nlohmann::ordered_json& params) {
    if (auto* s = service()) s->facebookLogAppEvent(name, params);
    keep({"facebook", name, "", 0, params});
}

const std::vector<RecordedEvent>& AnalyticsSink::recorded() { return events(); }
void AnalyticsSink::clear() { events().clear(); }

}  // namespace analytics
