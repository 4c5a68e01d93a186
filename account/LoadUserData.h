#pragma once
// The home panel's user data: the stored copy of the profile, the rule on funding stakes from
// winnings, and the top players with a detail card each.

#include <nlohmann/json.hpp>
#include <string>

#include "core/JsonView.h"
#include "engine/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace account {

class ProfileHandler;

class LoadUserData : public engine::Component {
public:
    static inline LoadUserData* instance = nullptr;

    engine::Text* User_Name = nullptr;
    engine::Text* WinningMsgText = nullptr;
    ProfileHandler* profileHandler = nullptr;
    std::string TopUserPrefeb;  // prefab name
    engine::Element* TopUserContant = nullptr;
    engine::Element* NoUserText = nullptr;
    engine::Element* TopUserSingleProfilePanel = nullptr;
    engine::Image* ProfilePic = nullptr;
    engine::Text* Name = nullptr;
    engine::Text* TotalLudoGamePlay = nullptr;
    engine::Text* TotalLudoGameWin = nullptr;
    engine::Text* TotalWithdrawal = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    void LoadOldProfile(const core::JsonView& data);
    void ShowTopUsers(const std::string& response);
    void refreshTopUsers() { StartCoroutine(TopUsers()); }
    void OnProfileClick(engine::Element& avatarButton);

    engine::Routine Loadprof();
    engine::Routine LoadTopUserprof(std::string PicUrl, engine::Image* userPic);

private:
    void showStoredName();
    int shownCount_ = 0;
    bool requested_ = false;  // the profile was asked for since this menu opened
    bool answered_ = false;   // and an answer reached this panel  // counts shows and hides; a pending registration belongs to one show
    engine::Routine GamePlayAmount();
    engine::Routine TopUsers();
    bool topUsersFailed_ = false;  // the last read got no answer: made again once the link is back
    bool linkUp_ = false;
    void addTopUser(int i, const nlohmann::json& entry);
    nlohmann::json UserData = nlohmann::json::array();
};

}  // namespace account
