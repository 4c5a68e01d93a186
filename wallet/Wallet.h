#pragma once
// The wallet screen: the three balances from the backend, shown and kept in process-wide fields
// that the stake rule reads; a recharge push is a reason to read them again. An answer that
// cannot be read, or none, changes no balance: the last good ones stay, marked as not current,
// and the load is tried again with back-off while the screen shows.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "core/JsonView.h"
#include "core/Money.h"
#include "core/WalletView.h"
#include "engine/Component.h"

namespace engine {
class Text;
}

namespace wallet {

// Whether the balances shown are the backend's latest.
enum class BalanceState {
    Loading,     // no answer yet this run
    Current,     // the last answer was applied
    NotCurrent,  // the last load failed or its answer was refused: the balances are older
};

// The three balances of one answer, each a plain non-negative amount below the bound.
struct Balances {
    core::Money winning, unplayed, bonus;
    std::string winningText;  // "amount" as received, for its display and the "Winning" key
    core::Money total() const { return bonus + (winning + unplayed); }
    // Null, with the reason in `why`, when a balance is missing, not an amount or out of range.
    static std::optional<Balances> read(const nlohmann::json& data, std::string& why);
};

class Wallet : public engine::Component, public core::WalletView {
public:
    // No real wallet comes near it; a balance at or above it is a broken answer.
    static constexpr core::Money kBalanceBound = core::Money::fromRupees(10'000'000'000);

    // Bonus, Unplayed_Amount and Winning_Amount are core::WalletView's.
    static inline Wallet* instance = nullptr;
    static inline BalanceState State = BalanceState::Loading;

    engine::Text* Wallet_Amount_Text = nullptr;
    engine::Text* Unplayed_Amount_Text = nullptr;
    engine::Text* Winning_Amount_Text = nullptr;
    engine::Text* Bonus_Amount_Text = nullptr;
    engine::Element* Balances_Not_Current = nullptr;  // the mark shown while State is NotCurrent
    core::Money selectedaoumnt;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Loads the balances; callable at any time (also by other screens after a payment).
    engine::Routine Wallet_Data(std::function<void()> ac);
    void Reload() override;
    bool SetWallet(const std::string& data) override;
    void markNotCurrent() override { setState(BalanceState::NotCurrent); }
    // A credit push: the wallet is read again; the screens change only for this device's open deposit.
    void OnRechargeComplete(const core::JsonView& data);
    // This device's deposit of `paid` is credited: the success panel over the wallet, read again.
    void depositCredited(core::Money paid);
    void LogPurchaseEvent();

private:
    engine::Routine CreditArrived(bool ours, core::Money paid);
    engine::Routine RetryLoad();
    bool applyBalances(const nlohmann::json& data);
    bool showStored();  // the balances last shown, from the store; false when none
    void showCredited(core::Money credited);
    void show(const Balances& b);
    void setState(BalanceState s);
    void scheduleRetry();

    bool retryPending_ = false;
    double retryDelay_ = kFirstRetryDelay;
    static constexpr double kFirstRetryDelay = 1.0;  // seconds, doubled after each refused answer
    static constexpr double kMaxRetryDelay = 30.0;
};

}  // namespace wallet
