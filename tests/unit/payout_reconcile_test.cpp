// A withdrawal whose answer is lost, times out, is an HTTP error or cannot be read: the form
// checks the wallet, today's withdrawals and the profile before it tells the player anything;
// finding nothing is never "did not go through". A request is sent again only under its own
// idempotency key and only to a backend that has shown it honours keys.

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
    // A withdrawal answered with its key named: the backend honours keys from then on.
    void learnThatKeysAreHonoured() {
        std::string key = pressAndSend();
        h.http.answer("api/withdrawal", json{{"err", "0"}, {"msg", "Withdrawal of ₹150 successful"}, {"idempotency_key", key}}.dump());
        h.frame();
        h.advance(5);
        reopen();
        h.prefs.setFloat("AmountWithdraw", 100);
        typeAmount("150");
        select("UpiCell");
        h.http.sent.clear();
    }
    // Lets the rounds of checks run until the attempt ends or the request goes again (a bound,
    // well past the pauses between the rounds).
    void checksRunOut() {
        int sends = sentTo("api/withdrawal");
        for (int i = 0; i < 240 && !withdrawButton().interactable && sentTo("api/withdrawal") == sends; ++i) h.advance(0.125);
    }
    // Answers the profile request on the realtime link with today's withdrawn total.
    void profileSays(double todayWithdrawal) {
        push({{"en", "PROFILE_DETAILS"},
              {"data", {{"err", "0"}, {"data", {{"name", "x"}, {"email", "x"}, {"address", "x"}, {"city", "x"}, {"state", "x"},
                                                {"country", "x"}, {"profile_pic", "0"}, {"new", "0"}, {"todayWithdrawal", todayWithdrawal}}}}}});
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

TEST_F(ReconcileTest, AnAnswerThatTellsNothingIsCheckedAndNeverCalledNotMade) {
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
        for (bool listed : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (listed ? ", listed today" : ", not listed (yet)"));
            ready();
            std::string key = pressAndSend();
            ASSERT_FALSE(key.empty());
            int walletReads = sentTo("api/wallet");
            today(key, listed);
            ASSERT_TRUE(h.http.answerWith("api/withdrawal", c.response));
            EXPECT_TRUE(toasted("Checking your withdrawal…"));
            EXPECT_TRUE(h.shown("**/WithdrawLoader")) << "busy while checking";
            EXPECT_FALSE(withdrawButton().interactable);
            form().SeletedToggle();  // a press while checking
            checksRunOut();
            EXPECT_EQ(sentTo("api/withdrawal"), 1) << "never sent again to a backend not known to honour keys";
            EXPECT_GT(sentTo("api/wallet"), walletReads) << "the wallet is read again";
            EXPECT_FALSE(h.shown("**/WithdrawLoader"));
            EXPECT_TRUE(withdrawButton().interactable);
            EXPECT_EQ(h.text("**/Winning_Amount_Text"), "₹850") << "the backend's balances";
            EXPECT_FALSE(toasted("Your withdrawal of ₹150 did not go through. You can try again."));
            if (listed) {
                EXPECT_EQ(sentTo("api/withdrawal/today"), 1);
                EXPECT_TRUE(toasted("Your withdrawal of ₹150 went through"));
                EXPECT_FLOAT_EQ(h.prefs.getFloat("AmountWithdraw"), 250) << "counted in today's total";
                EXPECT_TRUE(h.shown("**/walletPanel"));
                EXPECT_FALSE(h.shown("**/Withdrawal_Screen"));
                EXPECT_FALSE(form().outcomeUnknown());
            } else {
                EXPECT_EQ(h.lastToast(), "Your withdrawal of ₹150 is being checked. Press Withdraw to check it again.");
                EXPECT_FLOAT_EQ(h.prefs.getFloat("AmountWithdraw"), 100);
                EXPECT_TRUE(form().outcomeUnknown());
                // The next press checks again, whatever is typed now, and sends no withdrawal.
                int todayReads = sentTo("api/withdrawal/today");
                typeAmount("120");
                form().SeletedToggle();
                h.frame();
                EXPECT_GT(sentTo("api/withdrawal/today"), todayReads);
                today(key, true);  // the request reached the backend late
                checksRunOut();
                EXPECT_EQ(sentTo("api/withdrawal"), 1);
                EXPECT_TRUE(toasted("Your withdrawal of ₹150 went through"));
                EXPECT_FALSE(form().outcomeUnknown());
            }
            close();
            h.advance(5);  // the toasts go
            h.http.sent.clear();
        }
    }
}

TEST_F(ReconcileTest, AnHttpRefusalIsTheAnswerAndNeedsNoCheck) {
    ready();
    pressAndSend();
    h.http.answer("api/withdrawal", R"({"err":"1","msg":"Amount must be a whole number of rupees"})", 400);
    h.frame();
    EXPECT_EQ(h.lastToast(), "Amount must be a whole number of rupees");
    EXPECT_EQ(sentTo("api/withdrawal/today"), 0);
    EXPECT_TRUE(withdrawButton().interactable);
    EXPECT_FALSE(form().outcomeUnknown());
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

// A backend with only the documented API: no list of today's withdrawals. The wallet's winning
// balance and the profile's today's total both moved by exactly the amount show it paid out;
// anything less shows nothing.
TEST_F(ReconcileTest, WithoutTheListTheBalancesMovedByTheAmountShowItPaid) {
    struct Case {
        const char* name;
        const char* winning;
        double todayWithdrawal;
        bool paid;
    } cases[] = {
        {"both moved by 150", "850", 250, true},
        {"the winning balance alone moved (a match lost meanwhile)", "850", 100, false},
        {"today's total moved by another amount", "850", 300, false},
        {"the winning balance moved by another amount", "800", 250, false},
        {"neither moved", "1000", 100, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.http.reply("api/wallet", R"({"data":{"amount":"1000","unplayed_amount":"0","bonus":"0","new":"0"}})");
        ready();
        ASSERT_EQ(h.text("**/Winning_Amount_Text"), "₹1000");
        h.http.reply("api/wallet", json{{"data", {{"amount", c.winning}, {"unplayed_amount", "0"}, {"bonus", "0"}, {"new", "0"}}}}.dump());
        h.http.reply("api/withdrawal/today", R"({"message":"Not found"})", 404);
        std::string key = pressAndSend();
        h.http.answerWith("api/withdrawal", noAnswer("connection reset by peer"));
        for (int i = 0; i < 80 && !withdrawButton().interactable; ++i) {
            h.frame();
            if (!sent("PROFILE_DETAILS").empty()) profileSays(c.todayWithdrawal);
            h.advance(0.125);
        }
        EXPECT_EQ(sentTo("api/withdrawal"), 1);
        EXPECT_EQ(toasted("Your withdrawal of ₹150 went through"), c.paid);
        EXPECT_EQ(form().outcomeUnknown(), !c.paid);
        if (!c.paid) {
            EXPECT_EQ(h.lastToast(), "Your withdrawal of ₹150 is being checked. Press Withdraw to check it again.");
            // A press with the wallet and profile now showing it: the press checks, nothing is sent.
            h.http.reply("api/wallet", kWalletAfter);
            form().SeletedToggle();
            for (int i = 0; i < 40 && !withdrawButton().interactable; ++i) {
                h.frame();
                if (sent("PROFILE_DETAILS").size() > 0) profileSays(250);
                h.advance(0.125);
            }
            EXPECT_TRUE(toasted("Your withdrawal of ₹150 went through"));
            EXPECT_EQ(sentTo("api/withdrawal"), 1);
            EXPECT_FALSE(form().outcomeUnknown());
        }
        close();
        h.advance(5);
        h.http.sent.clear();
        ws().sentFrames.clear();
    }
}

TEST_F(ReconcileTest, TheKeyIsNewForEachPressAndSentAgainOnlyToABackendThatHonoursKeys) {
    ready();
    std::string first = pressAndSend();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    h.http.answer("api/withdrawal", R"({"err":"1","msg":"Insufficient winning balance"})");
    h.frame();
    reopen();
    select("UpiCell");
    typeAmount("150");
    learnThatKeysAreHonoured();
    std::string second = pressAndSend();
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, first) << "a new press is a new withdrawal";

    // Its answer is lost and the list does not name it (yet): it goes again under its own key,
    // unchanged, and that answer is the outcome.
    std::string body = h.http.lastTo("api/withdrawal")->body;
    today(second, false);
    h.http.answerWith("api/withdrawal", noAnswer("connection reset by peer"));
    checksRunOut();
    EXPECT_EQ(sentTo("api/withdrawal/today"), payout::Withdrawal::kChecks);
    ASSERT_EQ(sentTo("api/withdrawal"), 2);
    EXPECT_EQ(*h.http.lastTo("api/withdrawal")->findHeader(payout::Withdrawal::kIdempotencyHeader), second);
    EXPECT_EQ(h.http.lastTo("api/withdrawal")->body, body);
    EXPECT_FALSE(withdrawButton().interactable);
    h.http.answer("api/withdrawal", json{{"err", "0"}, {"msg", "Withdrawal of ₹150 successful"}, {"idempotency_key", second}}.dump());
    h.frame();
    EXPECT_EQ(h.lastToast(), "Withdrawal of ₹150 successful");
    EXPECT_FALSE(form().outcomeUnknown());

    reopen();
    select("UpiCell");
    typeAmount("100");
    std::string third = pressAndSend();
    EXPECT_NE(third, second) << "once the outcome is known the key is not used again";
    EXPECT_NE(third, first);
}

// Open withdrawals are checked when the link joins the user again, before any new one can go.
TEST_F(ReconcileTest, AnOpenWithdrawalIsCheckedOnTheNextJoinAndTheOutcomeTold) {
    ready();
    std::string key = pressAndSend();
    today(key, false);
    h.http.answerWith("api/withdrawal", noAnswer("connection reset by peer"));
    checksRunOut();
    ASSERT_EQ(h.lastToast(), "Your withdrawal of ₹150 is being checked. Press Withdraw to check it again.");
    close();
    h.http.sent.clear();

    ws().drop("network gone");
    h.advance(0.5);
    today(key, true);
    connectChannel();
    push({{"en", "CALL_JOIN_USER"}, {"data", json::object()}});
    for (int i = 0; i < 4; ++i) h.frame();
    EXPECT_TRUE(toasted("Your withdrawal of ₹150 went through"));
    EXPECT_FALSE(form().outcomeUnknown());
    EXPECT_EQ(sentTo("api/withdrawal"), 0);
    EXPECT_FLOAT_EQ(h.prefs.getFloat("AmountWithdraw"), 250);
}

}  // namespace
