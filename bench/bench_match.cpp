// What each phase of a match costs a frame on the match screen: waiting for the opponent, the
// start countdown, a dice phase with its draining countdown, the dice animation, a token
// stepping six points. Frames of 1/60 s on the virtual clock with the fake channel.
// usage: bench_match [REPEATS]

#include <spdlog/spdlog.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <functional>

#include "ludo/DiceController.h"
#include "ludo/PlayerController.h"
#include "support/MatchScreen.h"

using ludotest::MatchScreen;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Phase {
    const char* name;
    double totalMicros = 0;
    long frames = 0;
};

// Runs `frames` frames and adds their time to the phase.
void measure(MatchScreen& m, Phase& p, int frames) {
    auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) {
        m.h.engine.frame(kFrame);
        m.h.http.flush();
    }
    p.totalMicros += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    p.frames += frames;
}

ludo::DiceController& localDice(MatchScreen& m) {
    return *m.gm().baseOfPlayers[0]->child(0)->getComponentInChildren<ludo::DiceController>();
}

}  // namespace

int main(int argc, char** argv) {
    int repeats = argc > 1 && std::isdigit(static_cast<unsigned char>(argv[1][0])) ? std::stoi(argv[1]) : 20;
    spdlog::set_level(spdlog::level::warn);
    Phase waiting{"waiting for the opponent"}, countdown{"seating and start countdown"}, dicePhase{"dice phase, countdown draining"},
        rolling{"dice animation"}, stepping{"token stepping six points"};
    for (int r = 0; r < repeats; ++r) {
        MatchScreen m("time");
        measure(m, waiting, 120);
        m.seat(0);  // runs to the start of play
        measure(m, countdown, 60);
        m.push("DGTS", {{"turn", "0"}, {"timer", 10}});
        measure(m, dicePhase, 60);
        localDice(m).OnMouseDown();
        m.push("ROLL_DICE", {{"dice", 6}, {"turn", "0"}});
        measure(m, rolling, 60);
        m.push("GTS", {{"turn", "0"}, {"timer", 10}});
        m.gm().IsPlayerTurn = true;
        m.gm().isDiceRolled = true;
        m.gm().DiceCount = 6;
        m.gm().SecondPlayer[0]->OnMouseDown();
        measure(m, stepping, 90);  // 1.5 s of steps
    }
    for (auto* p : {&waiting, &countdown, &dicePhase, &rolling, &stepping})
        std::printf("%-32s %7.1f us a frame (%ld frames)\n", p->name, p->totalMicros / p->frames, p->frames);
    return 0;
}
