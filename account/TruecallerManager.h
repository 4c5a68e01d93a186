#pragma once
// Starts the Truecaller plug-in's sign-in through the Android activity.

#include "engine/Component.h"

namespace account {

class TruecallerManager : public engine::Component {
public:
    void Awake() override;
    void StartTruecallerService();
};

}  // namespace account
