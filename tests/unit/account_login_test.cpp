// The login screen: number check, registration, OTP step and countdown, name step,
// verification, the SMS reader, the back key and the stored-user shortcut.

#include <gtest/gtest.h>

#include "account/Demo.h"
#include "account/LoginHandler.h"
#include "account_fixture.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "support/FakeWebSocket.h"
#include "support/LogCapture.h"

using namespace accounttest;
using account::LoginHandler;
using engine::InputField;

namespace {

// A registration answer that asks for the OTP step. Tests below look for its data values in the
// preferences, in the log and in the channel's connect frame, so a change here must be made there
// too.
const char* kOtpAnswer =
    R"({"msg":"User registered","otp_required":"yes","data":{"Token":"secret-token-77","referralId":"TLX9","_id":"u-9","new":"1"}})";

// Starts each test on the login screen with one frame run. The helpers call the handler's methods
// directly instead of pressing buttons, so a button that is not interactable does not hold them
// back.
struct Login : ClientTest {
    void SetUp() override {
        h.show("login");
        h.frame();
    }
    LoginHandler& login() { return component<LoginHandler>("**/LoginManager"); }
    InputField& input(const std::string& name) { return component<InputField>("**/" + name); }
    void typeNumberAndSend(const std::string& number = "9876543210") {
        input("Mobile_InputField").setText(number);
        login().OnSendOTPClick();
    }
    // Registration answered with an OTP step, then the OTP form passed.
    void reachNameStep(const std::string& otp = "123456") {
        // The answer is prepared before the send, and the frame after it lets the OTP step open.
        // The OTP is then only entered in its form; no verify request has gone out when this
        // returns.
        h.http.reply("api/register", kOtpAnswer);
        typeNumberAndSend();
        h.frame();
        input("Sing_Otp_InputField").setText(otp);
        login().OnletsGoClickOTPClick();
    }
    // Counts from the start of the test, so a test with several sends must compare before and
    // after.
    int registrations() { return h.http.countTo("api/register"); }
};

// The warning about a bad number goes as soon as the number is one that would be sent; a number
// still rejected keeps it.
TEST_F(Login, TheNumberWarningGoesOnceTheNumberIsGood) {
    typeNumberAndSend("98765");
    ASSERT_TRUE(h.shown("**/WarningText"));
    // Nine digits are still one short, so the warning stays; the tenth removes it without another
    // press of send.
    component<engine::InputField>("**/Mobile_InputField").setText("987654321");
    EXPECT_TRUE(h.shown("**/WarningText"));
    component<engine::InputField>("**/Mobile_InputField").setText("9876543210");
    EXPECT_FALSE(h.shown("**/WarningText"));
}

// Only emptiness, spaces and length are judged: 98765abcde has ten characters and is sent, letters
// and all, while 98765 4321 also has ten and is refused for its space.
TEST_F(Login, MobileNumberCheckRejectsBlankSpacedAndWrongLengthNumbersOnly) {
    struct Case {
        const char* number;
        bool sent;
    } cases[] = {
        {"", false}, {"98765 4321", false}, {"987654321", false}, {"98765432100", false},
        {"98765abcde", true}, {"9876543210", true},
    };
    for (auto& c : cases) {
        int before = registrations();
        typeNumberAndSend(c.number);
        EXPECT_EQ(registrations() - before, c.sent ? 1 : 0) << c.number;
        EXPECT_EQ(h.shown("**/WarningText"), !c.sent) << c.number;
        if (c.sent) {
            ASSERT_TRUE(h.http.answer("api/register", "{}", 500)) << c.number;  // the next press may send
        }
        h.frame();
    }
}

TEST_F(Login, RegistrationSendsEveryFieldInOrderWithStoredLocationAndReferral) {
    // The location comes from the preferences, so it has to be stored before the send builds its
    // body.
    h.prefs.setString("Lat", "12.97");
    h.prefs.setString("Long", "77.59");
    input("referenceId_InputField").setText("TLXFRIEND");
    typeNumberAndSend("9876543210");
    auto* r = h.http.lastTo("api/register");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->method, "POST");
    // The body is compared as one text, so a field that is moved, added or encoded differently
    // fails the test. The typed 9876543210 gains the prefix +91, whose plus is written %2B because
    // a bare plus stands for a space in form encoding.
    EXPECT_EQ(r->body,
              "name=&email=&mobile=%2B919876543210&social_id=" +
                  platform::formEncode(core::GlobalVariables::settings().socialIdPlaceholder) +
                  "&type=facebook&address=testing&city=&state=&country=&latitude=12.97&longitude=77.59"
                  "&deviceId=test-device&referenceId=TLXFRIEND");
}

TEST_F(Login, OtpAnswerStoresTheSessionOpensTheOtpStepAndKeepsTheTokenOutOfTheLog) {
    // Capturing starts before the request, so what is logged while the answer is handled is
    // included.
    testsupport::LogCapture log;
    h.http.reply("api/register", kOtpAnswer);
    typeNumberAndSend();
    h.frame();
    EXPECT_EQ(h.prefs.getString("Token"), "secret-token-77");
    EXPECT_EQ(h.prefs.getString("Refer_ID"), "TLX9");
    EXPECT_EQ(h.prefs.getString("User_ID"), "u-9");
    EXPECT_EQ(h.prefs.getString("New"), "1");
    EXPECT_EQ(h.prefs.getString("Date"), h.device.date);
    EXPECT_EQ(h.prefs.getString("User"), "") << "signed in only after the OTP";
    EXPECT_TRUE(h.shown("**/Otp_Input_Screen"));
    EXPECT_FALSE(h.shown("**/NumberPanel")) << "LoginPanel played";
    EXPECT_EQ(h.text("**/OptTitle_Text"), "Enter the OTP sent to\n +91 9876543210");
    // These two lines show that the answer was logged at all; without them the missing token below
    // would prove nothing.
    EXPECT_TRUE(log.contains("Log data -->> "));
    EXPECT_TRUE(log.contains("otp needed yes"));
    EXPECT_FALSE(log.contains("secret-token-77"));
}

TEST_F(Login, ResendBecomesUsableNinetySecondsAfterTheOtpStepOpens) {
    h.http.reply("api/register", kOtpAnswer);
    typeNumberAndSend();
    h.frame();
    auto& resend = component<engine::Button>("**/Otp_Button");
    // The caption already reads 89 when the step opens. It reaches 0 after 89 seconds, still with
    // the button locked, and the ninetieth second unlocks it.
    EXPECT_EQ(h.text("**/OptResend_Text"), "Resend OTP After 89 Seconds");
    h.advance(89.0);
    EXPECT_EQ(h.text("**/OptResend_Text"), "Resend OTP After 0 Seconds");
    EXPECT_FALSE(resend.interactable);
    h.advance(1.0);
    EXPECT_EQ(h.text("**/OptResend_Text"), "Resend OTP");
    EXPECT_TRUE(resend.interactable);
}

TEST_F(Login, AFailedResendLeavesTheOldCountdownRunningFromNinety) {
    h.http.reply("api/register", kOtpAnswer);
    typeNumberAndSend();
    h.frame();
    // Thirty seconds bring the caption from 89 down to about 59, so the 89 expected at the end can
    // only come from a count that began again.
    h.advance(30.0);
    h.http.reply("api/register", "{}", 500);
    login().OnResendOTP_Click();
    h.frame();
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"Something Went Wrong!"});
    // The failure does not unlock the button: the player has to wait out the renewed countdown.
    EXPECT_FALSE(component<engine::Button>("**/Otp_Button").interactable);
    h.advance(1.0);
    EXPECT_EQ(h.text("**/OptResend_Text"), "Resend OTP After 89 Seconds");
}

TEST_F(Login, AnswerWithoutOtpSignsInAtOnce) {
    h.http.reply("api/register", R"({"otp_required":"no","data":{"Token":"t","referralId":"R","_id":"u","new":"0"}})");
    typeNumberAndSend("9123456789");
    h.frame();  // the answer arrives after the frame; the switch happens at the end of the next
    h.frame();
    EXPECT_EQ(h.prefs.getString("User"), "9123456789");
    EXPECT_EQ(h.prefs.getString("Contact"), "9123456789");
    // hasKey tells a key that was never written from one stored with an empty text, which
    // getString alone would not show.
    EXPECT_FALSE(h.prefs.hasKey("otp"));
    EXPECT_EQ(screenName(), "menu");
}

// Only spaces and length are checked here, so abcdef passes with its six characters. The passing
// case must stay last, because it closes the OTP step that the others need.
TEST_F(Login, OtpFormCheck) {
    h.http.reply("api/register", kOtpAnswer);
    typeNumberAndSend();
    h.frame();
    struct Case {
        const char* otp;
        const char* toast;  // "" passes
    } cases[] = {{"", "Please Enter OTP"}, {"12 456", "Invalid OTP"}, {"12345", "Invalid OTP"},
                 {"1234567", "Invalid OTP"}, {"abcdef", ""}};
    for (auto& c : cases) {
        h.advance(5);  // the previous case's toast goes: each case reads only its own
        ASSERT_TRUE(h.toasts().empty()) << c.otp;
        input("Sing_Otp_InputField").setText(c.otp);
        login().OnletsGoClickOTPClick();
        if (*c.toast) {
            EXPECT_EQ(h.toasts(), std::vector<std::string>{c.toast}) << c.otp;
            EXPECT_TRUE(h.shown("**/Otp_Input_Screen")) << c.otp;
        } else {
            EXPECT_TRUE(h.toasts().empty()) << c.otp;
            EXPECT_FALSE(h.shown("**/Otp_Input_Screen"));
            EXPECT_TRUE(h.shown("**/Enter_your_name_screen"));
        }
    }
    EXPECT_EQ(h.http.lastTo("api/register-verify"), nullptr) << "the OTP is sent only with the name";
}

// 123 is refused but a12 passes with its single letter. The check is not a plain search for a
// letter, though: 1 2 passes as well, with a space and no letter.
TEST_F(Login, NameCheck) {
    reachNameStep();
    struct Case {
        const char* name;
        const char* toast;
    } cases[] = {{"  ", "Please Enter Name"}, {"", "Please Enter Name"}, {"ab", "Please enter at least 3 Character"},
                 {"123", "Please enter at least 1 Alphabet"}, {"a12", ""}, {"1 2", ""}};
    for (auto& c : cases) {
        // No time is advanced between cases, so toasts of earlier ones may still be listed.
        // Comparing counts shows whether this case added one.
        std::size_t toastsBefore = h.toasts().size();
        std::size_t sentBefore = h.http.sent.size();
        input("username_InputField").setText(c.name);
        login().OnVerifyClick();
        if (*c.toast) {
            ASSERT_EQ(h.toasts().size(), toastsBefore + 1) << c.name;
            EXPECT_EQ(h.lastToast(), c.toast) << c.name;
            EXPECT_EQ(h.http.sent.size(), sentBefore) << c.name;
        } else {
            ASSERT_EQ(h.http.sent.size(), sentBefore + 1) << c.name;
            EXPECT_EQ(h.http.pathOf(h.http.sent.back()), "api/register-verify");
            ASSERT_TRUE(h.http.answer("api/register-verify", R"({"msg":"OTP expired","err":"1"})"));  // the name step stays
            h.frame();
        }
    }
}

TEST_F(Login, AcceptedOtpSendsTheNameStoresTheUserAndOpensTheMenu) {
    reachNameStep("654321");
    h.http.reply("api/register-verify", R"({"msg":"OTP match!","err":"0"})");
    input("username_InputField").setText("Asha");
    login().OnVerifyClick();
    // The verify request carries the OTP and the device but not the name, which follows in a
    // request of its own once the OTP is accepted.
    EXPECT_EQ(h.http.lastTo("api/register-verify")->body, "otp=654321&deviceId=test-device");
    h.frame();
    auto* update = h.http.lastTo("api/update");
    ASSERT_NE(update, nullptr) << "the name goes out before the switch";
    EXPECT_EQ(update->body, "name=Asha");
    // The frame before handled the answer and sent the name; this one completes the switch to the
    // menu, so the checks on the screen must come after it.
    h.frame();
    EXPECT_EQ(h.prefs.getString("User"), "9876543210");
    EXPECT_EQ(h.prefs.getString("Contact"), "9876543210");
    EXPECT_EQ(h.prefs.getString("otp"), "654321");
    EXPECT_EQ(screenName(), "menu");
    // The header greets the player by the name just given, not by the masked number until the
    // profile arrives (a match started within those seconds came back to the number).
    EXPECT_EQ(h.text("**/User_Name"), "Asha");
}

// A token becomes valid only once its OTP is verified: the connection opened with it before then
// is one the server never joins, so the completed sign-in opens the link again.
TEST_F(Login, AVerifiedSignInOpensTheLinkAgainWithTheSession) {
    reachNameStep();
    h.frame();
    // Guards the subtraction below, which would wrap around on an empty list.
    ASSERT_FALSE(h.sockets.made.empty());
    // An index and not a reference to the last socket, since the list grows when the link is
    // opened again.
    std::size_t before = h.sockets.made.size() - 1;
    // This connection is opened but gets no connect acknowledgement, like one whose token the
    // server does not yet take.
    h.sockets.made[before]->accept();
    h.sockets.made[before]->deliver(sio::open());
    h.frame();
    h.http.reply("api/register-verify", R"({"msg":"OTP match!","err":"0"})");
    input("username_InputField").setText("Asha");
    login().OnVerifyClick();
    h.frame();
    EXPECT_TRUE(h.sockets.closedByClient(before)) << "the connection opened before the OTP was verified";
    // Gives the client time to make its new connection; how soon within the second it does so is
    // not checked.
    h.advance(1.0);
    ASSERT_GT(h.sockets.made.size(), before + 1);
    h.sockets.last()->accept();
    h.sockets.last()->deliver(sio::open());
    // The frame sent in reply to the server's open is the Socket.IO connect, 4 for a message and 0
    // for connect, with the stored token as its payload. The socket must be accepted and opened
    // first for it to appear.
    EXPECT_EQ(h.sockets.last()->sentFrames.back(), R"(40{"token":"secret-token-77"})");
}

TEST_F(Login, RejectedOtpKeepsTheNameStepAndAFailedCheckReturnsToTheOtpStep) {
    reachNameStep();
    input("username_InputField").setText("Asha");
    // A refusal inside a successful answer: the name step stays open and no toast tells of it.
    h.http.reply("api/register-verify", R"({"msg":"OTP expired","err":"1"})");
    login().OnVerifyClick();
    h.frame();
    EXPECT_TRUE(h.shown("**/Enter_your_name_screen"));
    EXPECT_TRUE(h.toasts().empty());
    EXPECT_EQ(h.prefs.getString("User"), "");

    // The same err value with status 400 takes the other path: back to the OTP step, with the
    // server's msg as the toast. The two cases differ in status and in msg.
    h.http.reply("api/register-verify", R"({"msg":"Wrong OTP!","err":"1"})", 400);
    login().OnVerifyClick();
    h.frame();
    EXPECT_TRUE(h.shown("**/Otp_Input_Screen"));
    EXPECT_FALSE(h.shown("**/Enter_your_name_screen"));
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"Wrong OTP!"});
    EXPECT_EQ(screenName(), "login");
}

// While its request runs a control shows its busy caption and further presses send nothing;
// the answer, whatever it is, makes it pressable again.
TEST_F(Login, SendOtpAndVerifyAreBusyWhileTheirRequestRuns) {
    auto& send = component<engine::Button>("**/SendOTP");
    typeNumberAndSend();
    // Both calls go straight to the handler, past the disabled button, so it is the handler's own
    // guard that holds them back. Send and resend share it, as both use the same request.
    login().OnSendOTPClick();
    login().OnResendOTP_Click();
    EXPECT_EQ(registrations(), 1) << "one registration while the first runs";
    EXPECT_FALSE(send.interactable);
    EXPECT_TRUE(h.shown("**/SendOTP/Busy"));
    EXPECT_EQ(h.text("**/SendOTP/Busy"), "Sending…");
    EXPECT_FALSE(h.shown("**/SendOTP/Label"));
    // A failed request must free the control as well, or the player could not try again.
    ASSERT_TRUE(h.http.answer("api/register", "{}", 500));
    h.frame();
    EXPECT_TRUE(send.interactable);
    EXPECT_TRUE(h.shown("**/SendOTP/Label"));
    EXPECT_FALSE(h.shown("**/SendOTP/Busy"));

    // A press that had been held back and sent later, instead of dropped, would show up here.
    EXPECT_TRUE(h.http.pending.empty());
    h.http.reply("api/register", kOtpAnswer);
    typeNumberAndSend();
    h.frame();
    input("Sing_Otp_InputField").setText("123456");
    login().OnletsGoClickOTPClick();
    input("username_InputField").setText("Asha");
    auto& verify = component<engine::Button>("**/Verify");
    login().OnVerifyClick();
    login().OnVerifyClick();
    EXPECT_EQ(h.http.countTo("api/register-verify"), 1);
    EXPECT_FALSE(verify.interactable);
    EXPECT_EQ(h.text("**/Verify/Busy"), "Verifying…");
    EXPECT_TRUE(h.shown("**/Verify/Busy"));
    // A refusal with err 1 keeps the name step open, so the Verify button is still on show to be
    // checked.
    ASSERT_TRUE(h.http.answer("api/register-verify", R"({"msg":"OTP expired","err":"1"})"));
    h.frame();
    EXPECT_TRUE(verify.interactable);
    EXPECT_FALSE(h.shown("**/Verify/Busy"));
}

// One press on the name step goes all the way back to the number, not just one step to the OTP.
TEST_F(Login, BackKeyRewindsToTheNumberEntry) {
    reachNameStep();
    engine::Input::pressKey(engine::Key::Escape);
    h.frame();
    EXPECT_TRUE(h.shown("**/NumberPanel"));
    EXPECT_FALSE(h.shown("**/Otp_Input_Screen"));
    EXPECT_FALSE(h.shown("**/Enter_your_name_screen"));
}

// A code is a run of exactly six digits standing by itself. The five digits of 12345 and the eight
// characters of x1234567 give nothing, nor do the six letters of abcdef; of two codes in one
// message the later is taken.
TEST_F(Login, SmsReaderCopiesTheLastSixCharacterNumberIntoTheOtpInput) {
    struct Case {
        const char* sms;
        const char* code;
    } cases[] = {{"Your OTP is 012345 for Tablorix", "012345"},
                 {"123456 or 654321", "654321"},
                 {"code 12345 x1234567", ""},
                 {"code abcdef", ""}};
    for (auto& c : cases) {
        // Cleared for each case, so that a code left by the one before cannot pass for this one's,
        // above all where no code is expected.
        input("Sing_Otp_InputField").setText("");
        h.device.receiveSms(c.sms);
        EXPECT_EQ(input("Sing_Otp_InputField").text(), c.code) << c.sms;
        // The message is shown in full whether or not a code was found in it.
        EXPECT_EQ(h.text("**/otpmessage"), c.sms);
    }
}

TEST_F(Login, TruecallerButtonCallsTheActivity) {
    // Pressed through the button itself, unlike the handler calls elsewhere, so the link from the
    // button to its action is tested too.
    h.find("**/Truecaller").getComponent<engine::Button>()->press();
    EXPECT_EQ(h.device.activityCalls, std::vector<std::string>{"StartTrueCallerServiceAsync(me)"});
}

TEST_F(Login, ShowsTheVersionAndStartsWithTheResendButtonUnusable) {
    EXPECT_EQ(h.text("**/VersionText"), "Version " + h.device.version);
    EXPECT_FALSE(h.shown("**/WarningText"));
    // The resend button belongs to the OTP step and is locked from the start, before any countdown
    // has run.
    EXPECT_FALSE(component<engine::Button>("**/Otp_Button").interactable);
}

// Uses a harness of its own instead of the Login fixture, whose SetUp would show the login screen
// before a user could be stored.
TEST(LoginShortcut, StoredUserNeverSeesTheLoginScreen) {
    testsupport::Harness h;
    h.prefs.setString("User", "9876543210");
    h.show("login");
    h.frame();
    EXPECT_EQ(h.engine.stage.currentScreen()->name, "menu");
    EXPECT_EQ(h.http.lastTo("api/register"), nullptr);
    // Replaces the menu while the harness and its fakes still exist, as the ClientTest destructor
    // does for the fixture's tests.
    h.showDocument({{"root", {{"name", "Empty"}}}}, "empty");
}

}  // namespace
