#pragma once
// The helpers every screen needs: text made JSON with a depth limit, JSON fields read as text,
// number parsing with failure, the general form of a 32-bit float, rounding half to even, and
// outside text cut down for a log line.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/JsonView.h"

namespace core {

// Deeper nesting than any answer of our peers; it keeps every later copy, dump and compare of a
// parsed value far from the stack's end.
inline constexpr int kMaxJsonDepth = 64;

// The one way outside text becomes JSON: a discarded value (is_discarded()) when the text is not
// JSON or nests deeper than kMaxJsonDepth.
nlohmann::json parseJson(std::string_view text);
// The same for an answer that holds lists: an array keeps at most kMaxListElements elements (far
// more than a page), later ones are checked but not kept; the log says how many, under `what`.
inline constexpr std::size_t kMaxListElements = 1000;
nlohmann::json parseListAnswer(std::string_view text, std::string_view what);
nlohmann::ordered_json parseOrderedJson(std::string_view text);
bool withinJsonDepth(std::string_view text, int maxDepth = kMaxJsonDepth);

// Outside text for a log line: control characters as "?", at most `limit` bytes (cut on a
// character boundary), and when cut, followed by its full size.
std::string logExcerpt(std::string_view text, std::size_t limit = 512);

// The text of a field: a string as is, a number as received (its shortest exact JSON text, never
// through a 32-bit float), a bool as its JSON text; missing, null, an object or array, or a
// non-object parent reads as empty text.
std::string jsonText(const JsonView& object, std::string_view key);
// The same for an element of an array (empty when out of range).
std::string jsonText(const JsonView& array, std::size_t index);
// The object or array under "data"; null when missing.
const nlohmann::json& jsonData(const nlohmann::json& body);
JsonView jsonData(const JsonView& body);

// Whole text as a number; surrounding spaces allowed, nothing else.
std::optional<std::int64_t> parseWhole(const std::string& text);
std::optional<int> parseInt(const std::string& text);
std::optional<double> parseDecimal(const std::string& text);
std::optional<float> parseFloat(const std::string& text);

// At most seven significant digits, '.' as separator, no grouping, no trailing zeros.
std::string generalForm(float value);
// The same for a 64-bit float, with at most fifteen significant digits.
std::string generalForm64(double value);
// Rounds to the nearest whole number, halves to the even neighbour (any finite size).
double roundHalfEven(double value);
// The nearest int, saturated at the ends of its range (NaN gives 0).
int saturatedInt(double value);

// Throwing forms for handlers: a bad value stops the handler with a clear message.
int requireInt(const std::string& text, const char* what);
float requireFloat(const std::string& text, const char* what);

}  // namespace core
