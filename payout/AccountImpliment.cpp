/*
 * Binds the three add buttons' handler names at wake-up and passes each press on to the current
 * AddAccountPanel; a press while there is no such panel does nothing.
 */
#include "payout/AccountImpliment.h"

#include "payout/AddAccountPanel.h"

namespace payout {

void AccountImpliment::Awake() {
    bindHandler("Add_Upi", [this](const std::string&) { Add_Upi(); });
    bindHandler("Add_Bank", [this](const std::string&) { Add_Bank(); });
    bindHandler("Add_Amazon", [this](const std::string&) { Add_Amazon(); });
}

void AccountImpliment::Add_Upi() {
    if (auto* p = AddAccountPanel::instance) p->OnAddUpi_Click();
}

void AccountImpliment::Add_Bank() {
    if (auto* p = AddAccountPanel::instance) p->OnAddBank_Click();
}

void AccountImpliment::Add_Amazon() {
    if (auto* p = AddAccountPanel::instance) p->OnAddAmazon_Click();
}

}  // namespace payout
