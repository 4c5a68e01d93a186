/*
 * Hands a signal from its handler to a watcher thread through a pipe, because a handler may do
 * very little itself. The watcher sets the flag, wakes the io_context and waits for loopEnded();
 * if that does not come within the grace, it ends the process. One object at a time may exist, as
 * the handler reaches the pipe through a global.
 */
#include "app/QuitSignal.h"

#include <boost/asio/post.hpp>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

#include "platform/Log.h"

namespace app {

namespace {
// [0] read by the watcher, [1] written by the signal handler; a byte of 0 means "stop watching".
int gPipe[2] = {-1, -1};

extern "C" void onQuitSignal(int) {
    // write() is allowed in a signal handler, but it may change errno, which the interrupted code
    // could be about to read.
    int saved = errno;
    char byte = 1;
    [[maybe_unused]] auto n = ::write(gPipe[1], &byte, 1);
    errno = saved;
}
}  // namespace

QuitSignal::QuitSignal(boost::asio::io_context& io, double graceSeconds) : io_(io), graceSeconds_(graceSeconds) {
    if (gPipe[0] >= 0) throw std::logic_error("one quit signal watch a process");
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("no pipe for the quit signal");
    int flags = ::fcntl(gPipe[0], F_GETFL);
    ::fcntl(gPipe[0], F_SETFL, flags & ~O_NONBLOCK);  // the watcher blocks; the handler never does
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    watcher_ = std::thread([this] { watch(); });
}

QuitSignal::~QuitSignal() {
    // Frees a watcher waiting out its grace; the 0 byte below frees one still blocked in read().
    loopEnded();
    char stop = 0;
    [[maybe_unused]] auto n = ::write(gPipe[1], &stop, 1);
    watcher_.join();
    struct sigaction action {};
    // The handlers go before the pipe closes, so none writes to a closed descriptor.
    action.sa_handler = SIG_DFL;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}

void QuitSignal::loopEnded() {
    std::lock_guard lock(mutex_);
    loopEnded_ = true;
    ended_.notify_all();
}

void QuitSignal::watch() {
    char byte = 0;
    while (::read(gPipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
    if (byte == 0) return;
    requested_ = true;
    boost::asio::post(io_, [] {});  // an idle wait returns as soon as a handler runs
    std::unique_lock lock(mutex_);
    auto grace = std::chrono::duration<double>(graceSeconds_);
    if (ended_.wait_for(lock, grace, [this] { return loopEnded_; })) return;
    platform::log::warn("asked to quit while a frame has held the main thread for {} s; the client ends now", graceSeconds_);
    // _Exit() runs no destructors or exit handlers, so the log is flushed by hand.
    spdlog::default_logger()->flush();
    std::_Exit(0);
}

}  // namespace app
