#include "account/LoadUserData.h"

#include "account/ProfileHandler.h"
#include "account/Validation.h"
#include "core/Backend.h"
#include "core/BoundedList.h"
#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "core/Money.h"
#include "core/Services.h"
#include "core/StoredMoney.h"
#include "core/Socket.h"
#include "engine/Params.h"
#include "engine/Pictures.h"
#include "engine/Stage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace account {

using core::GlobalVariables;
using core::jsonText;
using core::SocketEvent;
using core::SocketHandler;

namespace {

// Accepts null, so callers can pass the result of child(0) unchecked; null also comes back when
// the element has no image.
engine::Image* imageOf(engine::Element* e) { return e ? e->getComponent<engine::Image>() : nullptr; }

// Unlike imageOf, a missing text is a layout error and throws, with what naming the row part in
// the message.
engine::Text& textOf(engine::Element* e, const char* what) {
    auto* t = e ? e->getComponentInChildren<engine::Text>() : nullptr;
    if (!t) throw engine::LayoutError(std::string("top-players row lacks the ") + what + " text");
    return *t;
}

}  // namespace

void LoadUserData::Awake() {
    instance = this;
    User_Name = &ref<engine::Text>("User_Name");
    WinningMsgText = &ref<engine::Text>("WinningMsgText");
    profileHandler = &ref<ProfileHandler>("profileHandler");
    TopUserPrefeb = params().value("TopUserPrefeb", "TopUserRow");
    TopUserContant = &refElement("TopUserContant");
    NoUserText = &refElement("NoUserText");
    TopUserSingleProfilePanel = &refElement("TopUserSingleProfilePanel");
    ProfilePic = &ref<engine::Image>("ProfilePic");
    Name = &ref<engine::Text>("Name");
    TotalLudoGamePlay = &ref<engine::Text>("TotalLudoGamePlay");
    TotalLudoGameWin = &ref<engine::Text>("TotalLudoGameWin");
    TotalWithdrawal = &ref<engine::Text>("TotalWithdrawal");
    showStoredName();
}

// A new menu (after every match) shows the stored copy at once, not a blank until the answer.
void LoadUserData::showStoredName() {
    auto& prefs = core::prefs();
    std::string name = prefs.getString("UserName");
    User_Name->text = name.empty() ? maskedMobile(prefs.getString("User")) : name;
}

void LoadUserData::OnEnable() {
    // The delayed action outlives the panel; it registers only while the panel is still shown
    // and has not been hidden meanwhile, so a hide and show within 2 s registers once.
    auto alive = element().weak();
    int shown = ++shownCount_;
    GlobalVariables::DelayTime(2, [this, alive, shown] {
        if (!alive || shown != shownCount_ || !isActiveAndEnabled() || !core::Socket::Instance) return;
        core::Socket::Instance->AddListener(SocketEvent::PROFILE_DETAILS, SocketHandler::bind<&LoadUserData::LoadOldProfile>(this));
        // The answer came while the panel was hidden (the stake screen opened within 3 s): ask again.
        if (requested_ && !answered_) core::Socket::Instance->SendEvent(SocketEvent::PROFILE_DETAILS);
    });
}

void LoadUserData::OnDisable() {
    ++shownCount_;  // a registration still pending is void
    if (core::Socket::Instance)
        core::Socket::Instance->RemoveListener(SocketEvent::PROFILE_DETAILS, SocketHandler::bind<&LoadUserData::LoadOldProfile>(this));
}

void LoadUserData::OnDestroy() {
    // Another instance may have taken the pointer in its own Awake; it is then left alone.
    if (instance == this) instance = nullptr;
}

void LoadUserData::Start() {
    GlobalVariables::DelayTime(3, [this, alive = element().weak()] {
        if (!alive || !core::Socket::Instance) return;
        requested_ = true;
        core::Socket::Instance->SendEvent(SocketEvent::PROFILE_DETAILS);
    });
    StartCoroutine(GamePlayAmount());
    StartCoroutine(TopUsers());
}

void LoadUserData::LoadOldProfile(const core::JsonView& data) {
    answered_ = true;
    const auto& p = profileObject(data);
    auto& prefs = core::prefs();
    std::string pic = jsonText(p, "profile_pic");
    if (!pic.empty()) {
        GlobalVariables::ProfileSetdata = pic;
        if (core::parseInt(pic)) profileHandler->UpdateProfilePhoto();
        else StartCoroutine(Loadprof());
    }
    prefs.setString("UserName", jsonText(p, "name"));
    prefs.setString("Email", jsonText(p, "email"));
    prefs.setString("Address", jsonText(p, "address"));
    prefs.setString("City", jsonText(p, "city"));
    prefs.setString("State", jsonText(p, "state"));
    prefs.setString("Country", jsonText(p, "country"));
    prefs.setString("New", jsonText(p, "new"));
    auto withdrawn = core::Money::parse(jsonText(p, "todayWithdrawal"));
    if (!withdrawn) return;
    core::storeFloatAmount("AmountWithdraw", *withdrawn);
    std::string masked = maskedMobile(prefs.getString("User"));
    prefs.setString("Mobile", masked);
    std::string name = prefs.getString("UserName");
    User_Name->text = name.empty() ? masked : name;
}

engine::Routine LoadUserData::Loadprof() {
    // Copied before the wait, because another profile answer can change ProfileSetdata meanwhile;
    // picture and key must stay a pair.
    std::string path = GlobalVariables::ProfileSetdata;
    auto res = co_await core::Backend::picture(path);
    if (!res.ok) co_return;
    // The picture is stored under its path first, since the sprites below refer to it by that
    // path.
    engine::Pictures::put(path, res.body);
    for (auto* shown : profileHandler->ShowProfile)
        if (auto* image = imageOf(shown->child(0))) image->sprite = path;
}

engine::Routine LoadUserData::GamePlayAmount() {
    auto res = co_await core::Backend::get(core::endpoints::GamePlayAmountLogic);
    if (!res.ok) co_return;
    auto body = core::parseJson(res.body);
    if (body.is_discarded()) {
        platform::log::error("game-play amount rule is not JSON");
        co_return;
    }
    const auto& d = core::jsonData(body);
    std::string rule = jsonText(d, "game_play_amount");
    // Only a rule the stakes can apply replaces the stored one.
    if (rule != "0" && rule != "1") {
        platform::log::error("game-play amount rule unreadable: '{}'", core::logExcerpt(rule, 64));
        co_return;
    }
    // Both accepted values are stored, but a message is shown for "1" alone; "0" clears an earlier
    // one.
    core::prefs().setString("UseWinning", rule);
    WinningMsgText->text = rule == "1" ? jsonText(d, "msg") : "";
}

engine::Routine LoadUserData::TopUsers() {
    topUsersFailed_ = false;
    auto res = co_await core::Backend::get(core::endpoints::Top10);
    topUsersFailed_ = !res.ok;
    if (!res.ok) co_return;
    ShowTopUsers(res.body);
}

// A menu opened while the server was out of reach reads the top players when it is back.
void LoadUserData::Update(float) {
    auto* socket = core::Socket::Instance;
    bool up = socket && socket->Connected();
    if (up && !linkUp_ && topUsersFailed_) refreshTopUsers();
    linkUp_ = up;
}

void LoadUserData::ShowTopUsers(const std::string& response) {
    auto body = core::parseListAnswer(response, "top players");
    if (body.is_discarded()) return platform::log::error("top players answer is not JSON; the list stays");
    UserData = nlohmann::json::array();
    core::addListed(core::jsonData(body), "top players", [this](const nlohmann::json& row) {
        if (!row.is_object()) return false;
        UserData.push_back(row);
        return true;
    });
    for (auto& row : TopUserContant->children()) row->destroy();
    if (UserData.empty()) {
        NoUserText->setActive(true);
        return;
    }
    NoUserText->setActive(false);
    for (int i = 0; i < static_cast<int>(UserData.size()); ++i) addTopUser(i, UserData[i]);
}

void LoadUserData::addTopUser(int i, const nlohmann::json& entry) {
    auto& stage = engine::Stage::current();
    auto& row = stage.instantiate(stage.prefab(TopUserPrefeb), *TopUserContant);
    auto* avatar = row.child(0);
    auto* button = avatar ? avatar->getComponent<engine::Button>() : nullptr;
    if (!button || !row.child(1) || !row.child(2)) throw engine::LayoutError("prefab " + TopUserPrefeb + " needs avatar, rank and name");
    avatar->setName(std::to_string(i));
    button->onClick.add("OnProfileClick", std::to_string(i), [this, avatar] { OnProfileClick(*avatar); });
    textOf(row.child(1)->child(0), "rank").text = "#" + std::to_string(i + 1);
    textOf(row.child(2), "name").setFitted(jsonText(entry, "name"));

    std::string pic = jsonText(entry, "profile_pic");
    if (pic.empty()) return;
    if (auto n = core::parseInt(pic)) {
        profileHandler->showAvatar(*n, *avatar);
        return;
    }
    if (auto* picture = imageOf(avatar->child(0))) StartCoroutine(LoadTopUserprof(pic, picture));
}

// PicUrl is taken by value because the routine outlives the caller's string.
engine::Routine LoadUserData::LoadTopUserprof(std::string PicUrl, engine::Image* userPic) {
    // The list can be rebuilt during the download; the weak handle tells whether the row's image
    // still exists before userPic is used.
    auto target = userPic->element().weak();
    auto res = co_await core::Backend::picture(PicUrl);
    if (!res.ok || !target) co_return;
    engine::Pictures::put(PicUrl, res.body);
    userPic->sprite = PicUrl;
}

void LoadUserData::OnProfileClick(engine::Element& avatarButton) {
    auto k = core::parseInt(avatarButton.name());
    if (!k || *k < 0 || *k >= static_cast<int>(UserData.size())) return;
    const auto& entry = UserData[*k];
    if (auto* tint = imageOf(&avatarButton)) ProfilePic->color = tint->color;
    if (auto* picture = imageOf(avatarButton.child(0))) ProfilePic->sprite = picture->sprite;
    Name->text = jsonText(entry, "name");
    TotalLudoGamePlay->text = jsonText(entry, "ludo_play");
    TotalLudoGameWin->text = jsonText(entry, "ludo_winner");
    const auto& winning = entry.is_object() && entry.contains("winning") ? entry["winning"] : nlohmann::json();
    const auto& today = winning.is_object() && winning.contains("today") ? winning["today"] : nlohmann::json();
    TotalWithdrawal->text = core::rupees(jsonText(today, "earning"));
    TopUserSingleProfilePanel->setActive(true);
}

}  // namespace account
