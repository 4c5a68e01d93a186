/*
 * Carries a deposit from the player's order to its result. SendPayment records it in the ledger
 * and payments_, createOrder asks the gateway for a payment session, and StartPayment hands that
 * session to the SDK. The SDK reports back through onSdkCall, with a status or a request to
 * verify, and both ways meet in handleStatus, which tells the receivers. Awake has to come first,
 * as it loads the addresses and hooks up the SDK. order_id and PaymentMapObjects describe just the
 * latest order; payments_ lets an older one still be matched by its id.
 */
#include "wallet/CashfreePayment.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsSink.h"
#include "analytics/FacebookScript.h"
#include "core/Backend.h"
#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "core/Services.h"
#include "engine/Stage.h"
#include "platform/Log.h"
#include "platform/PaymentSdk.h"
#include "platform/PreferenceStore.h"
#include "wallet/DepositCheck.h"
#include "wallet/DepositLedger.h"
#include "wallet/Wallet.h"

namespace wallet {

using nlohmann::ordered_json;

namespace {
constexpr const char* kSuccessStatus = "suceess";
}  // namespace

void CashfreePayment::Awake() {
    duplicate_ = !engine::keepOnlyInstance(instance, *this);
    // A second instance stops here, before it can take the SDK's receiver over from the first one.
    if (duplicate_) return;
    const auto& s = core::GlobalVariables::settings();
    URI = s.gatewayOrdersUrl;
    apiBase_ = s.gatewayApiUrl;
    AppId = s.gatewayAppId;
    SecretKey = s.gatewaySecret;
    if (auto* sdk = core::services().payment)
        sdk->setReceiver([this](const std::string& method, const std::string& arg, const std::string& orderId) {
            onSdkCall(method, arg, orderId);
        });
}

// The receiver lambda captures this, so it has to go before the object does. A duplicate leaves it
// alone, or its end would cut the live instance off from the SDK.
void CashfreePayment::OnDestroy() {
    if (duplicate_ || instance != this) return;
    instance = nullptr;
    if (auto* sdk = core::services().payment) sdk->setReceiver(nullptr);
}

void CashfreePayment::addReceiver(ICashfreePaymentResponse* r) {
    if (std::find(receivers_.begin(), receivers_.end(), r) == receivers_.end()) receivers_.push_back(r);
}

void CashfreePayment::removeReceiver(ICashfreePaymentResponse* r) { std::erase(receivers_, r); }

// Without a secret in the settings the gateway addresses point at the operator's own backend,
// which adds the secret on the way to the gateway: no empty header goes out, and an address
// under the backend's base URL carries the player's session so the backend knows whose order it is.
void CashfreePayment::addCredentials(platform::HttpRequest& request) const {
    if (!SecretKey.empty()) {
        request.header("x-client-secret", SecretKey);
        return;
    }
    const auto& base = core::GlobalVariables::Base_Url;
    // Every string starts with an empty one, so without the empty test an unset base URL would
    // send the player's session to whatever address the settings hold.
    if (!base.empty() && request.url.starts_with(base)) request.header("Authorization", core::Backend::authorizationValue());
}

std::string CashfreePayment::mapValue(const std::string& key) const {
    for (auto& [k, v] : PaymentMapObjects)
        if (k == key) return v;
    return "";
}

void CashfreePayment::SendPayment(const DepositOrder& order) {
    // 1.
    order_id = order.orderId;
    Cash_Amount = order.amount;
    // In the ledger before the gateway is asked: a kill from here on loses no payment.
    std::optional<core::Money> depositBefore;
    // Left out when the balance is not current, since decide compares this figure exactly: for a
    // deposit of 50 on a balance of 100, only a later reading of 150 shows the credit.
    if (Wallet::State == BalanceState::Current) depositBefore = Wallet::Unplayed_Amount;
    DepositLedger::add({order.orderId, "", order.amount, order.offerId, depositBefore, false});
    PaymentMapObjects.clear();
    // Sending the same order again replaces its record, so it waits for a result anew instead of
    // keeping an old answered mark.
    std::erase_if(payments_, [&](const Payment& p) { return p.order.orderId == order.orderId; });
    payments_.push_back({order});
    // The 17th payment pushes out the oldest; a late report for that one finds no record and is
    // ignored by handleStatus.
    if (payments_.size() > kPaymentsKept) payments_.pop_front();
    // 2.
    auto& prefs = core::prefs();
    std::string name = prefs.getString("UserName");
    PaymentMapObjects = {
        {"customer_id", prefs.getString("User_ID")},
        {"amount", order.amount.text()},
        {"customer_name", name.empty() ? "User" : name},
        {"customer_email", prefs.getString("Email")},
        {"customer_phone", "+91" + prefs.getString("Contact")},
    };
    // 3.
    StartCoroutine(MakePayemnt());
}

// Describes the latest payment, which paymentOf returns for an empty id. The offer is joined to
// the customer id with a dash: customer 42 with offer 7 goes out as 42-7, and without an offer as
// 42- with the dash kept.
platform::HttpRequest CashfreePayment::orderRequest() const {
    const auto* payment = paymentOf("");
    std::string offer = payment ? payment->order.offerId : "";
    ordered_json customer;
    customer["customer_id"] = mapValue("customer_id") + "-" + offer;
    customer["customer_name"] = mapValue("customer_name");
    customer["customer_email"] = mapValue("customer_email");
    customer["customer_phone"] = mapValue("customer_phone");
    ordered_json body;
    body["order_amount"] = mapValue("amount");
    body["order_id"] = order_id;
    body["order_currency"] = "INR";
    body["customer_details"] = std::move(customer);
    auto request = platform::HttpRequest::raw("POST", URI, "application/json", body.dump());
    request.header("x-client-id", AppId);
    addCredentials(request);
    request.header("x-request-id", "TABLORIX").header("x-api-version", "2022-09-01");
    return request;
}

// An empty id stands for the newest payment; null means no record. SendPayment may erase from
// payments_, so look the pointer up again after a wait instead of keeping it.
CashfreePayment::Payment* CashfreePayment::paymentOf(const std::string& orderId) {
    if (payments_.empty()) return nullptr;
    if (orderId.empty()) return &payments_.back();
    for (auto& p : payments_)
        if (p.order.orderId == orderId) return &p;
    return nullptr;
}

const CashfreePayment::Payment* CashfreePayment::paymentOf(const std::string& orderId) const {
    return const_cast<CashfreePayment*>(this)->paymentOf(orderId);
}

// False for an order with no record here as well as for one already answered. DepositCheck skips
// an open ledger entry while this is true, leaving the result to handleStatus or notStarted.
bool CashfreePayment::awaitingResult(const std::string& orderId) const {
    const auto* p = paymentOf(orderId);
    return p && !p->answered;
}

// DepositCheck uses this too, for orders of earlier runs that have no record in payments_.
// apiBase_ must end in a slash, as the path is added to it directly.
platform::HttpRequest CashfreePayment::verificationRequest(const std::string& orderId) const {
    const std::string& id = orderId.empty() ? order_id : orderId;
    auto request = platform::HttpRequest::get(apiBase_ + "pg/orders/" + platform::encodePathSegment(id));
    request.header("x-client-id", AppId);
    addCredentials(request);
    request.header("x-api-version", "2022-01-01");
    return request;
}

engine::Routine CashfreePayment::MakePayemnt() { return createOrder(order_id); }

// The id is taken by value: the coroutine outlives the call, and order_id may name a newer payment
// by the time the gateway answers.
engine::Routine CashfreePayment::createOrder(std::string orderId) {
    // 1.
    auto res = co_await core::exchange(orderRequest());
    // 3. any status but 200 ends the attempt here, without a result to the receivers
    if (res.status != 200) {
        platform::log::warn("gateway order not created: status {}", res.status);
        notStarted(orderId);
        co_return;
    }
    // 2.
    auto answer = core::parseJson(res.body);
    if (!answer.is_object()) {
        platform::log::warn("gateway order answer is not a JSON object");
        notStarted(orderId);
        co_return;
    }
    auto amount = core::Money::parse(core::jsonText(answer, "order_amount"));
    std::string cfOrderId = core::jsonText(answer, "cf_order_id");
    std::string session = core::jsonText(answer, "payment_session_id");
    // Without a session the SDK has nothing to show: the order counts as not created.
    if (!amount || session.empty()) {
        platform::log::warn("gateway order answer lacks {}", !amount ? "order_amount" : "payment_session_id");
        notStarted(orderId);
        co_return;
    }
    // Looked up only after the wait, because the entry may have been closed meanwhile; then
    // nothing is written.
    if (auto d = DepositLedger::find(orderId)) {
        d->gatewayOrder = cfOrderId;
        DepositLedger::update(*d);
    }
    if (auto* p = paymentOf(orderId)) p->gatewayOrder = cfOrderId;
    StartPayment(*amount, orderId, cfOrderId, session);
}

// No gateway order means no session to pay with: the deposit ends there.
void CashfreePayment::notStarted(const std::string& orderId) {
    // Marked before the receivers run, so awaitingResult is already false for them and a later SDK
    // report is dropped.
    if (auto* p = paymentOf(orderId)) p->answered = true;
    DepositLedger::close(orderId);
    auto receivers = receivers_;
    for (auto* r : receivers) r->OnPaymentNotStarted(orderId);
}

// The SDK gets its arguments by position: 0 amount, 1 order id, 2 gateway order, 3 session.
// PaymentSheet reads them by these indexes, so both sides must change together. createOrder passes
// the amount the gateway returned, not the one in the DepositOrder.
void CashfreePayment::StartPayment(core::Money amount, const std::string& orderId, const std::string& cf_order_id,
                                   const std::string& payment_session) {
    // 1.
    platform::PaymentSdk::StartArgs args{amount.text(), orderId, cf_order_id, payment_session};
    // 2.
    analytics::AnalyticsSink::record("BEGIN_CHECKOUT", "amount", core::saturatedInt(static_cast<double>(amount.roundedRupees())));
    // 3.
    core::payment().startPayment(args);
}

void CashfreePayment::onSdkCall(const std::string& method, const std::string& arg, const std::string& orderId) {
    if (method == platform::PaymentSdk::kStatusMethod) PaymentStatusReceived(arg, orderId);
    else if (method == platform::PaymentSdk::kVerifyMethod) VerifyPayment(orderId);
    else platform::log::warn("payment sdk called an unknown entry point: {}", method);
}

// Whatever is not exactly kSuccessStatus counts as failed; an unknown outcome comes only from
// PayemntVerify.
void CashfreePayment::PaymentStatusReceived(const std::string& type, const std::string& orderId) {
    platform::log::info("VP3");
    handleStatus(orderId, type == kSuccessStatus ? PaymentStat::suceess : PaymentStat::failed);
}

void CashfreePayment::handleStatus(const std::string& orderId, PaymentStat stat) {
    // One result per payment, however often the SDK reports.
    Payment* payment = paymentOf(orderId);
    if (!payment || payment->answered) {
        platform::log::warn("payment status for a payment already answered, or unknown, ignored");
        return;
    }
    // Set before anyone is told, so a second report made from within a receiver is ignored.
    payment->answered = true;
    // Copied out because a receiver may start another payment, and SendPayment can then erase the
    // record this pointer refers to.
    const std::string id = payment->order.orderId;
    const core::Money cash = payment->order.amount;
    // The gateway's final word ends the ledger's entry; one not known yet stays open, marked.
    if (stat == PaymentStat::unknown) DepositCheck::settle(id, DepositOutcome::Unknown, false);
    else DepositLedger::close(id);
    // 2. the receivers, each once
    auto receivers = receivers_;
    cashfreePaymentResponse = receivers.empty() ? nullptr : receivers.back();
    // 3. a fractional amount is rounded, not a reason to stop
    int n = core::saturatedInt(static_cast<double>(cash.roundedRupees()));
    if (stat == PaymentStat::suceess) {
        // 4.
        analytics::AnalyticsSink::record("purchase", "amount", n);
        analytics::AnalyticsSink::record("purchase_success", "amount", n);
        for (auto* r : receivers) r->OnPaymentResponseCallback(stat, id);
        if (analytics::FacebookScript::instance) analytics::FacebookScript::instance->LogCashAddedEvent(cash);
        return;
    }
    // 5. an outcome that could not be learnt is no failure: no purchase event either way
    if (stat == PaymentStat::failed) analytics::AnalyticsSink::record("purchase_failed", "amount", n);
    else platform::log::warn("payment of order {} could not be verified", id);
    for (auto* r : receivers) r->OnPaymentResponseCallback(stat, id);
}

void CashfreePayment::VerifyPayment(const std::string& orderId) {
    platform::log::info("VP1");
    StartCoroutine(PayemntVerify(orderId));
}

// Paid or not is the gateway's word, and only its final statuses decide. An order still ACTIVE
// may yet be paid, like one whose status cannot be read: the outcome is not known yet.
engine::Routine CashfreePayment::PayemntVerify(std::string orderId) {
    auto res = co_await core::exchange(verificationRequest(orderId));
    platform::log::info("VP2");
    GatewayWord word = gatewayWord(res);
    PaymentStat stat = PaymentStat::unknown;
    if (word == GatewayWord::Paid) stat = PaymentStat::suceess;
    else if (word == GatewayWord::Ended) stat = PaymentStat::failed;
    handleStatus(orderId, stat);
}

// The 404 test comes first because it is final whatever the body holds. After that a failed
// response is no answer, even if its body says PAID. In a good response EXPIRED gives Ended,
// ACTIVE gives Open and an empty status gives NoAnswer.
GatewayWord gatewayWord(const platform::HttpResponse& res) {
    if (res.status == 404) return GatewayWord::Ended;
    auto answer = core::parseJson(res.body);
    if (!res.ok || !answer.is_object()) return GatewayWord::NoAnswer;
    std::string status = core::jsonText(answer, "order_status");
    if (status == "PAID") return GatewayWord::Paid;
    if (status == "EXPIRED" || status == "TERMINATED") return GatewayWord::Ended;
    return status.empty() ? GatewayWord::NoAnswer : GatewayWord::Open;
}

}  // namespace wallet
