/*
 * Plays a recorded match on the real match screen by feeding it the journal's lines in order.
 * begin() saves the session state, switches the socket and journal to replay, loads the screen and
 * starts play() as a routine. play() keeps its own clock, waits for each line's offset and gives
 * it to deliver(), which passes received events to the socket, repeats the player's own taps and
 * says a caption. At most one replay exists; ending it, by end() or by leaving the screen,
 * destroys it and so restores the saved state.
 */
#include "matches/MatchReplay.h"

#include <algorithm>

#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "core/MatchJournal.h"
#include "core/Services.h"
#include "core/Socket.h"
#include "engine/Scheduler.h"
#include "engine/Stage.h"
#include "ludo/DiceController.h"
#include "ludo/GameManager.h"
#include "ludo/MatchBot.h"
#include "ludo/PlayerController.h"
#include "platform/PreferenceStore.h"

namespace matches {

namespace {

using core::GlobalVariables;
using core::jsonText;
using nlohmann::json;

// After the result, the screen shows it this long before the replay ends.
constexpr double kResultShown = 2.0;
// The longest a walk under way at the result is given to end.
constexpr double kWalkEnds = 3.0;
constexpr const char* kControlsPrefab = "ReplayControls";

std::unique_ptr<MatchReplay>& running() {
    static std::unique_ptr<MatchReplay> r;
    return r;
}

// The reference points into `line`, or to a shared null when there is no event object, so `line`
// must outlive it.
const json& eventOf(const json& line) {
    static const json none;
    auto it = line.find("event");
    return it != line.end() && it->is_object() ? *it : none;
}

bool tokensStill() {
    auto* gm = ludo::GameManager::Instance;
    // No screen counts as still, so a wait for walks to end doesn't hang on a screen that was
    // left.
    if (!gm) return true;
    auto busy = [](ludo::PlayerController* t) { return t->isBusy(); };
    return std::none_of(gm->FirstPlayer.begin(), gm->FirstPlayer.end(), busy) &&
           std::none_of(gm->SecondPlayer.begin(), gm->SecondPlayer.end(), busy);
}

// The player's own taps, made again where the journal has them: the screen walks and rolls as it
// did (the requests they make are not sent).
void tapDice() {
    auto* gm = ludo::GameManager::Instance;
    for (auto* base : {gm->baseOfPlayers[0], gm->baseOfPlayers[2]}) {
        auto* side = base->child(0);
        auto* dice = side ? side->getComponentInChildren<ludo::DiceController>() : nullptr;
        // Returns at the first dice of the local side, so one recorded roll makes at most one tap.
        if (dice && gm->isLocalSide(dice->playerData)) return dice->OnMouseDown();
    }
}

void tapToken(const std::string& label) {
    auto* gm = ludo::GameManager::Instance;
    auto& own = GlobalVariables::LocalUser == 0 ? gm->SecondPlayer : gm->FirstPlayer;
    // The number after the dash counts from 1: "r-3" taps own[2]. A label with no dash, no number
    // or one past the set taps nothing.
    auto dash = label.find('-');
    auto n = dash == std::string::npos ? std::nullopt : core::parseInt(label.substr(dash + 1));
    if (n && *n >= 1 && *n <= static_cast<int>(own.size())) own[static_cast<std::size_t>(*n - 1)]->OnMouseDown();
}

// The rule set the screen needs: a timed table is classic or quick by its length.
std::string ruleSetOf(const json& seating, const json& timings) {
    const json& data = core::jsonData(seating);
    std::string type = jsonText(data, "type");
    if (type != "time") return type;
    auto seconds = core::parseInt(jsonText(data, "type_number"));
    auto quick = core::parseInt(jsonText(timings, "superfast_time"));
    // With type_number and superfast_time both 120 this gives time2; when they differ or either
    // can't be read, it stays time.
    return seconds && quick && *seconds == *quick ? "time2" : "time";
}

}  // namespace

// The session state a replay changes, given back when it ends.
struct MatchReplay::Saved {
    // These initialisers read the state at construction, so a Saved must be made before begin()
    // changes any of it. The destructor puts it back; replaying and the journal's suspension are
    // simply switched off.
    std::string gameType = GlobalVariables::GameType;
    int classic = GlobalVariables::ludo_classic_time, quick = GlobalVariables::superfast_time;
    std::int64_t stake = core::prefs().getInt("SelectedBetLudo", 0);
    bool bot = ludo::MatchBot::enabled;
    ~Saved() {
        ludo::MatchBot::enabled = bot;
        GlobalVariables::GameType = gameType;
        GlobalVariables::ludo_classic_time = classic;
        GlobalVariables::superfast_time = quick;
        core::prefs().setInt("SelectedBetLudo", stake);
        core::Socket::replaying = false;
        core::MatchJournal::suspend(false);
    }
};

MatchReplay* MatchReplay::current() { return running().get(); }

MatchReplay::MatchReplay(RecordedMatch match, Hooks hooks, int damagedLines)
    : match_(std::move(match)), hooks_(std::move(hooks)), damagedLines_(damagedLines) {}

void MatchReplay::begin(RecordedMatch match, Hooks hooks, int damagedLines) {
    // The old replay must give its state back before the new one saves; otherwise the replayed
    // match's values would be kept as the player's own.
    end();
    running().reset(new MatchReplay(std::move(match), std::move(hooks), damagedLines));
    auto& r = *running();
    r.saved_ = std::make_shared<Saved>();
    core::Socket::replaying = true;
    core::MatchJournal::suspend(true);
    ludo::MatchBot::enabled = false;  // the taps are the journal's
    const json& data = core::jsonData(r.match_.seating);
    if (auto t = core::parseInt(jsonText(r.match_.timings, "ludo_classic_time"))) GlobalVariables::ludo_classic_time = *t;
    if (auto t = core::parseInt(jsonText(r.match_.timings, "superfast_time"))) GlobalVariables::superfast_time = *t;
    GlobalVariables::GameType = ruleSetOf(r.match_.seating, r.match_.timings);
    core::prefs().setInt("SelectedBetLudo", core::parseInt(jsonText(data, "amount")).value_or(0));
    // The screen applies the seating as a match the server reported: it asks for no table.
    ludo::GameManager::resumeWith = r.match_.seating;
    engine::Stage::current().loadScreen("Ludo");
    // The replay is named as the routine's owner, which is how end() finds and stops it.
    engine::Scheduler::current().start(r.play(), &r);
}

void MatchReplay::end() {
    auto& r = running();
    if (!r) return;
    // play() uses this object, so it is stopped before the reset frees it. The reset also runs
    // Saved's destructor.
    if (engine::Scheduler::hasCurrent()) engine::Scheduler::current().stopOwned(r.get());
    r.reset();
}

engine::Routine MatchReplay::play() {
    co_await engine::until([] { return ludo::GameManager::Instance != nullptr; });
    co_await engine::nextFrame();
    // Kept to notice the player leaving: another or no Instance after a wait means this screen is
    // gone.
    auto* screen = ludo::GameManager::Instance;
    auto& stage = engine::Stage::current();
    if (auto* root = stage.screen()) stage.instantiate(stage.prefab(kControlsPrefab), *root);
    // True while a received TURN has been delivered whose walk hasn't yet been reported through
    // moveShown.
    bool moveDue = false;
    for (const auto& line : match_.lines) {
        // At x4 an offset 2 seconds ahead is reached after half a second of frames. While paused,
        // frames still pass but elapsed_ stands still, so a walk under way can end and be
        // reported. A step leaves the wait at once.
        while (elapsed_ < line.offset && !stepping_) {
            if (moveDue && tokensStill()) {
                moveDue = false;
                if (hooks_.moveShown) hooks_.moveShown();
            }
            co_await engine::nextFrame();
            if (ludo::GameManager::Instance != screen) co_return leave();
            if (!paused_) elapsed_ += engine::Scheduler::current().frameDelta() * speed_;
        }
        if (moveDue && hooks_.moveShown) {
            hooks_.moveShown();  // the next word came before the walk ended
            co_await engine::nextFrame();
        }
        // A step jumps the clock: from 3 to a line at 7.5 it becomes 7.5, so later lines keep
        // their distances. A clock already past the offset isn't set back.
        elapsed_ = std::max(elapsed_, line.offset);
        deliver(line);
        moveDue = core::jsonText(line.line, "kind") == "received" && jsonText(eventOf(line.line), "en") == "TURN";
        // A step runs through lines without waiting until a TURN is received, then pauses; with no
        // TURN left it runs to the journal's end.
        if (moveDue && stepping_) {
            stepping_ = false;
            paused_ = true;
        }
    }
    // A walk the result cut short (a tap the server no longer took) ends on the server's board.
    for (double waited = 0; !tokensStill() && waited < kWalkEnds; waited += engine::Scheduler::current().frameDelta())
        co_await engine::nextFrame();
    if (ludo::GameManager::Instance != screen) co_return leave();
    screen->settleWalks();
    if (moveDue && hooks_.moveShown) hooks_.moveShown();
    // Counted in frame time without speed_, so x4 doesn't cut it short.
    for (double shown = 0; shown < kResultShown; shown += engine::Scheduler::current().frameDelta()) co_await engine::nextFrame();
    say(closingLine());
    if (hooks_.finished) hooks_.finished(closingLine());
}

namespace {
// Started without an owner, so the stopOwned() in end() passes it by; by the next frame play() has
// returned and its object can go.
engine::Routine endAfterThisFrame() {
    co_await engine::nextFrame();
    MatchReplay::end();
}
}  // namespace

// The player left the screen: the replay ends once this routine has.
void MatchReplay::leave() { engine::Scheduler::current().start(endAfterThisFrame()); }

void MatchReplay::deliver(const RecordedLine& line) {
    const json& l = line.line;
    const std::string kind = jsonText(l, "kind"), en = jsonText(eventOf(l), "en");
    if (kind == "received" && core::Socket::Instance) core::Socket::Instance->deliver(eventOf(l));
    if (kind == "sent" && en == "ROLL_DICE" && ludo::GameManager::Instance) tapDice();
    if (kind == "sent" && en == "TURN" && ludo::GameManager::Instance) tapToken(jsonText(core::jsonData(eventOf(l)), "token"));
    if (auto text = captionOf(l); !text.empty()) say(text);
}

std::string MatchReplay::captionOf(const json& line) const {
    std::string kind = jsonText(line, "kind");
    const json& event = eventOf(line);
    std::string en = jsonText(event, "en");
    const json& data = core::jsonData(event);
    if (kind == "sent" && en == "ROLL_DICE") return "You tapped the dice";
    if (kind == "sent" && en == "TURN") return "You moved token " + jsonText(data, "token");
    if (kind == "sent" && en == "LEFT_TABLE") return "You left the table";
    if (kind == "dropped") return "Your tap was not sent: its turn was over when the link came back";
    if (kind == "disconnected") return "The link was down";
    if (kind == "connected") return "The link was back";
    if (kind == "session") return "The app was started again";
    if (kind == "positions" && line.value("agree", true) == false) return "The board differed from the server's; the server's was taken";
    if (kind != "received") return "";
    // With skip "2" and turn "1" while LocalUser is 1, the caption is "You missed a chance (2 of
    // 3)". An empty or "0" skip says nothing.
    if ((en == "DGTE" || en == "GTE") && jsonText(data, "skip") != "0" && !jsonText(data, "skip").empty()) {
        bool mine = jsonText(data, "turn") == std::to_string(GlobalVariables::LocalUser);
        return (mine ? "You missed a chance (" : "Your opponent missed a chance (") + jsonText(data, "skip") + " of 3)";
    }
    if (en == "MATCH_STATE") return "The server reported the match as it stood";
    return "";
}

void MatchReplay::say(const std::string& text) const {
    if (hooks_.caption) hooks_.caption(text);
}

std::string MatchReplay::closingLine() const {
    std::string damaged = damagedLines_ > 0 ? " (" + std::to_string(damagedLines_) + " damaged journal lines skipped)" : "";
    if (!match_.hasResult()) return "no result: the journal ends before the match did, the rest is missing" + damaged;
    const json& outer = core::jsonData(core::jsonData(match_.result));
    // Without gameData this is null; find() then finds no users, and the line says no winner and
    // empty points.
    const json& game = outer.contains("gameData") ? outer["gameData"] : json();
    std::string winnerId = jsonText(game, "winnerId");
    std::string winner = "no winner", points;
    if (auto users = game.find("user"); users != game.end() && users->is_array()) {
        for (const auto& u : *users) {
            if (jsonText(u, "user_id") == winnerId) winner = "winner " + jsonText(u, "name") + " (" + winnerId + ")";
            points += (points.empty() ? "" : ", ") + jsonText(u, "name") + " " + jsonText(u, "total");
        }
    }
    return winner + " · points " + points + " · reason " + jsonText(outer, "resion") + damaged;
}

std::string MatchReplay::boardLine() {
    auto* gm = ludo::GameManager::Instance;
    if (!gm) return "";
    std::string out;
    auto add = [&](const std::vector<ludo::PlayerController*>& set, const char* colour) {
        // `out` is shared by both calls below, so the comma also parts the two sets; the r- tokens
        // come first.
        for (auto* t : set) out += (out.empty() ? "" : ", ") + std::string(colour) + std::to_string(t->tokenNumber()) + " " + t->positionId();
    };
    add(gm->SecondPlayer, "r-");
    add(gm->FirstPlayer, "y-");
    return out;
}

}  // namespace matches
