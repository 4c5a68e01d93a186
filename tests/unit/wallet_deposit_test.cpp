// The deposit screen (offers, presets, preview, minimum checks, order requests, result) and the
// gateway order client (order and verification requests, SDK start, one result per receiver).

#include <gtest/gtest.h>

#include <functional>

#include "account_fixture.h"
#include "core/Backend.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "lobby/BetAddCash.h"
#include "support/LogCapture.h"
#include "wallet/AddCashPanel.h"
#include "wallet/CashfreePayment.h"

using namespace accounttest;
using core::GlobalVariables;
using wallet::AddCashPanel;
using wallet::CashfreePayment;
using wallet::PaymentStat;

namespace {

// The first entry matters most: the screen selects O1 on opening and asks for its presets. The
// fourth text names no percentage, which the offer tests use for a preview without a calculated
// bonus.
constexpr const char* kOffers =
    R"({"data":[{"_id":"O1","text":"5% bonus"},{"_id":"O2","text":"10% bonus"},{"_id":"O3","text":"15% bonus"},{"_id":"O4","text":"Festival"}]})";
// Each with_bonus is the amount plus ten percent, e.g. 50 + 5 = 55. That differs from the five
// percent the preview adds to a typed amount, so a test can tell which source was used: the 200
// preset would give ₹220, a typed 200 gives ₹210.
constexpr const char* kPresets =
    R"({"data":{"offer":[{"amount":50,"bonus":10,"with_bonus":55},{"amount":100,"bonus":10,"with_bonus":110},)"
    R"({"amount":200,"bonus":10,"with_bonus":220},{"amount":500,"bonus":10,"with_bonus":550}]}})";
// The order id equals the one payWith makes the backend return, so a status for order_1 finds its
// payment. The order_amount stays 100 whatever a test pays; tests that compare amounts build their
// own answer instead.
constexpr const char* kGatewayOrder =
    R"({"cf_order_id":"4821736455","order_id":"order_1","order_amount":100,"payment_session_id":"session_abc123"})";

std::string limitAnswer(int limit) { return R"({"data":{"deposit_limit":)" + std::to_string(limit) + "}}"; }

// Records every result the deposit client delivers.
struct Receiver : wallet::ICashfreePaymentResponse {
    // Runs parallel to orders while neither is cleared. Tests that loop over cases clear only this
    // list, so after that the indexes of the two no longer match.
    std::vector<PaymentStat> got;
    std::vector<std::string> orders;  // the order id of each result, in order
    void OnPaymentResponseCallback(PaymentStat stat, const std::string& orderId) override {
        got.push_back(stat);
        orders.push_back(orderId);
    }
};

// The stake prompt's amount is a static that outlives a test, and the deposit screen prefills its
// input from it. It is reset on both sides, so neither an earlier test's leftover nor this one's
// can change what the input opens with.
struct DepositTest : ClientTest {
    DepositTest() { lobby::BetAddCash::amount = {}; }
    ~DepositTest() override { lobby::BetAddCash::amount = {}; }

    // Gives the backend's answers before the menu opens, then shows the panel and runs frames
    // until its loads are in. The preset path contains the first offer's id, so that request can
    // only follow the offer list. The wallet adds up to 0 + 50 + 10 = ₹60, and isNew "1" makes the
    // player a first-time depositor, whose preview is doubled.
    void openAddCash(int limit = 100, const std::string& isNew = "0") {
        h.http.reply("api/wallet", R"({"data":{"amount":0,"unplayed_amount":50,"bonus":10,"new":")" + isNew + R"("}})");
        h.http.reply("api/amount/min-limit", limitAnswer(limit));
        h.http.reply("api/offer", kOffers);
        h.http.reply("api/offer/O1", kPresets);
        openMenu();
        h.frame();
        h.find("**/addCashPanel").setActive(true);
        h.frame();
        h.frame();
    }
    AddCashPanel& panel() { return *AddCashPanel::instance; }
    engine::InputField& input() { return component<engine::InputField>("**/addCashPanel/**/Amount_InputField"); }
    std::string preview() { return h.text("**/addCashPanel/**/OfferAmountText"); }
    std::string caption() { return h.text("**/addCashPanel/**/AddNowText"); }
    // Children are named by position, so index 0 is the first offer or preset. The frame after the
    // press lets the screen settle before a test reads the preview or the marks.
    void pressIn(const std::string& container, int index) {
        h.find("**/addCashPanel/**/" + container + "/" + std::to_string(index)).getComponent<engine::Button>()->press();
        h.frame();
    }
    // Pay with `amount` typed; the backend creates order_1.
    void payWith(const std::string& amount) {
        // Both paths get an answer because the screen picks one by the amount: a preset's amount
        // goes out under the selected offer, a typed one without it unless an offer button was
        // pressed. With both prepared, callers need not know which applies. The gateway's answer
        // needs frames beyond the one run here, so tests that wait for the payment page add their
        // own.
        h.http.reply("razorpay/create/u-1/" + amount, R"({"data":{"id":"order_1"}})");
        h.http.reply("razorpay/create/u-1/" + amount + "/O1", R"({"data":{"id":"order_1"}})");
        input().setText(amount);
        h.find("**/addCashPanel/**/AddNowButton").getComponent<engine::Button>()->press();
        h.frame();
    }
    // Keeps the order of recording and any repeats, so a test can compare the whole sequence of
    // events rather than look for single ones.
    std::vector<std::string> eventNames() {
        std::vector<std::string> out;
        for (auto& e : analytics::AnalyticsSink::recorded()) out.push_back(e.name);
        return out;
    }
    // Searches from the newest event back, so an earlier deposit's event of the same name does not
    // hide the latest. It returns null when there is none, and otherwise a pointer into the sink's
    // own list, which must be read before that list is cleared.
    const analytics::RecordedEvent* lastEvent(const std::string& name) {
        auto& all = analytics::AnalyticsSink::recorded();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
};

// Presets are counted from 0, so card 1 is the ₹100 one: it carries the badge, the larger scale
// and the highlight colour, and fills the input. The preview of ₹110 is the preset's own
// with_bonus; the first offer's five percent on a typed 100 would have given ₹105.
TEST_F(DepositTest, OpeningListsOffersAndPresetsHighlightsTheHundredAndPrefillsTheSecond) {
    openAddCash();
    EXPECT_EQ(h.text("**/addCashPanel/**/AddCashWalletAmount"), "₹60");
    EXPECT_EQ(h.text("**/OfferContent/0/Label"), "5% bonus");
    EXPECT_EQ(panel().Selected_OfferID, "O1");
    EXPECT_EQ(h.text("**/PresetContent/2/AmountText"), "₹200");
    EXPECT_EQ(h.text("**/PresetContent/2/BonusText"), "Get 10% Bonus");
    auto& hundred = h.find("**/PresetContent/1");
    EXPECT_TRUE(h.shown("**/PresetContent/1/Badge"));
    EXPECT_FALSE(h.shown("**/PresetContent/0/Badge"));
    EXPECT_FLOAT_EQ(hundred.scale.x, 1.5f);
    EXPECT_EQ(component<engine::Text>("**/PresetContent/1/AmountText").color, AddCashPanel::kHighlight);
    EXPECT_EQ(input().text(), "100");
    EXPECT_EQ(preview(), "You will get ₹110 in your wallet");
    EXPECT_EQ(caption(), "Add ₹100 Now");
    EXPECT_EQ(panel().SelecedAmount, rupees("100"));
    EXPECT_FALSE(h.shown("**/addCashPanel/**/AddCashLoader"));
}

// Doubling takes the place of the preset's bonus instead of adding to it: 100 + 100 = ₹200, not
// the ₹110 that the same card gives a returning player.
TEST_F(DepositTest, FirstTimeUserSeesTheDoubledAmount) {
    openAddCash(100, "1");
    EXPECT_EQ(preview(), "You will get ₹200 in your wallet");
}

// The doubled preview is explained: a note on the screen, and each card shows its doubled amount
// in place of the preset's bonus; a returning player sees the presets' bonus and no note.
TEST_F(DepositTest, AFirstDepositsDoublingIsExplainedOnTheScreenAndOnEveryCard) {
    struct Case {
        const char* isNew;
        bool note;
    } cases[] = {{"1", true}, {"0", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.isNew);
        openAddCash(100, c.isNew);
        EXPECT_EQ(h.shown("**/addCashPanel/**/FirstDepositNote"), c.note);
        // Each is twice the card's amount in kPresets, in card order: 50, 100, 200 and 500. The
        // bonus figures of the presets play no part.
        const char* doubled[] = {"×2 = ₹100", "×2 = ₹200", "×2 = ₹400", "×2 = ₹1000"};
        for (int i = 0; i < 4; ++i) {
            std::string card = "**/PresetContent/" + std::to_string(i);
            EXPECT_EQ(h.shown(card + "/DoubledText"), c.note) << i;
            EXPECT_EQ(h.shown(card + "/BonusText"), !c.note) << i;
            if (c.note) {
                EXPECT_EQ(h.text(card + "/DoubledText"), doubled[i]);
            }
        }
        // The next case calls openAddCash again in the same fixture, so the panel has to be
        // inactive for its setActive(true) to count as a new opening. The stored flag goes back to
        // "0" so that the first case's "1" cannot carry over.
        h.find("**/addCashPanel").setActive(false);
        h.prefs.setString("New", "0");
    }
    // The last case has hidden the note, but its text can still be read, so the wording is checked
    // once here and its visibility inside the loop.
    EXPECT_EQ(h.text("**/addCashPanel/**/FirstDepositNote"), "First deposit doubled: the same amount again as bonus");
}

TEST_F(DepositTest, TheSelectedOfferIsMarked) {
    openAddCash();
    // Collects one flag per offer button, so comparing the whole list shows both that the right
    // button is marked and that the previous mark is gone.
    auto marked = [&] {
        std::vector<int> on;
        for (int i = 0; i < 4; ++i) on.push_back(h.shown("**/OfferContent/" + std::to_string(i) + "/SelectedMark"));
        return on;
    };
    EXPECT_EQ(marked(), (std::vector<int>{1, 0, 0, 0})) << "the first offer goes with the order at first";
    input().setText("200");
    pressIn("OfferContent", 2);
    EXPECT_EQ(marked(), (std::vector<int>{0, 0, 1, 0}));
    pressIn("OfferContent", 3);
    EXPECT_EQ(marked(), (std::vector<int>{0, 0, 0, 1}));
}

TEST_F(DepositTest, PreviewAndCaptionFollowTheInput) {
    struct Case {
        const char* isNew;
        const char* typed;
        const char* preview;
        const char* caption;
    } cases[] = {
        {"1", "200", "You will get ₹400 in your wallet", "Add ₹200 Now"},
        {"0", "200", "You will get ₹210 in your wallet", "Add ₹200 Now"},
        // the bonus to the nearest paisa (halves to even), never a fraction of one
        {"0", "150.5", "You will get ₹158.02 in your wallet", "Add ₹150.50 Now"},
        {"0", "100.50", "You will get ₹105.52 in your wallet", "Add ₹100.50 Now"},
        {"0", "", "Please enter minimum ₹100", "Add Now"},
        {"0", "50", "Please enter minimum ₹100", "Add Now"},
        // every digit of the amount, and the caption names what the order will carry
        {"0", "100000.55", "You will get ₹105000.58 in your wallet", "Add ₹100000.55 Now"},
        {"1", "99999999.99", "You will get ₹199999999.98 in your wallet", "Add ₹99999999.99 Now"},
        {"0", "16777217", "You will get ₹17616077.85 in your wallet", "Add ₹16777217 Now"},
        {"1", "0100.50", "You will get ₹201 in your wallet", "Add ₹100.50 Now"},
        // more than two decimals, or not an amount: no amount in the caption
        {"0", "99.999999", "Please Enter valid amount", "Add Now"},
        {"0", "12.345", "Please Enter valid amount", "Add Now"},
        {"0", "1e308", "Please Enter valid amount", "Add Now"},
        {"0", "-1", "Please enter minimum ₹100", "Add Now"},
    };
    openAddCash();
    for (auto& c : cases) {
        h.prefs.setString("New", c.isNew);
        // Puts another text in between so that the typed one is a real change. The first two cases
        // both type 200 and differ only in the stored flag, so without this step the input would
        // already hold the second case's text.
        input().setText("1");
        input().setText(c.typed);
        EXPECT_EQ(preview(), c.preview) << c.typed;
        EXPECT_EQ(caption(), c.caption) << c.typed;
    }
}

// The bonus follows the button's position: five, ten and fifteen percent for the first three, so
// 200 becomes 210, 220 and 230. The buttons are pressed out of order to show that each preview is
// worked out from the input and not from the preview before it.
TEST_F(DepositTest, OfferButtonsPreviewFixedPercentagesByPositionAndSelectTheirOffer) {
    openAddCash();
    struct Case {
        int button;
        const char* preview;
        const char* offer;
    } cases[] = {
        {2, "You will get ₹230 in your wallet", "O3"},
        {1, "You will get ₹220 in your wallet", "O2"},
        // The fourth has no fixed percentage: the caption names none rather than an earlier offer's.
        {3, "You will get ₹200 and the offer's bonus in your wallet", "O4"},
        {0, "You will get ₹210 in your wallet", "O1"},
    };
    // Typed once, ahead of the loop, because a new amount would put the selection back to the
    // first offer. Picking an offer leaves the amount alone.
    input().setText("200");
    for (auto& c : cases) {
        pressIn("OfferContent", c.button);
        EXPECT_EQ(preview(), c.preview) << c.button;
        EXPECT_EQ(panel().Selected_OfferID, c.offer) << c.button;
    }
    EXPECT_EQ(h.http.lastTo("api/offer/O4"), nullptr) << "the preset row keeps the first offer's presets";
    // Ten percent of 100.50 is 10.05, so the sum is exactly 110.55 with no rounding needed. Typing
    // comes before the offer press, since the other order would undo the pick.
    input().setText("100.50");
    pressIn("OfferContent", 1);
    EXPECT_EQ(preview(), "You will get ₹110.55 in your wallet") << "to the paisa";
    // A first deposit is doubled whatever offer is picked, as its note says.
    h.prefs.setString("New", "1");
    // The second offer would make ₹110 of this; the first-deposit flag takes precedence and gives
    // 100 + 100.
    input().setText("100");
    pressIn("OfferContent", 1);
    EXPECT_EQ(preview(), "You will get ₹200 in your wallet");
}

// What the caption counts on is what the order carries: an offer picked for the amount in the
// input goes with it, whatever the amount; a new amount, typed or a preset's, goes back to the
// first offer, whose bonus the preview then shows.
TEST_F(DepositTest, TheOrderCarriesTheOfferAndAmountTheCaptionCountedOn) {
    struct Case {
        const char* name;
        std::function<void()> steps;
        const char* preview;
        const char* order;  // the order request's path
        int marked;         // the offer button marked
    } cases[] = {
        {"typed, then the 10% offer", [&] { input().setText("1000"); pressIn("OfferContent", 1); },
         "You will get ₹1100 in your wallet", "razorpay/create/u-1/1000/O2", 1},
        {"the 10% offer, then typed", [&] { input().setText("900"); pressIn("OfferContent", 1); input().setText("1000"); },
         "You will get ₹1050 in your wallet", "razorpay/create/u-1/1000", 0},
        {"the 15% offer, then a preset", [&] { pressIn("OfferContent", 2); pressIn("PresetContent", 3); },
         "You will get ₹550 in your wallet", "razorpay/create/u-1/500/O1", 0},
        {"typed, no preset", [&] { input().setText("450"); }, "You will get ₹472.50 in your wallet", "razorpay/create/u-1/450", 0},
    };
    openAddCash();
    h.http.reply("gateway/pg/orders", "{}", 500);  // each deposit ends there, so the next can start
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.http.reply(c.order, R"({"data":{"id":"order_1"}})");
        c.steps();
        EXPECT_EQ(preview(), c.preview);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(h.shown("**/OfferContent/" + std::to_string(i) + "/SelectedMark"), i == c.marked) << i;
        // Remembers where this case's requests begin. The first one after the press must be the
        // backend order, as the gateway order needs the id from its answer, so index before picks
        // it out even with earlier cases' requests in the list.
        auto before = h.http.sent.size();
        h.find("**/addCashPanel/**/AddNowButton").getComponent<engine::Button>()->press();
        h.frame();
        ASSERT_GT(h.http.sent.size(), before);
        EXPECT_NE(h.http.sent[before].url.find(c.order), std::string::npos) << h.http.sent[before].url;
        // Needed besides the search above: for a path without an offer, such as .../1000, a
        // request to .../1000/O2 would also contain the text, and only the ending tells them
        // apart.
        EXPECT_TRUE(h.http.sent[before].url.ends_with(c.order)) << h.http.sent[before].url;
        // One more frame for the gateway's refusal to arrive and end the deposit; while a deposit
        // is under way the next case's press would order nothing.
        h.frame();
    }
}

// The chosen card grows to 1.5 and the one that loses the highlight goes to 1.1 and white text.
// The badge belongs to the ₹100 card and not to the selection, so it does not move.
TEST_F(DepositTest, PresetButtonMovesTheHighlightAndFillsTheInput) {
    openAddCash();
    pressIn("PresetContent", 3);
    EXPECT_EQ(input().text(), "500");
    EXPECT_EQ(preview(), "You will get ₹550 in your wallet");
    EXPECT_EQ(caption(), "Add ₹500 Now");
    EXPECT_EQ(panel().SelecedAmount, rupees("500"));
    EXPECT_FLOAT_EQ(h.find("**/PresetContent/3").scale.x, 1.5f);
    EXPECT_FLOAT_EQ(h.find("**/PresetContent/1").scale.x, 1.1f);
    EXPECT_EQ(component<engine::Text>("**/PresetContent/1/AmountText").color, (engine::Color{1, 1, 1, 1}));
    EXPECT_TRUE(h.shown("**/PresetContent/1/Badge")) << "the badge stays";
}

// In these cases the prompt's amount reaches the input when it is above both the minimum and the
// second preset's 100. With 75 the minimum of 50 is met and the input still shows 100; 150 under a
// minimum of 200 also falls back to 100. The selected amount stays that of the second preset even
// when the input shows another, and the preview stays empty.
TEST_F(DepositTest, StakePromptAmountPrefillsTheInput) {
    struct Case {
        const char* prompt;
        int limit;
        const char* input;
    } cases[] = {{"75", 50, "100"}, {"150", 200, "100"}, {"150", 100, "150"}, {"250.5", 100, "250.5"},
                 {"99999.45", 100, "99999.45"}, {"16777217.01", 100, "16777217.01"}};
    openAddCash();
    for (auto& c : cases) {
        // Each opening loads the minimum before the presets arrive.
        lobby::BetAddCash::amount = rupees(c.prompt);
        h.http.reply("api/amount/min-limit", limitAnswer(c.limit));
        // Closing and opening again makes the screen repeat its loads, so this case's minimum and
        // prompt amount are used. The two frames then bring in the answers, with the presets after
        // the offer list.
        h.find("**/addCashPanel").setActive(false);
        h.find("**/addCashPanel").setActive(true);
        h.frame();
        h.frame();
        EXPECT_EQ(input().text(), c.input) << c.prompt << " with minimum " << c.limit;
        EXPECT_EQ(preview(), "") << c.prompt;
        EXPECT_EQ(panel().SelecedAmount, rupees("100")) << "the second preset, in both cases";
    }
}

// Amounts refused by format and amounts below the minimum get different toasts: 12.345 has too
// many decimals, while -1 reads as a number and fails on the minimum. Refused amounts must not
// reach the backend. The valid ones differ in whether they match a preset, which decides if an
// offer id is in the path.
TEST_F(DepositTest, PayButtonChecksTheInputAndAsksForTheOrderWithOrWithoutOffer) {
    openAddCash();
    struct Case {
        const char* typed;
        const char* toast;
    } cases[] = {{"", "Please Enter valid amount"},       {"60", "Please Enter minimum ₹100"},
                 {"99.999999", "Please Enter valid amount"}, {"12.345", "Please Enter valid amount"},
                 {"1e308", "Please Enter valid amount"},     {"-1", "Please Enter minimum ₹100"}};
    for (auto& c : cases) {
        input().setText(c.typed);
        h.find("**/addCashPanel/**/AddNowButton").getComponent<engine::Button>()->press();
        h.frame();
        EXPECT_EQ(h.toasts(), std::vector<std::string>{c.toast}) << c.typed;
        // Waiting until the toast has disappeared lets the next case compare the whole list of
        // toasts with its single expected text.
        h.advance(5);  // the toast goes
    }
    // 50 is a preset below the minimum: nothing happens, not even a message.
    input().setText("50");
    h.find("**/addCashPanel/**/AddNowButton").getComponent<engine::Button>()->press();
    h.frame();
    EXPECT_TRUE(h.toasts().empty());
    // Looks through all requests sent so far, so one check covers the refused texts of the loop as
    // well as the silent 50.
    for (auto& r : h.http.sent) EXPECT_EQ(r.url.find("razorpay"), std::string::npos) << r.url;

    h.http.reply("gateway/pg/orders", "{}", 500);  // each deposit ends there, so the next can start
    payWith("450");
    ASSERT_NE(h.http.lastTo("razorpay/create/u-1/450"), nullptr) << "no preset is 450: no offer";
    EXPECT_EQ(h.http.lastTo("razorpay/create/u-1/450")->findHeader("Authorization")->substr(0, 7), "Bearer ");
    // The wallet keeps the amount being paid as exact money, set by the time the order request has
    // been answered.
    EXPECT_EQ(wallet::Wallet::instance->selectedaoumnt, rupees("450"));
    h.frame();  // the gateway order refused: that deposit is over
    payWith("500");
    EXPECT_NE(h.http.lastTo("razorpay/create/u-1/500/O1"), nullptr) << "500 is a preset: under the selected offer";
    // The two routes name their event differently: an amount that matches no preset has a space
    // before the last word, a preset's amount has none. Anything that looks these events up must
    // use the exact text.
    EXPECT_NE(lastEvent("begin_checkout450 amout"), nullptr);
    ASSERT_NE(lastEvent("begin_checkout500amout"), nullptr);
    EXPECT_EQ(lastEvent("begin_checkout500amout")->value, "addnow_click");
    EXPECT_EQ(lastEvent("begin_checkout500amout")->amount, 500);
}

// The gateway order is built around the id in the backend's answer, so after a refusal nothing may
// go to the gateway. The player keeps the screen and can try again.
TEST_F(DepositTest, FailedOrderRequestLeavesTheScreenOpenWithItsToast) {
    openAddCash();
    h.http.reply("razorpay/create/u-1/450", "{}", 500);
    input().setText("450");
    h.find("**/addCashPanel/**/AddNowButton").getComponent<engine::Button>()->press();
    h.frame();
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"Fail to add Cash Please try after some time!"});
    EXPECT_TRUE(h.shown("**/addCashPanel"));
    EXPECT_EQ(h.http.lastTo("gateway/pg/orders"), nullptr);
}

TEST_F(DepositTest, GatewayOrderCarriesBodyAndHeadersInOrder) {
    openAddCash();
    // The stored number has no country code; the request adds +91 in front of it.
    h.prefs.setString("Contact", "9876543210");
    h.http.reply("razorpay/create/u-1/450/O3", R"({"data":{"id":"order_1"}})");
    input().setText("450");
    pressIn("OfferContent", 2);
    h.find("**/addCashPanel/**/AddNowButton").getComponent<engine::Button>()->press();
    h.frame();
    auto* order = h.http.lastTo("gateway/pg/orders");
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->method, "POST");
    EXPECT_EQ(order->contentType, "application/json");
    // Compared as one string, so the order of the keys counts as well as the values. The amount
    // travels as text, the customer id joins the user id and the picked offer's id with a hyphen,
    // and a player without a stored name goes out as User.
    EXPECT_EQ(order->body,
              R"({"order_amount":"450","order_id":"order_1","order_currency":"INR","customer_details":)"
              R"({"customer_id":"u-1-O3","customer_name":"User","customer_email":"","customer_phone":"+919876543210"}})");
    std::vector<std::string> names;
    for (auto& hd : order->headers) names.push_back(hd.name + "=" + hd.value);
    // Names and values are checked together and in sequence; a header added, dropped or moved
    // makes the comparison fail.
    EXPECT_EQ(names, (std::vector<std::string>{"x-client-id=test-app-id", "x-client-secret=test-gateway-secret",
                                               "x-request-id=TABLORIX", "x-api-version=2022-09-01"}));
    h.prefs.setString("UserName", "Asha");
    // Goes straight to the client without the screen. The name stored after the first order
    // appears in this one, so it is read when the order is made and not kept from before.
    CashfreePayment::instance->SendPayment({"order_2", core::Money::fromRupees(100), ""});
    EXPECT_NE(h.http.lastTo("gateway/pg/orders")->body.find(R"("customer_name":"Asha")"), std::string::npos);
}

// An operator whose backend adds the secret on the way to the gateway leaves it out of the
// settings: neither request then carries the header, not even empty; under the backend's base
// URL they carry the player's session instead, elsewhere nothing.
TEST_F(DepositTest, WithoutASecretInTheSettingsNoRequestCarriesTheSecretHeader) {
    openAddCash();
    CashfreePayment::instance->SecretKey.clear();
    // Makes order_1 the client's current payment. The two request builders called below take no
    // arguments and need an order id to work from.
    CashfreePayment::instance->SendPayment({"order_1", core::Money::fromRupees(100), ""});
    for (const auto& request : {CashfreePayment::instance->orderRequest(), CashfreePayment::instance->verificationRequest()}) {
        EXPECT_EQ(request.findHeader("x-client-secret"), nullptr) << request.url;
        EXPECT_NE(request.findHeader("x-client-id"), nullptr) << request.url;
        ASSERT_NE(request.findHeader("Authorization"), nullptr) << request.url;
        EXPECT_EQ(*request.findHeader("Authorization"), core::Backend::authorizationValue());
    }
    // Each builder call reads the URI anew, so the change takes effect without another payment.
    CashfreePayment::instance->URI = "https://gateway.example/pg/orders";
    EXPECT_EQ(CashfreePayment::instance->orderRequest().findHeader("Authorization"), nullptr) << "no session to another host";
    ASSERT_NE(h.http.lastTo("gateway/pg/orders"), nullptr);
    EXPECT_EQ(h.http.lastTo("gateway/pg/orders")->findHeader("x-client-secret"), nullptr);
}

// The hyphen is written even when there is no offer id to follow it, so the part before it can be
// split off in the same way with or without an offer.
TEST_F(DepositTest, CustomerIdEndsWithAHyphenWhenNoOfferListHasLoaded) {
    openAddCash();
    panel().Selected_OfferID.clear();
    CashfreePayment::instance->SendPayment({"order_1", core::Money::fromRupees(100), ""});
    EXPECT_NE(h.http.lastTo("gateway/pg/orders")->body.find(R"("customer_id":"u-1-")"), std::string::npos);
}

TEST_F(DepositTest, CreatedGatewayOrderStartsTheSdkWithItsFourTexts) {
    openAddCash();
    struct Case {
        const char* orderAmount;
        const char* sdkAmount;
        int event;
    } cases[] = {{"100", "100", 100}, {"100.5", "100.5", 100}, {"101.5", "101.5", 102}, {"\"250.25\"", "250.25", 250}};
    for (auto& c : cases) {
        h.http.reply("gateway/pg/orders", std::string(R"({"cf_order_id":"482","order_id":"order_1","order_amount":)") +
                                              c.orderAmount + R"(,"payment_session_id":"session_x"})");
        CashfreePayment::instance->SendPayment({"order_1", core::Money::fromRupees(100), ""});
        h.frame();
        ASSERT_FALSE(h.payment.started.empty());
        EXPECT_EQ(h.payment.started.back(), (platform::PaymentSdk::StartArgs{c.sdkAmount, "order_1", "482", "session_x"}));
        EXPECT_EQ(lastEvent("BEGIN_CHECKOUT")->amount, c.event) << c.orderAmount;
    }
}

TEST_F(DepositTest, BadGatewayAnswersEndTheAttemptWithoutResultOrSecretInTheLog) {
    // Created before the screen opens, so the lines logged while loading are searched for the
    // secret too, not just those about the refused orders.
    testsupport::LogCapture log;
    openAddCash();
    Receiver receiver;
    // Receivers are registered by address with a static function, and this one lives on the test's
    // stack, so it has to be removed again before the test returns.
    CashfreePayment::addReceiver(&receiver);
    struct Case {
        const char* name;
        int status;
        const char* body;
    } cases[] = {
        {"server error", 500, R"({"message":"internal"})"},
        {"refused credentials", 401, R"({"message":"authentication Failed"})"},
        {"not JSON", 200, "<html>gateway down</html>"},
        {"missing session id", 200, R"({"cf_order_id":"482","order_id":"order_1","order_amount":100})"},
        {"empty session id", 200, R"({"cf_order_id":"482","order_id":"order_1","order_amount":100,"payment_session_id":""})"},
    };
    for (auto& c : cases) {
        h.http.reply("gateway/pg/orders", c.body, c.status);
        payWith("450");
        EXPECT_TRUE(h.payment.started.empty()) << c.name;
        EXPECT_TRUE(h.shown("**/addCashPanel")) << c.name;
    }
    // An attempt that never got as far as the payment page is no payment result: receivers hear
    // neither a success nor a failure, and no checkout event is recorded.
    EXPECT_TRUE(receiver.got.empty());
    EXPECT_EQ(lastEvent("BEGIN_CHECKOUT"), nullptr);
    for (auto& line : log.lines()) EXPECT_EQ(line.find("test-gateway-secret"), std::string::npos) << line;
    CashfreePayment::removeReceiver(&receiver);
}

// The client compares the status with the SDK's exact spelling, and anything else counts as
// failed, including the correctly spelled word and an empty text. Correcting the spelling in the
// client would turn paid deposits into failures.
TEST_F(DepositTest, OnlyTheMisspelledSuccessIsASuccess) {
    openAddCash();
    struct Case {
        const char* status;
        PaymentStat expected;
        const char* event;
    } cases[] = {{"suceess", PaymentStat::suceess, "purchase_success"},
                 {"success", PaymentStat::failed, "purchase_failed"},
                 {"failed", PaymentStat::failed, "purchase_failed"},
                 {"", PaymentStat::failed, "purchase_failed"}};
    Receiver receiver;
    CashfreePayment::addReceiver(&receiver);
    for (auto& c : cases) {
        receiver.got.clear();
        // A payment takes a single result, so each status needs a payment of its own; a second
        // status for the same one would be dropped.
        CashfreePayment::instance->SendPayment({"order_1", core::Money::fromRupees(100), ""});
        h.payment.status(c.status);
        ASSERT_EQ(receiver.got.size(), 1u) << c.status;
        EXPECT_EQ(receiver.got[0], c.expected) << c.status;
        EXPECT_NE(lastEvent(c.event), nullptr) << c.status;
    }
    CashfreePayment::removeReceiver(&receiver);
}

// The first status settles the payment, and neither the repeated status nor the later verification
// may produce a second result. Two deposits show that this memory is per payment: reusing order_1
// for the second still brings its own single result.
TEST_F(DepositTest, EachReceiverGetsEachResultOnceAcrossTwoDeposits) {
    testsupport::LogCapture log;
    openAddCash();
    Receiver other;
    CashfreePayment::addReceiver(&other);
    CashfreePayment::addReceiver(&other);  // a second registration changes nothing
    for (int deposit = 0; deposit < 2; ++deposit) {
        // The success of the first deposit closed the screen, so it must be opened again before
        // the second can be paid.
        h.find("**/addCashPanel").setActive(true);
        h.frame();
        payWith("450");
        h.payment.status("suceess");
        h.payment.status("suceess");  // the SDK repeating itself
        h.payment.verify();
        h.frame();
    }
    EXPECT_EQ(other.got, (std::vector<PaymentStat>{PaymentStat::suceess, PaymentStat::suceess}));
    int vp4 = 0, vp5 = 0, screenEvents = 0;
    // Each comparison adds 0 or 1 to its counter, so both log prefixes are counted in a single
    // pass. One line of each kind is expected per deposit.
    for (auto& line : log.lines()) vp4 += line.starts_with("VP4"), vp5 += line.starts_with("VP5");
    for (auto& e : analytics::AnalyticsSink::recorded()) screenEvents += e.name == "purchase_success";
    EXPECT_EQ(vp4, 2);
    EXPECT_EQ(vp5, 2);
    EXPECT_EQ(screenEvents, 4) << "once by the client and once by the screen, per deposit";
    EXPECT_EQ(CashfreePayment::instance->cashfreePaymentResponse, &other);
    CashfreePayment::removeReceiver(&other);
}

TEST_F(DepositTest, SuccessClosesTheScreenAndSendsTheEventsInOrder) {
    openAddCash();
    // Drops the events recorded while the screen opened, so that the sequence compared below
    // starts with the pay press.
    analytics::AnalyticsSink::clear();
    h.http.reply("gateway/pg/orders", kGatewayOrder);
    payWith("500");
    h.frame();
    h.payment.status("suceess");
    h.frame();
    EXPECT_FALSE(h.shown("**/addCashPanel"));
    EXPECT_TRUE(h.shown("**/walletPanel"));
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"begin_checkout500amout", "BEGIN_CHECKOUT", "purchase",
                                                      "purchase_success", "purchase_success", "fb_mobile_purchase"}));
    auto& all = analytics::AnalyticsSink::recorded();
    // The currency field holds the amount as text. It is the 500 the player chose and not the 100
    // in the canned gateway answer, which shows that the screen works from its own amount.
    EXPECT_EQ(all.back().params, (nlohmann::ordered_json{{"fb_description", "AddCash"}, {"fb_currency", "500"}}));
    EXPECT_TRUE(h.device.notifications.empty());
}

// What the caption names is what the order path, the gateway order and the payment sheet carry.
TEST_F(DepositTest, CaptionAndOrderCarryTheSameAmount) {
    struct Case {
        const char* typed;
        const char* amount;   // in the order path and the gateway order
        const char* caption;  // the same amount as shown
    } cases[] = {{"450", "450", "Add ₹450 Now"},
                 {"100.50", "100.5", "Add ₹100.50 Now"},
                 {"0450", "450", "Add ₹450 Now"},
                 {"100000.65", "100000.65", "Add ₹100000.65 Now"},
                 {"99999999.99", "99999999.99", "Add ₹99999999.99 Now"},
                 {"16777217", "16777217", "Add ₹16777217 Now"},
                 {"150.05", "150.05", "Add ₹150.05 Now"}};
    openAddCash();
    for (auto& c : cases) {
        // Emptying both lists ties the checks below to this case: lastTo cannot find an earlier
        // request, and exactly one payment page must have started.
        h.http.sent.clear();
        h.payment.started.clear();
        // The payment page gets its amount from this answer, so the answer has to repeat the
        // case's amount as a real order would.
        h.http.reply("gateway/pg/orders", std::string(R"({"cf_order_id":"482","order_id":"order_1","order_amount":)") +
                                              c.amount + R"(,"payment_session_id":"s"})");
        h.http.reply("razorpay/create/u-1/" + std::string(c.amount), R"({"data":{"id":"order_1"}})");
        input().setText(c.typed);
        EXPECT_EQ(caption(), c.caption) << c.typed;
        h.find("**/addCashPanel/**/AddNowButton").getComponent<engine::Button>()->press();
        h.frame();
        h.frame();
        EXPECT_NE(h.http.lastTo("razorpay/create/u-1/" + std::string(c.amount)), nullptr) << c.typed;
        auto* order = h.http.lastTo("gateway/pg/orders");
        ASSERT_NE(order, nullptr) << c.typed;
        EXPECT_NE(order->body.find(std::string(R"("order_amount":")") + c.amount + "\""), std::string::npos) << order->body;
        ASSERT_EQ(h.payment.started.size(), 1u) << c.typed;
        EXPECT_EQ(h.payment.started[0][0], c.amount) << c.typed;
        EXPECT_EQ(wallet::Wallet::instance->selectedaoumnt, rupees(c.amount)) << c.typed;
        // A result is needed to free the screen for the next deposit. It also closes the screen,
        // hence the reopening and the two frames for its loads.
        h.payment.status("failed");
        h.find("**/addCashPanel").setActive(true);
        h.frame();
        h.frame();
    }
}

// Analytics amounts are whole rupees. For 150.5 the client's rounding to even and the screen's
// truncation both give 150; an amount such as 101.5 would set them apart, 102 against 101. Paths
// and gateway orders keep the fraction.
TEST_F(DepositTest, FractionalAmountStillReachesTheScreenWithRoundedEvents) {
    openAddCash();
    analytics::AnalyticsSink::clear();
    h.http.reply("gateway/pg/orders", R"({"cf_order_id":"482","order_id":"order_1","order_amount":150.5,"payment_session_id":"s"})");
    payWith("150.5");
    EXPECT_EQ(lastEvent("begin_checkout150 amout"), nullptr) << "a fractional order sends no checkout event";
    h.payment.status("suceess");
    h.frame();
    EXPECT_FALSE(h.shown("**/addCashPanel")) << "the result reached the screen";
    EXPECT_EQ(lastEvent("purchase")->amount, 150);
    EXPECT_EQ(lastEvent("purchase_success")->amount, 150) << "the screen's own event truncates";
    EXPECT_EQ(lastEvent("BEGIN_CHECKOUT")->amount, 150);
}

TEST_F(DepositTest, FailureSchedulesTheCashbackNotificationOnlyWithRealMoneyAndReplacesAPendingOne) {
    openAddCash();
    // With the flag off a failed payment still closes the screen, shows its toast and records its
    // event; just the cashback reminder is left out.
    GlobalVariables::IsAbletoShowAddCash = false;
    payWith("450");
    h.payment.status("failed");
    h.frame();
    EXPECT_TRUE(h.device.notifications.empty());
    EXPECT_FALSE(h.shown("**/addCashPanel"));
    EXPECT_EQ(h.lastToast(), "Payment cancelled") << "a payment that did not go through is said so";
    EXPECT_EQ(lastEvent("purchase_failed")->amount, 450);

    GlobalVariables::IsAbletoShowAddCash = true;
    for (int attempt = 0; attempt < 2; ++attempt) {
        h.find("**/addCashPanel").setActive(true);
        h.frame();
        payWith("450");
        h.payment.status("failed");
        // Twenty seconds is less than the reminder's sixty, so the first one is still pending when
        // the second payment fails. A single entry at the end means that it was replaced and not
        // joined by another.
        h.advance(20);
    }
    ASSERT_EQ(h.device.notifications.size(), 1u);
    EXPECT_EQ(h.device.notifications[0].title, "Upto 100% Cashback");
    EXPECT_EQ(h.device.notifications[0].text, "Add Cash and Get 100% Cash Back Offer Expire Soon");
    EXPECT_DOUBLE_EQ(h.device.notifications[0].delaySeconds, 60.0);
}

// A definite answer settles the payment: PAID is a success, and an expired, terminated or missing
// order is a failure. Whatever leaves the outcome open, be it an order still active, a server
// error, a body that is not JSON or one without a status, is reported as unknown, so that a player
// who may have paid is not told the payment failed.
TEST_F(DepositTest, VerificationAsksTheGatewayAndReportsWhatItSays) {
    openAddCash();
    Receiver receiver;
    CashfreePayment::addReceiver(&receiver);
    struct Case {
        int status;
        const char* body;
        PaymentStat expected;
    } cases[] = {{200, R"({"order_status":"PAID"})", PaymentStat::suceess},
                 // still open on the gateway: the player may yet pay it, so it is not confirmed either way
                 {200, R"({"order_status":"ACTIVE"})", PaymentStat::unknown},
                 {200, R"({"order_status":"TERMINATION_REQUESTED"})", PaymentStat::unknown},
                 {200, R"({"order_status":"EXPIRED"})", PaymentStat::failed},
                 {200, R"({"order_status":"TERMINATED"})", PaymentStat::failed},
                 {404, R"({"message":"order not found"})", PaymentStat::failed},
                 {200, "not json", PaymentStat::unknown},  // paid or not cannot be told: the wallet will
                 {502, "<html>Bad Gateway</html>", PaymentStat::unknown},
                 {200, R"({"cf_order_id":"482"})", PaymentStat::unknown}};
    for (auto& c : cases) {
        receiver.got.clear();
        h.http.reply("gateway/pg/orders/order_1", c.body, c.status);
        // Starts a payment afresh under the same id, since the previous case's result has already
        // settled the earlier one.
        CashfreePayment::instance->SendPayment({"order_1", core::Money::fromRupees(100), ""});
        h.payment.verify();
        h.frame();
        ASSERT_EQ(receiver.got.size(), 1u) << c.body;
        EXPECT_EQ(receiver.got[0], c.expected) << c.body;
    }
    auto* verify = h.http.lastTo("gateway/pg/orders/order_1");
    ASSERT_NE(verify, nullptr);
    EXPECT_EQ(verify->method, "GET");
    std::vector<std::string> names;
    for (auto& hd : verify->headers) names.push_back(hd.name + "=" + hd.value);
    // Verification uses another API version than the order request and sends no request id, so the
    // two header lists cannot be merged into one.
    EXPECT_EQ(names, (std::vector<std::string>{"x-client-id=test-app-id", "x-client-secret=test-gateway-secret",
                                               "x-api-version=2022-01-01"}));
    CashfreePayment::removeReceiver(&receiver);
}

TEST_F(DepositTest, BackKeyReturnsToTheWalletUnlessThePaymentPageIsUp) {
    openAddCash();
    // Stands for the SDK's page lying over the game. The key press is then meant for that page,
    // and the screen underneath has to ignore it.
    h.payment.open = true;
    engine::Input::pressKey(engine::Key::Escape);
    h.frame();
    EXPECT_TRUE(h.shown("**/addCashPanel"));
    h.payment.open = false;
    engine::Input::pressKey(engine::Key::Escape);
    h.frame();
    EXPECT_FALSE(h.shown("**/addCashPanel"));
    EXPECT_TRUE(h.shown("**/walletPanel"));
}

// Any one of the three loads failing is enough to close the screen, hide its loader and show the
// toast. Each case breaks a single path while the other two still answer.
TEST_F(DepositTest, FailedLoadsCloseTheScreenWithTheToast) {
    struct Case {
        const char* path;
        std::string good;
    } cases[] = {{"api/amount/min-limit", limitAnswer(100)}, {"api/offer", kOffers}, {"api/offer/O1", kPresets}};
    openAddCash();
    for (auto& c : cases) {
        h.http.reply(c.path, "{}", 500);
        h.find("**/addCashPanel").setActive(false);
        h.find("**/addCashPanel").setActive(true);
        h.frame();
        h.frame();
        EXPECT_FALSE(h.shown("**/addCashPanel")) << c.path;
        EXPECT_FALSE(h.shown("**/addCashPanel/**/AddCashLoader")) << c.path;
        auto t = h.toasts();
        EXPECT_NE(std::find(t.begin(), t.end(), "Something Went Wrong!"), t.end()) << c.path;
        // Puts the working answer back, so the next case fails because of its own path and not
        // this one.
        h.http.reply(c.path, c.good);
    }
}

}  // namespace

namespace {

// The case tables below hold plain function pointers, made from lambdas that capture nothing. They
// receive the fixture as an argument and act through these helpers.
struct OneDepositTest : DepositTest {
    int sentTo(const std::string& path) { return h.http.countTo(path); }
    // Unlike payWith it runs no frame, so a test can press several times within one frame or look
    // at the state right after a press.
    void press() { h.find("**/addCashPanel/**/AddNowButton").getComponent<engine::Button>()->press(); }
    bool busy() { return h.shown("**/addCashPanel/**/AddCashLoader"); }
    testsupport::Harness& harness() { return h; }
};

// Presses at every moment of a deposit, from the pay press until its result: one backend order,
// one gateway order, one payment page; the busy indicator up throughout; the next deposit free.
TEST_F(OneDepositTest, PressesWhileADepositIsUnderWayOrderNothingMore) {
    struct Case {
        const char* name;
        const char* amount;
        bool lateOrder;  // the backend's order answer comes 1.5 s late
        void (*during)(OneDepositTest&);
    } cases[] = {
        {"same frame", "450", false, [](OneDepositTest& t) { t.press(); t.press(); t.harness().frame(); }},
        {"later frames", "460", false, [](OneDepositTest& t) {
             for (int i = 0; i < 5; ++i) { t.harness().frame(); t.press(); }
         }},
        {"before and after a late order answer", "470", true, [](OneDepositTest& t) {
             // Nine steps of 0.16 add up to about 1.44 seconds with a press after each. This case
             // has no prepared reply, so its order request stays pending until the answer below is
             // given by hand.
             for (int i = 0; i < 9; ++i) { t.harness().advance(0.16); t.press(); }
             t.harness().http.answer("razorpay/create/u-1/470", R"({"data":{"id":"order_late"}})");
             t.press();
             t.harness().frame();
             t.press();
         }},
        {"after the sheet opened", "480", false, [](OneDepositTest& t) {
             t.harness().frame();
             t.harness().frame();
             t.harness().payment.open = true;
             for (int i = 0; i < 3; ++i) { t.press(); t.harness().frame(); }
         }},
    };
    openAddCash();
    h.http.reply("gateway/pg/orders", kGatewayOrder);
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended with a failed payment, which closed the screen.
        h.find("**/addCashPanel").setActive(true);
        h.frame();
        std::string path = std::string("razorpay/create/u-1/") + c.amount;
        if (!c.lateOrder) h.http.reply(path, R"({"data":{"id":"order_1"}})");
        input().setText(c.amount);
        // The cases share the gateway path and the list of started pages, so both are measured as
        // a difference. The backend path contains the case's own amount and can be counted
        // outright.
        int gatewayOrders = sentTo("gateway/pg/orders");
        std::size_t pages = h.payment.started.size();
        press();
        // Checked before any frame has run: the press itself must mark the deposit as under way,
        // or a second press in the same frame would get through.
        EXPECT_TRUE(busy());
        c.during(*this);
        h.frame();
        h.frame();
        EXPECT_EQ(sentTo(path), 1);
        EXPECT_EQ(sentTo("gateway/pg/orders"), gatewayOrders + 1);
        EXPECT_EQ(h.payment.started.size(), pages + 1);
        EXPECT_TRUE(busy()) << "up until the payment has its result";
        h.payment.open = false;
        // The second of the SDK's start texts is the order id. Reading it back from the started
        // page ends the right payment without the cases having to agree on an id.
        h.payment.status("failed", h.payment.started.back()[1]);
        h.frame();
        EXPECT_FALSE(busy());
        EXPECT_FALSE(panel().depositUnderWay());
    }
}

// Each way an order can fail must release the busy indicator and the deposit, or the player could
// not press pay again. An answer that arrives without an id counts as a failure too. In these
// three cases the screen itself stays open for another try.
TEST_F(OneDepositTest, ARefusedOrderOrAScreenClosedBeforeTheOrderEndsTheDeposit) {
    openAddCash();
    struct Case {
        const char* name;
        void (*setUp)(OneDepositTest&);
    } cases[] = {
        {"backend refuses the order", [](OneDepositTest& t) { t.harness().http.reply("razorpay/create/u-1/450", "{}", 500); }},
        {"order answer without an id", [](OneDepositTest& t) { t.harness().http.reply("razorpay/create/u-1/450", R"({"data":{}})"); }},
        {"gateway refuses its order", [](OneDepositTest& t) {
             t.harness().http.reply("razorpay/create/u-1/450", R"({"data":{"id":"order_1"}})");
             t.harness().http.reply("gateway/pg/orders", "{}", 401);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp(*this);
        input().setText("450");
        press();
        h.frame();
        h.frame();
        EXPECT_FALSE(busy());
        EXPECT_FALSE(panel().depositUnderWay());
        EXPECT_TRUE(h.shown("**/addCashPanel"));
    }
    // Closed while the order is asked for: the request stops with the screen, and so does the deposit.
    h.http.pending.clear();
    // No reply is prepared for this amount, so the order request is still waiting when the screen
    // closes.
    input().setText("490");
    press();
    EXPECT_TRUE(panel().depositUnderWay());
    h.find("**/addCashPanel").setActive(false);
    // Read straight after closing, without a frame: the deposit ends as part of the screen going
    // inactive.
    EXPECT_FALSE(panel().depositUnderWay());
}

// Two payments, the first ending after the second started: each receiver gets each result
// once, under its own order id, also through a verification asked before the second began.
TEST_F(OneDepositTest, ThePaymentsResultsReachEachReceiverOnceUnderTheirOwnOrder) {
    openAddCash();
    Receiver one, two;
    CashfreePayment::addReceiver(&one);
    CashfreePayment::addReceiver(&two);
    auto& client = *CashfreePayment::instance;
    client.SendPayment({"order_A", core::Money::fromRupees(100), ""});
    // No answer is prepared for this path, so the question about A stays open while B starts and
    // finishes. The reply given later must be credited to A, the order it was asked for, and not
    // to the payment that is current by then.
    h.payment.verify("order_A");  // A's page closed without an answer
    client.SendPayment({"order_B", core::Money::fromRupees(200), ""});
    EXPECT_EQ(h.http.lastTo("gateway/pg/orders/order_A")->url.find("order_B"), std::string::npos);
    h.payment.status("suceess", "order_B");
    h.payment.status("suceess", "order_B");  // the SDK repeating itself
    h.http.answer("gateway/pg/orders/order_A", R"({"order_status":"PAID"})");
    h.frame();
    h.payment.status("failed", "order_A");  // late, for a payment already answered
    h.payment.status("suceess", "order_Z");  // no such payment
    // Results come in the order the payments ended, B before A, though A was started first. The
    // repeated, late and unknown statuses add nothing to either list.
    for (auto* r : {&one, &two}) {
        EXPECT_EQ(r->got, (std::vector<PaymentStat>{PaymentStat::suceess, PaymentStat::suceess}));
        EXPECT_EQ(r->orders, (std::vector<std::string>{"order_B", "order_A"}));
    }
    CashfreePayment::removeReceiver(&one);
    CashfreePayment::removeReceiver(&two);
}

// The screen's deposit is not ended, nor the screen closed, by an earlier payment's result.
TEST_F(OneDepositTest, AnEarlierPaymentsResultLeavesTheDepositUnderWayAlone) {
    openAddCash();
    // Sent past the screen, so the client knows this payment but the screen does not count it as
    // its own deposit.
    CashfreePayment::instance->SendPayment({"order_old", core::Money::fromRupees(100), ""});
    h.http.reply("gateway/pg/orders", kGatewayOrder);
    payWith("450");
    h.frame();
    ASSERT_TRUE(panel().depositUnderWay());
    // The client accepts this result because the payment is still open. The screen has to compare
    // the order id with its own deposit's before it closes or clears the busy indicator.
    h.payment.status("suceess", "order_old");
    h.frame();
    EXPECT_TRUE(panel().depositUnderWay());
    EXPECT_TRUE(busy());
    EXPECT_TRUE(h.shown("**/addCashPanel"));
    h.payment.status("suceess", "order_1");
    h.frame();
    EXPECT_FALSE(panel().depositUnderWay());
    EXPECT_FALSE(h.shown("**/addCashPanel"));
}

TEST_F(OneDepositTest, AnUnconfirmedPaymentSendsThePlayerToTheWalletWithoutAFailure) {
    openAddCash();
    // With the flag on, a failed payment would schedule the reminder. Its absence below is
    // therefore due to the unknown result and not to the setting.
    GlobalVariables::IsAbletoShowAddCash = true;
    analytics::AnalyticsSink::clear();
    h.http.reply("gateway/pg/orders", kGatewayOrder);
    // A server error on verification leaves the outcome unknown, the third result besides success
    // and failure.
    h.http.reply("gateway/pg/orders/order_1", "<html>Bad Gateway</html>", 502);
    payWith("450");
    h.frame();
    h.payment.verify("order_1");
    h.frame();
    EXPECT_EQ(h.lastToast(), "Your payment is not confirmed yet. Your wallet shows it once it is credited.");
    EXPECT_FALSE(h.shown("**/addCashPanel"));
    EXPECT_TRUE(h.shown("**/walletPanel"));
    EXPECT_FALSE(busy());
    EXPECT_EQ(lastEvent("purchase_failed"), nullptr) << "not known to have failed";
    EXPECT_TRUE(h.device.notifications.empty()) << "no cashback reminder for a payment that may have gone through";
}

// The push of a credit can be lost (a link down, a user not joined yet): a payment that went
// through, or may have, reads the wallet again, also when the wallet stayed shown under the
// deposit screen all along; a failed one reads nothing.
TEST_F(OneDepositTest, APaymentThatMayHaveGoneThroughReadsTheWalletAgain) {
    struct Case {
        const char* name;
        const char* amount;
        const char* status;  // null: the sheet closed without an answer and the gateway cannot tell
        bool reads;
    } cases[] = {
        {"paid", "450", "suceess", true},
        {"not known", "460", nullptr, true},
        {"failed", "470", "failed", false},
    };
    openAddCash();
    h.http.reply("gateway/pg/orders", kGatewayOrder);
    h.http.reply("gateway/pg/orders/order_1", "<html>Bad Gateway</html>", 502);
    // Differs from the balances served on opening, 550 in place of 50, so the text checked at the
    // end can only come from a later read.
    h.http.reply("api/wallet", R"({"data":{"amount":0,"unplayed_amount":550,"bonus":60,"new":"0"}})");
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.find("**/addCashPanel").setActive(true);
        h.frame();
        ASSERT_TRUE(h.shown("**/walletPanel")) << "the wallet stays shown under the deposit screen";
        payWith(c.amount);
        h.frame();
        // Counted once the payment page has started, so reads caused by opening the menu or the
        // screen are left out of the difference.
        int reads = sentTo("api/wallet");
        if (c.status) h.payment.status(c.status, h.payment.started.back()[1]);
        else h.payment.verify(h.payment.started.back()[1]);
        h.frame();
        h.frame();
        EXPECT_EQ(sentTo("api/wallet"), reads + (c.reads ? 1 : 0));
        EXPECT_FALSE(h.shown("**/addCashPanel"));
    }
    EXPECT_EQ(h.text("**/walletPanel/Unplayed_Amount_Text"), "₹550");
}

}  // namespace

// ---- The credit push ----

namespace {

// The order id is left out altogether when empty, which gives the push that names no order. The
// balances are totals after the credit, not the amount credited.
json rechargePush(const std::string& winning, const std::string& unplayed, const std::string& bonus, const std::string& orderId = "") {
    json data = {{"amount", winning}, {"unplayed_amount", unplayed}, {"bonus", bonus}};
    if (!orderId.empty()) data["order_id"] = orderId;
    return {{"en", "RECHARGE_SUCCESS"}, {"data", data}};
}

// Compares the whole path, so requests to other wallet addresses are not counted. It covers the
// full list of sent requests; a caller interested in a later moment clears that list first.
int walletReads(testsupport::Harness& h) {
    int n = 0;
    for (auto& r : h.http.sent) n += h.http.pathOf(r) == "api/wallet";
    return n;
}

}  // namespace

// A push is a reason to read the wallet again, heard from the moment the wallet shows; the
// balances shown are the backend's, never the push's.
TEST_F(DepositTest, APushIsHeardFromTheFirstMomentAndShowsTheBackendsBalances) {
    h.http.reply("api/wallet", R"({"data":{"amount":"1000","unplayed_amount":"50","bonus":"10","new":"0"}})");
    openMenu();
    h.http.sent.clear();
    // The backend now says 850 in winnings while the push below claims 1000. The total of 850 +
    // 250 + 10 = ₹1110 shows which was used; the push's figures would have made ₹1260.
    h.http.reply("api/wallet", R"({"data":{"amount":"850","unplayed_amount":"250","bonus":"10","new":"0"}})");
    push(rechargePush("1000", "250", "10"));  // in the wallet's first second; stale winnings
    h.frame();
    EXPECT_GE(walletReads(h), 1) << "read again";
    EXPECT_EQ(h.text("**/walletPanel/Wallet_Amount_Text"), "₹1110");
    EXPECT_EQ(h.text("**/walletPanel/Winning_Amount_Text"), "₹850");
    EXPECT_FALSE(h.shown("**/transaction_successPanel")) << "no deposit of this device was open";
}

// Only a deposit this device has open changes the screens, and only once: a replayed push, one of
// another device's payment, or one that comes while this device's sheet is still unpaid leave
// the screens alone.
TEST_F(DepositTest, OnlyAnOpenDepositOfThisDeviceIsShownCreditedAndOnlyOnce) {
    openAddCash();
    h.http.reply("gateway/pg/orders", kGatewayOrder);
    payWith("200");
    h.frame();
    ASSERT_EQ(h.payment.started.size(), 1u);
    // The wallet already answers with the credited balance, so the two pushes that follow are kept
    // from the success screen by their order and the unpaid sheet, not by a lack of change in the
    // balance.
    h.http.reply("api/wallet", R"({"data":{"amount":"0","unplayed_amount":"250","bonus":"10","new":"0"}})");
    push(rechargePush("0", "250", "10", "order_other"));  // another device's payment
    h.frame();
    push(rechargePush("0", "250", "10"));  // a push naming no order, while this sheet is unpaid
    h.frame();
    EXPECT_TRUE(h.shown("**/addCashPanel")) << "the screen stays under its sheet";
    EXPECT_FALSE(h.shown("**/transaction_successPanel"));

    // This makes the deposit paid on this device. The push naming order_1 can then be shown as its
    // credit.
    h.payment.status("suceess");
    h.frame();
    push(rechargePush("0", "250", "10", "order_1"));
    h.frame();
    EXPECT_TRUE(h.shown("**/transaction_successPanel"));
    EXPECT_EQ(h.text("**/SuccessAmountText"), "₹200 added to your wallet") << "₹60 before, ₹260 after";
    // Hidden by hand so that a replayed push would be noticed: if it were taken for a new credit,
    // the panel would be showing again.
    h.find("**/transaction_successPanel").setActive(false);
    push(rechargePush("0", "250", "10", "order_1"));  // the same push again
    h.frame();
    push(rechargePush("0", "250", "10"));
    h.frame();
    EXPECT_FALSE(h.shown("**/transaction_successPanel")) << "shown once";
}
