#include "platform/device/DesktopNotifier.h"

#include <libnotify/notify.h>

#include <chrono>
#include <cstdlib>

#include "platform/Log.h"
#include "platform/SharedLibrary.h"

namespace platform {

struct DesktopNotifier::Library {
    SharedLibrary so{"libnotify.so.4"};
    decltype(&notify_init) init = nullptr;
    decltype(&notify_uninit) uninit = nullptr;
    decltype(&notify_notification_new) create = nullptr;
    decltype(&notify_notification_show) showNote = nullptr;
    decltype(&notify_notification_close) close = nullptr;
    decltype(&g_object_unref) unref = nullptr;
    decltype(&g_error_free) freeError = nullptr;
    bool initialised = false;

    bool bindAll() {
        return so && so.bind(init, "notify_init") && so.bind(uninit, "notify_uninit") &&
               so.bind(create, "notify_notification_new") && so.bind(showNote, "notify_notification_show") &&
               so.bind(close, "notify_notification_close") && so.bind(unref, "g_object_unref") &&
               so.bind(freeError, "g_error_free");
    }
};

namespace {
// An empty variable counts as no bus, just like a missing one.
bool hasSessionBus() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus && *bus;
}
}  // namespace

DesktopNotifier::DesktopNotifier(boost::asio::io_context& io) : io_(io) {}

DesktopNotifier::~DesktopNotifier() {
    timers_.clear();
    if (!lib_) return;
    for (void* n : shown_) lib_->unref(n);
    if (lib_->initialised) lib_->uninit();
}

bool DesktopNotifier::load() {
    if (lib_) return true;
    if (loadFailed_) return false;
    auto lib = std::make_unique<Library>();
    if (!lib->bindAll()) {
        log::warn("device: notification service cannot be loaded: {}", lib->so.error());
        loadFailed_ = true;
        return false;
    }
    lib_ = std::move(lib);
    return true;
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
    if (!load() || (!lib_->initialised && !lib_->init("Tablorix Ludo"))) {
        log::warn("device: notification service unavailable; notification \"{}\": {}", title, text);
        return;
    }
    lib_->initialised = true;
    NotifyNotification* n = lib_->create(title.c_str(), text.c_str(), "dialog-information");
    GError* error = nullptr;
    if (!lib_->showNote(n, &error)) {
        log::warn("device: notification \"{}\" not shown: {}", title, error ? error->message : "unknown error");
        if (error) lib_->freeError(error);
        lib_->unref(n);
        return;
    }
    log::info("device: notification \"{}\" shown", title);
    shown_.push_back(n);
}

void DesktopNotifier::closeShown() {
    for (void* p : shown_) {
        lib_->close(static_cast<NotifyNotification*>(p), nullptr);
        lib_->unref(p);
    }
    shown_.clear();
}

}  // namespace platform
