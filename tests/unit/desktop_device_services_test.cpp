/*
 * Runs the desktop device services against a temporary directory and a controlled environment, and
 * checks what they store, record and answer. Requests are made first and their callbacks arrive
 * only when the test runs the io_context, so several tests assert both before and after that step.
 * Launching is switched off by the fixture, and the launch tests lift that for their own scope.
 * Environment changes are undone by scope, which keeps one test's settings out of the next.
 */
#include "platform/device/DesktopDeviceServices.h"
#include "support/IoLoop.h"
#include "support/LogCapture.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::DesktopDeviceServices;
using platform::GeoFix;
using testsupport::IoLoop;

// Sets or, given null, removes one environment variable until the end of the scope. Nested
// instances for the same name unwind in reverse order, so each puts back what it found.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
        // The old value is copied before the change, because the pointer from getenv may not
        // survive setenv. An empty optional records that the variable was unset, which differs
        // from set but empty.
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        value ? setenv(name_.c_str(), value, 1) : unsetenv(name_.c_str());
    }
    ~ScopedEnv() { old_ ? setenv(name_.c_str(), old_->c_str(), 1) : unsetenv(name_.c_str()); }

private:
    std::string name_;
    std::optional<std::string> old_;
};

class DesktopDeviceServicesTest : public ::testing::Test {
protected:
    DesktopDeviceServicesTest() {
        char pattern[] = "/tmp/tablorix-device-XXXXXX";
        // mkdtemp replaces the X's in place and creates the directory, so every test has its own.
        dir_ = mkdtemp(pattern);
    }
    ~DesktopDeviceServicesTest() override { fs::remove_all(dir_); }

    // The data directory is not created here, so the services start without it.
    fs::path prefs() const { return dir_ / "data" / "prefs.db"; }

    boost::asio::io_context io_;
    fs::path dir_;
    ScopedEnv noOpen_{"TABLORIX_NO_OPEN", "1"};
};

TEST_F(DesktopDeviceServicesTest, DeviceIdIsCreatedOnceAndKept) {
    // The temporary service is gone after this statement, so the second one can only match through
    // what was stored on disk.
    std::string first = DesktopDeviceServices(io_, prefs(), "1.2.3").deviceId();
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32}"))) << first;
    EXPECT_EQ(DesktopDeviceServices(io_, prefs(), "1.2.3").deviceId(), first);
    EXPECT_NE(DesktopDeviceServices(io_, dir_ / "other" / "prefs.db", "1").deviceId(), first);

    fs::path file = DesktopDeviceServices::deviceIdFile(prefs());
    EXPECT_EQ(file.parent_path(), prefs().parent_path());
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Text that is not 32 hex digits must be replaced by a new id, not returned.
    std::ofstream(file) << "garbage";
    std::string replaced = DesktopDeviceServices(io_, prefs(), "1").deviceId();
    EXPECT_TRUE(std::regex_match(replaced, std::regex("[0-9a-f]{32}")));
    EXPECT_NE(replaced, first);
}

// Uses real processes, since the race is between separate clients creating the same file. Each
// child sends its id through its own pipe.
TEST_F(DesktopDeviceServicesTest, ClientsStartingTogetherAgreeOnOneDeviceId) {
    constexpr int kClients = 8;
    int pipes[kClients][2];
    pid_t pids[kClients];
    for (int i = 0; i < kClients; ++i) {
        ASSERT_EQ(pipe(pipes[i]), 0);
        pids[i] = fork();
        ASSERT_GE(pids[i], 0);
        if (pids[i] == 0) {
            // The child makes its own io_context instead of using the one inherited through fork.
            boost::asio::io_context io;
            std::string id;
            try {
                id = DesktopDeviceServices(io, prefs(), "1").deviceId();
            } catch (...) {
                id = "failed";
            }
            (void)!write(pipes[i][1], id.data(), id.size());
            // _exit skips destructors and the test framework's exit work; otherwise a child could
            // remove the directory the others are using.
            _exit(0);
        }
        // With the parent's write end closed, a child that dies silently yields end of file
        // instead of a read that blocks forever.
        close(pipes[i][1]);
    }
    std::set<std::string> ids;
    for (int i = 0; i < kClients; ++i) {
        char buf[128] = {};
        auto n = read(pipes[i][0], buf, sizeof buf - 1);
        close(pipes[i][0]);
        waitpid(pids[i], nullptr, 0);
        // A failed or empty read becomes an empty string, which would show up as a second id in
        // the set if other clients succeeded.
        ids.insert(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0));
    }
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_NE(*ids.begin(), "failed");
    EXPECT_EQ(DesktopDeviceServices(io_, prefs(), "1").deviceId(), *ids.begin());
}

TEST_F(DesktopDeviceServicesTest, RecordsCallsWithoutLaunching) {
    DesktopDeviceServices device(io_, prefs(), "4.5.6");
    EXPECT_EQ(device.appVersion(), "4.5.6");
    device.openUrl("https://pay.example/checkout?id=1");
    device.share("Join my table", "Code 1234 https://join.example/x");
    device.setClipboard("REF-1");
    device.setClipboard("REF-2");
    device.vibrate();
    device.keepAwake(true);
    device.keepAwake(false);
    device.scheduleNotification("Daily bonus", "Collect it", 3600);
    device.scheduleNotification("Tournament", "Starts soon", 60);

    // A reference, so the cancellation below is visible through it without fetching the record
    // again.
    const auto& record = device.record();
    EXPECT_EQ(record.openedUrls, std::vector<std::string>{"https://pay.example/checkout?id=1"});
    ASSERT_EQ(record.shares.size(), 1u);
    EXPECT_EQ(record.shares[0].subject, "Join my table");
    EXPECT_EQ(record.shares[0].text, "Code 1234 https://join.example/x");
    EXPECT_EQ(device.clipboard(), "REF-2");
    EXPECT_EQ(record.clipboardWrites, (std::vector<std::string>{"REF-1", "REF-2"}));
    EXPECT_EQ(record.vibrations, 1);
    EXPECT_EQ(record.keepAwakeCalls, (std::vector<bool>{true, false}));
    ASSERT_EQ(record.pendingNotifications.size(), 2u);
    EXPECT_EQ(record.pendingNotifications[1].title, "Tournament");
    EXPECT_EQ(record.pendingNotifications[1].delaySeconds, 60);
    EXPECT_EQ(record.launches, 0);

    device.cancelAllNotifications();
    EXPECT_TRUE(record.pendingNotifications.empty());
    EXPECT_EQ(record.notificationCancels, 1);
}

TEST_F(DesktopDeviceServicesTest, NoDisplayMeansNoLaunch) {
    // Removes the fixture's setting, leaving the missing display as the reason for not launching.
    // The URL is still recorded.
    ScopedEnv open("TABLORIX_NO_OPEN", nullptr);
    ScopedEnv x11("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    DesktopDeviceServices device(io_, prefs(), "1");
    device.openUrl("https://example.com/");
    EXPECT_EQ(device.record().launches, 0);
    EXPECT_EQ(device.record().openedUrls.size(), 1u);
}

// A fake xdg-open early in PATH reports its arguments through a FIFO.
TEST_F(DesktopDeviceServicesTest, OpenUrlPassesTheUrlAsOneArgument) {
    fs::path bin = dir_ / "bin";
    fs::create_directories(bin);
    fs::path fifo = dir_ / "args.fifo";
    // The FIFO lets the test wait for the launched process, which runs independently of it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        // The inner scope closes the script before it is run: its text is flushed, and no writer
        // holds the file open, which would make executing it fail.
        std::ofstream script(bin / "xdg-open");
        script << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" > '" << fifo.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    // Opening the read end without blocking succeeds before any writer exists, and then the
    // script's own open for writing does not wait.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    ScopedEnv open("TABLORIX_NO_OPEN", nullptr);
    ScopedEnv display("DISPLAY", ":99");
    // The fake directory goes first so it wins the lookup, with the old PATH kept behind it for
    // other commands.
    ScopedEnv path("PATH", (bin.string() + ":" + std::getenv("PATH")).c_str());
    DesktopDeviceServices device(io_, prefs(), "1");
    // Spaces, a semicolon, a command substitution and quotes would each be changed or split if a
    // shell interpreted the URL.
    const std::string url = "https://x.example/a b;$(touch pwned)&c='d'";
    device.openUrl(url);
    EXPECT_EQ(device.record().launches, 1);

    std::string received;
    // The report may arrive in pieces, so reading goes on until the newline. The 20-second limit
    // applies to each wait.
    while (received.find('\n') == std::string::npos) {
        pollfd pfd{reader, POLLIN, 0};
        ASSERT_GT(poll(&pfd, 1, 20000), 0) << "fake xdg-open did not report";
        char chunk[512];
        ssize_t n = read(reader, chunk, sizeof chunk);
        if (n > 0) received.append(chunk, static_cast<std::size_t>(n));
    }
    close(reader);
    // The leading 1 is the script's argument count, so a URL split at its space would fail here
    // even if the text looked similar.
    EXPECT_EQ(received, "1|" + url + "\n");
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(DesktopDeviceServicesTest, LocationComesFromEnvironment) {
    struct Case {
        const char* value;
        bool ok;
        double latitude, longitude;
    };
    // The refused values cover unset, empty, one number, non-numbers, trailing text, and a
    // latitude and longitude just past 90 and 180. A refusal still answers, with ok false.
    for (const auto& c : {Case{"12.9716,77.5946", true, 12.9716, 77.5946}, Case{"-33.9,18.4", true, -33.9, 18.4},
                          Case{nullptr, false}, Case{"", false}, Case{"12.9", false}, Case{"a,b", false},
                          Case{"12.9,77.5x", false}, Case{"91,0", false}, Case{"0,181", false}}) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        ScopedEnv location("TABLORIX_LOCATION", c.value);
        DesktopDeviceServices device(io_, prefs(), "1");
        std::optional<GeoFix> fix;
        device.requestLocation([&](GeoFix f) { fix = f; });
        // The callback must not run inside the request, so callers can finish their own work
        // before the answer comes.
        EXPECT_FALSE(fix) << "answered inside requestLocation()";
        ASSERT_TRUE(IoLoop::runUntil(io_, [&] { return fix.has_value(); }));
        EXPECT_EQ(fix->ok, c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(fix->latitude, c.latitude);
            EXPECT_DOUBLE_EQ(fix->longitude, c.longitude);
        }
        EXPECT_EQ(device.record().locationRequests, 1);
    }
}

TEST_F(DesktopDeviceServicesTest, PermissionsGrantedUnlessDenied) {
    DesktopDeviceServices device(io_, prefs(), "1");
    device.setPermission("location", false);
    EXPECT_TRUE(device.hasPermission("notifications"));
    EXPECT_FALSE(device.hasPermission("location"));
    std::vector<std::pair<std::string, bool>> answers;
    device.requestPermission("location", [&](bool granted) { answers.emplace_back("location", granted); });
    device.requestPermission("notifications", [&](bool granted) { answers.emplace_back("notifications", granted); });
    // Both answers wait for the io_context, and then arrive in the order asked.
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(IoLoop::runUntil(io_, [&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<std::pair<std::string, bool>>{{"location", false}, {"notifications", true}}));
    EXPECT_EQ(device.record().permissionRequests, (std::vector<std::string>{"location", "notifications"}));
}

TEST_F(DesktopDeviceServicesTest, NoAnswerAfterDestruction) {
    bool answered = false;
    {
        DesktopDeviceServices device(io_, prefs(), "1");
        device.requestLocation([&](GeoFix) { answered = true; });
        device.requestPermission("camera", [&](bool) { answered = true; });
    }
    // The requests were queued before the device was destroyed; running the loop afterwards shows
    // that their callbacks are dropped.
    ASSERT_TRUE(IoLoop::drain(io_));
    EXPECT_FALSE(answered);
}

// In POSIX notation UTC-14 is 14 hours ahead of UTC and UTC+12 is 12 hours behind.
TEST_F(DesktopDeviceServicesTest, LocalDateFollowsLocalZone) {
    DesktopDeviceServices device(io_, prefs(), "1");
    std::string ahead, behind;
    {
        // 26 hours apart, so the calendar dates always differ.
        ScopedEnv tz("TZ", "UTC-14");
        // tzset makes the C library reread TZ after the change.
        tzset();
        ahead = device.localDate();
    }
    {
        ScopedEnv tz("TZ", "UTC+12");
        tzset();
        behind = device.localDate();
    }
    // Runs after the inner scopes have restored TZ, so later tests get the original zone back.
    tzset();
    std::regex format("(0[1-9]|[12][0-9]|3[01])/(0[1-9]|1[0-2])/20[0-9]{2}");
    EXPECT_TRUE(std::regex_match(ahead, format)) << ahead;
    EXPECT_TRUE(std::regex_match(behind, format)) << behind;
    EXPECT_NE(ahead, behind);
}

// The short date of the culture the environment names for time formats; India's without one.
TEST_F(DesktopDeviceServicesTest, ShortDateFollowsTheTimeCulture) {
    DesktopDeviceServices device(io_, prefs(), "1");
    struct Case { const char* all; const char* time; const char* lang; const char* pattern; } cases[] = {
        {nullptr, nullptr, "en_US.UTF-8", "M/d/yyyy"}, {nullptr, nullptr, "en_IN.UTF-8", "dd/MM/yyyy"},
        {nullptr, "en_US.UTF-8", "en_IN.UTF-8", "M/d/yyyy"}, {"de_DE.UTF-8", "en_US.UTF-8", nullptr, "dd.MM.yyyy"},
        {nullptr, nullptr, "C.UTF-8", "dd/MM/yyyy"}, {nullptr, nullptr, nullptr, "dd/MM/yyyy"}};
    for (auto& c : cases) {
        // All three are set or removed for every row, so the machine's own locale cannot leak in.
        // LC_ALL beats LC_TIME, which beats LANG: de_DE over en_US gives dd.MM.yyyy.
        ScopedEnv all("LC_ALL", c.all), time("LC_TIME", c.time), lang("LANG", c.lang);
        EXPECT_EQ(device.shortDatePattern(), c.pattern) << (c.lang ? c.lang : "-");
    }
}

TEST_F(DesktopDeviceServicesTest, NotificationWithoutASessionBusIsALogLineWhenDue) {
    testsupport::LogCapture log;
    ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    DesktopDeviceServices device(io_, prefs(), "1");
    // Even a delay of 0 goes through the io_context, so nothing is logged until it is drained.
    device.scheduleNotification("Upto 100% Cashback", "Add Cash and Get 100% Cash Back Offer Expire Soon", 0);
    EXPECT_FALSE(log.contains("(no session bus)")) << "shown only when due, from the io_context";
    ASSERT_TRUE(IoLoop::drain(io_));
    EXPECT_TRUE(log.contains("device: notification \"Upto 100% Cashback\": Add Cash and Get 100% Cash Back Offer Expire Soon (no session bus)"));
}

TEST_F(DesktopDeviceServicesTest, CancellingDropsThePendingNotifications) {
    testsupport::LogCapture log;
    ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    DesktopDeviceServices device(io_, prefs(), "1");
    device.scheduleNotification("First", "one", 0);
    device.cancelAllNotifications();
    // Scheduling again after the cancel shows that it drops only what was pending and does not
    // disable later notifications.
    device.scheduleNotification("Second", "two", 0);
    ASSERT_TRUE(IoLoop::drain(io_));
    EXPECT_FALSE(log.contains("device: notification \"First\": one"));
    EXPECT_TRUE(log.contains("device: notification \"Second\": two"));
}

}  // namespace
