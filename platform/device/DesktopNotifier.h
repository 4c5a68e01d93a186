#pragma once
// Local notifications on a desktop: each is shown when its delay has passed, through the
// desktop's notification service (libnotify over the D-Bus session bus); without a session bus
// it becomes a log line. Cancelling drops the pending ones and closes the shown ones. libnotify
// (and the GLib/D-Bus libraries under it) is opened with the first notification shown.

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class DesktopNotifier {
public:
    explicit DesktopNotifier(boost::asio::io_context& io);
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    void schedule(const std::string& title, const std::string& text, double delaySeconds);
    void cancelAll();
    std::size_t pending() const { return timers_.size(); }

private:
    struct Library;
    bool load();
    void show(const std::string& title, const std::string& text);
    void closeShown();

    boost::asio::io_context& io_;
    std::vector<std::unique_ptr<boost::asio::steady_timer>> timers_;
    std::vector<void*> shown_;  // NotifyNotification objects
    std::unique_ptr<Library> lib_;
    bool loadFailed_ = false;
};

}  // namespace platform
