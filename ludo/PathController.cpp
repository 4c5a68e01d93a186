#include "ludo/PathController.h"

#include <algorithm>
#include <array>

#include "engine/Params.h"
#include "ludo/PlayerController.h"

namespace ludo {

namespace {
// x of the 1st to 4th token by how many stand on the point.
std::array<float, 4> fanOut(std::size_t count) {
    switch (count) {
        case 1: return {0, 0, 0, 0};
        case 2: return {1, -1, 0, 0};
        case 3: return {1, 0, -1, 0};
        default: return {1, 0, -1, 1.5f};
    }
}
}  // namespace

void PathController::Awake() { isCanNotKillPoint = params().value("isCanNotKillPoint", isCanNotKillPoint); }

void PathController::arrangeTokens() {
    if (player.empty()) return;
    auto xs = fanOut(player.size());
    for (std::size_t i = 0; i < player.size() && i < xs.size(); ++i) player[i]->slideTo(*this, {xs[i], 0, 0}, 0.16);
}

void PathController::remove(PlayerController* token) { std::erase(player, token); }

}  // namespace ludo
