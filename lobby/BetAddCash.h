#pragma once
// The add-cash prompt of a stake the wallet does not cover.

#include "core/MainMenu.h"
#include "core/Money.h"
#include "engine/Component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace lobby {

class BetAddCash : public engine::Component {
public:
    static inline core::Money& amount = core::MainMenu::stakeToAdd;

    engine::Text* WalletAmountText = nullptr;
    engine::Button* AddMoneyButton = nullptr;
    engine::Element* AddCashPanel = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnAddMoneyClick();

private:
    int bet = 0;
    core::Money walletAmount;
    bool bound_ = false;
};

// "Add ₹" + amount + " & Play" from 100 rupees up, else the minimum deposit label.
std::string addMoneyLabel(core::Money amount);

}  // namespace lobby
