/*
 * Adapts the shared account row to UPI ids: thin public methods forward to the base, and the
 * overrides supply what is particular to this kind.
 */
#pragma once
// The row handler of a UPI account.

#include "payout/AccountRow.h"

namespace payout {

class UpiHandler : public AccountRow {
public:
    engine::InputField* Update_Inputfield = nullptr;

    // kUpi fixes the account key, the record id key and the endpoints for the base.
    UpiHandler() : AccountRow(kUpi) {}

    void UPI_Data(int status) { lookup(status); }
    void Set_UPIcell(const std::string& data, int status) { matchRecord(data, status); }
    void Update_ID(const std::string& newUpi, const std::string& ID);
    void Delete_UPI(const Delete_User& _delete) { StartCoroutine(SendDelete(_delete)); }

protected:
    std::optional<std::string> checkUpdate() const override;
    void requestUpdate(const std::string& id) override;
    void startWithdrawal(const nlohmann::json& record) const override;
    void wakeInputs() override;
};

}  // namespace payout
