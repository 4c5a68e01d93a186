/*
 * Keeps picture bytes in one process-wide map and stamps each put with a version.
 */
#include "engine/Pictures.h"

namespace engine {

namespace {
// Shared by all keys and not reset by remove or clear, so a key stored again gets a new version.
std::uint64_t gLastVersion = 0;
}

std::map<std::string, Pictures::Entry>& Pictures::entries() {
    static std::map<std::string, Entry> e;
    return e;
}

void Pictures::put(const std::string& key, std::string bytes) { entries()[key] = {std::move(bytes), ++gLastVersion}; }

void Pictures::remove(const std::string& key) { entries().erase(key); }

const Pictures::Entry* Pictures::find(const std::string& key) {
    auto it = entries().find(key);
    return it == entries().end() ? nullptr : &it->second;
}

void Pictures::clear() { entries().clear(); }

}  // namespace engine
