// JSON-as-text, number parsing, the general form of amounts, rounding.

#include <gtest/gtest.h>

#include "core/Format.h"

using namespace core;
using nlohmann::json;

namespace {

TEST(Format, JsonTextReadsEveryKindAsText) {
    json j = {{"s", "abc"}, {"i", 42}, {"f", 130.5}, {"b", true}, {"n", nullptr}, {"o", {{"x", 1}}}};
    struct Case { const char* key; const char* text; } cases[] = {
        {"s", "abc"}, {"i", "42"}, {"f", "130.5"}, {"b", "true"}, {"n", ""}, {"missing", ""}, {"o", "{\"x\":1}"}};
    for (auto& c : cases) EXPECT_EQ(jsonText(j, c.key), c.text) << c.key;
    EXPECT_EQ(jsonText(json::array({1}), "s"), "");
    EXPECT_EQ(jsonText(json("text"), "s"), "");
}

TEST(Format, DataIsNullWhenMissing) {
    EXPECT_TRUE(jsonData(json::parse(R"({"msg":"x"})")).is_null());
    EXPECT_EQ(jsonData(json::parse(R"({"data":[1,2]})")).size(), 2u);
    EXPECT_TRUE(jsonData(json("x")).is_null());
}

TEST(Format, WholeNumbersParseOnlyWhenTheWholeTextIsANumber) {
    struct Case { const char* text; std::optional<int> v; } cases[] = {
        {"10", 10}, {" -7 ", -7}, {"0", 0}, {"", std::nullopt}, {"12a", std::nullopt}, {"1.5", std::nullopt},
        {"99999999999", std::nullopt}, {"+3", 3}};
    for (auto& c : cases) EXPECT_EQ(parseInt(c.text), c.v) << c.text;
}

TEST(Format, DecimalsParsePlainNotationOnly) {
    struct Case { const char* text; std::optional<double> v; } cases[] = {
        {"120.50", 120.5}, {"5", 5.0}, {"-0.25", -0.25}, {"1e3", 1000.0}, {"", std::nullopt}, {"abc", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {"0x10", std::nullopt}, {"1,5", std::nullopt}};
    for (auto& c : cases) EXPECT_EQ(parseDecimal(c.text), c.v) << c.text;
}

TEST(Format, GeneralFormHasSevenSignificantDigitsAndNoTrailingZeros) {
    struct Case { float v; const char* text; } cases[] = {
        {150.0f, "150"}, {130.5f, "130.5"}, {0.1f, "0.1"}, {0.0f, "0"}, {-2.5f, "-2.5"}, {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"}, {25.25f, "25.25"}, {1.0f / 3.0f, "0.3333333"}, {100.10f, "100.1"}};
    for (auto& c : cases) EXPECT_EQ(generalForm(c.v), c.text) << c.v;
}

TEST(Format, RoundingHalvesGoToTheEvenNeighbour) {
    struct Case { double v; std::int64_t r; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {2.4, 2}, {2.6, 3}};
    for (auto& c : cases) EXPECT_EQ(roundHalfEven(c.v), c.r) << c.v;
}

TEST(Format, RequireFormsThrowWithTheOffendingText) {
    EXPECT_EQ(requireInt("12", "stake"), 12);
    try {
        requireFloat("12,5", "amount");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'12,5'"), std::string::npos);
    }
}

}  // namespace
