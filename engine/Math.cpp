/*
 * Converts hex colour text to float channels and rejects malformed text with an exception.
 */
#include "engine/Math.h"

#include <stdexcept>

namespace engine {

Color Color::parse(const std::string& hex) {
    if (hex.size() != 7 && hex.size() != 9) throw std::invalid_argument("colour must be #rrggbb[aa]: " + hex);
    if (hex[0] != '#') throw std::invalid_argument("colour must start with #: " + hex);
    // For "#ff8000" the channels are 255, 128 and 0, giving 1.0, about 0.502 and 0. "1g" stops
    // after one digit and throws.
    auto channel = [&](std::size_t at) {
        std::size_t used = 0;
        int v = std::stoi(hex.substr(at, 2), &used, 16);
        if (used != 2) throw std::invalid_argument("bad colour: " + hex);
        return v / 255.0f;
    };
    Color c{channel(1), channel(3), channel(5), 1.0f};
    if (hex.size() == 9) c.a = channel(7);
    return c;
}

}  // namespace engine
