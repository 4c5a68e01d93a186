#pragma once
// Registers the wallet components by the type names layouts use.

namespace engine {
class ComponentRegistry;
}

namespace wallet {

void registerComponents(engine::ComponentRegistry& registry);

}  // namespace wallet
