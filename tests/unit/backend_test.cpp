// Backend calls: URLs, the authorisation header, success, failure toasts, the busy indicator.

#include <gtest/gtest.h>

#include <functional>

#include "core/Backend.h"
#include "core/GlobalVariables.h"
#include "core/Session.h"
#include "engine/Component.h"
#include "support/Harness.h"

using namespace core;
using testsupport::Harness;

namespace {

struct Calls : ::testing::Test {
    Harness h;
    std::vector<platform::HttpResponse> results;

    // The routine keeps e as a reference across its wait, so the endpoint must outlive the call.
    // The segment list does not own its elements either, so they must last until they have been
    // read.
    engine::Routine call(const Endpoint& e, std::initializer_list<std::string> segs = {}) {
        auto r = co_await Backend::get(e, segs);
        results.push_back(r);
    }
    std::string auth(const platform::HttpRequest& r) {
        auto* v = r.findHeader("Authorization");
        // The marker tells a missing header apart from one with an empty token, which reads
        // "Bearer ".
        return v ? *v : "<none>";
    }
};

TEST_F(Calls, OutsideValuesArePercentEncodedPathSegments) {
    // A slash or question mark inside a value becomes %2F or %3F, so "u/1?x" stays one segment and
    // cannot start a new one or a query.
    EXPECT_EQ(Backend::url(endpoints::RazorpayCreate, {"u/1?x", "100", "of 2"}),
              "http://backend.test/razorpay/create/u%2F1%3Fx/100/of%202");
    EXPECT_EQ(Backend::url(endpoints::Wallet), "http://backend.test/api/wallet");
}

TEST_F(Calls, TheTokenIsReadAfreshForEveryRequestAndEmptyBeforeLogin) {
    // This call starts before the token is stored and the next one after it; neither needs an
    // answer, as only the headers are compared.
    h.engine.scheduler.start(call(endpoints::Wallet));
    h.prefs.setString("Token", "t-1");
    h.engine.scheduler.start(call(endpoints::Wallet));
    ASSERT_EQ(h.http.sent.size(), 2u);
    EXPECT_EQ(auth(h.http.sent[0]), "Bearer ");
    EXPECT_EQ(auth(h.http.sent[1]), "Bearer t-1");
}

TEST_F(Calls, ExemptEndpointsCarryNoAuthorisation) {
    h.prefs.setString("Token", "t-1");
    h.engine.scheduler.start(call(endpoints::ForceUpdate));
    // The lambda captures nothing: it is a temporary that is gone while its routine still waits,
    // and captures would be gone with it.
    h.engine.scheduler.start([]() -> engine::Routine { co_await Backend::picture("uploads/a.png"); }());
    ASSERT_EQ(h.http.sent.size(), 2u);
    EXPECT_EQ(auth(h.http.sent[0]), "<none>");
    EXPECT_EQ(auth(h.http.sent[1]), "<none>");
    EXPECT_EQ(h.http.sent[1].url, "http://backend.test/uploads/a.png");
}

TEST_F(Calls, FailuresShowTheEndpointsExactToastAndSilentCallsShowNone) {
    h.http.reply("api/wallet", "{}", 500);
    h.http.fail("api/offer");
    h.http.reply("api/top-10", "{}", 404);
    h.engine.scheduler.start(call(endpoints::Wallet));
    h.engine.scheduler.start(call(endpoints::Offer));
    h.engine.scheduler.start(call(endpoints::Top10));
    h.advance(0.1);
    // Three failures of different kinds, a 500, no connection and a 404, all reach the caller, yet
    // only two toasts appear because one endpoint is silent.
    ASSERT_EQ(results.size(), 3u);
    for (auto& r : results) EXPECT_FALSE(r.ok);
    EXPECT_EQ(results[0].status, 500);
    EXPECT_EQ(h.toasts(), (std::vector<std::string>{"Something Went Wrong!", "Something Went Wrong!"}));
}

TEST_F(Calls, StatusBelow400WithAnErrorInTheBodyIsSuccess) {
    // Success is judged by the status alone; the body is handed on unchanged, so a caller must
    // look for "err" itself.
    h.http.reply("api/wallet", R"({"err":"nope"})", 200);
    h.engine.scheduler.start(call(endpoints::Wallet));
    h.advance(0.1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].ok);
    EXPECT_EQ(results[0].body, R"({"err":"nope"})");
    EXPECT_TRUE(h.toasts().empty());
}

TEST_F(Calls, FormsCarryTheirFieldsAndDeletesAJsonBody) {
    h.engine.scheduler.start([]() -> engine::Routine {
        FormFields fields{{std::string("mobile"), std::string("+91 98")}, {std::string("name"), std::string("A&B")}};
        co_await Backend::postForm(endpoints::Register, fields);
    }());
    h.engine.scheduler.start([]() -> engine::Routine {
        nlohmann::ordered_json body;
        body["_id"] = "x1";
        co_await Backend::deleteJson(endpoints::VpaDelete, body);
    }());
    ASSERT_EQ(h.http.sent.size(), 2u);
    EXPECT_EQ(h.http.sent[0].method, "POST");
    // In a form a space becomes "+" and a real plus becomes %2B, so "+91 98" is sent as
    // "%2B91+98"; in a path the space would be %20. The & in a name is encoded too, or it would
    // begin a new field.
    EXPECT_EQ(h.http.sent[0].body, "mobile=%2B91+98&name=A%26B");
    EXPECT_EQ(h.http.sent[1].method, "DELETE");
    EXPECT_EQ(h.http.sent[1].contentType, "application/json");
    EXPECT_EQ(h.http.sent[1].body, R"({"_id":"x1"})");
}

TEST_F(Calls, PicturePathsThatLeaveTheBackendAreRefusedWithoutARequest) {
    // Refused are paths with another scheme or host, an absolute path, a step upwards even when
    // written as %2e%2e, a backslash, a space or line break, and the empty path.
    struct Case { const char* path; bool safe; } cases[] = {
        {"uploads/p.png", true}, {"images/avatars/3.png", true}, {"https://evil.example/x.png", false},
        {"//evil.example/x", false}, {"/etc/passwd", false}, {"../secret", false}, {"a/../../b", false},
        {"a/%2e%2e/b", false}, {"", false}, {"a\\b", false}, {"javascript:x", false},
        // a ":" after the first segment stays under the backend's origin
        {"uploads/2026-12-24T10:00:00.png", true}, {"uploads/a:b/c:d.png", true}, {"a:b/c.png", false},
        {"uploads/x\ny.png", false}, {"uploads/x y.png", false}};
    for (auto& c : cases) EXPECT_EQ(Backend::isSafePicturePath(c.path), c.safe) << c.path;
    // The results are passed as a parameter, which the routine keeps, and not captured by the
    // temporary lambda.
    h.engine.scheduler.start([](std::vector<platform::HttpResponse>& out) -> engine::Routine {
        out.push_back(co_await Backend::picture("//evil.example/x"));
    }(results));
    EXPECT_TRUE(h.http.sent.empty());
    // A refused picture still gives its caller a failed response, so the routine goes on instead
    // of waiting for ever.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].ok);
}

TEST_F(Calls, TheBusyIndicatorShowsWhileWaitingAndHidesAfterFailureOrStop) {
    h.showDocument({{"root", {{"name", "Canvas"}, {"children", {{{"name", "Loader"}, {"active", false}}}}}}});
    auto& loader = h.find("Loader");
    // Only the address matters: it marks the routine so that stopOwned() can find it.
    int owner = 0;
    auto routine = [](engine::Element* l) -> engine::Routine {
        // The indicator is tied to this object's lifetime, so it is hidden both when the routine
        // ends and when it is destroyed in the middle of its wait.
        ShowLoader busy(l);
        co_await Backend::get(endpoints::Wallet);
    };
    h.engine.scheduler.start(routine(&loader), &owner);
    EXPECT_TRUE(loader.activeSelf());
    h.http.fail("api/wallet");
    h.advance(0.1);
    EXPECT_FALSE(loader.activeSelf());

    h.http.reply("api/wallet", "{}");
    h.http.pending.clear();
    h.engine.scheduler.start(routine(&loader), &owner);
    EXPECT_TRUE(loader.activeSelf());
    h.engine.scheduler.stopOwned(&owner);  // the screen went away mid-request
    EXPECT_FALSE(loader.activeSelf());
}

// A read asked for while the screens load: the first call that wants it takes its answer.
struct Prefetch : Calls {
    // The token must be there before prefetch(), which sends it with the early request.
    Prefetch() { h.prefs.setString("Token", "t-1"); }
    // The early answer is held by Backend and not by this object, so one left untaken would reach
    // the next test.
    ~Prefetch() override { Backend::endPrefetch(); }
};

TEST_F(Prefetch, TheFirstCallTakesTheEarlyAnswerWhetherItCameBeforeOrAfter) {
    for (bool answeredFirst : {true, false}) {
        SCOPED_TRACE(answeredFirst ? "answered before the call" : "answered after the call");
        h.http.sent.clear();
        results.clear();
        Backend::prefetch(endpoints::Wallet);
        ASSERT_EQ(h.http.sent.size(), 1u);
        EXPECT_EQ(auth(h.http.sent[0]), "Bearer t-1");
        // No call is waiting yet, so the answer has to be kept until one comes.
        if (answeredFirst) ASSERT_TRUE(h.http.answer("api/wallet", R"({"data":{"amount":"5"}})"));
        h.engine.scheduler.start(call(endpoints::Wallet));
        EXPECT_EQ(h.http.sent.size(), 1u);  // no second request
        if (!answeredFirst) {
            EXPECT_TRUE(results.empty());
            ASSERT_TRUE(h.http.answer("api/wallet", R"({"data":{"amount":"5"}})"));
        }
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(results[0].ok);
        EXPECT_EQ(results[0].body, R"({"data":{"amount":"5"}})");
        // One answer, one taker: the next call asks again.
        h.engine.scheduler.start(call(endpoints::Wallet));
        EXPECT_EQ(h.http.sent.size(), 2u);
        // The second request was never answered; removed here, it cannot take the answer meant for
        // the next round.
        h.http.pending.clear();
    }
}

TEST_F(Prefetch, AnotherRequestTokenOrSessionOrACallAfterTheEndAsksAfresh) {
    struct Case {
        const char* what;
        // Runs after the early answer has come and before the call, to make that answer unfit for
        // use.
        std::function<void(Prefetch&)> between;
        const Endpoint* endpoint;
    } cases[] = {
        {"another endpoint", [](Prefetch&) {}, &endpoints::Offer},
        {"another token", [](Prefetch& t) { t.h.prefs.setString("Token", "t-2"); }, &endpoints::Wallet},
        {"the session ended", [](Prefetch&) { Session::end(); }, &endpoints::Wallet},
        {"after the end", [](Prefetch&) { Backend::endPrefetch(); }, &endpoints::Wallet},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again in every round, because earlier rows change the token or end the session.
        h.prefs.setString("Token", "t-1");
        h.http.sent.clear();
        h.http.pending.clear();
        results.clear();
        Backend::prefetch(endpoints::Wallet);
        // The early answer says 5 and the later one 7, so the body shows which of the two the call
        // received.
        ASSERT_TRUE(h.http.answer("api/wallet", R"({"data":{"amount":"5"}})"));
        c.between(*this);
        h.engine.scheduler.start(call(*c.endpoint));
        ASSERT_EQ(h.http.sent.size(), 2u);
        EXPECT_TRUE(results.empty());  // waits for its own answer
        ASSERT_TRUE(h.http.answer(std::string(c.endpoint->path), R"({"data":{"amount":"7"}})"));
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].body, R"({"data":{"amount":"7"}})");
        // The row with another endpoint leaves the wallet's answer untaken, so it is dropped
        // before the next row.
        Backend::endPrefetch();
    }
}

TEST_F(Prefetch, AFailedEarlyReadShowsItsToastOnlyToTheCallThatTakesIt) {
    Backend::prefetch(endpoints::Wallet);
    ASSERT_TRUE(h.http.answer("api/wallet", "{}", 500));
    h.advance(0.1);
    EXPECT_TRUE(h.toasts().empty());  // nobody has asked yet
    h.engine.scheduler.start(call(endpoints::Wallet));
    h.advance(0.1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].ok);
    EXPECT_EQ(results[0].status, 500);
    EXPECT_EQ(h.toasts(), (std::vector<std::string>{"Something Went Wrong!"}));
    // The failure itself is the answer taken; the call does not send the request a second time.
    EXPECT_EQ(h.http.sent.size(), 1u);
}

TEST_F(Prefetch, OnlyAReadIsAskedForEarly) {
    // Both endpoints are writes, and sending one before anybody asked would change something on
    // the server.
    Backend::prefetch(endpoints::Withdrawal);
    Backend::prefetch(endpoints::Register);
    EXPECT_TRUE(h.http.sent.empty());
}

}  // namespace
