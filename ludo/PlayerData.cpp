/*
 * Gathers the token components found on the children of this side's Tokens element, in child
 * order.
 */
#include "ludo/PlayerData.h"

#include "ludo/PlayerController.h"

namespace ludo {

void PlayerData::Awake() {
    engine::Element& tokens = findPath("./Tokens");
    for (auto& child : tokens.children())
        if (auto* token = child->getComponent<PlayerController>()) players.push_back(token);
}

}  // namespace ludo
