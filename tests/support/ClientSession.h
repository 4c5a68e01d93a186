#pragma once
// What every test client sets up before its engine runs: settings for the given endpoints,
// shared state at its initial values, and the services it was given.

#include <string>

#include "core/Services.h"

namespace testsupport {

void startClientSession(const std::string& baseUrl, const std::string& realtimeUrl, const core::Services& services);

}  // namespace testsupport
