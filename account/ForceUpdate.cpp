#include "account/ForceUpdate.h"

#include <nlohmann/json.hpp>

#include "core/Backend.h"
#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "core/Services.h"
#include "platform/DeviceServices.h"

namespace account {

std::optional<double> decimalVersion(const std::string& text) { return core::parseDecimal(text); }

bool mustUpdate(const std::string& current, const std::string& update, const std::string& forceUpdate,
                const std::string& appVersion) {
    auto c = decimalVersion(current);
    auto u = decimalVersion(update);
    auto a = decimalVersion(appVersion);
    if (!c || !u || !a) return false;
    return *c > *u && forceUpdate == "yes" && *a < *c;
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
