#pragma once
// The client with its automation script fed through a FIFO (`--script -` reads its standard
// input): the test adds lines as it goes. The FIFO stays open on the test's side, so the client
// never reads an end of its script.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/ChildProcess.h"

namespace testsupport {

class FedClient {
    int fd_ = -1;  // the test's end of the FIFO; opened before the client starts

public:
    // Makes the FIFO `fifo` and starts the client with `args` (after the program, without
    // --script) and `env` added to the test's environment.
    FedClient(const std::filesystem::path& fifo, const std::vector<std::string>& args,
              const std::vector<std::pair<std::string, std::string>>& env);
    ~FedClient();
    FedClient(const FedClient&) = delete;
    FedClient& operator=(const FedClient&) = delete;

    // Adds script lines; false when they could not all be written.
    bool say(const std::string& lines);

    ChildProcess process;

private:
    static int openFifo(const std::filesystem::path& fifo);
};

}  // namespace testsupport
