#pragma once

namespace engine {
class ComponentRegistry;
}

namespace product {
// Every component of the product, by the type names that layout files use.
void registerComponents(engine::ComponentRegistry& registry);
}  // namespace product
