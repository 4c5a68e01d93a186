/*
 * Fills the deposit screen from backend answers and takes one deposit from the pay press to its
 * result. Showing the screen loads the minimum and the offers, then the first offer's presets,
 * which pre-fill the amount. A pay press passes its checks, requests an order and hands it to the
 * payment client, which reports back through the two OnPayment callbacks. The depositUnderWay_
 * flag and depositOrder_ guard the screen while this runs; the static awaitingCredit lasts longer,
 * linking a payment's result with the credit push in whichever order they come.
 */
#include "wallet/AddCashPanel.h"

#include <algorithm>
#include <cmath>

#include "analytics/AnalyticsSink.h"
#include "core/Backend.h"
#include "core/BoundedList.h"
#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "core/MainMenu.h"
#include "core/Services.h"
#include "engine/Input.h"
#include "engine/Params.h"
#include "engine/Scheduler.h"
#include "engine/Stage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/PaymentSdk.h"
#include "platform/PreferenceStore.h"
#include "ui/ToastPopUpManager.h"
#include "wallet/AddCashDisplay.h"
#include "wallet/DepositCheck.h"
#include "wallet/DepositLedger.h"
#include "wallet/Wallet.h"

namespace wallet {

using core::jsonText;
using core::Money;

namespace {

// Works on its own copy of the fallback, so a look that names only a colour keeps the fallback's
// sprite, and the other way round.
PresetLook lookFrom(const nlohmann::json& p, PresetLook fallback) {
    if (!p.is_object()) return fallback;
    fallback.sprite = p.value("sprite", fallback.sprite);
    if (p.contains("color")) fallback.color = engine::Color::parse(p["color"].get<std::string>());
    return fallback;
}

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr const char* kInvalidAmount = "Please Enter valid amount";
constexpr const char* kCheckingText = "Checking your earlier payment…";
constexpr const char* kUnconfirmedText = "Your payment is not confirmed yet. Your wallet shows it once it is credited.";

// Requests with path segments are made outside the routines (a braced list inside a
// coroutine trips GCC 12).
core::Reply getOfferDetail(const std::string& offerId) { return core::Backend::get(core::endpoints::OfferById, {offerId}); }
// The offer id becomes a third path segment only when withOffer is set; a plain order has just the
// user and the amount.
core::Reply getOrder(const std::string& userId, const std::string& amount, const std::string& offerId, bool withOffer) {
    if (withOffer) return core::Backend::get(core::endpoints::RazorpayCreate, {userId, amount, offerId});
    return core::Backend::get(core::endpoints::RazorpayCreate, {userId, amount});
}

}  // namespace

// Defined here and not in the header, because the unique_ptr members need the full AudioChannel
// type, which the header only declares.
AddCashPanel::AddCashPanel() = default;
AddCashPanel::~AddCashPanel() = default;

// Prefab names missing from the layout keep the defaults set in the header; the sounds default to
// empty, which playEnterSound treats as silence.
void AddCashPanel::applyParams() {
    OfferButton_Prefeb = params().value("OfferButton_Prefeb", OfferButton_Prefeb);
    OfferCashButton_Prefeb = params().value("OfferCashButton_Prefeb", OfferCashButton_Prefeb);
    FirstEnterUser = params().value("FirstEnterUser", "");
    OldEnterUser = params().value("OldEnterUser", "");
    selectedImage = lookFrom(params().value("selectedImage", nlohmann::json()), {"", engine::Color{1, 0.84f, 0.31f, 1}});
    normalImage = lookFrom(params().value("normalImage", nlohmann::json()), {"", engine::Color{0.16f, 0.33f, 0.55f, 1}});
}

void AddCashPanel::Awake() {
    instance = this;
    Offer_Contain = &refElement("Offer_Contain");
    AddCashOffer_Contain = &refElement("AddCashOffer_Contain");
    Wallet_Panel = &refElement("Wallet_Panel");
    Loader = &refElement("Loader");
    OfferAmountText = &ref<engine::Text>("OfferAmountText");
    WalletAmountText = &ref<engine::Text>("WalletAmountText");
    AddNowText = &ref<engine::Text>("AddNowText");
    Amount_InputField = &ref<engine::InputField>("Amount_InputField");
    FirstDepositNote = &refElement("FirstDepositNote");
    bindHandler("OnOffer_Click", [this](const std::string&) { OnOffer_Click(); });
    bindHandler("OnOfferCashClick", [this](const std::string&) { OnOfferCashClick(); });
    bindHandler("OnAddNowClick", [this](const std::string&) { OnAddNowClick(); });
    bindHandler("OnBackKey", [this](const std::string&) { OnBackKey(); });
    bindHandler("BonusofAmount", [this](const std::string&) { BonusofAmount(); });
    // Paired with removeReceiver in OnDestroy: payment results must not reach a panel that no
    // longer exists.
    CashfreePayment::addReceiver(this);
}

void AddCashPanel::OnDestroy() {
    CashfreePayment::removeReceiver(this);
    // If another panel has registered itself since, its entry stays.
    if (instance == this) instance = nullptr;
}

// ---- Opening ----

void AddCashPanel::OnEnable() {
    // The two loads started below run side by side, so neither may count on the other's answer
    // being there.
    playEnterSound();                                                   // 1.
    StartCoroutine(LoadAddcashLimit());                                 // 2.
    WalletAmountText->text = core::rupees(core::prefs().getString("Wallet"));  // 3.
    StartCoroutine(GetOffer_List());                                    // 4.
    FirstDepositNote->setActive(firstDeposit());  // the doubled preview explained
}

bool AddCashPanel::firstDeposit() const { return core::prefs().getString("New") == "1"; }

// The channel is made on the first opening that needs it and kept for later ones. If none could be
// made, the pointer stays null and the next opening tries again.
void AddCashPanel::playEnterSound() {
    auto* audio = core::services().audio;
    if (!audio) return;
    auto& channel = firstDeposit() ? firstEnterSound_ : oldEnterSound_;
    const auto& clip = firstDeposit() ? FirstEnterUser : OldEnterUser;
    if (clip.empty()) return;
    if (!channel) channel = audio->createChannel({clip, 1.0f, false, 1.0f});
    if (channel) channel->play();
}

// Deactivates the panel without destroying it, so the next showing goes through OnEnable and loads
// everything afresh.
void AddCashPanel::close() { element().setActive(false); }

// A named order is closed in the ledger even when no deposit waits here. While order A waits, a
// push naming B returns false and leaves A waiting; a push naming A, or one naming none after A's
// payment reported, ends it and returns true.
bool AddCashPanel::takeCredit(const std::string& orderId) {
    if (!orderId.empty()) DepositLedger::close(orderId);
    if (!awaitingCredit) return false;
    if (!orderId.empty() && orderId != awaitingCredit->orderId) return false;
    // Without an order id the push cannot be tied to this deposit before its payment has reported.
    // noteResult picks the flag up when a success arrives.
    if (orderId.empty() && !awaitingCredit->paid) {
        awaitingCredit->creditSeen = true;  // maybe this one's: told once its payment reports
        return false;
    }
    awaitingCredit.reset();
    return true;
}

// The order request stops with the screen; a payment already handed on goes on and its result
// still comes here.
void AddCashPanel::OnDisable() {
    // An empty depositOrder_ means the order request is still out. Its routine will not get to
    // endDeposit any more, so without this the flag would stay set and later presses would be
    // ignored.
    if (depositUnderWay_ && depositOrder_.empty()) endDeposit();
}

// Has to run before the order routine starts. Clearing the order id matters too: OnDisable and the
// result callback tell by it whether this deposit has an order yet.
void AddCashPanel::beginDeposit() {
    depositUnderWay_ = true;
    depositOrder_.clear();
    Loader->setActive(true);
}

void AddCashPanel::endDeposit() {
    depositUnderWay_ = false;
    depositOrder_.clear();
    Loader->setActive(false);
}

// The loads share the busy indicator with the deposit: it stays up while a deposit is under way.
void AddCashPanel::hideLoader() {
    if (!depositUnderWay_) Loader->setActive(false);
}

// A failed request closes the screen, as the minimum is needed to check an amount.
engine::Routine AddCashPanel::LoadAddcashLimit() {
    auto res = co_await core::Backend::get(core::endpoints::MinLimit);
    if (!res.ok) {  // the toast was shown by the call
        close();
        co_return;
    }
    auto body = core::parseJson(res.body);
    auto limit = Money::parse(jsonText(core::jsonData(body), "deposit_limit"));
    // An answer whose limit is not an amount leaves DepositLimit at its former value.
    if (!limit) co_return;
    DepositLimit = *limit;
    hideLoader();
}

engine::Routine AddCashPanel::GetOffer_List() {
    // 1.
    Loader->setActive(true);
    // The old buttons go before the request, so no stale offers stay on show during the wait.
    for (auto& child : Offer_Contain->children()) child->destroy();
    // 2.
    auto res = co_await core::Backend::get(core::endpoints::Offer);
    if (!res.ok) {
        close();
        hideLoader();
        co_return;
    }
    auto body = core::parseListAnswer(res.body, "offers");
    SetOfferPanel(core::jsonData(body));
}

void AddCashPanel::SetOfferPanel(const nlohmann::json& offers) {
    // 3.
    Id.clear();
    Offers.clear();
    Offer_Button.clear();
    // Id and Offers grow together, and an entry that is not an object adds to neither, so one
    // index fits both lists and the buttons made from them.
    core::addListed(offers, "offers", [this](const nlohmann::json& o) {
        if (!o.is_object()) return false;
        Id.push_back(jsonText(o, "_id"));
        Offers.push_back(jsonText(o, "text"));
        return true;
    });
    // 4.
    auto& stage = engine::Stage::current();
    auto prefab = stage.prefab(OfferButton_Prefeb);
    for (std::size_t i = 0; i < Offers.size(); ++i) {
        auto& button = stage.instantiate(prefab, *Offer_Contain);
        // The name is the button's index in Id; pressedIndex reads it back when the button is
        // pressed.
        button.setName(std::to_string(i));
        if (auto* label = button.getComponentInChildren<engine::Text>()) label->setFitted(Offers[i]);
        auto* b = button.getComponent<engine::Button>();
        if (!b) throw engine::LayoutError("prefab " + OfferButton_Prefeb + " lacks a Button");
        b->onClick.add("OnOffer_Click", "", [this] { OnOffer_Click(); });
        Offer_Button.push_back(b);
    }
    // 5. Without offers there is no preset row; the amount is still pre-filled.
    if (Id.empty()) {
        for (auto& child : AddCashOffer_Contain->children()) child->destroy();
        Amount.clear();
        Bonus.clear();
        With_Bonus.clear();
        prefillAmount();
        hideLoader();
        return;
    }
    // The first offer is the default, but nobody pressed it, so offerPicked_ stays false and a
    // typed amount is ordered without an offer.
    Selected_OfferID = Id[0];
    offerPicked_ = false;
    markOffer(0);
    // The busy indicator is left on here: the presets are still to come, and their routine takes
    // it down.
    StartCoroutine(GetOfferDetail_List(Id[0]));
}

// The id is taken by value because the routine outlasts the call, and a reload may rebuild the Id
// list while the answer is awaited.
engine::Routine AddCashPanel::GetOfferDetail_List(std::string Offer_ID) {
    // 1.
    for (auto& child : AddCashOffer_Contain->children()) child->destroy();
    auto res = co_await getOfferDetail(Offer_ID);
    if (!res.ok) {
        close();
        hideLoader();
        co_return;
    }
    auto body = core::parseListAnswer(res.body, "deposit presets");
    const auto& data = core::jsonData(body);
    // An answer without an "offer" member is passed on as a null value, which leaves the handling
    // of a missing list to SetOfferDetailPanel.
    SetOfferDetailPanel(data.is_object() && data.contains("offer") ? data["offer"] : nlohmann::json());
}

// The first two children hold the amount and the bonus line, and DoubledText replaces the latter
// on a first deposit. All of them are recoloured, so the right colour is there whichever line
// shows.
void AddCashPanel::style(engine::Element& preset, const PresetLook& look, float scale, const engine::Color& textColor) {
    preset.scale = {scale, scale, scale};
    if (auto* bg = preset.getComponent<engine::Image>()) {
        bg->sprite = look.sprite;
        bg->color = look.color;
    }
    for (std::size_t i = 0; i < 2 && i < preset.children().size(); ++i)
        if (auto* t = preset.children()[i]->getComponent<engine::Text>()) t->color = textColor;
    if (auto* doubled = preset.find("DoubledText"))
        if (auto* t = doubled->getComponent<engine::Text>()) t->color = textColor;
}

// Amount, Bonus, With_Bonus, offerButtonList and Cash_Button share one index, which is also the
// preset's element name. They are cleared and refilled together so that a press finds its own
// amount.
void AddCashPanel::SetOfferDetailPanel(const nlohmann::json& presets) {
    // 2.
    offerButtonList.clear();
    Amount.clear();
    Bonus.clear();
    With_Bonus.clear();
    Cash_Button.clear();
    core::addListed(presets, "deposit presets", [this](const nlohmann::json& p) {
        if (!p.is_object()) return false;
        Amount.push_back(jsonText(p, "amount"));
        Bonus.push_back(jsonText(p, "bonus"));
        With_Bonus.push_back(jsonText(p, "with_bonus"));
        return true;
    });
    // 3. / 4.
    auto& stage = engine::Stage::current();
    auto prefab = stage.prefab(OfferCashButton_Prefeb);
    for (std::size_t i = 0; i < Amount.size(); ++i) {
        auto& preset = stage.instantiate(prefab, *AddCashOffer_Contain);
        // Checked up front, as the code below reaches for children 0 to 2 by position.
        if (preset.children().size() < 3) throw engine::LayoutError("prefab " + OfferCashButton_Prefeb + " needs three children");
        auto* b = preset.getComponent<engine::Button>();
        if (!b) throw engine::LayoutError("prefab " + OfferCashButton_Prefeb + " lacks a Button");
        offerButtonList.push_back(&preset);
        Cash_Button.push_back(b);
        if (auto* t = preset.children()[0]->getComponent<engine::Text>()) t->setFitted(core::rupees(Amount[i]));
        if (auto* t = preset.children()[1]->getComponent<engine::Text>()) t->setFitted("Get " + Bonus[i] + "% Bonus");
        markFirstDeposit(preset, Amount[i]);
        // The preset of 100 starts out highlighted wherever it stands in the row, with its third
        // child switched on.
        if (core::parseWhole(Amount[i]) == 100) {
            preset.children()[2]->setActive(true);
            style(preset, selectedImage, 1.5f, kHighlight);
        }
        preset.setName(std::to_string(i));
        b->onClick.add("OnOfferCashClick", "", [this] { OnOfferCashClick(); });
    }
    // 5. / 6.
    prefillAmount();
    hideLoader();
}

// The second preset is the default one; with a shorter list the last one stands in for it.
void AddCashPanel::prefillAmount() {
    Money betAmount = core::MainMenu::stakeToAdd;
    const Money hundred = Money::fromRupees(100);
    const std::size_t second = 1;
    // With fewer than two presets there is no default to take: the field gets 100, and
    // SelecedAmount is read back from the field.
    bool hasSecond = Amount.size() > second;
    // A stake passed on by the main menu goes before the presets. With a limit of 50, a stake of
    // 250 is filled in as 250, while one of 60 is under the floor of 100 and becomes 100. The
    // preview is emptied in both cases.
    if (betAmount != Money()) {
        Amount_InputField->setText(betAmount >= hundred && betAmount >= DepositLimit ? betAmount.text() : "100");
        OfferAmountText->text = "";
    } else {
        // With presets 100 and 200 the field gets 200. A first deposit then previews 400;
        // otherwise the second preset's with_bonus text is shown as the backend sent it.
        auto secondAmount = hasSecond ? Money::parse(Amount[second]) : std::nullopt;
        Amount_InputField->setText(secondAmount && *secondAmount >= hundred ? Amount[second] : "100");
        if (firstDeposit()) {
            if (auto v = Money::parse(Amount_InputField->text())) OfferAmountText->text = walletPreview((*v * 2).text());
        } else if (hasSecond) {
            OfferAmountText->text = walletPreview(With_Bonus[second]);
        }
    }
    // Only a starting value: OnAddNowClick sets SelecedAmount again from the field before it
    // starts an order.
    if (hasSecond) {
        if (auto v = Money::parse(Amount[second])) SelecedAmount = *v;
    } else if (auto v = Money::parse(Amount_InputField->text())) {
        SelecedAmount = *v;
    }
}

std::string AddCashPanel::walletPreview(const std::string& value) const {
    return "You will get " + core::rupees(value) + " in your wallet";
}

// ---- Controls ----

void AddCashPanel::BonusofAmount() {
    // Previews a typed amount. For 200 the bonus is 5 percent, so the text names 210, or 400 on a
    // first deposit, and the button caption names 200. Empty, unreadable or too small input puts
    // the caption back to its neutral form.
    const std::string& input = Amount_InputField->text();
    unpickOffer();  // a new amount: the preview below is the first offer's, and so is the order
    // 1.
    if (input.empty()) {
        AddNowText->text = "Add Now";
        OfferAmountText->text = "Please enter minimum " + core::rupees(DepositLimit);
        return;
    }
    // 2. the caption never names an amount that the order would not carry
    auto a = Money::parse(input);
    if (!a) {
        AddNowText->text = "Add Now";
        OfferAmountText->text = kInvalidAmount;
        return;
    }
    if (*a < DepositLimit) {
        AddNowText->text = "Add Now";
        OfferAmountText->text = "Please enter minimum " + core::rupees(DepositLimit);
        return;
    }
    // 3.
    OfferAmountText->text = walletPreview(firstDeposit() ? (*a * 2).text() : (*a + a->percent(5)).text());
    AddNowText->text = "Add " + core::rupees(*a) + " Now";
}

// The handlers get no argument, so the pressed button is found as the currently selected control
// and its name is read as an index: "2" gives 2. Nothing selected, or a name that is not a number,
// gives -1.
int AddCashPanel::pressedIndex() const {
    auto* selected = engine::Selectable::currentSelected();
    if (!selected) return -1;
    auto index = core::parseInt(selected->name());
    return index ? *index : -1;
}

void AddCashPanel::OnOffer_Click() {
    // 1.
    int index = pressedIndex();
    // The index comes from a name alone, so it is checked against the current list before use.
    if (index < 0 || index >= static_cast<int>(Id.size())) return;
    // Without a readable amount there is nothing to preview, and the press leaves the chosen offer
    // unchanged.
    auto x = Money::parse(Amount_InputField->text());
    if (!x) return;
    // 2. the percentages go by the button's position; a first deposit is doubled whatever the offer,
    // as its note says; a bonus is to the nearest paisa, as the backend credits it
    // An offer past the third has no percentage to preview: the caption does not pretend one.
    static constexpr int kPercent[] = {5, 10, 15};
    // With 200 entered, the second offer adds 10 percent and previews 220, while a first deposit
    // shows 400 under any offer. A fourth offer names the 200 and mentions its bonus without a
    // figure.
    if (firstDeposit()) OfferAmountText->text = walletPreview((*x * 2).text());
    else if (index < 3) OfferAmountText->text = walletPreview((*x + x->percent(kPercent[index])).text());
    else OfferAmountText->text = "You will get " + core::rupees(*x) + " and the offer's bonus in your wallet";
    // 3. the order goes under the offer the preview counted on, whatever the amount
    Selected_OfferID = Id[static_cast<std::size_t>(index)];
    markOffer(static_cast<std::size_t>(index));
    // Until unpickOffer clears this, OnAddNowClick sends the offer along even with an amount that
    // is in no preset.
    offerPicked_ = true;
}

// Typing or a preset shows the first offer's bonus (its presets are the row's): back to that offer.
void AddCashPanel::unpickOffer() {
    if (!offerPicked_) return;
    offerPicked_ = false;
    // The list may have been reloaded as empty since the pick, and then there is no first offer to
    // return to.
    if (Id.empty()) return;
    Selected_OfferID = Id[0];
    markOffer(0);
}

// The offer whose id goes with the order carries the mark.
void AddCashPanel::markOffer(std::size_t selected) {
    // Sets every button's mark on or off, so the former choice loses its mark in the same pass. A
    // button without a SelectedMark is passed over.
    for (std::size_t i = 0; i < Offer_Button.size(); ++i)
        if (auto* mark = Offer_Button[i]->element().find("SelectedMark")) mark->setActive(i == selected);
}

// A first deposit is doubled whatever the preset's bonus: its card says so instead.
void AddCashPanel::markFirstDeposit(engine::Element& preset, const std::string& amount) {
    // The bonus line and DoubledText exclude each other: a preset of 200 shows "×2 = " and 400 on
    // a first deposit. If the amount cannot be read, the ordinary bonus line stays; without a
    // DoubledText child nothing is changed.
    auto* doubled = preset.find("DoubledText");
    if (!doubled) return;
    auto value = Money::parse(amount);
    bool first = firstDeposit() && value;
    doubled->setActive(first);
    preset.children()[1]->setActive(!first);
    if (first)
        if (auto* t = doubled->getComponent<engine::Text>()) t->text = "×2 = " + core::rupees(*value * 2);
}

void AddCashPanel::OnOfferCashClick() {
    // The same name-to-index lookup as for the offers, here checked against the preset row.
    int index = pressedIndex();
    if (index < 0 || index >= static_cast<int>(offerButtonList.size())) return;
    // 1.
    for (auto* preset : offerButtonList) style(*preset, normalImage, 1.1f, kWhite);
    // 2.
    style(*offerButtonList[static_cast<std::size_t>(index)], selectedImage, 1.5f, kHighlight);
    // 3. the row's presets are the first offer's
    auto i = static_cast<std::size_t>(index);
    unpickOffer();
    Amount_InputField->setText(Amount[i]);
    // 4.
    auto amount = Money::parse(Amount[i]);
    // A first deposit computes its preview from the amount, 200 giving 400; otherwise the
    // backend's own with_bonus figure is shown without recalculation.
    if (firstDeposit()) {
        if (amount) OfferAmountText->text = walletPreview((*amount * 2).text());
    } else {
        OfferAmountText->text = walletPreview(With_Bonus[i]);
    }
    AddNowText->text = amount ? "Add " + core::rupees(*amount) + " Now" : "Add Now";
    // 5.
    if (amount) SelecedAmount = *amount;
}

// The checks go from the general to the particular: free play, a deposit under way, earlier
// payments not yet settled, and only then the amount. A press that fails one of them leaves the
// deposit state untouched.
void AddCashPanel::OnAddNowClick() {
    if (AddCashDisplay::freePlayOnly) {
        platform::log::warn("deposit refused: free play only");
        return;
    }
    if (depositUnderWay_) {
        platform::log::info("deposit press ignored: a deposit is under way");
        return;
    }
    if (!DepositCheck::mayDeposit()) {  // an earlier payment may have gone through: it comes first
        ui::ToastPopUpManager::PopUp(kCheckingText);
        // Pressing again during the check repeats the toast but does not start a second pass.
        if (!DepositCheck::checking()) scheduler().start(DepositCheck::checkAll(true));
        return;
    }
    // Presets are matched as text, not as value: with a preset "200", the input "200" is ordered
    // with the offer, while "200.0" goes as a plain amount unless an offer was picked.
    const std::string& input = Amount_InputField->text();
    // 1. a picked offer goes with any amount: its preview counted on it
    bool offerAmount = offerPicked_ || std::find(Amount.begin(), Amount.end(), input) != Amount.end();
    // 2.
    if (!offerAmount) {
        if (input.empty()) {
            ui::ToastPopUpManager::PopUp(kInvalidAmount);
            return;
        }
        auto amount = Money::parse(input);
        if (!amount) return refuseAmount();
        if (*amount < DepositLimit) {
            ui::ToastPopUpManager::PopUp("Please Enter minimum " + core::rupees(DepositLimit));
            return;
        }
        SelecedAmount = *amount;
        if (Wallet::instance) Wallet::instance->selectedaoumnt = *amount;
        // The deposit is marked before the routine starts, so that a second press is already
        // refused and a failing request finds a deposit to end.
        beginDeposit();
        StartCoroutine(Razorpay_Payment(*amount));
        return;
    }
    // 3.
    auto amount = Money::parse(input);
    // A picked offer lets any input reach this point, so the text still has to be parsed and held
    // against the minimum.
    if (!amount) return refuseAmount();
    if (*amount < DepositLimit) return;
    SelecedAmount = *amount;
    if (Wallet::instance) Wallet::instance->selectedaoumnt = *amount;
    beginDeposit();
    StartCoroutine(Razorpay_Payment_Offer(*amount, Selected_OfferID));
}

// Not an amount, or a fraction of a paisa ("99.999999"): no order.
void AddCashPanel::refuseAmount() { ui::ToastPopUpManager::PopUp(kInvalidAmount); }

// ---- Order and result ----

engine::Routine AddCashPanel::Razorpay_Payment(Money Amount) { return orderRequest(Amount, "", false); }

engine::Routine AddCashPanel::Razorpay_Payment_Offer(Money Amount, std::string Offer_ID) {
    return orderRequest(Amount, std::move(Offer_ID), true);
}

// Both order routines end up here. The parameters are taken by value because they are needed again
// after the wait for the answer.
engine::Routine AddCashPanel::orderRequest(Money Amount, std::string Offer_ID, bool withOffer) {
    // 1.
    std::string userId = core::prefs().getString("User_ID");
    auto res = co_await getOrder(userId, Amount.text(), Offer_ID, withOffer);
    // 2. the toast was shown by the call
    if (!res.ok) {
        // Frees the screen for another press; no order id was received, so nothing waits for a
        // credit.
        endDeposit();
        co_return;
    }
    // 3.
    GetRazorpay_Payment_Data(res.body, Amount, withOffer ? Offer_ID : "");
    // 4.
    sendCheckoutEvent(Amount, withOffer);
}

// Turns the order answer into a payment. Each early return ends the deposit first, since no
// payment result will come to do it.
void AddCashPanel::GetRazorpay_Payment_Data(const std::string& data, Money Amount, const std::string& offerId) {
    auto body = core::parseJson(data);
    std::string id = jsonText(core::jsonData(body), "id");
    if (id.empty()) {
        platform::log::warn("payment order answer without an order id");
        endDeposit();
        return;
    }
    // Checked a second time because the backend's "no" may have arrived while the order request
    // was out.
    if (AddCashDisplay::freePlayOnly) {
        platform::log::warn("payment refused: free play only");
        endDeposit();
        return;
    }
    if (!CashfreePayment::instance) {
        platform::log::error("no payment client to take the order");
        endDeposit();
        return;
    }
    // The order id and the open deposit are recorded before SendPayment, so a callback that comes
    // during that call already finds its order.
    if (depositUnderWay_) depositOrder_ = id;
    // Replaces a deposit still waiting from before. A push naming that older order then closes it
    // in the ledger but no longer counts as the open one.
    awaitingCredit = OpenDeposit{id, Amount};
    CashfreePayment::instance->SendPayment({id, Amount, offerId});
}

void AddCashPanel::sendCheckoutEvent(Money Amount, bool withOffer) {
    if (!Amount.isWholeRupees()) return;  // a fractional amount sends no event
    int n = core::saturatedInt(static_cast<double>(Amount.truncatedRupees()));
    // An amount of 500 gives "begin_checkout500amout" with an offer and "begin_checkout500 amout"
    // without; the space is the only difference between the two names.
    std::string name = "begin_checkout" + std::to_string(n) + (withOffer ? "amout" : " amout");
    if (auto* menu = core::MainMenu::instance) menu->FirebaseAnalytics_Events(name, "addnow_click", n);
}

void AddCashPanel::OnPaymentNotStarted(const std::string& orderId) {
    // Both steps compare the order id, so a late report about one order cannot end another
    // deposit.
    if (awaitingCredit && awaitingCredit->orderId == orderId) awaitingCredit.reset();
    if (depositUnderWay_ && orderId == depositOrder_) endDeposit();
}

void AddCashPanel::OnPaymentResponseCallback(PaymentStat stat, const std::string& orderId) {
    // 1.
    platform::log::info("VP4");
    // A payment that ends while a later deposit is under way leaves that deposit's screen alone.
    if (depositUnderWay_ && orderId != depositOrder_) {
        platform::log::info("result of an earlier payment, order {}", orderId);
        return;
    }
    if (depositUnderWay_) endDeposit();
    // Settled before the wallet is shown, so that a credit which came early is handed over first.
    noteResult(stat, orderId);
    std::string event;
    if (stat == PaymentStat::failed) {
        // 2.
        platform::log::info("VP6");
        ui::ToastPopUpManager::PopUp("Payment cancelled");
        core::GlobalVariables::ShowNotification("Upto 100% Cashback", "Add Cash and Get 100% Cash Back Offer Expire Soon", 1);
        event = "purchase_failed";
    } else if (stat == PaymentStat::suceess) {
        // 3.
        platform::log::info("VP5");
        event = "purchase_success";
    } else {
        // Not known yet: the wallet, read again, shows a credited deposit.
        ui::ToastPopUpManager::PopUp(kUnconfirmedText);
        close();
        // An unknown outcome reports no purchase event, but the wallet is still read again in case
        // the money has arrived.
        showWallet(true);
        return;
    }
    // 5.
    close();
    showWallet(stat == PaymentStat::suceess);
    // The event carries whole rupees only: 99.50 is reported as 99.
    if (auto* menu = core::MainMenu::instance)
        menu->FirebaseAnalytics_Events(event, "amount", core::saturatedInt(static_cast<double>(SelecedAmount.truncatedRupees())));
}

// A failed payment ends its deposit; a paid one (or one not known yet) waits for its credit,
// which may have come already from a push that named no order.
void AddCashPanel::noteResult(PaymentStat stat, const std::string& orderId) {
    // Only the deposit now waiting may be changed; a result for any other order is dropped here.
    if (!awaitingCredit || awaitingCredit->orderId != orderId) return;
    if (stat == PaymentStat::failed) {
        awaitingCredit.reset();
        return;
    }
    // Also set for an unknown outcome, which allows a later push without an order id to count as
    // this deposit's credit in takeCredit.
    awaitingCredit->paid = true;
    // If a push without an id came first, takeCredit left creditSeen set, and a success now
    // completes the deposit at once. Otherwise it keeps waiting for the push.
    if (stat != PaymentStat::suceess || !awaitingCredit->creditSeen) return;
    // Copied out first, because reset destroys the stored amount.
    core::Money amount = awaitingCredit->amount;
    awaitingCredit.reset();
    if (Wallet::instance) Wallet::instance->depositCredited(amount);
}

// A payment that went through, or may have, is shown by the wallet read again: the push of the
// credit can be lost, and a wallet shown all along under this screen is not loaded by showing it.
void AddCashPanel::showWallet(bool mayBeCredited) {
    // Has to be read before setActive, which would hide whether the wallet was on show already.
    bool wasShown = Wallet_Panel->activeInHierarchy();
    Wallet_Panel->setActive(true);
    if (!mayBeCredited || !wasShown) return;  // a wallet that has just been shown loads by itself
    if (auto* w = Wallet_Panel->getComponent<Wallet>()) w->Reload();
}

// ---- Back key and pause ----

void AddCashPanel::OnBackKey() {
    // Closing during the order request drops that deposit through OnDisable; once the payment has
    // been handed on, it continues and its result still arrives.
    if (auto* sdk = core::services().payment; sdk && sdk->showing()) return;  // the payment page takes it
    Wallet_Panel->setActive(true);
    close();
}

void AddCashPanel::OnApplicationPause(bool paused) {
    // A hidden panel logs nothing; pausing changes no deposit state.
    if (!element().activeInHierarchy()) return;
    platform::log::info("Pause By PMT:: {}", paused ? "True" : "False");
}

}  // namespace wallet
