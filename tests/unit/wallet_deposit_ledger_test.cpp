// Deposits in flight: what the evidence about one decides, the entry written before the gateway
// order goes out, and an entry of an earlier run (as after a kill) checked on the next join and
// before a new deposit, with the outcome told.

#include <gtest/gtest.h>

#include "account_fixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "wallet/DepositCheck.h"
#include "wallet/DepositLedger.h"

using namespace accounttest;
using core::Money;
using wallet::DepositEvidence;
using wallet::DepositLedger;
using wallet::DepositOutcome;
using wallet::GatewayWord;
using wallet::InFlightDeposit;

namespace {

Money rupees(const char* text) { return *Money::parse(text); }

TEST(DepositOutcomeTest, OnlyPositiveEvidenceEndsADeposit) {
    struct Case {
        const char* name;
        GatewayWord gateway;
        bool push, cancelled;
        const char* depositNow;  // null: not read
        bool beforeKnown;
        DepositOutcome outcome;
    } cases[] = {
        {"the gateway says paid", GatewayWord::Paid, false, false, nullptr, true, DepositOutcome::Credited},
        {"paid, the wallet not moved yet", GatewayWord::Paid, false, false, "50", true, DepositOutcome::Credited},
        {"a push names it", GatewayWord::NoAnswer, true, false, nullptr, true, DepositOutcome::Credited},
        {"expired or unknown to the gateway", GatewayWord::Ended, false, false, nullptr, true, DepositOutcome::NotPaid},
        {"the player cancelled", GatewayWord::NoAnswer, false, true, nullptr, true, DepositOutcome::NotPaid},
        {"still open, the deposit up by the amount", GatewayWord::Open, false, false, "250", true, DepositOutcome::Credited},
        {"no answer, the deposit up by the amount", GatewayWord::NoAnswer, false, false, "250", true, DepositOutcome::Credited},
        {"still open, up by a paisa less", GatewayWord::Open, false, false, "249.99", true, DepositOutcome::Unknown},
        {"still open, up by another amount", GatewayWord::Open, false, false, "450", true, DepositOutcome::Unknown},
        {"still open, not moved", GatewayWord::Open, false, false, "50", true, DepositOutcome::Unknown},
        {"up by the amount, no balance known before", GatewayWord::Open, false, false, "250", false, DepositOutcome::Unknown},
        {"nothing heard", GatewayWord::NoAnswer, false, false, nullptr, true, DepositOutcome::Unknown},
    };
    for (const auto& c : cases) {
        InFlightDeposit d{"order_1", "482", rupees("200"), "O2", std::nullopt, false};
        if (c.beforeKnown) d.depositBefore = rupees("50");
        DepositEvidence e{c.gateway, c.push, c.cancelled, std::nullopt};
        if (c.depositNow) e.depositNow = rupees(c.depositNow);
        EXPECT_EQ(wallet::decide(d, e), c.outcome) << c.name;
    }
}

constexpr const char* kWallet50 = R"({"data":{"amount":0,"unplayed_amount":50,"bonus":10,"new":"0"}})";
constexpr const char* kWallet250 = R"({"data":{"amount":0,"unplayed_amount":250,"bonus":30,"new":"0"}})";

struct DepositLedgerTest : ClientTest {
    // The store as a kill left it: one deposit of ₹200 handed to the gateway, deposited balance ₹50.
    void earlierRunLeftADeposit() {
        DepositLedger::add({"order_9", "482", rupees("200"), "O1", rupees("50"), false});
    }
    void openWith(const char* walletAnswer) {
        h.http.reply("api/wallet", walletAnswer);
        h.http.reply("api/amount/min-limit", R"({"data":{"deposit_limit":100}})");
        h.http.reply("api/offer", R"({"data":[{"_id":"O1","text":"5% bonus"}]})");
        h.http.reply("api/offer/O1", R"({"data":{"offer":[{"amount":100,"bonus":5,"with_bonus":105},{"amount":200,"bonus":5,"with_bonus":210}]}})");
        openMenu();
    }
    // The link joins the user as it opens; the check's answers are canned.
    void joined() {
        for (int i = 0; i < 4; ++i) h.frame();
    }
    void openAddCashAndPay(const std::string& amount) {
        h.find("**/addCashPanel").setActive(true);
        h.frame();
        h.frame();
        component<engine::InputField>("**/addCashPanel/**/Amount_InputField").setText(amount);
        h.find("**/addCashPanel/**/AddNowButton").getComponent<engine::Button>()->press();
        h.frame();
    }
    bool toasted(const std::string& text) {
        auto all = h.toasts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
};

struct EarlierRunCase {
    const char* name;
    const char* gateway;  // the verification's body
    int status;
    const char* wallet;
    const char* told;
    bool staysOpen;
};

struct EarlierRunDeposit : DepositLedgerTest, ::testing::WithParamInterface<EarlierRunCase> {};

// What the gateway and the wallet say about the order of an earlier run, after the restart's join.
TEST_P(EarlierRunDeposit, IsCheckedOnJoinAndTheOutcomeTold) {
    const auto& c = GetParam();
    earlierRunLeftADeposit();
    h.http.reply("gateway/pg/orders/order_9", c.gateway, c.status);
    openWith(c.wallet);
    joined();
    EXPECT_TRUE(toasted(c.told)) << h.lastToast();
    auto open = DepositLedger::find("order_9");
    EXPECT_EQ(open.has_value(), c.staysOpen);
    if (open) { EXPECT_TRUE(open->notConfirmed); }
}

constexpr const char* kNotConfirmed = "Your payment of ₹200 is not confirmed yet. It is being checked.";

INSTANTIATE_TEST_SUITE_P(
    Cases, EarlierRunDeposit,
    ::testing::Values(EarlierRunCase{"Paid", R"({"order_status":"PAID"})", 200, kWallet250, "₹200 added to your wallet", false},
                      EarlierRunCase{"Expired", R"({"order_status":"EXPIRED"})", 200, kWallet50, "Your payment of ₹200 did not go through", false},
                      EarlierRunCase{"UnknownToTheGateway", R"({"message":"order not found"})", 404, kWallet50,
                                     "Your payment of ₹200 did not go through", false},
                      EarlierRunCase{"StillOpen", R"({"order_status":"ACTIVE"})", 200, kWallet50, kNotConfirmed, true},
                      EarlierRunCase{"NoAnswer", "<html>Bad Gateway</html>", 502, kWallet50, kNotConfirmed, true},
                      EarlierRunCase{"StillOpenButTheWalletShowsIt", R"({"order_status":"ACTIVE"})", 200, kWallet250,
                                     "₹200 added to your wallet", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Not confirmed on the restart, and credited later: the next wallet read shows it, and tells it once.
TEST_F(DepositLedgerTest, ADepositNotConfirmedYetIsToldOnceTheWalletShowsIt) {
    earlierRunLeftADeposit();
    h.http.reply("gateway/pg/orders/order_9", R"({"order_status":"ACTIVE"})");
    openWith(kWallet50);
    joined();
    ASSERT_TRUE(DepositLedger::find("order_9"));
    h.advance(5);
    h.http.reply("api/wallet", kWallet250);
    h.find("**/walletPanel").setActive(false);
    h.find("**/walletPanel").setActive(true);
    h.frame();
    h.frame();
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"₹200 added to your wallet"});
    EXPECT_FALSE(DepositLedger::find("order_9"));
    h.advance(5);
    h.find("**/walletPanel").setActive(false);
    h.find("**/walletPanel").setActive(true);
    h.frame();
    EXPECT_TRUE(h.toasts().empty()) << "told once";
}

// A press before the join's check: the earlier deposit is checked, and nothing new is ordered
// until it has been; after the check (whatever it found) a press orders.
TEST_F(DepositLedgerTest, APressChecksAnEarlierDepositBeforeOrderingANewOne) {
    earlierRunLeftADeposit();
    openWith(kWallet50);  // the join's check waits for the gateway: the press comes meanwhile
    openAddCashAndPay("300");
    EXPECT_EQ(h.lastToast(), "Checking your earlier payment…");
    EXPECT_EQ(h.http.countTo("razorpay/create/u-1/300"), 0);
    ASSERT_NE(h.http.lastTo("gateway/pg/orders/order_9"), nullptr);
    h.http.answer("gateway/pg/orders/order_9", R"({"order_status":"ACTIVE"})");
    h.frame();
    h.frame();
    EXPECT_TRUE(toasted("Your payment of ₹200 is not confirmed yet. It is being checked."));
    h.http.reply("razorpay/create/u-1/300", R"({"data":{"id":"order_10"}})");
    h.find("**/addCashPanel/**/AddNowButton").getComponent<engine::Button>()->press();
    h.frame();
    EXPECT_EQ(h.http.countTo("razorpay/create/u-1/300"), 1) << "checked: a new deposit may go";
    EXPECT_TRUE(DepositLedger::find("order_9")) << "still open, checked again later";
}

// This run's deposit: in the store before the gateway order is asked for, with its amount, offer
// and the deposited balance before; the payment's final result ends it, one not known yet keeps it.
TEST_F(DepositLedgerTest, ADepositIsWrittenBeforeTheGatewayOrderAndEndsOnlyWithItsOutcome) {
    struct Case {
        const char* name;
        const char* status;  // the SDK's status; null: verification answers ACTIVE
        bool staysOpen;
    } cases[] = {{"paid", "suceess", false}, {"failed", "failed", false}, {"still open at close", nullptr, true}};
    openWith(kWallet50);
    joined();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string order = "order_" + std::to_string(++n);
        h.http.reply("razorpay/create/u-1/300", R"({"data":{"id":")" + order + R"("}})");
        openAddCashAndPay("300");
        auto d = DepositLedger::find(order);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->amount, rupees("300"));
        EXPECT_EQ(d->offerId, "");
        EXPECT_EQ(d->depositBefore, rupees("50"));
        ASSERT_NE(h.http.lastTo("gateway/pg/orders"), nullptr) << "the gateway order waits for its answer";
        h.http.answer("gateway/pg/orders", R"({"cf_order_id":"77)" + std::to_string(n) + R"(","order_id":")" + order +
                                               R"(","order_amount":300,"payment_session_id":"s"})");
        h.frame();
        EXPECT_EQ(DepositLedger::find(order)->gatewayOrder, "77" + std::to_string(n));
        if (c.status) {
            h.payment.status(c.status, order);
        } else {
            h.http.reply("gateway/pg/orders/" + order, R"({"order_status":"ACTIVE"})");
            h.payment.verify(order);
        }
        h.frame();
        h.frame();
        auto left = DepositLedger::find(order);
        EXPECT_EQ(left.has_value(), c.staysOpen);
        if (left) { EXPECT_TRUE(left->notConfirmed); }
        h.advance(5);
    }
}

}  // namespace
