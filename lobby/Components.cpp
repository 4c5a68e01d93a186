/*
 * Maps each lobby component class to the string that layouts use to create it; the strings match
 * the class names, so renaming one here means changing the layouts that mention it as well.
 */
#include "lobby/Components.h"

#include "engine/ComponentRegistry.h"
#include "lobby/BetAddCash.h"
#include "lobby/BetScreenScript.h"
#include "lobby/BetScript.h"
#include "lobby/ConnectionStatus.h"
#include "lobby/MenuManager.h"
#include "lobby/MoreGamesHandler.h"
#include "lobby/SettingsPanel.h"
#include "lobby/StakeSplitPanel.h"

namespace lobby {

void registerComponents(engine::ComponentRegistry& r) {
    r.add<MenuManager>("MenuManager");
    r.add<ConnectionStatus>("ConnectionStatus");
    r.add<BetScreenScript>("BetScreenScript");
    r.add<BetScript>("BetScript");
    r.add<BetAddCash>("BetAddCash");
    r.add<MoreGamesHandler>("MoreGamesHandler");
    r.add<SettingsPanel>("SettingsPanel");
    r.add<StakeSplitPanel>("StakeSplitPanel");
}

}  // namespace lobby
