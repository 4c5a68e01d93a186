#pragma once
// Registers the analytics components by the type names layouts use.

namespace engine {
class ComponentRegistry;
}

namespace analytics {

void registerComponents(engine::ComponentRegistry& registry);

}  // namespace analytics
