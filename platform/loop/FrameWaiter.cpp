#include "platform/loop/FrameWaiter.h"

#include <poll.h>


#include <algorithm>
#include <chrono>
#include <memory>

namespace platform {

namespace {
std::chrono::steady_clock::duration span(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}
}  // namespace

FrameWaiter::FrameWaiter(boost::asio::io_context& io, int inputFd) : io_(io), deadline_(io) {
    if (inputFd >= 0) input_.emplace(io, inputFd);
}

FrameWaiter::~FrameWaiter() {
    if (!input_) return;
    boost::system::error_code ignored;
    input_->cancel(ignored);
    input_->release();  // the window system's connection stays open
}

void FrameWaiter::waitFrame(double seconds) {
    io_.restart();
    io_.poll();
    if (seconds <= 0) return;
    io_.restart();
    io_.run_for(span(seconds));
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

bool FrameWaiter::inputPending() {
    if (!input_) return false;
    pollfd fd{input_->native_handle(), POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0;
}

void FrameWaiter::armInput() {
    if (!input_ || *inputArmed_) return;
    *inputArmed_ = true;
    input_->async_wait(boost::asio::posix::stream_descriptor::wait_read,
                       [armed = inputArmed_](const boost::system::error_code&) { *armed = false; });
}

}  // namespace platform
