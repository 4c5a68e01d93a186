#pragma once
// DeviceServices on a desktop: URLs and shares go to xdg-open (unless TABLORIX_NO_OPEN is set or there is no
// display), everything else is recorded. Every call is logged and kept in record().

#include "platform/DeviceServices.h"
#include "platform/device/DeviceRecord.h"
#include "platform/device/DesktopNotifier.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class DesktopDeviceServices : public DeviceServices {
public:
    // The device id lives in deviceIdFile(prefsFile); it is created on first use.
    DesktopDeviceServices(boost::asio::io_context& io, const std::filesystem::path& prefsFile, std::string appVersion);
    ~DesktopDeviceServices() override;
    DesktopDeviceServices(const DesktopDeviceServices&) = delete;
    DesktopDeviceServices& operator=(const DesktopDeviceServices&) = delete;

    void openUrl(const std::string& url) override;
    void share(const std::string& subject, const std::string& text) override;
    void setClipboard(const std::string& text) override;
    std::string clipboard() const override;
    void vibrate() override;
    void keepAwake(bool on) override;
    std::string deviceId() const override;
    std::string appVersion() const override;
    void cancelAllNotifications() override;
    void scheduleNotification(const std::string& title, const std::string& text, double delaySeconds) override;
    bool hasPermission(const std::string& permission) const override;
    void requestPermission(const std::string& permission, std::function<void(bool granted)> done) override;
    // Fix from TABLORIX_LOCATION ("lat,long"), read at each request; a failed fix without it.
    void requestLocation(std::function<void(GeoFix)> done) override;
    std::string localDate() const override;
    // From the LC_TIME locale of the environment: its time form names a 12-hour clock or not.
    bool twelveHourClock() const override;
    std::string shortDatePattern() const override;
    // The picture file named by TABLORIX_PICTURE_FILE, or a cancelled pick without it.
    void pickPicture(const PictureRequest& request, std::function<void(std::string path)> done) override;
    void setSmsReceiver(std::function<void(const std::string& text)> receiver) override;
    // PNG files only on the desktop; other pictures cannot be read.
    std::string loadPicturePng(const std::string& path, int maxSize) const override;
    void callActivityMethod(const std::string& method, const std::string& arg) override;
    // Runs the handler the app set with onLeave (the window closes as its close button does).
    void leaveApp() override;
    void onLeave(std::function<void()> leave) { leave_ = std::move(leave); }
    // An incoming SMS, as the automation driver delivers it; dropped when nobody listens.
    void deliverSms(const std::string& text);

    const DeviceRecord& record() const { return record_; }
    // Permissions are granted unless set otherwise here.
    void setPermission(const std::string& permission, bool granted);
    static std::filesystem::path deviceIdFile(const std::filesystem::path& prefsFile);

private:
    void launch(const std::string& url);
    void reapLater(pid_t pid);
    void armReaper();
    void reap();
    void post(std::function<void()> work);

    boost::asio::io_context& io_;
    std::string deviceId_;
    std::string appVersion_;
    std::string clipboard_;
    std::map<std::string, bool> permissions_;
    std::function<void(const std::string&)> smsReceiver_;
    std::function<void()> leave_;
    DeviceRecord record_;
    std::vector<pid_t> children_;
    boost::asio::steady_timer reaper_;
    DesktopNotifier notifier_;
    bool reaperArmed_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
