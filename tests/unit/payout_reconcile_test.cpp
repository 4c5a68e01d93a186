// A withdrawal whose answer is lost, times out, is an HTTP error or cannot be read: the form
// checks the wallet and today's withdrawals before it tells the player anything, and a request
// is sent again only under its own idempotency key.

#include <gtest/gtest.h>

#include "payout_fixture.h"

using namespace payouttest;

namespace {

constexpr const char* kKeyHeader = "Idempotency-Key";  // the header the backend reads the key from

constexpr const char* kWalletAfter = R"({"data":{"amount":"850","unplayed_amount":"0","bonus":"0","new":"0"}})";

struct ReconcileTest : PayoutTest {
    void ready() {
        accounts({"a@upi"});
        h.http.reply("api/amount/min-limit", limits("100", "500"));
        openWithdrawal();
        h.prefs.setFloat("AmountWithdraw", 100);
        typeAmount("150");
        ASSERT_EQ(h.text("**/Warning_Text"), "");
        select("UpiCell");
        h.http.reply("api/wallet", kWalletAfter);
    }
    payout::Withdrawal& form() { return component<payout::Withdrawal>("**/WithdrawalForm"); }
    // Presses and lets the lookup run: the withdrawal is sent and waits for its answer.
    std::string pressAndSend() {
        withdrawButton().press();
        h.frame();
        auto* r = h.http.lastTo("api/withdrawal");
        if (!r || !r->findHeader(kKeyHeader)) return "";
        return *r->findHeader(kKeyHeader);
    }
    // Today's withdrawals as the backend lists them, with `key` among them or not.
    void today(const std::string& key, bool listed) {
        json rows = json::array({{{"_id", "wd-0"}, {"amount", 100}, {"idempotency_key", "earlier"}}});
        if (listed) rows.push_back({{"_id", "wd-1"}, {"amount", 150}, {"idempotency_key", key}});
        h.http.reply("api/withdrawal/today", json{{"data", {{"total", listed ? 250 : 100}, {"withdrawals", rows}}}}.dump());
    }
    bool toasted(const std::string& text) {
        auto all = h.toasts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
};

platform::HttpResponse noAnswer(const char* error) {
    platform::HttpResponse r;
    r.error = error;
    return r;
}

platform::HttpResponse answer(int status, const char* body) {
    platform::HttpResponse r;
    r.status = status;
    r.ok = status < 400;
    r.body = body;
    return r;
}

TEST_F(ReconcileTest, AnAnswerThatTellsNothingIsCheckedAndThePlayerToldWhichItWas) {
    struct Case {
        const char* name;
        platform::HttpResponse response;
    } cases[] = {
        {"answer lost (connection reset after the request went out)", noAnswer("connection reset by peer")},
        {"time-out", noAnswer("timed out")},
        {"502 from a proxy in front of the backend", answer(502, "<html>Bad Gateway</html>")},
        {"500 that looks like an acceptance", answer(500, R"({"err":"0","msg":"ok"})")},
        {"200 that is not JSON", answer(200, "<html>maintenance</html>")},
        {"200 without err or msg", answer(200, R"({"data":{}})")},
    };
    for (auto& c : cases) {
        for (bool paidOut : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (paidOut ? ", paid out" : ", not paid out"));
            ready();
            std::string key = pressAndSend();
            ASSERT_FALSE(key.empty());
            int walletReads = sentTo("api/wallet");
            today(key, paidOut);
            ASSERT_TRUE(h.http.answerWith("api/withdrawal", c.response));
            EXPECT_TRUE(toasted("Checking your withdrawal…"));
            EXPECT_TRUE(h.shown("**/WithdrawLoader")) << "busy while checking";
            EXPECT_FALSE(withdrawButton().interactable);
            form().SeletedToggle();  // a press while checking
            h.frame();  // the wallet read
            h.frame();  // today's withdrawals
            EXPECT_EQ(sentTo("api/withdrawal"), 1) << "never sent again while its outcome is unknown";
            EXPECT_GT(sentTo("api/wallet"), walletReads) << "the wallet is read again";
            EXPECT_EQ(sentTo("api/withdrawal/today"), 1);
            EXPECT_FALSE(h.shown("**/WithdrawLoader"));
            EXPECT_TRUE(withdrawButton().interactable);
            EXPECT_EQ(h.text("**/Winning_Amount_Text"), "₹850") << "the backend's balances";
            if (paidOut) {
                EXPECT_TRUE(toasted("Your withdrawal of ₹150 went through"));
                EXPECT_FLOAT_EQ(h.prefs.getFloat("AmountWithdraw"), 250) << "counted in today's total";
                EXPECT_TRUE(h.shown("**/walletPanel"));
                EXPECT_FALSE(h.shown("**/Withdrawal_Screen"));
            } else {
                EXPECT_TRUE(toasted("Your withdrawal of ₹150 did not go through. You can try again."));
                EXPECT_FLOAT_EQ(h.prefs.getFloat("AmountWithdraw"), 100);
                EXPECT_TRUE(h.shown("**/Withdrawal_Screen")) << "the form stays for another try";
            }
            EXPECT_FALSE(form().outcomeUnknown());
            close();
            h.advance(5);  // the toasts go
            h.http.sent.clear();
        }
    }
}

TEST_F(ReconcileTest, AnHttpRefusalThatWasNotMadeShowsTheBackendsMessage) {
    ready();
    std::string key = pressAndSend();
    today(key, false);
    h.http.answer("api/withdrawal", R"({"err":"1","msg":"Amount must be a whole number of rupees"})", 400);
    h.frame();
    h.frame();
    EXPECT_EQ(h.lastToast(), "Amount must be a whole number of rupees");
    EXPECT_TRUE(withdrawButton().interactable);
}

TEST_F(ReconcileTest, AnsweredRequestsWithoutAMessageStillSayWhetherMoneyLeft) {
    struct Case {
        const char* body;
        const char* toast;
        float today;
    } cases[] = {{R"({"err":"0"})", "Your withdrawal of ₹150 went through", 250},
                 {R"({"err":"1"})", "Your withdrawal of ₹150 did not go through. You can try again.", 100}};
    for (auto& c : cases) {
        ready();
        pressAndSend();
        h.http.answer("api/withdrawal", c.body);
        h.frame();
        EXPECT_EQ(h.lastToast(), c.toast) << c.body;
        EXPECT_FLOAT_EQ(h.prefs.getFloat("AmountWithdraw"), c.today) << c.body;
        EXPECT_EQ(sentTo("api/withdrawal/today"), 0) << "an answer that says what happened needs no check";
        h.advance(5);
        h.http.sent.clear();
    }
}

TEST_F(ReconcileTest, TheKeyIsNewForEachPressAndTheSameOnlyWhenThatRequestGoesAgain) {
    ready();
    std::string first = pressAndSend();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    h.http.answer("api/withdrawal", R"({"err":"1","msg":"Insufficient winning balance"})");
    h.frame();
    reopen();
    select("UpiCell");
    typeAmount("150");
    std::string second = pressAndSend();
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, first) << "a new press is a new withdrawal";

    // Its answer is lost and every check fails: nothing can be learnt.
    h.http.fail("api/withdrawal/today");
    h.http.answerWith("api/withdrawal", noAnswer("connection reset by peer"));
    h.frame();
    h.frame();
    for (int check = 1; check < payout::Withdrawal::kChecks; ++check) {
        EXPECT_EQ(sentTo("api/withdrawal/today"), check);
        EXPECT_FALSE(withdrawButton().interactable);
        h.advance(payout::Withdrawal::kCheckPause);
        h.frame();
    }
    h.frame();
    EXPECT_EQ(sentTo("api/withdrawal/today"), payout::Withdrawal::kChecks);
    EXPECT_EQ(h.lastToast(), "Your withdrawal could not be checked. Press Withdraw to check it again.");
    EXPECT_TRUE(form().outcomeUnknown());
    EXPECT_TRUE(withdrawButton().interactable);
    EXPECT_FLOAT_EQ(h.prefs.getFloat("AmountWithdraw"), 100);

    // The next press sends that same request again under its key, whatever is typed now; the
    // backend answers with its first result.
    std::string body = h.http.lastTo("api/withdrawal")->body;
    typeAmount("400");
    EXPECT_EQ(pressAndSend(), second);
    EXPECT_EQ(sentTo("api/withdrawal"), 3);
    EXPECT_EQ(h.http.lastTo("api/withdrawal")->body, body);
    h.http.answer("api/withdrawal", R"({"err":"0","msg":"Withdrawal of ₹150 successful"})");
    h.frame();
    EXPECT_FLOAT_EQ(h.prefs.getFloat("AmountWithdraw"), 250);
    EXPECT_FALSE(form().outcomeUnknown());

    reopen();
    select("UpiCell");
    typeAmount("100");
    std::string third = pressAndSend();
    EXPECT_NE(third, second) << "once the outcome is known the key is not used again";
    EXPECT_NE(third, first);
}

}  // namespace
