#include "account/Validation.h"

#include <algorithm>
#include <vector>

namespace account {

namespace {

// The Unicode White_Space characters: the ASCII ones, NEL, no-break space, the Ogham space mark,
// the typographic spaces, the line and paragraph separators and the ideographic space.
bool isWhiteSpace(char32_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code points of a UTF-8 text; a malformed byte counts as a character of its own.
std::vector<char32_t> codePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t c = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : extra == 1 ? b & 0x1F : b;
        std::size_t j = 1;
        for (; j <= static_cast<std::size_t>(extra) && i + j < text.size(); ++j) {
            auto next = static_cast<unsigned char>(text[i + j]);
            if ((next & 0xC0) != 0x80) break;
            c = (c << 6) | (next & 0x3F);
        }
        if (j != static_cast<std::size_t>(extra) + 1) {  // truncated sequence: one byte, one character
            out.push_back(b);
            ++i;
            continue;
        }
        out.push_back(c);
        i += j;
    }
    return out;
}

}  // namespace

std::size_t characterCount(const std::string& text) { return codePoints(text).size(); }

bool containsWhiteSpace(const std::string& text) {
    auto points = codePoints(text);
    return std::any_of(points.begin(), points.end(), isWhiteSpace);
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
    auto points = codePoints(name);
    if (std::all_of(points.begin(), points.end(), isWhiteSpace)) return "Please Enter Name";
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
