#pragma once
// The payment-gateway order client: creates the gateway order for a backend order, starts the
// gateway's payment SDK, turns what the SDK reports into one success or failure per payment,
// sends the purchase analytics and delivers the result to every payment-result receiver.

#include <string>
#include <utility>
#include <vector>

#include "core/Money.h"
#include "engine/Component.h"
#include "platform/HttpClient.h"

namespace wallet {

enum class PaymentStat { suceess = 0, failed = 1 };

class ICashfreePaymentResponse {
public:
    virtual ~ICashfreePaymentResponse() = default;
    virtual void OnPaymentResponseCallback(PaymentStat stat) = 0;
};

class CashfreePayment : public engine::Component {
public:
    static inline CashfreePayment* instance = nullptr;

    std::string URI;
    std::string AppId;
    std::string SecretKey;
    std::string order_id;
    std::string Cash_Amount;
    std::vector<std::pair<std::string, std::string>> PaymentMapObjects;  // in insertion order
    ICashfreePaymentResponse* cashfreePaymentResponse = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void SendPayment(const std::string& Order_ID, const std::string& Amount);
    engine::Routine MakePayemnt();
    void StartPayment(core::Money amount, const std::string& order_id, const std::string& cf_order_id,
                      const std::string& payment_session);
    // The entry points the SDK calls by name.
    void PaymentStatusReceived(const std::string& type);
    void VerifyPayment();
    engine::Routine PayemntVerify();

    // Receivers: the deposit screen registers itself while it exists.
    static void addReceiver(ICashfreePaymentResponse* r);
    static void removeReceiver(ICashfreePaymentResponse* r);

    // The requests, as sent (tests read them).
    platform::HttpRequest orderRequest() const;
    platform::HttpRequest verificationRequest() const;

private:
    void onSdkCall(const std::string& method, const std::string& arg);
    void handleStatus(bool success);
    std::string mapValue(const std::string& key) const;
    void addCredentials(platform::HttpRequest& request) const;

    static inline std::vector<ICashfreePaymentResponse*> receivers_;
    std::string apiBase_;
    bool duplicate_ = false;
    bool answered_ = true;  // the payment in hand has had its result
};

}  // namespace wallet
