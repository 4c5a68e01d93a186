#pragma once
// The wallet screen: the three balances from the backend and from the recharge push, shown
// and kept in process-wide fields that the stake rule reads.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Component.h"

namespace engine {
class Text;
}

namespace wallet {

class Wallet : public engine::Component {
public:
    static inline Wallet* instance = nullptr;
    static inline float Bonus = 0;
    static inline float Unplayed_Amount = 0;
    static inline float Winning_Amount = 0;

    engine::Text* Wallet_Amount_Text = nullptr;
    engine::Text* Unplayed_Amount_Text = nullptr;
    engine::Text* Winning_Amount_Text = nullptr;
    engine::Text* Bonus_Amount_Text = nullptr;
    engine::Element* Balances_Not_Current = nullptr;  // shown while the balances are older than the backend's
    float selectedaoumnt = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    engine::Routine Wallet_Data(std::function<void()> ac);
    bool SetWallet(const std::string& data);
    // The balances shown may be older than the backend's (no connection): marked until an answer.
    void markNotCurrent() { Balances_Not_Current->setActive(true); }
    void OnRechargeComplete(const nlohmann::json& data);
    void LogPurchaseEvent();

private:
    engine::Routine ListenForRecharge();
    bool applyBalances(const nlohmann::json& data);
    void showStored();
};

}  // namespace wallet
