#pragma once
// The match's link as its screen sees it: the channel's watch of the link, the server's report
// awaited after a re-join, and a search given up only once the server has shown that no match
// began (a match that did is followed instead).

#include <functional>
#include <string>

#include "engine/Routine.h"
#include "ludo/MatchReports.h"

namespace platform {
struct HttpResponse;
}  // namespace platform

namespace ludo {

class GameManager;

class MatchLink {
public:
    explicit MatchLink(GameManager& screen) : screen_(screen) {}
    // The searching panel's title as the layout has it, to show again after a check.
    void readTitle();
    // Timers stop with the screen.
    void stop();

    // While a match runs, its phases are `phaseSeconds` long (core::Socket::watchMatch); 0 ends the watch.
    void watch(double phaseSeconds);
    // Once a frame: notices a lost and re-joined link and asks for what the server reports.
    void tick();
    // The link is down now: the clock stops.
    bool down() const;
    // A match event arrived: the server still reports this match.
    void heard();
    // An event of the match itself (a phase, a roll, a move) arrived; while searching it shows
    // the match began.
    void matchEvent();
    // Waits GameManager::kReportWait for the server to report the match; without a report,
    // `ifNothing` runs.
    void awaitReport(std::function<void()> ifNothing);
    // After a re-join: how long the server may say nothing of a match that goes on.
    double reportWait() const;

    // The search: the table request went out; its first seat's answer came (the server holds the
    // table on this link); the players were seated, so no search is given up any more.
    void tableAsked();
    void tableHeld();
    void seated() { stopGivingUp(); }
    // GPLS and LEFT_TABLE answers.
    void onSettings(const MatchSettings& settings);
    void onLeftTable(const LeftTable& answer);
    // Exit pressed while searching: the search is checked, then left or followed.
    void exitPressed();
    // The match began while the screen still searched (its players' answer lost).
    void matchBegan(bool askReport = true);
    bool matchHasBegun() const { return matchBegan_; }
    // Report requests sent so far (a lost one ends nothing).
    int reportsAsked() const { return reportsAsked_; }

private:
    enum class GiveUp { None, LinkLost, Exit };
    void watchSearch();
    void askReport();
    void setSearchTitle(const std::string& text);
    // Before a search is given up the server's report is asked for (GPLS).
    void checkTable(GiveUp why);
    void onTableReport(const MatchSettings& report);
    // No match began; `held`: the server may still hold the seat, which is left.
    void tableFree(bool held);
    // Nothing shows whether a match began: no LEFT_TABLE goes out unasked.
    void tableUnconfirmed();
    void endSearch();
    void stopGivingUp();
    // After a re-join the server is given reportWait() to show the match goes on; the clock stays
    // stopped meanwhile.
    void awaitRejoin();
    void awaitFor(double seconds, std::function<void()> ifNothing);
    void endAwait();
    // The server reports nothing of the match after the re-join: the player is told, and what
    // the history shows of the stake, before the menu opens.
    void endedWhileAway();
    engine::Routine tellStakeFate();

    GameManager& screen_;
    bool linkWasDown_ = false;
    bool awaitingReport_ = false;
    GiveUp givingUp_ = GiveUp::None;
    bool leavingSearch_ = false;     // a LEFT_TABLE that leaves only a search is out; its answer ends it
    bool linkCarriesTable_ = false;  // the table request or its answer went over the link up now
    bool matchBegan_ = false;
    bool tableReports_ = false;      // the server names the user's table in its GPLS answer
    int reportsAsked_ = 0;
    std::string searchTitle_;
    const char reportOwner_ = 0;
    const char checkOwner_ = 0;
};

}  // namespace ludo
