// Every REST answer handler: the input's first line names the endpoint, the rest is its body.
// The other endpoints give the devserver's seed answers. Sign-in answers go to the login
// screen; the menu's answers go to a signed-in menu whose panels are shown, whose stake rows
// and top-player cards are then tapped, and whose leaderboard and leagues are opened.

#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "account/LoadUserData.h"
#include "account/LoginHandler.h"
#include "core/GlobalVariables.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "lobby/BetScript.h"
#include "lobby/MenuManager.h"
#include "ludo/GameManager.h"

namespace {

void signIn(testsupport::Harness& h) {
    h.show("login");
    h.frame();
    auto& login = *h.find("**/LoginManager").getComponent<account::LoginHandler>();
    h.find("**/Mobile_InputField").getComponent<engine::InputField>()->setText("9876543210");
    login.OnSendOTPClick();
    h.advance(0.5);
    if (!h.shown("**/Otp_Input_Screen")) return;
    h.find("**/Sing_Otp_InputField").getComponent<engine::InputField>()->setText("424242");
    login.OnletsGoClickOTPClick();
    h.find("**/username_InputField").getComponent<engine::InputField>()->setText("Fuzz Player");
    login.OnVerifyClick();
    h.advance(0.5);
}

void useMenu(testsupport::Harness& h) {
    fuzzing::openSignedInMenu(h);
    h.find("**/modesPanel").setActive(true);
    h.find("**/Ludo2Player").getComponent<engine::Button>()->press();
    h.find("**/walletPanel").setActive(true);
    h.advance(4.0);
    for (auto& row : h.find("**/betParent").children()) {
        if (auto* bet = row->getComponentInChildren<lobby::BetScript>()) bet->OnBetSelectClick();
        if (h.engine.stage.screenSwitchPending()) return;
    }
    for (auto& row : h.find("**/TopUserContant").children())
        if (auto* avatar = row->child(0)) account::LoadUserData::instance->OnProfileClick(*avatar);
    h.advance(1.0);
    h.find("**/LeaderBoardButton").getComponent<engine::Button>()->press();
    h.advance(1.0);
    h.find("**/LeaguesButton").getComponent<engine::Button>()->press();
    h.advance(1.0);
}

// The fake's path of a seed name: the league server's answers are named "league:" + path.
std::string fakePath(const std::string& name) {
    if (!name.starts_with("league:")) return name;
    return core::GlobalVariables::settings().leagueUrl + name.substr(7);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::quietLog();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto nl = input.find('\n');
    std::string path(input.substr(0, nl));
    std::string body(nl == std::string_view::npos ? std::string_view{} : input.substr(nl + 1));
    const auto& paths = fuzzing::seededPaths();
    if (paths.empty()) return 0;
    if (fuzzing::seedAnswer(path).empty()) {  // an unknown name still picks an endpoint
        std::size_t hash = 0;
        for (char c : path) hash = hash * 31 + static_cast<unsigned char>(c);
        path = paths[hash % paths.size()];
    }
    testsupport::Harness h;
    ludo::GameManager::openScreen = [](const std::string&) {};
    for (auto& p : paths) h.http.reply(fakePath(p), fuzzing::seedAnswer(p));
    h.http.reply(fakePath(path), body, size % 7 == 0 ? 500 : 200);
    if (path == "api/register" || path == "api/register-verify") signIn(h);
    else useMenu(h);
    h.showDocument({{"root", {{"name", "Empty"}}}}, "empty");
    return 0;
}
