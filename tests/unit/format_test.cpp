// JSON-as-text, number parsing, the general form of amounts, rounding.

#include <gtest/gtest.h>

#include <cmath>

#include "core/Format.h"

using namespace core;
using nlohmann::json;

namespace {

TEST(Format, JsonTextReadsEveryKindAsText) {
    json j = parseJson(R"({"s":"abc","i":42,"f":130.5,"b":true,"n":null,"o":{"x":1},"a":[1],
                           "big":123456789.5,"huge":1e19,"long":12345678901234567,"neg":-0.25})");
    // Null, missing, object and array all read as "", so a caller cannot tell them apart by the
    // text.
    struct Case { const char* key; const char* text; } cases[] = {
        {"s", "abc"}, {"i", "42"}, {"f", "130.5"}, {"b", "true"}, {"n", ""}, {"missing", ""},
        // a structure is not text: reading one never writes out a value of unknown size
        {"o", ""}, {"a", ""},
        // numbers as received, never through a 32-bit float (that gave 1.234568E+08)
        {"big", "123456789.5"}, {"huge", "1e+19"}, {"long", "12345678901234567"}, {"neg", "-0.25"}};
    for (auto& c : cases) EXPECT_EQ(jsonText(j, c.key), c.text) << c.key;
    // A root that is no object is accepted too and gives "" instead of an exception.
    EXPECT_EQ(jsonText(json::array({1}), "s"), "");
    EXPECT_EQ(jsonText(json("text"), "s"), "");
}

TEST(Format, DataIsNullWhenMissing) {
    EXPECT_TRUE(jsonData(json::parse(R"({"msg":"x"})")).is_null());
    EXPECT_EQ(jsonData(json::parse(R"({"data":[1,2]})")).size(), 2u);
    // Null covers both a missing "data" field and a root that is no object, so one check is enough
    // for the caller.
    EXPECT_TRUE(jsonData(json("x")).is_null());
}

TEST(Format, WholeNumbersParseOnlyWhenTheWholeTextIsANumber) {
    // Spaces around the number and a leading "+" are accepted. Trailing letters, fractions and
    // values beyond the int range give no value, which keeps a failure distinct from a real 0.
    struct Case { const char* text; std::optional<int> v; } cases[] = {
        {"10", 10}, {" -7 ", -7}, {"0", 0}, {"", std::nullopt}, {"12a", std::nullopt}, {"1.5", std::nullopt},
        {"99999999999", std::nullopt}, {"+3", 3}};
    for (auto& c : cases) EXPECT_EQ(parseInt(c.text), c.v) << c.text;
}

TEST(Format, DecimalsParsePlainNotationOnly) {
    // An exponent is allowed, as in 1e3, but names such as "nan" and "inf", hexadecimal and a
    // decimal comma are not, so a parsed result is a finite number.
    struct Case { const char* text; std::optional<double> v; } cases[] = {
        {"120.50", 120.5}, {"5", 5.0}, {"-0.25", -0.25}, {"1e3", 1000.0}, {"", std::nullopt}, {"abc", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {"0x10", std::nullopt}, {"1,5", std::nullopt}};
    for (auto& c : cases) EXPECT_EQ(parseDecimal(c.text), c.v) << c.text;
}

TEST(Format, GeneralFormHasSevenSignificantDigitsAndNoTrailingZeros) {
    // 1234567 fits into seven digits and is written out. 12345678 has eight, so it is rounded to
    // 1.234568 and gets an exponent of at least two digits.
    struct Case { float v; const char* text; } cases[] = {
        {150.0f, "150"}, {130.5f, "130.5"}, {0.1f, "0.1"}, {0.0f, "0"}, {-2.5f, "-2.5"}, {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"}, {25.25f, "25.25"}, {1.0f / 3.0f, "0.3333333"}, {100.10f, "100.1"}};
    for (auto& c : cases) EXPECT_EQ(generalForm(c.v), c.text) << c.v;
}

TEST(Format, RoundingHalvesGoToTheEvenNeighbour) {
    // 1.5 and 2.5 both give 2, so halves do not drift upwards in a sum. For -0.5 the comparison
    // accepts a negative zero. Values like 1e19, beyond 64-bit integers, must come back unchanged.
    struct Case { double v; double r; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {2.4, 2}, {2.6, 3}, {1e19, 1e19}, {-3e38, -3e38}};
    for (auto& c : cases) EXPECT_EQ(roundHalfEven(c.v), c.r) << c.v;
}

TEST(Format, SaturatedIntsStopAtTheEndsOfTheRange) {
    // Rounds half to even first and clamps after: 100.5 gives 100 and 101.5 gives 102. NaN has no
    // nearest integer and becomes 0. The lowest int is written as a difference because 2147483648
    // is no int literal.
    struct Case { double v; int r; } cases[] = {
        {100.5, 100}, {101.5, 102}, {-2.5, -2}, {3e9, 2147483647}, {-3e9, -2147483647 - 1}, {1e19, 2147483647},
        {std::nan(""), 0}};
    for (auto& c : cases) EXPECT_EQ(saturatedInt(c.v), c.r) << c.v;
}

TEST(Format, TextBecomesJsonOnlyWithinTheDepthLimit) {
    auto nested = [](int depth, char open, char close) {
        return std::string(static_cast<std::size_t>(depth), open) + std::string(static_cast<std::size_t>(depth), close);
    };
    // Nested objects must count towards the limit just as arrays do. A parser that recursed
    // through 100000 levels could exhaust the stack.
    std::string deepObject;
    for (int i = 0; i < 100000; ++i) deepObject += "{\"a\":";
    deepObject += "1" + std::string(100000, '}');
    // The limit itself is still accepted and one level more is not. Brackets inside a string are
    // text and do not count.
    struct Case { std::string text; bool parsed; } cases[] = {
        {nested(kMaxJsonDepth, '[', ']'), true},
        {nested(kMaxJsonDepth + 1, '[', ']'), false},
        {nested(200000, '[', ']'), false},
        {deepObject, false},
        {R"({"s":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"]"})", true},  // brackets in a string
        {"<html>captive portal</html>", false},
        {"", false},
        {"{\"a\":\"\xff\"}", false},  // invalid UTF-8
    };
    for (auto& c : cases) {
        auto j = parseJson(c.text);
        // Failure is reported by a discarded value, not by an exception. Both parsers must agree
        // on each text, and the message shows 40 characters because some cases are huge.
        EXPECT_EQ(!j.is_discarded(), c.parsed) << c.text.substr(0, 40);
        EXPECT_EQ(!parseOrderedJson(c.text).is_discarded(), c.parsed) << c.text.substr(0, 40);
    }
}

TEST(Format, LogExcerptsNameTheFullSizeOfWhatTheyCut) {
    EXPECT_EQ(logExcerpt("short"), "short");
    std::string big(10 * 1024 * 1024, 'x');
    // The cut text keeps its first 512 bytes, and the size named is that of the whole: 10 * 1024 *
    // 1024 = 10485760.
    EXPECT_EQ(logExcerpt(big), std::string(512, 'x') + "... (10485760 bytes)");
    std::string rupees;
    for (int i = 0; i < 10; ++i) rupees += "₹";  // three bytes each
    // A limit of 4 bytes falls inside the second sign, so the cut moves back to the end of the
    // first one at byte 3.
    EXPECT_EQ(logExcerpt(rupees, 4), "₹... (30 bytes)") << "never half a character";
    // Line breaks and tabs each become "?", so a logged text cannot begin a line that looks like
    // an entry of its own.
    EXPECT_EQ(logExcerpt("x\n[00:00:00.000] [info] forged\r\t"), "x?[00:00:00.000] [info] forged??");
}

TEST(Format, RequireFormsThrowWithTheOffendingText) {
    EXPECT_EQ(requireInt("12", "stake"), 12);
    // Written out as try and catch because the message is checked too: it must quote the rejected
    // text. FAIL() is reached only if nothing was thrown.
    try {
        requireFloat("12,5", "amount");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'12,5'"), std::string::npos);
    }
}

}  // namespace
