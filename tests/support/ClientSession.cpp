/*
 * Points one test client at the given endpoints by filling process-wide settings, state and
 * services.
 */
#include "support/ClientSession.h"

#include "core/GlobalVariables.h"
#include "core/Settings.h"

namespace testsupport {

void startClientSession(const std::string& baseUrl, const std::string& realtimeUrl, const core::Services& services) {
    core::Settings settings;
    settings.baseUrl = baseUrl;
    settings.realtimeUrl = core::realtimeSocketUrl(realtimeUrl);
    settings.gatewayOrdersUrl = baseUrl + "gateway/pg/orders";
    settings.gatewayApiUrl = baseUrl + "gateway/";
    settings.gatewayAppId = "test-app-id";
    settings.gatewaySecret = "test-gateway-secret";
    core::GlobalVariables::configure(settings);
    core::GlobalVariables::resetState();
    core::services() = services;
}

}  // namespace testsupport
