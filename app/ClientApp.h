#pragma once
// Wires the real platform services to the engine and runs the main loop on one io_context:
// the window (or the off-screen surface when headless), the renderer, a person's input and the
// automation driver.

#include <boost/asio/io_context.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "core/Settings.h"

namespace engine {
class Engine;
}
namespace platform {
class BeastHttpClient;
class BeastWebSocketFactory;
class DesktopAnalytics;
class DesktopDeviceServices;
class FramePacer;
class FrameWaiter;
class SqlitePreferenceStore;
}  // namespace platform

namespace wallet {
class PaymentSheet;
}

namespace app {

class AutomationDriver;
class DrawList;
class Fonts;
class FrameChange;
class SceneDrawer;
class SdlAudioDevice;
class SpriteArt;
class Surface;
class Textures;
class WindowInput;

class ClientApp {
public:
    ClientApp(CommandLine cmd, core::Settings settings);
    ~ClientApp();
    int run();  // the exit status

private:
    void installServices();
    void askEarly();
    void handleArrived();
    void openSurface();
    void showFirstScreen();
    void startAutomation();
    bool pumpEvents();       // false when the window was closed
    bool announceScreen();   // prints each screen the app shows; true when it changed
    bool inputWaiting() const;
    // Draws the frame when it differs from the one shown (or a screenshot is due); true when drawn.
    bool render(bool force);
    void takeScreenshot(const std::string& file);
    // How long the loop may sleep after this frame: 0 while a frame is wanted, else until the
    // engine, the automation driver, --run-seconds (`running`: seconds since the loop began) or
    // the caret next need one.
    double idleSeconds(bool drawn, double running);
    void watchScriptInput(platform::FrameWaiter& waiter);
    // After a frame, until the next one is due (`running`: seconds since the loop began).
    void waitForNextFrame(platform::FramePacer& pacer, bool drawn, bool mayIdle, double running);
    // Whether this frame showed nothing new since the last one.
    bool stillSince(bool drawn, double idle, double period);
    bool sceneChanged();  // headless: whether the scene's drawing differs from the last one looked at
    void drainAnalytics();
    // --replay: plays the journal's match on the match screen as fast as frames go, a picture
    // after each move; the exit status.
    int runReplay();

    std::shared_ptr<void> sdl_;  // SDL's libraries, released after everything that uses them
    CommandLine cmd_;
    core::Settings settings_;
    boost::asio::io_context io_;
    std::unique_ptr<platform::SqlitePreferenceStore> prefs_;
    std::unique_ptr<platform::BeastHttpClient> http_;
    std::unique_ptr<platform::BeastWebSocketFactory> websockets_;
    std::unique_ptr<platform::DesktopDeviceServices> device_;
    std::unique_ptr<platform::DesktopAnalytics> analytics_;
    std::unique_ptr<wallet::PaymentSheet> payment_;
    std::unique_ptr<SdlAudioDevice> audio_;
    std::unique_ptr<Surface> surface_;
    std::unique_ptr<Fonts> fonts_;
    std::unique_ptr<SpriteArt> art_;
    std::unique_ptr<Textures> textures_;
    std::unique_ptr<SceneDrawer> drawer_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<WindowInput> input_;
    std::unique_ptr<AutomationDriver> driver_;
    std::string pendingShot_;
    std::string shownScreen_;
    std::unique_ptr<DrawList> frameList_;  // the frame being drawn, its storage reused
    std::unique_ptr<FrameChange> shown_;   // the window: the drawing presented last
    bool exposed_ = true;
    bool inputSeen_ = false;       // an event was handled since the last wait
    std::unique_ptr<FrameChange> still_;  // headless: the scene of the last frame that could idle
    std::optional<int> exit_;
    std::string replayPrefsDir_;  // a throw-away preference store for --replay
};

}  // namespace app
