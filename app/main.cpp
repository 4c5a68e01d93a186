// tablorix-client: the Tablorix Ludo client.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ClientApp.h"
#include "app/CommandLine.h"
#include "app/DefaultPaths.h"
#include "engine/Component.h"
#include "platform/Log.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    // Until the log is open, errors go to stderr. Each failure handled in main ends with exit code
    // 2; otherwise the code is what run returns.
    auto cmd = app::CommandLine::parse(args, error);
    if (!cmd) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), app::CommandLine::usage().c_str());
        return 2;
    }
    if (cmd->assetsDir.empty()) cmd->assetsDir = app::defaultAssetsDir();
    // Must follow the assets default above, since the settings path is built from that folder.
    if (cmd->settingsFile.empty()) cmd->settingsFile = (std::filesystem::path(cmd->assetsDir) / "settings.json").string();
    try {
        // Opened before the settings are read, because a failure to load them is reported through
        // the log.
        platform::log::init(cmd->logFile, true);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot write the log: %s\n", e.what());
        return 2;
    }
    core::Settings settings;
    try {
        settings = core::Settings::load(cmd->settingsFile, core::Settings::processEnvironment());
    } catch (const std::exception& e) {
        platform::log::error("{}", e.what());
        return 2;
    }
    try {
        // The constructor is inside the try as well, so start-up failures get the same handling as
        // those in run. Handlers are tried in order, so the one for std::exception has to stay
        // last.
        app::ClientApp client(*cmd, settings);
        return client.run();
    } catch (const app::UsageError& e) {
        platform::log::error("{}", e.what());
        return 2;
    } catch (const engine::LayoutError& e) {  // the assets given are unusable
        platform::log::error("layout error: {}", e.what());
        return 2;
    } catch (const std::exception& e) {  // e.g. a preference store or log file that cannot be opened
        platform::log::error("client stopped: {}", e.what());
        return 2;
    }
}
