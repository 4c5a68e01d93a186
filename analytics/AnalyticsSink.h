#pragma once
// The product's one way to the analytics services: every event goes to the installed service
// (none in unit tests) and stays in memory for the run, newest last.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace analytics {

struct RecordedEvent {
    std::string service;  // "firebase" or "facebook"
    std::string name;
    std::string value;    // the single integer parameter's name, when there is one
    int amount = 0;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
};

class AnalyticsSink {
public:
    // A Firebase event with one integer parameter, the screens' form.
    static void record(const std::string& name, const std::string& value, int amount);
    // A Firebase event with its parameters (none: empty).
    static void firebase(const std::string& name, const nlohmann::ordered_json& params = nlohmann::ordered_json::object());
    // Facebook app events.
    static void facebookPurchase(double amount, const std::string& currency);
    static void facebookEvent(const std::string& name, const nlohmann::ordered_json& params);

    static const std::vector<RecordedEvent>& recorded();
    static void clear();  // forgets the recorded events (tests)
};

}  // namespace analytics
