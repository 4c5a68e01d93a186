/*
 * Opens a library by name, finds functions in it and closes it on destruction; failures are kept
 * as text, not thrown.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace platform {

SharedLibrary::SharedLibrary(const std::string& soname) : handle_(dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) error_ = dlerror();
}

SharedLibrary::~SharedLibrary() {
    if (handle_) dlclose(handle_);
}

// The source is left with a null handle, so only the new owner calls dlclose.
SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), error_(std::move(other.error_)) {}

void* SharedLibrary::lookup(const char* name) {
    if (!handle_) return nullptr;
    dlerror();
    void* symbol = dlsym(handle_, name);
    if (symbol) return symbol;
    const char* why = dlerror();
    error_ = std::string(name) + " not found: " + (why ? why : "no such symbol");
    return nullptr;
}

}  // namespace platform
