#include "support/ClientSession.h"

#include "core/GlobalVariables.h"
#include "core/Settings.h"

namespace testsupport {

void startClientSession(const std::string& baseUrl, const std::string& realtimeUrl, const core::Services& services) {
    core::Settings settings;
    settings.baseUrl = baseUrl;
    settings.realtimeUrl = core::realtimeSocketUrl(realtimeUrl);
    core::GlobalVariables::configure(settings);
    core::GlobalVariables::resetState();
    core::services() = services;
}

}  // namespace testsupport
