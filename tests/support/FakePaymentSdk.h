#pragma once
// Payment SDK fake: records each start; the test answers through the entry points by name.

#include <vector>

#include "platform/PaymentSdk.h"

namespace testsupport {

class FakePaymentSdk : public platform::PaymentSdk {
public:
    void startPayment(const StartArgs& args) override { started.push_back(args); }
    bool showing() const override { return open; }
    // Without an order id the SDK names none: the client takes the payment in hand.
    void status(const std::string& text, const std::string& orderId = "") { deliver(kStatusMethod, text, orderId); }
    void verify(const std::string& orderId = "") { deliver(kVerifyMethod, "", orderId); }
    void call(const std::string& method, const std::string& arg) { deliver(method, arg, ""); }

    std::vector<StartArgs> started;
    bool open = false;
};

}  // namespace testsupport
