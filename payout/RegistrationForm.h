#pragma once
// What the three registration forms share: empty inputs and a hidden busy indicator on each
// activation, one request per press that passes the checks, and the way back to the
// withdrawal screen once the backend has it.

#include <optional>
#include <string>
#include <vector>

#include "core/Backend.h"
#include "engine/Component.h"

namespace engine {
class InputField;
}

namespace payout {

class RegistrationForm : public engine::Component {
public:
    engine::Element* Loader = nullptr;
    engine::Element* Withdraw_Panel = nullptr;
    engine::Element* AddAccountPanel = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnAddButton_Click();
    bool registering() const { return registering_; }

protected:
    explicit RegistrationForm(const core::Endpoint& endpoint) : endpoint_(endpoint) {}
    // The form's inputs, found when it wakes.
    virtual std::vector<engine::InputField*> wakeInputs() = 0;
    // The first failed check as its toast; none: valid.
    virtual std::optional<std::string> check() const = 0;
    virtual core::FormFields fields() const = 0;

private:
    engine::Routine Register(core::FormFields fields);
    const core::Endpoint& endpoint_;
    std::vector<engine::InputField*> inputs_;
    bool registering_ = false;
};

}  // namespace payout
