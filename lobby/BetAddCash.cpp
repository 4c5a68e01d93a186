/*
 * Fills the add-cash prompt on every enable, from the selected stake in the preferences and the
 * uncovered rest that MenuManager::OnPlayGameClicked leaves in Bet_FinalAmount before it opens its
 * prompt panel. Awake must have resolved the controls first. The button opens a further panel; no
 * balance changes here.
 */
#include "lobby/BetAddCash.h"

#include "core/GlobalVariables.h"
#include "core/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "lobby/MenuManager.h"
#include "platform/PreferenceStore.h"

namespace lobby {

using core::GlobalVariables;

std::string addMoneyLabel(core::Money amount) {
    if (amount >= core::Money::fromRupees(100)) return "Add " + core::rupees(amount) + " & Play";
    return "Add ₹100 & Play";
}

void BetAddCash::Awake() {
    WalletAmountText = &ref<engine::Text>("WalletAmountText");
    AddMoneyButton = &ref<engine::Button>("AddMoneyButton");
    AddCashPanel = &refElement("AddCashPanel");
}

void BetAddCash::OnEnable() {
    // 1. one binding, however often the prompt opens
    if (!bound_) {
        AddMoneyButton->onClick.add("OnAddMoneyClick", "", [this] { OnAddMoneyClick(); });
        bound_ = true;
    }
    // 2.
    if (GlobalVariables::IsLudoTwoPlayer) bet = core::prefs().getInt("SelectedBetLudo");
    else if (GlobalVariables::IsBubbleShooter) bet = core::prefs().getInt("SelectedBetBubbleShooter");
    // 3.
    core::Money finalAmount = MenuManager::Bet_FinalAmount;
    // The difference is the part of the stake the balances cover: a stake of ₹100 with ₹35 left to
    // pay shows ₹65. When the rest equals the stake, nothing is covered and zero is shown.
    if (finalAmount != core::Money::fromRupees(bet)) {
        walletAmount = core::Money::fromRupees(bet) - finalAmount;  // exact to the paisa
        WalletAmountText->text = core::rupees(walletAmount);
    } else {
        WalletAmountText->text = core::rupees(core::Money());
    }
    // 4.
    amount = finalAmount;
    // 5.
    auto* label = AddMoneyButton->element().getComponentInChildren<engine::Text>();
    if (label) label->text = addMoneyLabel(amount);
}

void BetAddCash::OnAddMoneyClick() { AddCashPanel->setActive(true); }

}  // namespace lobby
