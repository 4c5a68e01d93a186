// Exact rupee amounts: the texts received, their sums, and the texts written.

#include <gtest/gtest.h>

#include <optional>

#include "core/Format.h"
#include "core/Money.h"

using core::Money;

namespace {

// Turns a parse into an optional count of paise, so that a refused text compares as nullopt in the
// same table as the accepted ones: "130.5" gives 13050, "1,5" gives nullopt.
std::optional<std::int64_t> paiseOf(std::string_view text) {
    auto m = Money::parse(text);
    return m ? std::optional<std::int64_t>(m->paise()) : std::nullopt;
}

TEST(Money, ParsesTheTextsPeersSend) {
    // What counts is the value, not how many digits were written. "12.3400" is exactly 1234 paise
    // and passes, "2.5e-1" becomes 25 once its exponent is applied, and "0e-50" is still zero.
    // Blanks are accepted around a number but not inside it, so " 42 " parses and "1 2" does not.
    struct Case { const char* text; std::optional<std::int64_t> paise; } cases[] = {
        {"0", 0}, {"150", 15000}, {"130.5", 13050}, {"120.50", 12050}, {"0.05", 5}, {".5", 50}, {"5.", 500},
        {" 42 ", 4200}, {"+7", 700}, {"-1", -100}, {"-0.4", -40}, {"-0", 0},
        {"99999999.99", 9999999999}, {"100000.55", 10000055}, {"16777217", 1677721700},
        {"12.3400", 1234}, {"1e2", 10000}, {"1.5E+2", 15000}, {"2.5e-1", 25}, {"100.0", 10000},
        {"0e-50", 0},
        // a fraction of a paisa is not an amount
        {"12.345", std::nullopt}, {"99.999999", std::nullopt}, {"1e-5", std::nullopt},
        // beyond the limit, or not decimal text
        {"1e308", std::nullopt}, {"9223372036854775808", std::nullopt}, {"1e+19", std::nullopt},
        {"10000000000000.01", std::nullopt}, {"", std::nullopt}, {"  ", std::nullopt}, {".", std::nullopt},
        {"-", std::nullopt}, {"1.2.3", std::nullopt}, {"1,5", std::nullopt}, {"0x10", std::nullopt},
        {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e", std::nullopt}, {"12a", std::nullopt},
        {"₹5", std::nullopt}, {"1 2", std::nullopt}};
    for (auto& c : cases) EXPECT_EQ(paiseOf(c.text), c.paise) << '"' << c.text << '"';
    // The limit is inclusive: ten million million rupees parse, while the table above refuses the
    // same amount with one paisa more.
    EXPECT_EQ(paiseOf("10000000000000"), Money::kLimitPaise) << "the limit itself is an amount";
}

TEST(Money, JsonNumbersReadAsTheirExactAmount) {
    // A JSON number reaches Money as its shortest exact text, never through a float.
    auto j = core::parseJson(R"({"a":0.1,"b":0.2,"c":99999999.99,"d":16777217,"e":100000.55,"f":1e308,
                                 "g":9223372036854775808,"h":-1,"i":120.50,"j":12.345})");
    // Key d is 2^24 + 1, the first whole number a 32-bit float cannot hold, so a detour through
    // float would give 16777216. Key g is one past the largest signed 64-bit integer and must come
    // back as no amount, not wrap round to a negative one.
    struct Case { const char* key; std::optional<std::int64_t> paise; } cases[] = {
        {"a", 10}, {"b", 20}, {"c", 9999999999}, {"d", 1677721700}, {"e", 10000055}, {"f", std::nullopt},
        {"g", std::nullopt}, {"h", -100}, {"i", 12050}, {"j", std::nullopt}};
    for (auto& c : cases) EXPECT_EQ(paiseOf(core::jsonText(j, c.key)), c.paise) << c.key;
}

TEST(Money, SumsAreExact) {
    // Both parses are dereferenced unchecked, so the operands must be valid amounts. The sum is
    // compared as text, which also puts the writer to the test: 10 + 20 paise is 30, written
    // "0.3".
    auto sum = [](const char* a, const char* b) { return (*Money::parse(a) + *Money::parse(b)).text(); };
    EXPECT_EQ(sum("0.1", "0.2"), "0.3");
    EXPECT_EQ(sum("100000.55", "0.10"), "100000.65");
    EXPECT_EQ(sum("99999999.99", "0.01"), "100000000");
    EXPECT_EQ(sum("16777217", "1"), "16777218");
    EXPECT_EQ(sum("-1", "2"), "1");
    EXPECT_EQ(sum("-1.5", "0"), "-1.5");
    // These two compare the amounts themselves. In binary floating point 0.1 + 0.2 is not equal to
    // 0.3; in paise it is 30 on both sides.
    EXPECT_LT(*Money::parse("0.1") + *Money::parse("0.2"), *Money::parse("0.31"));
    EXPECT_EQ(*Money::parse("0.1") + *Money::parse("0.2"), *Money::parse("0.3"));
}

TEST(Money, TextHasEveryDigitAndNoTrailingZeroOrExponent) {
    // The sign has to survive when the rupee part is zero: -5 paise is "-0.05". A trailing zero
    // goes, so 13050 is "130.5", whereas core::rupees is expected to show two decimals for any
    // amount that is not whole.
    struct Case { std::int64_t paise; const char* text; } cases[] = {
        {0, "0"}, {15000, "150"}, {13050, "130.5"}, {10000065, "100000.65"}, {9999999999, "99999999.99"},
        {1677721700, "16777217"}, {5, "0.05"}, {50, "0.5"}, {-300, "-3"}, {-5, "-0.05"}, {-40, "-0.4"},
        {Money::kLimitPaise, "10000000000000"}, {-Money::kLimitPaise, "-10000000000000"}};
    for (auto& c : cases) EXPECT_EQ(Money::fromPaise(c.paise).text(), c.text) << c.paise;
}

TEST(Money, RoundsToWholeRupeesHalfToEven) {
    // A tie goes to the even rupee: 250 paise gives 2 but 350 gives 4. One paisa past the tie
    // decides it, so 251 gives 3. Truncation moves toward zero for negative amounts too, so -350
    // gives -3 where rounding gives -4.
    struct Case { std::int64_t paise, even, truncated; } cases[] = {
        {250, 2, 2}, {350, 4, 3}, {251, 3, 2}, {249, 2, 2}, {-40, 0, 0}, {-250, -2, -2}, {-350, -4, -3},
        {-351, -4, -3}, {10050, 100, 100}, {0, 0, 0}};
    for (auto& c : cases) {
        EXPECT_EQ(Money::fromPaise(c.paise).roundedRupees(), c.even) << c.paise;
        EXPECT_EQ(Money::fromPaise(c.paise).truncatedRupees(), c.truncated) << c.paise;
    }
}

TEST(Money, PercentagesRoundToTheNearestPaisa) {
    // Ties between two paise also go to the even one. Five percent of 0.10 is half a paisa and
    // gives 0, of 0.30 is 1.5 and gives 2, of 0.50 is 2.5 and gives 2, of 0.70 is 3.5 and gives 4.
    struct Case { const char* amount; int percent; const char* result; } cases[] = {
        {"200", 5, "10"}, {"20", 5, "1"}, {"99.99", 5, "5"}, {"0.01", 5, "0"}, {"0.10", 5, "0"},
        {"0.30", 5, "0.02"}, {"0.50", 5, "0.02"}, {"0.70", 5, "0.04"}, {"99999999.99", 15, "15000000"},
        {"-20", 5, "-1"}};
    for (auto& c : cases) EXPECT_EQ(Money::parse(c.amount)->percent(c.percent).text(), c.result) << c.amount;
}

TEST(Money, AmountsShownAsReceivedKeepTheirTextUnlessItHasAnExponent) {
    // A text is rewritten only if it has an exponent and is also an amount. "1e+308" lies beyond
    // the limit and "free" merely contains an e, so both come back untouched, as do a plus sign or
    // a leading blank.
    struct Case { const char* received; const char* shown; } cases[] = {
        {"120.50", "120.50"}, {"+100", "+100"}, {"-10", "-10"}, {"0", "0"}, {"100.0", "100.0"},
        {"1.5e2", "150"}, {"1E+08", "100000000"}, {"1e+308", "1e+308"}, {"", ""}, {"free", "free"}, {".5", ".5"},
        {" -5", " -5"}};
    for (auto& c : cases) EXPECT_EQ(core::receivedAmountText(c.received), c.shown) << c.received;
}

TEST(Money, FloatingValuesOfOlderStoresComeBackToTheirPaisa) {
    // The conversion has to round, not truncate. The float nearest to 100000.55 is 100000.546875,
    // or 10000054.6875 paise, and 0.29 * 100 falls just under 29 in a double; truncating would
    // lose a paisa in both.
    struct Case { double rupees; std::optional<std::int64_t> paise; } cases[] = {
        {static_cast<float>(100000.55), 10000055}, {0.29, 29}, {static_cast<float>(120.5), 12050},
        {-1, -100}, {1e308, std::nullopt}, {std::numeric_limits<double>::quiet_NaN(), std::nullopt}};
    for (auto& c : cases) {
        auto m = Money::fromDouble(c.rupees);
        EXPECT_EQ(m ? std::optional<std::int64_t>(m->paise()) : std::nullopt, c.paise) << c.rupees;
    }
    // Ten significant digits are well within a double's precision, so an amount of this size
    // survives the round trip exactly.
    EXPECT_EQ(Money::fromDouble(Money::fromPaise(9999999999).toDouble())->paise(), 9999999999);
}

}  // namespace
