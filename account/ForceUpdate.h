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

// A version is a whole number with at most one point, compared part by part ("1.10" is newer
// than "1.9"; "1.6.1" is unreadable).
std::optional<std::vector<std::int64_t>> versionParts(const std::string& text);
int compareVersions(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b);

// The panel shows when the newest version is above the other one, the update is compulsory
// and this app is older than the newest. Unreadable versions never show it.
bool mustUpdate(const std::string& current, const std::string& update, const std::string& forceUpdate,
                const std::string& appVersion);

}  // namespace account
