#include "account/Validation.h"

#include <algorithm>

namespace account {

namespace {
bool isWhiteSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}  // namespace

std::size_t characterCount(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](unsigned char c) { return (c & 0xC0) != 0x80; }));
}

bool containsWhiteSpace(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return isWhiteSpace(c); });
}

MobileCheck checkMobile(const std::string& mobile) {
    if (mobile.empty() || containsWhiteSpace(mobile) || characterCount(mobile) != 10) return MobileCheck::Rejected;
    return MobileCheck::Ok;
}

std::string otpFormProblem(const std::string& otp) {
    if (otp.empty()) return "Please Enter OTP";
    if (containsWhiteSpace(otp) || characterCount(otp) != 6) return "Invalid OTP";
    return "";
}

std::string nameProblem(const std::string& name) {
    if (std::all_of(name.begin(), name.end(), [](unsigned char c) { return isWhiteSpace(c); })) return "Please Enter Name";
    if (characterCount(name) < 3) return "Please enter at least 3 Character";
    if (std::all_of(name.begin(), name.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
        return "Please enter at least 1 Alphabet";
    return "";
}

std::string maskedMobile(const std::string& user) {
    std::string head = user.substr(0, std::min<std::size_t>(2, user.size()));
    std::string tail = user.size() >= 2 ? user.substr(user.size() - 2) : user;
    return head + "******" + tail;
}

}  // namespace account
