/*
 * Converts amounts between text, floating values and whole paise. Parsing collects digits and a
 * power of ten, then scales them in integers, so no binary fraction is involved. Rounding works on
 * integer quotients and remainders, and the writers split the magnitude and put the sign in front.
 * Unreadable text gives nullopt from parse, while the display functions fall back to the text
 * received.
 */
#include "core/Money.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ostream>

namespace core {

namespace {

// The cast matters: std::isdigit is undefined for a negative char, as bytes beyond ASCII may be.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string_view trimmed(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The digits of a decimal text with the power of ten that scales them to paise.
struct Decimal {
    bool negative = false;
    std::string digits;  // integer and fraction digits, leading zeros dropped
    int shift = 2;       // paise = digits * 10^shift
};

// An exponent far beyond the limit only says "too big" or "zero": it is clamped, not looped.
constexpr int kMaxExponent = 40;

std::optional<int> readExponent(std::string_view& s) {
    // No exponent counts as 0, while a bare "1e" or "1e+" gives nullopt. What follows the digits
    // stays in `s` for the caller to refuse.
    if (s.empty() || (s.front() != 'e' && s.front() != 'E')) return 0;
    s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    int exponent = 0;
    // Clamping at each step keeps a long run of digits from overflowing the int.
    for (; !s.empty() && isDigit(s.front()); s.remove_prefix(1))
        exponent = std::min(kMaxExponent * 2, exponent * 10 + (s.front() - '0'));
    return negative ? -exponent : exponent;
}

std::optional<Decimal> readDecimal(std::string_view s) {
    Decimal d;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        d.negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // `anyDigit` refuses "." and "-"; a second point ends the loop and is refused as leftover
    // text.
    bool anyDigit = false, point = false;
    int fraction = 0;
    for (; !s.empty() && (isDigit(s.front()) || (s.front() == '.' && !point)); s.remove_prefix(1)) {
        char c = s.front();
        if (c == '.') {
            point = true;
            continue;
        }
        anyDigit = true;
        if (point) ++fraction;
        if (!d.digits.empty() || c != '0') d.digits += c;  // a leading zero only moves the point
    }
    if (!anyDigit) return std::nullopt;
    auto exponent = readExponent(s);
    if (!exponent || !s.empty()) return std::nullopt;
    // "12.34" has digits 1234 and shift 2 + 0 - 2 = 0. "1.5e2" has digits 15 and shift 2 + 2 - 1 =
    // 3, so 15000 paise.
    d.shift = 2 + *exponent - fraction;
    return d;
}

}  // namespace

std::optional<Money> Money::parse(std::string_view text) {
    auto d = readDecimal(trimmed(text));
    if (!d) return std::nullopt;
    // "12.3400" arrives as 123400 with shift -2 and loses two zeros to become 1234; "12.345" stops
    // at its 5.
    std::string& digits = d->digits;
    // Digits below a paisa must be zeros.
    while (d->shift < 0 && !digits.empty()) {
        if (digits.back() != '0') return std::nullopt;
        digits.pop_back();
        ++d->shift;
    }
    // Zero has no digits left, as leading zeros were dropped. Returning here also accepts "0e40",
    // which the size test below would refuse.
    if (digits.empty()) return Money();
    // At most 16 digits fit well within int64, so the loops below cannot overflow; the exact limit
    // is checked after them.
    if (static_cast<int>(digits.size()) + d->shift > 16) return std::nullopt;  // beyond 10^16 paise
    std::int64_t paise = 0;
    for (char c : digits) paise = paise * 10 + (c - '0');
    for (int i = 0; i < d->shift; ++i) paise *= 10;
    if (paise > kLimitPaise) return std::nullopt;
    return Money(d->negative ? -paise : paise);
}

std::optional<Money> Money::fromDouble(double rupees) {
    if (!std::isfinite(rupees)) return std::nullopt;
    double paise = std::nearbyint(rupees * 100.0);
    // Compared as a double before the cast, since converting an out-of-range double to an integer
    // is undefined.
    if (std::fabs(paise) > static_cast<double>(kLimitPaise)) return std::nullopt;
    return Money(static_cast<std::int64_t>(paise));
}

std::int64_t Money::roundedRupees() const {
    std::int64_t whole = paise_ / 100, rest = paise_ % 100;  // rest has the sign of paise_
    std::int64_t away = paise_ < 0 ? -1 : 1;
    rest = rest < 0 ? -rest : rest;
    // Testing `!= 0` covers negative odd values, whose remainder is -1. 250 paise give 2, 350 give
    // 4 and -350 give -4.
    if (rest > 50 || (rest == 50 && whole % 2 != 0)) whole += away;
    return whole;
}

Money Money::percent(std::int64_t percentage) const {
    // The product must fit in int64: at kLimitPaise that allows percentages up to 9223. For 50
    // percent of 125 paise it is 6250, a half beside the even 62, so 62; 127 paise give 6350 and
    // round to 64.
    std::int64_t scaled = paise_ * percentage;  // hundredths of a paisa
    std::int64_t whole = scaled / 100, rest = scaled % 100;
    std::int64_t away = scaled < 0 ? -1 : 1;
    rest = rest < 0 ? -rest : rest;
    if (rest > 50 || (rest == 50 && whole % 2 != 0)) whole += away;
    return Money(whole);
}

namespace {
// A count of 10^-decimals rupees as decimal text without trailing zeros.
std::string decimalText(std::int64_t units, int decimals) {
    // Negating in unsigned arithmetic is defined even for the lowest int64, which has no positive
    // counterpart.
    std::uint64_t magnitude = units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    std::uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    std::string out = units < 0 ? "-" : "";
    out += std::to_string(magnitude / scale);
    // Adding the scale puts a 1 in front that substr removes: 5 of 100 becomes "105", then "05".
    std::string fraction = std::to_string(magnitude % scale + scale).substr(1);  // leading zeros kept
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) out += "." + fraction;
    return out;
}
}  // namespace

std::string Money::text() const { return decimalText(paise_, 2); }

std::string receivedAmountText(const std::string& text) {
    // Without an exponent the text is not parsed, so its sign, blanks and zeros survive. A word
    // containing an "e" fails to parse and also comes back unchanged.
    if (text.find_first_of("eE") == std::string::npos) return text;
    auto amount = Money::parse(text);
    return amount ? amount->text() : text;
}

std::string rupees(Money m) {
    std::uint64_t paise = m.paise() < 0 ? 0 - static_cast<std::uint64_t>(m.paise()) : static_cast<std::uint64_t>(m.paise());
    std::string out = m.paise() < 0 ? "-₹" : "₹";
    out += std::to_string(paise / 100);
    // Unlike decimalText this keeps a trailing zero: 4550 paise end in ".50".
    if (paise % 100 != 0) out += "." + std::to_string(paise % 100 + 100).substr(1);
    return out;
}

std::string rupees(const std::string& received) {
    if (received.empty()) return received;
    auto amount = Money::parse(received);
    // A readable amount is rewritten, so "+100" becomes "₹100" and loses its plus sign.
    return amount ? rupees(*amount) : "₹" + received;
}

std::ostream& operator<<(std::ostream& out, Money m) { return out << m.text(); }

}  // namespace core
