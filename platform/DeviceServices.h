#pragma once
// Device services the product reaches through one interface; the desktop does the nearest real thing.

#include <functional>
#include <string>

namespace platform {

enum class PictureSource { Gallery, Camera };

struct PictureRequest {
    PictureSource source = PictureSource::Gallery;
    std::string title;     // the picker's title
    std::string mimeType;  // type filter, e.g. "image/*"
    int maxSize = 0;       // camera: size limit of the photo
};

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
    // Whether the user has the device's location switched on.
    virtual bool locationServiceEnabled() const { return true; }
    // Local calendar date as dd/MM/yyyy.
    virtual std::string localDate() const = 0;
    // Whether the device shows the time of day on a 12-hour clock.
    virtual bool twelveHourClock() const { return false; }
    // The device culture's short-date pattern (yyyy, MM, M, dd, d and separators), India's by default.
    virtual std::string shortDatePattern() const { return "dd/MM/yyyy"; }

    // Gallery or camera: `done` receives the picture's file path, or "" when cancelled.
    virtual void pickPicture(const PictureRequest& request, std::function<void(std::string path)> done) {
        (void)request;
        done("");
    }
    virtual bool cameraBusy() const { return false; }
    // The picture at `path` scaled so that its longer side is at most `maxSize`, PNG-encoded;
    // "" when it cannot be read.
    virtual std::string loadPicturePng(const std::string& path, int maxSize) const {
        (void)path, (void)maxSize;
        return "";
    }
    // The one receiver of incoming SMS texts.
    virtual void setSmsReceiver(std::function<void(const std::string& text)> receiver) { (void)receiver; }
    // Leaves the app as the back key on its first screen does (Android: finishes the activity).
    virtual void leaveApp() {}
    // Calls a method of the app's Android activity on its UI thread (sign-in plug-ins).
    virtual void callActivityMethod(const std::string& method, const std::string& arg) { (void)method, (void)arg; }
    // The share sheet with a picture attached under `pictureName` and a link.
    virtual void shareWithPicture(const std::string& text, const std::string& pictureName, const std::string& link) {
        (void)pictureName;
        share(link, text);
    }
};

}  // namespace platform
