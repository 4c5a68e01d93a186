/*
 * Fills in the account row for UPI ids: it finds the edit input, checks the new id, builds the
 * update body and passes the selected id to the withdrawal form.
 */
#include "payout/UpiHandler.h"

#include "core/TextClasses.h"
#include "engine/ui/InputField.h"
#include "payout/Withdrawal.h"

namespace payout {

void UpiHandler::wakeInputs() { Update_Inputfield = &ownComponent<engine::InputField>("Update_Panel/Update_Inputfield"); }

std::optional<std::string> UpiHandler::checkUpdate() const {
    const std::string& t = Update_Inputfield->text();
    if (t.empty()) return "Enter your UPI Id";
    // The same rule as in UPIRagister::check; change both together, or an id could be registered
    // but not re-entered here.
    if (t.find('@') == std::string::npos || core::containsUppercaseLetter(t) || core::containsWhiteSpace(t))
        return "Please Enter valid UPI Id";
    return std::nullopt;
}

void UpiHandler::requestUpdate(const std::string& id) { Update_ID(Update_Inputfield->text(), id); }

void UpiHandler::Update_ID(const std::string& newUpi, const std::string& ID) {
    StartCoroutine(SendUpdate({{"vpa_id", ID}, {"vpa", newUpi}}));
}

void UpiHandler::startWithdrawal(const nlohmann::json&) const {
    if (auto* w = Withdrawal::instance) w->startWithdrawal_UPI(SelectedUser);
}

}  // namespace payout
