#pragma once
// The deposit screen: the operator's offers, the preset amounts of the first offer with their
// bonus, the amount input with a live preview, the minimum-deposit checks, the order request
// and the payment result. One deposit at a time: from the pay press until its order is refused
// or its payment has a result, the busy indicator stays up and a press orders nothing.

#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/Money.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "wallet/CashfreePayment.h"

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine
namespace platform {
class AudioChannel;
}

namespace wallet {

// A background look for a preset button: a picture name and its tint.
struct PresetLook {
    // An empty name is the default; only the tint then sets the look apart.
    std::string sprite;
    engine::Color color{1, 1, 1, 1};
};

// The deposit of this device that waits for its credit: from its backend order until the credit
// push names it (or, from a backend whose push names no order, comes after its payment was
// reported) or the payment fails for good. Only this deposit's credit changes the screens.
struct OpenDeposit {
    std::string orderId;
    core::Money amount;
    bool paid = false;        // the payment reported paid, or an outcome not known yet
    bool creditSeen = false;  // a push naming no order came while the payment had no result
};

class AddCashPanel : public engine::Component, public ICashfreePaymentResponse {
public:
    static inline AddCashPanel* instance = nullptr;
    static inline std::optional<OpenDeposit> awaitingCredit;
    // Whether a credit push (naming `orderId`, or none) is the open deposit's; if so that deposit ends.
    static bool takeCredit(const std::string& orderId);
    static inline const engine::Color kHighlight{31 / 255.0f, 8 / 255.0f, 164 / 255.0f, 1};

    engine::Element* Offer_Contain = nullptr;
    engine::Element* AddCashOffer_Contain = nullptr;
    engine::Element* Wallet_Panel = nullptr;
    std::string OfferButton_Prefeb = "OfferButton";
    std::string OfferCashButton_Prefeb = "OfferCashButton";
    engine::Element* Loader = nullptr;
    engine::Text* OfferAmountText = nullptr;
    engine::Text* WalletAmountText = nullptr;
    engine::Text* AddNowText = nullptr;
    engine::InputField* Amount_InputField = nullptr;
    engine::Element* FirstDepositNote = nullptr;  // why a first deposit's preview is doubled
    std::vector<std::string> Offers, Id;
    std::vector<std::string> Amount, Bonus, With_Bonus;
    std::vector<engine::Button*> Offer_Button, Cash_Button;
    std::vector<engine::Element*> offerButtonList;
    core::Money SelecedAmount;
    std::string Selected_OfferID;
    core::Money DepositLimit;
    std::string FirstEnterUser, OldEnterUser;  // sound clips under the assets folder
    PresetLook selectedImage, normalImage;

    AddCashPanel();
    ~AddCashPanel() override;
    void applyParams() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnBackKey();
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    void OnOffer_Click();
    void OnOfferCashClick();
    void OnAddNowClick();
    void BonusofAmount();
    void OnPaymentResponseCallback(PaymentStat stat, const std::string& orderId) override;
    void OnPaymentNotStarted(const std::string& orderId) override;
    bool depositUnderWay() const { return depositUnderWay_; }
    void GetRazorpay_Payment_Data(const std::string& data, core::Money Amount, const std::string& offerId = "");

    engine::Routine LoadAddcashLimit();
    engine::Routine GetOffer_List();
    engine::Routine GetOfferDetail_List(std::string Offer_ID);
    engine::Routine Razorpay_Payment(core::Money Amount);
    engine::Routine Razorpay_Payment_Offer(core::Money Amount, std::string Offer_ID);

private:
    void SetOfferPanel(const nlohmann::json& offers);
    void SetOfferDetailPanel(const nlohmann::json& presets);
    void prefillAmount();
    void close();
    void showWallet(bool mayBeCredited);
    void noteResult(PaymentStat stat, const std::string& orderId);
    void markOffer(std::size_t selected);
    void unpickOffer();
    void markFirstDeposit(engine::Element& preset, const std::string& amount);
    void style(engine::Element& preset, const PresetLook& look, float scale, const engine::Color& textColor);
    int pressedIndex() const;
    std::string walletPreview(const std::string& value) const;
    void refuseAmount();
    bool firstDeposit() const;
    void playEnterSound();
    void sendCheckoutEvent(core::Money Amount, bool withOffer);
    engine::Routine orderRequest(core::Money Amount, std::string Offer_ID, bool withOffer);
    void beginDeposit();
    void endDeposit();
    void hideLoader();

    bool depositUnderWay_ = false;
    bool offerPicked_ = false;  // an offer button set the preview since the amount last changed
    std::string depositOrder_;  // the backend order of the deposit under way, once it has one

    // Created on the first play of each sound and owned by the panel.
    std::unique_ptr<platform::AudioChannel> firstEnterSound_, oldEnterSound_;
};

}  // namespace wallet
