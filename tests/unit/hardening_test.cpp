// Faults seen with hostile or unlucky input: listener lifetimes, sign-in without a session,
// refused edits, money figures at the ends of their range, deep JSON, the reconnecting
// indicator and the log.

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "account/LoadUserData.h"
#include "account/LoginHandler.h"
#include "account/ProfileHandler.h"
#include "account/Validation.h"
#include "account_fixture.h"
#include "core/Socket.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "platform/Log.h"
#include "platform/analytics/DesktopAnalytics.h"
#include "support/FakeHttpClient.h"
#include "support/LogCapture.h"
#include "ludo/PlayerController.h"
#include "support/MatchScreen.h"
#include "support/TestPaths.h"

using namespace accounttest;
using core::SocketEvent;
using testsupport::LogCapture;

namespace {

json answer(const std::string& en, const json& p, const char* err = "0") {
    return {{"en", en}, {"data", {{"err", err}, {"msg", err == std::string("0") ? "Profile updated" : "Name taken"}, {"data", p}}}};
}

std::string nested(int depth, char open, char close) {
    return std::string(static_cast<std::size_t>(depth), open) + std::string(static_cast<std::size_t>(depth), close);
}

struct Hardening : ClientTest {
    int profileListeners() { return core::Socket::Instance->listenerCount(SocketEvent::PROFILE_DETAILS); }
    engine::InputField& input(const std::string& name) { return component<engine::InputField>("**/" + name); }
};

// Hiding and showing the home panel within the 2 s of its delayed registration used to register
// the profile listener twice; one removal left the other pointing at a destroyed component.
TEST_F(Hardening, TheHomePanelRegistersItsProfileListenerOnceHoweverOftenItIsToggled) {
    openMenu();
    h.advance(3.0);
    int settled = profileListeners();
    auto& home = h.find("**/menuPanel");
    for (int i = 0; i < 3; ++i) {
        home.setActive(false);
        h.advance(0.5);
        home.setActive(true);
        h.advance(0.5);
    }
    h.advance(3.0);
    EXPECT_EQ(profileListeners(), settled);
    home.setActive(false);
    EXPECT_EQ(profileListeners(), settled - 1) << "hidden, the panel hears nothing";
    home.setActive(true);
    h.showDocument({{"root", {{"name", "Empty"}}}}, "empty");
    h.advance(3.0);
    EXPECT_EQ(profileListeners(), 0) << "a pending registration of a destroyed panel does nothing";
    push(answer("PROFILE_DETAILS", {{"name", "Asha"}, {"todayWithdrawal", 1}}));  // reaches nobody, safely
}

struct SignIn : Hardening {
    void SetUp() override {
        h.show("login");
        h.frame();
    }
    account::LoginHandler& login() { return component<account::LoginHandler>("**/LoginManager"); }
    void registerWith(const std::string& body) {
        h.http.reply("api/register", body);
        input("Mobile_InputField").setText("9876543210");
        login().OnSendOTPClick();
        h.frame();
    }
};

// A 200 answer without a session token, or one that is not JSON, signs nobody in and keeps the
// stored session.
TEST_F(SignIn, ARegistrationAnswerWithoutASessionSignsNobodyIn) {
    struct Case {
        const char* what;
        std::string body;
        bool toast;
    } cases[] = {
        {"blocked", R"({"msg":"blocked","err":"1"})", true},
        {"empty token", R"({"otp_required":"no","data":{"Token":"","_id":"u-9"}})", true},
        {"captive portal", "<html><body>Sign in to the hotel Wi-Fi</body></html>", false},
        {"deep nesting", nested(100000, '[', ']'), false},
        {"not an object", R"("yes")", true},
    };
    h.prefs.setString("Token", "old-session");
    for (auto& c : cases) {
        LogCapture log;
        registerWith(c.body);
        EXPECT_EQ(h.prefs.getString("User"), "") << c.what;
        EXPECT_EQ(h.prefs.getString("Token"), "old-session") << c.what;
        EXPECT_EQ(screenName(), "login") << c.what;
        EXPECT_FALSE(h.shown("**/Otp_Input_Screen")) << c.what;
        EXPECT_EQ(h.toasts().empty(), !c.toast) << c.what;
        EXPECT_TRUE(log.contains("registration answer")) << c.what;
        h.advance(5.0);  // the toast goes
    }
}

// The display name goes to the backend only once the OTP is verified.
TEST_F(SignIn, TheNameUpdateFollowsAVerifiedOtpOnly) {
    struct Case {
        const char* verdict;
        bool updated;
    } cases[] = {{R"({"msg":"Wrong OTP","err":"1"})", false}, {"not json", false}, {R"({"msg":"OTP match!","err":"0"})", true}};
    for (auto& c : cases) {
        registerWith(R"({"otp_required":"yes","data":{"Token":"t-1","referralId":"R","_id":"u-9","new":"1"}})");
        input("Sing_Otp_InputField").setText("123456");
        login().OnletsGoClickOTPClick();
        input("username_InputField").setText("Asha");
        h.http.reply("api/register-verify", c.verdict);
        int before = static_cast<int>(h.http.sent.size());
        login().OnVerifyClick();
        h.frame();
        bool updated = false;
        for (std::size_t i = static_cast<std::size_t>(before); i < h.http.sent.size(); ++i)
            updated |= h.http.pathOf(h.http.sent[i]) == "api/update";
        EXPECT_EQ(updated, c.updated) << c.verdict;
        if (c.updated) {
            EXPECT_EQ(h.http.lastTo("api/update")->body, "name=Asha");
        }
    }
}

TEST(MobileCheck, UnicodeWhiteSpaceIsWhiteSpace) {
    struct Case {
        const char* number;
        bool rejected;
    } cases[] = {
        {"98765\u00a04321", true},   // no-break space: ten characters
        {"9876\u20035432", true},    // em space
        {"98765\u30004321", true},   // ideographic space
        {"98765\u20284321", true},   // line separator
        {"9876543210", false},
        {"98765４３２１0", false},      // full-width digits are not white space
    };
    for (auto& c : cases)
        EXPECT_EQ(account::checkMobile(c.number) == account::MobileCheck::Rejected, c.rejected) << c.number;
    EXPECT_EQ(account::nameProblem("\u00a0\u3000"), "Please Enter Name");
}

TEST_F(Hardening, ARefusedProfileEditIsNeitherStoredNorShownAsSaved) {
    openMenu();
    h.find("**/ProfilePanel").setActive(true);
    h.prefs.setString("UserName", "Asha");
    input("Name_InputField").setText("Taken Name");
    account::ProfileHandler::instance->OnUpdateClick();
    auto* loader = account::ProfileHandler::instance->Loader;
    EXPECT_TRUE(loader->activeInHierarchy());
    push(answer("EDIT_PROFILE", {{"name", "Asha"}}, "1"));
    EXPECT_EQ(h.prefs.getString("UserName"), "Asha");
    EXPECT_NE(h.text("**/ProfileName_Text"), "Taken Name");
    EXPECT_EQ(input("Name_InputField").text(), "Taken Name") << "kept, to be mended";
    EXPECT_FALSE(loader->activeInHierarchy());
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"Name taken"});
}

// Balances beyond any wallet are refused, never shown through a float or an int conversion.
TEST_F(Hardening, HugeBalancesAreRefusedAndThePurchaseEventSaturates) {
    openMenu();
    h.find("**/walletPanel").setActive(true);
    h.frame();
    struct Case {
        const char* data;
        const char* winning;
        const char* unplayed;
        const char* bonus;
    } cases[] = {
        {R"({"amount":123456789.5,"unplayed_amount":0,"bonus":0})", "₹123456789.50", "₹0", "₹0"},
        {R"({"amount":"1","unplayed_amount":1e19,"bonus":1e38})", "₹123456789.50", "₹0", "₹0"},
        {R"({"amount":1e19,"unplayed_amount":-1e38,"bonus":"9223372036854775808"})", "₹123456789.50", "₹0", "₹0"},
    };
    for (auto& c : cases) {
        h.http.reply("api/wallet", json{{"data", json::parse(c.data)}}.dump());  // the push makes the wallet read again
        push({{"en", "RECHARGE_SUCCESS"}, {"data", json::parse(c.data)}});
        h.frame();
        EXPECT_EQ(h.text("**/Winning_Amount_Text"), c.winning) << c.data;
        EXPECT_EQ(h.text("**/Unplayed_Amount_Text"), c.unplayed) << c.data;
        EXPECT_EQ(h.text("**/Bonus_Amount_Text"), c.bonus) << c.data;
    }
    wallet::Wallet::instance->selectedaoumnt = core::Money::fromRupees(3'000'000'000);
    analytics::AnalyticsSink::clear();
    wallet::Wallet::instance->LogPurchaseEvent();
    ASSERT_FALSE(analytics::AnalyticsSink::recorded().empty());
    EXPECT_EQ(analytics::AnalyticsSink::recorded().front().name, "transaction");
    EXPECT_EQ(analytics::AnalyticsSink::recorded().front().amount, 2147483647);
}

// Deep JSON from either peer ends its handler; the client stays up and keeps its state.
TEST_F(Hardening, DeepJsonFromEitherPeerStopsItsHandlerOnly) {
    h.http.reply("api/top-10", R"({"data":[{"name":"First","profile_pic":""}]})");
    openMenu();
    h.advance(3.0);
    ASSERT_EQ(h.find("**/TopUserContant").children().size(), 1u);
    for (const char* en : {"PROFILE_DETAILS", "UNKNOWN_EVENT", "RECHARGE_SUCCESS", "online"}) {
        std::string deepArrays = R"({"en":")" + std::string(en) + R"(","data":)" + nested(200000, '[', ']') + "}";
        ws().deliver(testsupport::sio::event("res", deepArrays));
        std::string deepObjects = R"({"en":")" + std::string(en) + R"(","data":)";
        for (int i = 0; i < 100000; ++i) deepObjects += R"({"data":)";
        deepObjects += "1" + std::string(100001, '}');
        ws().deliver(testsupport::sio::event("res", deepObjects));
    }
    // a structure where a text is expected reads as empty, whatever its size
    push({{"en", "PROFILE_DETAILS"}, {"data", {{"data", {{"name", json::array({nested(60, '[', ']')})}, {"todayWithdrawal", 1}}}}}});
    EXPECT_EQ(h.prefs.getString("UserName"), "");
    // a top-players answer that is not JSON keeps the list
    h.http.reply("api/top-10", nested(100000, '{', '}'));
    account::LoadUserData::instance->ShowTopUsers(nested(100000, '[', ']'));
    account::LoadUserData::instance->ShowTopUsers("<html>502 Bad Gateway</html>");
    EXPECT_EQ(h.find("**/TopUserContant").children().size(), 1u);
    EXPECT_FALSE(h.shown("**/NoUserText"));
    EXPECT_EQ(screenName(), "menu");
}

TEST_F(Hardening, LoggedBodiesAndHandlerErrorsAreCutAndNameTheirSize) {
    LogCapture log;
    openMenu();
    h.advance(1.0);
    std::string huge(1 << 20, '7');
    push({{"en", "online"}, {"data", {{"count", huge + "x"}}}});
    push({{"en", "GTS"}, {"data", {{"timer", huge + "x"}}}});
    std::string body = R"({"data":{"ludo_classic_time":")" + std::string(10 << 20, '9') + R"(x"}})";
    h.http.reply("api/game-play-setting-time", body);
    h.show("menu");
    h.frame();
    h.frame();
    EXPECT_TRUE(log.contains("bytes)")) << "a cut body names its size";
    for (auto& line : log.lines()) EXPECT_LT(line.size(), 2048u) << line.substr(0, 120);
}

// The indicator shows while the channel that was open is down, says so when it opens again, and goes.
TEST_F(Hardening, TheMenuShowsReconnectingWhileTheChannelIsDown) {
    openMenu();
    h.frame();
    EXPECT_FALSE(h.shown("**/Reconnecting"));
    ws().drop("transport close");
    h.frame();
    EXPECT_TRUE(h.shown("**/Reconnecting"));
    EXPECT_EQ(h.text("**/ReconnectingText"), "Reconnecting...");
    h.advance(5.0);  // the next attempt
    connectChannel();
    h.frame();
    EXPECT_TRUE(h.shown("**/Reconnecting"));
    EXPECT_EQ(h.text("**/ReconnectingText"), "Connected again");
    h.advance(2.5);
    EXPECT_FALSE(h.shown("**/Reconnecting"));
}

// Once the "No connection" bar says it, "Reconnecting..." is not shown through it as well.
TEST_F(Hardening, TheNoConnectionBarReplacesReconnecting) {
    openMenu();
    h.frame();
    ws().drop("transport close");
    h.frame();
    ASSERT_TRUE(h.shown("**/Reconnecting"));
    h.advance(8.0);  // no attempt answered: past the bar's grace
    ASSERT_TRUE(h.shown("**/NoConnectionBar"));
    EXPECT_FALSE(h.shown("**/Reconnecting"));
}

}  // namespace

namespace {

// The log file and the analytics file are the user's own; the log rotates instead of growing.
TEST(PrivateFiles, TheLogIsPrivateAndRotatesAndAnalyticsLinesArePrivate) {
    auto dir = std::filesystem::temp_directory_path() / ("tablorix-private-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto mode = [](const std::filesystem::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    auto previous = spdlog::default_logger();
    platform::log::init((dir / "client.log").string(), false);
    std::string line(1000, 'x');
    for (int i = 0; i < 10000; ++i) platform::log::info("{}", line);  // about 10 MB
    spdlog::set_default_logger(previous);
    EXPECT_EQ(mode(dir / "client.log"), 0600u);
    EXPECT_EQ(mode(dir / "client.1.log"), 0600u);
    EXPECT_EQ(mode(dir / "client.2.log"), 0600u);
    EXPECT_FALSE(std::filesystem::exists(dir / "client.3.log"));
    std::uintmax_t total = 0;
    for (auto& f : std::filesystem::directory_iterator(dir)) total += f.file_size();
    EXPECT_LT(total, 13u * 1024 * 1024);

    {
        boost::asio::io_context io;
        testsupport::FakeHttpClient http;
        platform::AnalyticsOptions o;
        o.file = (dir / "analytics.jsonl").string();
        platform::DesktopAnalytics analytics(io, http, o);
        analytics.logEvent("wallet", {{"wallet_click", 1}});
    }
    EXPECT_EQ(mode(dir / "analytics.jsonl"), 0600u);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Found by the match fuzzer: an opponent's roll in the frame where the board first appears,
// before its dice had run, animated a dice without its match (null dereference). An opponent's
// move in that frame, from either seat, is as safe.
TEST(MatchHardening, AnOpponentsRollOrMoveAsTheBoardAppearsIsSafe) {
    struct Event {
        const char* name;
        json data;
    };
    struct Case {
        const char* what;
        const char* ruleset;
        int typeNumber;
        int localSeat;
        std::vector<Event> events;
        int diceAfter;  // the roll's dice when the case rolls, else 0 (unchecked)
    };
    auto move = [](const std::string& other) {
        return Event{"TURN", {{"msg", "Turn Success!"},
                              {"data", {{"currentToken", (other == "0" ? "r" : "y") + std::string("-1")}, {"turn", other},
                                        {"turn_count", 1}, {"kill", 0}, {"score", 1}, {"opponentScore", 0}, {"dice", 6}}}}};
    };
    const std::vector<Case> cases = {
        {"roll", "dice", 24, 0, {{"DGTS", {{"turn", "1"}, {"timer", "10"}}}, {"ROLL_DICE", {{"dice", "3"}, {"turn", "1"}}}}, 3},
        {"move, local seat 0", "time", 300, 0, {move("1")}, 0},
        {"move, local seat 1", "time", 300, 1, {move("0")}, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        ludotest::MatchScreen m(c.ruleset);
        m.push("GPL", {{"seat", "2"}, {"type_number", c.typeNumber}, {"user", m.users(c.localSeat)}});
        m.h.advance(2.0);  // the board is shown by the seating's delayed action
        for (auto& e : c.events) m.push(e.name, e.data);
        m.h.advance(12.0);
        if (c.diceAfter) {
            EXPECT_EQ(m.gm().DiceCount, c.diceAfter);
        }
        EXPECT_TRUE(m.h.shown("**/Board"));
    }
}

// A re-join's state for a screen that missed the seating shows the board and places its tokens
// in the same frame, before they have run.
TEST(MatchHardening, AReJoinStateBeforeTheSeatingPlacesTokensSafely) {
    ludotest::MatchScreen m("time");
    m.push("MATCH_STATE", {{"type", "time"}, {"type_number", 300}, {"amount", "10"}, {"user", m.users(1)},
                           {"board", json::array({{{"seat", "0"}, {"user_id", "u-other"}, {"tokens", {"0", "27", "0", "0"}}},
                                                  {{"seat", "1"}, {"user_id", "u-me"}, {"tokens", {"0", "32", "y-s-2", "0"}}}})},
                           {"turn", "1"}, {"phase", "move"}, {"timer", 4}, {"dice", 5}, {"time_left", 200}});
    m.h.advance(0.5);
    EXPECT_TRUE(m.h.shown("**/Board"));
    std::multiset<std::string> placed;
    for (auto* set : {&m.gm().FirstPlayer, &m.gm().SecondPlayer})
        for (auto* token : *set) placed.insert(token->positionId());
    EXPECT_EQ(placed, (std::multiset<std::string>{"0", "0", "0", "0", "0", "27", "32", "y-s-2"}));
}

}  // namespace
