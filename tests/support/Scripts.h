#pragma once
// Automation lines that several end-to-end tests share.

#include <string>

namespace testsupport {

// A new user's sign-in from the number screen to the menu: number, OTP, name.
inline std::string signInScript(const std::string& mobile, const std::string& otp, const std::string& name) {
    return "wait-for **/NumberPanel shown 20\n"
           "type **/Mobile_InputField " + mobile + "\n"
           "press OnSendOTPClick\n"
           "wait-for **/Otp_Input_Screen shown 20\n"
           "type **/Sing_Otp_InputField " + otp + "\n"
           "press OnletsGoClickOTPClick\n"
           "type **/username_InputField " + name + "\n"
           "press OnVerifyClick\n"
           "wait-for **/menuPanel shown 20\n";
}

}  // namespace testsupport
