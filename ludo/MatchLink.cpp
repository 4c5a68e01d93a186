#include "ludo/MatchLink.h"

#include <cstdint>
#include <utility>

#include "core/Backend.h"
#include "core/Format.h"
#include "core/Money.h"
#include "core/Socket.h"
#include "engine/Scheduler.h"
#include "engine/ui/Text.h"
#include "ludo/AwayResult.h"
#include "ludo/GameManager.h"
#include "ludo/LeaveConfirmPanel.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "core/Services.h"

namespace ludo {

using core::SocketEvent;

namespace {
engine::Scheduler& clock() { return engine::Scheduler::current(); }
core::Socket* channel() { return core::Socket::Instance; }
}  // namespace

void MatchLink::readTitle() {
    if (auto* title = screen_.SearchingPanel->find("Title"))
        if (auto* text = title->getComponent<engine::Text>()) searchTitle_ = text->text;
}

void MatchLink::stop() {
    endAwait();
    clock().cancelOwned(&checkOwner_);
}

void MatchLink::watch(double phaseSeconds) {
    if (auto* socket = channel()) socket->watchMatch(phaseSeconds);
}

bool MatchLink::down() const {
    auto* socket = channel();
    return socket && (!socket->joined() || awaitingReport_);
}

// After the link came back and the user was joined again, the server reports the match (its
// state or its result); a server that reports nothing has lost it.
void MatchLink::tick() {
    auto* socket = channel();
    if (!socket) return;
    if (screen_.searching()) return watchSearch();
    if (!screen_.isGameStarted || screen_.over_ || screen_.GameWinPanle->activeInHierarchy()) return;
    if (!socket->joined()) {
        linkWasDown_ = true;
        screen_.board_.gap();
        return;
    }
    if (!linkWasDown_) return;
    linkWasDown_ = false;
    awaitRejoin();
}

void MatchLink::watchSearch() {
    if (down()) {
        linkWasDown_ = true;
        linkCarriesTable_ = false;
        return;
    }
    if (!linkWasDown_) return;
    linkWasDown_ = false;
    // What the old link carried may be lost, the opponent's answer too: a match that began is
    // asked for again, a search is checked before it is given up.
    if (matchBegan_) return askReport();
    if (givingUp_ == GiveUp::None) checkTable(GiveUp::LinkLost);
}

void MatchLink::heard() {
    linkWasDown_ = false;
    if (awaitingReport_) endAwait();
}

void MatchLink::endAwait() {
    awaitingReport_ = false;
    clock().cancelOwned(&reportOwner_);
}

void MatchLink::matchEvent() {
    heard();
    if (screen_.searching()) matchBegan();
}

double MatchLink::reportWait() const {
    auto* socket = channel();
    if (socket && socket->sendsMatchState()) return GameManager::kReportWait;
    return screen_.longestPhase() + GameManager::kReportWait;
}

void MatchLink::awaitReport(std::function<void()> ifNothing) { awaitFor(GameManager::kReportWait, std::move(ifNothing)); }

void MatchLink::awaitRejoin() {
    awaitFor(reportWait(), [this] { endedWhileAway(); });
}

void MatchLink::awaitFor(double wait, std::function<void()> ifNothing) {
    endAwait();
    awaitingReport_ = true;
    clock().repeat(&reportOwner_, wait, wait, [this, ifNothing = std::move(ifNothing)] {
        endAwait();
        ifNothing();
    });
}

// ---- Giving up a search ----

void MatchLink::tableAsked() { linkCarriesTable_ = channel() && channel()->joined(); }

void MatchLink::tableHeld() {
    linkCarriesTable_ = true;
    if (givingUp_ == GiveUp::LinkLost) stopGivingUp();  // a search checked after a lost link goes on
}

void MatchLink::onSettings(const MatchSettings& settings) {
    tableReports_ = tableReports_ || settings.namesTable();
    if (givingUp_ != GiveUp::None) onTableReport(settings);
}

// Only the answer to a LEFT_TABLE that leaves a search is acted on: it ends the search, unless
// the server refused because the match had begun (its report comes with the refusal).
void MatchLink::onLeftTable(const LeftTable& answer) {
    if (!leavingSearch_ || !screen_.searching()) return;
    if (answer.refused) return matchBegan();
    endSearch();
}

void MatchLink::exitPressed() {
    if (givingUp_ != GiveUp::Exit && !leavingSearch_) checkTable(GiveUp::Exit);
}

void MatchLink::askReport() {
    ++reportsAsked_;
    if (auto* socket = channel()) socket->SendEvent(SocketEvent::GPLS);
}

void MatchLink::setSearchTitle(const std::string& text) {
    if (auto* title = screen_.SearchingPanel->find("Title"))
        if (auto* shown = title->getComponent<engine::Text>()) shown->text = text;
}

void MatchLink::checkTable(GiveUp why) {
    givingUp_ = why;
    if (why == GiveUp::Exit) setSearchTitle(GameManager::kCheckingTable);
    askReport();
    clock().cancelOwned(&checkOwner_);
    clock().repeat(&checkOwner_, GameManager::kReportWait, GameManager::kReportWait, [this] {
        clock().cancelOwned(&checkOwner_);
        if (leavingSearch_) return endSearch();  // the leave's answer was lost: the server was told
        tableUnconfirmed();
    });
}

// The server answers on one link in order: a GPLS answer on the link that carried the table
// request shows every answer to it sent before, an opponent's included. After a lost link only
// a server that names the table can tell.
void MatchLink::onTableReport(const MatchSettings& report) {
    if (leavingSearch_) return;
    if (report.table == "match") return matchBegan(false);  // its MATCH_STATE follows
    if (report.table == "waiting") return tableFree(true);
    if (report.table == "none") return tableFree(false);
    if (!report.namesTable() && linkCarriesTable_) return tableFree(true);
    tableUnconfirmed();
}

void MatchLink::tableFree(bool held) {
    auto* socket = channel();
    if (!held || !socket) return endSearch();
    if (!tableReports_) {
        socket->SendEvent(SocketEvent::LEFT_TABLE);
        return endSearch();
    }
    // A server that names tables ends only the search: an opponent seated meanwhile is kept.
    leavingSearch_ = true;
    socket->SendEvent(SocketEvent::LEFT_TABLE, {{"only_search", true}});
}

void MatchLink::tableUnconfirmed() {
    GiveUp why = givingUp_;
    stopGivingUp();
    if (why == GiveUp::LinkLost) {
        platform::log::info("search: the server has not shown whether a match began; the search goes on");
        return;
    }
    // The player asked to leave: what it may cost is asked first.
    std::int64_t stake = core::prefs().getInt("SelectedBetLudo", 0);
    if (stake > 0 && LeaveConfirmPanel::instance)
        return LeaveConfirmPanel::instance->ask(std::to_string(stake), [this] { screen_.leave(); });
    screen_.leave();
}

void MatchLink::endSearch() {
    GiveUp why = givingUp_;
    stopGivingUp();
    if (why == GiveUp::LinkLost) return screen_.matchOver(GameManager::kSearchLost);
    screen_.left_ = true;
    screen_.stopPlay();
    screen_.later(1, [] { GameManager::openScreen("menu"); });
}

void MatchLink::stopGivingUp() {
    clock().cancelOwned(&checkOwner_);
    if (givingUp_ == GiveUp::Exit) setSearchTitle(searchTitle_);
    givingUp_ = GiveUp::None;
    leavingSearch_ = false;
}

void MatchLink::matchBegan(bool ask) {
    if (!screen_.searching()) return;
    stopGivingUp();
    if (std::exchange(matchBegan_, true)) return;
    platform::log::info("search: the match's events came before its players; its report is asked for");
    setSearchTitle(GameManager::kMatchBegan);
    screen_.opponentSearchingAnim->setActive(false);
    if (ask) askReport();
}

// ---- A match the server no longer reports ----

void MatchLink::endedWhileAway() {
    screen_.stopPlay();
    platform::log::info("{}: the server reports nothing of it after the re-join", kEndedWhileAway);
    screen_.StartCoroutine(tellStakeFate());
}

// The newest rows of the history say what became of the stake; the menu opens once the notice
// has been read, whatever the history answers.
engine::Routine MatchLink::tellStakeFate() {
    constexpr int kReadSeconds = 3;
    co_await showAwayFate(core::Money::fromRupees(core::prefs().getInt("SelectedBetLudo", 0)));
    screen_.later(kReadSeconds, [] { GameManager::openScreen("menu"); });
}

}  // namespace ludo
