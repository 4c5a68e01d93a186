/*
 * Registers the replay bar and the match list under the names used to look them up.
 */
#include "matches/Components.h"

#include "engine/ComponentRegistry.h"
#include "matches/MyMatchesPanel.h"
#include "matches/ReplayControls.h"

namespace matches {

void registerComponents(engine::ComponentRegistry& r) {
    r.add<ReplayControls>("ReplayControls");
    r.add<MyMatchesPanel>("MyMatchesPanel");
}

}  // namespace matches
