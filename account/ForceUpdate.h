#pragma once
// Asks whether this version must be updated; shows the update panel when it must.

#include <string>

#include "engine/Component.h"

namespace account {

class ForceUpdate : public engine::Component {
public:
    engine::Element* ForceUpdate_Panel = nullptr;

    void Awake() override;
    void Start() override;
    void OnUpdate_Click();

private:
    engine::Routine CheckVersion();
};

// The panel shows when the newest version is above the other one, the update is compulsory
// and this app is older than the newest. Unreadable versions never show it.
bool mustUpdate(const std::string& current, const std::string& update, const std::string& forceUpdate,
                const std::string& appVersion);

}  // namespace account
