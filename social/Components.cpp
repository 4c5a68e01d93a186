/*
 * Ties three component types to their layout names; a string changed here must change in the
 * layouts using it too.
 */
#include "social/Components.h"

#include "engine/ComponentRegistry.h"
#include "social/League.h"
#include "social/LeaderBoardScript.h"
#include "social/LeaderboardCellScript.h"

namespace social {

void registerComponents(engine::ComponentRegistry& r) {
    r.add<LeaderBoardScript>("LeaderBoardScript");
    r.add<LeaderboardCellScript>("LeaderboardCellScript");
    r.add<League>("League");
}

}  // namespace social
