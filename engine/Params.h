#pragma once
// A component's settings from its layout: a JSON object, read with nlohmann's interface
// (`value`, `find`, `contains`). A file that reads parameters includes this header; the
// component header itself stays free of the JSON library, which most of its includers never use.

#include <nlohmann/json.hpp>
#include <utility>

namespace engine {

class Params : public nlohmann::json {
public:
    Params() : nlohmann::json(nlohmann::json::object()) {}
    // Implicit, so that setParams takes a json value or a braced list of key-value pairs.
    Params(nlohmann::json j) : nlohmann::json(std::move(j)) {}
    Params(nlohmann::json::initializer_list_t init) : nlohmann::json(init) {}
};

}  // namespace engine
