/*
 * Ties the payout component classes to the names by which layouts create them.
 */
#include "payout/Components.h"

#include "engine/ComponentRegistry.h"
#include "payout/AccountImpliment.h"
#include "payout/AddAccountPanel.h"
#include "payout/AmazonRagister.h"
#include "payout/AmazoncellHandler.h"
#include "payout/BankRagister.h"
#include "payout/BankcellHandler.h"
#include "payout/DeleteConfirmPanel.h"
#include "payout/UPIRagister.h"
#include "payout/UpiHandler.h"
#include "payout/Withdrawal.h"
#include "payout/WithdrawalScreen.h"

namespace payout {

// The strings have to match the layouts letter for letter, unusual spellings included, so renaming
// a class must not change its string. AccountRow and RegistrationForm are absent because they are
// abstract; their concrete subclasses are registered instead.
void registerComponents(engine::ComponentRegistry& r) {
    r.add<WithdrawalScreen>("WithdrawalScreen");
    r.add<Withdrawal>("Withdrawal");
    r.add<AddAccountPanel>("AddAccountPanel");
    r.add<AccountImpliment>("AccountImpliment");
    r.add<UPIRagister>("UPIRagister");
    r.add<BankRagister>("BankRagister");
    r.add<AmazonRagister>("AmazonRagister");
    r.add<UpiHandler>("UpiHandler");
    r.add<BankcellHandler>("BankcellHandler");
    r.add<AmazoncellHandler>("AmazoncellHandler");
    r.add<DeleteConfirmPanel>("DeleteConfirmPanel");
}

}  // namespace payout
