#pragma once
// Rupee amounts as whole paise in a 64-bit integer: read from the text received, added and
// compared exactly, and written as decimal text without trailing zeros or an exponent.

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace core {

class Money {
public:
    // Far beyond any real amount, and far enough below the int64 range that sums of a few
    // amounts, and an amount times a percentage, cannot overflow.
    static constexpr std::int64_t kLimitPaise = 1'000'000'000'000'000;  // ₹10^13

    constexpr Money() = default;
    static constexpr Money fromPaise(std::int64_t paise) { return Money(paise); }
    static constexpr Money fromRupees(std::int64_t rupees) { return Money(rupees * 100); }

    // Decimal text: blanks around, an optional sign, digits with at most one '.', an optional
    // exponent. Refused: anything else, a fraction of a paisa ("12.345"), beyond kLimitPaise.
    // Zeros past the second decimal are accepted ("12.3400" is 12.34).
    static std::optional<Money> parse(std::string_view text);
    // The nearest paisa of a floating amount (halves to even); refused when not finite or beyond
    // the limit. Only for values stored as floating numbers by older code.
    static std::optional<Money> fromDouble(double rupees);

    constexpr std::int64_t paise() const { return paise_; }
    // Whole rupees: halves to the even neighbour, or toward zero.
    std::int64_t roundedRupees() const;
    std::int64_t truncatedRupees() const { return paise_ / 100; }
    bool isWholeRupees() const { return paise_ % 100 == 0; }
    // The given percentage of this amount, to the nearest paisa (halves to even).
    Money percent(std::int64_t percentage) const;
    // For outside interfaces that take a floating amount (analytics); never for sums or checks.
    double toDouble() const { return static_cast<double>(paise_) / 100.0; }

    // "130.5", "100000.65", "-3", "0": every digit needed, no trailing zero, no exponent.
    std::string text() const;

    constexpr Money operator+(Money o) const { return Money(paise_ + o.paise_); }
    constexpr Money operator-(Money o) const { return Money(paise_ - o.paise_); }
    constexpr Money operator-() const { return Money(-paise_); }
    constexpr Money operator*(std::int64_t k) const { return Money(paise_ * k); }
    Money& operator+=(Money o) { paise_ += o.paise_; return *this; }
    Money& operator-=(Money o) { paise_ -= o.paise_; return *this; }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(std::int64_t paise) : paise_(paise) {}
    std::int64_t paise_ = 0;
};

// An amount shown "as received": the text itself ("120.50", "+100", " -5"), except that an
// amount written with an exponent is shown as its exact amount ("1.5e2" gives 150).
std::string receivedAmountText(const std::string& text);
// The one way an amount is shown: whole rupees bare ("₹10", "₹1000"), anything else with both
// digits of its paise ("₹45.50", "₹0.05"); no grouping, no blank after the sign; "-₹5.50" below zero.
std::string rupees(Money m);
// An amount as received, shown the same way; a text that is no amount is shown as it came after
// the sign, and "" stays "" (nothing known).
std::string rupees(const std::string& received);

std::ostream& operator<<(std::ostream& out, Money m);  // its text(), for logs and test failures

}  // namespace core
