#pragma once
// The main menu: joins the user to the realtime channel, keeps the live-user count, loads the
// clock lengths and rule texts, picks game kind and rule set, funds a stake, uploads a new
// profile picture and shares the referral invitation.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/MainMenu.h"
#include "core/Money.h"
#include "core/Socket.h"
#include "engine/Component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
namespace account {
class ProfileHandler;
}

namespace lobby {

// What a covered paid stake takes from each balance.
struct StakeSplit {
    core::Money deposit, bonus, winning;
    std::string text() const;
};

class MenuManager : public engine::Component, public core::MenuHooks, public core::MainMenu {
public:
    static inline MenuManager* instance = nullptr;
    static inline core::Money Bet_FinalAmount;

    engine::Element* menuPanel = nullptr;
    engine::Element* rewardContainer = nullptr;
    engine::Element* modesPanel = nullptr;
    engine::Element* betPanel = nullptr;
    engine::Element* LudoBetPanel = nullptr;
    engine::Element* BubbleShooterBetPanel = nullptr;
    std::vector<engine::Button*> LudoButtons;
    engine::Button* BubbleShooterButton = nullptr;
    engine::Element* settingsButton = nullptr;
    engine::Element* helpButton = nullptr;
    engine::Element* Banner = nullptr;
    engine::Text* RulesText = nullptr;
    engine::Element* _OfferCorousel = nullptr;
    engine::Element* referandEarnPopup = nullptr;
    engine::Element* loader = nullptr;
    engine::Element* Loader = nullptr;
    engine::Element* BetAddCashPanel = nullptr;
    engine::Element* walletPanel = nullptr;
    engine::Element* addCashPanel = nullptr;
    account::ProfileHandler* profileHandler = nullptr;
    std::vector<engine::Element*> avatarArray;
    std::string Share_Texture2D;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Screen controls.
    void OnLudo2PlayerClick();
    void OnBubbleShooterClick();
    void OnGameTypeClick(const std::string& type);
    void OnBetPanelBackClick();
    void GoBackToMenu();
    void ClosePrivateMatchPanel();
    void closeEnterJoinPanel();
    void OnHomeClick();
    void OnWallet_Click();
    void OnRateUsClick();
    void OnOtherGameClick(const std::string& GameUrl);
    void OnRefer_AddCash_Click();
    void PickGalleryImage();
    // `pointerX`: the press position in pixels; empty: the camera button's own position.
    void OnCameraClick(const std::string& pointerX = "");

    // Called by other screens and the channel.
    void JOinUserToSocket() override;
    void hideLoader() override;
    void FirebaseAnalytics_Events(const std::string& Event_Name, const std::string& Event_Value, int Event_Amount) override;
    void showWalletPanel() override;
    void showWalletStrip() override;
    bool showAvatar(int index, engine::Element& avatar) const override;
    void OnPlayGameClicked(int city);

    void OnOnlineUser(const core::JsonView& data);
    void OnEditProfileIgnored(const core::JsonView&) {}

    const std::string& ruleText(const std::string& type) const;

private:
    bool homeIsShown() const;  // the home panel with nothing opened over it
    engine::Routine GameSettings();
    engine::Routine ListenWhileActive();
    engine::Routine UploadPicture(std::string png);
    void showPicture(const std::string& path, int maxSize);
    void startMatch();
    void confirmStake(const StakeSplit& taken);
    void bindGameKindButtons();
    void highlightRuleTab(const std::string& type);

    std::string ludo_classic_message;
    std::string superfast_message;
    std::string free_style_message;
    std::string turbo_message;
    engine::Element* cameraButton_ = nullptr;
    engine::Element* ruleTabs_ = nullptr;
};

}  // namespace lobby
