#include "payout/Withdrawal.h"

#include "core/Format.h"
#include "core/Services.h"
#include "core/StoredMoney.h"
#include "engine/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "lobby/MenuManager.h"
#include "payout/AccountRow.h"
#include "payout/WithdrawalScreen.h"
#include "platform/DeviceServices.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "ui/ToastPopUpManager.h"

namespace payout {

namespace {

bool profileComplete() {
    for (const char* key : {"UserName", "Email", "Address", "City", "State", "Country"})
        if (core::prefs().getString(key).empty()) return false;
    return true;
}

// The row handler that carries a selection toggle: on the toggle's element or above it.
AccountRow* rowOf(engine::Toggle& t) {
    for (engine::Element* e = &t.element(); e; e = e->parent())
        if (auto* row = e->getComponent<AccountRow>()) return row;
    return nullptr;
}

// An accepted answer ("err" "0") adds the amount to today's total.
void addIfAccepted(const nlohmann::json& body, std::int64_t amount) {
    if (core::jsonText(body, "err") != "0") return;
    core::storeFloatAmount("AmountWithdraw", core::storedFloatAmount("AmountWithdraw") + core::Money::fromRupees(amount));
}

}  // namespace

std::string withdrawalWarning(const std::string& amountText, const WithdrawalLimits& limits) {
    if (amountText.empty()) return "";
    auto parsed = core::Money::parse(amountText);
    core::Money W = core::storedAmount("Wallet");
    core::Money R = core::storedAmount("Winning");
    core::Money T = core::storedFloatAmount("AmountWithdraw");
    core::Money Min = limits.minimum;
    core::Money Max = limits.maximumPerDay;
    if (T >= Max) return "Your Withdrawal Limit is over for Today";
    if (!parsed) return "Invalid amount please check your balance";
    core::Money a = *parsed;
    if (a + T > Max) return "Max withdrawal limit is " + Max.text() + " per day";
    if (a < core::Money() || a > W) return "Invalid amount please check your balance";
    if (a > R) return "Insufficient balance";
    if (a < Min) return "Please enter minimum " + Min.text() + " INR";
    return "";
}

void Withdrawal::Awake() {
    if (!instance) instance = this;
    Amount_InputField = &ref<engine::InputField>("Amount_InputField");
    Warning_Text = &ref<engine::Text>("Warning_Text");
    Loader = &refElement("Loader");
    toggleGroup = &ref<engine::ToggleGroup>("toggleGroup");
    WithdrawalButton = &ref<engine::Button>("WithdrawalButton");
    Wallet_Screen = &refElement("Wallet_Screen");
    Withdrawal_Screen = &refElement("Withdrawal_Screen");
    bindHandler("SeletedToggle", [this](const std::string&) { SeletedToggle(); });
}

void Withdrawal::Start() {
    withdrawalScreen = Withdrawal_Screen->getComponent<WithdrawalScreen>();
    if (!withdrawalScreen) throw engine::LayoutError(describe() + ": '" + Withdrawal_Screen->path() + "' lacks WithdrawalScreen");
    Amount_InputField->onValueChanged.add("ShowWarning", "", [this](const std::string&) { ShowWarning(); });
}

void Withdrawal::OnEnable() { dailyReset(); }

void Withdrawal::OnDisable() {
    // Hiding the screen stops the row's lookup; a request already sent is still answered.
    if (attempt_ == Attempt::Lookup) endAttempt();
}

void Withdrawal::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Withdrawal::dailyReset() {
    auto today = core::device().localDate();
    auto& prefs = core::prefs();
    if (prefs.getString("Date") == today) return;
    prefs.setString("Date", today);
    core::storeFloatAmount("AmountWithdraw", core::Money());
}

void Withdrawal::ShowWarning() {
    WithdrawalLimits limits;
    if (withdrawalScreen) limits = {withdrawalScreen->WithdrawalLimit, withdrawalScreen->MaxWithdrawalLimit};
    Warning_Text->text = withdrawalWarning(Amount_InputField->text(), limits);
}

void Withdrawal::ShowWarningMsg(const std::string& msg) { ui::ToastPopUpManager::PopUp(msg); }

void Withdrawal::SeletedToggle() {
    if (attempt_ != Attempt::Idle) return;  // one attempt at a time, whatever pressed
    if (!profileComplete()) {
        ShowWarningMsg("Complete your Profile!");
        return;
    }
    WithdrawalButton->interactable = false;
    attempt_ = Attempt::Lookup;
    const std::string& amount = Amount_InputField->text();
    if (amount.empty()) return refuse("Please Enter Amount to transfer!");
    if (!Warning_Text->text.empty()) return refuse("Please Enter valid Amount!");
    if (core::prefs().getString("Wallet") == "0") return refuse("You don't have enough Amount to Withdraw!");
    if (toggleGroup->toggles().empty()) return refuse("Please enter your Transaction Mode");
    engine::Toggle* selected = toggleGroup->firstActiveToggle();
    if (!selected) return refuse("Please Select your Transaction Mode");
    AccountRow* row = rowOf(*selected);
    if (!row) return refuse("Please Select your Transaction Mode");
    pressedAmount_ = amount;
    Loader->setActive(true);
    row->LoadData();
}

void Withdrawal::refuse(const std::string& msg) {
    endAttempt();
    ShowWarningMsg(msg);
}

void Withdrawal::endAttempt() {
    attempt_ = Attempt::Idle;
    Loader->setActive(false);
    WithdrawalButton->interactable = true;
}

void Withdrawal::lookupEnded() {
    if (attempt_ == Attempt::Lookup) endAttempt();
}

void Withdrawal::startWithdrawal_UPI(const std::string& userUpi) {
    sendRequest({{"transferMode", "upi"}, {"phone", core::prefs().getString("Contact")}, {"vpa", userUpi},
                 {"amount", requestAmount()}});
}

void Withdrawal::startWithdrawal_Bank(const std::string& userAccount, const std::string& IFSC, const std::string&) {
    sendRequest({{"transferMode", "banktransfer"}, {"bankAccount", userAccount}, {"ifsc", IFSC},
                 {"phone", core::prefs().getString("Contact")}, {"amount", requestAmount()}});
}

void Withdrawal::startWithdrawal_Amazon(const std::string& userPhone) {
    sendRequest({{"transferMode", "amazonpay"}, {"phone", userPhone}, {"amount", requestAmount()}});
}

// What the user typed may have changed while the account was looked up: the request carries
// the amount that passed the checks.
std::string Withdrawal::requestAmount() const {
    return attempt_ == Attempt::Lookup ? pressedAmount_ : Amount_InputField->text();
}

void Withdrawal::sendRequest(core::FormFields fields) {
    if (attempt_ == Attempt::Requesting) {
        platform::log::warn("withdrawal refused: one is already under way");
        return;
    }
    if (core::prefs().getString("UserName").empty()) {
        endAttempt();
        ShowWarningMsg("Please Complete your Profile");
        return;
    }
    attempt_ = Attempt::Requesting;
    WithdrawalButton->interactable = false;
    Loader->setActive(true);
    std::string amountText = fields.back().second;
    // Not owned by the form: the answer is applied even when the screen was left meanwhile.
    scheduler().start(Request(std::move(fields), std::move(amountText)));
}

engine::Routine Withdrawal::Request(core::FormFields fields, std::string amountText) {
    auto alive = element().weak();
    auto res = co_await core::Backend::postForm(core::endpoints::Withdrawal, fields);
    if (!res.ok) {
        if (alive) endAttempt();
        co_return;
    }
    // The amount that was sent, not what the field holds now.
    std::int64_t amount = core::parseWhole(amountText).value_or(0);
    if (alive) {
        msgChecker(res.body, amount);
    } else {
        addIfAccepted(core::parseJson(res.body), amount);
    }
    if (auto* menu = lobby::MenuManager::instance)
        menu->FirebaseAnalytics_Events("withdrawal", "withdrawal_click", core::saturatedInt(static_cast<double>(amount)));
}

void Withdrawal::msgChecker(const std::string& data, std::int64_t Amount) {
    auto body = core::parseJson(data);
    addIfAccepted(body, Amount);
    Wallet_Screen->setActive(true);
    Withdrawal_Screen->setActive(false);
    Loader->setActive(false);
    std::string msg = core::jsonText(body, "msg");
    if (!msg.empty()) ShowWarningMsg(msg);
    attempt_ = Attempt::Idle;
    WithdrawalButton->interactable = true;
}

}  // namespace payout
