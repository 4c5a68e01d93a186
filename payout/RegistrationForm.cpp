/*
 * Drives one registration from button press to answer: the subclass checks its inputs and builds
 * the fields, then Register posts them. Success leads back to the withdrawal panel, while failure
 * leaves the form open with its inputs for another try.
 */
#include "payout/RegistrationForm.h"

#include "core/Format.h"
#include "engine/ui/InputField.h"
#include "ui/ToastPopUpManager.h"

namespace payout {

void RegistrationForm::Awake() {
    Loader = &refElement("Loader");
    Withdraw_Panel = &refElement("Withdraw_Panel");
    AddAccountPanel = &refElement("AddAccountPanel");
    inputs_ = wakeInputs();
    bindHandler("OnAddButton_Click", [this](const std::string&) { OnAddButton_Click(); });
}

void RegistrationForm::OnEnable() {
    // Leaving the form stopped any request of the last visit; a new visit starts idle.
    registering_ = false;
    Loader->setActive(false);
    for (auto* input : inputs_) input->setText("");
}

void RegistrationForm::OnAddButton_Click() {
    if (registering_) return;
    // A failed check returns before registering_ is set, so the button keeps working.
    if (auto problem = check()) {
        ui::ToastPopUpManager::PopUp(*problem);
        return;
    }
    registering_ = true;
    StartCoroutine(Register(fields()));
}

engine::Routine RegistrationForm::Register(core::FormFields fields) {
    Loader->setActive(true);
    // Clearing the toast on a copy leaves the shared endpoint intact, and its text is still read
    // from there below.
    core::Endpoint quiet = endpoint_;  // the failure toast is shown here, with the backend's reason
    quiet.failureToast = {};
    auto res = co_await core::Backend::postForm(quiet, fields);
    registering_ = false;
    Loader->setActive(false);
    if (!res.ok) {
        std::string why = core::logExcerpt(core::jsonText(core::parseJson(res.body), "msg"), 120);
        std::string toast(endpoint_.failureToast);
        // A reason is appended after a colon; without one the endpoint's toast stands alone.
        ui::ToastPopUpManager::PopUp(why.empty() ? toast : toast + ": " + why);
        co_return;
    }
    Withdraw_Panel->setActive(true);
    element().setActive(false);
    AddAccountPanel->setActive(false);
}

}  // namespace payout
