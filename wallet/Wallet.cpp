/*
 * Loads the three balances, accepts them only as a set, and passes an accepted set on to the
 * shared fields, the screen's texts and the preference store. Opening the screen, a retry, Reload
 * and a credit push all run Wallet_Data, which hands the answer to SetWallet and applyBalances. A
 * failed or refused load marks the balances as not current and schedules a retry while the screen
 * is active. Awake has to run before any balance is shown, because it finds the texts that are
 * written.
 */
#include "wallet/Wallet.h"

#include <algorithm>

#include "analytics/AnalyticsSink.h"
#include "analytics/FacebookScript.h"
#include "analytics/FirebaseManagement.h"
#include "core/Backend.h"
#include "core/Format.h"
#include "core/MainMenu.h"
#include "core/Services.h"
#include "core/Socket.h"
#include "engine/Scheduler.h"
#include "engine/ui/Text.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "wallet/AddCashDisplay.h"
#include "wallet/AddCashPanel.h"
#include "wallet/DepositCheck.h"

namespace wallet {

using core::jsonText;
using core::Money;
using core::SocketEvent;
using core::SocketHandler;

namespace {

// Sets `why` only on refusal. The parse test has to come first, since the later branches
// dereference the result. The bound itself is excluded: 9999999999 passes and 10000000000 is
// refused.
std::optional<Money> readBalance(const nlohmann::json& data, const char* key, std::string& why) {
    std::string text = jsonText(data, key);
    auto m = Money::parse(text);
    if (!m) why = std::string(key) + " is not an amount: '" + core::logExcerpt(text, 64) + "'";
    else if (*m < Money()) why = std::string(key) + " is negative: " + m->text();
    else if (*m >= Wallet::kBalanceBound) why = std::string(key) + " is beyond any wallet: " + m->text();
    else return m;
    return std::nullopt;
}

}  // namespace

std::optional<Balances> Balances::read(const nlohmann::json& data, std::string& why) {
    // Reading stops at the first bad balance, so `why` names that one even when others are bad
    // too.
    auto winning = readBalance(data, "amount", why);
    if (!winning) return std::nullopt;
    auto unplayed = readBalance(data, "unplayed_amount", why);
    if (!unplayed) return std::nullopt;
    auto bonus = readBalance(data, "bonus", why);
    if (!bonus) return std::nullopt;
    std::string received = jsonText(data, "amount");
    // A received "+5" is therefore kept as the parsed amount's own text, while an unsigned text
    // goes through receivedAmountText. The empty test guards front().
    bool signed_ = !received.empty() && received.front() == '+';  // "₹+5" is no balance text
    return Balances{*winning, *unplayed, *bonus, signed_ ? winning->text() : core::receivedAmountText(received)};
}

void Wallet::Awake() {
    instance = this;
    core::WalletView::instance = this;
    Wallet_Amount_Text = &ref<engine::Text>("Wallet_Amount_Text");
    Unplayed_Amount_Text = &ref<engine::Text>("Unplayed_Amount_Text");
    Winning_Amount_Text = &ref<engine::Text>("Winning_Amount_Text");
    Bonus_Amount_Text = &ref<engine::Text>("Bonus_Amount_Text");
    Balances_Not_Current = &refElement("Balances_Not_Current");
    scheduler().start(DepositCheck::checkOnEveryJoin(element().weak()));  // not owned: it lasts while the screen is hidden
    bool stored = showStored();
    // State is static and outlives a single screen, so only Loading is turned into NotCurrent
    // here. The call is made even when the state stays the same, because it also sets this
    // screen's mark.
    setState(State == BalanceState::Loading && stored ? BalanceState::NotCurrent : State);
}

// Until this run's first answer the strip shows the balances last shown (the store keeps them),
// marked as not current, rather than zeros.
bool Wallet::showStored() {
    auto& prefs = core::prefs();
    std::string total = prefs.getString("Wallet");
    if (total.empty()) return false;
    // "Wallet" and "Winning" are stored as plain amounts and need formatting, while the two Shown
    // keys hold finished display text and are copied. Only texts are filled here; the Money fields
    // stay untouched until an answer is applied.
    Wallet_Amount_Text->text = core::rupees(total);
    Winning_Amount_Text->text = core::rupees(prefs.getString("Winning"));
    if (auto deposit = prefs.getString("ShownDeposit"); !deposit.empty()) Unplayed_Amount_Text->text = deposit;
    if (auto bonus = prefs.getString("ShownBonus"); !bonus.empty()) Bonus_Amount_Text->text = bonus;
    return true;
}

// The push listener is on before the read starts: a credit in between is not missed.
void Wallet::OnEnable() {
    if (core::Socket::Instance)
        core::Socket::Instance->AddListener(SocketEvent::RECHARGE_SUCCESS, SocketHandler::bind<&Wallet::OnRechargeComplete>(this));
    StartCoroutine(Wallet_Data(nullptr));
}

void Wallet::OnDisable() {
    // A RetryLoad stopped during its wait never clears the flag itself; left set, it would make
    // scheduleRetry refuse every later retry.
    retryPending_ = false;  // the routines of this screen stop with it
    if (core::Socket::Instance)
        core::Socket::Instance->RemoveListener(SocketEvent::RECHARGE_SUCCESS, SocketHandler::bind<&Wallet::OnRechargeComplete>(this));
}

void Wallet::OnDestroy() {
    // The comparison keeps an old screen, destroyed late, from clearing the pointer that a newer
    // one set in its Awake.
    if (instance == this) instance = nullptr;
    if (core::WalletView::instance == this) core::WalletView::instance = nullptr;
}

engine::Routine Wallet::Wallet_Data(std::function<void()> ac) {
    auto res = co_await core::Backend::get(core::endpoints::Wallet);
    if (!res.ok) {  // the toast has been shown
        setState(BalanceState::NotCurrent);
        scheduleRetry();
        co_return;
    }
    if (!SetWallet(res.body)) co_return;
    // Runs only after the balances of this very load were applied. After a failure the callback is
    // dropped, as the retry loads with none.
    if (ac) ac();
}

void Wallet::Reload() {
    // A hidden screen needs no load now, because OnEnable starts one when it is shown again.
    if (element().activeInHierarchy()) StartCoroutine(Wallet_Data(nullptr));
}

bool Wallet::SetWallet(const std::string& data) {
    auto body = core::parseJson(data);
    const auto& d = core::jsonData(body);
    if (!applyBalances(d)) return false;
    // Written only once the balances were accepted, so a refused answer leaves the stored "New" as
    // it was.
    core::prefs().setString("New", jsonText(d, "new"));
    return true;
}

void Wallet::OnRechargeComplete(const core::JsonView& data) {
    std::string order = jsonText(core::jsonData(data), "order_id");
    // An order that the add-cash screens are waiting for must not be settled by DepositCheck; it
    // falls through to takeCredit, which decides whether the success panel appears. Any push that
    // gets past the return, ours or not, still reloads the balances.
    bool screensWait = AddCashPanel::awaitingCredit && AddCashPanel::awaitingCredit->orderId == order;
    // An open deposit of an earlier run, named: told, and the wallet read again.
    if (!order.empty() && !screensWait && DepositCheck::settle(order, DepositOutcome::Credited, true)) return;
    bool ours = AddCashPanel::takeCredit(order);
    StartCoroutine(CreditArrived(ours, selectedaoumnt));
}

void Wallet::depositCredited(core::Money paid) {
    if (element().activeInHierarchy()) StartCoroutine(CreditArrived(true, paid));
}

engine::Routine Wallet::CreditArrived(bool ours, core::Money paid) {
    // State and total are taken before the await, since the load overwrites both.
    bool known = State == BalanceState::Current;
    core::Money before = Bonus + (Winning_Amount + Unplayed_Amount);
    if (ours) {
        if (AddCashDisplay::instance && AddCashDisplay::instance->transaction_successPanel)
            AddCashDisplay::instance->transaction_successPanel->setActive(true);
        platform::log::info("Recharge complete");
        if (auto* menu = core::MainMenu::instance) menu->showWalletPanel();
        showCredited(paid);
    }
    co_await Wallet_Data(nullptr);
    core::Money rise = (Bonus + (Winning_Amount + Unplayed_Amount)) - before;
    // The paid amount shown above stands until a rise can be trusted: both readings current and
    // the total higher. With a total of 150 before and 270 after a deposit of 100 that also
    // brought a bonus of 20, the panel changes from 100 to 120.
    if (ours && known && State == BalanceState::Current && rise > core::Money()) showCredited(rise);
}

// The success panel names what reached the wallet: the rise of the total when the balances
// before were current, else the amount paid.
void Wallet::showCredited(core::Money credited) {
    auto* display = AddCashDisplay::instance;
    auto* line = display && display->transaction_successPanel ? display->transaction_successPanel->find("SuccessAmountText") : nullptr;
    auto* text = line ? line->getComponent<engine::Text>() : nullptr;
    if (!text) return;
    bool any = credited > core::Money();
    // A zero amount hides the line instead of naming nothing; a later positive rise switches it on
    // again.
    line->setActive(any);
    if (any) text->text = creditedText(credited);
}

// All three balances or none: a refused answer leaves the last good ones, marked as older.
bool Wallet::applyBalances(const nlohmann::json& d) {
    std::string why;
    auto b = Balances::read(d, why);
    if (!b) {
        platform::log::warn("wallet answer refused, the last balances stay: {}", why);
        setState(BalanceState::NotCurrent);
        scheduleRetry();
        return false;
    }
    Winning_Amount = b->winning;
    Unplayed_Amount = b->unplayed;
    Bonus = b->bonus;
    show(*b);
    retryDelay_ = kFirstRetryDelay;
    setState(BalanceState::Current);
    // Comes last, so that whatever it triggers finds the new balances and the Current state in
    // place.
    DepositCheck::onBalances(b->unplayed);
    return true;
}

// Also writes the four keys that showStored reads on a later start, so the form of each value,
// plain or formatted, has to match there.
void Wallet::show(const Balances& b) {
    Wallet_Amount_Text->text = core::rupees(b.total());
    Winning_Amount_Text->text = core::rupees(b.winning);
    Unplayed_Amount_Text->text = core::rupees(b.unplayed);
    Bonus_Amount_Text->text = core::rupees(b.bonus);
    auto& prefs = core::prefs();
    prefs.setString("Winning", b.winningText);
    prefs.setString("Wallet", b.total().text());
    prefs.setString("ShownDeposit", Unplayed_Amount_Text->text);
    prefs.setString("ShownBonus", Bonus_Amount_Text->text);
}

void Wallet::setState(BalanceState s) {
    State = s;
    // The mark is null until Awake has found it; the state is recorded regardless.
    if (Balances_Not_Current) Balances_Not_Current->setActive(s == BalanceState::NotCurrent);
}

void Wallet::scheduleRetry() {
    // At most one retry waits at a time, and a hidden screen schedules none.
    if (retryPending_ || !element().activeInHierarchy()) return;
    retryPending_ = true;
    StartCoroutine(RetryLoad());
}

engine::Routine Wallet::RetryLoad() {
    co_await engine::wait(retryDelay_);
    // Successive waits are 1, 2, 4, 8, 16 and then 30 seconds, until an applied answer resets the
    // delay to 1.
    retryDelay_ = std::min(retryDelay_ * 2, kMaxRetryDelay);
    // Cleared before the load, because a load that fails again calls scheduleRetry, which would
    // refuse while the flag is set and end the retries.
    retryPending_ = false;
    co_await Wallet_Data(nullptr);
}

// Reports selectedaoumnt, so that has to hold the purchase's amount by now. The first record takes
// whole rupees as an integer, the second the amount as a double with its currency; each is skipped
// when its service is not ready.
void Wallet::LogPurchaseEvent() {
    // 1.
    if (auto* record = analytics::FirebaseManagement::Instance)
        record->RegisterEventAddCash(core::saturatedInt(static_cast<double>(selectedaoumnt.roundedRupees())));
    // 2.
    if (analytics::FacebookScript::initialised()) analytics::AnalyticsSink::facebookPurchase(selectedaoumnt.toDouble(), "INR");
}

}  // namespace wallet
