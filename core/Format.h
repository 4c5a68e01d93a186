#pragma once
// The helpers every screen needs: JSON fields read as text, number parsing with failure,
// the general form of a 32-bit float, rounding half to even.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace core {

// The text of a field: a string as is, a number or bool as its JSON text; missing, null or a
// non-object parent reads as empty text.
std::string jsonText(const nlohmann::json& object, const std::string& key);
// The same for an element of an array (empty when out of range).
std::string jsonText(const nlohmann::json& array, std::size_t index);
// The object or array under "data"; null when missing.
const nlohmann::json& jsonData(const nlohmann::json& body);

// Whole text as a number; surrounding spaces allowed, nothing else.
std::optional<std::int64_t> parseWhole(const std::string& text);
std::optional<int> parseInt(const std::string& text);
std::optional<double> parseDecimal(const std::string& text);
std::optional<float> parseFloat(const std::string& text);

// At most seven significant digits, '.' as separator, no grouping, no trailing zeros.
std::string generalForm(float value);
// Rounds to the nearest whole number, halves to the even neighbour.
std::int64_t roundHalfEven(double value);

// Throwing forms for handlers: a bad value stops the handler with a clear message.
int requireInt(const std::string& text, const char* what);
float requireFloat(const std::string& text, const char* what);

}  // namespace core
