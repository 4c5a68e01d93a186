#pragma once
// The payment SDK on a desktop: a sheet drawn over the current screen, as the gateway's own
// page is on a phone. It reads the payment session from the gateway's SDK API, shows amount
// and order, and has Pay and Cancel, which go to the gateway; the outcome comes back through
// "PaymentStatusReceived", or through "VerifyPayment" when the sheet closes without an answer.
// The session id travels in a header, never in a URL or a log line.

#include <string>

#include "engine/Component.h"
#include "platform/PaymentSdk.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace wallet {

class PaymentSheet : public platform::PaymentSdk {
public:
    static constexpr const char* kPrefab = "PaymentSheet";
    static constexpr const char* kSessionHeader = "x-payment-session-id";

    explicit PaymentSheet(std::string gatewayApiUrl);
    void startPayment(const StartArgs& args) override;
    bool showing() const override;

    const std::string& apiBase() const { return api_; }
    // The sheet of `orderId` closed with `method` to be called.
    void finish(const std::string& method, const std::string& arg, const std::string& orderId) const {
        deliver(method, arg, orderId);
    }

private:
    std::string api_;
    engine::WeakElement sheet_;
};

// The sheet's own element and controls.
class PaymentSheetView : public engine::Component {
public:
    void Awake() override;
    void open(PaymentSheet& owner, const platform::PaymentSdk::StartArgs& args);

    void OnPayClick();
    void OnCancelClick();
    void OnCloseClick();

private:
    engine::Routine LoadSession();
    engine::Routine Settle(bool pay);
    void close(const std::string& method, const std::string& arg);
    void setButtons(bool on);

    PaymentSheet* owner_ = nullptr;
    std::string session_;
    std::string orderId_;
    bool closing_ = false;
    engine::Text* amountText_ = nullptr;
    engine::Text* orderText_ = nullptr;
    engine::Text* statusText_ = nullptr;
    engine::Button* pay_ = nullptr;
    engine::Button* cancel_ = nullptr;
};

}  // namespace wallet
