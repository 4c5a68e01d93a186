#include "wallet/Wallet.h"

#include "analytics/AnalyticsSink.h"
#include "analytics/FacebookScript.h"
#include "analytics/FirebaseManagement.h"
#include "core/Backend.h"
#include "core/Format.h"
#include "core/Services.h"
#include "core/Socket.h"
#include "engine/ui/Text.h"
#include "lobby/MenuManager.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "wallet/AddCashDisplay.h"

namespace wallet {

using core::jsonText;
using core::SocketEvent;
using core::SocketHandler;

namespace {

// "₹" + a whole-rupee display: halves to the even neighbour; a negative balance shows 0.
std::string wholeRupees(float value) {
    if (value < 0) return "₹0";
    return "₹" + core::generalForm(static_cast<float>(core::roundHalfEven(value)));
}

}  // namespace

void Wallet::Awake() {
    instance = this;
    Wallet_Amount_Text = &ref<engine::Text>("Wallet_Amount_Text");
    Unplayed_Amount_Text = &ref<engine::Text>("Unplayed_Amount_Text");
    Winning_Amount_Text = &ref<engine::Text>("Winning_Amount_Text");
    Bonus_Amount_Text = &ref<engine::Text>("Bonus_Amount_Text");
    Balances_Not_Current = &refElement("Balances_Not_Current");
    showStored();
}

// Until this run's first answer the strip shows the balances last shown (the store keeps them),
// marked as not current, rather than zeros.
void Wallet::showStored() {
    auto& prefs = core::prefs();
    std::string total = prefs.getString("Wallet");
    bool stored = !total.empty();
    Balances_Not_Current->setActive(stored);
    if (!stored) return;
    Wallet_Amount_Text->text = "₹" + total;
    Winning_Amount_Text->text = "₹" + prefs.getString("Winning");
    if (auto deposit = prefs.getString("ShownDeposit"); !deposit.empty()) Unplayed_Amount_Text->text = deposit;
    if (auto bonus = prefs.getString("ShownBonus"); !bonus.empty()) Bonus_Amount_Text->text = bonus;
}

void Wallet::OnEnable() {
    StartCoroutine(ListenForRecharge());
    StartCoroutine(Wallet_Data(nullptr));
}

void Wallet::OnDisable() {
    if (core::Socket::Instance)
        core::Socket::Instance->RemoveListener(SocketEvent::RECHARGE_SUCCESS, SocketHandler::bind<&Wallet::OnRechargeComplete>(this));
}

void Wallet::OnDestroy() {
    if (instance == this) instance = nullptr;
}

engine::Routine Wallet::ListenForRecharge() {
    co_await engine::wait(1.0);
    if (core::Socket::Instance)
        core::Socket::Instance->AddListener(SocketEvent::RECHARGE_SUCCESS, SocketHandler::bind<&Wallet::OnRechargeComplete>(this));
}

engine::Routine Wallet::Wallet_Data(std::function<void()> ac) {
    auto res = co_await core::Backend::get(core::endpoints::Wallet);
    if (!res.ok) {  // the balances shown stay, marked as older than the backend's
        Balances_Not_Current->setActive(true);
        co_return;
    }
    if (!SetWallet(res.body)) co_return;
    if (ac) ac();
}

bool Wallet::SetWallet(const std::string& data) {
    auto body = core::parseJson(data);
    const auto& d = core::jsonData(body);
    if (!applyBalances(d)) return false;
    core::prefs().setString("New", jsonText(d, "new"));
    return true;
}

void Wallet::OnRechargeComplete(const nlohmann::json& data) {
    if (AddCashDisplay::instance && AddCashDisplay::instance->transaction_successPanel)
        AddCashDisplay::instance->transaction_successPanel->setActive(true);
    platform::log::info("Recharge complete");
    if (auto* menu = lobby::MenuManager::instance) {
        if (menu->walletPanel) menu->walletPanel->setActive(true);
        if (menu->addCashPanel) menu->addCashPanel->setActive(false);
    }
    applyBalances(core::jsonData(data));
}

bool Wallet::applyBalances(const nlohmann::json& d) {
    std::string amount = jsonText(d, "amount");
    auto winning = core::parseFloat(amount);
    if (!winning) return false;
    Winning_Amount = *winning;
    auto unplayed = core::parseFloat(jsonText(d, "unplayed_amount"));
    if (!unplayed) return false;
    Unplayed_Amount = *unplayed;
    auto bonus = core::parseFloat(jsonText(d, "bonus"));
    if (!bonus) return false;
    Bonus = *bonus;

    float total = Bonus + (Winning_Amount + Unplayed_Amount);
    std::string totalText = core::generalForm(total);
    Wallet_Amount_Text->text = "₹" + totalText;
    Winning_Amount_Text->text = "₹" + amount;
    core::prefs().setString("Winning", amount);
    Unplayed_Amount_Text->text = wholeRupees(Unplayed_Amount);
    Bonus_Amount_Text->text = wholeRupees(Bonus);
    core::prefs().setString("Wallet", totalText);
    core::prefs().setString("ShownDeposit", Unplayed_Amount_Text->text);
    core::prefs().setString("ShownBonus", Bonus_Amount_Text->text);
    Balances_Not_Current->setActive(false);
    return true;
}

void Wallet::LogPurchaseEvent() {
    // 1.
    if (auto* record = analytics::FirebaseManagement::Instance)
        record->RegisterEventAddCash(core::saturatedInt(selectedaoumnt));
    // 2.
    if (analytics::FacebookScript::initialised()) analytics::AnalyticsSink::facebookPurchase(selectedaoumnt, "INR");
}

}  // namespace wallet
