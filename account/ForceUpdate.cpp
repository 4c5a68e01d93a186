/*
 * Start launches one request whose answer is judged by mustUpdate together with the app's own
 * version; the panel opens on a yes. The judging is done by free functions that touch no component
 * state: versionParts turns text into numbers and compareVersions orders them.
 */
#include "account/ForceUpdate.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/Backend.h"
#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "core/Services.h"
#include "platform/DeviceServices.h"

namespace account {

std::optional<std::vector<std::int64_t>> versionParts(const std::string& text) {
    std::vector<std::int64_t> parts;
    std::size_t start = 0;
    for (;;) {
        auto dot = text.find('.', start);
        std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // At most nine digits keeps the number well inside stoll's range, so it cannot throw. An
        // empty part makes the whole text unreadable, which covers "", "1." and ".5".
        if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        parts.push_back(std::stoll(part));
        if (dot == std::string::npos) return parts;
        if (parts.size() == 2) return std::nullopt;  // a version with two points is unreadable
        start = dot + 1;
    }
}

int compareVersions(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b) {
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {  // a missing part counts as 0: 1.7 == 1.7.0
        std::int64_t x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    // Equal in each part, with the shorter list padded by zeros.
    return 0;
}

bool mustUpdate(const std::string& current, const std::string& update, const std::string& forceUpdate,
                const std::string& appVersion) {
    auto c = versionParts(current);
    auto u = versionParts(update);
    auto a = versionParts(appVersion);
    if (!c || !u || !a) return false;
    // With current "1.10", update "1.9", force "yes" and app "1.8", the tests are 10 > 9 and 8 <
    // 10, so the panel shows; an app at "1.10" fails the last test.
    return compareVersions(*c, *u) > 0 && forceUpdate == "yes" && compareVersions(*a, *c) < 0;
}

void ForceUpdate::Awake() {
    ForceUpdate_Panel = &refElement("ForceUpdate_Panel");
    bindHandler("OnUpdate_Click", [this](const std::string&) { OnUpdate_Click(); });
}

void ForceUpdate::Start() { StartCoroutine(CheckVersion()); }

engine::Routine ForceUpdate::CheckVersion() {
    auto res = co_await core::Backend::get(core::endpoints::ForceUpdate);
    // A failed request leaves the panel as the layout had it, so the app stays usable offline.
    if (!res.ok) co_return;
    auto body = core::parseJson(res.body);
    const auto& d = core::jsonData(body);
    if (mustUpdate(core::jsonText(d, "current_version"), core::jsonText(d, "update_version"),
                   core::jsonText(d, "force_update"), core::device().appVersion()))
        ForceUpdate_Panel->setActive(true);
}

void ForceUpdate::OnUpdate_Click() { core::device().openUrl(core::GlobalVariables::UpdateURL); }

}  // namespace account
