#include "account/ProfileHandler.h"

#include "account/LoadUserData.h"
#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "core/Money.h"
#include "core/Services.h"
#include "core/Session.h"
#include "core/Socket.h"
#include "engine/Pictures.h"
#include "engine/Stage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "platform/DeviceServices.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "ui/LayoutRefs.h"
#include "ui/ScreenTransition.h"
#include "ui/ToastPopUpManager.h"

namespace account {

using core::GlobalVariables;
using core::jsonText;
using core::SocketEvent;
using core::SocketHandler;

core::JsonView profileObject(const core::JsonView& envelope) { return core::jsonData(core::jsonData(envelope)); }

namespace {
// Null when there is no child or the child has no image, so callers test one result.
engine::Image* firstChildImage(engine::Element& e) {
    auto* first = e.child(0);
    return first ? first->getComponent<engine::Image>() : nullptr;
}
}  // namespace

void ProfileHandler::Awake() {
    instance = this;
    ProfileName_Text = &ref<engine::Text>("ProfileName_Text");
    ProfileNumber_Text = &ref<engine::Text>("ProfileNumber_Text");
    HomeScreen_ProfileName_Text = &ref<engine::Text>("HomeScreen_ProfileName_Text");
    Name_InputField = &ref<engine::InputField>("Name_InputField");
    Email_InputField = &ref<engine::InputField>("Email_InputField");
    Address_InputField = &ref<engine::InputField>("Address_InputField");
    City_InputField = &ref<engine::InputField>("City_InputField");
    State_InputField = &ref<engine::InputField>("State_InputField");
    Country_InputField = &ref<engine::InputField>("Country_InputField");
    ReferralCode_Text = &ref<engine::Text>("ReferralCode_Text");
    Loader = &refElement("Loader");
    ProfileScreenRewind = &ref<ui::ScreenTransition>("ProfileScreenRewind");
    EditProfileScreenRewind = &ref<ui::ScreenTransition>("EditProfileScreenRewind");
    AvatarScreenRewind = &ref<ui::ScreenTransition>("AvatarScreenRewind");
    ShowProfile = ui::refList(*this, "ShowProfile");
    AvatarButtons = ui::refComponents<engine::Button>(*this, "AvatarButtons");
    SelectAvtarHighlighter = ui::refList(*this, "SelectAvtarHighlighter");
    TotalGamePlaytext = &ref<engine::Text>("TotalGamePlaytext");
    TotalWintext = &ref<engine::Text>("TotalWintext");
    TotalWithdrawaltext = &ref<engine::Text>("TotalWithdrawaltext");

    bindHandler("OnUpdateClick", [this](const std::string&) { OnUpdateClick(); });
    bindHandler("OnAvatarclick", [this](const std::string& i) {
        if (auto index = core::parseInt(i)) OnAvatarclick(*index);
    });
    bindHandler("OnSaveAvatarClick", [this](const std::string&) { OnSaveAvatarClick(); });
    bindHandler("OnAvatarExitClick", [this](const std::string&) { OnAvatarExitClick(); });
    bindHandler("OnProfileExitClick", [this](const std::string&) { OnProfileExitClick(); });
    bindHandler("OnEditProfileExitClick", [this](const std::string&) { OnEditProfileExitClick(); });
    bindHandler("OnAnimationCloseClick", [this](const std::string&) { OnAnimationCloseClick(); });
    bindHandler("OnCopyClick", [this](const std::string&) { OnCopyClick(); });
    bindHandler("OnLogOutClick", [this](const std::string&) { OnLogOutClick(); });
    auto open = [](const std::string* url) { return [url](const std::string&) { core::device().openUrl(*url); }; };
    bindHandler("OnPolicyClick", open(&GlobalVariables::PrivacyPolicyURl));
    bindHandler("OnTearmsAndCondClick", open(&GlobalVariables::TearmAndCondiURl));
    bindHandler("OnResponsibleGamingPolicyClick", open(&GlobalVariables::ResponsibleGamingPolicyURl));
    bindHandler("OnContactUsClick", open(&GlobalVariables::ContactUSUrl));
    bindHandler("OnShippingClick", open(&GlobalVariables::ShippingUrl));
    ShowStoredPicture();
}

void ProfileHandler::ShowStoredPicture() {
    const std::string& pic = GlobalVariables::ProfileSetdata;
    // Until the server has named a picture (or while it cannot be reached), this device's avatar.
    if (pic.empty() || core::parseInt(pic)) return showStoredAvatar();
    if (!engine::Pictures::find(pic)) return;
    for (auto* shown : ShowProfile)
        if (auto* image = firstChildImage(*shown)) image->sprite = pic;
}

// Joins the server's key, the preference name and the input of one field. The inputs are null
// before Awake, so it must not be used earlier.
std::array<ProfileHandler::Field, 6> ProfileHandler::fields() const {
    return {{{"name", "UserName", Name_InputField},
             {"email", "Email", Email_InputField},
             {"address", "Address", Address_InputField},
             {"city", "City", City_InputField},
             {"state", "State", State_InputField},
             {"country", "Country", Country_InputField}}};
}

// Switches on the highlighter at index and the rest off; an index outside the list switches them
// all off.
void ProfileHandler::showHighlight(int index) {
    for (std::size_t i = 0; i < SelectAvtarHighlighter.size(); ++i)
        SelectAvtarHighlighter[i]->setActive(static_cast<int>(i) == index);
}

void ProfileHandler::OnEnable() {
    auto& prefs = core::prefs();
    showHighlight(prefs.getInt("Avatar"));
    if (auto* socket = core::Socket::Instance) {
        socket->AddListener(SocketEvent::PROFILE_DETAILS, SocketHandler::bind<&ProfileHandler::LoadProfile>(this));
        socket->AddListener(SocketEvent::EDIT_PROFILE, SocketHandler::bind<&ProfileHandler::UpdateProfile>(this));
        socket->SendEvent(SocketEvent::PROFILE_DETAILS);
    }
    Loader->setActive(false);
    ReferralCode_Text->text = prefs.getString("Refer_ID");
    std::string mobile = prefs.getString("Mobile");
    ProfileNumber_Text->text = mobile;
    std::string name = prefs.getString("UserName");
    ProfileName_Text->text = name.empty() ? mobile : name;
    auto all = fields();
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::string stored = prefs.getString(all[i].stored);
        if (!stored.empty()) showValue(i, stored);
    }
}

// A known value is the field's text, in the typed-text colour and edited from where it ends; the
// placeholder stays the field's name. Only a changed text goes out as an edit.
void ProfileHandler::showValue(std::size_t field, const std::string& value) {
    known_[field] = value;
    fields()[field].input->setText(value);
}

void ProfileHandler::OnDisable() {
    auto* socket = core::Socket::Instance;
    if (!socket) return;
    // The same method and object as in OnEnable must be named here, or the listener would stay and
    // be called on a hidden panel.
    socket->RemoveListener(SocketEvent::PROFILE_DETAILS, SocketHandler::bind<&ProfileHandler::LoadProfile>(this));
    socket->RemoveListener(SocketEvent::EDIT_PROFILE, SocketHandler::bind<&ProfileHandler::UpdateProfile>(this));
}

void ProfileHandler::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ProfileHandler::OnUpdateClick() {
    nlohmann::ordered_json edit = nlohmann::ordered_json::object();
    auto all = fields();
    for (std::size_t i = 0; i < all.size(); ++i) edit[all[i].key] = changedText(i);
    if (core::Socket::Instance) core::Socket::Instance->SendEvent(SocketEvent::EDIT_PROFILE, edit);
    Loader->setActive(true);
}

std::string ProfileHandler::changedText(std::size_t field) const {
    const std::string& text = fields()[field].input->text();
    return text == known_[field] ? std::string() : text;
}

// Marks a choice without saving it; OnSaveAvatarClick makes it last.
void ProfileHandler::OnAvatarclick(int index) {
    AvatarIndex = index;
    showHighlight(index);
}

void ProfileHandler::OnSaveAvatarClick() {
    // Stored before the event is sent, because UpdateProfilePhoto takes the index from this
    // preference when the answer arrives. The server gets it as text, so index 3 goes out as "3".
    core::prefs().setInt("Avatar", AvatarIndex);
    if (core::Socket::Instance)
        core::Socket::Instance->SendEvent(SocketEvent::EDIT_PROFILE, {{"profile_pic", std::to_string(AvatarIndex)}});
}

void ProfileHandler::OnAvatarExitClick() { AvatarScreenRewind->Play(); }
void ProfileHandler::OnProfileExitClick() { ProfileScreenRewind->Play(); }
void ProfileHandler::OnEditProfileExitClick() { EditProfileScreenRewind->Play(); }
void ProfileHandler::OnAnimationCloseClick() { element().setActive(false); }
void ProfileHandler::OnCopyClick() { core::device().setClipboard(ReferralCode_Text->text); }

void ProfileHandler::OnLogOutClick() {
    core::Session::end();
    engine::Stage::current().loadScreen(0);
}

void ProfileHandler::LoadProfile(const core::JsonView& data) {
    const auto& p = profileObject(data);
    TotalGamePlaytext->text = jsonText(p, "ludo_play");
    TotalWintext->text = jsonText(p, "ludo_winner");
    TotalWithdrawaltext->text = core::rupees(jsonText(p, "withdrawal"));
    std::string pic = jsonText(p, "profile_pic");
    if (!pic.empty()) {
        GlobalVariables::ProfileSetdata = pic;
        if (core::parseInt(pic)) UpdateProfilePhoto();
    }
    auto all = fields();
    for (std::size_t i = 0; i < all.size(); ++i) {
        bool presentAndEmpty = p.is_object() && p.contains(all[i].key) && p[all[i].key] == "";
        if (!presentAndEmpty) showValue(i, jsonText(p, all[i].key));
    }
    core::prefs().setString("New", jsonText(p, "new"));
}

void ProfileHandler::UpdateProfile(const core::JsonView& data) {
    const auto& answer = core::jsonData(data);
    if (jsonText(answer, "err") == "1") {  // refused: nothing is stored, the typed texts stay to be mended
        Loader->setActive(false);
        std::string why = core::logExcerpt(jsonText(answer, "msg"), 120);
        platform::log::warn("profile edit refused: {}", why);
        ui::ToastPopUpManager::PopUp(why.empty() ? "Something Went Wrong!" : why);
        return;
    }
    const auto& p = profileObject(data);
    std::string pic = jsonText(p, "profile_pic");
    if (!pic.empty()) GlobalVariables::ProfileSetdata = pic;
    auto& prefs = core::prefs();
    auto all = fields();
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::string typed = changedText(i);
        if (typed.empty()) continue;
        prefs.setString(all[i].stored, typed);
        known_[i] = typed;
        if (all[i].input == Name_InputField) {
            ProfileName_Text->text = prefs.getString("UserName");
            HomeScreen_ProfileName_Text->text = prefs.getString("UserName");
        }
    }
    ui::ToastPopUpManager::PopUp("Profile updated");
    // Top Players shows names and pictures as the server has them: read them again.
    if (auto* home = LoadUserData::instance) home->refreshTopUsers();
    if (core::parseInt(GlobalVariables::ProfileSetdata)) UpdateProfilePhoto();
    AvatarScreenRewind->Play();
    Loader->setActive(false);
}

engine::Element* ProfileHandler::avatarTint(int index) const {
    // With five buttons, 0 to 4 are accepted; -1 or 5 gives null, which callers take as no such
    // avatar.
    if (index < 0 || index >= static_cast<int>(AvatarButtons.size())) return nullptr;
    return AvatarButtons[index]->element().child(0);
}

// Copies a catalogue avatar onto another element of the same shape: colour on the element itself,
// picture on its first child. Returns true once the index is found, even if an image is absent on
// either side and its part is skipped.
bool ProfileHandler::showAvatar(int index, engine::Element& avatar) const {
    auto* tint = avatarTint(index);
    if (!tint) return false;
    auto* catalogueTint = tint->getComponent<engine::Image>();
    auto* cataloguePicture = firstChildImage(*tint);
    auto* tintImage = avatar.getComponent<engine::Image>();
    auto* picture = firstChildImage(avatar);
    if (tintImage && catalogueTint) tintImage->color = catalogueTint->color;
    if (picture && cataloguePicture) picture->sprite = cataloguePicture->sprite;
    return true;
}

void ProfileHandler::UpdateProfilePhoto() {
    if (GlobalVariables::ProfileSetdata.empty() || !core::parseInt(GlobalVariables::ProfileSetdata)) return;
    showStoredAvatar();
}

void ProfileHandler::showStoredAvatar() {
    auto* tint = avatarTint(core::prefs().getInt("Avatar"));
    auto* tintImage = tint ? tint->getComponent<engine::Image>() : nullptr;
    auto* picture = tint ? firstChildImage(*tint) : nullptr;
    if (!tintImage || !picture) return;
    for (auto* shown : ShowProfile) {
        if (auto* image = firstChildImage(*shown)) image->sprite = picture->sprite;
        if (auto* own = shown->getComponent<engine::Image>()) own->color = tintImage->color;
    }
}

}  // namespace account
