#pragma once
// Fitting a text to a width: the shortening with an ellipsis that texts with
// `TextOverflow::Ellipsis` get. The renderer supplies the measure (pixels of a text in its font).

#include <functional>
#include <string>
#include <string_view>

namespace engine {

using TextWidth = std::function<float(std::string_view)>;

inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

// `text` when it fits `maxWidth`; else its longest start (whole UTF-8 characters, trailing spaces
// dropped) that fits with the ellipsis after it, or the ellipsis alone.
std::string ellipsize(std::string_view text, float maxWidth, const TextWidth& width);

// The length in bytes of the start of `text` that `ellipsize` keeps before the ellipsis
// (text.size() when the text fits as it is).
std::size_t ellipsisCut(std::string_view text, float maxWidth, const TextWidth& width);

}  // namespace engine
