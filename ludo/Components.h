#pragma once

namespace engine {
class ComponentRegistry;
}

namespace ludo {
// The match screen's components, by the type names that layout files use.
void registerComponents(engine::ComponentRegistry& registry);
}  // namespace ludo
