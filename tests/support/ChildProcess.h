#pragma once
// A child process with its stdout piped back line by line; stderr stays the test's own.

#include <sys/types.h>

#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class ChildProcess {
public:
    struct ExitStatus {
        int code = -1;   // exit code when it exited normally
        int signal = 0;  // terminating signal otherwise
    };

    // argv[0] is looked up in PATH; `env` adds to (or overrides) the test's environment. A
    // program of the build tree starts through the build's emulator when it has one (a cross
    // build). Throws std::runtime_error when the process cannot be started.
    static ChildProcess start(const std::vector<std::string>& argv,
                              const std::vector<std::pair<std::string, std::string>>& env = {});

    // The words that run `program`: the emulator's first when it is a program of a cross build,
    // for a command line that a shell runs.
    static std::vector<std::string> command(const std::string& program);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();  // SIGKILL and reap when still running

    // Next stdout line (without '\n'); nullopt at timeout or end of output.
    std::optional<std::string> readLine(double timeoutSeconds);
    // Reads lines until one matches (std::regex_search); the lines skipped stay in transcript().
    std::optional<std::string> readLineMatching(const std::regex& pattern, double timeoutSeconds);
    // Every stdout line read so far, for failure messages.
    const std::string& transcript() const { return transcript_; }

    // SIGTERM, then waits; SIGKILL if it has not ended within `graceSeconds`.
    ExitStatus terminate(double graceSeconds = 10);
    ExitStatus kill9();
    // nullopt when still running after `timeoutSeconds`.
    std::optional<ExitStatus> wait(double timeoutSeconds);

    // Every line the child wrote has been read and its side of the pipe is closed.
    bool outputEnded() const { return eof_ && buffer_.find('\n') == std::string::npos; }

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && !exited_; }

private:
    ChildProcess(pid_t pid, int stdoutFd);
    std::optional<std::string> takeLine();
    bool fillBuffer(int timeoutMs);
    void release();

    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    bool exited_ = false;
    bool eof_ = false;
    ExitStatus status_;
    std::string buffer_;
    std::string transcript_;
};

}  // namespace testsupport
