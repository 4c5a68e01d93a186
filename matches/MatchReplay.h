#pragma once
// A recorded match played again on the match screen from the journal's received events, at
// their own pace: play, pause, step move by move, x1 or x4. It never sends a request and
// writes nothing to the journal; what the player did and the link's downs and ups show as
// captions. Ends on the server's result.

#include <functional>
#include <memory>
#include <string>

#include "engine/Routine.h"
#include "matches/JournalReader.h"

namespace matches {

class MatchReplay {
public:
    struct Hooks {
        std::function<void(const std::string&)> caption;  // what happened, in words
        std::function<void()> moveShown;                   // a move has been walked (one picture a move)
        std::function<void(const std::string&)> finished;  // the closing line
    };

    // The replay running now; null when none.
    static MatchReplay* current();
    // Puts the match's table in the session state, opens the match screen on its seating and
    // plays it; `damagedLines` are the journal's skipped lines, said at the end.
    static void begin(RecordedMatch match, Hooks hooks, int damagedLines = 0);
    // Ends the running replay (the screen was left) and gives the session state back.
    static void end();

    void pause(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    // Goes on to the next move, then pauses.
    void step() { stepping_ = true; }
    void setSpeed(double speed) { speed_ = speed; }
    double speed() const { return speed_; }

    // "winner NAME (ID) · points NAME P, NAME P · reason R", or what is missing.
    std::string closingLine() const;
    // Every token's point on the replayed board: "r-1 5, ..., y-4 0".
    static std::string boardLine();

private:
    MatchReplay(RecordedMatch match, Hooks hooks, int damagedLines);
    engine::Routine play();
    void leave();
    void deliver(const RecordedLine& line);
    std::string captionOf(const nlohmann::json& line) const;
    void say(const std::string& text) const;

    RecordedMatch match_;
    Hooks hooks_;
    int damagedLines_ = 0;
    bool paused_ = false;
    bool stepping_ = false;
    double speed_ = 1;
    double elapsed_ = 0;  // on the replay's timeline
    struct Saved;
    std::shared_ptr<Saved> saved_;
};

}  // namespace matches
