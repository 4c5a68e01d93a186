#pragma once
// The payment-gateway order client: creates the gateway order for a backend order, starts the
// gateway's payment SDK, turns what the SDK reports into one result per payment, sends the
// purchase analytics and delivers the result to every payment-result receiver. Each payment is
// known by its order id, so a payment that ends after a later one started still gets its own
// result, once.

#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/Money.h"
#include "engine/Component.h"
#include "platform/HttpClient.h"

namespace wallet {

// unknown: the gateway could not be asked (no answer, an answer that cannot be read); the money
// may have been taken, so the wallet is the one to tell.
enum class PaymentStat { suceess = 0, failed = 1, unknown = 2 };

// The gateway's word on an order: Paid and Ended (expired, terminated, unknown to it) are final;
// an order still open, or no readable answer, may yet be paid.
enum class GatewayWord { NoAnswer, Open, Paid, Ended };
GatewayWord gatewayWord(const platform::HttpResponse& verification);

class ICashfreePaymentResponse {
public:
    virtual ~ICashfreePaymentResponse() = default;
    // The result of the payment of `orderId`: once per payment.
    virtual void OnPaymentResponseCallback(PaymentStat stat, const std::string& orderId) = 0;
    // The payment of `orderId` ended before its page opened (the gateway order was not created).
    virtual void OnPaymentNotStarted(const std::string& /*orderId*/) {}
};

// A backend payment order as the deposit screen hands it on: what the gateway order and the
// analytics carry, unchanged.
struct DepositOrder {
    std::string orderId;
    core::Money amount;
    std::string offerId;  // empty: a deposit without offer
};

class CashfreePayment : public engine::Component {
public:
    static inline CashfreePayment* instance = nullptr;

    std::string URI;
    std::string AppId;
    std::string SecretKey;
    std::string order_id;
    core::Money Cash_Amount;
    std::vector<std::pair<std::string, std::string>> PaymentMapObjects;  // in insertion order
    ICashfreePaymentResponse* cashfreePaymentResponse = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void SendPayment(const DepositOrder& order);
    engine::Routine MakePayemnt();
    void StartPayment(core::Money amount, const std::string& order_id, const std::string& cf_order_id,
                      const std::string& payment_session);
    // The entry points the SDK calls by name, with the order id of their payment (empty: the
    // payment in hand).
    void PaymentStatusReceived(const std::string& type, const std::string& orderId = "");
    void VerifyPayment(const std::string& orderId = "");
    engine::Routine PayemntVerify(std::string orderId);

    // Receivers: the deposit screen registers itself while it exists.
    static void addReceiver(ICashfreePaymentResponse* r);
    static void removeReceiver(ICashfreePaymentResponse* r);

    // The requests, as sent (tests read them).
    platform::HttpRequest orderRequest() const;
    platform::HttpRequest verificationRequest(const std::string& orderId = "") const;
    // Whether the payment of `orderId` still waits for its result.
    bool awaitingResult(const std::string& orderId) const;
    // Whether the payment of `orderId` was started in this run.
    bool startedThisRun(const std::string& orderId) const { return !orderId.empty() && paymentOf(orderId); }

    static constexpr std::size_t kPaymentsKept = 16;

private:
    struct Payment {
        DepositOrder order;
        std::string gatewayOrder;  // its cf_order_id, once created
        bool answered = false;
    };

    engine::Routine createOrder(std::string orderId);
    void onSdkCall(const std::string& method, const std::string& arg, const std::string& orderId);
    void handleStatus(const std::string& orderId, PaymentStat stat);
    void notStarted(const std::string& orderId);
    Payment* paymentOf(const std::string& orderId);
    const Payment* paymentOf(const std::string& orderId) const;
    std::string mapValue(const std::string& key) const;
    void addCredentials(platform::HttpRequest& request) const;

    static inline std::vector<ICashfreePaymentResponse*> receivers_;
    std::string apiBase_;
    bool duplicate_ = false;
    std::deque<Payment> payments_;  // the latest payments, newest last
};

}  // namespace wallet
