#include "account/LoginHandler.h"

#include <nlohmann/json.hpp>

#include "account/Validation.h"
#include "core/Backend.h"
#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "core/Services.h"
#include "core/Socket.h"
#include "engine/Stage.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "platform/DeviceServices.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "ui/ScreenTransition.h"
#include "ui/ToastPopUpManager.h"

namespace account {

using core::jsonText;

std::string withoutToken(const std::string& response) {
    auto body = core::parseOrderedJson(response);
    // Text that cannot be parsed cannot have its token removed, so its size is logged in place of
    // its content.
    if (body.is_discarded()) return "<not JSON, " + std::to_string(response.size()) + " bytes>";
    if (body.contains("data") && body["data"].is_object()) body["data"].erase("Token");
    // The replace handler substitutes invalid UTF-8; with the default handler dump would throw,
    // and logging would break the sign-in.
    return core::logExcerpt(body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void LoginHandler::Awake() {
    VersionText = &ref<engine::Text>("VersionText");
    Mobile_InputField = &ref<engine::InputField>("Mobile_InputField");
    // A warning about a bad number goes once the number typed is one that would be sent.
    Mobile_InputField->onValueChanged.add([this](const std::string& number) {
        if (WarningText && checkMobile(number) != MobileCheck::Rejected) WarningText->setActive(false);
    });
    referenceId_InputField = &ref<engine::InputField>("referenceId_InputField");
    Sing_Otp_InputField = &ref<engine::InputField>("Sing_Otp_InputField");
    username_InputField = &ref<engine::InputField>("username_InputField");
    Otp_Button = &ref<engine::Button>("Otp_Button");
    SendOTP = &ref<engine::Button>("SendOTP");
    Verify = &ref<engine::Button>("Verify");
    OptTitle_Text = &ref<engine::Text>("OptTitle_Text");
    OptResend_Text = &ref<engine::Text>("OptResend_Text");
    LoginPanel = &ref<ui::ScreenTransition>("LoginPanel");
    LoginPanelRewind = &ref<ui::ScreenTransition>("LoginPanelRewind");
    OtpInputRewind = &ref<ui::ScreenTransition>("OtpInputRewind");
    Otp_Input_Screen = &refElement("Otp_Input_Screen");
    Enter_your_name_screen = &refElement("Enter_your_name_screen");
    WarningText = &refElement("WarningText");

    bindHandler("OnSendOTPClick", [this](const std::string&) { OnSendOTPClick(); });
    bindHandler("OnletsGoClickOTPClick", [this](const std::string&) { OnletsGoClickOTPClick(); });
    bindHandler("OnVerifyClick", [this](const std::string&) { OnVerifyClick(); });
    bindHandler("OnBackKey", [this](const std::string&) { OnBackKey(); });
    bindHandler("OnResendOTP_Click", [this](const std::string&) { OnResendOTP_Click(); });

    VersionText->text = "Version " + core::device().appVersion();
    WarningText->setActive(false);
    Otp_Button->interactable = false;
    if (!core::prefs().getString("User").empty()) {
        engine::Stage::current().loadScreen("menu");
        return;
    }
    Mobile_InputField->setText("");
    Sing_Otp_InputField->setText("");
}

void LoginHandler::OnBackKey() {
    OtpInputRewind->Play();
    LoginPanelRewind->Play();
}

void LoginHandler::showBusy(engine::Button& button, bool busy) {
    button.interactable = !busy;
    for (auto& child : button.element().children()) {
        if (child->name() == "Label") child->setActive(!busy);
        if (child->name() == "Busy") child->setActive(busy);
    }
}

void LoginHandler::OnSendOTPClick() {
    if (registering_) return;
    std::string mobile = Mobile_InputField->text();
    if (checkMobile(mobile) == MobileCheck::Rejected) {
        WarningText->setActive(true);
        return;
    }
    WarningText->setActive(false);
    StartCoroutine(Register(mobile));
}

void LoginHandler::OnResendOTP_Click() {
    if (registering_) return;
    OTP_CountDown = 90;
    StartCoroutine(Register(mobile_.empty() ? Mobile_InputField->text() : mobile_));
    Otp_Button->interactable = false;
}

engine::Routine LoginHandler::Register(std::string mobile) {
    mobile_ = mobile;
    auto& prefs = core::prefs();
    auto& device = core::device();
    core::FormFields fields{
        {"name", ""},
        {"email", ""},
        {"mobile", "+91" + mobile},
        {"social_id", core::GlobalVariables::settings().socialIdPlaceholder},
        {"type", "facebook"},
        {"address", "testing"},
        {"city", ""},
        {"state", ""},
        {"country", ""},
        {"latitude", prefs.getString("Lat")},
        {"longitude", prefs.getString("Long")},
        {"deviceId", device.deviceId()},
        {"referenceId", referenceId_InputField->text()},
    };
    registering_ = true;
    showBusy(*SendOTP, true);
    auto res = co_await core::Backend::postForm(core::endpoints::Register, fields);
    registering_ = false;
    showBusy(*SendOTP, false);
    if (!res.ok) co_return;  // the toast is shown; a running countdown keeps running
    CancelInvoke();
    Get_Token(res.body, mobile);
}

void LoginHandler::Get_Token(const std::string& response, const std::string& mobile) {
    platform::log::info("Log data -->> {}", withoutToken(response));
    auto body = core::parseJson(response);
    if (body.is_discarded()) {
        platform::log::error("registration answer is not JSON");
        return;
    }
    const auto& d = core::jsonData(body);
    // Tested before the panel moves or a preference is written, so a refused registration leaves
    // screen and session untouched.
    if (jsonText(d, "Token").empty()) {  // no session: the stored one stays, nobody is signed in
        platform::log::error("registration answer without a session token: {}", core::logExcerpt(jsonText(body, "msg"), 128));
        ui::ToastPopUpManager::PopUp(std::string(core::endpoints::Register.failureToast));
        return;
    }
    LoginPanel->Play();
    auto& prefs = core::prefs();
    prefs.setString("Token", jsonText(d, "Token"));
    prefs.setString("Refer_ID", jsonText(d, "referralId"));
    prefs.setString("User_ID", jsonText(d, "_id"));
    prefs.setString("New", jsonText(d, "new"));
    prefs.setString("Date", core::device().localDate());
    std::string otpRequired = jsonText(body, "otp_required");
    platform::log::error("otp needed {}", core::logExcerpt(otpRequired, 64));
    // The flag sits beside data in the answer, not inside it. A value other than "yes" signs the
    // user in without the OTP step.
    if (otpRequired != "yes") return signedIn(mobile);
    // Called once by hand so the text appears at once: from 90 it shows 89, and the repeat takes
    // over a second later.
    CheckOTP_CountDown();
    InvokeRepeating(1, 1, [this] { CheckOTP_CountDown(); });
    OptTitle_Text->text = "Enter the OTP sent to\n +91 " + mobile;
    Otp_Input_Screen->setActive(true);
}

void LoginHandler::CheckOTP_CountDown() {
    // Zero is still shown for one tick: a count of 1 becomes 0 and reads "After 0 Seconds", and
    // the next call offers the resend. The tick goes on after that and repeats the same two
    // settings.
    if (OTP_CountDown != 0) {
        --OTP_CountDown;
        OptResend_Text->text = "Resend OTP After " + std::to_string(OTP_CountDown) + " Seconds";
        return;
    }
    OptResend_Text->text = "Resend OTP";
    Otp_Button->interactable = true;
}

void LoginHandler::OnletsGoClickOTPClick() {
    // Only the form of the code is judged here; the server sees it in VerifyOtp, after the name is
    // entered.
    std::string problem = otpFormProblem(Sing_Otp_InputField->text());
    if (!problem.empty()) return ui::ToastPopUpManager::PopUp(problem);
    Otp_Input_Screen->setActive(false);
    Enter_your_name_screen->setActive(true);
}

void LoginHandler::OnVerifyClick() {
    if (verifying_) return;
    std::string name = username_InputField->text();
    std::string problem = nameProblem(name);
    if (!problem.empty()) return ui::ToastPopUpManager::PopUp(problem);
    std::string mobile = mobile_.empty() ? Mobile_InputField->text() : mobile_;
    StartCoroutine(VerifyOtp(mobile, Sing_Otp_InputField->text(), name));
}

engine::Routine LoginHandler::VerifyOtp(std::string mobile, std::string otp, std::string name) {
    core::FormFields fields{{"otp", otp}, {"deviceId", core::device().deviceId()}};
    verifying_ = true;
    showBusy(*Verify, true);
    auto res = co_await core::Backend::postForm(core::endpoints::RegisterVerify, fields);
    verifying_ = false;
    showBusy(*Verify, false);
    if (!res.ok) {
        Otp_Input_Screen->setActive(true);
        Enter_your_name_screen->setActive(false);
        co_return;
    }
    Verify_Otp(res.body, mobile, otp, name);
}

engine::Routine LoginHandler::UpdateName(std::string name) {
    core::FormFields fields{{"name", name}};
    co_await core::Backend::postForm(core::endpoints::Update, fields);
}

void LoginHandler::Verify_Otp(const std::string& response, const std::string& mobile, const std::string& otp,
                              const std::string& name) {
    auto body = core::parseJson(response);
    if (jsonText(body, "msg") != "OTP match!" || jsonText(body, "err") != "0") return;
    // Only a verified user renames the account; on its way before the switch, its answer not awaited.
    StartCoroutine(UpdateName(name));
    // The menu's header shows it at once; the profile's answer there replaces it with the server's.
    if (!name.empty()) core::prefs().setString("UserName", name);
    core::prefs().setString("otp", otp);
    signedIn(mobile);
}

void LoginHandler::signedIn(const std::string& mobile) {
    core::prefs().setString("User", mobile);
    core::prefs().setString("Contact", mobile);
    if (core::Socket::Instance) core::Socket::Instance->beginSession();
    engine::Stage::current().loadScreen("menu");
}

}  // namespace account
