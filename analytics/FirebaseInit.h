#pragma once
// Start-up of the Firebase services, push-messaging registration and the notification
// permission; kept for the whole run.

#include "engine/Component.h"

namespace analytics {

class FirebaseInit : public engine::Component {
public:
    static inline const char* kNotificationPermission = "android.permission.POST_NOTIFICATIONS";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnFirebaseReady();
    void RequestNotificationPermission();

    static inline FirebaseInit* instance_ = nullptr;
    bool duplicate_ = false;
};

}  // namespace analytics
