/*
 * Creates a FIFO, opens the test's end, then launches the client through a shell that redirects
 * its standard input from that FIFO. The path travels in an environment variable, and the test's
 * writes become script lines as the client reads them. The descriptor must be open before the
 * launch and stay open for the whole run.
 */
#include "support/FedClient.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "support/TestPaths.h"

namespace testsupport {

namespace {

std::vector<std::string> fedArgv(const std::vector<std::string>& args) {
    // The second "sh" fills $0, so "$@" starts at the program's words and keeps each one intact.
    // With exec the client replaces the shell, so signals sent to the child's pid reach it
    // directly.
    std::vector<std::string> argv{"sh", "-c", "exec \"$@\" < \"$SCRIPT_FIFO\"", "sh"};
    for (auto& word : ChildProcess::command(clientProgram())) argv.push_back(word);
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"--script", "-"});
    return argv;
}

std::vector<std::pair<std::string, std::string>> withFifo(std::vector<std::pair<std::string, std::string>> env,
                                                          const std::filesystem::path& fifo) {
    env.emplace_back("SCRIPT_FIFO", fifo.string());
    return env;
}

}  // namespace

int FedClient::openFifo(const std::filesystem::path& fifo) {
    // Fails when the path already exists, so each client needs a fresh one.
    if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed: " + fifo.string());
    int fd = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);  // read-write: opening does not wait for the client
    if (fd < 0) throw std::runtime_error("cannot open the script FIFO " + fifo.string());
    return fd;
}

FedClient::FedClient(const std::filesystem::path& fifo, const std::vector<std::string>& args,
                     const std::vector<std::pair<std::string, std::string>>& env)
    : fd_(openFifo(fifo)), process(ChildProcess::start(fedArgv(args), withFifo(env, fifo))) {}

FedClient::~FedClient() {
    if (fd_ >= 0) ::close(fd_);
}

bool FedClient::say(const std::string& lines) {
    // No newline is added, so the caller ends each line itself. On a short write, the part already
    // written stays in the FIFO.
    return ::write(fd_, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
}

}  // namespace testsupport
