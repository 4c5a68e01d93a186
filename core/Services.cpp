/*
 * Holds one process-wide table of service pointers and hands out four of them as references; the
 * pointer is checked on each call, so these accessors throw std::logic_error until it is set.
 */
#include "core/Services.h"

#include <stdexcept>

namespace core {

Services& services() {
    static Services s;
    return s;
}

namespace {
template <typename T>
T& need(T* p, const char* what) {
    if (!p) throw std::logic_error(std::string("service not installed: ") + what);
    return *p;
}
}  // namespace

platform::PreferenceStore& prefs() { return need(services().prefs, "preference store"); }
platform::HttpClient& http() { return need(services().http, "http client"); }
platform::DeviceServices& device() { return need(services().device, "device services"); }
platform::PaymentSdk& payment() { return need(services().payment, "payment sdk"); }

}  // namespace core
