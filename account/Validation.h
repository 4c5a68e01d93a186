#pragma once
// The login screen's checks of what the user typed.

#include <string>

namespace account {

// Characters of a UTF-8 text.
std::size_t characterCount(const std::string& text);
bool containsWhiteSpace(const std::string& text);

enum class MobileCheck { Ok, Rejected };
MobileCheck checkMobile(const std::string& mobile);

// The toast of a rejected OTP form, or "" when it passes.
std::string otpFormProblem(const std::string& otp);
// The toast of a rejected name, or "" when it passes.
std::string nameProblem(const std::string& name);

// The stored number as displayed: first two characters, six asterisks, last two.
std::string maskedMobile(const std::string& user);

}  // namespace account
