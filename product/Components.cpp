/*
 * Hands one registry to each feature module in turn, so that a layout can name components from
 * different modules side by side. A module left out of this list adds none of its type names to
 * the product through here.
 */
#include "product/Components.h"

#include "account/Components.h"
#include "analytics/Components.h"
#include "engine/ComponentRegistry.h"
#include "lobby/Components.h"
#include "ludo/Components.h"
#include "matches/Components.h"
#include "payout/Components.h"
#include "social/Components.h"
#include "ui/Components.h"
#include "wallet/Components.h"

namespace product {

void registerComponents(engine::ComponentRegistry& registry) {
    ui::registerComponents(registry);
    account::registerComponents(registry);
    lobby::registerComponents(registry);
    wallet::registerComponents(registry);
    payout::registerComponents(registry);
    social::registerComponents(registry);
    ludo::registerComponents(registry);
    analytics::registerComponents(registry);
    matches::registerComponents(registry);
}

}  // namespace product
