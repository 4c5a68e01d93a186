/*
 * Stands in for the device in tests: calls from the client are written to public fields, and the
 * answers come from other public fields that a test sets beforehand. Permission requests are
 * answered inside the call. Picture picks wait until the test finishes them, and so do location
 * requests when `fixDelivered` is false. Each kind of waiting request has a single slot, so a
 * second one replaces the first callback.
 */
#pragma once
// Device fake: records every call.

#include <functional>
#include <string>
#include <utility>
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
    // Both share calls append to the same list: this one gives "subject|text", the one with a
    // picture gives "text|picture|link".
    void share(const std::string& subject, const std::string& text) override { shared.push_back(subject + "|" + text); }
    void setClipboard(const std::string& text) override { clip = text; }
    std::string clipboard() const override { return clip; }
    void vibrate() override { ++vibrations; }
    void keepAwake(bool on) override { awake = on; awakeCalls.push_back(on); }
    std::string deviceId() const override { return "test-device"; }
    std::string appVersion() const override { return version; }
    // Empties the list as well as counting, so `notifications` holds only what was scheduled since
    // the last cancel. Scheduling two, cancelling and scheduling one leaves one entry and
    // `cancels` at 1.
    void cancelAllNotifications() override {
        ++cancels;
        notifications.clear();
    }
    void scheduleNotification(const std::string& title, const std::string& text, double delay) override {
        notifications.push_back({title, text, delay});
    }
    bool hasPermission(const std::string&) const override { return permissionGranted; }
    // Runs `done` before returning, so the caller must cope with an answer in the middle of its
    // own call. The permission's name is ignored; one flag answers for all.
    void requestPermission(const std::string&, std::function<void(bool)> done) override { done(permissionGranted); }
    void requestLocation(std::function<void(platform::GeoFix)> done) override {
        ++locationRequests;
        // An immediate answer uses `fix` as it is now; a held one uses the value at the time of
        // deliverFix(), so a test can change it in between.
        if (fixDelivered) done(fix);
        else pendingLocation = std::move(done);
    }
    bool locationServiceEnabled() const override { return locationOn; }
    std::string localDate() const override { return date; }
    bool twelveHourClock() const override { return twelveHour; }
    std::string shortDatePattern() const override { return datePattern; }
    void pickPicture(const platform::PictureRequest& r, std::function<void(std::string)> done) override {
        pictureRequests.push_back(r);
        pendingPick = std::move(done);
    }
    bool cameraBusy() const override { return cameraIsBusy; }
    // The request is recorded even for an empty path, which yields no bytes. `maxSize` is only
    // noted; the bytes are not scaled.
    std::string loadPicturePng(const std::string& path, int maxSize) const override {
        loadedPictures.push_back({path, maxSize});
        return path.empty() ? "" : pictureBytes;
    }
    void setSmsReceiver(std::function<void(const std::string&)> r) override { smsReceiver = std::move(r); }
    void callActivityMethod(const std::string& method, const std::string& arg) override {
        activityCalls.push_back(method + "(" + arg + ")");
    }
    void leaveApp() override { ++leaves; }
    void shareWithPicture(const std::string& text, const std::string& pictureName, const std::string& link) override {
        shared.push_back(text + "|" + pictureName + "|" + link);
    }
    // Test side: answers the pending pick with `path` ("" cancels); delivers an SMS.
    void finishPick(const std::string& path) {
        // The slot is emptied before the callback runs, so a callback that starts another pick
        // keeps its new request. With nothing pending the call does nothing.
        auto done = std::move(pendingPick);
        pendingPick = nullptr;
        if (done) done(path);
    }
    void receiveSms(const std::string& text) {
        // Unlike a pick, the receiver stays set after a message, so several can be delivered;
        // without one the text is dropped.
        if (smsReceiver) smsReceiver(text);
    }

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
    bool fixDelivered = true;  // false: the fix waits for deliverFix()
    bool locationOn = true;
    int locationRequests = 0;
    std::function<void(platform::GeoFix)> pendingLocation;
    void deliverFix() {
        auto done = std::move(pendingLocation);
        pendingLocation = nullptr;
        if (done) done(fix);
    }
    std::string date = "23/12/2026";
    bool twelveHour = false;
    std::string datePattern = "dd/MM/yyyy";
    std::vector<platform::PictureRequest> pictureRequests;
    std::function<void(std::string)> pendingPick;
    bool cameraIsBusy = false;
    // Mutable because loadPicturePng() is const but still has to record its call.
    mutable std::vector<std::pair<std::string, int>> loadedPictures;
    std::string pictureBytes = "PNG-BYTES";
    std::function<void(const std::string&)> smsReceiver;
    std::vector<std::string> activityCalls;
    int leaves = 0;
};

}  // namespace testsupport
