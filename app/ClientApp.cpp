/*
 * Builds the client's services, surface and engine, then drives frames until something asks to
 * stop. run() sets up in order of dependency: SDL, services, surface, engine, automation. Each
 * turn of its loop advances the engine by real time, runs network handlers, takes window events
 * and script steps, draws if the picture changed and then waits through the pacer. exposed_,
 * inputSeen_, pendingShot_ and exit_ carry requests between those steps. runReplay() is the other
 * path, with fixed time steps, no waiting and its own preference folder. Both paths destroy the
 * engine before they clear the service pointers.
 */
#include "app/ClientApp.h"
#include "app/DefaultPaths.h"
#include "app/QuitSignal.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

#include "app/AutomationDriver.h"
#include "app/LayoutCheck.h"
#include "app/DrawList.h"
#include "app/FrameChange.h"
#include "app/FrameStats.h"
#include "platform/loop/FramePacer.h"
#include "platform/loop/FrameWaiter.h"
#include "app/Fonts.h"
#include "app/Painter.h"
#include "app/SdlGuardPages.h"
#include "app/SceneDrawer.h"
#include "app/SdlAudioDevice.h"
#include "app/SpriteArt.h"
#include "app/Surface.h"
#include "app/Textures.h"
#include "app/WindowInput.h"
#include "core/Backend.h"
#include "core/GlobalVariables.h"
#include "core/MatchJournal.h"
#include "core/Services.h"
#include "core/Socket.h"
#include "engine/Display.h"
#include "engine/Engine.h"
#include "engine/View.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "platform/Log.h"
#include "platform/analytics/DesktopAnalytics.h"
#include "platform/device/DesktopDeviceServices.h"
#include "platform/http/BeastHttpClient.h"
#include "platform/http/CryptoWarmUp.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/websocket/BeastWebSocketFactory.h"
#include "ludo/DevMatch.h"
#include "ludo/MatchBot.h"
#include "matches/JournalReader.h"
#include "matches/JournalSwitch.h"
#include "matches/MatchReplay.h"
#include "matches/ReplayControls.h"
#include "product/Components.h"
#include "wallet/PaymentSheet.h"

namespace app {

namespace {
// The app's version, a decimal number: the forced-update check reads every version as one, as
// the backend's operators set them (1.10 is 1.1, below 1.9), so a release after 1.9 is 2.0 or 1.91.
constexpr const char* kAppVersion = "1.0";
// The pacer's period when there is no window, and the fixed time step of a replay.
constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;
// The caret is shown for one such period and hidden for the next, so a full blink takes a second.
constexpr double kCaretPeriod = 0.5;
using Clock = std::chrono::steady_clock;

// Clears SDL's libraries on the way out, after everything that uses them.
struct SdlLibraries {
    SdlLibraries() {
        installSdlGuardPages();
        // With no flags SDL starts none of its subsystems here; video and audio have to be started
        // by whoever needs them.
        if (SDL_Init(0) != 0) throw std::runtime_error(std::string("SDL: ") + SDL_GetError());
        if (TTF_Init() != 0) throw std::runtime_error(std::string("fonts: ") + TTF_GetError());
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    }
    ~SdlLibraries() {
        IMG_Quit();
        TTF_Quit();
        SDL_Quit();
    }
};

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
}  // namespace

// Keeps the settings and makes the drawing buffers, nothing more. Whatever can fail waits for
// run(), and the pointers it fills are null until then.
ClientApp::ClientApp(CommandLine cmd, core::Settings settings)
    : cmd_(std::move(cmd)),
      settings_(std::move(settings)),
      frameList_(std::make_unique<DrawList>()),
      shown_(std::make_unique<FrameChange>()),
      still_(std::make_unique<FrameChange>()) {}

// Also covers a run() that ended by an exception. After a normal run some of these are already
// null, and resetting them again does nothing. Users go before what they use: the textures were
// made with the surface's renderer, so they are released before the surface. sdl_ is the first
// member declared and is therefore destroyed last.
ClientApp::~ClientApp() {
    driver_.reset();
    input_.reset();
    engine_.reset();  // components let go of services first
    core::services() = {};
    drawer_.reset();
    textures_.reset();
    fonts_.reset();
    surface_.reset();
    audio_.reset();
}

// Creates the services in the order they need each other: the preference file's path is passed to
// the device services and gives analytics its default folder, and analytics uses the HTTP client
// and the device's id. core::services() gets plain pointers while this object stays the owner, so
// they must be cleared before the owners go.
void ClientApp::installServices() {
    auto prefsFile = cmd_.prefsFile.empty() ? defaultPrefsFile() : cmd_.prefsFile;
    prefs_ = std::make_unique<platform::SqlitePreferenceStore>(prefsFile);
    // One trust store for HTTP and WebSocket, read when the first TLS address is used.
    platform::tls::LazyTlsContext tls(settings_.caFile);
    http_ = std::make_unique<platform::BeastHttpClient>(io_, platform::HttpClientOptions{}, tls);
    websockets_ = std::make_unique<platform::BeastWebSocketFactory>(io_, platform::WebSocketOptions{}, tls);
    device_ = std::make_unique<platform::DesktopDeviceServices>(io_, prefsFile, kAppVersion);
    // Setting exit_ is enough to leave: the main loop tests it each turn.
    device_->onLeave([this] { exit_ = 0; });
    platform::AnalyticsOptions analyticsOptions;
    analyticsOptions.collectorUrl = settings_.analyticsUrl;
    const char* analyticsFile = std::getenv("TABLORIX_ANALYTICS_FILE");
    // A variable that is set but empty counts as unset, and the events then go beside the
    // preferences.
    analyticsOptions.file = analyticsFile && *analyticsFile
                                ? analyticsFile
                                : (std::filesystem::path(prefsFile).parent_path() / "analytics.jsonl").string();
    analyticsOptions.clientId = device_->deviceId();
    analytics_ = std::make_unique<platform::DesktopAnalytics>(io_, *http_, analyticsOptions);
    payment_ = std::make_unique<wallet::PaymentSheet>(settings_.gatewayApiUrl);
    // audio_ stays null when headless, and so does the pointer published below.
    if (!cmd_.headless) audio_ = SdlAudioDevice::open(cmd_.assetsDir);
    auto& s = core::services();
    s.prefs = prefs_.get();
    s.http = http_.get();
    s.websockets = websockets_.get();
    s.device = device_.get();
    s.audio = audio_.get();
    s.analytics = analytics_.get();
    s.push = analytics_.get();
    s.payment = payment_.get();
    core::GlobalVariables::configure(settings_);
    if (!cmd_.replayFile.empty()) return;  // a replay records nothing
    // Kept by default beside the preferences; --journal names another file.
    bool chosen = !cmd_.journalFile.empty();
    auto journal = chosen ? cmd_.journalFile : (std::filesystem::path(prefsFile).parent_path() / "match.journal").string();
    try {
        // A journal the user named must work, so its failure ends the start as a usage error. A
        // failure of the default one costs only a warning, and the client runs on without it.
        matches::JournalSwitch::start(journal, chosen);
    } catch (const std::runtime_error& e) {
        if (chosen) throw UsageError(e.what());
        platform::log::warn("the match journal cannot be kept: {}", e.what());
    }
}

// A stored user opens on the menu: its balances are asked for while the screens load, and the
// reactor is given a turn between the steps of the start so that the exchange moves on.
void ClientApp::askEarly() {
    if (!cmd_.firstScreen.empty() || !cmd_.replayFile.empty() || core::prefs().getString("User").empty()) return;
    core::Backend::prefetch(core::endpoints::Wallet);
    handleArrived();
}

void ClientApp::handleArrived() {
    // An io_context that has run out of work stays stopped, and poll() would then return without
    // running a handler, so it is restarted first. poll() runs what is ready and does not wait.
    io_.restart();
    io_.poll();
}

// A window that cannot be opened falls back to the off-screen surface. Later steps therefore ask
// surface_->isWindow() rather than cmd_.headless, which may still be false. The drawing helpers
// follow in order, as the textures take the renderer, the fonts and the art.
void ClientApp::openSurface() {
    if (!cmd_.headless) {
        try {
            surface_ = std::make_unique<Surface>(Surface::window(cmd_.width, cmd_.height, "Tablorix Ludo"));
        } catch (const std::exception& e) {
            platform::log::warn("{}; running headless", e.what());
        }
    }
    if (!surface_) surface_ = std::make_unique<Surface>(Surface::offscreen(cmd_.width, cmd_.height));
    engine::Display::width = surface_->width();
    engine::Display::height = surface_->height();
    fonts_ = std::make_unique<Fonts>(Fonts::defaultFile(false), Fonts::defaultFile(true));
    art_ = std::make_unique<SpriteArt>(cmd_.assetsDir);
    textures_ = std::make_unique<Textures>(surface_->renderer(), *fonts_, *art_, cmd_.assetsDir);
    drawer_ = std::make_unique<SceneDrawer>(*fonts_, [this](const std::string& name, std::uint64_t& version) {
        return textures_->hasSprite(name, version);
    });
}

void ClientApp::showFirstScreen() {
    engine_ = std::make_unique<engine::Engine>(cmd_.assetsDir);
    // Words heard while the idle screen sleeps are stamped with the time they came, not the last frame's.
    engine_->scheduler.setRealClock(
        [] { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); });
    // Component types and the screen list are registered before a screen is loaded below.
    product::registerComponents(engine_->registry);
    engine_->stage.registerScreens("screens.json");
    input_ = std::make_unique<WindowInput>(engine_->stage);
    ludo::MatchBot::enabled = cmd_.bot;
    if (!cmd_.match.empty()) ludo::startDevMatch(cmd_.match);
    if (cmd_.firstScreen.empty()) {
        engine_->stage.loadScreen(0);
        return;
    }
    // A mistyped screen name is reported as a usage error before the load is tried.
    if (!engine_->stage.screenInfo(cmd_.firstScreen)) throw UsageError("no screen named " + cmd_.firstScreen);
    engine_->stage.loadScreen(cmd_.firstScreen);
}

void ClientApp::startAutomation() {
    if (cmd_.scriptFile.empty()) return;
    AutomationDriver::Hooks hooks;
    // Only notes the file name. The main loop takes the picture right after the driver's step, so
    // the hook does not draw from within it.
    hooks.screenshot = [this](const std::string& file) { pendingShot_ = file; };
    hooks.sms = [this](const std::string& text) { device_->deliverSms(text); };
    hooks.checkLayout = [this] {
        engine::View view(surface_->width(), surface_->height());
        return checkLayout(view, engine_->stage.roots(), *drawer_);
    };
    try {
        // The script is opened and, if it is a file, parsed in full here, so a bad line stops the
        // client before its first frame.
        driver_ = std::make_unique<AutomationDriver>(AutomationScript(cmd_.scriptFile), engine_->stage, std::move(hooks));
    } catch (const std::invalid_argument& e) {
        throw UsageError(e.what());
    }
}

bool ClientApp::pumpEvents() {
    if (!surface_->isWindow()) return true;
    engine::View view(surface_->width(), surface_->height());
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_WINDOWEVENT) {
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST: engine_->stage.applicationPause(true); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED: engine_->stage.applicationPause(false); break;
                default: break;
            }
            // Any window event may mean that the picture on the display is lost or has another
            // size. The flag makes the next render() paint even if the draw list is the same as
            // before.
            exposed_ = true;
            inputSeen_ = true;
            engine::Display::width = surface_->width();
            engine::Display::height = surface_->height();
            if (auto* cam = engine::Camera::main()) cam->aspect = engine::Display::aspect();
            continue;
        }
        inputSeen_ = true;
        if (!input_->handle(ev, view, surface_->sdlWindow())) return false;
    }
    return true;
}

// Compares names, so loading the same screen again prints nothing, while coming back to it from
// another one prints it again. The flush lets a program reading a pipe see the line at once, since
// stdout is usually buffered in blocks there.
bool ClientApp::announceScreen() {
    const auto* info = engine_->stage.currentScreen();
    if (!info || info->name == shownScreen_) return false;
    shownScreen_ = info->name;
    std::printf("screen %s\n", shownScreen_.c_str());
    std::fflush(stdout);
    return true;
}

bool ClientApp::inputWaiting() const {
    if (!surface_->isWindow()) return false;
    SDL_PumpEvents();  // moves what the window system already sent into SDL's queue
    // Peeking counts the events and leaves them in the queue for pumpEvents().
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

bool ClientApp::render(bool force) {
    engine::View view(surface_->width(), surface_->height());
    // Off-screen the caret is always on, so pictures do not depend on the moment they are taken.
    // In a window the half-second count decides: at 0.7 s it is 1, odd, and the caret is hidden;
    // at 1.2 s it is 2 and the caret shows.
    bool caretOn = !surface_->isWindow() || static_cast<long>(engine_->scheduler.now() / kCaretPeriod) % 2 == 0;
    auto& list = *frameList_;
    list.clear();
    drawer_->draw(view, engine_->stage.roots(), list, caretOn);
    if (auto* in = input_->editing()) drawer_->drawEntry(view, *in, list, caretOn);
    drawer_->endFrame();
    // Dropping the remembered drawing keeps an unchanged list from being skipped after the window
    // was disturbed.
    if (exposed_) shown_->forget();
    // update() has to run even when a draw is forced, because the painter below takes the kept
    // drawing and not the list. Testing force first would skip it and could paint an older frame.
    if (!shown_->update(list) && !force) return false;
    engine::Color background{0.07f, 0.09f, 0.13f, 1};
    if (auto* screen = engine_->stage.screen())
        if (auto* img = screen->getComponent<engine::Image>()) background = img->color;
    Painter(surface_->renderer(), *textures_).paint(shown_->kept(), background);
    textures_->endFrame();
    exposed_ = false;
    return true;
}

void ClientApp::takeScreenshot(const std::string& file) {
    // Forced, because an unchanged frame would otherwise not be painted. The file name is printed
    // only once the picture is saved, so a reader of the output can wait for that line.
    render(true);
    if (!surface_->savePng(file)) return;
    std::printf("screenshot %s\n", file.c_str());
    std::fflush(stdout);
}

// Draws into a list without painting it. The caret is passed as on, so blinking does not count as
// a change. The result is compared through still_, which leaves the window's shown_ untouched.
bool ClientApp::sceneChanged() {
    engine::View view(surface_->width(), surface_->height());
    auto& list = *frameList_;
    list.clear();
    drawer_->draw(view, engine_->stage.roots(), list, true);
    drawer_->endFrame();
    return still_->update(list);
}

// Takes the earliest of the times at which a frame is needed. With --run-seconds 10 and 9.8 s
// gone, the sleep is at most 0.2 s; past the limit it is 0, not negative.
double ClientApp::idleSeconds(bool drawn, double running) {
    if (drawn || inputSeen_) return 0;
    double now = engine_->scheduler.now();
    double due = engine_->nextFrameIn();
    if (driver_) due = std::min(due, driver_->nextStepIn(now));
    if (cmd_.runSeconds > 0) due = std::min(due, std::max(0.0, cmd_.runSeconds - running));
    // Time left until the caret flips: at 1.3 s the remainder is 0.3, so 0.2 s are left until the
    // flip at 1.5.
    if (surface_->isWindow() && input_->editing()) due = std::min(due, kCaretPeriod - std::fmod(now, kCaretPeriod));
    return due;
}

bool ClientApp::stillSince(bool drawn, double idle, double period) {
    // The window compares the frame it drew with the one shown; headless compares the scene's
    // draw list with the last frame's, worked out only when nothing else keeps frames coming.
    if (surface_->isWindow()) return !drawn && !exposed_;
    if (idle <= period) {
        // The scene is not compared on these frames, so the remembered one would grow old. After
        // forgetting it, the next frame that could idle starts the comparison afresh.
        still_->forget();
        return false;
    }
    return !sceneChanged();
}

void ClientApp::watchScriptInput(platform::FrameWaiter& waiter) {
    // A script read from standard input sleeps with the loop until its next line arrives.
    if (!driver_ || !driver_->readsInput()) return;
    // The callback tests driver_ because run() resets the driver while the waiter still exists.
    driver_->inputWatched(waiter.watchLines(STDIN_FILENO, [this] { return driver_ && driver_->awaitsInput(); }));
}

void ClientApp::waitForNextFrame(platform::FramePacer& pacer, bool drawn, bool mayIdle, double running) {
    // idleSeconds() reads inputSeen_, so the flag is cleared only after this call.
    double idle = mayIdle ? idleSeconds(drawn, running) : 0;
    inputSeen_ = false;
    // A still scene with nothing due sleeps until something happens; what arrives is handled
    // until the next refresh and drawn in one frame.
    bool still = idle > pacer.untilRefresh() && stillSince(drawn, idle, pacer.period()) && !inputWaiting();
    pacer.waitForNext(idle, still);
}

void ClientApp::drainAnalytics() {
    // Queued events get a short while to reach the collector; a dead collector cannot hold the exit.
    constexpr double kDrainSeconds = 2.0;
    auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kDrainSeconds));
    analytics_->flushNow();
    while ((analytics_->queued() > 0 || analytics_->sending()) && Clock::now() < until) {
        analytics_->flushNow();
        // Sending goes on only while handlers run, so each turn gives the reactor up to 20 ms. If
        // it ran out of work it must be restarted, or the next turn would run nothing.
        io_.run_for(std::chrono::milliseconds(20));
        if (io_.stopped()) io_.restart();
    }
}

// Each step of the start needs the ones before it: askEarly() reads the preferences, the first
// screen needs the surface's size, and the script needs the stage. A start that fails leaves by an
// exception, and the destructor then cleans up.
int ClientApp::run() {
    if (!cmd_.replayFile.empty()) return runReplay();
    std::optional<platform::tls::CryptoWarmUp> crypto(std::in_place);
    sdl_ = std::make_shared<SdlLibraries>();
    installServices();
    askEarly();
    openSurface();
    handleArrived();
    showFirstScreen();
    handleArrived();
    startAutomation();
    QuitSignal quitSignal(io_);
    const double period = surface_->isWindow() ? 1.0 / surface_->refreshRate() : kHeadlessFrameSeconds;
    platform::FrameWaiter waiter(io_, surface_->inputFd());
    // Without a descriptor for the window's input the loop cannot sleep past a frame.
    const bool mayIdle = !surface_->isWindow() || waiter.watchesInput();
    auto last = Clock::now();
    const auto started = last;
    platform::FramePacer pacer(waiter, period, [started] { return seconds(Clock::now() - started); });
    watchScriptInput(waiter);
    FrameStats stats;
    bool firstFrame = true;
    while (!quitSignal.requested() && !exit_) {
        auto now = Clock::now();
        pacer.frameBegun();
        // Passes the time since the previous frame began, sleep included. last is set to this
        // frame's start, not its end: frames begun at 0 and 16 ms with 5 ms of work give a step of
        // 16 ms, not 11.
        engine_->frameNanos(std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count());
        // What arrived during the frame's work is shown in this frame, not a refresh later.
        handleArrived();
        // True once only. The early requests and the crypto warm-up serve the start, and both are
        // ended after the first engine frame.
        if (std::exchange(firstFrame, false)) {
            core::Backend::endPrefetch();
            crypto.reset();
        }
        auto engineDone = Clock::now();
        last = now;
        if (announceScreen())
            if (auto summary = stats.screenShown(shownScreen_); !summary.empty()) platform::log::info("{}", summary);
        if (!pumpEvents()) break;
        if (driver_) {
            driver_->step(engine_->scheduler.now());
            exit_ = driver_->exitStatus();
        }
        // Comes before the exit checks, so that a picture asked for in the script's last step is
        // still taken.
        if (!pendingShot_.empty()) {
            takeScreenshot(pendingShot_);
            pendingShot_.clear();
        }
        if (cmd_.runSeconds > 0 && seconds(now - started) >= cmd_.runSeconds) break;
        if (exit_) break;
        // Headless, nothing is painted here; pictures are drawn only on request, by
        // takeScreenshot().
        bool drawn = surface_->isWindow() && render(false);
        // Measured before present(), so the wait for the display is not counted as work.
        stats.addFrame(engineDone - now, Clock::now() - engineDone, drawn);
        if (auto report = stats.reportDue(Clock::now()); !report.empty()) platform::log::info("{}", report);
        if (drawn) surface_->present();  // with vsync this waits for the display's next refresh
        waitForNextFrame(pacer, drawn, mayIdle, seconds(Clock::now() - started));
    }
    quitSignal.loopEnded();
    platform::log::info("{}", stats.screenSummary());
    // Needs the engine and the surface, so it precedes the teardown below.
    if (!cmd_.screenshotFile.empty()) takeScreenshot(cmd_.screenshotFile);
    platform::log::info("client quits, peak resident {:.1f} MB", FrameStats::peakResidentMegabytes());
    drainAnalytics();
    // exit_ is empty when the window was closed, the time ran out or a signal came, and the status
    // is then 0.
    int status = exit_.value_or(0);
    matches::MatchReplay::end();
    driver_.reset();
    input_.reset();
    engine_.reset();
    core::services() = {};
    matches::JournalSwitch::stop();
    return status;
}

int ClientApp::runReplay() {
    auto journal = matches::readJournalFile(cmd_.replayFile);
    if (journal.matches.empty()) throw UsageError("no match in the journal " + cmd_.replayFile);
    // Matches are counted from 1 and the last one is the default: with three in the journal and
    // none chosen, n is 3 and index 2 is played.
    int n = cmd_.replayMatch > 0 ? cmd_.replayMatch : static_cast<int>(journal.matches.size());
    if (n > static_cast<int>(journal.matches.size()))
        throw UsageError("the journal holds " + std::to_string(journal.matches.size()) + " matches, not " + std::to_string(n));
    auto match = journal.matches[static_cast<std::size_t>(n - 1)];
    std::filesystem::create_directories(cmd_.screenshotFile);
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char dir[] = "/tmp/tablorix-replay-XXXXXX";
    if (!::mkdtemp(dir)) throw std::runtime_error("cannot make a folder for the replay's preferences");
    replayPrefsDir_ = dir;
    // Must be set before installServices(), which opens this file. The replay then writes its user
    // id into the throw-away store and leaves the player's own alone.
    cmd_.prefsFile = replayPrefsDir_ + "/prefs.sqlite";
    sdl_ = std::make_shared<SdlLibraries>();
    core::Socket::replaying = true;  // the channel never connects
    installServices();
    openSurface();
    engine_ = std::make_unique<engine::Engine>(cmd_.assetsDir);
    product::registerComponents(engine_->registry);
    engine_->stage.registerScreens("screens.json");
    input_ = std::make_unique<WindowInput>(engine_->stage);
    prefs_->setString("User_ID", match.userId);
    std::printf("replay of match %d of %s: %zu lines%s\n", n, cmd_.replayFile.c_str(), match.lines.size(),
                journal.truncated ? ", the journal's last line is cut" : "");
    int moves = 0;
    bool done = false;
    matches::MatchReplay::Hooks hooks;
    hooks.caption = [](const std::string& text) {
        // The bar is looked up at each call, as there may be none.
        if (auto* bar = matches::ReplayControls::Instance) bar->showCaption(text);
    };
    hooks.moveShown = [&] {
        char name[32];
        std::snprintf(name, sizeof name, "move-%03d.png", ++moves);
        // Takes effect after the current engine frame, when the loop below sees the name. The
        // first move gives move-001.png.
        pendingShot_ = (std::filesystem::path(cmd_.screenshotFile) / name).string();
    };
    hooks.finished = [&](const std::string&) { done = true; };
    int damaged = journal.damagedLines;  // a cut last line that cannot be read is one of them
    matches::MatchReplay::begin(match, std::move(hooks), damaged);
    // One sixtieth of a second cut to whole nanoseconds, 16666666. The replay's clock moves by
    // this step per frame, however long the frame really takes.
    const auto frame = static_cast<std::int64_t>(kHeadlessFrameSeconds * 1e9);
    // A bound on the frames: the recorded match's length and a good while more.
    const double limit = (match.lines.empty() ? 0 : match.lines.back().offset) + 120;
    while (!done && engine_->scheduler.now() < limit) {
        engine_->frameNanos(frame);
        announceScreen();
        if (!pendingShot_.empty()) takeScreenshot(std::exchange(pendingShot_, {}));
    }
    // Taken even when the limit was reached first, so the last state can be seen either way.
    takeScreenshot((std::filesystem::path(cmd_.screenshotFile) / "result.png").string());
    std::printf("board %s\n", matches::MatchReplay::boardLine().c_str());
    auto* replay = matches::MatchReplay::current();
    std::string said = replay ? replay->closingLine() : "the match screen was left";
    std::string closing = done ? said : "the replay did not end: " + said;
    std::printf("%s\n", closing.c_str());
    std::fflush(stdout);
    // Success needs both a replay that finished and a journal that holds the match's result.
    bool complete = done && match.hasResult();
    // The hooks refer to local variables of this function, so the replay is ended before it
    // returns. The board and closing lines were read above, while it was still running.
    matches::MatchReplay::end();
    engine_.reset();
    core::services() = {};
    std::filesystem::remove_all(replayPrefsDir_);
    return complete ? 0 : 1;
}

}  // namespace app
