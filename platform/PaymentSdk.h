#pragma once
// The payment gateway's SDK: shows the gateway's payment page for a payment session and
// answers by calling the client's entry points by name, always on the main thread.

#include <array>
#include <functional>
#include <string>
#include <utility>

namespace platform {

class PaymentSdk {
public:
    // The entry points the SDK calls: "PaymentStatusReceived" with the status text, or
    // "VerifyPayment" (empty argument) when the page closed without an answer; each with the
    // order id of the payment it is about (empty when the SDK does not say).
    using Receiver = std::function<void(const std::string& method, const std::string& arg, const std::string& orderId)>;
    // amount, order id, gateway order id, payment session id
    using StartArgs = std::array<std::string, 4>;

    static constexpr const char* kStatusMethod = "PaymentStatusReceived";
    static constexpr const char* kVerifyMethod = "VerifyPayment";

    virtual ~PaymentSdk() = default;
    // A payment page already up is never replaced: a second payment meanwhile is refused with a
    // failure status of its own order.
    virtual void startPayment(const StartArgs& args) = 0;
    // Whether the SDK's page is over the app (it then takes the back key).
    virtual bool showing() const { return false; }
    void setReceiver(Receiver receiver) { receiver_ = std::move(receiver); }

protected:
    void deliver(const std::string& method, const std::string& arg, const std::string& orderId) const {
        if (receiver_) receiver_(method, arg, orderId);
    }

private:
    Receiver receiver_;
};

}  // namespace platform
