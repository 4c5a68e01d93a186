#pragma once
// Asks whether this version must be updated; shows the update panel when it must.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// Versions are decimal numbers, as the backend's operators set them: "1.10" is 1.1, older than
// "1.9"; "1.6.1" is no number and unreadable.
std::optional<double> decimalVersion(const std::string& text);

// The panel shows when the newest version is above the other one, the update is compulsory
// and this app is older than the newest. Unreadable versions never show it.
bool mustUpdate(const std::string& current, const std::string& update, const std::string& forceUpdate,
                const std::string& appVersion);

}  // namespace account
