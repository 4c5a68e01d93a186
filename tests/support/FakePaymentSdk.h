#pragma once
// Payment SDK fake: records each start; the test answers through the entry points by name.

#include <vector>

#include "platform/PaymentSdk.h"

namespace testsupport {

class FakePaymentSdk : public platform::PaymentSdk {
public:
    void startPayment(const StartArgs& args) override { started.push_back(args); }
    bool showing() const override { return open; }
    void status(const std::string& text) { deliver(kStatusMethod, text); }
    void verify() { deliver(kVerifyMethod, ""); }
    void call(const std::string& method, const std::string& arg) { deliver(method, arg); }

    std::vector<StartArgs> started;
    bool open = false;
};

}  // namespace testsupport
