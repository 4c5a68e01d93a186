#pragma once
// The row handler of a bank account: the update carries the account number and the IFSC.

#include "payout/AccountRow.h"

namespace payout {

class BankcellHandler : public AccountRow {
public:
    engine::InputField* Account_Inputfield = nullptr;
    engine::InputField* IFSC_Inputfield = nullptr;

    BankcellHandler() : AccountRow(kBank) {}

    void Bank_Data(int status) { lookup(status); }
    void Set_Bankcell(const std::string& data, int status) { matchRecord(data, status); }
    void Update_Bank(const std::string& ID, const std::string& AccountNO, const std::string& newIFSC);
    void Delete_Bank(const Delete_User& _delete) { StartCoroutine(SendDelete(_delete)); }

protected:
    std::optional<std::string> checkUpdate() const override;
    void requestUpdate(const std::string& id) override;
    void startWithdrawal(const nlohmann::json& record) const override;
    void wakeInputs() override;
};

}  // namespace payout
