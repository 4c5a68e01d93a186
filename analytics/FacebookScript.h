#pragma once
// Start-up of the Facebook SDK and the cash-added app event; kept for the whole run.

#include <string>

#include "core/Money.h"

#include "engine/Component.h"

namespace analytics {

class FacebookScript : public engine::Component {
public:
    static inline FacebookScript* instance = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void LogCashAddedEvent(core::Money amount);
    static bool initialised();

private:
    bool duplicate_ = false;
};

}  // namespace analytics
