#include "platform/loop/FrameWaiter.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>


#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace platform {

namespace {
std::chrono::steady_clock::duration span(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}
}  // namespace

FrameWaiter::FrameWaiter(boost::asio::io_context& io, int inputFd) : io_(io), deadline_(io) {
    if (inputFd >= 0) input_.emplace(Watched{boost::asio::posix::stream_descriptor(io, inputFd)});
}

FrameWaiter::~FrameWaiter() {
    for (auto* w : {&input_, &lines_}) {
        if (!*w) continue;
        boost::system::error_code ignored;
        (*w)->descriptor.cancel(ignored);
        (*w)->descriptor.release();  // the window system's connection and stdin stay open
    }
}

bool FrameWaiter::watchLines(int fd, std::function<bool()> wanted) {
    // epoll refuses files and /dev/null (always readable), and asio then completes every wait at once.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || ::isatty(fd))) return false;
    boost::asio::posix::stream_descriptor descriptor(io_);
    boost::system::error_code ec;
    descriptor.assign(fd, ec);
    if (ec) return false;
    lines_.emplace(Watched{std::move(descriptor)});
    linesWanted_ = std::move(wanted);
    return true;
}

void FrameWaiter::waitFrame(double seconds) {
    io_.restart();
    std::size_t handled = io_.poll();
    if (seconds <= 0) return;
    auto until = std::chrono::steady_clock::now() + span(seconds);
    io_.restart();
    // Arrivals are handled as they come, each wake-up a system call or two, until a burst shows:
    // then the rest of the frame is slept and what came meanwhile is read in a few large reads as
    // the next frame begins (it would be drawn in that frame either way).
    while (handled < kBurst) {
        std::size_t ran = io_.run_one_until(until);
        if (ran == 0) return;  // the deadline, or the reactor was stopped
        handled += ran;
    }
    std::this_thread::sleep_until(until);
}

bool FrameWaiter::waitIdle(double seconds) {
    io_.restart();
    if (io_.poll() > 0) return true;
    if (seconds <= 0) return false;
    constexpr double kLongestSleep = 60;  // a bound on the timer's arithmetic, not a poll
    seconds = std::min(seconds, kLongestSleep);
    ++idleWaits_;
    armInput();
    if (inputPending()) return true;  // arrived before the wait was armed
    // A timer of our own rather than run_one_for, which wakes every second to look at the clock.
    auto expired = std::make_shared<bool>(false);  // the handler may run after this returns
    deadline_.expires_after(span(seconds));
    deadline_.async_wait([expired](const boost::system::error_code& ec) { *expired = !ec; });
    io_.restart();
    io_.run_one();
    bool woke = !*expired;
    deadline_.cancel();
    io_.restart();
    io_.poll();  // the cancelled wait completes here, with whatever else is ready
    return woke;
}

bool FrameWaiter::pending(Watched& w) {
    pollfd fd{w.descriptor.native_handle(), POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0;
}

void FrameWaiter::arm(Watched& w) {
    if (*w.armed) return;
    *w.armed = true;
    w.descriptor.async_wait(boost::asio::posix::stream_descriptor::wait_read,
                            [armed = w.armed](const boost::system::error_code&) { *armed = false; });
}

bool FrameWaiter::inputPending() {
    bool lines = lines_ && linesWanted_() && pending(*lines_);
    return lines || (input_ && pending(*input_));
}

void FrameWaiter::armInput() {
    if (input_) arm(*input_);
    if (lines_ && linesWanted_()) arm(*lines_);
}

}  // namespace platform
