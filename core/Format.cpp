#include "core/Format.h"

#include "core/JsonParser.h"
#include "platform/Log.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace core {

namespace {
std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
}  // namespace

namespace {
std::string valueText(const JsonView& v) {
    if (v.is_string()) return std::string(v.string());
    if (v.is_null() || v.is_structured() || v.is_discarded()) return "";
    return v.json().dump();  // a number as received
}
}  // namespace

// Counts open brackets outside strings without checking that they match or that the text is JSON.
// With maxDepth 1, "[[1]]" fails at its second bracket.
bool withinJsonDepth(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string and expose brackets
            // inside it to the count.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

nlohmann::json parseJson(std::string_view text) { return JsonParser<nlohmann::json>::parse(text, kMaxJsonDepth); }
nlohmann::json parseListAnswer(std::string_view text, std::string_view what) {
    std::size_t dropped = 0;
    auto value = JsonParser<nlohmann::json>::parse(text, kMaxJsonDepth, kMaxListElements, dropped);
    if (dropped > 0) platform::log::warn("{}: {} list entries past the first {} not read", what, dropped, kMaxListElements);
    return value;
}
nlohmann::ordered_json parseOrderedJson(std::string_view text) {
    return JsonParser<nlohmann::ordered_json>::parse(text, kMaxJsonDepth);
}

std::string logExcerpt(std::string_view text, std::size_t limit) {
    std::size_t cut = text.size();
    if (cut > limit) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to that
        // character's first byte. "abcé" has 5 bytes; limit 4 lands inside the é, the cut becomes
        // 3, and the result is "abc... (5 bytes)".
        cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    }
    std::string out(text.substr(0, cut));
    for (auto& c : out)  // one line stays one line: no forged lines from outside text
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    if (cut < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string jsonText(const JsonView& object, std::string_view key) { return valueText(object[key]); }

std::string jsonText(const JsonView& array, std::size_t index) { return valueText(array[index]); }

const nlohmann::json& jsonData(const nlohmann::json& body) {
    // Static, because the function returns a reference. In the other case the reference points
    // into body, which must outlive its use.
    static const nlohmann::json kNull;
    if (!body.is_object()) return kNull;
    auto it = body.find("data");
    return it == body.end() ? kNull : *it;
}

JsonView jsonData(const JsonView& body) { return body["data"]; }

std::optional<std::int64_t> parseWhole(const std::string& text) {
    auto t = trim(text);
    // Blank text must stop here: strtoll would convert nothing and leave end at the start, which
    // is also the end of an empty string, and the result would pass as 0.
    if (t.empty()) return std::nullopt;
    // strtoll sets errno on overflow but never clears it, so an old error would look like a new
    // one.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    // A partial read is a failure: "12a" leaves end at the "a".
    if (errno != 0 || end != t.c_str() + t.size()) return std::nullopt;
    return v;
}

std::optional<int> parseInt(const std::string& text) {
    auto v = parseWhole(text);
    // "3000000000" fits 64 bits but not a 32-bit int, so the range is checked before the cast.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<double> parseDecimal(const std::string& text) {
    auto t = trim(text);
    if (t.empty()) return std::nullopt;
    for (char c : t)  // plain decimal notation only: no hex, inf or nan
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (errno != 0 || end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<float> parseFloat(const std::string& text) {
    auto v = parseDecimal(text);
    // Checked before narrowing, since casting a double beyond float's range is undefined; "1e39"
    // is refused here.
    if (!v || std::fabs(*v) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*v);
}

namespace {
std::string significantDigits(double value, int digits) {
    // Catches negative zero too, which would otherwise print as "-0".
    if (value == 0) return "0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*g", digits, value);
    std::string s = buf;
    auto e = s.find('e');
    std::string mantissa = e == std::string::npos ? s : s.substr(0, e);
    std::string exponent = e == std::string::npos ? "" : s.substr(e);
    // Zeros go only after a decimal point, so "100" stays whole.
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0') mantissa.pop_back();
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    // With 7 digits, 12345678 prints as "1.234568e+07" and leaves as "1.234568E+07".
    if (!exponent.empty()) exponent[0] = 'E';
    return mantissa + exponent;
}
}  // namespace

std::string generalForm(float value) { return significantDigits(static_cast<double>(value), 7); }
std::string generalForm64(double value) { return significantDigits(value, 15); }

// nearbyint follows the current rounding mode, which by default sends halves to even: 2.5 gives 2
// and 3.5 gives 4.
double roundHalfEven(double value) { return std::nearbyint(value); }

int saturatedInt(double value) {
    // NaN compares false with both limits and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(std::nearbyint(value));
}

int requireInt(const std::string& text, const char* what) {
    auto v = parseInt(text);
    if (!v) throw std::invalid_argument(std::string(what) + " is not a whole number: '" + logExcerpt(text, 64) + "'");
    return *v;
}

float requireFloat(const std::string& text, const char* what) {
    auto v = parseFloat(text);
    if (!v) throw std::invalid_argument(std::string(what) + " is not a number: '" + logExcerpt(text, 64) + "'");
    return *v;
}

}  // namespace core
