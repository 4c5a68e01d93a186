#pragma once
// Pictures by name for Image sprites: the product stores downloaded or picked picture bytes
// (PNG or JPEG) under a key and sets an Image's `sprite` to that key; the renderer decodes them.

#include <cstdint>
#include <map>
#include <string>

namespace engine {

class Pictures {
public:
    struct Entry {
        std::string bytes;
        std::uint64_t version = 0;  // changes whenever the bytes under the key change
    };

    static void put(const std::string& key, std::string bytes);
    static void remove(const std::string& key);
    static const Entry* find(const std::string& key);
    static void clear();

private:
    static std::map<std::string, Entry>& entries();
};

}  // namespace engine
