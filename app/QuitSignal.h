#pragma once
// SIGINT and SIGTERM end the client at any time. The main loop ends at its next turn; when a
// frame holds the main thread past the grace, the signal's own thread ends the process (each
// preference write is committed on its own, so nothing stored is left half-written).

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace app {

class QuitSignal {
public:
    static constexpr double kGraceSeconds = 2.0;
    explicit QuitSignal(boost::asio::io_context& io, double graceSeconds = kGraceSeconds);
    ~QuitSignal();
    QuitSignal(const QuitSignal&) = delete;
    QuitSignal& operator=(const QuitSignal&) = delete;

    bool requested() const { return requested_.load(); }
    // The main loop is over: the process ends its own way from here.
    void loopEnded();

private:
    void watch();

    boost::asio::io_context& io_;
    double graceSeconds_;
    std::atomic<bool> requested_{false};
    std::mutex mutex_;
    std::condition_variable ended_;
    bool loopEnded_ = false;
    std::thread watcher_;
};

}  // namespace app
