#include "engine/ui/TextFit.h"

#include <vector>

namespace engine {

namespace {
bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte offsets where a UTF-8 character starts, and the end.
std::vector<std::size_t> characterBoundaries(std::string_view text) {
    std::vector<std::size_t> cuts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!continuationByte(text[i])) cuts.push_back(i);
    cuts.push_back(text.size());
    return cuts;
}

std::size_t withoutTrailingSpaces(std::string_view text, std::size_t end) {
    while (end > 0 && text[end - 1] == ' ') --end;
    return end;
}
}  // namespace

std::size_t ellipsisCut(std::string_view text, float maxWidth, const TextWidth& width) {
    if (width(text) <= maxWidth) return text.size();
    auto cuts = characterBoundaries(text);
    auto fits = [&](std::size_t end) {
        std::string candidate(text.substr(0, withoutTrailingSpaces(text, end)));
        candidate += kEllipsis;
        return width(candidate) <= maxWidth;
    };
    // Widths grow with the start's length: the longest start that fits, by bisection.
    std::size_t lo = 0, hi = cuts.size() - 1;  // cuts[lo] fits (the empty start counts as fitting)
    while (lo < hi) {
        std::size_t mid = (lo + hi + 1) / 2;
        if (fits(cuts[mid])) lo = mid;
        else hi = mid - 1;
    }
    return withoutTrailingSpaces(text, cuts[lo]);
}

std::string ellipsize(std::string_view text, float maxWidth, const TextWidth& width) {
    std::size_t keep = ellipsisCut(text, maxWidth, width);
    if (keep == text.size()) return std::string(text);
    std::string out(text.substr(0, keep));
    out += kEllipsis;
    return out;
}

}  // namespace engine
