/*
 * Runs a payout account row: selecting it, opening its panels, and updating, deleting or
 * withdrawing to its account. Each of these actions starts with a lookup that fetches the kind's
 * records and finds the id of the selected account; the status passed along (0 withdraw, 1 update,
 * 2 delete) decides what follows. Update and delete share acting_, which is held from the lookup
 * until the request is answered or the lookup fails. The kind_ reference supplies endpoints and
 * keys, while subclasses supply the inputs and the update request.
 */
#include "payout/AccountRow.h"

#include "core/Format.h"
#include "engine/Params.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "payout/AddAccountPanel.h"
#include "payout/DeleteConfirmPanel.h"
#include "payout/Withdrawal.h"
#include "platform/Log.h"
#include "ui/ToastPopUpManager.h"

namespace payout {

namespace {

constexpr const char* kNoSuchAccount = "Account not found, please select it again";
constexpr const char* kDeleted = "Account deleted";
constexpr std::size_t kShownDigits = 4;

void showAccountLoader(bool on) {
    if (auto* panel = AddAccountPanel::instance; panel && panel->Loader) panel->Loader->setActive(on);
}

}  // namespace

// Four characters or fewer come back whole, which also keeps the unsigned subtraction below from
// wrapping. "123456789012" becomes eight bullets and "9012".
std::string maskedAccount(const std::string& account) {
    if (account.size() <= kShownDigits) return account;
    std::string out;
    for (std::size_t i = 0; i < account.size() - kShownDigits; ++i) out += "\u2022";
    return out + account.substr(account.size() - kShownDigits);
}

// All three keys are sent whichever kind is deleted; Send_Delete fills just one.
nlohmann::ordered_json Delete_User::toJson() const {
    return {{"vpa_id", vpa_id}, {"banktransfer_id", banktransfer_id}, {"amazon_id", amazon_id}};
}

// A layout parameter that is present but not a string is ignored, and the child path "./field" is
// used.
engine::Element& AccountRow::own(const std::string& field) const {
    auto it = params().find(field);
    return findPath(it != params().end() && it->is_string() ? it->get<std::string>() : "./" + field);
}

void AccountRow::Awake() {
    toggle = &ownComponent<engine::Toggle>("toggle");
    Button_Panel = &own("Button_Panel");
    Update_Panel = &own("Update_Panel");
    BtnPanel_Close = &ownComponent<engine::Button>("Button_Panel/BtnPanel_Close");
    Update = &ownComponent<engine::Button>("Button_Panel/Update");
    Delete = &ownComponent<engine::Button>("Button_Panel/Delete");
    Update_Close = &ownComponent<engine::Button>("Update_Panel/Update_Close");
    Update_Done = &ownComponent<engine::Button>("Update_Panel/Update_Done");
    label_ = toggle->element().getComponentInChildren<engine::Text>();
    // Failing here keeps setAccount and OnDeleteClick from dereferencing a null label later.
    if (!label_) throw engine::LayoutError(describe() + ": the toggle of the row needs a label text");
    wakeInputs();
}

void AccountRow::Start() {
    BtnPanel_Close->onClick.add("BtnPanel_Close", "", [this] { Button_Panel->setActive(false); });
    Update_Close->onClick.add("Update_Close", "", [this] { Update_Panel->setActive(false); });
    Update_Done->onClick.add("OnUpdateDoneClick", "", [this] { OnUpdateDoneClick(); });
    Update->onClick.add("OnUpdateClick", "", [this] { OnUpdateClick(); });
    Delete->onClick.add("OnDeleteClick", "", [this] { OnDeleteClick(); });
    toggle->onValueChanged.add("OnToggleChanged", "", [this](bool on) { OnToggleChanged(on); });
}

void AccountRow::OnToggleChanged(bool on) {
    if (!on) {
        Button_Panel->setActive(false);
        Update_Panel->setActive(false);
        return;
    }
    Button_Panel->setActive(true);
    // The lookup compares against this copy, so it takes the full account and not the label, which
    // may be masked.
    SelectedUser = account_;
}

void AccountRow::setAccount(const std::string& account) {
    account_ = account;
    // Kinds are told apart by address, so a row must be built with the shared kUpi, kBank or
    // kAmazon object; a copy would go unrecognised and show a bank number unmasked.
    label_->text = &kind_ == &kBank ? maskedAccount(account) : account;
}

void AccountRow::OnUpdateClick() {
    Button_Panel->setActive(false);
    Update_Panel->setActive(true);
}

void AccountRow::OnUpdateDoneClick() {
    if (acting_) return;
    // Inputs are checked before acting_ is taken, so a rejected entry can be corrected and pressed
    // again.
    if (auto problem = checkUpdate()) {
        ui::ToastPopUpManager::PopUp(*problem);
        return;
    }
    lookup(1);
    showAccountLoader(true);
}

void AccountRow::OnDeleteClick() {
    if (acting_) return;
    auto* confirm = DeleteConfirmPanel::instance;
    if (!confirm) return ConfirmedDelete();
    // The row may be destroyed while the question is open; the weak handle is tested before this
    // is used.
    auto self = element().weak();
    confirm->ask(label_->text, [this, self] {
        if (self) ConfirmedDelete();
    });
}

void AccountRow::ConfirmedDelete() {
    // Tested again because an update may have started between the question and its confirmation.
    if (acting_) return;
    lookup(2);
    showAccountLoader(true);
}

void AccountRow::lookup(int status) {
    // Status 0 doesn't take acting_; its end is reported to Withdrawal instead, in endAction.
    if (status != 0) acting_ = true;
    action_ = status;
    StartCoroutine(Lookup(status));
}

engine::Routine AccountRow::Lookup(int status) {
    auto res = co_await core::Backend::get(kind_.find);  // a failure shows "Something Went Wrong!"
    if (!res.ok) {
        endAction(status);
        co_return;
    }
    matchRecord(res.body, status);
}

// Compares each record's text under the kind's account key with SelectedUser and stops at the
// first equal one, so of duplicates the earlier is used. A reply whose data isn't an array ends
// like an account that wasn't found.
void AccountRow::matchRecord(const std::string& data, int status) {
    auto body = core::parseJson(data);
    const auto& list = core::jsonData(body);
    // Points into the parsed reply, so it is valid only within this call.
    const nlohmann::json* match = nullptr;
    if (list.is_array())
        for (auto& record : list)
            if (core::jsonText(record, std::string(kind_.accountKey)) == SelectedUser) {
                match = &record;
                break;
            }
    if (!match) {
        // The account was changed or removed meanwhile: say so and end the action.
        ui::ToastPopUpManager::PopUp(kNoSuchAccount);
        endAction(status);
        return;
    }
    SelectedUser_ID = core::jsonText(*match, "_id");
    // For update and delete acting_ stays held here, as a second request follows; actionAnswered
    // releases it.
    switch (status) {
        case 0: startWithdrawal(*match); break;
        case 1: requestUpdate(SelectedUser_ID); break;
        default: Send_Delete(SelectedUser_ID); break;
    }
}

// Ends an action that stopped at the lookup, before any update or delete request was sent.
void AccountRow::endAction(int status) {
    if (status == 0) {
        if (auto* w = Withdrawal::instance) w->lookupEnded();
        return;
    }
    acting_ = false;
    showAccountLoader(false);
}

void AccountRow::Send_Delete(const std::string& ID) {
    Delete_User body;
    if (&kind_ == &kUpi) body.vpa_id = ID;
    else if (&kind_ == &kBank) body.banktransfer_id = ID;
    else body.amazon_id = ID;
    StartCoroutine(SendDelete(std::move(body)));
}

// The fields are taken by value so that they live in the coroutine while it waits for the answer.
engine::Routine AccountRow::SendUpdate(core::FormFields fields) {
    actionAnswered((co_await core::Backend::postForm(kind_.update, fields)).ok);
}

engine::Routine AccountRow::SendDelete(Delete_User body) {
    actionAnswered((co_await core::Backend::deleteJson(kind_.remove, body.toJson())).ok);
}

void AccountRow::actionAnswered(bool ok) {
    acting_ = false;
    if (!ok) {
        Button_Panel->setActive(false);
        Update_Panel->setActive(false);
        showAccountLoader(false);
        return;
    }
    // Update and delete both end here; action_ remembers which one it was.
    if (action_ == 2) ui::ToastPopUpManager::PopUp(kDeleted);
    // Re-showing the screen reloads it; its load hides the busy indicator at the end.
    if (auto* panel = AddAccountPanel::instance) {
        panel->Withdrawal_Screen->setActive(false);
        panel->Withdrawal_Screen->setActive(true);
    }
}

}  // namespace payout
