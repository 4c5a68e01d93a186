#include "product/Components.h"

#include "engine/ComponentRegistry.h"
#include "ui/Components.h"

namespace product {

void registerComponents(engine::ComponentRegistry& registry) {
    ui::registerComponents(registry);
}

}  // namespace product
