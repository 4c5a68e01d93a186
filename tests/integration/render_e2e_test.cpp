// Every screen as a player sees it, drawn by the software renderer at three phone sizes and from
// both seats: at each size two scripted client processes sign in, walk the menu and its panels
// and the stake table, play one short match against each other (the first seated has seat 0)
// and reach the result, saving a screenshot of each screen and checking it against its layout (no
// drawn element past the screen edge, no text outside its box). After seating, each checks that
// the two sides carry the right names.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/DevServer.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;
using testsupport::DevServer;

constexpr const char* kOtp = "135790";
constexpr double kGuard = 240;  // seconds; only a failure guard
// A few moves each keep the match short; the phases outlast the seating.
const char* kShortMatch = R"({"game":{"ludo_dice":3}})";

const std::vector<std::string> kShots{"login",       "otp",          "name",       "menu",        "profile",
                                      "add_cash",    "transactions", "withdrawal", "leaderboard", "leagues",
                                      "wallet",      "modes",        "stake",      "searching",   "seated",
                                      "match",       "result"};

struct Player {
    std::string mobile, name;
};

struct Size {
    int width, height;
    std::string text() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// The walk of one player through every screen; `self` is the side the player sits on.
std::string walk(const fs::path& shots, const Player& self, const Player& opponent) {
    std::ostringstream s;
    // Each screen is saved and checked against its own layout: every drawn element inside the
    // screen, every text inside its box (a fault is printed and fails the run at its end).
    auto shot = [&](const std::string& name) {
        s << "screenshot " << (shots / (name + ".png")).string() << "\n"
          << "check-layout\n";
    };
    s << "wait-for **/Mobile_InputField shown 30\n";
    shot("login");
    s << "type **/Mobile_InputField " << self.mobile << "\n"
      << "press OnSendOTPClick\n"
      << "wait-for **/Otp_Input_Screen shown 30\n"
      << "type **/Sing_Otp_InputField " << kOtp << "\n";
    shot("otp");
    s << "press OnletsGoClickOTPClick\n"
      << "wait-for **/Enter_your_name_screen shown 30\n"
      << "type **/username_InputField " << self.name << "\n";
    shot("name");
    s << "press OnVerifyClick\n"
      << "wait-for **/menuPanel shown 30\n"
      // The menu's first run has decided on the referral popup before the profile answer names the player.
      << "wait-for **/User_Name text=" << self.name << " 30\n";
    shot("refer");
    s << "tap-if-shown **/ReferClose\n";
    shot("menu");
    s << "tap **/ProfileButton\n"
      << "wait-for **/ProfilePanel shown 30\n"
      << "wait-for **/TotalWithdrawaltext text=₹0 30\n";  // the profile answer is in
    shot("profile");
    s << "tap **/ProfileClose\n"
      << "wait-for **/ProfilePanel hidden 30\n"
      << "tap **/WalletAddCashButton\n"
      << "wait-for **/PresetContent/1 shown 30\n";
    shot("add_cash");
    s << "tap **/AddCashBack\n"
      << "wait-for **/addCashPanel hidden 10\n"
      << "tap **/WalletHistoryButton\n"
      << "wait-for **/TransactionContent/TransactionRow shown 30\n";
    shot("transactions");
    s << "tap **/TransactionsBack\n"
      << "wait-for **/TransactionsPanel hidden 10\n"
      << "tap **/WithdrawButton\n"
      << "wait-for **/Withdrawal_Screen shown 10\n"
      << "wait-for **/WithdrawalLoader hidden 20\n";  // hidden once the limits, its last read, are shown
    shot("withdrawal");
    s << "back\n"
      << "wait-for **/Withdrawal_Screen hidden 10\n"
      << "tap **/LeaderBoardButton\n"
      << "wait-for **/LeaderBoardPanel shown 10\n"
      << "wait-for **/NoWithdrawalsText shown 20\n";  // a fresh server has paid no withdrawal
    shot("leaderboard");
    s << "tap **/LeaderBoardPanelBack\n"
      << "tap **/LeaguesButton\n"
      << "wait-for **/LeagueContent/**/NameText text=\"Weekend Warriors\" 10\n";
    shot("leagues");
    s << "tap **/LeaguePanelBack\n"
      << "wait-for **/LeaguePanel hidden 10\n"
      << "tap **/WalletButton\n"  // the history
      << "wait-for **/TransactionsPanel shown 10\n"
      << "wait-for **/TransactionContent/TransactionRow shown 30\n";
    shot("wallet");
    s << "back\n"
      << "wait-for **/TransactionsPanel hidden 10\n"
      << "tap **/PlayNow\n"
      << "wait-for **/modesPanel shown 30\n";
    shot("modes");
    s << "press OnLudo2PlayerClick\n"
      << "press OnGameTypeClick dice\n"
      << "wait-for **/LudoBetPanel shown 30\n"
      << "wait-for **/betParent/BetRow shown 30\n";
    shot("stake");
    s << "press OnBetSelectClick\n"
      << "wait-for **/SearchingPanel shown 30\n";
    shot("searching");
    s << "wait-for **/GameStartPanel shown 120\n"
      << "expect **/FirstPlayerNameText text=" << self.name << "\n"
      << "expect **/SecondPlayerNameText text=" << opponent.name << "\n";
    shot("seated");
    s << "wait-for **/SearchingPanel hidden 30\n";  // hidden as play begins
    shot("match");
    s << "wait-for **/GameWinPanle shown 120\n";  // its texts are set before it shows
    shot("result");
    s << "quit\n";
    return s.str();
}

bool isFrame(const fs::path& png, Size size) {
    std::ifstream in(png, std::ios::binary);
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), 24) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return false;
    auto be32 = [&](int at) { return h[at] << 24 | h[at + 1] << 16 | h[at + 2] << 8 | h[at + 3]; };
    return be32(16) == size.width && be32(20) == size.height && fs::file_size(png) > 6000;
}

struct Table {
    Size size;
    fs::path dir;
    DevServer server;
    Player seat0, seat1;
    std::vector<ChildProcess> clients;  // seat 0, then seat 1
};

ChildProcess startClient(const Table& t, const std::string& who, const Player& self, const Player& opponent) {
    fs::path dir = t.dir / who;
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << walk(dir / "shots", self, opponent);
    return ChildProcess::start({testsupport::clientProgram(), "--headless", "--bot", "--size", t.size.text(),
                                "--prefs", (dir / "prefs.sqlite").string(), "--log", (dir / "client.log").string(),
                                "--script", (dir / "script.txt").string()},
                               {{"TABLORIX_BASE_URL", t.server.url}, {"TABLORIX_REALTIME_URL", t.server.wsUrl()},
                                {"TABLORIX_LEAGUE_URL", t.server.url + "league/"},
                                {"TABLORIX_NO_OPEN", "1"}, {"TABLORIX_SDL_GUARD_PAGES", "1"}});
}

class RenderE2E : public ::testing::Test {
protected:
    void SetUp() override { root_ = testsupport::makeTempDir("render-e2e"); }
    void TearDown() override {
        // TABLORIX_KEEP_SHOTS=1 keeps the screenshots for a look.
        const char* keep = std::getenv("TABLORIX_KEEP_SHOTS");
        if (!HasFailure() && !(keep && std::string(keep) == "1")) fs::remove_all(root_);
        else std::printf("screenshots and logs kept in %s\n", root_.c_str());
    }
    std::string root_;
};

TEST_F(RenderE2E, EveryScreenFromBothSeatsAtThreePhoneSizes) {
    std::vector<Table> tables;
    int i = 0;
    for (Size size : {Size{450, 800}, Size{900, 1600}, Size{1080, 1920}}) {
        fs::path dir = fs::path(root_) / size.text();
        fs::create_directories(dir / "state");
        auto server = DevServer::start((dir / "state").string(), {"--otp", kOtp, "--phase-seconds", "6", "--bot-wait", "600"},
                                       {{"DEVSERVER_SETTINGS", kShortMatch}});
        // Same first names at every size: the sides are told apart by seat, not by name.
        Player a{"98700" + std::to_string(10000 + i * 2), "Asha " + std::to_string(size.width)};
        Player b{"98700" + std::to_string(10001 + i * 2), "Ravi " + std::to_string(size.width)};
        tables.push_back(Table{size, dir, std::move(server), a, b, {}});
        ++i;
    }
    // The first of each table takes seat 0; the second starts once the first has asked for its
    // table and waits for an opponent.
    for (auto& t : tables) t.clients.push_back(startClient(t, "seat0", t.seat0, t.seat1));
    for (auto& t : tables) {
        auto searching = t.clients[0].readLineMatching(std::regex(R"(req -->> \{"en":"GPL")"), kGuard);
        ASSERT_TRUE(searching) << t.size.text() << ": " << t.clients[0].transcript();
        t.clients.push_back(startClient(t, "seat1", t.seat1, t.seat0));
    }
    // Every client's output is read in turn (a client whose pipe fills would stall its match).
    std::vector<ChildProcess*> open;
    for (auto& t : tables)
        for (auto& c : t.clients) open.push_back(&c);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kGuard);
    while (!open.empty() && std::chrono::steady_clock::now() < deadline) {
        std::erase_if(open, [](ChildProcess* c) {
            while (auto line = c->readLine(0.005)) {
            }
            return c->wait(0).has_value();
        });
    }
    for (auto& t : tables) {
        for (std::size_t seat = 0; seat < t.clients.size(); ++seat) {
            SCOPED_TRACE(t.size.text() + " seat " + std::to_string(seat));
            auto& client = t.clients[seat];
            auto exit = client.wait(1);
            ASSERT_TRUE(exit) << "still running: " << client.transcript();
            EXPECT_EQ(exit->signal, 0) << "the client crashed: " << client.transcript();
            EXPECT_EQ(exit->code, 0) << client.transcript();
            for (auto& name : kShots)
                EXPECT_TRUE(isFrame(t.dir / (seat == 0 ? "seat0" : "seat1") / "shots" / (name + ".png"), t.size)) << name;
        }
    }
}

}  // namespace
