#pragma once
// A list of records kept as one JSON array under a preference key (money in flight and the like),
// so that it outlives the process. A record that cannot be read is logged and left out; the next
// write drops it.

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "core/Format.h"
#include "core/Services.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace core {

// `fromJson(const nlohmann::json&) -> std::optional<T>`; `what` names the list in the log.
template <class T, class FromJson>
std::vector<T> readStoredList(const char* key, FromJson fromJson, const char* what) {
    std::vector<T> out;
    auto all = parseJson(prefs().getString(key));
    if (!all.is_array()) return out;
    for (const auto& j : all) {
        if (std::optional<T> item = fromJson(j)) out.push_back(std::move(*item));
        else platform::log::error("{}: an entry that cannot be read is dropped", what);
    }
    return out;
}

// `toJson(const T&) -> nlohmann::json`; an empty list removes the key.
template <class T, class ToJson>
void writeStoredList(const char* key, const std::vector<T>& all, ToJson toJson) {
    if (all.empty()) {
        prefs().deleteKey(key);
        return;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& item : all) list.push_back(toJson(item));
    prefs().setString(key, list.dump());
}

}  // namespace core
