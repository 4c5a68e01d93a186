#pragma once
// Unicode character classes of UTF-8 text, the same on every platform: the uppercase letters
// (general category Lu) and white space (space separators, line and paragraph separators,
// U+0009..U+000D and U+0085). A malformed byte counts as neither.

#include <string_view>

namespace core {

bool isUppercaseLetter(char32_t c);
bool isWhiteSpace(char32_t c);

bool containsUppercaseLetter(std::string_view utf8);
bool containsWhiteSpace(std::string_view utf8);

}  // namespace core
