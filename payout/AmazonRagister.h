#pragma once
// The registration form of an Amazon Pay mobile number.

#include "payout/RegistrationForm.h"

namespace payout {

class AmazonRagister : public RegistrationForm {
public:
    engine::InputField* Contact_inputfield = nullptr;
    AmazonRagister() : RegistrationForm(core::endpoints::AmazonRegister) {}

protected:
    std::vector<engine::InputField*> wakeInputs() override;
    std::optional<std::string> check() const override;
    core::FormFields fields() const override;
};

}  // namespace payout
