#pragma once
// The login screen: mobile number, registration, OTP step, name step, verification.

#include <string>

#include "engine/Component.h"

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine
namespace ui {
class ScreenTransition;
}

namespace account {

class LoginHandler : public engine::Component {
public:
    engine::Text* VersionText = nullptr;
    engine::InputField* Mobile_InputField = nullptr;
    engine::InputField* referenceId_InputField = nullptr;
    engine::InputField* Sing_Otp_InputField = nullptr;
    engine::InputField* username_InputField = nullptr;
    engine::Button* Otp_Button = nullptr;
    engine::Button* SendOTP = nullptr;  // busy while a registration runs
    engine::Button* Verify = nullptr;   // busy while a verification runs
    engine::Text* OptTitle_Text = nullptr;
    engine::Text* OptResend_Text = nullptr;
    ui::ScreenTransition* LoginPanel = nullptr;
    ui::ScreenTransition* LoginPanelRewind = nullptr;
    ui::ScreenTransition* OtpInputRewind = nullptr;
    engine::Element* Otp_Input_Screen = nullptr;
    engine::Element* Enter_your_name_screen = nullptr;
    engine::Element* WarningText = nullptr;
    // Seconds left before a resend is offered; it goes down to 0 and no further, and a resend puts
    // it back to 90.
    int OTP_CountDown = 90;

    void Awake() override;
    void OnBackKey();

    void OnSendOTPClick();
    void OnletsGoClickOTPClick();
    void OnVerifyClick();
    void OnResendOTP_Click();

    void Get_Token(const std::string& response, const std::string& mobile);
    void Verify_Otp(const std::string& response, const std::string& mobile, const std::string& otp, const std::string& name);
    void CheckOTP_CountDown();

private:
    engine::Routine Register(std::string mobile);
    engine::Routine VerifyOtp(std::string mobile, std::string otp, std::string name);
    engine::Routine UpdateName(std::string name);
    void signedIn(const std::string& mobile);
    // A control whose request runs: not pressable, its "Busy" caption in place of its label.
    static void showBusy(engine::Button& button, bool busy);
    std::string mobile_;  // the number last sent for registration
    bool registering_ = false;
    bool verifying_ = false;
};

// The registration answer as logged: the token's value left out.
std::string withoutToken(const std::string& response);

}  // namespace account
