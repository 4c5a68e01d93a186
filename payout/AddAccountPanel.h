#pragma once
// The switchboard between the withdrawal screen and the three registration forms; the back
// key leaves a form for the withdrawal screen and that for the wallet.

#include "engine/Component.h"

namespace payout {

class AddAccountPanel : public engine::Component {
public:
    static inline AddAccountPanel* instance = nullptr;

    engine::Element* Withdrawal_Screen = nullptr;
    engine::Element* Main_AddAccountPanel = nullptr;
    engine::Element* Upi_Account = nullptr;
    engine::Element* Bank_Account = nullptr;
    engine::Element* Amazon_Account = nullptr;
    engine::Element* Loader = nullptr;  // the withdrawal screen's busy indicator

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void OnAddUpi_Click() { open(*Upi_Account); }
    void OnAddBank_Click() { open(*Bank_Account); }
    void OnAddAmazon_Click() { open(*Amazon_Account); }
    // A form's close control: back to the withdrawal screen without registering.
    void OnCloseAccount_Click();

private:
    void open(engine::Element& form);
};

}  // namespace payout
