/*
 * Answers the app's device calls on a desktop: many are noted in record_ and the log, and those
 * with a desktop counterpart also act, through xdg-open or the notifier. Answers to permission,
 * location and picture requests are worked out during the call but delivered later through post(),
 * so a callback never runs inside its own request. Posted work and the timer that collects
 * finished children hold a weak pointer to alive_ and do nothing once it has expired. The device
 * id is read or created in the constructor, which throws when neither works.
 */
#include "platform/device/DesktopDeviceServices.h"

#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/device/ScaledPng.h"
#include "platform/time/Calendar.h"
#include "platform/time/UtcClock.h"

#include <boost/asio/post.hpp>
#include <openssl/rand.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>

extern char** environ;

namespace platform {
namespace {

constexpr std::size_t kDeviceIdBytes = 16;

// Accepts exactly the form randomHex(kDeviceIdBytes) produces: 16 bytes as 32 lowercase hex
// digits. Uppercase digits or a shortened id count as damage, and loadOrCreateDeviceId then
// replaces the file.
bool validDeviceId(const std::string& id) {
    return id.size() == kDeviceIdBytes * 2 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c) && !std::isupper(c); });
}

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) throw std::runtime_error("RAND_bytes failed");
    static const char* hex = "0123456789abcdef";
    std::string out;
    // The high four bits give the first digit and the low four the second, so byte 0x3f becomes
    // "3f".
    for (unsigned char b : raw) out += {hex[b >> 4], hex[b & 15]};
    return out;
}

// Publishes `text` at `path` only if no file is there yet, atomically: a temporary file of this
// process is linked into place. False when another process got there first.
bool publishPrivateFileOnce(const std::filesystem::path& path, const std::string& text) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());  // "p.db" lives here
    // The pid keeps clients starting together from writing to one temporary file. It sits beside
    // the target because link() cannot cross filesystems.
    auto temporary = path;
    temporary += ".tmp." + std::to_string(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write " + temporary.string());
    // A short write counts as a failure, and fsync comes before the link, so the final name is
    // given only to complete contents.
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // link() fails with EEXIST when the name is taken, where a rename would replace the other
    // process's file.
    int linked = written ? ::link(temporary.c_str(), path.c_str()) : -1;
    // Saved before the unlink below, which may change errno.
    int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked == 0) return true;
    if (written && linkError == EEXIST) return false;
    throw std::runtime_error("cannot write " + path.string());
}

// Reads one word, so the trailing newline is not part of the id. A missing, empty or malformed
// file gives "".
std::string readDeviceId(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string id;
    return in >> id && validDeviceId(id) ? id : "";
}

std::string loadOrCreateDeviceId(const std::filesystem::path& file) {
    if (auto id = readDeviceId(file); !id.empty()) return id;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        // Files appear whole (linked into place), so one that exists now may be another client's
        // that landed after the first read; only a damaged one is replaced.
        if (auto id = readDeviceId(file); !id.empty()) return id;
        // The result needs no check: if the damaged file stays, publishing below returns false and
        // the last read throws.
        std::filesystem::remove(file, ec);
    }
    auto id = randomHex(kDeviceIdBytes);
    if (publishPrivateFileOnce(file, id + "\n")) {
        log::info("device: new device id created in {}", file.string());
        return id;
    }
    auto theirs = readDeviceId(file);  // a client started at the same moment made it
    if (theirs.empty()) throw std::runtime_error("unreadable device id in " + file.string());
    return theirs;
}

// Why nothing is launched, or empty when xdg-open may run.
std::string launchBlocker() {
    // Presence alone counts, so even TABLORIX_NO_OPEN=0 stops the launch.
    if (std::getenv("TABLORIX_NO_OPEN")) return "TABLORIX_NO_OPEN is set";
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return "no display";
    return "";
}

// Reads "latitude,longitude": for "12.5,77.25" the first strtod must stop at the comma and the
// second at the end of the text. A lone "12.5", trailing text or a latitude of 91 gives a fix with
// ok false; the limits 90 and 180 themselves pass.
GeoFix fixFromEnvironment() {
    const char* text = std::getenv("TABLORIX_LOCATION");
    if (!text) return {};
    char* end = nullptr;
    double latitude = std::strtod(text, &end);
    if (end == text || *end != ',') return {};
    const char* second = end + 1;
    double longitude = std::strtod(second, &end);
    if (end == second || *end != '\0') return {};
    if (latitude < -90 || latitude > 90 || longitude < -180 || longitude > 180) return {};
    return {true, latitude, longitude};
}

}  // namespace

DesktopDeviceServices::DesktopDeviceServices(boost::asio::io_context& io, const std::filesystem::path& prefsFile,
                                             std::string appVersion)
    : io_(io), deviceId_(loadOrCreateDeviceId(deviceIdFile(prefsFile))), appVersion_(std::move(appVersion)),
      reaper_(io),
      notifier_(io) {}

DesktopDeviceServices::~DesktopDeviceServices() {
    // Children still running are left to finish on their own; they are only ever xdg-open.
    reap();
}

// A bare file name such as "p.db" has an empty parent path, which puts the id in the working
// directory.
std::filesystem::path DesktopDeviceServices::deviceIdFile(const std::filesystem::path& prefsFile) {
    return prefsFile.parent_path() / "device-id";
}

void DesktopDeviceServices::openUrl(const std::string& url) {
    record_.openedUrls.push_back(url);
    log::info("device: openUrl {}", url);
    launch(url);
}

void DesktopDeviceServices::share(const std::string& subject, const std::string& text) {
    record_.shares.push_back({subject, text});
    log::info("device: share \"{}\": {}", subject, text);
    // Both parts are percent-encoded so that an & inside them cannot begin another mailto field:
    // "a&b" travels as "a%26b".
    launch("mailto:?subject=" + encodePathSegment(subject) + "&body=" + encodePathSegment(text));
}

// Passes the URL to xdg-open as one argument with no shell in between, so spaces and quotes in it
// do not split it. Callers record the request first, so it is kept even when the launch is
// blocked; record_.launches counts only started processes.
void DesktopDeviceServices::launch(const std::string& url) {
    std::string blocker = launchBlocker();
    if (!blocker.empty()) return log::info("device: not launching xdg-open: {}", blocker);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Input comes from /dev/null and both outputs go there, so the child neither reads our
    // terminal nor writes to it.
    for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd ? O_WRONLY : O_RDONLY, 0);
    // The browser must not inherit our sockets: one held there outlives our close of it.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number instead of setting errno, so rc is what strerror
    // needs.
    if (rc != 0) return log::warn("device: cannot start xdg-open: {}", std::strerror(rc));
    ++record_.launches;
    reapLater(pid);
}

// One timer serves all children: a pid added while it is armed is looked at on the next tick.
void DesktopDeviceServices::reapLater(pid_t pid) {
    children_.push_back(pid);
    if (!reaperArmed_) armReaper();
}

// xdg-open usually exits at once, so a slow poll is enough to keep zombies away without a SIGCHLD handler.
void DesktopDeviceServices::armReaper() {
    reaperArmed_ = true;
    reaper_.expires_after(std::chrono::milliseconds(250));
    reaper_.async_wait([this, alive = std::weak_ptr<bool>(alive_)](boost::system::error_code ec) {
        if (ec || alive.expired()) return;
        // Cleared before the re-arm decision: when no child is left the timer stays off, and the
        // next reapLater() must find the flag false to start it again.
        reaperArmed_ = false;
        reap();
        if (!children_.empty()) armReaper();
    });
}

void DesktopDeviceServices::reap() {
    // With WNOHANG, 0 means still running, and the pid stays listed. The pid itself means
    // collected and -1 that there is nothing to wait for, so both are dropped.
    std::erase_if(children_, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

// Keeps the text in this object for clipboard() to return; the desktop's own clipboard is not
// touched.
void DesktopDeviceServices::setClipboard(const std::string& text) {
    clipboard_ = text;
    record_.clipboardWrites.push_back(text);
    log::info("device: clipboard set ({} bytes)", text.size());
}

std::string DesktopDeviceServices::clipboard() const { return clipboard_; }

void DesktopDeviceServices::vibrate() {
    ++record_.vibrations;
    log::info("device: vibrate");
}

void DesktopDeviceServices::keepAwake(bool on) {
    record_.keepAwakeCalls.push_back(on);
    log::info("device: keepAwake {}", on);
}

std::string DesktopDeviceServices::deviceId() const { return deviceId_; }

std::string DesktopDeviceServices::appVersion() const { return appVersion_; }

// Clears the record along with the notifier, so pendingNotifications lists what was scheduled
// since the last cancel.
void DesktopDeviceServices::cancelAllNotifications() {
    record_.pendingNotifications.clear();
    ++record_.notificationCancels;
    notifier_.cancelAll();
    log::info("device: notifications cancelled");
}

void DesktopDeviceServices::scheduleNotification(const std::string& title, const std::string& text,
                                                 double delaySeconds) {
    record_.pendingNotifications.push_back({title, text, delaySeconds});
    notifier_.schedule(title, text, delaySeconds);
    log::info("device: notification \"{}\" scheduled in {} s", title, delaySeconds);
}

// A permission nobody has set counts as granted; only setPermission() with false denies one.
bool DesktopDeviceServices::hasPermission(const std::string& permission) const {
    auto it = permissions_.find(permission);
    return it == permissions_.end() || it->second;
}

void DesktopDeviceServices::setPermission(const std::string& permission, bool granted) {
    permissions_[permission] = granted;
}

// Shows no prompt. The answer is fixed here, so a setPermission() made before the callback runs
// does not change it.
void DesktopDeviceServices::requestPermission(const std::string& permission, std::function<void(bool)> done) {
    record_.permissionRequests.push_back(permission);
    bool granted = hasPermission(permission);
    log::info("device: permission {} {}", permission, granted ? "granted" : "denied");
    post([done = std::move(done), granted] {
        if (done) done(granted);
    });
}

// Reads the environment on each request. A missing or malformed location still reaches the
// callback, as a fix with ok false.
void DesktopDeviceServices::requestLocation(std::function<void(GeoFix)> done) {
    ++record_.locationRequests;
    GeoFix fix = fixFromEnvironment();
    log::info("device: location request -> {}", fix.ok ? "fix" : "no fix");
    post([done = std::move(done), fix] {
        if (done) done(fix);
    });
}

// The same variable answers for gallery and camera; unset or empty, it gives the "" that means
// cancelled.
void DesktopDeviceServices::pickPicture(const PictureRequest& request, std::function<void(std::string path)> done) {
    const char* file = std::getenv("TABLORIX_PICTURE_FILE");
    std::string path = file ? file : "";
    log::info("device: pick picture from {} -> {}", request.source == PictureSource::Camera ? "camera" : "gallery",
              path.empty() ? "cancelled" : path);
    post([done = std::move(done), path] { done(path); });
}

void DesktopDeviceServices::setSmsReceiver(std::function<void(const std::string& text)> receiver) {
    smsReceiver_ = std::move(receiver);
}

// Runs the receiver directly rather than through post(), so it has finished when this returns.
// With no receiver set the text is dropped.
void DesktopDeviceServices::deliverSms(const std::string& text) {
    log::info("device: sms received ({} characters)", text.size());  // the text may hold an OTP
    if (smsReceiver_) smsReceiver_(text);
}

std::string DesktopDeviceServices::loadPicturePng(const std::string& path, int maxSize) const {
    std::string png = scaledPng(path, maxSize);
    log::info("device: picture {} {}", path, png.empty() ? "cannot be read" : "loaded");
    return png;
}

void DesktopDeviceServices::callActivityMethod(const std::string& method, const std::string& arg) {
    record_.activityCalls.push_back(method + "(" + arg + ")");
    log::info("device: activity method {} (no Android activity on the desktop)", method);
}

void DesktopDeviceServices::leaveApp() {
    log::info("device: leaving the app (back key)");
    if (leave_) leave_();
}

// Queues the work on io_, so it never runs inside the caller. Holding only a weak pointer lets the
// object be destroyed while work is still queued.
void DesktopDeviceServices::post(std::function<void()> work) {
    boost::asio::post(io_, [alive = std::weak_ptr<bool>(alive_), work = std::move(work)] {
        if (!alive.expired()) work();
    });
}

bool DesktopDeviceServices::twelveHourClock() const {
    // The empty name takes the time locale from the environment without changing the process's
    // global locale.
    locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return false;
    std::string form = nl_langinfo_l(T_FMT, locale);
    freelocale(locale);
    // A format such as "%I:%M:%S %p" or plain "%r" means a 12-hour clock, while "%H:%M:%S" gives
    // false.
    return form.find("%I") != std::string::npos || form.find("%l") != std::string::npos ||
           form.find("%r") != std::string::npos || form.find("%p") != std::string::npos;
}

namespace {
// The culture of the time formats, as the environment names it ("en_US.UTF-8" -> "en_US").
std::string timeCulture() {
    // Follows the C library's order, in which LC_ALL overrides LC_TIME and that overrides LANG; an
    // empty variable counts as unset.
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) return std::string(v).substr(0, std::string(v).find_first_of(".@"));
    }
    return "";
}
}  // namespace

std::string DesktopDeviceServices::shortDatePattern() const {
    // The short dates the phone's cultures use; a culture not listed keeps India's form.
    static const std::map<std::string, std::string> kCultures{
        {"en_US", "M/d/yyyy"},    {"en_IN", "dd/MM/yyyy"}, {"hi_IN", "dd/MM/yyyy"}, {"en_GB", "dd/MM/yyyy"},
        {"de_DE", "dd.MM.yyyy"},  {"fr_FR", "dd/MM/yyyy"}, {"ja_JP", "yyyy/MM/dd"}, {"zh_CN", "yyyy/M/d"},
        {"ko_KR", "yyyy-MM-dd"},  {"ru_RU", "dd.MM.yyyy"}, {"en_CA", "yyyy-MM-dd"}, {"en_AU", "d/MM/yyyy"},
    };
    // With no variable set the culture is "", which is not in the table and so gets the fallback
    // too.
    auto it = kCultures.find(timeCulture());
    return it == kCultures.end() ? "dd/MM/yyyy" : it->second;
}

std::string DesktopDeviceServices::localDate() const {
    return dayMonthYear(localFromSeconds(utcMillisecondsNow() / 1000));
}

}  // namespace platform
