#pragma once

namespace engine {
class ComponentRegistry;
}

namespace ui {
// The presentation components and the channel, by the names layouts use.
void registerComponents(engine::ComponentRegistry& registry);
}  // namespace ui
