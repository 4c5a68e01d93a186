/*
 * Executes script commands one at a time against the stage. The step method fetches a command,
 * notes its start time and hands it to run, which answers Done, Again or Failed; Again leaves the
 * command in current_, so a later step tries it afresh against the same start time. Elements are
 * located by path or by the handler bound to them, and wait-for and expect share one judgement of
 * conditions. A failure sets exit_, after which step does nothing, while layout faults only add up
 * until quit.
 */
#include "app/AutomationDriver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "core/Format.h"
#include "engine/Display.h"
#include "engine/HitTest.h"
#include "engine/View.h"
#include "engine/Input.h"
#include "engine/Stage.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "platform/Log.h"

namespace app {

using engine::Element;

namespace {

// Accepts null, so the result of find can be passed straight in.
bool shown(const Element* e) { return e && e->activeInHierarchy() && !e->destroyedOrPending(); }

// An input field's own text wins over a Text found among its children. An element with neither
// gives "", the same as one whose text is empty.
std::string textOf(const Element& e) {
    if (auto* in = e.getComponent<engine::InputField>()) return in->text();
    if (auto* t = e.getComponentInChildren<engine::Text>()) return t->text;
    return "";
}

// Depth first, parent before children. An inactive element or one being destroyed cuts off its
// whole subtree, so a control under a closed panel is not found.
template <typename F>
Element* firstShown(Element& e, const F& pred) {
    if (!e.activeSelf() || e.destroyedOrPending()) return nullptr;
    if (pred(e)) return &e;
    for (auto& ch : e.children())
        if (auto* hit = firstShown(*ch, pred)) return hit;
    return nullptr;
}

bool bindsHandler(const Element& e, const std::string& handler, const std::string& arg) {
    if (auto* b = e.getComponent<engine::Button>(); b && b->onClick.bindsHandler(handler, arg)) return true;
    if (auto* t = e.getComponent<engine::Toggle>(); t && t->onValueChanged.bindsHandler(handler, arg)) return true;
    if (auto* in = e.getComponent<engine::InputField>())
        return in->onEndEdit.bindsHandler(handler, arg) || in->onValueChanged.bindsHandler(handler, arg);
    return false;
}

}  // namespace

AutomationDriver::AutomationDriver(AutomationScript script, engine::Stage& stage, Hooks hooks)
    : script_(std::move(script)), stage_(stage), hooks_(std::move(hooks)) {}

Element* AutomationDriver::find(const std::string& path) const {
    Element* screen = stage_.screen();
    Element& overlay = stage_.overlayRoot();
    if (path == "toast") {
        // Scanned from the last child backwards, passing over toasts that are hidden or already
        // being destroyed.
        for (auto it = overlay.children().rbegin(); it != overlay.children().rend(); ++it)
            if (shown(it->get())) return it->get();
        return nullptr;
    }
    // The first root with a match wins, so a path that exists both in the screen and in the
    // overlay means the one in the screen. The result may be hidden; callers test that themselves.
    for (Element* root : {screen, &overlay, &stage_.persistentRoot()}) {
        if (!root) continue;
        std::string rel = path;
        // The root's own name may lead the path: under a root named Home, "Home/Panel" is searched
        // as "Panel".
        if (rel.rfind(root->name() + "/", 0) == 0) rel = rel.substr(root->name().size() + 1);
        if (Element* e = root->find(rel)) return e;  // "**/PANEL/**/NAME" steps included
    }
    return nullptr;
}

void AutomationDriver::step(double now) {
    while (!exit_) {
        if (!current_) {
            try {
                current_ = script_.next();
            } catch (const std::invalid_argument& e) {
                failure_ = e.what();
                std::fprintf(stderr, "%s\n", failure_.c_str());
                exit_ = 2;
                return;
            }
            if (!current_) return;  // nothing more yet
            // Taken once per command and not per attempt, so a time limit covers all its attempts
            // together.
            startedAt_ = now;
            platform::log::info("automation line {}: {}", current_->line, current_->name);
        }
        Outcome o = run(*current_, now);
        if (o == Outcome::Again) return;
        // Read before the reset below, which destroys the command.
        bool drawFirst = current_->name == "screenshot";  // the frame is saved before the next command
        current_.reset();
        if (o == Outcome::Failed || drawFirst) return;
    }
}

double AutomationDriver::nextStepIn(double now) const {
    constexpr double kNever = 1e9;
    if (exit_) return 0;
    // With no command held, a script that has ended or whose watched input is still silent needs
    // no step; otherwise 0 lets the next step fetch a command at once.
    if (!current_) return script_.ended() || (inputWatched_ && awaitsInput()) ? kNever : 0;
    const auto& c = *current_;
    // Commands not named below keep the limit 0 and so are due at once.
    double limit = 0;
    if (c.name == "wait") limit = core::parseDecimal(c.args[0]).value_or(0);
    else if (c.name == "wait-for") limit = c.args.size() > 2 ? core::parseDecimal(c.args[2]).value_or(kDefaultWaitFor) : kDefaultWaitFor;
    else if (c.name == "press" || c.name == "tap" || c.name == "tap-if-shown" || c.name == "type") limit = kControlWait;
    // A "wait 3" started at 10.0 and asked about at 11.5 gives 1.5; once the limit has passed, the
    // result stays at 0 instead of going negative.
    return std::max(0.0, startedAt_ + limit - now);
}

AutomationDriver::Outcome AutomationDriver::run(const ScriptCommand& c, double now) {
    const auto& a = c.args;
    if (c.name == "press") return press(c, now);
    if (c.name == "tap") return tap(c, now);
    // A popup that only some runs show (it depends on which answer came first) is closed when there.
    if (c.name == "tap-if-shown") return shown(find(a[0])) ? tap(c, now) : Outcome::Done;
    if (c.name == "type") return type(c, now);
    if (c.name == "wait-for") return waitFor(c, now);
    if (c.name == "expect") return expect(c);
    if (c.name == "check-layout") return checkLayout(c);
    if (c.name == "wait") return now - startedAt_ >= core::parseDecimal(a[0]).value_or(0) ? Outcome::Done : Outcome::Again;
    if (c.name == "stall") return stall(core::parseDecimal(a[0]).value_or(0));
    if (c.name == "back") {
        engine::Input::pressKey(engine::Key::Escape);
    } else if (c.name == "sms") {
        // An unset hook makes the command do nothing and still count as done.
        if (hooks_.sms) hooks_.sms(a[0]);
    } else if (c.name == "screenshot") {
        if (hooks_.screenshot) hooks_.screenshot(a[0]);
    } else if (c.name == "quit") {
        // Faults counted by earlier check-layout commands turn the quit into a failure, with
        // status 1 instead of 0.
        if (layoutFaults_ == 0) {
            exit_ = 0;
        } else {
            fail(c, std::to_string(layoutFaults_) + " layout fault(s), printed above");
            return Outcome::Failed;
        }
    }
    return Outcome::Done;
}

AutomationDriver::Outcome AutomationDriver::retryOrFail(const ScriptCommand& c, double now, double limit,
                                                        const std::string& why) {
    // With a limit of 10 and a start at 5.0, an attempt at 14.9 is tried again and one at 15.0
    // fails.
    if (now - startedAt_ < limit) return Outcome::Again;
    fail(c, why);
    return Outcome::Failed;
}

// The first match in the order of the stage's roots is taken, so controls that share a handler
// have to be told apart by the argument.
Element* AutomationDriver::findControl(const std::string& handler, const std::string& arg) const {
    auto pred = [&](const Element& e) { return bindsHandler(e, handler, arg); };
    for (Element* root : stage_.roots())
        if (Element* e = root ? firstShown(*root, pred) : nullptr) return e;
    return nullptr;
}

AutomationDriver::Outcome AutomationDriver::press(const ScriptCommand& c, double now) {
    std::string arg = c.args.size() > 1 ? c.args[1] : "";
    Element* e = findControl(c.args[0], arg);
    std::string what = c.args[0] + (arg.empty() ? "" : " " + arg);
    if (!e) return retryOrFail(c, now, kControlWait, "no shown control calls " + what);
    // A control that is found but refuses the tap is retried like a missing one, since it may
    // become interactable within the limit.
    if (!engine::tapElement(*e)) return retryOrFail(c, now, kControlWait, e->path() + " (" + what + ") is not interactable");
    return Outcome::Done;
}

AutomationDriver::Outcome AutomationDriver::tap(const ScriptCommand& c, double now) {
    Element* e = find(c.args[0]);
    if (!shown(e)) return retryOrFail(c, now, kControlWait, c.args[0] + " is not shown");
    // An element without a control fails at once, unlike a hidden or non-interactable one, which
    // gets the full wait.
    if (!engine::hasControl(*e)) {
        fail(c, c.args[0] + " has no button, toggle, input or tap handler");
        return Outcome::Failed;
    }
    if (!engine::tapElement(*e)) return retryOrFail(c, now, kControlWait, c.args[0] + " is not interactable");
    return Outcome::Done;
}

AutomationDriver::Outcome AutomationDriver::type(const ScriptCommand& c, double now) {
    Element* e = find(c.args[0]);
    if (!shown(e)) return retryOrFail(c, now, kControlWait, c.args[0] + " is not shown");
    auto* in = e->getComponent<engine::InputField>();
    if (!in) {
        fail(c, c.args[0] + " is not an input");
        return Outcome::Failed;
    }
    if (!in->type(c.args[1])) return retryOrFail(c, now, kControlWait, c.args[0] + " is not interactable");
    return Outcome::Done;
}

std::string AutomationDriver::check(const std::string& path, const std::string& cond) const {
    Element* e = find(path);
    bool isShown = shown(e);
    if (cond == "shown") return isShown ? "" : (e ? "hidden" : "not found");
    // A path that matches nothing passes as hidden too, so a misspelt path also satisfies this
    // condition.
    if (cond == "hidden") return isShown ? "shown" : "";
    if (!e) return "not found";
    // The text is compared even when the element is hidden; only its existence was required above.
    if (cond.rfind("text=", 0) == 0) {
        std::string want = cond.substr(5);
        // One enclosing pair of quotes is dropped, so text="OK" and text=OK ask for the same. The
        // size test keeps a lone quote mark from counting as both ends.
        if (want.size() >= 2 && want.front() == '"' && want.back() == '"') want = want.substr(1, want.size() - 2);
        std::string actual = textOf(*e);
        return actual == want ? "" : "text is \"" + actual + "\"";
    }
    if (cond == "inside") {
        if (!isShown) return "hidden";
        engine::View view(engine::Display::width, engine::Display::height);
        engine::Rect r = view.pixelBounds(*e);
        // Half a pixel of tolerance on each side: in a window 1080 wide, a right edge at 1080.4 is
        // inside and one at 1080.6 is not.
        constexpr float kSlack = 0.5f;
        bool inside = r.x >= -kSlack && r.y >= -kSlack && r.x + r.w <= view.width() + kSlack && r.y + r.h <= view.height() + kSlack;
        if (inside) return "";
        return "outside the window: " + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
               std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h)) + " px";
    }
    auto* s = e->getComponent<engine::Selectable>();
    if (!s) return "not a control";
    if (cond == "interactable") return s->interactable ? "" : "not interactable";
    // Whatever matched no branch above is judged here, so a new condition needs its own branch
    // before this point.
    return s->interactable ? "interactable" : "";  // not-interactable
}

AutomationDriver::Outcome AutomationDriver::waitFor(const ScriptCommand& c, double now) {
    std::string why = check(c.args[0], c.args[1]);
    if (why.empty()) return Outcome::Done;
    // An omitted or unreadable limit becomes the default. nextStepIn works out the same value for
    // its sleep, so the two must change together.
    double limit = c.args.size() > 2 ? core::parseDecimal(c.args[2]).value_or(kDefaultWaitFor) : kDefaultWaitFor;
    return retryOrFail(c, now, limit, c.args[0] + " still " + why + " after " + core::generalForm(static_cast<float>(limit)) + " s");
}

// Judges the condition once, in the current frame, with no retry; a state that takes time to
// appear needs wait-for first.
AutomationDriver::Outcome AutomationDriver::expect(const ScriptCommand& c) {
    std::string why = check(c.args[0], c.args[1]);
    if (why.empty()) return Outcome::Done;
    fail(c, c.args[0] + ": " + why);
    return Outcome::Failed;
}

// Every fault is printed at once and the walk goes on, so one run reports every screen; the
// script then ends failed at its quit.
AutomationDriver::Outcome AutomationDriver::checkLayout(const ScriptCommand& c) {
    // Without the hook the command passes and adds no faults.
    if (!hooks_.checkLayout) return Outcome::Done;
    for (auto& p : hooks_.checkLayout()) {
        std::printf("layout fault (script line %d): %s\n", c.line, p.c_str());
        platform::log::error("layout fault (script line {}): {}", c.line, p);
        ++layoutFaults_;
    }
    std::fflush(stdout);
    return Outcome::Done;
}

// Holds the main thread inside one frame, as a frame of long work would.
AutomationDriver::Outcome AutomationDriver::stall(double seconds) {
    std::printf("automation: the frame stalls for %g s\n", seconds);
    // Flushed before the loop, so the message is out while the frame is blocked.
    std::fflush(stdout);
    auto until = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                        std::chrono::duration<double>(seconds));
    // Spins on the steady clock because the app time handed to step does not advance inside a
    // step.
    while (std::chrono::steady_clock::now() < until) {
    }
    return Outcome::Done;
}

void AutomationDriver::fail(const ScriptCommand& c, const std::string& why) {
    // Typed texts and messages may hold an OTP: they stay out of the report.
    std::string shownSource = c.name == "type" ? "type " + c.args[0] + " ..." : c.name == "sms" ? "sms ..." : c.source;
    failure_ = "script line " + std::to_string(c.line) + " (" + shownSource + "): " + why;
    std::printf("automation failed: %s\n", failure_.c_str());
    std::fflush(stdout);
    platform::log::error("automation failed: {}", failure_);
    // Ends the run: the loop in step tests exit_, so no further command is fetched.
    exit_ = 1;
}

}  // namespace app
