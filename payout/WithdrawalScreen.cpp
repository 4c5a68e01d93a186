/*
 * Fills the withdrawal form with the player's payout accounts and limits each time the screen is
 * enabled. One coroutine clears the old rows, reads the three account kinds in turn, builds a
 * section with rows for each, and reads the limits last. The limits land in members that the
 * Withdrawal form also reads when it validates an amount. A failed read ends the sequence and
 * closes the screen.
 */
#include "payout/WithdrawalScreen.h"

#include <algorithm>

#include "core/Backend.h"
#include "core/BoundedList.h"
#include "core/Format.h"
#include "core/MainMenu.h"
#include "core/Services.h"
#include "core/StoredMoney.h"
#include "core/WalletView.h"
#include "engine/Params.h"
#include "engine/Stage.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "payout/AccountRow.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace payout {

void WithdrawalScreen::applyParams() {
    auto& p = params();
    UPIContain_Prefeb = p.value("UPIContain_Prefeb", UPIContain_Prefeb);
    BankContain_Prefeb = p.value("BankContain_Prefeb", BankContain_Prefeb);
    AmazonContain_Prefeb = p.value("AmazonContain_Prefeb", AmazonContain_Prefeb);
    UpiCell_Prefeb = p.value("UpiCell_Prefeb", UpiCell_Prefeb);
    BankCell_Prefeb = p.value("BankCell_Prefeb", BankCell_Prefeb);
    AmazonCell_Prefeb = p.value("AmazonCell_Prefeb", AmazonCell_Prefeb);
}

void WithdrawalScreen::Awake() {
    Main_Contain = &refElement("Main_Contain");
    Loader = &refElement("Loader");
    WithdrawalInputfield = &ref<engine::InputField>("WithdrawalInputfield");
    WithdrawalTitalText = &ref<engine::Text>("WithdrawalTitalText");
    WithdrawaltitalText = &ref<engine::Text>("WithdrawaltitalText");
    WithdrawalLimitText = &ref<engine::Text>("WithdrawalLimitText");
    amountWithdrawnText = &ref<engine::Text>("amountWithdrawnText");
    WithdrawalFillImage = &ref<engine::ProgressBar>("WithdrawalFillImage");
    WithdrawableText = &ref<engine::Text>("WithdrawableText");
    LimitBarText = &ref<engine::Text>("LimitBarText");
    // The scroll list may sit on the container itself or on its direct parent; it is not searched
    // for any higher up.
    fitter_ = Main_Contain->getComponent<engine::ScrollList>();
    if (!fitter_ && Main_Contain->parent()) fitter_ = Main_Contain->parent()->getComponent<engine::ScrollList>();
    if (!fitter_) throw engine::LayoutError(describe() + ": '" + Main_Contain->path() + "' is not in a scroll list");
    // Checked here because LoadSequence uses the group without a null test.
    if (!Main_Contain->getComponent<engine::ToggleGroup>())
        throw engine::LayoutError(describe() + ": '" + Main_Contain->path() + "' lacks a ToggleGroup");
}

void WithdrawalScreen::OnEnable() {
    // Shows a figure from the values already held, before any answer has arrived; SetLimit
    // refreshes it once the limits are loaded.
    showWithdrawable();
    StartCoroutine(LoadSequence());
}

engine::Routine WithdrawalScreen::LoadSequence() {
    Loader->setActive(true);
    // Stays off while sections and rows are being replaced, and goes on again one second after the
    // last of them is built.
    fitter_->sizeFitter = false;
    MainToggleGroup = Main_Contain->getComponent<engine::ToggleGroup>();
    for (auto& child : Main_Contain->children()) child->destroy();
    // The removed rows' toggles leave the group now, not when they are destroyed.
    for (auto* t : std::vector<engine::Toggle*>(MainToggleGroup->toggles())) t->setGroup(nullptr);

    // Each entry gives the record field that holds the account, the section prefab, the row prefab
    // and a working list. The order must match `reads` below, as one index serves both: index 1
    // pairs "bankAccount" with BankFind.
    const Section sections[] = {
        {"vpa", UPIContain_Prefeb, UpiCell_Prefeb, Upis},
        {"bankAccount", BankContain_Prefeb, BankCell_Prefeb, Banks},
        {"mobileNo", AmazonContain_Prefeb, AmazonCell_Prefeb, Amazons},
    };
    const core::Endpoint* reads[] = {&core::endpoints::VpaFind, &core::endpoints::BankFind, &core::endpoints::AmazonFind};
    auto& stage = engine::Stage::current();
    for (int i = 0; i < 3; ++i) {
        // Created before its read is awaited, so the sections keep the table's order and a kind
        // without accounts still has its section.
        auto& section = stage.instantiate(stage.prefab(sections[i].sectionPrefab), *Main_Contain);
        auto res = co_await core::Backend::get(*reads[i]);
        if (!res.ok) co_return stopLoad();
        buildRows(res.body, section, sections[i]);
    }

    // The list starts with nothing selected, so the player has to pick an account; Withdrawal
    // refuses a press while no toggle is active.
    if (MainToggleGroup->anyTogglesOn()) MainToggleGroup->SetAllTogglesOff(true);
    co_await engine::wait(1.0);
    fitter_->sizeFitter = true;

    // The loader remains up through this last read: SetLimit hides it on success, stopLoad on
    // failure.
    auto res = co_await core::Backend::get(core::endpoints::MinLimit);
    if (!res.ok) co_return stopLoad();
    SetLimit(res.body);
}

// A failed read (its toast shown) ends the sequence and closes the screen, back to the wallet
// strip it was opened from (else the strip and its buttons stay hidden until another screen).
void WithdrawalScreen::stopLoad() {
    Loader->setActive(false);
    element().setActive(false);
    if (auto* menu = core::MainMenu::instance) menu->showWalletStrip();
}

void WithdrawalScreen::buildRows(const std::string& data, engine::Element& section, const Section& s) {
    auto body = core::parseListAnswer(data, "payout accounts");
    const auto& list = core::jsonData(body);
    // The accounts are collected first and the rows built afterwards. A record that is not an
    // object is turned down and gets no row.
    core::addListed(list, "payout accounts", [&s](const nlohmann::json& record) {
        if (!record.is_object()) return false;
        s.scratch.push_back(core::jsonText(record, s.key));
        return true;
    });
    if (!s.scratch.empty()) {
        auto& stage = engine::Stage::current();
        auto prefab = stage.prefab(s.rowPrefab);
        for (auto& account : s.scratch) {
            auto* row = stage.instantiate(prefab, section).getComponentInChildren<AccountRow>();
            if (!row) throw engine::LayoutError("prefab " + s.rowPrefab + " lacks an account row handler");
            // All three sections share this one group, so choosing a bank row deselects a UPI row.
            // The next load also finds the old toggles through it.
            row->toggle->setGroup(MainToggleGroup);
            row->setAccount(account);
        }
    }
    // Emptied for the next load, which would otherwise show these accounts a second time.
    s.scratch.clear();
}

// The share of the daily limit already used, kept within 0 to 1. The first test also keeps a zero
// limit from reaching the division. With 2,500 withdrawn of 10,000 the result is 0.25.
float WithdrawalScreen::fillFraction(core::Money withdrawnToday, core::Money maximumPerDay) {
    if (maximumPerDay <= core::Money()) return 0;
    if (withdrawnToday >= maximumPerDay) return 1;
    if (withdrawnToday <= core::Money()) return 0;
    return static_cast<float>(static_cast<double>(withdrawnToday.paise()) / static_cast<double>(maximumPerDay.paise()));
}

// The smaller of the winning balance and what is left of the daily limit, never below zero. With
// winnings of 800, a limit of 1,000 and 700 withdrawn, 300 is left; with 1,200 withdrawn the
// difference is -200 and the result 0. A limit of zero counts as not set, so the whole winning
// balance is returned.
core::Money WithdrawalScreen::withdrawable(core::Money winning, core::Money maximumPerDay, core::Money withdrawnToday) {
    core::Money left = maximumPerDay > core::Money() ? std::min(winning, maximumPerDay - withdrawnToday) : winning;
    return std::max(core::Money(), left);
}

void WithdrawalScreen::showWithdrawable() {
    core::Money withdrawn = core::storedFloatAmount("AmountWithdraw");
    core::Money x = withdrawable(core::WalletView::Winning_Amount, MaxWithdrawalLimit, withdrawn);
    WithdrawableText->text = "You can withdraw " + core::rupees(x);
    LimitBarText->text = MaxWithdrawalLimit > core::Money()
                             ? core::rupees(withdrawn) + " of " + core::rupees(MaxWithdrawalLimit) + " withdrawn today"
                             : "";
}

// The two limits are handled independently: one that is absent or not a number leaves its member
// and its texts as they were, while the other can still be updated.
void WithdrawalScreen::SetLimit(const std::string& data) {
    auto body = core::parseJson(data);
    const auto& d = core::jsonData(body);
    std::string minimum = core::jsonText(d, "withdrawal_limit");
    std::string maximum = core::jsonText(d, "withdrawal_max_limit");
    core::Money withdrawn = core::storedFloatAmount("AmountWithdraw");
    if (!minimum.empty()) {
        if (auto v = core::Money::parse(minimum)) {
            // Withdrawal::ShowWarning reads this member on every edit of the amount, so a new
            // minimum applies from the next change of the text.
            WithdrawalLimit = *v;
            WithdrawalInputfield->placeholder = minimum;
            WithdrawalTitalText->text = "Amount to Withdraw (Min ₹" + minimum + ")";
        } else {
            platform::log::warn("withdrawal minimum is not a number; the previous one stays");
        }
    }
    if (!maximum.empty()) {
        if (auto v = core::Money::parse(maximum)) {
            MaxWithdrawalLimit = *v;
            WithdrawalLimitText->text = core::rupees(MaxWithdrawalLimit);
            // Needs the new maximum assigned above; the withdrawn total comes from the preference
            // store, not from this answer.
            WithdrawalFillImage->setValue(fillFraction(withdrawn, MaxWithdrawalLimit));
        } else {
            platform::log::warn("withdrawal maximum is not a number; the previous one stays");
        }
    }
    WithdrawaltitalText->text = core::jsonText(d, "withdrawal_limit_message");
    amountWithdrawnText->text = core::rupees(withdrawn);
    // Runs after both limits are stored, so that the withdrawable amount and the bar's text use
    // the new maximum.
    showWithdrawable();
    Loader->setActive(false);
}

}  // namespace payout
