#pragma once
// The add-cash prompt of a stake the wallet does not cover.

#include "engine/Component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace lobby {

class BetAddCash : public engine::Component {
public:
    static inline float amount = 0;

    engine::Text* WalletAmountText = nullptr;
    engine::Button* AddMoneyButton = nullptr;
    engine::Element* AddCashPanel = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnAddMoneyClick();

private:
    int bet = 0;
    float walletAmount = 0;
    bool bound_ = false;
};

// "Add ₹ " + amount + " & Play" from 100 rupees up, else the minimum deposit label.
std::string addMoneyLabel(float amount);

}  // namespace lobby
