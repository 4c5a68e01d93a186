// The client binary headless: the renderer draws every screen layout, and the automation
// driver's commands pass or fail with the right exit status and the failing line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;

const std::string kClient = testsupport::clientProgram();
// Longest wait for one line of output or for the client's exit; a healthy run finishes well before
// it, so raising it slows only failing runs.
constexpr double kGuard = 60;  // seconds; only a failure guard

struct PngSize {
    int width = 0, height = 0;
};

// Width and height from the IHDR chunk; zero when the file is not a PNG.
PngSize pngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // These 24 bytes cover the 8-byte signature, the chunk's 4-byte length and 4-byte type, then
    // the width at offset 16 and the height at offset 20.
    std::vector<unsigned char> head(24);
    // A missing file or one shorter than 24 bytes ends here with 0 x 0, so the caller's size check
    // fails instead of reading stale bytes.
    if (!in.read(reinterpret_cast<char*>(head.data()), 24)) return {};
    const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(sig, sig + 8, head.begin())) return {};
    // PNG stores its integers with the highest byte first. A width of 360 is 00 00 01 68, which
    // gives 1 << 8 | 0x68 = 256 + 104. The bytes must be unsigned, or values from 0x80 up would
    // spread their sign into the result.
    auto be32 = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    return {be32(16), be32(20)};
}

// Replaces any earlier content. The temporary stream closes at the end of its statement, so the
// text is written out before a client is started to read it.
void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// Each test gets its own temporary folder holding the probe assets, the script, the preferences
// and the screenshots. The destructor removes it even when an assertion has left the test early.
class AppDriverTest : public ::testing::Test {
protected:
    AppDriverTest() : dir_(testsupport::makeTempDir("tablorix-app")) { writeProbeAssets(); }
    ~AppDriverTest() override { fs::remove_all(dir_); }

    // A screen of engine kinds only: texts, an input, a toggle, a hidden and an off-screen element.
    void writeProbeAssets() {
        // With a single screen listed, the client opens "probe" without a --screen argument. The
        // layout path is relative to the assets folder.
        writeFile(dir_ / "assets/screens.json", R"({"screens": [{"index": 0, "name": "probe", "layout": "layouts/probe.json"}]})");
        // The tests rely on details of this layout: the input takes 5 characters, Greeting has
        // nothing that reacts to a tap, Secret is inactive, and Offscreen sits at x 2000 on a
        // canvas 1080 wide. Changing one of them changes the messages expected below.
        writeFile(dir_ / "assets/layouts/probe.json", R"({"root": {"name": "Canvas", "size": [1080, 1920],
          "components": [{"type": "Image", "color": "#12355bff"}],
          "children": [
            {"name": "Greeting", "pos": [0, 600], "size": [900, 120],
             "components": [{"type": "Text", "text": "Hello <color=#ffd54f>there</color>", "color": "#ffffffff", "fontSize": 60}]},
            {"name": "Name", "pos": [0, 200], "size": [800, 120],
             "components": [{"type": "Image", "color": "#ffffffff", "shape": "rounded"},
                            {"type": "InputField", "placeholder": "Your name", "characterLimit": 5}]},
            {"name": "Sound", "pos": [0, -100], "size": [300, 100],
             "components": [{"type": "Image", "color": "#2e7d32ff", "shape": "rounded"}, {"type": "Toggle"}]},
            {"name": "Timer", "pos": [0, -300], "size": [200, 200],
             "components": [{"type": "Image", "color": "#ffb300ff", "shape": "circle", "fill": "radial", "fillAmount": 0.6}]},
            {"name": "Secret", "active": false, "size": [100, 100], "components": [{"type": "Image"}]},
            {"name": "Offscreen", "pos": [2000, 0], "size": [100, 100], "components": [{"type": "Image"}]}
          ]}})");
    }

    // A status of -1 means the client did not end within the guard time; no test expects that
    // value, so a hang shows up as a failure.
    struct Run {
        int status = -1;
        std::string output;
    };

    // Runs one script to its end: writes it to the folder, starts the client on the probe assets,
    // collects the output and returns it with the exit status. The preferences file stays in the
    // folder, so a second run in the same test starts with what the first one stored.
    Run runClient(const std::string& script, std::vector<std::string> extra = {}) {
        writeFile(dir_ / "script.txt", script);
        std::vector<std::string> argv{kClient, "--headless", "--assets", (dir_ / "assets").string(),
                                      "--settings", testsupport::assetsDir() + "/settings.json",
                                      "--prefs", (dir_ / "prefs.sqlite").string(), "--script", (dir_ / "script.txt").string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        // Both servers are set to a loopback port, so a test run does not reach a real backend.
        auto child = ChildProcess::start(argv, {{"TABLORIX_BASE_URL", "http://127.0.0.1:9/"},
                                                {"TABLORIX_REALTIME_URL", "ws://127.0.0.1:9/"}});
        // The output is read to its end before waiting for the exit, because a child whose output
        // nobody reads can block on a write and never finish.
        while (child.readLine(kGuard)) {
        }
        auto st = child.wait(kGuard);
        return {st ? st->code : -1, child.transcript()};
    }

    fs::path dir_;
};

TEST_F(AppDriverTest, CommandsOperateControlsAndScreenshotsHoldTheFrame) {
    auto shot = dir_ / "probe.png";
    // "Rahul Kumar" has 11 characters and the input keeps 5, hence "Rahul". An expected text
    // without quotes runs to the end of the line, while wait-for needs the quotes to tell the
    // text, which has a space in it, from the timeout of 2 seconds after it.
    auto run = runClient("# typing is filtered by the input's limit\n"
                         "type **/Name Rahul Kumar\n"
                         "expect **/Name text=Rahul\n"
                         "expect Canvas/Greeting text=Hello <color=#ffd54f>there</color>\n"
                         "wait-for **/Greeting text=\"Hello <color=#ffd54f>there</color>\" 2\n"
                         "expect **/Greeting inside\n"
                         "expect **/Secret hidden\n"
                         "tap **/Sound\n"
                         "tap-if-shown **/Secret\n"
                         "wait 0.2\n"
                         "screenshot " + shot.string() + "\n"
                         "quit\n",
                         {"--size", "360x640"});
    EXPECT_EQ(run.status, 0) << run.output;
    // The size must come from --size: the runs without that argument give a picture 450 wide.
    auto size = pngSize(shot);
    EXPECT_EQ(size.width, 360);
    EXPECT_EQ(size.height, 640);
    EXPECT_GT(fs::file_size(shot), 4000u) << "a frame with texts and shapes is more than a flat fill";
    EXPECT_NE(run.output.find("screenshot " + shot.string()), std::string::npos) << run.output;
}

// Each script stops at its first failing command with status 1, so the scripts here need no quit
// line to end.
TEST_F(AppDriverTest, FailuresExitWithTheLineAndTheReason) {
    struct Case {
        std::string script;
        int status;
        std::string said;  // expected in the output
    };
    // Script lines count from 1. The type case shows the typed text replaced by "..." in the
    // message, and the tap-if-shown case shows that the command skips only hidden elements: on a
    // shown one without a handler it fails just as tap does.
    const std::vector<Case> cases{
        {"wait 0.1\nexpect **/Offscreen inside\nquit\n", 1, "script line 2 (expect **/Offscreen inside): **/Offscreen: outside the window"},
        {"wait-for **/Secret shown 0.5\nquit\n", 1, "script line 1 (wait-for **/Secret shown 0.5): **/Secret still hidden after 0.5 s"},
        {"expect **/Greeting text=Bye\n", 1, "**/Greeting: text is \"Hello <color=#ffd54f>there</color>\""},
        {"expect **/Nowhere shown\n", 1, "**/Nowhere: not found"},
        {"type **/Greeting 123456\n", 1, "script line 1 (type **/Greeting ...): **/Greeting is not an input"},
        {"tap **/Greeting\n", 1, "**/Greeting has no button, toggle, input or tap handler"},
        {"tap-if-shown **/Greeting\n", 1, "**/Greeting has no button, toggle, input or tap handler"},
        {"expect **/Sound not-interactable\n", 1, "**/Sound: interactable"},
    };
    for (const auto& c : cases) {
        auto run = runClient(c.script);
        EXPECT_EQ(run.status, c.status) << c.script << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << c.script << run.output;
        EXPECT_EQ(run.output.find("123456"), std::string::npos) << "a typed text stays out of the output";
    }
}

TEST_F(AppDriverTest, BadScriptLineStopsBeforeAnythingRuns) {
    auto shot = dir_ / "never.png";
    auto run = runClient("screenshot " + shot.string() + "\nwait 1\nfrobnicate now\n");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("script line 3: unknown command 'frobnicate'"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(shot));
    // A wrong state word and a wait that is not a number are also caught while parsing, so they
    // give 2 as well.
    EXPECT_EQ(runClient("wait-for **/Name sideways\n").status, 2);
    EXPECT_EQ(runClient("wait soon\n").status, 2);
}

TEST_F(AppDriverTest, ScriptFromStandardInputAndQuitAfterRunSeconds) {
    writeFile(dir_ / "stdin.txt", "expect **/Name shown\nexpect **/Nowhere shown\n");
    // The shell takes the first word after its command as $0, here the file to read, and the
    // remaining words as "$@", here the client with its arguments. The client thus gets the file
    // as standard input, and the quotes keep paths with spaces whole.
    std::vector<std::string> argv{"/bin/sh", "-c", "\"$@\" < \"$0\"", (dir_ / "stdin.txt").string()};
    // The client may take several words to start, and since the program started here is the shell,
    // they have to be spelled out one by one.
    for (auto& word : ChildProcess::command(kClient)) argv.push_back(word);
    argv.insert(argv.end(), {"--headless", "--assets", (dir_ / "assets").string(), "--settings", testsupport::assetsDir() + "/settings.json",
                             "--prefs", (dir_ / "prefs.sqlite").string(), "--script", "-"});
    auto child = ChildProcess::start(argv, {{"TABLORIX_BASE_URL", "http://127.0.0.1:9/"}, {"TABLORIX_REALTIME_URL", "ws://127.0.0.1:9/"}});
    // The first line passes and the second fails, so lines from standard input are numbered as in
    // a file. The asterisks and parentheses are escaped because this is a regular expression.
    EXPECT_TRUE(child.readLineMatching(std::regex("script line 2 \\(expect \\*\\*/Nowhere shown\\)"), kGuard)) << child.transcript();
    auto st = child.wait(kGuard);
    ASSERT_TRUE(st);
    EXPECT_EQ(st->code, 1);

    auto shot = dir_ / "last.png";
    // No script is given here: the time limit alone ends the client, with status 0, and the
    // picture must be there once it has exited.
    auto plain = ChildProcess::start({kClient, "--headless", "--assets", (dir_ / "assets").string(), "--settings",
                                      testsupport::assetsDir() + "/settings.json", "--prefs", (dir_ / "prefs.sqlite").string(),
                                      "--run-seconds", "0.3", "--screenshot", shot.string()},
                                     {{"TABLORIX_BASE_URL", "http://127.0.0.1:9/"}, {"TABLORIX_REALTIME_URL", "ws://127.0.0.1:9/"}});
    auto done = plain.wait(kGuard);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->code, 0);
    EXPECT_EQ(pngSize(shot).width, 450);
}

// The window path (display-rate loop, presenting, reading the frame back) under a virtual display.
TEST_F(AppDriverTest, WindowOnAVirtualDisplayDrawsAndQuits) {
    if (!fs::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (./run setup installs it)";
    auto shot = dir_ / "window.png";
    writeFile(dir_ / "script.txt", "type **/Name Asha\nwait 0.5\nexpect **/Greeting inside\nscreenshot " + shot.string() + "\nquit\n");
    // The -a option picks a free display number and -s hands the screen size to the virtual
    // server. There is no --headless argument, as this test is about the window, and the dummy
    // audio driver lets the client run on a machine without sound.
    auto child = ChildProcess::start({"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 800x1000x24", kClient, "--assets",
                                      (dir_ / "assets").string(), "--settings", testsupport::assetsDir() + "/settings.json",
                                      "--prefs", (dir_ / "prefs.sqlite").string(), "--script", (dir_ / "script.txt").string()},
                                     {{"TABLORIX_BASE_URL", "http://127.0.0.1:9/"}, {"TABLORIX_REALTIME_URL", "ws://127.0.0.1:9/"},
                                      {"SDL_AUDIODRIVER", "dummy"}});
    while (child.readLine(kGuard)) {
    }
    auto st = child.wait(kGuard);
    ASSERT_TRUE(st);
    EXPECT_EQ(st->code, 0) << child.transcript();
    // The same script would also pass without a window, so only this check proves that the window
    // path was taken.
    EXPECT_EQ(child.transcript().find("running headless"), std::string::npos) << "the window opened";
    EXPECT_EQ(pngSize(shot).width, 450);
    EXPECT_GT(fs::file_size(shot), 4000u);
}

TEST_F(AppDriverTest, BadArgumentsExitWithTwo) {
    // Three kinds of refusal: a value that does not parse, an argument that does not exist, and a
    // well-formed name that matches no screen.
    for (auto args : std::vector<std::vector<std::string>>{{"--size", "tall"}, {"--frobnicate"}, {"--screen", "nowhere"}}) {
        // The common arguments go in front, which keeps the faulty one last for the failure
        // message.
        args.insert(args.begin(), {kClient, "--headless", "--assets", (dir_ / "assets").string(), "--settings",
                                   testsupport::assetsDir() + "/settings.json", "--prefs", (dir_ / "prefs.sqlite").string()});
        // No script or time limit is given, so it is the refusal that ends the client; had it
        // accepted the arguments, the wait below would run out.
        auto child = ChildProcess::start(args);
        auto st = child.wait(kGuard);
        ASSERT_TRUE(st);
        EXPECT_EQ(st->code, 2) << args.back();
    }
}

// Every screen the app lists is drawn headless; a layout fault would stop the client.
TEST(AppScreensTest, EveryScreenLayoutIsDrawn) {
    auto dir = fs::path(testsupport::makeTempDir("tablorix-screens"));
    auto screens = nlohmann::json::parse(std::ifstream(testsupport::assetsDir() + "/screens.json"));
    int drawn = 0;
    for (auto& s : screens.at("screens")) {
        std::string name = s.at("name");
        // Listed screens whose layout file is absent are passed over; the count after the loop
        // keeps the test from passing when that happens to all of them.
        if (!fs::exists(testsupport::assetsDir() + "/" + s.at("layout").get<std::string>())) continue;
        auto shot = dir / (name + ".png");
        writeFile(dir / "script.txt", "wait 1\nscreenshot " + shot.string() + "\nquit\n");
        // Unlike the probe tests, this leaves out --assets and --settings, so the client uses its
        // own defaults. A preferences file per screen keeps one screen's stored state out of the
        // next.
        auto child = ChildProcess::start({kClient, "--headless", "--screen", name, "--prefs", (dir / (name + ".sqlite")).string(),
                                          "--script", (dir / "script.txt").string()},
                                         {{"TABLORIX_BASE_URL", "http://127.0.0.1:9/"}, {"TABLORIX_REALTIME_URL", "ws://127.0.0.1:9/"}});
        while (child.readLine(kGuard)) {
        }
        auto st = child.wait(kGuard);
        ASSERT_TRUE(st) << name;
        EXPECT_EQ(st->code, 0) << name << "\n" << child.transcript();
        EXPECT_EQ(pngSize(shot).width, 450) << name;
        ++drawn;
    }
    EXPECT_GT(drawn, 0);
    fs::remove_all(dir);
}

}  // namespace

namespace {

// SIGTERM ends the client at any time: between frames through the main loop, and during a frame
// that holds the main thread (here for a minute) soon after, with status 0 either way.
TEST_F(AppDriverTest, TerminationEndsTheClientEvenInsideALongFrame) {
    // The reached field is a regular expression for the output line that shows the client is where
    // the signal should find it; said is plain text to find in the output afterwards.
    struct Case {
        std::string script, reached, said;
    };
    // The two messages differ, so they show which way the client ended: through the main loop
    // during a wait, or from within the frame during a stall.
    const std::vector<Case> cases{
        {"wait 60\nquit\n", "^screen probe", "client quits"},
        {"wait 0.1\nstall 60\nquit\n", "the frame stalls for 60 s", "the client ends now"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        writeFile(dir_ / "script.txt", c.script);
        auto child = ChildProcess::start({kClient, "--headless", "--assets", (dir_ / "assets").string(), "--settings",
                                          testsupport::assetsDir() + "/settings.json", "--prefs",
                                          (dir_ / "prefs.sqlite").string(), "--script", (dir_ / "script.txt").string()},
                                         {{"TABLORIX_BASE_URL", "http://127.0.0.1:9/"}, {"TABLORIX_REALTIME_URL", "ws://127.0.0.1:9/"}});
        // The signal must not go out before this line appears, or it could arrive during start-up
        // and the test would not exercise the intended moment.
        ASSERT_TRUE(child.readLineMatching(std::regex(c.reached), kGuard)) << child.transcript();
        auto st = child.terminate(20);  // SIGKILL after 20 s: the stall would hold the client for 60
        // Collects what the client wrote up to its exit, since its closing message is checked
        // below.
        while (child.readLine(1)) {
        }
        // Zero means the client exited by itself; a kill after the 20 seconds would show its
        // signal number here.
        EXPECT_EQ(st.signal, 0) << child.transcript();
        EXPECT_EQ(st.code, 0) << child.transcript();
        EXPECT_NE(child.transcript().find(c.said), std::string::npos) << child.transcript();
    }
}

}  // namespace
