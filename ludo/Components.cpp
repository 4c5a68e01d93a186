/*
 * Connects the match code to the engine and the socket: it maps the type names used in layout
 * files to component classes and fills three function slots of core::Socket. The names are part of
 * the layout format, so renaming one here breaks the layouts that use it.
 */
#include "ludo/Components.h"

#include "core/Socket.h"
#include "engine/ComponentRegistry.h"
#include "ludo/BoardGeometry.h"
#include "ludo/DiceController.h"
#include "ludo/GameManager.h"
#include "ludo/KeptMatch.h"
#include "ludo/LeaveConfirmPanel.h"
#include "ludo/MatchBot.h"
#include "ludo/MatchResume.h"
#include "ludo/PathController.h"
#include "ludo/PhotonNetworkManager.h"
#include "ludo/PlayerController.h"
#include "ludo/PlayerData.h"
#include "ludo/ResultBanner.h"
#include "ludo/SeparatePathController.h"
#include "ludo/TableCues.h"
#include "ludo/TimerManager.h"
#include "ludo/TurnCues.h"
#include "ludo/TurnManager.h"

namespace ludo {

void registerComponents(engine::ComponentRegistry& r) {
    r.add<GameManager>("GameManager");
    r.add<PlayerController>("PlayerController");
    r.add<PathController>("PathController");
    r.add<SeparatePathController>("SeparatePathController");
    r.add<PlayerData>("PlayerData");
    r.add<DiceController>("DiceController");
    r.add<TimerManager>("TimerManager");
    r.add<TurnManager>("TurnManager");
    r.add<PhotonNetworkManager>("PhotonNetworkManager");
    r.add<BoardGeometry>("BoardGeometry");
    r.add<MatchBot>("MatchBot");
    r.add<TurnCues>("TurnCues");
    r.add<TableCues>("TableCues");
    r.add<ResultBanner>("ResultBanner");
    r.add<LeaveConfirmPanel>("LeaveConfirmPanel");
    // Each slot holds a single function, and assigning again replaces it.
    // GameManager::requestNotSent finds the screen through GameManager::Instance and does nothing
    // when there is none, so it can stay assigned between matches.
    core::Socket::unheardMatchEvent = resumeReportedMatch;
    core::Socket::userJoined = KeptMatch::userJoined;
    core::Socket::requestNotSent = GameManager::requestNotSent;
}

}  // namespace ludo
