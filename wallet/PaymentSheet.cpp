/*
 * Shows the payment page and turns what the player does there into a call back to the payment
 * client. startPayment puts up one sheet, and its view loads the session before the buttons work.
 * Pay and Cancel post to the gateway through Settle, while closing the page asks for a
 * verification instead. Each of these ends in close, which removes the sheet and passes the method
 * name, argument and order id to the owner's finish.
 */
#include "wallet/PaymentSheet.h"

#include <nlohmann/json.hpp>

#include "core/Backend.h"
#include "core/Format.h"
#include "core/Money.h"
#include "engine/Stage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/Log.h"

namespace wallet {

namespace {
constexpr const char* kFailedStatus = "failed";
}

PaymentSheet::PaymentSheet(std::string gatewayApiUrl) : api_(std::move(gatewayApiUrl)) {}

// A sheet already marked for destruction no longer counts, so a new payment can open while the old
// page is on its way out.
bool PaymentSheet::showing() const {
    auto* sheet = sheet_.get();
    return sheet && !sheet->destroyedOrPending();
}

void PaymentSheet::startPayment(const StartArgs& args) {
    // One payment page at a time: the one up may be paying, and its result must still arrive.
    if (showing()) {
        platform::log::warn("payment for order {} refused: another payment page is up", args[1]);
        // The failure carries the new order's id, so the payment on the open page keeps waiting
        // for its own result.
        deliver(kStatusMethod, kFailedStatus, args[1]);
        return;
    }
    auto& stage = engine::Stage::current();
    auto& sheet = stage.instantiate(stage.prefab(kPrefab), stage.overlayRoot());
    auto* view = sheet.getComponent<PaymentSheetView>();
    if (!view) throw engine::LayoutError(std::string("prefab ") + kPrefab + " lacks a PaymentSheetView");
    sheet_ = sheet.weak();
    platform::log::info("payment sheet opened for order {}", args[1]);
    view->open(*this, args);
}

void PaymentSheetView::Awake() {
    amountText_ = &ref<engine::Text>("AmountText");
    orderText_ = &ref<engine::Text>("OrderText");
    statusText_ = &ref<engine::Text>("StatusText");
    pay_ = &ref<engine::Button>("Pay");
    cancel_ = &ref<engine::Button>("Cancel");
    bindHandler("OnPayClick", [this](const std::string&) { OnPayClick(); });
    bindHandler("OnCancelClick", [this](const std::string&) { OnCancelClick(); });
    bindHandler("OnCloseClick", [this](const std::string&) { OnCloseClick(); });
}

// Needs Awake to have bound the texts and buttons. The amount and order id from the arguments are
// shown only until LoadSession replaces them with the gateway's figures.
void PaymentSheetView::open(PaymentSheet& owner, const platform::PaymentSdk::StartArgs& args) {
    owner_ = &owner;
    session_ = args[3];
    orderId_ = args[1];
    amountText_->text = core::rupees(args[0]);
    orderText_->text = "Order " + args[1];
    statusText_->text = "Loading payment…";
    setButtons(false);
    StartCoroutine(LoadSession());
}

void PaymentSheetView::setButtons(bool on) {
    pay_->interactable = on;
    cancel_->interactable = on;
}

engine::Routine PaymentSheetView::LoadSession() {
    auto request = platform::HttpRequest::get(owner_->apiBase() + "sdk/session");
    request.header(PaymentSheet::kSessionHeader, session_);
    auto res = co_await core::exchange(std::move(request));
    auto answer = core::parseJson(res.body);
    if (!res.ok || !answer.is_object()) {
        statusText_->text = "This payment cannot be started.";
        // Without a session there is nothing to pay, but Cancel stays usable so that the player
        // can end the payment.
        pay_->interactable = false;
        cancel_->interactable = true;
        co_return;
    }
    // The gateway's figures, which are what the user pays.
    amountText_->text = core::rupees(core::jsonText(answer, "order_amount"));
    orderText_->text = "Order " + core::jsonText(answer, "order_id");
    statusText_->text = "Pay to Tablorix Ludo";
    setButtons(true);
}

void PaymentSheetView::OnPayClick() {
    if (closing_ || !owner_) return;
    StartCoroutine(Settle(true));
}

void PaymentSheetView::OnCancelClick() {
    if (closing_ || !owner_) return;
    StartCoroutine(Settle(false));
}

void PaymentSheetView::OnCloseClick() {
    // owner_ is null until open has run, and closing_ is set once a result is on its way; in both
    // cases a click does nothing.
    if (closing_ || !owner_) return;
    // Closing the page says nothing about whether money moved, so the gateway is asked. The
    // argument is empty because onSdkCall does not use it for a verification.
    close(platform::PaymentSdk::kVerifyMethod, "");
}

engine::Routine PaymentSheetView::Settle(bool pay) {
    // Both buttons go off before the request is sent, so a second tap cannot post another payment
    // or a cancel alongside it.
    setButtons(false);
    statusText_->text = pay ? "Paying…" : "Cancelling…";
    auto request = platform::HttpRequest::raw("POST", owner_->apiBase() + (pay ? "sdk/pay" : "sdk/fail"), "application/json", "{}");
    request.header(PaymentSheet::kSessionHeader, session_);
    auto res = co_await core::exchange(std::move(request));
    auto answer = core::parseJson(res.body);
    // A failed response or one that is not an object leaves this empty and falls through to the
    // cases below; any other status is passed on word for word.
    std::string status = res.ok && answer.is_object() ? core::jsonText(answer, "status") : "";
    if (!status.empty()) {
        close(platform::PaymentSdk::kStatusMethod, status);
        co_return;
    }
    // No answer from the gateway: a cancel is a failure; a payment's outcome is the gateway's to tell.
    if (pay) close(platform::PaymentSdk::kVerifyMethod, "");
    else close(platform::PaymentSdk::kStatusMethod, kFailedStatus);
}

void PaymentSheetView::close(const std::string& method, const std::string& arg) {
    // Set first, so that a click arriving before the sheet is gone cannot start a second result.
    closing_ = true;
    element().destroy();
    owner_->finish(method, arg, orderId_);
}

}  // namespace wallet
