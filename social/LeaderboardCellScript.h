#pragma once
// One row of the leaderboard: the element references of a latest withdrawal.

#include "engine/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace social {

class LeaderboardCellScript : public engine::Component {
public:
    engine::Text* _id = nullptr;
    engine::Text* _name = nullptr;
    engine::Text* _amount = nullptr;
    engine::Text* _transferMode = nullptr;
    engine::Image* _profile_pic = nullptr;

    void Awake() override;
};

}  // namespace social
