/*
 * Fills in the account row for bank accounts, where an update always carries both the account
 * number and the IFSC. checkUpdate vets the two inputs, requestUpdate hands them on with the
 * record id, and startWithdrawal passes the selected account to the withdrawal form.
 */
#include "payout/BankcellHandler.h"

#include "core/Format.h"
#include "core/TextClasses.h"
#include "engine/ui/InputField.h"
#include "payout/Withdrawal.h"

namespace payout {

void BankcellHandler::wakeInputs() {
    Account_Inputfield = &ownComponent<engine::InputField>("Update_Panel/Account_Inputfield");
    IFSC_Inputfield = &ownComponent<engine::InputField>("Update_Panel/IFSC_Inputfield");
}

std::optional<std::string> BankcellHandler::checkUpdate() const {
    const std::string& account = Account_Inputfield->text();
    const std::string& ifsc = IFSC_Inputfield->text();
    if (account.empty()) return "Please Enter you Account Number for Update!";
    if (core::containsWhiteSpace(account)) return "Enter valid Bank Account Number";
    if (ifsc.empty()) return "Please Enter you IFSC for Update!";
    if (core::containsWhiteSpace(ifsc)) return "Enter valid Bank IFSC Code";
    return std::nullopt;
}

void BankcellHandler::requestUpdate(const std::string& id) {
    Update_Bank(id, Account_Inputfield->text(), IFSC_Inputfield->text());
}

void BankcellHandler::Update_Bank(const std::string& ID, const std::string& AccountNO, const std::string& newIFSC) {
    // The id key has to agree with kBank.idKey, which names the same banktransfer_id.
    StartCoroutine(SendUpdate({{"banktransfer_id", ID}, {"bankAccount", AccountNO}, {"ifsc", newIFSC}}));
}

void BankcellHandler::startWithdrawal(const nlohmann::json& record) const {
    // SelectedUser goes out as the account number alone, so the IFSC is taken from the record.
    // With no live withdrawal form nothing is sent.
    if (auto* w = Withdrawal::instance) w->startWithdrawal_Bank(SelectedUser, core::jsonText(record, "ifsc"), SelectedUser_ID);
}

}  // namespace payout
