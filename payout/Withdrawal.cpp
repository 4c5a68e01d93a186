#include "payout/Withdrawal.h"

#include <random>

#include "core/Format.h"
#include "core/MainMenu.h"
#include "core/Services.h"
#include "core/Socket.h"
#include "core/StoredMoney.h"
#include "engine/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "payout/AccountRow.h"
#include "payout/WithdrawalCheck.h"
#include "payout/WithdrawalScreen.h"
#include "platform/DeviceServices.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "ui/ToastPopUpManager.h"
#include "wallet/AddCashDisplay.h"
#include "wallet/Wallet.h"

namespace payout {

namespace {

bool profileComplete() {
    for (const char* key : {"UserName", "Email", "Address", "City", "State", "Country"})
        if (core::prefs().getString(key).empty()) return false;
    return true;
}

// The row handler that carries a selection toggle: on the toggle's element or above it.
AccountRow* rowOf(engine::Toggle& t) {
    // The walk starts at the toggle's own element and the nearest handler wins; a toggle outside
    // any row gives null.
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

std::string doneText(const core::Money& amount) { return "Your withdrawal of " + core::rupees(amount) + " went through"; }
std::string notDoneText(const core::Money& amount) {
    return "Your withdrawal of " + core::rupees(amount) + " did not go through. You can try again.";
}
std::string beingCheckedText(const core::Money& amount) {
    return "Your withdrawal of " + core::rupees(amount) + " is being checked. Press Withdraw to check it again.";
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

// The backend's answer: a decision ("err" set) that came with a success status, or a refusal
// with a client-error status. Anything else (no answer, a proxy's page, a 5xx) tells nothing.
bool decided(const platform::HttpResponse& res, const nlohmann::json& body) {
    std::string err = core::jsonText(body, "err");
    if (err.empty()) return false;
    return res.ok || (res.status >= 400 && res.status < 500 && err != "0");
}

core::Money winningNow() {
    if (wallet::Wallet::State == wallet::BalanceState::Current) return wallet::Wallet::Winning_Amount;
    return core::storedAmount("Winning");
}

bool linkJoined() { return core::Socket::Instance && core::Socket::Instance->Connected() && core::Socket::Instance->joined(); }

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
    if (a + T > Max) return "Max withdrawal limit is " + core::rupees(Max) + " per day";
    if (a < core::Money() || a > W) return "Invalid amount please check your balance";
    if (a > R) return "Insufficient balance";
    if (a < Min) return "Please enter minimum " + core::rupees(Min);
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
    scheduler().start(CheckOnEveryJoin());  // not owned: it lasts while the screen is hidden
}

void Withdrawal::Start() {
    withdrawalScreen = Withdrawal_Screen->getComponent<WithdrawalScreen>();
    // The amount limits come from this component, so a layout without it is rejected at start.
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
    // Limits not yet loaded are 0, and with a maximum of 0 and nothing withdrawn a non-empty
    // amount already gets the daily limit warning.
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
    if (auto open = WithdrawalLedger::first()) {  // an earlier one may have been paid out: it comes first
        ShowWarningMsg(kCheckingText);
        check(*open, true);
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
    // The state test keeps a late lookup result from unlocking the button while a request is
    // running.
    if (attempt_ == Attempt::Lookup) endAttempt();
}

// Each kind's account fields; the amount is added by sendRequest, last.
void Withdrawal::startWithdrawal_UPI(const std::string& userUpi) {
    sendRequest({{"transferMode", "upi"}, {"phone", core::prefs().getString("Contact")}, {"vpa", userUpi}});
}

void Withdrawal::startWithdrawal_Bank(const std::string& userAccount, const std::string& IFSC, const std::string&) {
    sendRequest({{"transferMode", "banktransfer"}, {"bankAccount", userAccount}, {"ifsc", IFSC},
                 {"phone", core::prefs().getString("Contact")}});
}

void Withdrawal::startWithdrawal_Amazon(const std::string& userPhone) {
    sendRequest({{"transferMode", "amazonpay"}, {"phone", userPhone}});
}

// What the user typed may have changed while the account was looked up: the request carries
// the amount that passed the checks.
std::string Withdrawal::requestAmount() const {
    return attempt_ == Attempt::Lookup ? pressedAmount_ : Amount_InputField->text();
}

void Withdrawal::sendRequest(core::FormFields fields) {
    if (wallet::AddCashDisplay::freePlayOnly) {
        platform::log::warn("withdrawal refused: free play only");
        endAttempt();
        return;
    }
    if (attempt_ == Attempt::Requesting || attempt_ == Attempt::Checking) {
        platform::log::warn("withdrawal refused: one is already under way");
        return;
    }
    if (core::prefs().getString("UserName").empty()) {
        endAttempt();
        ShowWarningMsg("Please Complete your Profile");
        return;
    }
    std::string amountText = requestAmount();
    auto amount = core::parseWhole(amountText);
    if (!amount || WithdrawalLedger::first()) {  // the press checks for both; a stray call sends nothing
        endAttempt();
        return;
    }
    fields.emplace_back("amount", amountText);
    InFlightWithdrawal w{newKey(), core::Money::fromRupees(*amount), std::move(fields), winningNow(),
                         core::storedFloatAmount("AmountWithdraw")};
    WithdrawalLedger::add(w);  // committed before the request goes out
    send(w);
}

void Withdrawal::send(const InFlightWithdrawal& w) {
    attempt_ = Attempt::Requesting;
    WithdrawalButton->interactable = false;
    Loader->setActive(true);
    // Not owned by the form: the answer is applied even when the screen was left meanwhile.
    scheduler().start(Request(w));
}

engine::Routine Withdrawal::Request(InFlightWithdrawal w) {
    auto alive = element().weak();
    auto http = platform::HttpRequest::form(core::Backend::url(core::endpoints::Withdrawal), w.fields);
    http.header(kIdempotencyHeader, w.key);
    auto res = co_await core::Backend::send(core::endpoints::Withdrawal, std::move(http));
    auto body = core::parseJson(res.body);
    if (!decided(res, body)) {
        platform::log::warn("withdrawal answer not readable (status {}): checking its outcome", res.status);
        if (!alive) co_return;  // the ledger keeps it: the next join checks it
        ShowWarningMsg(kCheckingText);
        check(w, true);
        co_return;
    }
    WithdrawalLedger::close(w.key);
    if (core::jsonText(body, "idempotency_key") == w.key) WithdrawalLedger::learnKeysHonoured();
    if (alive) {
        answered(w, res.body);
    } else {
        addIfAccepted(body, w.amount.truncatedRupees());
    }
    if (auto* menu = core::MainMenu::instance)
        menu->FirebaseAnalytics_Events("withdrawal", "withdrawal_click", core::saturatedInt(static_cast<double>(w.amount.truncatedRupees())));
}

void Withdrawal::answered(const InFlightWithdrawal& w, const std::string& body) { msgChecker(body, w.amount.truncatedRupees()); }

void Withdrawal::msgChecker(const std::string& data, std::int64_t Amount) {
    auto body = core::parseJson(data);
    addIfAccepted(body, Amount);
    Wallet_Screen->setActive(true);
    Withdrawal_Screen->setActive(false);
    Loader->setActive(false);
    std::string msg = core::jsonText(body, "msg");
    bool accepted = core::jsonText(body, "err") == "0";
    auto amount = core::Money::fromRupees(Amount);
    if (msg.empty()) msg = accepted ? doneText(amount) : notDoneText(amount);
    ShowWarningMsg(msg);
    attempt_ = Attempt::Idle;
    WithdrawalButton->interactable = true;
}

// `fromForm`: the player is at the form, which shows the attempt; otherwise only the outcome is told.
void Withdrawal::check(const InFlightWithdrawal& w, bool fromForm) {
    attempt_ = Attempt::Checking;
    WithdrawalButton->interactable = false;
    if (fromForm) Loader->setActive(true);
    scheduler().start(CheckOutcome(w, fromForm));
}

// Rounds of evidence; then, if nothing showed it paid, the request goes again under its own key to
// a backend that honours keys (its answer is the outcome), and otherwise stays open.
engine::Routine Withdrawal::CheckOutcome(InFlightWithdrawal w, bool fromForm) {
    auto alive = element().weak();
    for (int round = 0; round < kChecks; ++round) {
        if (round > 0) co_await engine::wait(kCheckPause);
        if (!alive) co_return;
        auto evidence = std::make_shared<WithdrawalEvidence>();
        co_await gatherEvidence(w, evidence);
        if (!alive) co_return;
        if (evidence->paid) {
            WithdrawalLedger::close(w.key);
            checkedDone(w, evidence->todayTotal, fromForm);
            co_return;
        }
    }
    if (WithdrawalLedger::keysHonoured()) {
        platform::log::info("withdrawal not found yet: sent again under its key");
        send(w);
        co_return;
    }
    stillUnknown(w);
}

void Withdrawal::checkedDone(const InFlightWithdrawal& w, std::optional<core::Money> todayTotal, bool fromForm) {
    if (todayTotal) core::storeFloatAmount("AmountWithdraw", *todayTotal);
    else addToToday(w.amount.truncatedRupees());
    if (fromForm) {
        Wallet_Screen->setActive(true);
        Withdrawal_Screen->setActive(false);
    }
    endAttempt();
    ShowWarningMsg(doneText(w.amount));
}

// Nothing showed the outcome and the backend cannot be asked again safely: the entry stays open,
// no new withdrawal goes out, and the next press checks again.
void Withdrawal::stillUnknown(const InFlightWithdrawal& w) {
    endAttempt();
    ShowWarningMsg(beingCheckedText(w.amount));
}

// Start-up and every reconnect: the open entries are checked before anything else can be sent.
// The waits' predicates capture by reference: GCC 12 gets the lifetime of a lambda temporary with a
// non-trivial capture inside co_await wrong (ASan: a use after free of the capture).
engine::Routine Withdrawal::CheckOnEveryJoin() {
    auto alive = element().weak();
    co_await engine::until([&alive] { return !alive || linkJoined(); });
    if (!alive) co_return;
    if (attempt_ == Attempt::Idle) {
        if (auto open = WithdrawalLedger::first()) check(*open, false);
    }
    co_await engine::until([&alive] { return !alive || !linkJoined(); });
    if (!alive) co_return;
    scheduler().start(CheckOnEveryJoin());  // the next join
}

}  // namespace payout
