#pragma once
// The main loop's wait between frames, in the reactor, so that arriving I/O is handled at once.
// A frame period is waited out whole; an idle wait (nothing animates, nothing is due) ends at
// its deadline or as soon as a handler runs (network, timer, signal) or the window system's
// descriptor turns readable (input), so a still screen costs no frames.

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>

#include "platform/loop/FramePacer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class FrameWaiter : public FrameWaits {
public:
    // `inputFd` (-1: none) is watched but neither read nor closed.
    FrameWaiter(boost::asio::io_context& io, int inputFd);
    ~FrameWaiter() override;
    FrameWaiter(const FrameWaiter&) = delete;
    FrameWaiter& operator=(const FrameWaiter&) = delete;

    // Handles what is ready, then keeps handling arrivals until `seconds` have passed; after
    // kBurst handlers in one call, sleeps the rest and leaves what arrives for the next call.
    void waitFrame(double seconds) override;
    static constexpr std::size_t kBurst = 128;
    // Handles what is ready; when nothing was, sleeps until `seconds` have passed, a handler ran
    // or input arrived. True when it ended early (something to show may have changed).
    bool waitIdle(double seconds) override;
    bool watchesInput() const { return input_.has_value(); }
    // Also ends idle sleeps when `fd` (standard input, say) turns readable, while `wanted()`
    // holds when the sleep begins; neither read nor closed. False when `fd` cannot be watched
    // (a regular file is always readable).
    bool watchLines(int fd, std::function<bool()> wanted);
    std::uint64_t idleWaits() const { return idleWaits_; }

private:
    struct Watched {
        boost::asio::posix::stream_descriptor descriptor;
        std::shared_ptr<bool> armed = std::make_shared<bool>(false);  // outlives a cancelled wait
    };
    static void arm(Watched& w);
    static bool pending(Watched& w);
    void armInput();
    bool inputPending();

    boost::asio::io_context& io_;
    std::optional<Watched> input_;  // the window system's
    std::optional<Watched> lines_;
    std::function<bool()> linesWanted_;
    boost::asio::steady_timer deadline_;
    std::uint64_t idleWaits_ = 0;
};

}  // namespace platform
