#pragma once
// The components of the player's match record: the list of finished matches and the replay's bar.

namespace engine {
class ComponentRegistry;
}

namespace matches {

void registerComponents(engine::ComponentRegistry& registry);

}  // namespace matches
