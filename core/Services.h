#pragma once
// The platform services the product reaches, installed once by the app (or a test harness).

namespace platform {
class DeviceServices;
class HttpClient;
class PreferenceStore;
class WebSocketFactory;
class AudioDevice;
class Analytics;
class PushMessaging;
class PaymentSdk;
}  // namespace platform

namespace core {

struct Services {
    platform::PreferenceStore* prefs = nullptr;
    platform::HttpClient* http = nullptr;
    platform::DeviceServices* device = nullptr;
    platform::WebSocketFactory* websockets = nullptr;
    platform::AudioDevice* audio = nullptr;  // none: silent
    platform::Analytics* analytics = nullptr;  // none: events stay in the process
    platform::PushMessaging* push = nullptr;   // none: no registration
    platform::PaymentSdk* payment = nullptr;
};

Services& services();
platform::PreferenceStore& prefs();
platform::HttpClient& http();
platform::DeviceServices& device();
platform::PaymentSdk& payment();

}  // namespace core
