/*
 * Starts a program with its stdout on a pipe, hands its output out line by line under a time
 * limit, and collects its exit status. Bytes go from the pipe into a buffer, from which whole
 * lines are taken and copied to a transcript. An object owns one child and one pipe end; moving
 * passes both on, and destruction kills a child that still runs. Each wait turns its limit into
 * one steady-clock deadline, so retries do not extend it.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

#include "support/TestPaths.h"

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// Additions win over inherited variables of the same name. Splitting at the first '=' keeps later
// ones in the value: "A=b=c" is name A, value "b=c".
std::vector<std::string> mergedEnvironment(const std::vector<std::pair<std::string, std::string>>& additions) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        auto eq = text.find('=');
        if (eq != std::string::npos) merged[text.substr(0, eq)] = text.substr(eq + 1);
    }
    for (const auto& [name, value] : additions) merged[name] = value;
    std::vector<std::string> out;
    for (const auto& [name, value] : merged) out.push_back(name + "=" + value);
    return out;
}

// The result points into `strings`, which must stay alive and unchanged until the spawn call
// returns. The closing null marks the end of the list for it.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Never negative, because poll() takes a negative timeout as "wait for ever".
int remainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

Clock::time_point deadlineAfter(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

ChildProcess::ExitStatus decode(int raw) {
    ChildProcess::ExitStatus status;
    if (WIFEXITED(raw)) status.code = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) status.signal = WTERMSIG(raw);
    return status;
}

// The emulator of a cross build ("qemu-aarch64 -L /"), none on a native one.
std::vector<std::string> emulator() {
    std::vector<std::string> words;
    std::istringstream list(TABLORIX_TEST_EMULATOR);
    for (std::string word; list >> word;) words.push_back(word);
    return words;
}

}  // namespace

// Only programs from the build's own directory get the emulator in front; others, such as node,
// run as they are. The added slash keeps a directory whose name merely starts the same from
// matching.
std::vector<std::string> ChildProcess::command(const std::string& program) {
    std::vector<std::string> words;
    if (program.rfind(binaryDir() + "/", 0) == 0) words = emulator();
    words.push_back(program);
    return words;
}

ChildProcess ChildProcess::start(const std::vector<std::string>& argv,
                                 const std::vector<std::pair<std::string, std::string>>& env) {
    if (argv.empty()) throw std::runtime_error("ChildProcess: empty argv");
    int fds[2];
    // Close-on-exec keeps the original descriptors out of the child. The copy made on descriptor 1
    // by dup2 does not carry the flag, so it survives as stdout.
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    // Sockets of this process (a proxy's, a server's) are not the child's: a child holding one
    // would keep it open after this process closed it.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    std::vector<std::string> args = command(argv[0]);
    args.insert(args.end(), argv.begin() + 1, argv.end());
    std::vector<std::string> envStrings = mergedEnvironment(env);
    auto argPointers = pointers(args);
    auto envPointers = pointers(envStrings);
    pid_t pid = -1;
    // Returns the error number itself instead of setting errno. The "p" variant searches PATH, so
    // a bare "node" works.
    int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write end, or the pipe would never report end of file after
    // the child exits.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
    }
    return ChildProcess(pid, fds[0]);
}

ChildProcess::ChildProcess(pid_t pid, int stdoutFd) : pid_(pid), stdoutFd_(stdoutFd) {}

// The assignment calls release() on this new object first, so the members' initial values must
// already mean "no process, no pipe".
ChildProcess::ChildProcess(ChildProcess&& other) noexcept { *this = std::move(other); }

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this == &other) return *this;
    release();
    pid_ = std::exchange(other.pid_, -1);
    stdoutFd_ = std::exchange(other.stdoutFd_, -1);
    exited_ = other.exited_;
    eof_ = other.eof_;
    status_ = other.status_;
    buffer_ = std::move(other.buffer_);
    transcript_ = std::move(other.transcript_);
    return *this;
}

ChildProcess::~ChildProcess() { release(); }

void ChildProcess::release() {
    if (running()) kill9();
    if (stdoutFd_ >= 0) close(stdoutFd_);
    stdoutFd_ = -1;
    pid_ = -1;
}

// A last piece without a newline stays in the buffer and is not returned. The transcript holds
// only lines taken here, not output still unread.
std::optional<std::string> ChildProcess::takeLine() {
    auto newline = buffer_.find('\n');
    if (newline == std::string::npos) return std::nullopt;
    std::string line = buffer_.substr(0, newline);
    buffer_.erase(0, newline + 1);
    transcript_ += line + "\n";
    return line;
}

// True means "look for a line again", also after an interrupted call that read nothing; false
// means timeout, error or end of output.
bool ChildProcess::fillBuffer(int timeoutMs) {
    if (eof_ || stdoutFd_ < 0) return false;
    pollfd pfd{stdoutFd_, POLLIN, 0};
    int ready = poll(&pfd, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return false;
    char chunk[4096];
    ssize_t n = read(stdoutFd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) {
        eof_ = true;
        return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

std::optional<std::string> ChildProcess::readLine(double timeoutSeconds) {
    auto deadline = deadlineAfter(timeoutSeconds);
    while (true) {
        // The buffer comes first, so lines already read are still handed out with a zero timeout
        // or after end of output.
        if (auto line = takeLine()) return line;
        if (!fillBuffer(remainingMs(deadline))) return std::nullopt;
    }
}

// One deadline covers all lines read. Lines that do not match are consumed and remain only in the
// transcript.
std::optional<std::string> ChildProcess::readLineMatching(const std::regex& pattern, double timeoutSeconds) {
    auto deadline = deadlineAfter(timeoutSeconds);
    while (true) {
        auto line = readLine(remainingMs(deadline) / 1000.0);
        if (!line) return std::nullopt;
        if (std::regex_search(*line, pattern)) return line;
    }
}

std::optional<ChildProcess::ExitStatus> ChildProcess::wait(double timeoutSeconds) {
    if (pid_ <= 0) return std::nullopt;
    // A child can be reaped only once, so later calls answer from the saved status.
    if (exited_) return status_;
    // A pidfd turns the wait into a poll() with a timeout.
    int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (pidFd >= 0) {
        pollfd pfd{pidFd, POLLIN, 0};
        auto deadline = deadlineAfter(timeoutSeconds);
        int ready;
        do ready = poll(&pfd, 1, remainingMs(deadline));
        while (ready < 0 && errno == EINTR);
        close(pidFd);
        // Readable means the child has exited, so the waitpid() below then returns at once.
        if (ready == 0) return std::nullopt;
    }
    int raw = 0;
    while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    exited_ = true;
    status_ = decode(raw);
    return status_;
}

ChildProcess::ExitStatus ChildProcess::terminate(double graceSeconds) {
    if (!running()) return status_;
    ::kill(pid_, SIGTERM);
    if (auto status = wait(graceSeconds)) return *status;
    return kill9();
}

ChildProcess::ExitStatus ChildProcess::kill9() {
    if (!running()) return status_;
    ::kill(pid_, SIGKILL);
    // SIGKILL cannot be caught, so the limit is only nominal: 1e6 s is 1e9 ms, which still fits
    // the int given to poll().
    return *wait(1e6);
}

}  // namespace testsupport
