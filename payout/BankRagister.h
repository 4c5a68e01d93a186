#pragma once
// The registration form of a bank account: account number and IFSC.

#include "payout/RegistrationForm.h"

namespace payout {

class BankRagister : public RegistrationForm {
public:
    engine::InputField* AccountNo_inputfield = nullptr;
    engine::InputField* IFSC_inputfield = nullptr;
    BankRagister() : RegistrationForm(core::endpoints::BankRegister) {}

protected:
    std::vector<engine::InputField*> wakeInputs() override;
    std::optional<std::string> check() const override;
    core::FormFields fields() const override;
};

}  // namespace payout
