// A match across a client's restart and across bad networks, end to end: two bot clients on
// the devserver, each behind a proxy that holds every chunk for 0-300 ms. Once the second
// client has made a move, trouble strikes it: it is killed and started again to the menu, its
// connection is cut for longer than the server keeps the seat, the network goes silent without
// closing anything, or its connection is cut for a while. Every case ends on the server's
// result shown by both clients, with every board comparison in both journals agreeing. The
// tests print how long the client took to notice a drop and to have the board back. Each runs
// against a devserver with its extensions and against one with only the documented API.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>

#include "platform/time/UtcClock.h"
#include "support/ChildProcess.h"
#include "support/DevServer.h"
#include "support/JournalFile.h"
#include "support/Outputs.h"
#include "support/TcpProxy.h"
#include "support/TestPaths.h"

using testsupport::ChildProcess;
using testsupport::DevServer;
using testsupport::TcpProxy;
using nlohmann::json;

namespace {

constexpr const char* kOtp = "123456";
constexpr const char* kMobiles[2] = {"9876501110", "9876501111"};
constexpr double kGuardSeconds = 240;  // only stops a hung run

enum class Trouble {
    Restart,     // SIGKILL, then the client starts again with the same store, to the menu
    CutPastSeat, // a cut longer than the server keeps the seat
    Silence,     // the network carries nothing and closes nothing
    Cut,         // a cut the seat outlasts
};

struct Case {
    const char* name;
    Trouble trouble;
    double phaseSeconds;
    double graceSeconds;
    int clockSeconds;      // the match clock
    double troubleSeconds; // how long the network stays down (not for a restart)
};

// Phases are long enough that the chances the troubled client misses while away (its phases
// run out meanwhile) stay below the three that end a match.
const Case kCases[] = {
    {"restart", Trouble::Restart, 4, 30, 40, 0},
    {"cut-past-seat", Trouble::CutPastSeat, 3, 4, 60, 10},
    {"silence", Trouble::Silence, 10, 60, 60, 20},  // the devserver's own phases: two are 20 s
    {"cut", Trouble::Cut, 6, 30, 45, 12},
};

struct Shown {
    std::string reason, winnerId, local;
};

struct MatchRun {
    Case c;
    std::string dir;
    std::unique_ptr<DevServer> server;
    testsupport::SignedInUser users[2];
    std::unique_ptr<TcpProxy> proxies[2];
    std::unique_ptr<ChildProcess> clients[2];
    std::optional<Shown> shown[2];
    bool reopened = false;  // the restarted client opened the match by itself
    std::optional<std::int64_t> toldAway;  // UTC ms: the troubled client said the match ended while it was away
    std::optional<std::int64_t> troubleAt, troubleEnd;  // UTC ms
    double lastJournalRead = 0;

    std::string journal(int k) const { return dir + "/" + std::to_string(k) + ".journal"; }
    std::string moves() const { return dir + "/server-moves.jsonl"; }  // the devserver's board after each move
    std::string prefs(int k) const { return dir + "/" + std::to_string(k) + "/prefs.sqlite"; }

    void startClient(int k, bool toTheMatch) {
        std::vector<std::string> argv{testsupport::clientProgram(), "--headless", "--bot",
                                      "--prefs", prefs(k), "--journal", journal(k),
                                      "--log", dir + "/" + std::to_string(k) + ".log"};
        if (toTheMatch) argv.insert(argv.end(), {"--match", "time"});
        clients[k] = std::make_unique<ChildProcess>(ChildProcess::start(
            argv, {{"TABLORIX_BASE_URL", server->url}, {"TABLORIX_REALTIME_URL", proxies[k]->wsUrl()},
                   {"TABLORIX_NO_OPEN", "1"}}));
    }
};

std::unique_ptr<MatchRun> startRun(const std::string& root, const Case& c, unsigned seed, bool documented) {
    auto run = std::make_unique<MatchRun>();
    run->c = c;
    run->dir = root + "/" + c.name;
    std::filesystem::create_directories(run->dir + "/state");
    auto fmt = [](double v) { return std::to_string(v); };
    std::string game = R"({"game":{"ludo_classic_time":)" + std::to_string(c.clockSeconds) +
                       R"(,"superfast_time":25,"ludo_dice":4}})";
    std::vector<std::string> args{"--otp", kOtp, "--phase-seconds", fmt(c.phaseSeconds), "--grace-seconds", fmt(c.graceSeconds),
                                  "--bot-wait", "600", "--match-record", run->moves()};
    if (documented) args.push_back("--documented");
    run->server = std::make_unique<DevServer>(DevServer::start(run->dir + "/state", args, {{"DEVSERVER_SETTINGS", game}}));
    for (int k = 0; k < 2; ++k) {
        run->users[k] = run->server->signIn(kMobiles[k], kOtp);
        DevServer::storeSignIn(run->prefs(k), run->users[k]);
        run->proxies[k] = std::make_unique<TcpProxy>("127.0.0.1", run->server->port(),
                                                     TcpProxy::Options{0, 0.3, seed * 2 + static_cast<unsigned>(k)});
        run->startClient(k, true);
    }
    return run;
}

bool sent(const json& line, const std::string& en) {
    return line.value("kind", "") == "sent" && line.contains("event") && line["event"].value("en", "") == en;
}

// The client has made a move and the server has taken it: its opponent's turn has begun.
bool justMoved(const std::vector<json>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (sent(*it, "TURN")) return false;
        if (it->value("kind", "") == "positions")
            return std::any_of(std::next(it), lines.rend(), [](auto& l) { return sent(l, "TURN"); });
    }
    return false;
}

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Strikes the second client once it has moved, and brings a killed one back at once.
void step(MatchRun& r) {
    if (r.troubleAt || now() - r.lastJournalRead < 0.05) return;
    r.lastJournalRead = now();
    if (!justMoved(testsupport::journalLines(r.journal(1)))) return;
    r.troubleAt = platform::utcMillisecondsNow();
    r.troubleEnd = *r.troubleAt + static_cast<std::int64_t>(r.c.troubleSeconds * 1000);
    switch (r.c.trouble) {
        case Trouble::Restart:
            r.clients[1]->kill9();
            r.shown[1].reset();  // the restarted client must show the result itself
            r.startClient(1, false);
            break;
        case Trouble::CutPastSeat:
        case Trouble::Cut: r.proxies[1]->cut(r.c.troubleSeconds); break;
        case Trouble::Silence: r.proxies[1]->stall(r.c.troubleSeconds); break;
    }
}

// Reads every client's output until every client has shown a result, stopping early when one
// ends without it (a killed client is started again before it counts as ended).
void play(std::vector<std::unique_ptr<MatchRun>>& runs) {
    static const std::regex kResult(R"(Match result -->> resion: (\S*) winnerId: (\S*) winner: .* local: (won|lost))");
    static const std::regex kReopened(R"(the server reports a match of this user \(MATCH_STATE\): opening it)");
    static const std::regex kAway(R"(The match ended while you were away)");
    auto of = [&](std::size_t i) -> MatchRun& { return *runs[i / 2]; };
    testsupport::readOutputs({runs.size() * 2, [&](std::size_t i) -> ChildProcess& { return *of(i).clients[i % 2]; },
                              [&](std::size_t i, const std::string& line) {
                                  std::smatch m;
                                  auto& r = of(i);
                                  int k = static_cast<int>(i % 2);
                                  if (!r.shown[k] && std::regex_search(line, m, kResult)) r.shown[k] = Shown{m[1], m[2], m[3]};
                                  if (k == 1 && std::regex_search(line, kReopened)) r.reopened = true;
                                  if (k == 1 && !r.toldAway && std::regex_search(line, kAway)) r.toldAway = platform::utcMillisecondsNow();
                              },
                              // A client that has told the player the match is over has nothing more to show.
                              [&](std::size_t i) { return !of(i).shown[i % 2] && !(i % 2 == 1 && of(i).toldAway); },
                              [&] {
                                  for (auto& r : runs) step(*r);
                              }},
                             kGuardSeconds);
}

// The first line from `from` on (UTC ms) that `pick` takes.
std::optional<json> firstFrom(const std::vector<json>& lines, std::int64_t from, const std::function<bool(const json&)>& pick) {
    for (auto& l : lines) {
        auto at = testsupport::utcMilliseconds(l);
        if (at && *at >= from && pick(l)) return l;
    }
    return std::nullopt;
}

double secondsBetween(std::int64_t from, const json& line) { return (*testsupport::utcMilliseconds(line) - from) / 1000.0; }

bool isReport(const json& l) { return testsupport::receivedEvent(l, "MATCH_STATE") || testsupport::receivedEvent(l, "WINNER"); }

// Any event of the match, documented or not: what a backend without MATCH_STATE goes on with.
bool isMatchEvent(const json& l) {
    static const char* kEvents[] = {"MATCH_STATE", "DGTS", "ROLL_DICE", "GTS", "TURN", "DGTE", "GTE", "WINNER"};
    return std::any_of(std::begin(kEvents), std::end(kEvents), [&](const char* en) { return testsupport::receivedEvent(l, en); });
}

// After the board came back (`from`): the client played on and compared boards again.
void expectPlayedOn(const std::vector<json>& lines, std::int64_t from) {
    EXPECT_TRUE(firstFrom(lines, from, [](auto& l) { return sent(l, "ROLL_DICE") || sent(l, "TURN"); }))
        << "the client made no roll or move after the board came back";
    EXPECT_TRUE(firstFrom(lines, from, [](auto& l) { return l.value("kind", "") == "positions"; }))
        << "no board comparison after the board came back";
}

// A backend with its extensions (MATCH_STATE, kept results, the board in every TURN) or with only
// the documented API, and the cases played against it.
struct Backend {
    const char* name;
    bool documented;
    std::vector<Trouble> troubles;
    const char* knownFault;  // a client fault that keeps these cases off until it is mended
};

const Backend kBackends[] = {
    {"WithExtensions", false, {Trouble::Restart, Trouble::CutPastSeat, Trouble::Silence, Trouble::Cut}, nullptr},
    {"Documented", true, {Trouble::CutPastSeat}, nullptr},
    {"DocumentedResume", true, {Trouble::Restart, Trouble::Silence, Trouble::Cut},
     nullptr},
};

// The troubled client against a backend with its extensions: the server's report comes at once.
void expectResumedWithReport(const MatchRun& r, const std::vector<json>& lines, std::int64_t back) {
    EXPECT_FALSE(r.toldAway) << "the client lost track of a match the server reported";
    auto report = firstFrom(lines, back, isReport);
    ASSERT_TRUE(report) << "the troubled client got neither the match's state nor its result after coming back";
    switch (r.c.trouble) {
        case Trouble::Restart:
            EXPECT_TRUE(r.reopened) << "the match screen did not open by itself after the restart";
            EXPECT_TRUE(testsupport::receivedEvent(*report, "MATCH_STATE"));
            std::printf("[ figures  ] restart to the menu: the match's state %.2f s after the start\n", secondsBetween(back, *report));
            break;
        case Trouble::CutPastSeat:
            EXPECT_TRUE(testsupport::receivedEvent(*report, "WINNER")) << "the result kept for the cut-off player";
            std::printf("[ figures  ] cut past the seat's %.0f s: the kept result %.2f s after the network came back\n",
                        r.c.graceSeconds, secondsBetween(back, *report));
            break;
        case Trouble::Silence:
        case Trouble::Cut:
            EXPECT_TRUE(testsupport::receivedEvent(*report, "MATCH_STATE"));
            std::printf("[ figures  ] %s of %.0f s: re-synced %.2f s after the network came back\n", r.c.name, r.c.troubleSeconds,
                        secondsBetween(back, *report));
            break;
    }
    if (r.c.trouble != Trouble::CutPastSeat) expectPlayedOn(lines, *testsupport::utcMilliseconds(*report));
}

// The troubled client against a backend with only the documented API: the match goes on with the
// next event the server sends. A match the server ended meanwhile is one the client either shows
// as the server has it or says it lost track of; a match still under way is never called over.
void expectResumedOnEvents(const MatchRun& r, const std::vector<json>& lines, std::int64_t back) {
    if (r.c.trouble == Trouble::CutPastSeat) {
        EXPECT_TRUE(r.shown[1] || r.toldAway) << "the cut-off player was told nothing of the match the server ended";
        if (r.toldAway)
            std::printf("[ figures  ] documented, cut past the seat's %.0f s: \"The match ended while you were away\" "
                        "%.2f s after the network came back\n",
                        r.c.graceSeconds, (*r.toldAway - back) / 1000.0);
        return;
    }
    EXPECT_FALSE(r.toldAway) << "the client said the match ended while it was still under way";
    auto next = firstFrom(lines, back, isMatchEvent);
    ASSERT_TRUE(next) << "no event of the match after coming back";
    expectPlayedOn(lines, *testsupport::utcMilliseconds(*next));
    std::printf("[ figures  ] documented, %s: the next event of the match %.2f s after the network came back\n", r.c.name,
                secondsBetween(back, *next));
}

// Every board a client journalled is one the server had (and, where the server named its
// board, the server's board of that move). The documented API has no board to learn a move
// missed in a gap from: there a board the client marked as maybe behind (after a gap, until the
// move counts show nothing was missed) is not held to the server's, but no board before the
// trouble is so marked, and every unmarked board is one the server had.
void expectBoardsOnTheServers(const MatchRun& r, int k, const std::vector<json>& lines, bool documented) {
    auto boards = testsupport::recordedBoards(r.moves(), r.users[k].id);
    EXPECT_GT(boards.size(), 1u) << "the devserver recorded no move";
    for (auto& l : lines) {
        if (l.value("kind", "") != "positions") continue;
        if (!documented) {
            EXPECT_EQ(testsupport::boardDifferences(l), "") << l.dump();
        } else if (l.value("behind", false)) {
            auto at = testsupport::utcMilliseconds(l);
            EXPECT_TRUE(k == 1 && r.troubleAt && at && *at >= *r.troubleAt) << "a board marked behind with no gap: " << l.dump();
            continue;
        }
        EXPECT_EQ(testsupport::offServerBoards(l, boards), "") << "a board the server never had: " << l.dump();
    }
}

void PrintTo(const Backend& b, std::ostream* os) { *os << b.name; }

class AnyBackend : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override { root_ = testsupport::makeTempDir("match-resume-e2e"); }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(root_);
    }
    std::string root_;
};

TEST_P(AnyBackend, RestartsDropsSilenceAndCutsEndOnTheServersResultOnBothClients) {
    const Backend& b = GetParam();
    if (b.knownFault) GTEST_SKIP() << b.knownFault;
    // All cases at once, each on its own devserver: one after the other they would take minutes.
    std::vector<std::unique_ptr<MatchRun>> runs;
    unsigned seed = 11;
    for (const auto& c : kCases) {
        if (std::find(b.troubles.begin(), b.troubles.end(), c.trouble) != b.troubles.end())
            runs.push_back(startRun(root_, c, seed, b.documented));
        ++seed;
    }
    play(runs);
    for (auto& run : runs) {
        MatchRun& r = *run;
        SCOPED_TRACE(std::string(r.c.name) + " (see " + r.dir + ")");
        ASSERT_TRUE(r.troubleAt) << "the second client never moved";
        std::string winner = r.server->settledWinner(r.users[0].token);
        ASSERT_FALSE(winner.empty()) << "the server settled no match";
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE("client " + std::to_string(k));
            auto lines = testsupport::journalLines(r.journal(k));
            EXPECT_GT(testsupport::countKind(lines, "positions"), 0);
            expectBoardsOnTheServers(r, k, lines, b.documented);
            if (k == 1 && !r.shown[k] && r.toldAway) continue;  // judged with the trouble below
            ASSERT_TRUE(r.shown[k]) << "no result shown";
            EXPECT_EQ(r.shown[k]->winnerId, winner);
            EXPECT_EQ(r.shown[k]->local, winner == r.users[k].id ? "won" : "lost");
        }
        if (r.c.trouble == Trouble::CutPastSeat) {
            EXPECT_EQ(r.shown[0]->reason, "disconnect");
            EXPECT_EQ(winner, r.users[0].id) << "the player cut off for good loses";
        } else {
            // The troubled player kept its seat: the match ended on the clock or a score, never on
            // chances it missed while away or on the dropped link.
            EXPECT_NE(r.shown[0]->reason, "disconnect");
            EXPECT_NE(r.shown[0]->reason, "skip");
        }
        if (r.shown[1]) {
            EXPECT_EQ(r.shown[0]->reason, r.shown[1]->reason);
        }
        auto lines = testsupport::journalLines(r.journal(1));
        std::int64_t back = *r.troubleEnd;  // the network is back (a restart: the client is started again)
        if (r.c.trouble == Trouble::Silence) {
            auto noticed = firstFrom(lines, *r.troubleAt, [](auto& l) { return l.value("kind", "") == "disconnected"; });
            ASSERT_TRUE(noticed) << "the silent drop was never noticed";
            EXPECT_LT(*testsupport::utcMilliseconds(*noticed), back) << "the drop was noticed only after the network came back";
            EXPECT_LT(secondsBetween(*r.troubleAt, *noticed), 10.0) << "a silent link is noticed within 10 s";
            std::printf("[ figures  ] silent drop of %.0f s at %.0f s phases: noticed after %.2f s\n", r.c.troubleSeconds,
                        r.c.phaseSeconds, secondsBetween(*r.troubleAt, *noticed));
        }
        if (r.c.trouble == Trouble::Cut) {
            EXPECT_GE(testsupport::countKind(lines, "disconnected"), 1);
        }
        if (b.documented)
            expectResumedOnEvents(r, lines, back);
        else
            expectResumedWithReport(r, lines, back);
        std::printf("[ figures  ] %s: the match ended on \"%s\"\n", r.c.name, r.shown[0]->reason.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(MatchResumeE2E, AnyBackend, ::testing::ValuesIn(kBackends),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
