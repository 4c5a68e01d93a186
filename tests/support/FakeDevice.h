#pragma once
// Device fake: records every call.

#include <string>
#include <vector>

#include "platform/DeviceServices.h"

namespace testsupport {

class FakeDevice : public platform::DeviceServices {
public:
    struct Notification {
        std::string title, text;
        double delaySeconds;
    };

    void openUrl(const std::string& url) override { opened.push_back(url); }
    void share(const std::string& subject, const std::string& text) override { shared.push_back(subject + "|" + text); }
    void setClipboard(const std::string& text) override { clip = text; }
    std::string clipboard() const override { return clip; }
    void vibrate() override { ++vibrations; }
    void keepAwake(bool on) override { awake = on; awakeCalls.push_back(on); }
    std::string deviceId() const override { return "test-device"; }
    std::string appVersion() const override { return version; }
    void cancelAllNotifications() override {
        ++cancels;
        notifications.clear();
    }
    void scheduleNotification(const std::string& title, const std::string& text, double delay) override {
        notifications.push_back({title, text, delay});
    }
    bool hasPermission(const std::string&) const override { return permissionGranted; }
    void requestPermission(const std::string&, std::function<void(bool)> done) override { done(permissionGranted); }
    void requestLocation(std::function<void(platform::GeoFix)> done) override { done(fix); }
    std::string localDate() const override { return date; }

    std::vector<std::string> opened, shared;
    std::string clip;
    int vibrations = 0;
    bool awake = false;
    std::vector<bool> awakeCalls;
    std::string version = "1.0.0";
    int cancels = 0;
    std::vector<Notification> notifications;
    bool permissionGranted = true;
    platform::GeoFix fix;
    std::string date = "23/12/2026";
};

}  // namespace testsupport
