/*
 * Switches between the withdrawal screen and the three account forms, and publishes itself through
 * instance so that account rows can reach the loader and reload the screen. Awake must resolve the
 * elements before a handler uses them.
 */
#include "payout/AddAccountPanel.h"


namespace payout {

void AddAccountPanel::Awake() {
    Withdrawal_Screen = &refElement("Withdrawal_Screen");
    Main_AddAccountPanel = &refElement("Main_AddAccountPanel");
    Upi_Account = &refElement("Upi_Account");
    Bank_Account = &refElement("Bank_Account");
    Amazon_Account = &refElement("Amazon_Account");
    Loader = &refElement("Loader");
    bindHandler("OnAddUpi_Click", [this](const std::string&) { OnAddUpi_Click(); });
    bindHandler("OnAddBank_Click", [this](const std::string&) { OnAddBank_Click(); });
    bindHandler("OnAddAmazon_Click", [this](const std::string&) { OnAddAmazon_Click(); });
    bindHandler("OnCloseAccount_Click", [this](const std::string&) { OnCloseAccount_Click(); });
}

void AddAccountPanel::OnEnable() {
    // The first enabled panel keeps the role until it is destroyed; a later one doesn't replace
    // it.
    if (!instance) instance = this;
}

void AddAccountPanel::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AddAccountPanel::open(engine::Element& form) {
    Withdrawal_Screen->setActive(false);
    Main_AddAccountPanel->setActive(true);
    // Setting all three on each opening also hides the form left active by an earlier visit.
    for (auto* f : {Upi_Account, Bank_Account, Amazon_Account}) f->setActive(f == &form);
}

void AddAccountPanel::OnCloseAccount_Click() {
    Main_AddAccountPanel->setActive(false);
    Withdrawal_Screen->setActive(true);
}

}  // namespace payout
