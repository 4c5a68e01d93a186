/*
 * Ties six component classes to the names that layouts look them up by; PaymentSheet is absent
 * because it is a PaymentSdk, not a component, and its view sits on the prefab.
 */
#include "wallet/Components.h"

#include "engine/ComponentRegistry.h"
#include "wallet/AddCashDisplay.h"
#include "wallet/AddCashPanel.h"
#include "wallet/CashfreePayment.h"
#include "wallet/PaymentSheet.h"
#include "wallet/TransactionsPanel.h"
#include "wallet/Wallet.h"

namespace wallet {

void registerComponents(engine::ComponentRegistry& r) {
    r.add<Wallet>("Wallet");
    r.add<AddCashDisplay>("AddCashDisplay");
    r.add<AddCashPanel>("AddCashPanel");
    r.add<CashfreePayment>("CashfreePayment");
    r.add<TransactionsPanel>("TransactionsPanel");
    r.add<PaymentSheetView>("PaymentSheetView");
}

}  // namespace wallet
