#pragma once
// Registers the payout components by the type names layouts use.

namespace engine {
class ComponentRegistry;
}

namespace payout {

void registerComponents(engine::ComponentRegistry& registry);

}  // namespace payout
