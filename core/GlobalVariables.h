#pragma once
// Process-wide settings and the run-time state several screens share.

#include <functional>
#include <string>

#include "core/Settings.h"

namespace core {

class GlobalVariables {
public:
    using Action = std::function<void()>;

    // Settings, fixed once the app has read its settings file.
    static inline std::string Base_Url;
    static inline std::string PrivacyPolicyURl;
    static inline std::string TearmAndCondiURl;
    static inline std::string ResponsibleGamingPolicyURl;
    static inline std::string ContactUSUrl;
    static inline std::string ShippingUrl;
    static inline std::string UpdateURL;
    static inline std::string RefrelLink;
    static inline std::string ShareText;
    static inline const std::string LinkText = "Made in India app. Click the link to download:\n";
    static void configure(const Settings& settings);
    static const Settings& settings();

    // Shared run-time state.
    static inline bool IsLudoTwoPlayer = false;
    static inline bool IsBubbleShooter = false;
    static inline std::string GameType;
    static inline int LiveUser = 0;
    static inline int LocalUser = 0;
    static inline std::string ProfileSetdata;
    static inline bool IsAbletoShowAddCash = false;
    static inline bool addcashDisplay = false;
    static inline int ludo_classic_time = 300;
    static inline int superfast_time = 120;
    static inline int betAmount = 0;
    static inline bool loadedMenuFirstTime = true;
    static void resetState();  // back to the initial values, as at process start

    // Runs `ac` once after `timer` seconds on the main thread; 0 runs it before returning.
    static void DelayTime(int timer, Action ac);
    // With real-money features shown: replaces every pending local notification by one due
    // `Minutes` from now.
    static void ShowNotification(const std::string& Title, const std::string& Content, float Minutes);
};

}  // namespace core
