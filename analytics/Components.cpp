/*
 * Maps type-name strings to component classes; the strings must stay as layouts spell them, even
 * if a class is renamed.
 */
#include "analytics/Components.h"

#include "analytics/FacebookScript.h"
#include "analytics/FirebaseInit.h"
#include "analytics/FirebaseManagement.h"
#include "engine/ComponentRegistry.h"

namespace analytics {

void registerComponents(engine::ComponentRegistry& r) {
    r.add<FirebaseInit>("FirebaseInit");
    r.add<FirebaseManagement>("FirebaseManagement");
    r.add<FacebookScript>("FacebookScript");
}

}  // namespace analytics
