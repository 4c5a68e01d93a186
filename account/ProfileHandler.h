#pragma once
// The profile screen: name, masked number, referral code, statistics, picture; profile edits and
// avatar choice over the realtime channel; policy pages; log-out.

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/JsonView.h"
#include "engine/Component.h"

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine
namespace ui {
class ScreenTransition;
}

namespace account {

class ProfileHandler : public engine::Component {
public:
    static inline ProfileHandler* instance = nullptr;

    engine::Text* ProfileName_Text = nullptr;
    engine::Text* ProfileNumber_Text = nullptr;
    engine::Text* HomeScreen_ProfileName_Text = nullptr;
    engine::InputField* Name_InputField = nullptr;
    engine::InputField* Email_InputField = nullptr;
    engine::InputField* Address_InputField = nullptr;
    engine::InputField* City_InputField = nullptr;
    engine::InputField* State_InputField = nullptr;
    engine::InputField* Country_InputField = nullptr;
    engine::Text* ReferralCode_Text = nullptr;
    engine::Element* Loader = nullptr;
    ui::ScreenTransition* ProfileScreenRewind = nullptr;
    ui::ScreenTransition* EditProfileScreenRewind = nullptr;
    ui::ScreenTransition* AvatarScreenRewind = nullptr;
    std::vector<engine::Element*> ShowProfile;
    std::vector<engine::Button*> AvatarButtons;
    std::vector<engine::Element*> SelectAvtarHighlighter;
    engine::Text* TotalGamePlaytext = nullptr;
    engine::Text* TotalWintext = nullptr;
    engine::Text* TotalWithdrawaltext = nullptr;
    int AvatarIndex = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnUpdateClick();
    void OnAvatarclick(int index);
    void OnSaveAvatarClick();
    void OnAvatarExitClick();
    void OnProfileExitClick();
    void OnEditProfileExitClick();
    void OnAnimationCloseClick();
    void OnCopyClick();
    void OnLogOutClick();

    void LoadProfile(const core::JsonView& data);
    void UpdateProfile(const core::JsonView& data);
    void UpdateProfilePhoto();
    // The picture last known in this run (an avatar, or a downloaded picture still held) on every
    // ShowProfile image: a new menu shows it at once.
    void ShowStoredPicture();

    // The avatar's picture and tint: the button's first child image carries the tint, that
    // image's first child image the picture. nullptr when there is no avatar `index`.
    engine::Element* avatarTint(int index) const;
    // Shows avatar `index` of the set on `avatar`: its tint there and its picture on the first
    // child. False when the set has no such avatar.
    bool showAvatar(int index, engine::Element& avatar) const;

private:
    struct Field {
        const char* key;          // in the profile object
        const char* stored;       // preference key
        engine::InputField* input;
    };
    std::array<Field, 6> fields() const;
    void showValue(std::size_t field, const std::string& value);
    void showStoredAvatar();  // the stored "Avatar" on every ShowProfile image
    std::string changedText(std::size_t field) const;  // "" when the field still shows its known value
    std::array<std::string, 6> known_;
    void showHighlight(int index);
};

// The profile object of a PROFILE_DETAILS or EDIT_PROFILE answer: envelope."data"."data".
core::JsonView profileObject(const core::JsonView& envelope);

}  // namespace account
