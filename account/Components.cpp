#include "account/Components.h"

#include "account/Demo.h"
#include "account/ForceUpdate.h"
#include "account/LoadUserData.h"
#include "account/Location.h"
#include "account/LoginHandler.h"
#include "account/ProfileHandler.h"
#include "account/TruecallerManager.h"
#include "engine/ComponentRegistry.h"

namespace account {

void registerComponents(engine::ComponentRegistry& r) {
    r.add<LoginHandler>("LoginHandler");
    r.add<Demo>("Demo");
    r.add<TruecallerManager>("TruecallerManager");
    r.add<ProfileHandler>("ProfileHandler");
    r.add<LoadUserData>("LoadUserData");
    r.add<ForceUpdate>("ForceUpdate");
    r.add<Location>("Location");
}

}  // namespace account
