#pragma once
// Makes components by the type names that layout files use.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Component.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <typename T>
    void add(const std::string& type) {
        factories_[type] = [] { return std::make_unique<T>(); };
    }
    void add(const std::string& type, Factory f) { factories_[type] = std::move(f); }
    bool has(const std::string& type) const { return factories_.count(type) != 0; }
    std::unique_ptr<Component> create(const std::string& type) const;

private:
    std::map<std::string, Factory> factories_;
};

// The engine's own kinds: Image, Text, Button, BackKey, InputField, Toggle, ToggleGroup, ProgressBar,
// ScrollList, Camera, Animator, WorldSpace.
void registerEngineComponents(ComponentRegistry& registry);

}  // namespace engine
