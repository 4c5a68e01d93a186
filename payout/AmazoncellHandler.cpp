/*
 * Fills in the account row for mobile numbers: it finds the edit input, checks the new number,
 * builds the update body and passes the selected number to the withdrawal form.
 */
#include "payout/AmazoncellHandler.h"

#include "core/TextClasses.h"
#include "engine/ui/InputField.h"
#include "payout/Withdrawal.h"

namespace payout {

void AmazoncellHandler::wakeInputs() {
    Update_Inputfield = &ownComponent<engine::InputField>("Update_Panel/Update_Inputfield");
}

std::optional<std::string> AmazoncellHandler::checkUpdate() const {
    const std::string& t = Update_Inputfield->text();
    if (t.empty()) return "Please Enter new Mobile for Update!";
    if (core::containsWhiteSpace(t)) return "Enter valid Mobile Number";
    return std::nullopt;
}

// Both arguments are strings, so a swapped order would compile; the new number goes first, the
// record id second.
void AmazoncellHandler::requestUpdate(const std::string& id) { Update_ID(Update_Inputfield->text(), id); }

void AmazoncellHandler::Update_ID(const std::string& newMobile, const std::string& ID) {
    StartCoroutine(SendUpdate({{"amazon_id", ID}, {"mobileNo", newMobile}}));
}

void AmazoncellHandler::startWithdrawal(const nlohmann::json&) const {
    // Without a live withdrawal form the call does nothing.
    if (auto* w = Withdrawal::instance) w->startWithdrawal_Amazon(SelectedUser);
}

}  // namespace payout
