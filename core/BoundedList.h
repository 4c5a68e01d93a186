#pragma once
// Lists from outside are shown a page at a time: at most kListPage rows, whatever the answer
// holds. An element that cannot be read is skipped, not the rest of the list.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

namespace core {

inline constexpr std::size_t kListPage = 100;

// Logs what a listing left out: elements it could not read and elements past the page.
void logListed(std::string_view what, std::size_t taken, std::size_t skipped, std::size_t ignored);

// Calls add(element) for the elements of `list` in order until `limit` were taken; add returns
// false for an element it cannot read, which is skipped. A `list` that is no array adds nothing.
// Returns how many were taken.
template <typename Add>
std::size_t addListed(const nlohmann::json& list, std::string_view what, Add&& add, std::size_t limit = kListPage) {
    if (!list.is_array()) return 0;
    std::size_t taken = 0, skipped = 0, seen = 0;
    for (const auto& element : list) {
        if (taken == limit) break;
        ++seen;
        if (add(element)) ++taken;
        else ++skipped;
    }
    logListed(what, taken, skipped, list.size() - seen);
    return taken;
}

}  // namespace core
