// The desktop payment sheet: the session read from the gateway's SDK API (in a header), amount
// and order shown, Pay and Cancel sent to the gateway, the outcome back by name; closing it
// without an answer asks for verification.

#include <gtest/gtest.h>

#include "account_fixture.h"
#include "engine/Input.h"
#include "engine/Stage.h"
#include "engine/View.h"
#include "engine/ui/Button.h"
#include "support/LogCapture.h"
#include "wallet/PaymentSheet.h"

using namespace accounttest;
using platform::PaymentSdk;

namespace {

// Drives a payment sheet against scripted gateway answers and records what it reports through its
// receiver. Each test scripts the session answer first, calls open() to start a payment and run a
// frame, then presses a control and runs another frame before comparing the recorded calls. One
// sheet and one pair of records serve a whole test, so calls from successive payments add up
// unless a test clears them.
constexpr const char* kSession = "session_9f8e7d";
// The order is ACTIVE although the answer also carries "status":"failed"; Pay must still be
// enabled with it, so that field must not be read as a refusal.
constexpr const char* kSessionAnswer =
    R"({"cf_order_id":"482","order_id":"order_1","order_amount":250.5,"order_status":"ACTIVE","status":"failed"})";

struct PaymentSheetTest : ClientTest {
    wallet::PaymentSheet sheet{"http://backend.test/gateway/"};
    // Grows in step with orders: entry i of both comes from the same receiver call.
    std::vector<std::string> calls;
    std::vector<std::string> orders;  // the order id each call named

    void SetUp() override {
        openMenu();
        h.frame();
        sheet.setReceiver([this](const std::string& method, const std::string& arg, const std::string& orderId) {
            // The argument goes between the brackets, so a call with an empty one is recorded as
            // VerifyPayment().
            calls.push_back(method + "(" + arg + ")");
            orders.push_back(orderId);
        });
    }
    void open(const std::string& orderId = "order_1") {
        sheet.startPayment({"250.5", orderId, "482", kSession});
        h.frame();
    }
    engine::Button& button(const std::string& name) { return component<engine::Button>("**/PaymentSheet/**/" + name); }
};

TEST_F(PaymentSheetTest, ReadsTheSessionInAHeaderAndShowsAmountAndOrder) {
    // Must exist before open(), or the lines logged while the session is read would be missed.
    testsupport::LogCapture log;
    h.http.reply("gateway/sdk/session", kSessionAnswer);
    open();
    auto* read = h.http.lastTo("gateway/sdk/session");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(*read->findHeader("x-payment-session-id"), kSession);
    EXPECT_EQ(read->url.find(kSession), std::string::npos);
    EXPECT_EQ(read->findHeader("Authorization"), nullptr) << "the backend's token stays with the backend";
    EXPECT_TRUE(sheet.showing());
    // The 250.5 passed in is shown with two decimals.
    EXPECT_EQ(h.text("**/PaymentSheet/**/AmountText"), "₹250.50");
    EXPECT_EQ(h.text("**/PaymentSheet/**/OrderText"), "Order order_1");
    EXPECT_TRUE(button("Pay").interactable);
    for (auto& line : log.lines()) EXPECT_EQ(line.find(kSession), std::string::npos) << line;
}

TEST_F(PaymentSheetTest, PayAndCancelReportTheGatewaysStatusByName) {
    // With a 200 the gateway's status word is passed on letter for letter, "suceess" included, so
    // correcting its spelling would break the first case. With a 500 the button decides: after Pay
    // the outcome is unknown and must be verified, after Cancel it is reported as failed.
    struct Case {
        const char* button;
        const char* path;
        int status;
        const char* answer;
        const char* call;
    } cases[] = {
        {"Pay", "gateway/sdk/pay", 200, R"({"status":"suceess"})", "PaymentStatusReceived(suceess)"},
        {"Cancel", "gateway/sdk/fail", 200, R"({"status":"failed"})", "PaymentStatusReceived(failed)"},
        {"Pay", "gateway/sdk/pay", 500, "oops", "VerifyPayment()"},          // no answer: ask the gateway
        {"Cancel", "gateway/sdk/fail", 500, "oops", "PaymentStatusReceived(failed)"},
    };
    h.http.reply("gateway/sdk/session", kSessionAnswer);
    for (auto& c : cases) {
        calls.clear();
        open();
        // The third and fourth cases reuse the paths of the first two, so the new answer has to
        // take the place of the old one before the press.
        h.http.reply(c.path, c.answer, c.status);
        button(c.button).press();
        h.frame();
        EXPECT_EQ(calls, std::vector<std::string>{c.call}) << c.button << " " << c.status;
        EXPECT_EQ(*h.http.lastTo(c.path)->findHeader("x-payment-session-id"), kSession);
        // The next turn depends on this too, because a sheet still showing would refuse the next
        // payment.
        EXPECT_FALSE(sheet.showing());
    }
}

TEST_F(PaymentSheetTest, ClosingWithoutAnAnswerAsksForVerificationOnce) {
    h.http.reply("gateway/sdk/session", kSessionAnswer);
    open();
    button("Close").press();
    // Pressed again before any frame runs, so a double press within one frame must still give a
    // single report.
    button("Close").press();
    h.frame();
    EXPECT_EQ(calls, std::vector<std::string>{"VerifyPayment()"});
    open();
    engine::Input::pressKey(engine::Key::Escape);
    h.frame();
    // The record was not cleared: one entry is from Close, the other from Escape on the reopened
    // sheet.
    EXPECT_EQ(calls, (std::vector<std::string>{"VerifyPayment()", "VerifyPayment()"}));
}

TEST_F(PaymentSheetTest, UnknownSessionCannotBePaidButCanBeCancelled) {
    h.http.reply("gateway/sdk/session", R"({"msg":"payment session not found"})", 404);
    open();
    EXPECT_EQ(h.text("**/PaymentSheet/**/StatusText"), "This payment cannot be started.");
    EXPECT_FALSE(button("Pay").interactable);
    EXPECT_TRUE(button("Cancel").interactable);
    // A disabled button reports the press as not taken.
    EXPECT_FALSE(button("Pay").press());
}

// A bottom sheet, as the gateway's page is on a phone: across the whole width down to the bottom
// edge, its controls on it.
TEST_F(PaymentSheetTest, LiesOnTheBottomEdgeAcrossTheWidthWithItsControlsOnIt) {
    h.http.reply("gateway/sdk/session", kSessionAnswer);
    open();
    // Both sizes have the same 9:16 shape, so only the scale differs between them.
    for (auto [w, hgt] : {std::pair{450, 800}, std::pair{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
        engine::View view(w, hgt);
        auto card = view.pixelBounds(h.find("**/PaymentSheet/Card"));
        EXPECT_NEAR(card.y + card.h, hgt, 0.5) << "the bottom edge";
        EXPECT_NEAR(card.x, 0, 0.5);
        EXPECT_NEAR(card.x + card.w, w, 0.5);
        for (const char* control : {"Close", "Pay", "Cancel", "AmountText", "GatewayName"}) {
            auto r = view.pixelBounds(h.find(std::string("**/PaymentSheet/Card/") + control));
            // The overlap's area equals the control's own only when the control lies wholly on the
            // card; one 100 wide that sticks out by 10 would give 90 times its height.
            EXPECT_EQ(r.intersect(card).w * r.intersect(card).h, r.w * r.h) << control;
        }
    }
}

// A later payment never replaces or destroys a sheet in hand, idle or paying: it is refused with
// a failure of its own order, and the sheet's payment still reports its result.
TEST_F(PaymentSheetTest, ASecondPaymentNeverReplacesTheSheetInHand) {
    h.http.reply("gateway/sdk/session", kSessionAnswer);
    auto sheets = [] {
        int n = 0;
        // A closed sheet may still be among the children while it waits for destruction, so such
        // elements are not counted.
        for (auto& e : engine::Stage::current().overlayRoot().children()) n += e->name() == "PaymentSheet" && !e->destroyedOrPending();
        return n;
    };
    open();
    open("order_2");  // the sheet idle
    // No answer is scripted for gateway/sdk/pay, which keeps the request open and the sheet at
    // "Paying…" until answer() is called below.
    button("Pay").press();
    h.frame();
    EXPECT_EQ(h.text("**/PaymentSheet/**/StatusText"), "Paying…");
    open("order_3");  // the sheet paying
    EXPECT_EQ(sheets(), 1);
    EXPECT_EQ(h.text("**/PaymentSheet/**/OrderText"), "Order order_1");
    EXPECT_EQ(calls, (std::vector<std::string>{"PaymentStatusReceived(failed)", "PaymentStatusReceived(failed)"}));
    EXPECT_EQ(orders, (std::vector<std::string>{"order_2", "order_3"}));
    h.http.answer("gateway/sdk/pay", R"({"status":"suceess"})");
    h.frame();
    EXPECT_EQ(calls.back(), "PaymentStatusReceived(suceess)");
    EXPECT_EQ(orders.back(), "order_1") << "the sheet's own order";
    EXPECT_FALSE(sheet.showing());
    open("order_4");
    EXPECT_TRUE(sheet.showing()) << "a closed sheet leaves room for the next payment";
    EXPECT_EQ(sheets(), 1);
    // Two refusals and order_1's result make three; refusing order_4 would have added a fourth.
    EXPECT_EQ(calls.size(), 3u) << "not refused";
}

}  // namespace
