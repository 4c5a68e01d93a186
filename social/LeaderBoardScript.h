#pragma once
// The leaderboard: the latest withdrawals of players, built each time the screen is shown and
// removed each time it is hidden.

#include <nlohmann/json.hpp>
#include <string>

#include "engine/Component.h"

namespace engine {
class Image;
}

namespace social {

class LeaderboardCellScript;

// What a row shows for "profile_pic": a picture under the backend, an avatar number, or avatar 0.
struct PictureChoice {
    std::string picturePath;  // non-empty: download this
    int avatar = 0;           // otherwise: this avatar of the menu's set
};
PictureChoice choosePicture(const nlohmann::json& profilePic);

class LeaderBoardScript : public engine::Component {
public:
    std::string betRowTemplate = "LeaderBoardRow";
    engine::Element* betParent = nullptr;

    void applyParams() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine LastWithdrawals();
    bool addRow(const nlohmann::json& entry);  // false: an entry that is no object
    void showPicture(LeaderboardCellScript& cell, const nlohmann::json& profilePic);
    engine::Routine LoadPicture(std::string path, engine::Image* picture);
    engine::Element* emptyText_ = nullptr;  // "No withdrawals yet", shown after an answer with none
};

}  // namespace social
