#pragma once
// What the desktop device services were asked to do, for the automation driver and tests.

#include <string>
#include <vector>

namespace platform {

struct DeviceRecord {
    struct Share {
        std::string subject;
        std::string text;
    };
    struct Notification {
        std::string title;
        std::string text;
        double delaySeconds = 0;
    };

    std::vector<std::string> openedUrls;
    std::vector<Share> shares;
    std::vector<std::string> clipboardWrites;
    int vibrations = 0;
    std::vector<bool> keepAwakeCalls;
    std::vector<Notification> pendingNotifications;  // cleared by cancelAllNotifications
    int notificationCancels = 0;
    std::vector<std::string> permissionRequests;
    int locationRequests = 0;
    int launches = 0;  // xdg-open processes started
    std::vector<std::string> activityCalls;  // "Method(arg)"
};

}  // namespace platform
