#include "payout/Withdrawal.h"

#include <random>

#include "core/Format.h"
#include "core/MainMenu.h"
#include "core/StoredMoney.h"
#include "core/Services.h"
#include "core/WalletView.h"
#include "engine/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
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

void addToToday(std::int64_t amount) {
    core::storeFloatAmount("AmountWithdraw", core::storedFloatAmount("AmountWithdraw") + core::Money::fromRupees(amount));
}

// An accepted answer ("err" "0") adds the amount to today's total.
void addIfAccepted(const nlohmann::json& body, std::int64_t amount) {
    if (core::jsonText(body, "err") == "0") addToToday(amount);
}

constexpr const char* kCheckingText = "Checking your withdrawal…";
constexpr const char* kUncheckedText = "Your withdrawal could not be checked. Press Withdraw to check it again.";

std::string doneText(std::int64_t amount) { return "Your withdrawal of ₹" + std::to_string(amount) + " went through"; }
std::string notDoneText(std::int64_t amount) {
    return "Your withdrawal of ₹" + std::to_string(amount) + " did not go through. You can try again.";
}

// A random id: 128 bits from the system's random source, as hex.
std::string newKey() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device source;
    std::string key;
    for (int i = 0; i < 4; ++i) {
        auto bits = static_cast<std::uint32_t>(source());
        for (int shift = 28; shift >= 0; shift -= 4) key += kHex[(bits >> shift) & 0xF];
    }
    return key;
}

// The backend's own refusal in an error answer, shown if the withdrawal turns out not made.
std::string refusalOf(const nlohmann::json& body) {
    std::string err = core::jsonText(body, "err");
    return err.empty() || err == "0" ? "" : core::jsonText(body, "msg");
}

struct CheckedOutcome {
    bool paid = false;
    std::optional<core::Money> todayTotal;
};

// Today's withdrawals as the backend lists them: whether one carries `key`, and the day's total.
// Nothing when the answer cannot be read.
std::optional<CheckedOutcome> findWithdrawal(const platform::HttpResponse& res, const std::string& key) {
    if (!res.ok) return std::nullopt;
    auto body = core::parseJson(res.body);
    const auto& data = core::jsonData(body);
    if (!data.is_object() || !data.contains("withdrawals") || !data["withdrawals"].is_array()) return std::nullopt;
    CheckedOutcome out;
    for (const auto& w : data["withdrawals"])
        if (w.is_object() && core::jsonText(w, "idempotency_key") == key) out.paid = true;
    out.todayTotal = core::Money::parse(core::jsonText(data, "total"));
    return out;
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
    if (a + T > Max) return "Max withdrawal limit is ₹" + Max.text() + " per day";
    if (a < core::Money() || a > W) return "Invalid amount please check your balance";
    if (a > R) return "Insufficient balance";
    if (a < Min) return "Please enter minimum ₹" + Min.text();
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

void Withdrawal::OnEnable() {
    dailyReset();
    // Each opening starts an empty form; one whose withdrawal is still under way keeps its amount.
    if (attempt_ != Attempt::Idle) return;
    Amount_InputField->setText("");
    Warning_Text->text = "";
}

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
    if (unresolved_) {  // the last request may have been paid out: it goes again, unchanged
        ShowWarningMsg(kCheckingText);
        send(sent_);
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
    if (attempt_ == Attempt::Requesting || attempt_ == Attempt::Checking) {
        platform::log::warn("withdrawal refused: one is already under way");
        return;
    }
    if (core::prefs().getString("UserName").empty()) {
        endAttempt();
        ShowWarningMsg("Please Complete your Profile");
        return;
    }
    std::string amountText = fields.back().second;
    sent_ = {newKey(), std::move(fields), std::move(amountText)};
    unresolved_ = false;
    send(sent_);
}

void Withdrawal::send(const SentRequest& request) {
    attempt_ = Attempt::Requesting;
    WithdrawalButton->interactable = false;
    Loader->setActive(true);
    // Not owned by the form: the answer is applied even when the screen was left meanwhile.
    scheduler().start(Request(request));
}

engine::Routine Withdrawal::Request(SentRequest request) {
    auto alive = element().weak();
    auto http = platform::HttpRequest::form(core::Backend::url(core::endpoints::Withdrawal), request.fields);
    http.header(kIdempotencyHeader, request.key);
    auto res = co_await core::Backend::send(core::endpoints::Withdrawal, std::move(http));
    auto body = core::parseJson(res.body);
    bool readable = res.ok && !core::jsonText(body, "err").empty();
    if (!readable) {
        platform::log::warn("withdrawal answer not readable (status {}): checking its outcome", res.status);
        if (!alive) co_return;  // today's total comes back with the next profile load
        attempt_ = Attempt::Checking;
        ShowWarningMsg(kCheckingText);
        scheduler().start(CheckOutcome(std::move(request), refusalOf(body)));
        co_return;
    }
    // The amount that was sent, not what the field holds now.
    std::int64_t amount = core::parseWhole(request.amountText).value_or(0);
    if (alive) {
        answered(request, res.body);
    } else {
        addIfAccepted(body, amount);
    }
    if (auto* menu = core::MainMenu::instance)
        menu->FirebaseAnalytics_Events("withdrawal", "withdrawal_click", core::saturatedInt(static_cast<double>(amount)));
}

void Withdrawal::answered(const SentRequest& request, const std::string& body) {
    sent_ = {};
    unresolved_ = false;
    msgChecker(body, core::parseWhole(request.amountText).value_or(0));
}

void Withdrawal::msgChecker(const std::string& data, std::int64_t Amount) {
    auto body = core::parseJson(data);
    addIfAccepted(body, Amount);
    Wallet_Screen->setActive(true);
    Withdrawal_Screen->setActive(false);
    Loader->setActive(false);
    std::string msg = core::jsonText(body, "msg");
    bool accepted = core::jsonText(body, "err") == "0";
    if (msg.empty()) msg = accepted ? doneText(Amount) : notDoneText(Amount);
    ShowWarningMsg(msg);
    attempt_ = Attempt::Idle;
    WithdrawalButton->interactable = true;
}

// The wallet first (its balances are the backend's again either way), then today's withdrawals,
// which tell by the key whether this one was paid out.
engine::Routine Withdrawal::CheckOutcome(SentRequest request, std::string refusal) {
    auto alive = element().weak();
    for (int check = 0; check < kChecks; ++check) {
        if (check > 0) co_await engine::wait(kCheckPause);
        if (!alive) co_return;
        auto wallet = co_await core::Backend::get(core::endpoints::WalletCheck);
        if (wallet.ok && core::WalletView::instance) core::WalletView::instance->SetWallet(wallet.body);
        auto res = co_await core::Backend::get(core::endpoints::WithdrawalToday);
        if (!alive) co_return;
        auto found = findWithdrawal(res, request.key);
        if (!found) continue;
        if (found->paid) checkedDone(request, found->todayTotal);
        else checkedNotDone(request, refusal);
        co_return;
    }
    checkFailed();
}

void Withdrawal::checkedDone(const SentRequest& request, std::optional<core::Money> todayTotal) {
    std::int64_t amount = core::parseWhole(request.amountText).value_or(0);
    if (todayTotal) core::storeFloatAmount("AmountWithdraw", *todayTotal);
    else addToToday(amount);
    sent_ = {};
    unresolved_ = false;
    Wallet_Screen->setActive(true);
    Withdrawal_Screen->setActive(false);
    endAttempt();
    ShowWarningMsg(doneText(amount));
}

void Withdrawal::checkedNotDone(const SentRequest& request, const std::string& refusal) {
    sent_ = {};
    unresolved_ = false;
    endAttempt();
    ShowWarningMsg(refusal.empty() ? notDoneText(core::parseWhole(request.amountText).value_or(0)) : refusal);
}

// Nothing could be learnt: the request is kept, and the next press sends it again under its key,
// which the backend answers with the first result if it had paid it out.
void Withdrawal::checkFailed() {
    unresolved_ = true;
    endAttempt();
    ShowWarningMsg(kUncheckedText);
}

}  // namespace payout
