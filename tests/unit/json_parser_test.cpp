#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Format.h"
#include "core/JsonDocument.h"
#include "core/JsonParser.h"
#include "core/JsonView.h"

using core::JsonParser;
using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

namespace {

// Equal values of equal types all the way down: 1, 1u and 1.0 compare equal as JSON, not here.
template <typename Json>
::testing::AssertionResult sameTree(const Json& a, const Json& b) {
    // Must come before any comparison by value, since nlohmann's equality converts between number
    // types.
    if (a.type() != b.type()) return ::testing::AssertionFailure() << a.dump() << " is a " << a.type_name() << ", " << b.dump() << " a " << b.type_name();
    if (a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << a.dump() << " vs " << b.dump();
        // The first difference found deep in the tree is returned unchanged through every level,
        // so the message names the smallest differing part.
        for (std::size_t i = 0; i < a.size(); ++i)
            if (auto r = sameTree(a[i], b[i]); !r) return r;
        return ::testing::AssertionSuccess();
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << a.dump() << " vs " << b.dump();
        // Both iterators move together, which is sound only because the sizes were found equal.
        // For ordered objects this also compares the order of the keys; the other kind iterates in
        // sorted order.
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key()) return ::testing::AssertionFailure() << "key " << ia.key() << " vs " << ib.key();
            if (auto r = sameTree(ia.value(), ib.value()); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    // 0.0 and -0.0 compare equal, so a lost minus sign would go unnoticed without this.
    if (a.is_number_float() && std::signbit(a.template get<double>()) != std::signbit(b.template get<double>()))
        return ::testing::AssertionFailure() << "sign of " << a.dump();
    if (a != b) return ::testing::AssertionFailure() << a.dump() << " vs " << b.dump();
    return ::testing::AssertionSuccess();
}

// What nlohmann's strict parser makes of `text`, next to ours, for both object kinds, and
// next to a flat document's reading of it.
template <typename Json>
void expectAsNlohmann(const std::string& text) {
    Json ours = JsonParser<Json>::parse(text, core::kMaxJsonDepth);
    Json theirs = Json::parse(text, nullptr, false);
    ASSERT_EQ(ours.is_discarded(), theirs.is_discarded()) << "'" << text << "'";
    if (!ours.is_discarded()) {
        EXPECT_TRUE(sameTree(ours, theirs)) << "'" << text << "'";
    }
    core::JsonDocument doc;
    ASSERT_EQ(doc.read(text, core::kMaxJsonDepth), !theirs.is_discarded()) << "document: '" << text << "'";
    if (!theirs.is_discarded()) {
        EXPECT_TRUE(sameTree(doc.root().json(), json(theirs))) << "document: '" << text << "'";
    }
}

// Repeats the opening and closing text around the inner one: a depth of 2 with "[", "7" and "]"
// gives "[[7]]". An opening such as "[{\"k\":" adds two levels per repeat.
std::string nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

}  // namespace

TEST(JsonParser, BuildsTheValuesNlohmannBuilds) {
    // Integers that fit no 64-bit type turn into floats: 18446744073709551615 is the largest
    // unsigned value, and one more is a float. Numbers too small for a double, such as 1e-400, are
    // accepted as zero. Texts with a NUL byte carry an explicit length, or the literal would be
    // cut at that byte.
    const std::vector<std::string> cases = {
        // the channel's traffic
        R"(["res",{"en":"TURN","data":{"msg":"Turn Success!","data":{"currentToken":"r-1","score":3}}}])",
        R"({"en":"CALL_JOIN_USER"})", R"({"en":"PROFILE_DETAILS","data":null})",
        // numbers: integers stay integers while they fit, signed only when negative
        "0", "-0", "7", "-7", "42.0", "-0.0", "0.5", "-0.25", "1e3", "1E+3", "2e-3", "123456789.5", "1e19",
        "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
        "18446744073709551615", "18446744073709551616", "123456789012345678901234567890",
        "1.7976931348623157e308", "4.9e-324", "1e-400", "-1e-400", "0.1", "3.141592653589793238462643383279",
        // strings: escapes, UTF-8 as is, \u escapes with surrogate pairs
        R"("")", R"("plain")", R"("q\"b\\s\/f\bf\fn\nr\rt\t")", R"("\u0041\u00e9\u20B9\uFFFF")", R"("\ud83d\ude00")",
        R"("\u0000 inside")", "\"₹25 é 😀\"", "\"\x7f\"",
        // containers, whitespace, a byte order mark
        "[]", "{}", "[[],[{}],{\"a\":[]}]", " \t\r\n[ 1 , 2 ]\n ", "\xEF\xBB\xBF{\"a\":1}", R"({"b":1,"a":2,"c":{"z":0,"y":1}})",
        "[true,false,null]",
        // as in nlohmann's, a NUL byte after the value ends the text
        std::string("[1] \0 after a NUL byte nothing is read", 38), std::string("7\0", 2),
        // equal keys: the last one wins
        R"({"a":1,"a":2})", R"({"a":{"x":1},"b":0,"a":[2]})",
    };
    for (const auto& text : cases) {
        expectAsNlohmann<json>(text);
        expectAsNlohmann<ordered_json>(text);
    }
    // The same in plain words, for the values that matter most.
    EXPECT_EQ(JsonParser<json>::parse(R"({"a":1,"a":2})", 64)["a"], 2);
    // The pair d83d, de00 joins into one code point: 0x10000 + 0x3d * 0x400 + 0x200 = 0x1f600. The
    // bytes in the result are plain UTF-8.
    EXPECT_EQ(JsonParser<json>::parse(R"("\ud83d\ude00\u20b9")", 64), "😀₹");
    EXPECT_TRUE(JsonParser<json>::parse("-3", 64).is_number_integer());
    EXPECT_TRUE(JsonParser<json>::parse("3", 64).is_number_unsigned());
    EXPECT_TRUE(JsonParser<json>::parse("18446744073709551616", 64).is_number_float());
    auto ordered = JsonParser<ordered_json>::parse(R"({"b":1,"a":2,"b":3})", 64);
    EXPECT_EQ(ordered.dump(), R"({"b":3,"a":2})") << "an equal key keeps the first one's place";
}

TEST(JsonParser, RefusesWhatNlohmannRefuses) {
    // Unlike underflow, overflow is an error, so 1e400 and a run of 400 nines are refused. A NUL
    // byte ends the text, which leaves "[1" without its closing bracket; inside a string it is an
    // unescaped control character.
    const std::vector<std::string> cases = {
        "", " ", "<html>captive portal</html>", "nul", "tru", "truex", "nulll", "True", "[1,]", "[,1]", "[1 2]", "{\"a\"}",
        "{\"a\":}", "{\"a\":1,}", "{a:1}", "{'a':1}", "{\"a\" 1}", "{1:2}", "[", "]", "{", "}", "[1]]", "{}}", "[1] x",
        "1 2", "\"open", "\"a\" \"b\"",
        // numbers
        "01", "-01", "00", "-", "+1", ".5", "1.", "1.e5", "1e", "1e+", "-e1", "0x10", "1_000", "NaN", "Infinity",
        "-Infinity", "1e400", "-1e400", std::string(400, '9'), "--1", "1.5.5",
        // strings
        "\"tab\there\"", "\"nl\nhere\"", std::string("\"nul\0here\"", 10), std::string("[1\0]", 4),
        std::string("\0", 1), std::string(" \0 1", 4), R"("\x41")", R"("\u12")", R"("\u12G4")", R"("\ud83d")",
        R"("\ud83d\u0041")", R"("\ude00")", R"("\ud83dx")", R"("\")", "\"\\", R"("\U0041")",
        // malformed UTF-8: stray continuation, overlong, surrogate, past U+10FFFF, cut short
        "\"\x80\"", "\"\xC0\xAF\"", "\"\xC1\xBF\"", "\"\xE0\x80\xAF\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"",
        "\"\xF5\x80\x80\x80\"", "\"\xFF\"", "\"\xE2\x82\"", "\"\xC3\"", "\xE2\x82\xB9",
        // a byte order mark only at the very start, and whole
        " \xEF\xBB\xBF{}", "\xEF\xBB{}", "\xEF\xBB\xBF",
    };
    for (const auto& text : cases) {
        // Agreement with nlohmann alone would also hold if both accepted the text, so refusal is
        // required outright first.
        EXPECT_TRUE(JsonParser<json>::parse(text, core::kMaxJsonDepth).is_discarded()) << "'" << text << "'";
        expectAsNlohmann<json>(text);
        expectAsNlohmann<ordered_json>(text);
    }
}

TEST(JsonParser, NestingUpToTheLimitOnly) {
    struct Case {
        std::string text;
        bool parsed;
    } cases[] = {
        {nested(64, "[", "", "]"), true},
        {nested(65, "[", "", "]"), false},
        {nested(64, "{\"a\":", "1", "}"), true},
        {nested(65, "{\"a\":", "1", "}"), false},
        {nested(32, "[{\"k\":", "[]", "}]"), false},  // 65 levels, mixed
        {nested(31, "[{\"k\":", "[]", "}]"), true},   // 63
        {nested(200000, "[", "", "]"), false},        // refused without walking to the end
        {nested(200000, "[", "", ""), false},
        {"[\"" + std::string(100, '[') + "\"]", true},  // brackets inside a string do not nest
    };
    for (const auto& c : cases) {
        auto j = JsonParser<json>::parse(c.text, core::kMaxJsonDepth);
        EXPECT_EQ(!j.is_discarded(), c.parsed) << c.text.substr(0, 40) << " (" << c.text.size() << " bytes)";
        EXPECT_EQ(!core::parseJson(c.text).is_discarded(), c.parsed) << c.text.substr(0, 40);
        EXPECT_EQ(!core::parseOrderedJson(c.text).is_discarded(), c.parsed) << c.text.substr(0, 40);
        core::JsonDocument doc;
        EXPECT_EQ(doc.read(c.text, core::kMaxJsonDepth), c.parsed) << "document: " << c.text.substr(0, 40);
    }
    EXPECT_TRUE(JsonParser<json>::parse("[[1]]", 2).is_array());
    EXPECT_TRUE(JsonParser<json>::parse("[[1]]", 1).is_discarded());
    EXPECT_EQ(JsonParser<json>::parse(nested(64, "[", "7", "]"), 64).dump(), nested(64, "[", "7", "]"));
}

// An answer's arrays keep their first elements only; the rest is still read, so a fault after the
// cut refuses the whole text as before.
TEST(JsonParser, ArraysKeepTheirFirstElementsOnly) {
    auto numbers = [](int n) {
        std::string s = "[";
        for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(i);
        return s + "]";
    };
    struct Case {
        std::string text;
        std::size_t kept;     // elements of the outer array (or of "data")
        std::size_t dropped;  // over every array
        std::string first;    // the first element kept
    } cases[] = {
        {numbers(3), 3, 0, "0"},
        {numbers(5), 5, 0, "0"},
        {numbers(6), 5, 1, "0"},
        {numbers(1000), 5, 995, "0"},
        {"[[1,2,3,4,5,6,7],1,2,3,4,5,6]", 5, 4, "[1,2,3,4,5]"},  // the kept inner array is cut too
        {R"({"data":)" + numbers(8) + "}", 5, 3, "0"},
        {"[]", 0, 0, ""},
    };
    for (const auto& c : cases) {
        std::size_t dropped = 99;
        auto j = JsonParser<json>::parse(c.text, core::kMaxJsonDepth, 5, dropped);
        ASSERT_FALSE(j.is_discarded()) << c.text;
        const auto& list = j.is_object() ? j["data"] : j;
        EXPECT_EQ(list.size(), c.kept) << c.text;
        EXPECT_EQ(dropped, c.dropped) << c.text;
        EXPECT_EQ(list.empty() ? "" : list[0].dump(), c.first) << c.text;
    }
    for (const std::string& bad : std::vector<std::string>{"[1,2,3,4,5,6,x]", "[1,2,3,4,5,6,", "[1,2,3,4,5,6," + std::string(80, '[')}) {
        std::size_t dropped = 0;
        EXPECT_TRUE(JsonParser<json>::parse(bad, core::kMaxJsonDepth, 5, dropped).is_discarded()) << bad;
    }
    EXPECT_EQ(core::parseListAnswer(numbers(core::kMaxListElements + 2), "test").size(), core::kMaxListElements);
}
