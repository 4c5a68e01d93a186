#include "app/ClientApp.h"

#include <boost/asio/signal_set.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "core/GlobalVariables.h"
#include "core/Services.h"
#include "engine/Engine.h"
#include "platform/Log.h"
#include "platform/device/DesktopDeviceServices.h"
#include "platform/http/BeastHttpClient.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/websocket/BeastWebSocketFactory.h"
#include "product/Components.h"

namespace app {

namespace {
constexpr const char* kAppVersion = "0.1.0";
constexpr double kFrameSeconds = 1.0 / 60.0;
}  // namespace

std::string defaultPrefsFile() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path base = xdg && *xdg ? std::filesystem::path(xdg)
                               : home && *home ? std::filesystem::path(home) / ".local" / "share"
                                               : std::filesystem::temp_directory_path();
    return (base / "tablorix" / "prefs.sqlite").string();
}

std::string defaultAssetsDir(const char* argv0) {
    // build/bin/tablorix-client -> the source tree's assets/; else ./assets
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec) {
        for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
            if (std::filesystem::exists(dir / "assets" / "screens.json")) return (dir / "assets").string();
    }
    (void)argv0;
    return "assets";
}

ClientApp::ClientApp(CommandLine cmd, core::Settings settings) : cmd_(std::move(cmd)), settings_(std::move(settings)) {}

ClientApp::~ClientApp() {
    engine_.reset();  // components let go of services first
    core::services() = {};
}

void ClientApp::installServices() {
    auto prefsFile = cmd_.prefsFile.empty() ? defaultPrefsFile() : cmd_.prefsFile;
    prefs_ = std::make_unique<platform::SqlitePreferenceStore>(prefsFile);
    platform::HttpClientOptions httpOptions;
    httpOptions.extraCaFile = settings_.caFile;
    http_ = std::make_unique<platform::BeastHttpClient>(io_, httpOptions);
    platform::WebSocketOptions wsOptions;
    wsOptions.extraCaFile = settings_.caFile;
    websockets_ = std::make_unique<platform::BeastWebSocketFactory>(io_, wsOptions);
    device_ = std::make_unique<platform::DesktopDeviceServices>(io_, prefsFile, kAppVersion);
    auto& s = core::services();
    s.prefs = prefs_.get();
    s.http = http_.get();
    s.websockets = websockets_.get();
    s.device = device_.get();
    core::GlobalVariables::configure(settings_);
}

void ClientApp::showFirstScreen() {
    engine_ = std::make_unique<engine::Engine>(cmd_.assetsDir);
    product::registerComponents(engine_->registry);
    engine_->stage.registerScreens("screens.json");
    engine_->stage.loadScreen(0);
}

int ClientApp::run() {
    installServices();
    showFirstScreen();
    boost::asio::signal_set signals(io_, SIGINT, SIGTERM);
    signals.async_wait([this](const boost::system::error_code& ec, int) {
        if (!ec) quit_ = true;
    });
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto started = last;
    auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
    while (!quit_) {
        auto now = Clock::now();
        auto dt = std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count();
        last = now;
        engine_->frameNanos(dt);
        if (cmd_.runSeconds > 0 && std::chrono::duration<double>(now - started).count() >= cmd_.runSeconds) break;
        // Sleeps in the reactor until the next frame; arriving I/O is handled at once.
        io_.restart();
        io_.run_until(now + frame);
    }
    platform::log::info("client quits");
    return 0;
}

}  // namespace app
