/*
 * Shows desktop notifications after a delay, using one timer for each scheduled one. When a timer
 * fires, its handler takes the timer out of timers_ and calls show(), which sets up libnotify on
 * first need and keeps the shown object in shown_. Those two lists are what cancelAll() works
 * from: timers are destroyed and shown objects closed.
 */
#include "platform/device/DesktopNotifier.h"

#include <libnotify/notify.h>

#include <chrono>
#include <cstdlib>

#include "platform/Log.h"

namespace platform {

namespace {
// An empty variable counts as no bus, just like a missing one.
bool hasSessionBus() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus && *bus;
}
}  // namespace

DesktopNotifier::DesktopNotifier(boost::asio::io_context& io) : io_(io) {}

// Releases our references without asking for the notifications to be closed, unlike cancelAll().
// They must be released before notify_uninit(), which is called only if initialisation succeeded.
DesktopNotifier::~DesktopNotifier() {
    timers_.clear();
    for (void* n : shown_) g_object_unref(G_OBJECT(n));
    if (initialised_) notify_uninit();
}

void DesktopNotifier::schedule(const std::string& title, const std::string& text, double delaySeconds) {
    auto timer = std::make_unique<boost::asio::steady_timer>(io_);
    // A negative delay is treated as zero. Even then the notification is shown from the
    // io_context, not from inside schedule().
    timer->expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(delaySeconds < 0 ? 0 : delaySeconds)));
    auto* raw = timer.get();
    raw->async_wait([this, raw, title, text](const boost::system::error_code& ec) {
        if (ec) return;  // cancelled
        // Destroys the timer whose handler is running. The handler holds its own copies of title
        // and text, so show() can still use them.
        std::erase_if(timers_, [raw](const auto& t) { return t.get() == raw; });
        show(title, text);
    });
    timers_.push_back(std::move(timer));
}

void DesktopNotifier::cancelAll() {
    // A destroyed timer's wait ends with operation_aborted, before its handler touches anything.
    timers_.clear();
    closeShown();
}

void DesktopNotifier::show(const std::string& title, const std::string& text) {
    if (!hasSessionBus()) {
        log::info("device: notification \"{}\": {} (no session bus)", title, text);
        return;
    }
    // Initialised once; after a failure the flag stays false and the next notification tries
    // again.
    if (!initialised_ && !notify_init("Tablorix Ludo")) {
        log::warn("device: notification service unavailable; notification \"{}\": {}", title, text);
        return;
    }
    initialised_ = true;
    NotifyNotification* n = notify_notification_new(title.c_str(), text.c_str(), "dialog-information");
    GError* error = nullptr;
    if (!notify_notification_show(n, &error)) {
        log::warn("device: notification \"{}\" not shown: {}", title, error ? error->message : "unknown error");
        if (error) g_error_free(error);
        // A notification that was not shown is released here and never enters shown_, so there is
        // nothing to close later.
        g_object_unref(G_OBJECT(n));
        return;
    }
    log::info("device: notification \"{}\" shown", title);
    shown_.push_back(n);
}

void DesktopNotifier::closeShown() {
    for (void* p : shown_) {
        auto* n = static_cast<NotifyNotification*>(p);
        // The null error argument means a failed close is ignored, for instance when the user has
        // already dismissed the notification.
        notify_notification_close(n, nullptr);
        g_object_unref(G_OBJECT(n));
    }
    shown_.clear();
}

}  // namespace platform
