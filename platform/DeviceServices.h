#pragma once
// Device services the product reaches through one interface; the desktop does the nearest real thing.

#include <functional>
#include <string>

namespace platform {

struct GeoFix {
    bool ok = false;
    double latitude = 0;
    double longitude = 0;
};

class DeviceServices {
public:
    virtual ~DeviceServices() = default;
    virtual void openUrl(const std::string& url) = 0;
    virtual void share(const std::string& subject, const std::string& text) = 0;
    virtual void setClipboard(const std::string& text) = 0;
    virtual std::string clipboard() const = 0;
    virtual void vibrate() = 0;
    virtual void keepAwake(bool on) = 0;
    virtual std::string deviceId() const = 0;
    virtual std::string appVersion() const = 0;
    virtual void cancelAllNotifications() = 0;
    virtual void scheduleNotification(const std::string& title, const std::string& text, double delaySeconds) = 0;
    virtual bool hasPermission(const std::string& permission) const = 0;
    virtual void requestPermission(const std::string& permission, std::function<void(bool granted)> done) = 0;
    virtual void requestLocation(std::function<void(GeoFix)> done) = 0;
    // Local calendar date as dd/MM/yyyy.
    virtual std::string localDate() const = 0;
};

}  // namespace platform
