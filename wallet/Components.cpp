#include "wallet/Components.h"

#include "engine/ComponentRegistry.h"
#include "wallet/AddCashDisplay.h"
#include "wallet/Wallet.h"

namespace wallet {

void registerComponents(engine::ComponentRegistry& r) {
    r.add<Wallet>("Wallet");
    r.add<AddCashDisplay>("AddCashDisplay");
}

}  // namespace wallet
