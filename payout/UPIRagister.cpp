/*
 * Supplies the shared registration form with one input, its checks and the posted vpa field.
 */
#include "payout/UPIRagister.h"

#include "core/TextClasses.h"
#include "engine/ui/InputField.h"

namespace payout {

std::vector<engine::InputField*> UPIRagister::wakeInputs() {
    UPI_inputfield = &ref<engine::InputField>("UPI_inputfield");
    return {UPI_inputfield};
}

std::optional<std::string> UPIRagister::check() const {
    const std::string& t = UPI_inputfield->text();
    if (t.empty()) return "Enter your UPI Id";
    // "name@bank" passes; "name" lacks the @ sign, "Name@bank" has an uppercase letter and "my
    // name@bank" a space, so those three are refused.
    if (t.find('@') == std::string::npos || core::containsUppercaseLetter(t) || core::containsWhiteSpace(t))
        return "Please Enter valid UPI Id";
    return std::nullopt;
}

core::FormFields UPIRagister::fields() const { return {{"vpa", UPI_inputfield->text()}}; }

}  // namespace payout
