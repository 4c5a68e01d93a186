// Lists far longer than any page, end to end: a devserver that answers 100 000 rows for the
// history, the latest withdrawals, the top players, the offers and the leagues, each with a 1 MB
// text in its first row. The headless client opens every one of them and shows each list's first
// page; the rest is read but not kept. (bench/client_figures.js measures its memory and frames.)

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/ChildProcess.h"
#include "support/DevServer.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;
using testsupport::DevServer;

const std::string kClient = testsupport::clientProgram();
constexpr double kGuard = 180;  // seconds; only a failure guard

using testsupport::readFile;

TEST(LongListsE2E, AHundredThousandRowsShowTheFirstPageOfEveryList) {
    fs::path dir = testsupport::makeTempDir("tablorix-long-lists");
    auto server = DevServer::start((dir / "state").string(), {"--otp", "123456", "--long-lists", "100000"});
    auto user = server.signIn("9812345671", "123456");
    DevServer::storeSignIn((dir / "prefs.sqlite").string(), user);
    auto script = dir / "client.script";
    auto logFile = dir / "client.log";
    std::ofstream(script) << "wait-for **/menuPanel shown 30\n"
                             "wait-for **/TopUserContant/TopUserRow shown 30\n"
                             "tap **/WalletHistoryButton\n"
                             "wait-for **/TransactionContent/TransactionRow shown 30\n"
                             "tap **/TransactionsBack\n"
                             "tap **/LeaderBoardButton\n"
                             "wait-for **/LeaderBoardContent/LeaderBoardRow shown 30\n"
                             "tap **/LeaderBoardPanelBack\n"
                             "tap **/LeaguesButton\n"
                             "wait-for **/LeagueContent/LeagueRow shown 30\n"
                             "tap **/LeaguePanelBack\n"
                             "tap **/WalletAddCashButton\n"
                             "wait-for **/OfferContent/0 shown 30\n"
                             "wait-for **/PresetContent/1 shown 30\n"  // the first offer's amounts
                             "quit\n";
    auto child = ChildProcess::start({kClient, "--headless", "--prefs", (dir / "prefs.sqlite").string(), "--log",
                                      logFile.string(), "--script", script.string()},
                                     {{"TABLORIX_BASE_URL", server.url}, {"TABLORIX_REALTIME_URL", server.wsUrl()},
                                      {"TABLORIX_LEAGUE_URL", server.url + "league/"}, {"TABLORIX_NO_OPEN", "1"},
                                      {"DBUS_SESSION_BUS_ADDRESS", ""}});
    while (child.readLine(kGuard)) {
    }
    auto status = child.wait(kGuard);
    std::string log = readFile(logFile);
    server.process.terminate();
    fs::remove_all(dir);
    ASSERT_TRUE(status && status->code == 0) << child.transcript() << log;

    for (const char* what : {"transaction history", "latest withdrawals", "top players", "offers", "league list"})
        EXPECT_NE(log.find(std::string(what) + ": 99000 list entries past the first 1000 not read"), std::string::npos) << what;
    // Each list shows one page of a hundred rows; the rest of what was read is left.
    static const std::regex kPage(R"(: \d+ entries after the (\d+) shown were ignored)");
    std::vector<std::string> pages;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::smatch page;
        if (line.size() < 4096 && std::regex_search(line, page, kPage)) pages.push_back(page[1]);
    }
    ASSERT_GE(pages.size(), 5u) << "a page for each list";
    for (auto& shown : pages) EXPECT_EQ(shown, "100");
}

}  // namespace
