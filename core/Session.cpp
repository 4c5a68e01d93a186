/*
 * Ends the session in a fixed order: counter, store, realtime link.
 */
#include "core/Session.h"

#include "core/Services.h"
#include "core/Socket.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace core {

void Session::end() {
    ++current_;
    prefs().deleteAll();
    // Must follow deleteAll: the reconnect reads Token from the store at once.
    if (Socket::Instance) Socket::Instance->endSession();
    platform::log::info("session ended: the store is empty, answers of the old session are dropped");
}

}  // namespace core
