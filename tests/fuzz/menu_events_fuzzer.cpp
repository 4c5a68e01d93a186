// Realtime envelopes in sequence into the menu's listeners: the home panel's profile copy, the
// profile screen, the wallet's recharge handler, the live count and the join handshake, on a
// signed-in menu whose panels are shown.

#include <string_view>

#include "FuzzInput.h"
#include "account/ProfileHandler.h"
#include "engine/ui/InputField.h"
#include "lobby/MenuManager.h"
#include "wallet/Wallet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::quietLog();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    testsupport::Harness h;
    for (auto& path : fuzzing::seededPaths()) h.http.reply(path, fuzzing::seedAnswer(path));
    fuzzing::openSignedInMenu(h);
    h.find("**/walletPanel").setActive(true);
    h.find("**/ProfilePanel").setActive(true);
    h.advance(3.0);  // every delayed registration has happened
    if (auto* profile = account::ProfileHandler::instance) {
        profile->Name_InputField->setText("Fuzz Name");
        profile->OnUpdateClick();
    }
    fuzzing::playRealtime(h, input);
    h.find("**/ProfilePanel").setActive(false);
    h.find("**/walletPanel").setActive(false);
    fuzzing::playRealtime(h, input);  // the same events, now to hidden panels
    h.showDocument({{"root", {{"name", "Empty"}}}}, "empty");
    return 0;
}
