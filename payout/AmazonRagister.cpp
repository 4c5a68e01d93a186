/*
 * Supplies the shared registration form with one input, its checks and the posted mobileNo field.
 */
#include "payout/AmazonRagister.h"

#include "core/TextClasses.h"
#include "engine/ui/InputField.h"

namespace payout {

std::vector<engine::InputField*> AmazonRagister::wakeInputs() {
    Contact_inputfield = &ref<engine::InputField>("Contact_inputfield");
    return {Contact_inputfield};
}

std::optional<std::string> AmazonRagister::check() const {
    const std::string& t = Contact_inputfield->text();
    // Emptiness is tested before whitespace so that each gets its own toast; "98 765" gets past
    // this line and is refused by the next.
    if (t.empty()) return "Enter your Mobile Number";
    if (core::containsWhiteSpace(t)) return "Enter valid Mobile Number";
    return std::nullopt;
}

core::FormFields AmazonRagister::fields() const { return {{"mobileNo", Contact_inputfield->text()}}; }

}  // namespace payout
