/*
 * Looks up the row's five elements by name on waking, so the leaderboard can fill them through
 * plain pointers.
 */
#include "social/LeaderboardCellScript.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace social {

void LeaderboardCellScript::Awake() {
    _id = &ref<engine::Text>("_id");
    _name = &ref<engine::Text>("_name");
    _amount = &ref<engine::Text>("_amount");
    _transferMode = &ref<engine::Text>("_transferMode");
    _profile_pic = &ref<engine::Image>("_profile_pic");
}

}  // namespace social
