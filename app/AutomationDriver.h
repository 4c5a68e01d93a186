#pragma once
// Runs automation commands on the app's clock through the same handlers a person's taps reach.
// Stepped once a frame: runs commands until one has to wait (wait, wait-for, press or tap of a
// control that is not there yet, screenshot).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/AutomationScript.h"

namespace engine {
class Element;
class Stage;
}  // namespace engine

namespace app {

class AutomationDriver {
public:
    struct Hooks {
        std::function<void(const std::string& file)> screenshot;  // saves after this frame is drawn
        std::function<void(const std::string& text)> sms;
        // The layout faults of the shown screens (see LayoutCheck.h), one line each.
        std::function<std::vector<std::string>()> checkLayout;
    };
    static constexpr double kDefaultWaitFor = 10;   // seconds
    static constexpr double kControlWait = 10;      // press/tap wait this long for their control

    AutomationDriver(AutomationScript script, engine::Stage& stage, Hooks hooks);

    // Runs what is due at `now` (the app's clock, seconds).
    void step(double now);
    // Seconds until the driver needs a step even when no frame brings anything new: the end of a
    // `wait`, the limit of a command that waits for a condition (conditions change only in
    // frames, and the driver steps after each), 0 when it has work at once. A script read from
    // standard input waits for its next line without steps once the loop watches that input.
    double nextStepIn(double now) const;
    // Whether the next command waits for standard input; `watched`: the loop's sleep ends when a
    // line arrives there, so no frame has to look for one.
    bool awaitsInput() const { return !current_ && script_.awaitsInput(); }
    bool readsInput() const { return script_.readsInput(); }
    void inputWatched(bool watched) { inputWatched_ = watched; }
    // Set once the script quit (0), failed (1) or had a bad line (2).
    std::optional<int> exitStatus() const { return exit_; }
    const std::string& failure() const { return failure_; }

    // Element paths: "a/b" from a shown screen root, "**/NAME", "toast" (the newest toast).
    // Conditions: shown, hidden, text=TEXT, interactable, not-interactable, and inside (the
    // element's rect lies within the window).
    engine::Element* find(const std::string& path) const;

private:
    enum class Outcome { Done, Again, Failed };
    Outcome run(const ScriptCommand& c, double now);
    Outcome press(const ScriptCommand& c, double now);
    Outcome tap(const ScriptCommand& c, double now);
    Outcome type(const ScriptCommand& c, double now);
    Outcome waitFor(const ScriptCommand& c, double now);
    Outcome expect(const ScriptCommand& c);
    Outcome checkLayout(const ScriptCommand& c);
    Outcome stall(double seconds);
    // Empty when the condition holds, else what was found instead.
    std::string check(const std::string& path, const std::string& condition) const;
    engine::Element* findControl(const std::string& handler, const std::string& arg) const;
    Outcome retryOrFail(const ScriptCommand& c, double now, double limit, const std::string& why);
    void fail(const ScriptCommand& c, const std::string& why);

    AutomationScript script_;
    engine::Stage& stage_;
    Hooks hooks_;
    std::optional<ScriptCommand> current_;
    double startedAt_ = 0;
    std::optional<int> exit_;
    std::string failure_;
    int layoutFaults_ = 0;
    bool inputWatched_ = false;
};

}  // namespace app
