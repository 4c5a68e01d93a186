#pragma once
// Reading typed values from a component's layout parameters.

#include <nlohmann/json.hpp>
#include <string>

#include "engine/Math.h"

namespace engine {

inline Color colorParam(const nlohmann::json& p, const char* key, Color fallback) {
    auto it = p.find(key);
    if (it == p.end() || !it->is_string()) return fallback;
    return Color::parse(it->get<std::string>());
}

}  // namespace engine
