#pragma once
// The outside analytics services as the product reaches them: Firebase Analytics, Firebase
// Cloud Messaging and the Facebook SDK's app events. Every call returns at once; answers
// arrive later on the main thread.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

class Analytics {
public:
    virtual ~Analytics() = default;

    // Firebase: the dependency check answers a status, 0 when available.
    virtual void checkDependencies(std::function<void(int status)> done) = 0;
    virtual void setCollectionEnabled(bool on) = 0;
    // An event with its named parameters (an empty object for none).
    virtual void logEvent(const std::string& name, const nlohmann::ordered_json& params) = 0;

    // Facebook app events.
    virtual bool facebookInitialised() const = 0;
    virtual void facebookInit(std::function<void()> done) = 0;
    virtual void facebookActivateApp() = 0;
    virtual void facebookLogPurchase(double amount, const std::string& currency) = 0;
    virtual void facebookLogAppEvent(const std::string& name, const nlohmann::ordered_json& params) = 0;
};

class PushMessaging {
public:
    virtual ~PushMessaging() = default;
    // `onToken` gets the registration token, `onMessage` the sender of each message received.
    virtual void subscribe(std::function<void(const std::string& token)> onToken,
                           std::function<void(const std::string& from)> onMessage) = 0;
};

}  // namespace platform
