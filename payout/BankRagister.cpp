/*
 * Supplies the shared registration form with two inputs, their checks and the posted bankAccount
 * and ifsc fields.
 */
#include "payout/BankRagister.h"

#include "core/TextClasses.h"
#include "engine/ui/InputField.h"

namespace payout {

std::vector<engine::InputField*> BankRagister::wakeInputs() {
    AccountNo_inputfield = &ref<engine::InputField>("AccountNo_inputfield");
    IFSC_inputfield = &ref<engine::InputField>("IFSC_inputfield");
    // The base empties the returned inputs on each activation; one left out would keep its old
    // text.
    return {AccountNo_inputfield, IFSC_inputfield};
}

std::optional<std::string> BankRagister::check() const {
    const std::string& account = AccountNo_inputfield->text();
    const std::string& ifsc = IFSC_inputfield->text();
    // Only the first problem is reported: with both inputs empty the toast asks for the account
    // number, and the IFSC is reached once that passes.
    if (account.empty()) return "Enter your Bank Account Number";
    if (core::containsWhiteSpace(account)) return "Enter valid Bank Account Number";
    if (ifsc.empty()) return "Enter your Bank IFSC Code";
    if (core::containsWhiteSpace(ifsc)) return "Enter valid Bank IFSC Code";
    return std::nullopt;
}

core::FormFields BankRagister::fields() const {
    return {{"bankAccount", AccountNo_inputfield->text()}, {"ifsc", IFSC_inputfield->text()}};
}

}  // namespace payout
