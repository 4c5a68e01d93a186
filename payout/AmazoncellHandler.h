/*
 * Adapts the shared account row to mobile numbers: thin public methods forward to the base, and
 * the overrides supply the input, checks, update body and withdrawal call.
 */
#pragma once
// The row handler of an Amazon Pay number.

#include "payout/AccountRow.h"

namespace payout {

class AmazoncellHandler : public AccountRow {
public:
    // Set by wakeInputs, which must run before the update methods read it.
    engine::InputField* Update_Inputfield = nullptr;

    AmazoncellHandler() : AccountRow(kAmazon) {}

    void Amazon_Data(int status) { lookup(status); }
    void Set_Amazoncell(const std::string& data, int status) { matchRecord(data, status); }
    void Update_ID(const std::string& newMobile, const std::string& ID);
    void Delete_Amazon(const Delete_User& _delete) { StartCoroutine(SendDelete(_delete)); }

protected:
    std::optional<std::string> checkUpdate() const override;
    void requestUpdate(const std::string& id) override;
    void startWithdrawal(const nlohmann::json& record) const override;
    void wakeInputs() override;
};

}  // namespace payout
