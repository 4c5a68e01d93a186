#pragma once
// Wires the real platform services to the engine and runs the main loop on one io_context.

#include <boost/asio/io_context.hpp>
#include <memory>

#include "app/CommandLine.h"
#include "core/Settings.h"

namespace engine {
class Engine;
}
namespace platform {
class BeastHttpClient;
class BeastWebSocketFactory;
class DesktopDeviceServices;
class SqlitePreferenceStore;
}  // namespace platform

namespace app {

class ClientApp {
public:
    ClientApp(CommandLine cmd, core::Settings settings);
    ~ClientApp();
    int run();  // the exit status

private:
    void installServices();
    void showFirstScreen();
    CommandLine cmd_;
    core::Settings settings_;
    boost::asio::io_context io_;
    std::unique_ptr<platform::SqlitePreferenceStore> prefs_;
    std::unique_ptr<platform::BeastHttpClient> http_;
    std::unique_ptr<platform::BeastWebSocketFactory> websockets_;
    std::unique_ptr<platform::DesktopDeviceServices> device_;
    std::unique_ptr<engine::Engine> engine_;
    bool quit_ = false;
};

std::string defaultPrefsFile();
std::string defaultAssetsDir(const char* argv0);

}  // namespace app
