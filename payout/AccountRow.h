#pragma once
// What the three account-row handlers share: the row's selection and its button and update
// panels, the account lookup that every row action goes through (re-read the kind's list,
// take the first record whose account equals the row's), and the update and delete requests.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/Backend.h"
#include "engine/Component.h"
#include "payout/PayoutKind.h"

namespace engine {
class Button;
class InputField;
class Text;
class Toggle;
}  // namespace engine

namespace payout {

// The body of a delete request: only the kind's id is set, the other two are empty strings.
struct Delete_User {
    std::string vpa_id;
    std::string banktransfer_id;
    std::string amazon_id;
    nlohmann::ordered_json toJson() const;
};

// A bank account number as shown: every character but the last four replaced by a bullet.
std::string maskedAccount(const std::string& account);

class AccountRow : public engine::Component {
public:
    engine::Toggle* toggle = nullptr;
    engine::Element* Button_Panel = nullptr;
    engine::Element* Update_Panel = nullptr;
    engine::Button* BtnPanel_Close = nullptr;
    engine::Button* Update_Close = nullptr;
    engine::Button* Update = nullptr;
    engine::Button* Delete = nullptr;
    engine::Button* Update_Done = nullptr;
    std::string SelectedUser;
    std::string SelectedUser_ID;

    void Awake() override;
    void Start() override;

    engine::Text& label() const { return *label_; }
    // The row's account: kept whole for the requests, shown masked where the kind asks for it.
    void setAccount(const std::string& account);
    const std::string& account() const { return account_; }
    void OnToggleChanged(bool on);
    void OnUpdateClick();
    void OnUpdateDoneClick();
    void OnDeleteClick();  // asks first; the delete goes out once confirmed
    void ConfirmedDelete();
    // The lookup with status 0: the withdrawal to this row's account.
    virtual void LoadData() { lookup(0); }

protected:
    explicit AccountRow(const PayoutKind& kind) : kind_(kind) {}

    // The first failed check of the update inputs as its toast; none: valid.
    virtual std::optional<std::string> checkUpdate() const = 0;
    // Sends the update of record `id` with the update inputs' texts.
    virtual void requestUpdate(const std::string& id) = 0;
    virtual void startWithdrawal(const nlohmann::json& record) const = 0;
    virtual void wakeInputs() = 0;

    // Finds an element of the row: the layout parameter of that name, else the child path.
    engine::Element& own(const std::string& field) const;
    template <typename T>
    T& ownComponent(const std::string& field) const;

    void lookup(int status);
    void matchRecord(const std::string& data, int status);
    void Send_Delete(const std::string& ID);
    engine::Routine Lookup(int status);
    engine::Routine SendUpdate(core::FormFields fields);
    engine::Routine SendDelete(Delete_User body);

    const PayoutKind& kind_;

private:
    void endAction(int status);
    void actionAnswered(bool ok);
    engine::Text* label_ = nullptr;
    std::string account_;
    bool acting_ = false;  // an update or a delete is under way: one per press
    int action_ = 0;       // the lookup status of the action under way
};

template <typename T>
T& AccountRow::ownComponent(const std::string& field) const {
    engine::Element& e = own(field);
    if (auto* t = e.getComponent<T>()) return *t;
    throw engine::LayoutError(describe() + ": element '" + e.path() + "' for '" + field + "' lacks the needed component");
}

}  // namespace payout
