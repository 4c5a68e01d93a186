/*
 * Runs the main menu: it resolves the layout's elements, registers itself for the socket and other
 * screens, and reacts to the player's taps. A game button sets the IsLudoTwoPlayer and
 * IsBubbleShooter flags, a stake tap then reads them to work out which balances cover the stake,
 * and the result is a match, a confirmation or the add-cash prompt. Awake has to finish before
 * anything else, since the other methods use its pointers mostly without null checks. Server
 * answers arrive in coroutines, so settings and uploads finish after the call that began them.
 */
#include "lobby/MenuManager.h"

#include <algorithm>

#include "account/ProfileHandler.h"
#include "account/Validation.h"
#include "analytics/AnalyticsSink.h"
#include "core/Backend.h"
#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "core/Services.h"
#include "core/WalletView.h"
#include "engine/Display.h"
#include "engine/Params.h"
#include "engine/Pictures.h"
#include "engine/Stage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/StakeSplitPanel.h"
#include "platform/DeviceServices.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "ui/AudioManager.h"
#include "ui/LayoutRefs.h"

namespace lobby {

using core::GlobalVariables;
using core::SocketEvent;
using core::SocketHandler;

namespace {

// One fixed key for the player's own picture: a new picture replaces the old one under it, and the
// images refer to it by this name.
constexpr const char* kProfilePictureKey = "profile-picture";

void playClick() {
    if (auto* audio = ui::AudioManager::getInstance()) audio->PlaySound(ui::AudioManager::PLAY_CLICK);
}

// A free function that looks the socket up when it runs, so the delayed call from Awake holds no
// pointer to a menu that may be destroyed by then.
void sendJoinUser() {
    if (core::Socket::Instance) core::Socket::Instance->SendJoinUser();
}

}  // namespace

void MenuManager::Awake() {
    menuPanel = &refElement("menuPanel");
    rewardContainer = &refElement("rewardContainer");
    modesPanel = &refElement("modesPanel");
    betPanel = &refElement("betPanel");
    LudoBetPanel = &refElement("LudoBetPanel");
    BubbleShooterBetPanel = &refElement("BubbleShooterBetPanel");
    LudoButtons = ui::refComponents<engine::Button>(*this, "LudoButtons");
    BubbleShooterButton = &ref<engine::Button>("BubbleShooterButton");
    settingsButton = &refElement("settingsButton");
    helpButton = &refElement("helpButton");
    Banner = &refElement("Banner");
    RulesText = &ref<engine::Text>("RulesText");
    _OfferCorousel = &refElement("_OfferCorousel");
    referandEarnPopup = &refElement("referandEarnPopup");
    loader = &refElement("loader");
    Loader = &refElement("Loader");
    BetAddCashPanel = &refElement("BetAddCashPanel");
    walletPanel = &refElement("walletPanel");
    addCashPanel = &refElement("addCashPanel");
    profileHandler = &ref<account::ProfileHandler>("profileHandler");
    cameraButton_ = &refElement("CameraButton");
    ruleTabs_ = &refElement("RuleTabs");
    Share_Texture2D = params().value("Share_Texture2D", "Share.png");

    // These names are what the layout's controls refer to; the string argument comes from the
    // control, such as the rule set or a link.
    bindHandler("OnGameTypeClick", [this](const std::string& type) { OnGameTypeClick(type); });
    bindHandler("OnBetPanelBackClick", [this](const std::string&) { OnBetPanelBackClick(); });
    bindHandler("GoBackToMenu", [this](const std::string&) { GoBackToMenu(); });
    bindHandler("ClosePrivateMatchPanel", [this](const std::string&) { ClosePrivateMatchPanel(); });
    bindHandler("closeEnterJoinPanel", [this](const std::string&) { closeEnterJoinPanel(); });
    bindHandler("OnHomeClick", [this](const std::string&) { OnHomeClick(); });
    bindHandler("OnWallet_Click", [this](const std::string&) { OnWallet_Click(); });
    bindHandler("OnRateUsClick", [this](const std::string&) { OnRateUsClick(); });
    bindHandler("OnOtherGameClick", [this](const std::string& url) { OnOtherGameClick(url); });
    bindHandler("OnRefer_AddCash_Click", [this](const std::string&) { OnRefer_AddCash_Click(); });
    bindHandler("PickGalleryImage", [this](const std::string&) { PickGalleryImage(); });
    bindHandler("OnCameraClick", [this](const std::string& x) { OnCameraClick(x); });

    // 1. today's date
    auto today = core::device().localDate();
    if (core::prefs().getString("Date") != today) core::prefs().setString("Date", today);
    // 2. the menu on screen; the channel reaches it while it exists
    if (!instance) instance = this;
    // The two instance pointers keep the first menu that registered, while Socket::menu goes to
    // the newest one. OnDestroy clears each only if it still points to this object.
    if (!core::MainMenu::instance) core::MainMenu::instance = this;
    core::Socket::menu = this;
    // 3.
    core::device().keepAwake(true);
    // 4. joins even when the menu is gone by then, as the delayed action always runs
    GlobalVariables::DelayTime(2, sendJoinUser);
    // 5.
    GlobalVariables::IsLudoTwoPlayer = false;
    // With both flags false, a stake tap does nothing until a game button has been pressed.
    GlobalVariables::IsBubbleShooter = false;
    Loader->setActive(false);
}

void MenuManager::Start() {
    // This element stays up until hideLoader is called from outside; the separately named Loader
    // is the one startMatch shows.
    if (!core::Socket::Instance || !core::Socket::Instance->Connected()) loader->setActive(true);
    StartCoroutine(GameSettings());
    core::prefs().setString("Mobile", account::maskedMobile(core::prefs().getString("User")));
    bindGameKindButtons();
    // The second game's screen is not part of every build; without it the button would open nothing.
    BubbleShooterButton->element().setActive(engine::Stage::current().screenInfo("BubbleShooter") != nullptr);
    // Offered over the home panel only; while the player is elsewhere it waits for the next opening.
    if (GlobalVariables::loadedMenuFirstTime && GlobalVariables::IsAbletoShowAddCash && homeIsShown()) {
        // The flag is cleared only when the popup really shows, so a start with the home panel
        // covered does not use up the one offer.
        referandEarnPopup->setActive(true);
        GlobalVariables::loadedMenuFirstTime = false;
    } else {
        referandEarnPopup->setActive(false);
    }
}

bool MenuManager::homeIsShown() const {
    if (!menuPanel->activeInHierarchy()) return false;
    // Asks for activity in the hierarchy, so a panel that is switched on under a hidden parent
    // does not count as covering the home panel.
    for (const auto* over : {modesPanel, betPanel, BetAddCashPanel, addCashPanel, &profileHandler->element()})
        if (over->activeInHierarchy()) return false;
    return true;
}

void MenuManager::bindGameKindButtons() {
    // Every Ludo button leads to the same handler; which of them was pressed makes no difference.
    for (auto* b : LudoButtons) b->onClick.add("OnLudo2PlayerClick", "", [this] { OnLudo2PlayerClick(); });
    BubbleShooterButton->onClick.add("OnBubbleShooterClick", "", [this] { OnBubbleShooterClick(); });
}

void MenuManager::OnEnable() { StartCoroutine(ListenWhileActive()); }

engine::Routine MenuManager::ListenWhileActive() {
    // The socket is looked up after the wait, not before. If there is still none, this enable
    // registers nothing and the next one tries again.
    co_await engine::wait(1.0);
    if (!core::Socket::Instance) co_return;
    core::Socket::Instance->AddListener(SocketEvent::online, SocketHandler::bind<&MenuManager::OnOnlineUser>(this));
    core::Socket::Instance->AddListener(SocketEvent::EDIT_PROFILE, SocketHandler::bind<&MenuManager::OnEditProfileIgnored>(this));
}

// Must name the same event and method pairs as ListenWhileActive; a pair added there and not here
// would leave the socket calling a disabled menu.
void MenuManager::OnDisable() {
    if (!core::Socket::Instance) return;
    core::Socket::Instance->RemoveListener(SocketEvent::online, SocketHandler::bind<&MenuManager::OnOnlineUser>(this));
    core::Socket::Instance->RemoveListener(SocketEvent::EDIT_PROFILE, SocketHandler::bind<&MenuManager::OnEditProfileIgnored>(this));
}

void MenuManager::OnDestroy() {
    // The comparison matters when a second menu exists: destroying one must not clear a pointer
    // that belongs to the other.
    if (instance == this) instance = nullptr;
    if (core::MainMenu::instance == this) core::MainMenu::instance = nullptr;
    if (core::Socket::menu == this) core::Socket::menu = nullptr;
}

void MenuManager::JOinUserToSocket() { sendJoinUser(); }

void MenuManager::hideLoader() { loader->setActive(false); }

void MenuManager::OnOnlineUser(const core::JsonView& data) {
    // A count that does not parse leaves the last known number in place.
    if (auto count = core::parseInt(core::jsonText(core::jsonData(data), "count"))) GlobalVariables::LiveUser = *count;
}

engine::Routine MenuManager::GameSettings() {
    auto res = co_await core::Backend::get(core::endpoints::GamePlaySettingTime);
    // On failure the clock lengths keep their earlier values and the rule texts stay empty.
    if (!res.ok) co_return;
    platform::log::info("Game Settings :: {}", core::logExcerpt(res.body));
    auto body = core::parseJson(res.body);
    const auto& d = core::jsonData(body);
    GlobalVariables::ludo_classic_time = core::requireInt(core::jsonText(d, "ludo_classic_time"), "ludo_classic_time");
    GlobalVariables::superfast_time = core::requireInt(core::jsonText(d, "superfast_time"), "superfast_time");
    ludo_classic_message = core::jsonText(d, "ludo_classic_message");
    superfast_message = core::jsonText(d, "superfast_message");
    free_style_message = core::jsonText(d, "free_style_message");
    turbo_message = core::jsonText(d, "turbo_message");
}

void MenuManager::OnLudo2PlayerClick() {
    // The two flags are set as a pair, so at most one game is selected; they later decide which
    // stored stake is read and which screen opens.
    GlobalVariables::IsLudoTwoPlayer = true;
    GlobalVariables::IsBubbleShooter = false;
    LudoBetPanel->setActive(true);
    BubbleShooterBetPanel->setActive(false);
    FirebaseAnalytics_Events("Ludo_2_Player", "Ludo_2_Player", 1);
    betPanel->setActive(true);
    modesPanel->setActive(false);
    // GameType is global and may hold a choice from before this panel opened, so the tab is marked
    // again to match it.
    highlightRuleTab(GlobalVariables::GameType);
}

void MenuManager::OnBubbleShooterClick() {
    GlobalVariables::IsLudoTwoPlayer = false;
    GlobalVariables::IsBubbleShooter = true;
    LudoBetPanel->setActive(false);
    BubbleShooterBetPanel->setActive(true);
    FirebaseAnalytics_Events("BubbleShooter", "BubbleShooter", 1);
    betPanel->setActive(true);
    modesPanel->setActive(false);
}

const std::string& MenuManager::ruleText(const std::string& type) const {
    // Static because the function returns a reference, and the empty string for an unknown type
    // has to outlive the call.
    static const std::string none;
    if (type == "time") return ludo_classic_message;
    if (type == "time2") return superfast_message;
    if (type == "score") return free_style_message;
    if (type == "dice") return turbo_message;
    return none;
}

void MenuManager::OnGameTypeClick(const std::string& type) {
    Banner->setActive(false);
    // An unknown type leaves the shown text alone but is still stored as GameType below, and then
    // no tab matches unless one is bound to it.
    if (type == "time" || type == "time2" || type == "score" || type == "dice") RulesText->text = ruleText(type);
    GlobalVariables::GameType = type;
    highlightRuleTab(type);
}

// The tab bound to the chosen rule set in amber with dark text, the others plain.
void MenuManager::highlightRuleTab(const std::string& type) {
    // Parsed once, on the first call, and reused for every later tap.
    static const engine::Color chosen = engine::Color::parse("#f9a825ff"), plain = engine::Color::parse("#1565c0ff");
    static const engine::Color chosenText = engine::Color::parse("#0d2a47ff"), plainText = engine::Color::parse("#ffffffff");
    for (auto& tab : ruleTabs_->children()) {
        auto* button = tab->getComponent<engine::Button>();
        auto* image = tab->getComponent<engine::Image>();
        if (!button || !image) continue;
        // A tab is recognised by the argument its button passes to OnGameTypeClick, so a new tab
        // needs only its binding in the layout. An empty type marks none.
        bool on = !type.empty() && button->onClick.bindsHandler("OnGameTypeClick", type);
        image->color = on ? chosen : plain;
        if (auto* label = tab->find("Label"); label && label->getComponent<engine::Text>())
            label->getComponent<engine::Text>()->color = on ? chosenText : plainText;
    }
}

void MenuManager::OnBetPanelBackClick() {
    Banner->setActive(true);
    RulesText->text = "";
}

void MenuManager::GoBackToMenu() {
    rewardContainer->setActive(true);
    menuPanel->setActive(true);
    betPanel->setActive(false);
    modesPanel->setActive(false);
    playClick();
    settingsButton->setActive(true);
    helpButton->setActive(true);
}

void MenuManager::ClosePrivateMatchPanel() { playClick(); }
void MenuManager::closeEnterJoinPanel() { playClick(); }

void MenuManager::OnHomeClick() {
    if (GlobalVariables::addcashDisplay) _OfferCorousel->setActive(true);
}

void MenuManager::OnWallet_Click() { FirebaseAnalytics_Events("wallet", "wallet_click", 1); }
void MenuManager::OnRateUsClick() { core::device().openUrl(GlobalVariables::UpdateURL); }
void MenuManager::OnOtherGameClick(const std::string& GameUrl) { core::device().openUrl(GameUrl); }

void MenuManager::OnRefer_AddCash_Click() {
    std::string text = GlobalVariables::ShareText + " " + core::prefs().getString("Refer_ID") + " \n\n" +
                       GlobalVariables::LinkText + "\n";
    core::device().shareWithPicture(text, Share_Texture2D, GlobalVariables::RefrelLink);
}

void MenuManager::FirebaseAnalytics_Events(const std::string& Event_Name, const std::string& Event_Value, int Event_Amount) {
    analytics::AnalyticsSink::record(Event_Name, Event_Value, Event_Amount);
}

// Swaps the add-cash panel for the wallet panel, whereas showWalletStrip shows the wallet and
// leaves add-cash as it is.
void MenuManager::showWalletPanel() {
    if (walletPanel) walletPanel->setActive(true);
    if (addCashPanel) addCashPanel->setActive(false);
}

void MenuManager::showWalletStrip() {
    if (walletPanel) walletPanel->setActive(true);
}

bool MenuManager::showAvatar(int index, engine::Element& avatar) const {
    return profileHandler && profileHandler->showAvatar(index, avatar);
}

// ---- stake funding

void MenuManager::OnPlayGameClicked(int city) {
    // Takes the stake from bonus, then deposit, then winnings, and stops as soon as nothing is
    // left. Stake ₹100, bonus ₹50, deposit ₹60, winnings ₹20 with UseWinning "1": the bonus gives
    // ₹5, leaving 95; the deposit 60, leaving 35; the winnings 20, leaving 15. The add-cash prompt
    // then opens for ₹15.
    auto& prefs = core::prefs();
    prefs.setInt("SelectedBetLudo", city);
    FirebaseAnalytics_Events("bet_event", "BET_" + std::to_string(city), city);
    playClick();

    // Until the server's rule has loaded (or when its answer was unusable) winnings fund nothing,
    // so an early tap is decided at once instead of being dropped.
    std::string useWinning = prefs.getString("UseWinning");
    if (useWinning != "0" && useWinning != "1") useWinning = "0";
    int s = 0;
    if (GlobalVariables::IsLudoTwoPlayer) s = prefs.getInt("SelectedBetLudo");
    else if (GlobalVariables::IsBubbleShooter) s = prefs.getInt("SelectedBetBubbleShooter");
    else return;

    using core::WalletView;
    // F is the part still to be covered. It is copied to Bet_FinalAmount after each step, because
    // the prompt reads that static when it opens.
    core::Money F = core::Money::fromRupees(s);
    Bet_FinalAmount = F;
    StakeSplit taken;
    core::Money b = F.percent(5);  // exact: a stake is whole rupees
    // The bonus has to exceed the 5% share, not just equal it: for a ₹100 stake a bonus of exactly
    // ₹5 contributes nothing and the full 100 falls to the other balances.
    if (WalletView::Bonus > core::Money() && WalletView::Bonus > b) {
        F -= b;
        taken.bonus = b;
        Bet_FinalAmount = F;
        // Five percent cannot cover a positive stake, so this ends only a free table; its split is
        // empty and confirmStake goes straight to the match.
        if (F <= core::Money()) return confirmStake(taken);
    } else if (s <= 0) {
        // The free table of a player whose bonus is zero.
        return startMatch();
    }
    if (WalletView::Unplayed_Amount > core::Money()) {
        // Capped at what is still needed. With 95 left and a deposit of 200 the split records 95,
        // while F itself drops to -105; zero or below means covered.
        taken.deposit = std::min(F, WalletView::Unplayed_Amount);
        F -= WalletView::Unplayed_Amount;
        Bet_FinalAmount = F;
        if (F <= core::Money()) return confirmStake(taken);
    }
    if (useWinning == "1" && WalletView::Winning_Amount > core::Money()) {
        taken.winning = std::min(F, WalletView::Winning_Amount);
        F -= WalletView::Winning_Amount;
        Bet_FinalAmount = F;
        if (F <= core::Money()) return confirmStake(taken);
    }
    // Reached only with a positive rest, which Bet_FinalAmount already holds.
    BetAddCashPanel->setActive(true);
}

// "₹95 from deposit, ₹5 from bonus": the parts a paid stake takes, asked before the table is.
std::string StakeSplit::text() const {
    std::string out;
    // The first entry spells out std::pair because a nested brace list alone gives auto no type to
    // deduce; the others convert to it. The order here is the order in the sentence.
    for (auto [part, name] : {std::pair{deposit, "deposit"}, {bonus, "bonus"}, {winning, "winnings"}}) {
        if (part <= core::Money()) continue;
        out += (out.empty() ? "" : ", ") + core::rupees(part) + " from " + name;
    }
    return out;
}

// A free table takes nothing, so there is nothing to ask.
void MenuManager::confirmStake(const StakeSplit& taken) {
    // Without a panel to ask, the match starts unconfirmed. The split serves only to word the
    // question: no balance is reduced on this path.
    if (taken.text().empty() || !StakeSplitPanel::instance) return startMatch();
    StakeSplitPanel::instance->ask(taken.text(), [this] { startMatch(); });
}

void MenuManager::startMatch() {
    auto& stage = engine::Stage::current();
    if (GlobalVariables::IsLudoTwoPlayer) {
        platform::log::info("opening screen Ludo");
        stage.loadScreen("Ludo");
        return;
    }
    Loader->setActive(true);
    if (!stage.screenInfo("BubbleShooter")) {
        platform::log::warn("no BubbleShooter screen in this build");
        return;
    }
    stage.loadScreen("BubbleShooter");
}

// ---- profile picture

void MenuManager::PickGalleryImage() {
    // The picker answers later, when the menu may be gone. The weak handle is tested before this
    // is used, and an empty path means there is no picture to show.
    auto alive = element().weak();
    platform::PictureRequest request{platform::PictureSource::Gallery, "Select Profile Image", "image/*", 0};
    core::device().pickPicture(request, [this, alive](std::string path) {
        if (!alive || path.empty()) return;
        showPicture(path, 128);
    });
}

void MenuManager::OnCameraClick(const std::string& pointerX) {
    auto& device = core::device();
    // A second tap while the camera is in use is dropped, so two requests do not overlap.
    if (device.cameraBusy()) return;
    int x = 0;
    if (auto given = core::parseInt(pointerX)) {
        x = *given;
    } else {
        // Canvas units from the centre to pixels from the left edge.
        float canvasX = cameraButton_->worldPosition().x;
        // The canvas is 1080 units wide with 0 at its centre. On a display 720 pixels wide, -270
        // gives 720 * (0.5 - 0.25) = 180.
        x = static_cast<int>(engine::Display::width * (0.5f + canvasX / 1080.0f));
    }
    // Only a press in the left half of the display opens the camera; the exact middle already
    // counts as right.
    if (x >= engine::Display::width / 2) return;
    auto alive = element().weak();
    platform::PictureRequest request{platform::PictureSource::Camera, "", "image/jpeg", 256};
    device.pickPicture(request, [this, alive](std::string path) {
        if (!alive || path.empty()) return;
        showPicture(path, 256);
    });
}

void MenuManager::showPicture(const std::string& path, int maxSize) {
    std::string png = core::device().loadPicturePng(path, maxSize);
    if (png.empty()) {
        platform::log::warn("picture cannot be read");
        return;
    }
    // Stored before the images are pointed at the key, so they find the new picture under it.
    engine::Pictures::put(kProfilePictureKey, png);
    for (auto* shown : profileHandler->ShowProfile) {
        // The picture sits on the first child of each profile element; one without a child or an
        // Image is skipped.
        auto* first = shown->child(0);
        if (auto* image = first ? first->getComponent<engine::Image>() : nullptr) image->sprite = kProfilePictureKey;
    }
    // Moved last, since the bytes are needed for the store above. The player sees the picture at
    // once, whether or not the upload succeeds.
    StartCoroutine(UploadPicture(std::move(png)));
}

// Takes the bytes by value so that the coroutine owns them while the request is pending; a
// reference would dangle once showPicture returns.
engine::Routine MenuManager::UploadPicture(std::string png) {
    auto res = co_await core::Backend::uploadFile(core::endpoints::ImageUpload, "profile_pic", "profile.png", "image/png", png);
    if (!res.ok) co_return;
    auto body = core::parseJson(res.body);
    std::string filename = core::jsonText(body, "filename");
    // Only a file name from the server makes the change known to the profile; without one, or
    // without a socket, the new picture stays local to this device.
    if (filename.empty() || !core::Socket::Instance) co_return;
    core::Socket::Instance->SendEvent(SocketEvent::EDIT_PROFILE, {{"profile_pic", filename}});
}

}  // namespace lobby
