#pragma once
// What the realtime benchmarks share: the socket.io fixture server, their numeric arguments
// and the pushed event they count.

#include <cctype>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TestPaths.h"

namespace bench {

// The real socket.io server of the test fixtures on `fixedPort` (0: a free one), quiet.
inline testsupport::ChildProcess startSocketIoServer(int& port, int fixedPort = 0) {
    auto p = testsupport::ChildProcess::start({"node", testsupport::sourceDir() + "/tests/fixtures/socketio_server.js",
                                               "--port", std::to_string(fixedPort), "--quiet"});
    auto line = p.readLineMatching(std::regex("^listening \\d+"), 20);
    if (!line) throw std::runtime_error("fixture did not start");
    port = std::stoi(line->substr(10));
    return p;
}

// ROUND_TRIPS and BURST from the arguments; options meant for the other benchmarks of
// `./run bench` are skipped.
struct RealtimeArgs {
    int roundTrips = 2000;
    int burst = 20000;
    RealtimeArgs(int argc, char** argv) {
        std::vector<int> numbers;
        for (int i = 1; i < argc; ++i)
            if (std::isdigit(static_cast<unsigned char>(argv[i][0]))) numbers.push_back(std::stoi(argv[i]));
        if (numbers.size() > 0) roundTrips = numbers[0];
        if (numbers.size() > 1) burst = numbers[1];
    }
};

// The event a burst pushes: a TURN answer as the game server sends it.
inline nlohmann::json pushedTurn() {
    return {{"en", "TURN"}, {"data", {{"msg", "Turn Success!"}, {"data", {{"currentToken", "r-1"}, {"score", 3}}}}}};
}

}  // namespace bench
