// Two bot clients whose players share one display name play whole matches through a proxy that
// adds latency with jitter; in one match a client's connection is cut for 8 s. Each client must
// see the server's result, and its journal must never show a token where the server has none.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "support/ChildProcess.h"
#include "support/DevServer.h"
#include "support/JournalFile.h"
#include "support/Outputs.h"
#include "support/Replay.h"
#include "support/TcpProxy.h"
#include "support/TestPaths.h"

using testsupport::ChildProcess;
using testsupport::DevServer;
using testsupport::TcpProxy;
using testsupport::boardDifferences;
using testsupport::countKind;
using testsupport::journalLines;

namespace {

// Five matches run side by side, each on its own devserver, so only a run's own two clients can
// meet there. startRun builds the server, the sign-ins, the proxies and the clients of one run and
// returns while they are still playing. play then watches the output of all the clients in one
// loop, fills in what each has shown and triggers the cut. Only after that does the test body
// compare four accounts of each match: the settled winner, the clients' log lines, their journals
// and the devserver's move record.
constexpr const char* kOtp = "123456";
// Both players are named "Player 3210" by the devserver.
constexpr const char* kMobiles[2] = {"9876513210", "9876523210"};
constexpr double kCutSeconds = 8;

// Members are destroyed in reverse order of declaration, so the clients go before the proxies they
// connect to, and the proxies before the server behind them. Keep that order when adding a field.
struct MatchRun {
    std::string ruleset;
    bool cut = false;
    std::string dir;
    std::unique_ptr<DevServer> server;
    testsupport::SignedInUser users[2];
    std::unique_ptr<TcpProxy> proxies[2];
    std::unique_ptr<ChildProcess> clients[2];
    // Empty until play sees the result line, which is how a client that never finished is told
    // from one that reported a loss.
    std::optional<std::string> shown[2];  // "WINNER_ID won|lost" as each client logged it
    bool cutDone = false;

    std::string journal(int k) const { return dir + "/" + std::to_string(k) + ".journal"; }
    std::string moves() const { return dir + "/server-moves.jsonl"; }  // the devserver's board after each move
};

// The seed must differ between runs: each proxy takes seed * 2 + k, so seeds 1 to 5 give 2 to 11
// with no value used twice.
std::unique_ptr<MatchRun> startRun(const std::string& root, const std::string& ruleset, bool cut, unsigned seed) {
    auto run = std::make_unique<MatchRun>();
    run->ruleset = ruleset;
    run->cut = cut;
    // The suffix keeps the two "time" runs apart; without it they would share state, journals and
    // logs.
    run->dir = root + "/" + ruleset + (cut ? "-cut" : "");
    std::filesystem::create_directories(run->dir + "/state");
    // The cut run's clock leaves play on both sides of the cut.
    std::string game = cut ? R"({"game":{"ludo_classic_time":75,"superfast_time":25,"ludo_dice":4}})"
                           : R"({"game":{"ludo_classic_time":30,"superfast_time":25,"ludo_dice":4}})";
    run->server = std::make_unique<DevServer>(DevServer::start(
        run->dir + "/state", {"--otp", kOtp, "--phase-seconds", "3", "--bot-wait", "600", "--match-record", run->moves()},
        {{"DEVSERVER_SETTINGS", game}}));
    for (int k = 0; k < 2; ++k) {
        // Sign-in has to be stored in the prefs file before the client starts with that file,
        // because the command line carries no credentials.
        run->users[k] = run->server->signIn(kMobiles[k], kOtp);
        auto prefs = run->dir + "/" + std::to_string(k) + "/prefs.sqlite";
        DevServer::storeSignIn(prefs, run->users[k]);
        run->proxies[k] = std::make_unique<TcpProxy>("127.0.0.1", run->server->port(),
                                                     TcpProxy::Options{0, 0.3, seed * 2 + static_cast<unsigned>(k)});
        std::vector<std::string> argv{testsupport::clientProgram(), "--headless", "--bot",
                                      "--match", ruleset, "--prefs", prefs, "--journal", run->journal(k),
                                      "--log", run->dir + "/" + std::to_string(k) + ".log"};
        // Only the realtime address leads through the proxy. The base URL goes straight to the
        // server, so latency and the cut affect realtime traffic alone.
        run->clients[k] = std::make_unique<ChildProcess>(ChildProcess::start(
            argv, {{"TABLORIX_BASE_URL", run->server->url}, {"TABLORIX_REALTIME_URL", run->proxies[k]->wsUrl()},
                   {"TABLORIX_NO_OPEN", "1"}}));
    }
    return run;
}

// Reads every client's output until each has shown a result (stopping early when one ends
// without it), and cuts the cut run's second client once a few moves are behind it.
void play(std::vector<std::unique_ptr<MatchRun>>& runs, double seconds) {
    // Group 1 is the winner's id and group 2 the client's own outcome; joined by a space they form
    // the text kept in shown.
    static const std::regex kResult(R"(Match result -->> resion: \S* winnerId: (\S*) winner: .* local: (won|lost))");
    // Clients are numbered across all runs: with five runs i goes from 0 to 9, and i = 9 is client
    // 1 of runs[4].
    auto of = [&](std::size_t i) -> MatchRun& { return *runs[i / 2]; };
    testsupport::readOutputs({runs.size() * 2, [&](std::size_t i) -> ChildProcess& { return *of(i).clients[i % 2]; },
                              [&](std::size_t i, const std::string& line) {
                                  std::smatch m;
                                  auto& shown = of(i).shown[i % 2];
                                  // The first result is kept; a later matching line does not
                                  // replace it.
                                  if (!shown && std::regex_search(line, m, kResult)) shown = std::string(m[1]) + " " + std::string(m[2]);
                              },
                              [&](std::size_t i) { return !of(i).shown[i % 2]; },
                              [&] {
                                  for (auto& r : runs) {
                                      // The journal is read afresh on each call until it holds
                                      // four "positions" entries, so the cut falls inside a match
                                      // already under way. cutDone then stops the cut from being
                                      // repeated.
                                      if (r->cut && !r->cutDone && countKind(journalLines(r->journal(1)), "positions") >= 4) {
                                          r->proxies[1]->cut(kCutSeconds);
                                          r->cutDone = true;
                                      }
                                  }
                              }},
                             seconds);
}

class NetworkE2E : public ::testing::Test {
protected:
    void SetUp() override { root_ = testsupport::makeTempDir("network-e2e"); }
    void TearDown() override {
        // After a failure the directory stays, since the assertion messages point to the logs and
        // journals in it.
        if (!HasFailure()) std::filesystem::remove_all(root_);
    }
    std::string root_;
};

TEST_F(NetworkE2E, SameNamedPlayersOnAJitteryNetworkAndACutConnectionAgreeWithTheServer) {
    std::vector<std::unique_ptr<MatchRun>> runs;
    unsigned seed = 1;
    for (const char* r : {"time", "time2", "score", "dice"}) runs.push_back(startRun(root_, r, false, seed++));
    runs.push_back(startRun(root_, "time", true, seed++));
    // All runs are started before this call, so the 300 seconds are one limit shared by the five
    // matches, not a limit for each.
    play(runs, 300);
    for (auto& r : runs) {
        SCOPED_TRACE(r->ruleset + (r->cut ? " with a cut" : ""));
        std::string winner = r->server->settledWinner(r->users[0].token);
        // An ASSERT here or in the client loop leaves the whole test, so the remaining runs go
        // unchecked; the EXPECT checks let it carry on.
        ASSERT_FALSE(winner.empty()) << "the server settled no match";
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE("client " + std::to_string(k));
            ASSERT_TRUE(r->shown[k]) << "no result shown; see " << r->dir;
            bool won = winner == r->users[k].id;
            // Both clients must name the same winner but differ in outcome: if the id were 42, one
            // shows "42 won" and the other "42 lost".
            EXPECT_EQ(*r->shown[k], winner + (won ? " won" : " lost"));
            auto lines = journalLines(r->journal(k));
            EXPECT_GT(countKind(lines, "positions"), 0);
            // Boards are fetched separately for each player's id, and each "positions" entry of
            // that client is checked against this set.
            auto boards = testsupport::recordedBoards(r->moves(), r->users[k].id);
            EXPECT_GT(boards.size(), 1u) << "the devserver recorded no move";
            for (auto& l : lines) {
                if (l.value("kind", "") == "positions") {
                    EXPECT_EQ(boardDifferences(l), "") << l.dump();
                    EXPECT_EQ(testsupport::offServerBoards(l, boards), "") << "a board the server never had: " << l.dump();
                }
            }
            for (auto& l : lines) EXPECT_EQ(l.dump().find(r->users[k].token), std::string::npos) << "a token in the journal";
            // The journal replayed ends where the server ended the match.
            auto replay = testsupport::replayJournal(r->journal(k), r->dir + "/replay-" + std::to_string(k));
            EXPECT_EQ(replay.status, 0);
            EXPECT_EQ(replay.closing, testsupport::serverResult(lines));
            // The two closing texts compared above could agree with each other and still name the
            // wrong player, so this ties them to the winner the server settled.
            EXPECT_NE(replay.closing.find("(" + winner + ")"), std::string::npos) << replay.closing;
            EXPECT_EQ(replay.board, testsupport::lastServerBoard(lines));
        }
        if (!r->cut) continue;
        EXPECT_TRUE(r->cutDone);
        auto lines = journalLines(r->journal(1));
        EXPECT_GE(countKind(lines, "disconnected"), 1);
        // WINNER counts as well as MATCH_STATE, so a client that gets the final result without a
        // state message still passes.
        bool rejoined = std::any_of(lines.begin(), lines.end(), [](auto& l) {
            return testsupport::receivedEvent(l, "MATCH_STATE") || testsupport::receivedEvent(l, "WINNER");
        });
        EXPECT_TRUE(rejoined) << "the cut client re-joined the match";
    }
}

}  // namespace
