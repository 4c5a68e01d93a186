// A scripted person against the real devserver: sign in with the development OTP, the menu, the
// stake table and the first turn of a match, with screenshots of each and the named elements
// checked to lie inside the window.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;

const std::string kClient = testsupport::clientProgram();
constexpr double kGuard = 180;  // seconds; only a failure guard

// Tells whether a file is a PNG of exactly the given size that holds more than an empty
// background. A missing or short file fails the read and gives false, so the size on disk is only
// asked for a file that could be opened.
bool looksLikeFrame(const fs::path& png, int width, int height) {
    std::ifstream in(png, std::ios::binary);
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), 24) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return false;
    auto be32 = [&](int at) { return h[at] << 24 | h[at + 1] << 16 | h[at + 2] << 8 | h[at + 3]; };
    // A frame with texts and shapes compresses to far more than a flat fill (about 2 KB).
    return be32(16) == width && be32(20) == height && fs::file_size(png) > 6000;
}

TEST(AppE2ETest, SignInMenuStakeAndFirstTurnOnTheDevserver) {
    fs::path dir = testsupport::makeTempDir("tablorix-app-e2e");
    auto server = ChildProcess::start({"node", testsupport::sourceDir() + "/devserver", "--port", "0", "--state",
                                       (dir / "state").string(), "--otp", "246810", "--phase-seconds", "2",
                                       "--bot-wait", "1"},
                                      {{"DEVSERVER_SETTINGS", R"({"game":{"ludo_dice":2}})"}});
    auto listening = server.readLineMatching(std::regex("^devserver listening "), 30);
    ASSERT_TRUE(listening) << server.transcript();
    std::string url = listening->substr(std::string("devserver listening ").size());

    const std::vector<std::string> shots{"login", "menu", "stake", "match"};
    std::string s = (dir / "shots").string();
    std::ofstream(dir / "script.txt")
        << "wait-for **/Mobile_InputField shown 30\n"
           "expect **/Mobile_InputField inside\n"
           "screenshot " << s << "/login.png\n"
           "type **/Mobile_InputField 9812345670\n"
           "press OnSendOTPClick\n"
           "wait-for **/Otp_Input_Screen shown 30\n"
           "type **/Sing_Otp_InputField 246810\n"
           "press OnletsGoClickOTPClick\n"
           "wait-for **/Enter_your_name_screen shown 30\n"
           "type **/username_InputField Meera\n"
           "press OnVerifyClick\n"
           "wait-for **/menuPanel shown 30\n"
           "wait-for **/User_Name text=Meera 30\n"
           "expect **/PlayNow inside\n"
           "expect **/Wallet_Amount_Text inside\n"
           "screenshot " << s << "/menu.png\n"
           "tap **/PlayNow\n"
           "press OnLudo2PlayerClick\n"
           "press OnGameTypeClick dice\n"
           "wait-for **/LudoBetPanel shown 30\n"
           "expect **/Rule_dice inside\n"
           "wait-for **/BetRow inside 30\n"
           "screenshot " << s << "/stake.png\n"
           "press OnBetSelectClick\n"
           "wait-for **/SearchingPanel shown 30\n"
           "wait-for **/SearchingPanel hidden 60\n"
           "expect **/Board inside\n"
           "expect **/ExitButton inside\n"
           "screenshot " << s << "/match.png\n"
           // two moves a side: the match ends after the first turns
           "wait-for **/GameWinPanle shown 120\n"
           "quit\n";
    auto client = ChildProcess::start({kClient, "--headless", "--bot", "--prefs", (dir / "prefs.sqlite").string(), "--log",
                                       (dir / "client.log").string(), "--script", (dir / "script.txt").string()},
                                      {{"TABLORIX_BASE_URL", url}, {"TABLORIX_REALTIME_URL", std::regex_replace(url, std::regex("^http"), "ws")}});
    std::vector<std::string> screens;
    while (auto line = client.readLine(kGuard))
        if (line->rfind("screen ", 0) == 0) screens.push_back(line->substr(7));
    auto st = client.wait(kGuard);
    ASSERT_TRUE(st);
    EXPECT_EQ(st->code, 0) << client.transcript();
    EXPECT_EQ(screens, (std::vector<std::string>{"login", "menu", "Ludo"}));
    for (auto& name : shots) EXPECT_TRUE(looksLikeFrame(dir / "shots" / (name + ".png"), 450, 800)) << name;

    // The first turn happened: the local player's dice was tapped and the roll went to the server.
    std::ifstream log(dir / "client.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(std::regex_search(text, std::regex("req -->> .*\"en\":\"ROLL_DICE\""))) << text;
    EXPECT_EQ(text.find("246810"), std::string::npos) << "the OTP stays out of the log";
    server.terminate();
    fs::remove_all(dir);
}

}  // namespace
