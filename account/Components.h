#pragma once
// Registers the account components by the type names layouts use.

namespace engine {
class ComponentRegistry;
}

namespace account {

void registerComponents(engine::ComponentRegistry& registry);

}  // namespace account
