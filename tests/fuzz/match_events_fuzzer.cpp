// Realtime envelopes in sequence into the match screen's listeners: seating, dice and move
// phases, turns, missed chances and the result, on a loaded "Ludo" screen whose local user is
// "u-me". The input's length picks the rule set.

#include <string_view>

#include "FuzzInput.h"
#include "ludo/DiceController.h"
#include "ludo/PlayerController.h"
#include "support/MatchScreen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::quietLog();
    static const char* kRuleSets[] = {"time", "time2", "score", "dice"};
    std::string_view input(reinterpret_cast<const char*>(data), size);
    ludo::GameManager::openScreen = [](const std::string&) {};
    ludotest::MatchScreen m(kRuleSets[size % 4]);
    fuzzing::playRealtime(m.h, input);
    // The player taps whatever is there after the events.
    if (auto* gm = ludo::GameManager::Instance) {
        for (auto* token : gm->FirstPlayer) token->OnMouseDown();
        for (auto* token : gm->SecondPlayer) token->OnMouseDown();
    }
    m.h.advance(2.0);
    m.h.showDocument({{"root", {{"name", "Empty"}}}}, "empty");
    return 0;
}
