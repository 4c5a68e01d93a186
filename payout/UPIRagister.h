#pragma once
// The registration form of a UPI id.

#include "payout/RegistrationForm.h"

namespace payout {

class UPIRagister : public RegistrationForm {
public:
    engine::InputField* UPI_inputfield = nullptr;
    UPIRagister() : RegistrationForm(core::endpoints::VpaRegister) {}

protected:
    std::vector<engine::InputField*> wakeInputs() override;
    std::optional<std::string> check() const override;
    core::FormFields fields() const override;
};

}  // namespace payout
