#pragma once
// Registers the leaderboard and league components by the type names layouts use.

namespace engine {
class ComponentRegistry;
}

namespace social {

void registerComponents(engine::ComponentRegistry& registry);

}  // namespace social
