#pragma once
// Registers the lobby components by the type names layouts use.

namespace engine {
class ComponentRegistry;
}

namespace lobby {

void registerComponents(engine::ComponentRegistry& registry);

}  // namespace lobby
